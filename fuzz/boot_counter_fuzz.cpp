// The SNMPv3 engine boot counter file as the client information library
// takes it when it starts: any bytes as the file in its temporary folder,
// then the framework's start, which reads the library's count, counts one
// boot and stores the file back.  The start either fails with the load
// error and leaves the file as it was, or succeeds with a count the file
// then holds, the other engines' counts kept.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "clientinfo/boot_counter_file.h"
#include "clientinfo/qx_exception.h"
#include "clientinfo/qx_snmp_framework.h"
#include "work_dir.h"

using kav::clientinfo::CBootCounterFile;
using kav::clientinfo::CQxSnmpFramework;
using kav::clientinfo::CQXException;

namespace {

std::string contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string folder = kav::fuzz::MakeWorkDir("boot_counter_fuzz");
  const std::string path = folder + "/" + CBootCounterFile::kFileName;
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << input;

  const CBootCounterFile file(path);
  const int before = file.Load(CQxSnmpFramework::kEngineId);
  const int other = file.Load("Other");
  try {
    CQxSnmpFramework::Initialise(folder, "");
  } catch (const CQXException&) {
    // Only an unreadable file stops the start, and it is left alone.
    if (before != CBootCounterFile::kUnreadable || contents(path) != input) __builtin_trap();
    return 0;
  }
  CQxSnmpFramework::Release();
  const int boots = CQxSnmpFramework::EngineBoots();
  if (before == CBootCounterFile::kUnreadable || boots < 1 || boots < before) __builtin_trap();
  if (file.Load(CQxSnmpFramework::kEngineId) != boots || file.Load("Other") != other) __builtin_trap();
  return 0;
}
