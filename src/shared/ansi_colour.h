// PC colours as ANSI colour numbers, for what shows the screen model on a
// terminal.
#pragma once

namespace ks {

// The ANSI colour number (0-7) of the low three bits of a PC colour: PC 1
// blue is ANSI 4, PC 4 red is ANSI 1.
constexpr int AnsiColour(int pc_colour) {
  constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return kAnsi[pc_colour & 7];
}

}  // namespace ks
