// The keyboard as DOS reads it. The extended keys come to a program as 0 and
// then a scan code, one for the key alone and one for each of Shift, Ctrl and
// Alt (the BIOS takes Alt before Ctrl before Shift); Alt with a character key
// gives 0 and that key's code. Both key decoders, of a terminal's bytes and
// of the Windows console's key events, take every code from here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace ks {

// The keys that DOS gives as 0 and a scan code.
// clang-format off
enum class DosKey : std::uint8_t {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kCentre, kIns, kDel, kPgUp, kPgDn, kBackTab,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};
// clang-format on
// The shift key that chooses an extended key's code.
enum class Modifier : std::uint8_t { kNone, kShift, kCtrl, kAlt };

struct ExtendedKey {
  std::uint8_t keyboard_scan;         // what the key itself sends (Windows reports it)
  std::array<std::uint8_t, 4> scans;  // by Modifier; 0 where DOS gives none
};

// In DosKey order.
inline constexpr ExtendedKey kExtendedKeys[] = {
    // key sends  alone Shift Ctrl Alt
    {72, {72, 72, 141, 152}},    // Up
    {80, {80, 80, 145, 160}},    // Down
    {77, {77, 77, 116, 157}},    // Right
    {75, {75, 75, 115, 155}},    // Left
    {71, {71, 71, 119, 151}},    // Home
    {79, {79, 79, 117, 159}},    // End
    {76, {76, 76, 143, 0}},      // Centre, the keypad's 5
    {82, {82, 82, 146, 162}},    // Ins
    {83, {83, 83, 147, 163}},    // Del
    {73, {73, 73, 132, 153}},    // PgUp
    {81, {81, 81, 118, 161}},    // PgDn
    {15, {15, 15, 148, 165}},    // Shift+Tab, on the Tab key
    {59, {59, 84, 94, 104}},     // F1
    {60, {60, 85, 95, 105}},     // F2
    {61, {61, 86, 96, 106}},     // F3
    {62, {62, 87, 97, 107}},     // F4
    {63, {63, 88, 98, 108}},     // F5
    {64, {64, 89, 99, 109}},     // F6
    {65, {65, 90, 100, 110}},    // F7
    {66, {66, 91, 101, 111}},    // F8
    {67, {67, 92, 102, 112}},    // F9
    {68, {68, 93, 103, 113}},    // F10
    {87, {133, 135, 137, 139}},  // F11
    {88, {134, 136, 138, 140}},  // F12
};
static_assert(std::size(kExtendedKeys) == static_cast<std::size_t>(DosKey::kF12) + 1);

// The character keys that Alt gives a code with, by rows of the keyboard: the
// row's characters unshifted, the scan code of its first key, and the code
// of Alt and that key; the keys of a row follow one by one.
struct CharacterRow {
  std::string_view keys;
  std::uint8_t first_scan;
  std::uint8_t first_alt;
};
inline constexpr CharacterRow kCharacterRows[] = {
    {"1234567890-=", 2, 120},
    {"qwertyuiop[]", 16, 16},
    {"asdfghjkl;'`", 30, 30},
    {"\\zxcvbnm,./", 43, 43},
};

inline constexpr std::uint8_t kScanEsc = 1;            // what the Esc key sends
inline constexpr std::uint8_t kScanAltBackspace = 14;  // 0 and 14: Alt+Backspace
inline constexpr std::uint8_t kScanCtrlAt = 3;         // 0 and 3: Ctrl+@, Ctrl+Space

// The scan code DOS gives after 0 for `key` with `modifier`, 0 when none.
constexpr int ExtendedScan(DosKey key, Modifier modifier) {
  return kExtendedKeys[static_cast<std::size_t>(key)].scans[static_cast<std::size_t>(modifier)];
}

// The codes the programs act on.
inline constexpr int kScanUp = ExtendedScan(DosKey::kUp, Modifier::kNone);
inline constexpr int kScanDown = ExtendedScan(DosKey::kDown, Modifier::kNone);

// The extended key whose key sends `keyboard_scan`, if any.
std::optional<DosKey> ExtendedKeyOf(int keyboard_scan);
// The unshifted character of the key that sends `keyboard_scan`, 0 when it
// is none of kCharacterRows.
char CharacterOf(int keyboard_scan);
// The scan code DOS gives after 0 for Alt and the unshifted character `c`, 0
// when none.
int AltCharacterScan(char c);

}  // namespace ks
