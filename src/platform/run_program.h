// The one way into and out of a program on the host.
#pragma once

#include "program.h"

namespace ks {

// What a program does on a terminal it cannot drive (TERM=dumb, a type that
// cannot place the cursor or that terminfo does not know): run headless, or
// refuse with kExitUndrivableTerminal before it does anything. One that
// refuses edits on its screen: started by ssh without a terminal, it says
// on standard error how to get one.
enum class UndrivableTerminal { kRunHeadless, kRefuse };
inline constexpr int kExitUndrivableTerminal = 1;

// Runs a program on the real terminal (or headless when standard input or
// output is not one), then restores the terminal, prints what is left on
// the screen (unless the program printed its own output) and the run-time
// error line, and returns the exit code.
int RunProgram(int argc, char** argv, ProgramBody body,
               UndrivableTerminal undrivable = UndrivableTerminal::kRunHeadless);
// The same for a program that settles something first: its start runs
// before any of that, and ends the run there or gives the body to run.
int RunProgram(int argc, char** argv, ProgramStart start,
               UndrivableTerminal undrivable = UndrivableTerminal::kRunHeadless);

}  // namespace ks
