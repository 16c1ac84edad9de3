// The one way into and out of a program. Signal handlers only mark a break
// or stop; the console acts on it at its next key read or write (the file
// layer at an interrupted wait), so every end unwinds to here, where the
// terminal is restored before anything is printed. A stop from outside
// (SIGTSTP) alone is served in its handler: the terminal is given back, the
// process stops, and on SIGCONT the terminal is taken back and repainted.
#include "run_program.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "console.h"
#include "cp437.h"
#include "drive_map.h"
#include "program.h"
#include "run_body.h"
#include "screen_text.h"
#include "terminal.h"
#include "terminal_host.h"

// In sanitized builds the leak checker ignores what the terminal libraries
// keep of a terminal description they could not set up (an unknown TERM).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KS_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KS_ADDRESS_SANITIZER 1
#endif
#ifdef KS_ADDRESS_SANITIZER
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libtinfo.so\nleak:libncursesw.so\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace ks {
namespace {

extern "C" void OnBreakSignal(int) { RequestBreak(); }
extern "C" void OnStopSignal(int signal_number) { RequestStop(signal_number); }

// SIGSTOP, as SIGTSTP itself would be dropped in a process group that no
// shell controls (a tmux pane's, a terminal's started by a script).
extern "C" void OnSuspendSignal(int) {
  const int saved_errno = errno;
  SuspendTerminal();
  raise(SIGSTOP);  // stopped here until SIGCONT
  ResumeTerminal();
  errno = saved_errno;
}

// Without SA_RESTART, so that a blocking read or sleep returns at once. A
// signal that whoever started the program ignores (nohup, a shell's
// background job) stays ignored.
void Catch(int signal_number, void (*handler)(int)) {
  struct sigaction current {};
  if (sigaction(signal_number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(signal_number, &action, nullptr);
}

// Descriptors 0-2 left closed by whoever started the program are opened on
// /dev/null, so that no file the program opens can take their place.
void OpenClosedStandardFiles() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      dup2(opened, fd);
      close(opened);
    }
  }
}

// What of KSUMMA_DRIVES maps no drive is named, and left out.
void SayWhyDrivesAreIgnored() {
  for (const std::string& note : DriveNotes()) SayWhy(note);
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

bool ColourTerminal(int fd) {
  const char* type = std::getenv("TERM");
  return isatty(fd) != 0 && type != nullptr && *type != '\0' && std::strcmp(type, "dumb") != 0;
}

// Starts the terminal when standard input and output are one. False when
// they are, the terminal cannot be driven and the program refuses to run.
bool StartTerminalIfAny(const char* program, UndrivableTerminal undrivable) {
  const bool input = isatty(STDIN_FILENO) != 0;
  const bool output = isatty(STDOUT_FILENO) != 0;
  if (!input && !output && undrivable == UndrivableTerminal::kRefuse) {
    SayIfSshGaveNoTerminal(program);
  }
  if (!input || !output) return true;
  std::string why_not;
  if (StartTerminal(&why_not)) return true;
  if (undrivable == UndrivableTerminal::kRunHeadless) {
    std::fprintf(stderr, "%s: running without the terminal: %s\n", program, why_not.c_str());
    return true;
  }
  const std::string type = WorkingTerminalType();
  std::fprintf(stderr, "%s: cannot run on this terminal: %s%s\n", program, why_not.c_str(),
               type.empty() ? "" : ("; TERM=" + type + " would work").c_str());
  return false;
}

// What is left on the screen. A log or a pipe gets UTF-8 whatever the
// locale (cron sets none); a terminal gets what its locale can show.
void PrintScreen() {
  const bool utf8 = isatty(STDOUT_FILENO) == 0 || LocaleIsUtf8();
  const std::string text = ScreenText(CurrentScreen(), ColourTerminal(STDOUT_FILENO), utf8);
  std::fwrite(text.data(), 1, text.size(), stdout);
}

}  // namespace

int RunProgram(int argc, char** argv, ProgramBody body, UndrivableTerminal undrivable) {
  OpenClosedStandardFiles();
  std::setlocale(LC_ALL, "");
  const char* program = BaseName(argc > 0 ? argv[0] : "ksumma");
  Catch(SIGINT, OnBreakSignal);
  Catch(SIGTERM, OnStopSignal);
  Catch(SIGHUP, OnStopSignal);
  Catch(SIGQUIT, OnStopSignal);
  // A file-size limit then fails the write (EFBIG), which the run reports.
  signal(SIGXFSZ, SIG_IGN);
  InitConsole();
  ClearRunError();
  LoadDriveMap();
  SayWhyDrivesAreIgnored();
  NoteShellModes();
  if (!StartTerminalIfAny(program, undrivable)) return kExitUndrivableTerminal;
  if (TerminalStarted()) {
    ArmSuspend();
    Catch(SIGTSTP, OnSuspendSignal);
  }
  const int code = RunBody(argc, argv, body);
  if (ScreenIsTranscript()) PrintScreen();
  ReportRunEnd(program);
  return code;
}

}  // namespace ks
