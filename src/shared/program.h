// Every way out of a program: an orderly end with its exit code, the
// run-time error stop, Ctrl+Break. Ending unwinds to the program's entry
// point by a ProgramExit, which only RunProgram and tests catch.
#pragma once

#include <cstdint>
#include <functional>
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
// every pending standard-error line, and a note of the program's own output).
std::optional<std::string> PendingRunErrorLine();
void ClearRunError();

// Notes that the program printed its own output to standard output (text
// for a pipe): the screen it leaves is then no transcript, and is not
// printed after that output at the end.
void NoteOwnOutput();
// Whether the screen left at the end is to be printed as the transcript.
bool ScreenIsTranscript();

// Queues one line for standard error, printed after the screen at the end;
// standard output stays the screen's transcript.
void SayWhy(std::string line);
// The queued lines, oldest first; the queue is then empty.
std::vector<std::string> TakeWhyLines();
std::string RunErrorLine(int error, std::uint16_t segment, std::uint16_t offset);

// A program's body, run on the console by RunProgram or by a test
// in-process. It carries what it works on; it ends by returning (exit code
// 0) or by Halt.
using ProgramBody = std::function<void(int argc, char** argv)>;

// What a program settles from its arguments alone, before the console is
// set up (its options, its files, output that needs no console): the body
// to run on the console next, or an empty one when the run is over with
// exit code 0. Halt ends the run there with another. What it has to say it
// prints itself.
using ProgramStart = ProgramBody (*)(int argc, char** argv);

}  // namespace ks
