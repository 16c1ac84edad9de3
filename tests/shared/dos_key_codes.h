// The DOS keyboard's codes written out by hand, a list for each modifier as
// the BIOS lists them, for the tests of both key decoders and of the table
// they read.
#pragma once

#include <cstddef>

#include "dos_keys.h"

namespace ks {

inline constexpr std::size_t kDosKeyCount = 24;
inline constexpr Modifier kModifiers[] = {Modifier::kNone, Modifier::kShift, Modifier::kCtrl,
                                          Modifier::kAlt};

// By Modifier (alone, Shift, Ctrl, Alt), each in DosKey order: Up, Down,
// Right, Left, Home, End, Centre, Ins, Del, PgUp, PgDn, Shift+Tab, F1-F10,
// F11, F12; 0 where DOS gives none.
// clang-format off
inline constexpr int kCodes[4][kDosKeyCount] = {
    {72, 80, 77, 75, 71, 79, 76, 82, 83, 73, 81, 15,
     59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 133, 134},
    {72, 80, 77, 75, 71, 79, 76, 82, 83, 73, 81, 15,
     84, 85, 86, 87, 88, 89, 90, 91, 92, 93, 135, 136},
    {141, 145, 116, 115, 119, 117, 143, 146, 147, 132, 118, 148,
     94, 95, 96, 97, 98, 99, 100, 101, 102, 103, 137, 138},
    {152, 160, 157, 155, 151, 159, 0, 162, 163, 153, 161, 165,
     104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 139, 140},
};
// What each key sends: the scan code of its key on the keyboard.
inline constexpr int kKeysSend[kDosKeyCount] = {
    72, 80, 77, 75, 71, 79, 76, 82, 83, 73, 81, 15,
    59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 87, 88};
// clang-format on

// The code of `key` with `modifier`, 0 where DOS gives none.
inline int DosCode(std::size_t key, Modifier modifier) {
  return kCodes[static_cast<std::size_t>(modifier)][key];
}

// The character keys by rows: what the first sends, and its code with Alt;
// each key of a row is one more.
struct AltKeyRow {
  const char* keys;
  int first_sends;
  int first_with_alt;
};
inline constexpr AltKeyRow kAltKeyRows[] = {
    {"1234567890-=", 2, 120},
    {"qwertyuiop[]", 16, 16},
    {"asdfghjkl;'`", 30, 30},
    {"\\zxcvbnm,./", 43, 43},
};

}  // namespace ks
