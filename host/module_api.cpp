/*
 * Opens the module shared library with dlopen, looks up its exports by name into ModuleApi's
 * function pointers, and passes one device's SNMP parameters to the module through pointAt. load
 * must succeed before pointAt, which calls setSnmpParameter without checking it.
 */
#include "host/module_api.h"

#include <arpa/inet.h>
#include <dlfcn.h>

#include <QCoreApplication>
#include <QFileInfo>

namespace kav::host {

bool ModuleApi::load(const QString& path, QString* error) {
  // Releasing any library loaded earlier lets load be called again on the same object.
  unload();
  // RTLD_NOW resolves the library's undefined symbols now, so a missing dependency fails here
  // rather than at a later call; error must not be null.
  library_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
  if (!library_) {
    *error = QString::fromLocal8Bit(dlerror());
    return false;
  }
  bool ok = true;
  // Every lookup runs even after a failure, and each miss overwrites *error, so the message names
  // the last missing export.
  auto bind = [&](auto& fn, const char* name) {
    fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(library_, name));
    if (!fn) {
      *error = QStringLiteral("the module has no export %1").arg(QLatin1String(name));
      ok = false;
    }
  };
  bind(getModuleCaps, "PlugGetModuleCaps");
  bind(setSnmpParameter, "PlugSetSnmpParameter");
  bind(init, "PlugInit");
  bind(show, "PlugShow");
  bind(exit, "PlugExit");
  bind(setAsIndividual, "PlugSetAsIndividual");
  bind(setAsMultiple, "PlugSetAsMultiple");
  bind(preTranslateMsg, "PlugPreTranslateMsg");
  bind(getSystemInfo, "PlugGetSystemInfo");
  bind(getBasicConfigInfor, "PlugGetBasicConfigInfor");
  bind(getTrafficInfor, "PlugGetTrafficInfor");
  bind(getClinetInfor, "PlugGetClinetInfor");
  bind(cmdApi, "PlugCmdAPI");
  bind(systemCmd, "PlugSystemCmd");
  bind(parseFile, "PlugParseFile");
  bind(upgradeFirmware, "PlugUpgradeFirmware");
  bind(upFirCallBack, "PlugUpFirCallBack");
  // Looked up outside bind, so a module without this export still loads.
  setSnmpRetries = reinterpret_cast<decltype(setSnmpRetries)>(dlsym(library_, "PlugSetSnmpRetries"));
  if (!ok) unload();
  return ok;
}

bool ModuleApi::pointAt(const QString& address, const SnmpParams& p) {
  in_addr a{};
  // inet_pton returns 1 only for a dotted IPv4 address; a.s_addr stays in network byte order as it
  // is passed on.
  if (inet_pton(AF_INET, address.toLatin1().constData(), &a) != 1) return false;
  if (setSnmpRetries) setSnmpRetries(p.retries);
  setSnmpParameter(a.s_addr, p.readCommunity.toLocal8Bit().constData(), p.writeCommunity.toLocal8Bit().constData(),
                   p.port, p.timeoutMs);
  return true;
}

void ModuleApi::unload() {
  if (library_) dlclose(library_);
  library_ = nullptr;
  // Clearing it keeps pointAt from calling the optional export of a closed library.
  setSnmpRetries = nullptr;
}

QString ModuleApi::defaultPath() {
  return QCoreApplication::applicationDirPath() + QStringLiteral("/KAV-7420AP.plx");
}

}  // namespace kav::host
