/*
 * Implements the page validators on one shared frame. Each check does nothing while the exchange
 * is loading or has already failed; otherwise it runs its test and, on failure, fails the exchange
 * with a catalogue message. Checks whose message needs numbers filled in build the text with
 * FillMessageArgs and call Fail themselves, passing 0 where no help context is wanted.
 * CheckIpMaskGateway stands apart: it works on the numeric forms of three addresses and shows its
 * own message box instead of failing an exchange.
 */
#include "shell/validators.h"

#include <QLineEdit>

#include "shell/data_exchange.h"
#include "shell/device_text.h"
#include "shell/ip_address_ctrl.h"
#include "shell/message_catalogue.h"
#include "shell/shell_ui.h"
#include "shell/text_checks.h"

namespace {

// Common frame of the validators: nothing to check unless saving and still
// good; a failing check shows catalogue message `msg`.
template <typename Check>
bool Validate(CDataExchange& dx, int msg, Check passes) {
  // The check is a lambda so it runs only while saving a still good exchange, and its captures are
  // read at that moment rather than when the validator is called.
  if (dx.IsLoading() || dx.Failed()) return true;
  if (passes()) return true;
  dx.FailWith(msg);
  return false;
}

// An empty text passes, so ValidateEmailChars accepts an empty value.
bool AllChars(const QString& text, bool (*ok)(QChar)) {
  for (QChar c : text)
    if (!ok(c)) return false;
  return true;
}

}  // namespace

bool ValidateNotBlank(CDataExchange& dx, const QString& value, int msg) {
  // Empty is refused here explicitly, whatever IsAllBlank says about an empty text.
  return Validate(dx, msg, [&] { return !value.isEmpty() && !IsAllBlank(value); });
}

bool ValidateFail(CDataExchange& dx, int msg) {
  // Even this always-failing check does nothing while loading or after an earlier failure.
  return Validate(dx, msg, [] { return false; });
}

bool ValidateTrue(CDataExchange& dx, bool condition, int msg) {
  return Validate(dx, msg, [&] { return condition; });
}

bool ValidateLengthRange(CDataExchange& dx, const QString& value, int min, int max, int msg) {
  if (dx.IsLoading() || dx.Failed()) return true;
  const qsizetype length = DeviceLength(value);
  if (length >= min && length <= max) return true;
  // The message number serves both as the catalogue key and as help context; with min 1 and max 32
  // the text gets 1 for %1 and 32 for %2.
  dx.Fail(FillMessageArgs(CatalogueText(msg), QString::number(min), QString::number(max)), msg);
  return false;
}

bool ValidateExactLength(CDataExchange& dx, const QString& value, int n, const QString& what,
                         int msg) {
  if (dx.IsLoading() || dx.Failed()) return true;
  if (DeviceLength(value) != n) {
    dx.Fail(FillMessageArgs(CatalogueText(msg), QString::number(n), what), 0);
    return false;
  }
  // Only reached on success; a current control that is not a line edit is left as it is.
  if (auto* edit = qobject_cast<QLineEdit*>(dx.Current())) edit->setMaxLength(n);
  return true;
}

bool ValidateMatch(CDataExchange& dx, const QString& a, const QString& b, int msg) {
  return Validate(dx, msg, [&] { return a == b; });
}

bool ValidateNoEdgeBlank(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg, [&] { return HasNoEdgeBlank(value); });
}

bool ValidateSevenBit(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg, [&] { return IsSevenBit(value); });
}

bool ValidateEmailChars(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg, [&] { return AllChars(value, IsEmailChar); });
}

bool ValidateEmail(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg,
                  [&] { return !value.isEmpty() && IsEmailAddress(value) && IsSevenBit(value); });
}

bool ValidateIp(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg, [&] { return !value.isEmpty() && IsValidHostIp(value); });
}

bool ValidateGateway(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg, [&] { return !value.isEmpty() && IsValidGatewayIp(value); });
}

bool ValidateMask(CDataExchange& dx, const QString& value, int msg) {
  return Validate(dx, msg, [&] { return !value.isEmpty() && IsValidSubnetMask(value); });
}

bool ValidateIntRange(CDataExchange& dx, long long value, long long min, long long max) {
  if (dx.IsLoading() || dx.Failed()) return true;
  if (value >= min && value <= max) return true;
  // A fixed text rather than a catalogue message, so 0 is passed as help context.
  dx.Fail(FillMessageArgs(QStringLiteral("Please enter an integer between %1 and %2."),
                          QString::number(min), QString::number(max)),
          0);
  return false;
}

void ExchangeAddressText(CDataExchange& dx, QLineEdit* control, QString& text) {
  dx.Text(control, text);
  // Only saving checks the box, after Text has already made it the current control.
  if (dx.IsSaving()) ValidateAddressBox(dx, qobject_cast<CIpAddressCtrl*>(control));
}

bool CheckIpMaskGateway(const QString& ip, const QString& mask, const QString& gateway,
                        QWidget* parent) {
  // Works on 32-bit numbers and stops at the first problem, so only one message is ever shown.
  // With m = 0xFFFFFF00, an ip whose last byte is 0x00 gives i | m == m (host bits all zero), and
  // one ending in 0xFF gives i | m == 0xFFFFFFFF (host bits all one).
  const std::uint32_t m = DottedToNumber(mask);
  const std::uint32_t n = DottedToNumber(NetworkAddress(ip, mask));
  const std::uint32_t i = DottedToNumber(ip);
  const std::uint32_t g = DottedToNumber(gateway);
  const char* problem = nullptr;
  // (m | n) != m means the subnet number has a bit outside the mask. A gateway number of 0 skips
  // the gateway test; any other gateway must satisfy (g & m) == n and have a host part that is
  // neither all zero nor all one.
  if ((m | n) != m) problem = "Subnet number and mask do not match.";
  else if (n == m) problem = "Subnet number for the whole one, not legal.";
  else if ((n & m) == 0) problem = "Subnet number is all zero, illegal.";
  else if (n != (i & m)) problem = "This IP Address and mask do not match.";
  else if ((i | m) == m)
    problem =
        "The combination of IP address and subnet mask is invalid.\nAll of the bits in the host "
        "address portion of the IP address are set to be 0.\nPlease enter a valid combination of "
        "IP address and subnet mask.";
  else if ((i | m) == 0xFFFFFFFFu)
    problem =
        "The combination of IP address and subnet mask is invalid.\nAll of the bits in the host "
        "address portion of the IP address are set to be 1.\nPlease enter a valid combination of "
        "IP address and subnet mask.";
  else if (g != 0 && ((g & m) != n || (g | m) == m || (g | m) == 0xFFFFFFFFu))
    problem = "Invalid Gateway address!";
  if (!problem) return true;
  CShellUi::Show(parent, QString::fromLatin1(problem));
  return false;
}
