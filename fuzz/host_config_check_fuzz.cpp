// Files that arrive from devices as configuration backups, as the host
// checks them before it keeps or uses one (host/config_check.h).
#include <stdlib.h>

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/work_dir.h"
#include "host/config_check.h"
#include "template/config_file.h"
#include "template/xml_config_doc.h"

namespace {

const std::string& WorkDir() {
  static const std::string dir = kav::fuzz::MakeWorkDir("host-config-check-fuzz");
  return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string file = WorkDir() + "/arrived.dcf";
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) abort();
  if (std::fwrite(data, 1, size, f) != size) abort();
  if (std::fclose(f) != 0) abort();

  if (kav::host::isDeviceConfigFile(QString::fromStdString(file))) {
    // A file the host accepts unpacks to a document whose root names the
    // file's header.
    const std::string xml = WorkDir() + "/arrived.xml";
    if (!kav::tmpl::UnpackConfigFile(file, xml)) abort();
    kav::tmpl::CXmlConfigDoc doc;
    if (!doc.Load(xml) || doc.RootName().empty()) abort();
    const std::string header(reinterpret_cast<const char*>(data), doc.RootName().size() + 1);
    if (header != doc.RootName() + "0") abort();
    std::remove(xml.c_str());
  }
  return 0;
}
