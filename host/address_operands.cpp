/*
 * Turns command operands into one ordered list of device addresses with no repeats. addOperand
 * reads a named file, bounded by kMaxFileBytes, and hands its text to addFileText; any other
 * operand goes straight to addItem. addFileText drops comments and blank lines and passes each
 * remaining line to addItem. addItem parses through device::parseAddressList and appends each
 * address not yet in seen_ to order_, so the list grows across calls. texts() renders order_ back
 * as text.
 */
#include "host/address_operands.h"

#include <QFile>
#include <QFileInfo>

#include "device/addresses.h"

namespace kav::host {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so files with CRLF line ends read the
// same as LF ones.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

bool AddressOperands::addOperand(const QString& operand, QString* error) {
  const QFileInfo fi(operand);
  if (!fi.isFile()) return addItem(operand.toStdString(), error);
  if (fi.size() > kMaxFileBytes) {
    *error = QStringLiteral("the file of addresses %1 is larger than %2 bytes").arg(operand).arg(kMaxFileBytes);
    return false;
  }
  QFile f(operand);
  if (!f.open(QIODevice::ReadOnly)) {
    *error = "cannot read " + operand + ": " + f.errorString();
    return false;
  }
  // One byte more than the bound is read, so a file that grew after the size check is still
  // refused rather than silently cut short.
  const QByteArray text = f.read(kMaxFileBytes + 1);
  if (text.size() > kMaxFileBytes) {
    *error = QStringLiteral("the file of addresses %1 is larger than %2 bytes").arg(operand).arg(kMaxFileBytes);
    return false;
  }
  return addFileText(std::string_view(text.constData(), static_cast<size_t>(text.size())), operand, error);
}

bool AddressOperands::addFileText(std::string_view text, const QString& fileName, QString* error) {
  // Counts every line, blank and comment lines too, so the number in an error matches the line in
  // an editor.
  size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    line = trimmed(line.substr(0, line.find('#')));
    if (line.empty()) continue;
    QString why;
    if (!addItem(line, &why)) {
      *error = QStringLiteral("%1, line %2: %3").arg(fileName).arg(lineNumber).arg(why);
      return false;
    }
  }
  return true;
}

bool AddressOperands::addItem(std::string_view item, QString* error) {
  std::string why;
  const auto list = device::parseAddressList(item, &why);
  if (!list) {
    *error = QStringLiteral("'%1' is not an address, range or file: %2")
                 .arg(QString::fromUtf8(item.data(), static_cast<qsizetype>(std::min<size_t>(item.size(), 200))),
                      QString::fromStdString(why));
    return false;
  }
  for (uint32_t a : *list) {
    // A repeated address is skipped before the limit check, so repeats never count toward
    // kMaxAddresses. A failure partway through a list keeps the addresses of that item added
    // before it.
    if (!seen_.insert(a).second) continue;
    if (order_.size() >= device::kMaxAddresses) {
      *error = QStringLiteral("too many addresses: at most %1 in one run").arg(device::kMaxAddresses);
      return false;
    }
    order_.push_back(a);
  }
  return true;
}

QStringList AddressOperands::texts() const {
  QStringList out;
  out.reserve(static_cast<qsizetype>(order_.size()));
  for (uint32_t a : order_) out << QString::fromStdString(device::ipv4Text(a));
  return out;
}

}  // namespace kav::host
