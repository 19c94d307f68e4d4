/*
 * Looks codes, indexes and texts up by linear search in entry order, so among duplicates the first
 * entry wins. Code and index lookups fall back to unknownIndex or unknownCode, and text lookups
 * fall back to -1 or the caller's value. Fill loads a box in that same order.
 */
#include "shell/value_set.h"

#include <QComboBox>
#include <QSignalBlocker>

int CValueSet::IndexOf(int code) const {
  for (int i = 0; i < Size(); ++i)
    if (entries[i].code == code) return i;
  return unknownIndex;
}

int CValueSet::CodeAt(int index) const {
  return index >= 0 && index < Size() ? entries[index].code : unknownCode;
}

QString CValueSet::TextAt(int index) const {
  return index >= 0 && index < Size() ? QString::fromLatin1(entries[index].text) : QString();
}

// For an empty set IndexOf gives unknownIndex, which TextAt finds out of range, hence "".
QString CValueSet::TextOf(int code) const { return TextAt(IndexOf(code)); }

int CValueSet::IndexOfText(const QString& text) const {
  const QString wanted = text.trimmed();
  for (int i = 0; i < Size(); ++i)
    if (QString::fromLatin1(entries[i].text).trimmed() == wanted) return i;
  return -1;
}

int CValueSet::CodeOfText(const QString& text, int otherwise) const {
  const int i = IndexOfText(text);
  return i < 0 ? otherwise : entries[i].code;
}

void CValueSet::Fill(QComboBox* combo) const {
  // Refilling is not a choice of the user: no change signals on the way.
  const QSignalBlocker block(combo);
  combo->clear();
  for (const CValueEntry& e : entries) combo->addItem(QString::fromLatin1(e.text));
}
