// The host's device addresses as operators give them (host/
// address_operands.cpp over device/addresses.cpp): the input is split at
// NUL bytes into operands; the first byte of each says whether it is the
// text of a file of addresses or one item.  Whatever is accepted holds
// every address once, within the cap for the whole run, and round-trips
// through its text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <unordered_set>

#include "device/addresses.h"
#include "host/address_operands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  kav::host::AddressOperands all;
  while (!input.empty()) {
    const size_t end = input.find('\0');
    std::string_view operand = input.substr(0, end);
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    if (operand.empty()) continue;
    const bool file = operand.front() & 1;
    operand.remove_prefix(1);
    QString error;
    const bool ok = file ? all.addFileText(operand, "fuzz", &error) : all.addItem(operand, &error);
    if (!ok && error.isEmpty()) std::abort();
    if (!ok) break;
  }
  const auto& list = all.addresses();
  if (list.size() > kav::device::kMaxAddresses) std::abort();
  std::unordered_set<uint32_t> seen(list.begin(), list.end());
  if (seen.size() != list.size()) std::abort();
  for (size_t i = 0; i < list.size() && i < 64; ++i)
    if (kav::device::parseIpv4(kav::device::ipv4Text(list[i])) != list[i]) std::abort();
  return 0;
}
