// The utility's main loop: the light-bar menu of the six entries, the edit
// screens of the five fields, the save prompt and the closing screen.
#pragma once

namespace ks {

// Runs the menu until the operator quits, then asks to save when anything
// changed, shows the closing screen and ends the program with exit code 0.
[[noreturn]] void MenuLoop();

}  // namespace ks
