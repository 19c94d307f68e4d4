// How the host talks SNMP to one device, and the one wording it uses for a
// device that gave no answer.
#pragma once

#include <QString>

namespace kav::host {

struct SnmpParams {
  QString readCommunity = "public";
  QString writeCommunity = "private";
  int port = 161;
  int timeoutMs = 2000;
  int retries = 2;  // requests sent again after a time-out, before the device counts as silent

  // How long one request to the device may take in all: every try's time-out.
  int totalWaitMs() const { return timeoutMs * (retries + 1); }
};

// The bounds the window, the command line and the saved device list hold
// the values to.
inline constexpr int kMinTimeoutMs = 100;
inline constexpr int kMaxTimeoutMs = 600000;  // what the module's libraries wait at most
inline constexpr int kMaxRetries = 10;

// "no answer: check ..." naming what decides whether a device answers: its
// address, its SNMP port and its community, with the tries made.
QString noAnswerText(const SnmpParams& p);

// Whether a text the module handed over means that the device did not
// answer (the device access library's, the client library's, the batch
// upgrade's), so that the host shows its own wording instead.
bool meansNoAnswer(const QString& moduleText);

}  // namespace kav::host
