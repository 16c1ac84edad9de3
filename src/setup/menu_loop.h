// The utility's main loop: the light-bar menu of the six entries, the edit
// screens of the five fields, the save prompt and the closing screen.
#pragma once

#include "str255.h"

namespace ks {

// Runs the menu until the operator quits, then asks to save when anything
// changed, shows the closing screen and ends the program with exit code 0.
[[noreturn]] void MenuLoop();

// Shows the edit screen of menu entry 2-6 in its window, reads a new value
// and stores it when it is not empty; the menu window is current afterwards.
void EditField(int entry);

// The save prompt (only when something changed) and the closing screen;
// ends the program with exit code 0.
[[noreturn]] void Quit();

}  // namespace ks
