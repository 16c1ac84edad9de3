// The real terminal: an ncurses presenter of the screen model and a decoder
// of terminal keys into DOS keys. This is the only part that uses curses.
// On Windows the console (win_console.cc) gives the terminal's first five
// functions; the rest serve the POSIX run only.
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

// Whether the current locale's characters are UTF-8, so the glyphs can be shown.
bool LocaleIsUtf8();

// Remembers the terminal's modes as the shell left them; called before
// StartTerminal.
void NoteShellModes();
// Readies SuspendTerminal and ResumeTerminal for the started terminal.
void ArmSuspend();
// Async-signal-safe, for a stop from outside: the terminal as the shell had
// it (its modes, the normal screen, a visible cursor).
void SuspendTerminal();
// Async-signal-safe, after the stop: the program's modes and screen back,
// and a full repaint at the next key read.
void ResumeTerminal();

}  // namespace ks
