// The one way into and out of a program on the host.
#pragma once

#include "program.h"

namespace ks {

// Runs a program on the real terminal (or headless when standard input or
// output is not one), then restores the terminal, prints what is left on
// the screen and the run-time error line, and returns the exit code.
int RunProgram(int argc, char** argv, ProgramBody body);

}  // namespace ks
