/*
 * Runs a program's body with the console's hosts in place and turns its ProgramExit into an exit
 * code. A start may run first and end the run before hosts are installed; the reports to standard
 * output and error are separate calls.
 */
#include "run_body.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "console.h"
#include "real_clock.h"
#include "run_program.h"
#include "stdin_bytes.h"
#include "terminal.h"
#include "terminal_safe.h"

namespace ks {
namespace {

void InstallHosts() {
  // Chosen once, so the terminal has to be started before this runs.
  const bool terminal = TerminalStarted();
  SetPresenter(terminal ? &TerminalPresenter() : nullptr);
  SetKeySource(terminal ? &TerminalKeySource() : &StdinKeySource());
  SetClock(&RealClock());
}

void RemoveHosts() {
  SetPresenter(nullptr);
  SetKeySource(nullptr);
  SetClock(nullptr);
}

bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0';
}

}  // namespace

int RunBody(int argc, char** argv, const ProgramBody& body) {
  InstallHosts();
  int code = 0;
  try {
    body(argc, argv);
  } catch (const ProgramExit& exit) {
    code = exit.code;
  } catch (...) {
    // The last paint is skipped here, but the hosts still go before the terminal they point to
    // stops.
    RemoveHosts();
    StopTerminal();
    throw;
  }
  // A normal return and a ProgramExit both come here; the paint needs the presenter that
  // RemoveHosts clears.
  PresentNow();
  RemoveHosts();
  StopTerminal();
  return code;
}

// A start is the same on every host: it runs before the host does anything.
int RunProgram(int argc, char** argv, ProgramStart start, UndrivableTerminal undrivable) {
  ProgramBody body;
  try {
    body = start(argc, argv);
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  // An empty body means there is nothing left to run, which counts as success.
  return body ? RunProgram(argc, argv, std::move(body), undrivable) : 0;
}

void ReportRunEnd(const char* program) {
  if (const auto line = PendingRunErrorLine()) std::printf("%s\n", line->c_str());
  // Flushed so that the error line comes out before the reasons on standard error.
  std::fflush(stdout);
  for (const std::string& line : TakeWhyLines()) {
    std::fprintf(stderr, "%s: %s\n", program, TerminalSafe(line).c_str());
  }
}

void SayIfSshGaveNoTerminal(const char* program) {
  if (!Set("SSH_CONNECTION") && !Set("SSH_CLIENT")) return;
  std::fprintf(stderr,
               "%s: no terminal: standard input and output are not a terminal; over ssh, use "
               "ssh -t\n",
               program);
}

}  // namespace ks
