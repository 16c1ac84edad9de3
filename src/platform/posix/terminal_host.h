// What the POSIX run asks of the terminal beyond the presenter and keys:
// a type that works, the locale's characters, and the terminal's modes
// around a stop from outside (SIGTSTP, SIGCONT).
#pragma once

#include <string>

namespace ks {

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
