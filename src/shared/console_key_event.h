// A key event of the Windows console as ReadConsoleInputW reports it, and
// the DOS keys it stands for. Kept free of Windows headers, so the mapping
// is the same code, and tested, on every platform.
#pragma once

#include <cstdint>
#include <vector>

namespace ks {

struct ConsoleKeyEvent {
  bool key_down = true;
  char16_t ch = 0;  // the character typed, 0 for keys without one
  std::uint16_t virtual_key = 0;
  std::uint16_t scan_code = 0;  // the keyboard's scan code, as the BIOS knew it
  std::uint32_t control_state = 0;
};

// The bits of ConsoleKeyEvent::control_state, as Windows defines them.
inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
inline constexpr std::uint16_t kVirtualKeyAlt = 0x12;
inline constexpr std::uint16_t kVirtualKeyEscape = 0x1B;

// The DOS keys of one event: none (a key released, a shift key alone, a
// character code page 437 lacks), a byte, or 0 then the extended scan code.
std::vector<int> DosKeysOf(const ConsoleKeyEvent& event);

}  // namespace ks
