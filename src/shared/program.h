// Every way out of a program: an orderly end with its exit code, the
// run-time error stop, Ctrl+Break. Ending unwinds to the program's entry
// point by a ProgramExit, which only RunProgram and tests catch.
#pragma once

#include <cstdint>
#include <optional>
#include <source_location>
#include <string>

namespace ks {

struct ProgramExit {
  int code;
};

[[noreturn]] void Halt(int code);

// Stops with "Runtime error NNN at SSSS:OOOO." and the error number as exit
// code. The location is fixed per call site.
[[noreturn]] void RunError(int error,
                           std::source_location site = std::source_location::current());

// Stops with the run-time error report when error is not 0.
inline void CheckIo(int error, std::source_location site = std::source_location::current()) {
  if (error != 0) RunError(error, site);
}

// The report line of the last run-time error stop, and forgetting it.
std::optional<std::string> PendingRunErrorLine();
void ClearRunError();
std::string RunErrorLine(int error, std::uint16_t segment, std::uint16_t offset);

using ProgramBody = void (*)(int argc, char** argv);

// Runs a program on the real terminal (or headless when standard input or
// output is not one), then restores the terminal, prints what is left on
// the screen and the run-time error line, and returns the exit code.
int RunProgram(int argc, char** argv, ProgramBody body);

}  // namespace ks
