/*
 * Searches the header's tables in order, from scan code to extended key or character and from
 * character to Alt code.
 */
#include "dos_keys.h"

namespace ks {

std::optional<DosKey> ExtendedKeyOf(int keyboard_scan) {
  for (std::size_t i = 0; i < std::size(kExtendedKeys); ++i) {
    // The index itself becomes the DosKey, so the table must keep the enum's order.
    if (kExtendedKeys[i].keyboard_scan == keyboard_scan) return static_cast<DosKey>(i);
  }
  return std::nullopt;
}

char CharacterOf(int keyboard_scan) {
  for (const CharacterRow& row : kCharacterRows) {
    const int at = keyboard_scan - row.first_scan;
    if (at >= 0 && at < static_cast<int>(row.keys.size())) return row.keys[at];
  }
  return 0;
}

int AltCharacterScan(char c) {
  for (const CharacterRow& row : kCharacterRows) {
    const std::size_t at = row.keys.find(c);
    // '-' is at index 10 of the first row: 120 + 10 = 130.
    if (at != std::string_view::npos) return row.first_alt + static_cast<int>(at);
  }
  return 0;
}

}  // namespace ks
