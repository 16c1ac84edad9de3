/*
 * Checks how DosKeysOf turns one console key event into the bytes a DOS program would read:
 * nothing, one character, or 0 followed by a code. A hand-written list covers single events,
 * including Esc with parts of its data absent and a character that comes with a release. Two
 * sweeps then build events from the tables in dos_key_codes.h, so the decoder is held against
 * codes written out separately from it.
 */
#include "console_key_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos_key_codes.h"

namespace ks {
namespace {

// Left Alt and right Ctrl are used here; the AltGr case spells out the opposite pair, left Ctrl
// with right Alt, which must type its character instead of acting as Ctrl or Alt.
constexpr std::uint32_t kAlt = kLeftAltPressed;
constexpr std::uint32_t kCtrl = kRightCtrlPressed;
constexpr std::uint32_t kShift = kShiftPressed;
constexpr std::uint32_t kEnhanced = 0x0100;

// Builds a pressed key. The two release cases are written as plain braces because their first
// field has to be false.
ConsoleKeyEvent Key(char16_t ch, std::uint16_t vk, std::uint16_t scan, std::uint32_t state = 0) {
  return {true, ch, vk, scan, state};
}

TEST(ConsoleKeyEventTest, KeyEventsGiveDosKeys) {
  const struct {
    const char* what;
    ConsoleKeyEvent event;
    std::vector<int> keys;
  } cases[] = {
      {"letter", Key(u'a', 'A', 30), {'a'}},
      {"Enter", Key(u'\r', 0x0D, 28), {13}},
      {"Backspace", Key(u'\b', 0x08, 14), {8}},
      {"Esc", Key(0x1B, 0x1B, 1), {27}},
      {"Esc without a character", Key(0, 0x1B, 1), {27}},
      {"Esc by its virtual key alone", Key(0, 0x1B, 0), {27}},
      {"Esc by its scan code alone", Key(0, 0, 1), {27}},
      {"Ctrl+J", Key(u'\n', 'J', 36, kCtrl), {10}},
      {"Ctrl+C as a key", Key(3, 'C', 46, kCtrl), {3}},
      {"e acute to CP437", Key(u'\u00E9', 0xDE, 26), {0x82}},
      {"box line to CP437", Key(u'\u2550', 0, 0), {0xCD}},
      {"no CP437 byte", Key(u'\u20AC', 0, 0), {}},
      {"AltGr character", Key(u'@', 'Q', 16, kLeftCtrlPressed | kRightAltPressed), {'@'}},
      {"Up", Key(0, 0x26, 72, kEnhanced), {0, 72}},
      {"Down", Key(0, 0x28, 80, kEnhanced), {0, 80}},
      {"keypad Home without NumLock", Key(0, 0x24, 71), {0, 71}},
      {"Delete", Key(0, 0x2E, 83, kEnhanced), {0, 83}},
      {"Shift+Up is Up", Key(0, 0x26, 72, kEnhanced | kShift), {0, 72}},
      {"Ctrl+Left", Key(0, 0x25, 75, kEnhanced | kCtrl), {0, 115}},
      {"Ctrl+PgUp", Key(0, 0x21, 73, kEnhanced | kCtrl), {0, 132}},
      {"Alt+Down", Key(0, 0x28, 80, kEnhanced | kAlt), {0, 160}},
      {"F1", Key(0, 0x70, 59), {0, 59}},
      {"F10", Key(0, 0x79, 68), {0, 68}},
      {"Shift+F1", Key(0, 0x70, 59, kShift), {0, 84}},
      {"Ctrl+F10", Key(0, 0x79, 68, kCtrl), {0, 103}},
      {"Alt+F2", Key(0, 0x71, 60, kAlt), {0, 105}},
      {"F11", Key(0, 0x7A, 87), {0, 133}},
      {"Shift+F12", Key(0, 0x7B, 88, kShift), {0, 136}},
      {"Alt+F12", Key(0, 0x7B, 88, kAlt), {0, 140}},
      {"Alt+X", Key(u'x', 'X', 45, kAlt), {0, 45}},
      {"Alt+1", Key(u'1', '1', 2, kAlt), {0, 120}},
      {"Shift+Tab", Key(u'\t', 0x09, 15, kShift), {0, 15}},
      {"Ctrl+@", Key(0, '2', 3, kCtrl), {0, 3}},
      {"Ctrl+Home", Key(0, 0x24, 71, kEnhanced | kCtrl), {0, 119}},
      {"Alt+keypad 5, which DOS has no code for", Key(0, 0x0C, 76, kAlt), {0, 156}},
      {"Alt+[ types its character", Key(u'[', 0xDB, 26, kAlt), {'['}},
      {"Alt+Backspace is Backspace", Key(u'\b', 0x08, 14, kAlt), {8}},
      {"Shift alone", Key(0, 0x10, 42, kShift), {}},
      {"released key", {false, u'a', 'A', 30, 0}, {}},
      {"Alt and keypad digits, on release of Alt",
       {false, u'\u00C7', kVirtualKeyAlt, 56, 0},
       {0x80}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DosKeysOf(c.event), c.keys) << c.what;
  }
}

// Each extended key of the DOS keyboard's table by what its key sends, alone
// and with each modifier; Shift+Tab by its character (above).
TEST(ConsoleKeyEventTest, EveryExtendedKeyWithEachModifierGivesItsDosCode) {
  // Indexed by the Modifier value below, so the order must stay none, Shift, Ctrl, Alt, the same
  // order as the rows of kCodes.
  const std::uint32_t states[] = {0, kShift, kCtrl, kAlt};  // by Modifier
  for (std::size_t key = 0; key < kDosKeyCount; ++key) {
    // The table lists 15 for this entry even with no modifier, although that key pressed alone is
    // plain Tab.
    if (static_cast<DosKey>(key) == DosKey::kBackTab) continue;
    for (const Modifier modifier : kModifiers) {
      // The table holds 0 here, but the decoder is expected to give 0, 156, as the keypad 5 case
      // above states.
      if (static_cast<DosKey>(key) == DosKey::kCentre && modifier == Modifier::kAlt) continue;
      const int code = DosCode(key, modifier);
      const std::uint32_t state = states[static_cast<std::size_t>(modifier)];
      const std::vector<int> keys = code == 0 ? std::vector<int>{} : std::vector<int>{0, code};
      // Character and virtual key are both 0, so the scan code and the modifier alone must decide.
      // Ctrl+Left, for example, sends 75 and must give 0, 115.
      EXPECT_EQ(DosKeysOf(Key(0, 0, kKeysSend[key], state)), keys)
          << "key " << key << ", modifier " << static_cast<int>(modifier);
    }
  }
}

// Alt with a letter or a key of the top row gives its DOS code; with the
// other keys the character the console gives stands.
TEST(ConsoleKeyEventTest, AltAndTheLettersAndTheTopRowGiveTheirDosCodes) {
  for (const AltKeyRow& row : kAltKeyRows) {
    // Only the digit row has Alt codes that differ from what its keys send (120 against 2); in the
    // other rows the two numbers are equal.
    const bool top_row = row.first_with_alt != row.first_sends;
    for (int i = 0; row.keys[i] != '\0'; ++i) {
      const char c = row.keys[i];
      const bool letter = c >= 'a' && c <= 'z';
      // For '-', at index 10 of the top row, this expects 0, 130; for '[', at index 10 of the next
      // row, it expects just '['.
      const std::vector<int> keys =
          letter || top_row ? std::vector<int>{0, row.first_with_alt + i} : std::vector<int>{c};
      // The character is filled in even for letters, so the decoder must prefer the Alt code over
      // it where there is one.
      const ConsoleKeyEvent event = Key(static_cast<char16_t>(c), 0, row.first_sends + i, kAlt);
      EXPECT_EQ(DosKeysOf(event), keys) << c;
    }
  }
}

}  // namespace
}  // namespace ks
