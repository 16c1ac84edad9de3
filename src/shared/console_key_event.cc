#include "console_key_event.h"

#include "cp437.h"
#include "dos_keys.h"

namespace ks {
namespace {

// Alt and the keypad's 5, which DOS has no code for, is 156 from the console:
// 80 above the key, as Alt gives the keypad's other keys.
constexpr int kScanAltCentre = 156;

// Alt and Ctrl together are AltGr, which types characters.
Modifier ModifierOf(std::uint32_t state) {
  const bool alt = (state & (kLeftAltPressed | kRightAltPressed)) != 0;
  const bool ctrl = (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  if (alt && !ctrl) return Modifier::kAlt;
  if (ctrl && !alt) return Modifier::kCtrl;
  if ((state & kShiftPressed) != 0) return Modifier::kShift;
  return Modifier::kNone;
}

// The cursor and function keys by what the key sends; the Tab key types a
// character, and only Shift+Tab is an extended key. 0 where DOS gives none.
int ExtendedKeyScan(int keyboard_scan, Modifier modifier) {
  const std::optional<DosKey> key = ExtendedKeyOf(keyboard_scan);
  if (!key || *key == DosKey::kBackTab) return 0;
  if (*key == DosKey::kCentre && modifier == Modifier::kAlt) return kScanAltCentre;
  return ExtendedScan(*key, modifier);
}

// Alt with a letter or a key of the top row (digits, - and =) gives its code;
// with the other keys the console's character stands.
int AltKeyScan(int keyboard_scan) {
  const char c = CharacterOf(keyboard_scan);
  const bool letter = c >= 'a' && c <= 'z';
  const bool top_row = kCharacterRows[0].keys.find(c) != std::string_view::npos;
  return letter || top_row ? AltCharacterScan(c) : 0;
}

std::vector<int> CharacterKey(char16_t ch) {
  if (ch < 0x80) return {ch};
  const int byte = UnicodeToCp437(ch);
  if (byte < 0x80) return {};
  return {byte};
}

std::vector<int> Extended(int scan) {
  if (scan <= 0) return {};
  return {0, scan};
}

}  // namespace

std::vector<int> DosKeysOf(const ConsoleKeyEvent& event) {
  // A character typed as Alt and keypad digits arrives as Alt is released.
  if (!event.key_down) {
    if (event.virtual_key == kVirtualKeyAlt && event.ch != 0) return CharacterKey(event.ch);
    return {};
  }
  const Modifier modifier = ModifierOf(event.control_state);
  const int scan = event.scan_code;
  if (modifier == Modifier::kAlt && AltKeyScan(scan) > 0) return Extended(AltKeyScan(scan));
  if (event.ch == '\t' && modifier == Modifier::kShift) {
    return Extended(ExtendedScan(DosKey::kBackTab, Modifier::kShift));
  }
  if (event.ch != 0) return CharacterKey(event.ch);
  // Some consoles (Wine's among them) give Esc no character.
  if (event.virtual_key == kVirtualKeyEscape || scan == kScanEsc) return {27};
  if (event.virtual_key == '2' && modifier == Modifier::kCtrl) return Extended(kScanCtrlAt);
  return Extended(ExtendedKeyScan(scan, modifier));
}

}  // namespace ks
