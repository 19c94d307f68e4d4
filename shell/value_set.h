// A value set: the codes a setting travels with in the device access
// library's records, the texts a combo box shows for them, their order in
// the box, and what a code or an index outside the set turns into.
//
//   constexpr CValueEntry kWidths[] = {{1, "20MHz"}, {2, "Auto 20/40MHz"}};
//   constexpr CValueSet kChannelWidth{kWidths, /*unknownIndex=*/1};
//   kChannelWidth.Fill(combo);                    // the texts in order
//   combo->setCurrentIndex(kChannelWidth.IndexOf(code));
//   code = kChannelWidth.CodeAt(combo->currentIndex());
//
// Reading never fails: a code the set does not hold selects unknownIndex
// (the first entry unless a set says otherwise), and an index outside the
// set (an empty box gives -1) writes unknownCode.  Sets are constant data;
// pages share them and never copy them.
#pragma once

#include <QString>
#include <span>

class QComboBox;

struct CValueEntry {
  int code;
  const char* text;
};

struct CValueSet {
  std::span<const CValueEntry> entries;
  int unknownIndex = 0;  // selected for a code outside the set
  int unknownCode = 0;   // written for an index outside the set

  int Size() const { return static_cast<int>(entries.size()); }
  // The entry of `code`, or unknownIndex.
  int IndexOf(int code) const;
  // The code of entry `index`, or unknownCode.
  int CodeAt(int index) const;
  // The text of entry `index`, or "".
  QString TextAt(int index) const;
  // The text shown for `code`: that of IndexOf(code), or "" for an empty set.
  QString TextOf(int code) const;
  // The entry whose text equals `text` after trimming blanks on both sides, or -1.
  int IndexOfText(const QString& text) const;
  // The code whose text equals `text` (trimmed), or `otherwise`.
  int CodeOfText(const QString& text, int otherwise) const;
  // Replaces the items of `combo` with the texts in order.
  void Fill(QComboBox* combo) const;
};
