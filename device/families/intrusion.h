// Intrusion family (apAdvInstrusionOpen): the access points the device
// detected, each with the class the administrator gave it, and the writes
// that classify them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kav::device::intrusion {

inline constexpr uint32_t kTable = 1;    // the detected access points and the band of the last scan
inline constexpr uint32_t kMarkAll = 2;  // every New access point of a band into one class

// Rows into one class: one group per class.  A list of more than 48 rows
// is written with the class's second bit on top; it selects the same
// object (the device takes long lists through it as well).
inline constexpr uint32_t kSetValid = 4;
inline constexpr uint32_t kSetNeighborhood = 8;
inline constexpr uint32_t kSetRogue = 16;
inline constexpr uint32_t kSetNew = 32;
inline constexpr uint32_t kLongValid = 64;
inline constexpr uint32_t kLongNeighborhood = 128;
inline constexpr uint32_t kLongRogue = 256;
inline constexpr uint32_t kLongNew = 512;

// Class codes and the texts the device shows for them.
inline constexpr int kClassNew = 1;
inline constexpr int kClassValid = 2;
inline constexpr int kClassNeighborhood = 3;
inline constexpr int kClassRogue = 4;

// The text of a class code, or nullptr.
inline const char* classText(int code) {
  switch (code) {
    case kClassNew: return "New";
    case kClassValid: return "Valid";
    case kClassNeighborhood: return "Neighborhood";
    case kClassRogue: return "Rogue";
    default: return nullptr;
  }
}

// The longest list of rows one write carries ("1-3,7,9-12").
inline constexpr uint16_t kMaxRowList = 3000;

// Row lists as the classifying writes carry them: row numbers from 1 in
// increasing order, runs written "first-last", items joined by ",".  Rows
// below 1 and repeated rows are left out.
std::string rowListText(std::span<const int32_t> rows);
// The rows of a list, each at most maxRow; nullopt for a text that is not
// such a list (or names a row above maxRow).
std::optional<std::vector<uint32_t>> parseRowList(std::string_view text, uint32_t maxRow);

}  // namespace kav::device::intrusion
