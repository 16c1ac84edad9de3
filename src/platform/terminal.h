// The real terminal: an ncurses presenter of the screen model and a decoder
// of terminal keys into DOS keys. This is the only part that uses curses.
#pragma once

#include <string>

#include "console.h"

namespace ks {

// Starts curses on the controlling terminal. Returns false, with the
// reason, when the terminal cannot be used (the program then runs headless).
bool StartTerminal(std::string* why_not);
// Restores the terminal; safe to call when not started or twice.
void StopTerminal();
bool TerminalStarted();
// The terminal as the console's presenter and key source, for the program's
// run to install while the terminal is started.
Presenter& TerminalPresenter();
KeySource& TerminalKeySource();
// A terminal type this system knows that can place the cursor, to name in
// a message; empty when it knows none.
std::string WorkingTerminalType();

}  // namespace ks
