// The devices a command names: addresses, ranges and comma lists of them,
// given as operands or as the lines of files.  Every address counts once
// over the whole run, in the order first given, and the whole run holds at
// most device::kMaxAddresses of them, whatever the number of operands.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace kav::host {

class AddressOperands {
 public:
  // A file of addresses is refused beyond this size.
  static constexpr qint64 kMaxFileBytes = qint64{16} << 20;

  // One operand: a file of addresses when it names a file, else an item.
  bool addOperand(const QString& operand, QString* error);
  // The text of a file of addresses: one item per line, "#" starts a comment.
  bool addFileText(std::string_view text, const QString& fileName, QString* error);
  // One address, range or comma list of them.
  bool addItem(std::string_view item, QString* error);

  const std::vector<uint32_t>& addresses() const { return order_; }
  QStringList texts() const;

 private:
  std::vector<uint32_t> order_;
  std::unordered_set<uint32_t> seen_;
};

}  // namespace kav::host
