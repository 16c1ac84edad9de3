// What a program's run does alike on every host, between the host's own
// start (signals or the console control handler, the terminal) and its own
// print of the screen that is left.
#pragma once

#include "program.h"

namespace ks {

// Installs the console's hosts (the terminal while it is started, else no
// presenter and keys from standard input; the real clock either way), runs
// the body to its exit code, shows the model a last time, then removes the
// hosts and stops the terminal. An exception other than the program's exit
// goes on after the terminal is stopped.
int RunBody(int argc, char** argv, const ProgramBody& body);

// After the screen: the run-time error line, if any, on standard output,
// and each reason line on standard error after "program: ", made safe for
// a terminal.
void ReportRunEnd(const char* program);

// For a program that edits on its screen, started with neither standard
// input nor output a terminal in an ssh session (SSH_CONNECTION or
// SSH_CLIENT set), as ssh without -t starts it: says so on standard error,
// with the way to get one.
void SayIfSshGaveNoTerminal(const char* program);

}  // namespace ks
