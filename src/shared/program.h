// Every way out of a program: an orderly end with its exit code, the
// run-time error stop, Ctrl+Break. Ending unwinds to the program's entry
// point by a ProgramExit, which only RunProgram and tests catch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ks {

// The end of the program in flight. It derives from nothing, so that a
// catch of std::exception lets it pass; but a `catch (...)` between the
// body and RunProgram would swallow it and the program would run on after
// its end. Program code catches nothing; a `catch (...)` anywhere must
// rethrow.
struct ProgramExit {
  int code;
};

// Where a checked operation stands in the source, taken at the call site
// by default arguments: the part of std::source_location used here, which
// the fuzz build's compiler (clang 14 over GCC 12's library) does not have.
class CallSite {
 public:
  static constexpr CallSite current(const char* file = __builtin_FILE(),
                                    unsigned line = __builtin_LINE()) {
    return CallSite(file, line);
  }
  constexpr const char* file_name() const { return file_; }
  constexpr unsigned line() const { return line_; }

 private:
  constexpr CallSite(const char* file, unsigned line) : file_(file), line_(line) {}
  const char* file_;
  unsigned line_;
};

// Ends the program with `code` by throwing a ProgramExit (see above).
[[noreturn]] void Halt(int code);

// Stops with "Runtime error NNN at SSSS:OOOO." and the error number as exit
// code, and says on standard error which file failed and why. The location
// is fixed per call site.
[[noreturn]] void RunError(int error, CallSite site = CallSite::current());

// Stops with the run-time error report when error is not 0.
inline void CheckIo(int error, CallSite site = CallSite::current()) {
  if (error != 0) RunError(error, site);
}

// The report line of the last run-time error stop, and forgetting it (and
// every pending standard-error line).
std::optional<std::string> PendingRunErrorLine();
void ClearRunError();

// Queues one line for standard error, printed after the screen at the end;
// standard output stays the screen's transcript.
void SayWhy(std::string line);
// The queued lines, oldest first; the queue is then empty.
std::vector<std::string> TakeWhyLines();
std::string RunErrorLine(int error, std::uint16_t segment, std::uint16_t offset);

// A program's body, run by RunProgram or by a test in-process.
using ProgramBody = void (*)(int argc, char** argv);

}  // namespace ks
