#include "console_key_event.h"

#include "cp437.h"

namespace ks {
namespace {

constexpr int kScanF1 = 59, kScanF10 = 68, kScanF11 = 87, kScanF12 = 88;
constexpr int kScanEscape = 1, kScanHome = 71, kScanDelete = 83;

enum class Shift { kNone, kShift, kCtrl, kAlt };

Shift ShiftOf(std::uint32_t state) {
  const bool alt = (state & (kLeftAltPressed | kRightAltPressed)) != 0;
  const bool ctrl = (state & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  if (alt && !ctrl) return Shift::kAlt;
  if (ctrl && !alt) return Shift::kCtrl;
  if ((state & kShiftPressed) != 0) return Shift::kShift;
  return Shift::kNone;
}

// F1-F10 and F11-F12, plain and with Shift, Ctrl and Alt.
int FunctionKeyScan(int scan, Shift shift) {
  static constexpr int kLowOffsets[] = {0, 25, 35, 45};      // F1 59, Shift 84, Ctrl 94, Alt 104
  static constexpr int kHighFirst[] = {133, 135, 137, 139};  // F11 with each shift
  const auto n = static_cast<int>(shift);
  if (scan >= kScanF1 && scan <= kScanF10) return scan + kLowOffsets[n];
  if (scan == kScanF11 || scan == kScanF12) return kHighFirst[n] + (scan - kScanF11);
  return -1;
}

// The cursor keys from Home (71) to Delete (83); Shift leaves them as they
// are, Ctrl has its own codes, Alt adds 80; 0 where the BIOS gives none.
int CursorKeyScan(int scan, Shift shift) {
  static constexpr int kCtrl[] = {119, 141, 132, 0, 115, 143, 116, 0, 117, 145, 118, 146, 147};
  if (scan < kScanHome || scan > kScanDelete || scan == 74 || scan == 78) return -1;
  switch (shift) {
    case Shift::kCtrl:
      return kCtrl[scan - kScanHome];
    case Shift::kAlt:
      return scan + 80;
    default:
      return scan;
  }
}

// Alt with a letter gives the letter key's scan code, with a digit (and - =) 120 on.
int AltKeyScan(int scan) {
  if (scan >= 2 && scan <= 13) return scan + 118;
  if ((scan >= 16 && scan <= 25) || (scan >= 30 && scan <= 38) || (scan >= 44 && scan <= 50)) {
    return scan;
  }
  return -1;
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
  const Shift shift = ShiftOf(event.control_state);
  const int scan = event.scan_code;
  if (shift == Shift::kAlt && AltKeyScan(scan) > 0) return Extended(AltKeyScan(scan));
  if (event.ch == '\t' && shift == Shift::kShift) return Extended(15);
  if (event.ch != 0) return CharacterKey(event.ch);
  // Some consoles (Wine's among them) give Esc no character.
  if (event.virtual_key == kVirtualKeyEscape || scan == kScanEscape) return {27};
  if (event.virtual_key == '2' && shift == Shift::kCtrl) return Extended(3);  // Ctrl+@
  if (const int f = FunctionKeyScan(scan, shift); f > 0) return Extended(f);
  return Extended(CursorKeyScan(scan, shift));
}

}  // namespace ks
