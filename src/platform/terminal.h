// The real terminal or console as the console's presenter and key source:
// the ncurses terminal on POSIX hosts (posix/terminal.cc, the only part that
// uses curses), the console screen buffer on Windows (windows/terminal.cc).
#pragma once

#include <string>

#include "console.h"

namespace ks {

// Starts the terminal. Returns false, with the reason, when it cannot be
// used (the program then runs headless).
bool StartTerminal(std::string* why_not);
// Restores the terminal; safe to call when not started or twice.
void StopTerminal();
bool TerminalStarted();
// Whether the last start failed: standard input and output are a terminal
// that cannot be driven (TERM=dumb ...), and the program runs without it.
bool TerminalUndrivable();
// The terminal as the console's presenter and key source, for the program's
// run to install while the terminal is started.
Presenter& TerminalPresenter();
KeySource& TerminalKeySource();

}  // namespace ks
