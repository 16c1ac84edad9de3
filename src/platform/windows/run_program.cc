// The one way into and out of a program on Windows. The console control
// handler only marks a break (Ctrl+C, Ctrl+Break) or a stop (the console
// window closed, the user logging off or the system shutting down); the
// console acts on it at its next key read or write, so every end unwinds to
// here, where the user's console is given back before anything is printed.
#include "run_program.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console.h"
#include "drive_map.h"
#include "program.h"
#include "run_body.h"
#include "screen_text.h"
#include "terminal.h"
#include "win_text.h"

namespace ks {
namespace {

// A closed console ends the program as a hangup does on POSIX systems: exit 129.
constexpr int kHangupSignal = 1;
// Windows ends the process once the handler returns from a close; the
// handler waits this long for the program to end in order first.
constexpr DWORD kCloseGraceMs = 4000;

HANDLE program_ended = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      RequestBreak();
      return TRUE;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      RequestStop(kHangupSignal);
      WaitForSingleObject(program_ended, kCloseGraceMs);
      return TRUE;
    default:
      return FALSE;
  }
}

const char* BaseName(const char* path) {
  const char* slash = std::strrchr(path, '\\');
  if (slash == nullptr) slash = std::strrchr(path, '/');
  return slash != nullptr ? slash + 1 : path;
}

bool IsConsole(DWORD which) {
  DWORD mode = 0;
  return GetConsoleMode(GetStdHandle(which), &mode) != 0;
}

// A console can always be driven, so a program never refuses one.
void StartConsoleIfAny(const char* program, UndrivableTerminal undrivable) {
  const bool input = IsConsole(STD_INPUT_HANDLE);
  const bool output = IsConsole(STD_OUTPUT_HANDLE);
  if (!input && !output && undrivable == UndrivableTerminal::kRefuse) {
    SayIfSshGaveNoTerminal(program);
  }
  if (!input || !output) return;
  std::string why_not;
  if (!StartTerminal(&why_not)) {
    std::fprintf(stderr, "%s: running without the console: %s\n", program, why_not.c_str());
  }
}

// What is left on the screen: on a console as its characters, else as text
// in the ANSI code page's terms (UTF-8 glyphs only where that is UTF-8).
void PrintScreen() {
  if (!IsConsole(STD_OUTPUT_HANDLE)) {
    const std::string text = ScreenText(CurrentScreen(), false, GetACP() == CP_UTF8);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return;
  }
  const std::wstring wide = WideFromUtf8(ScreenText(CurrentScreen(), false, true));
  DWORD written = 0;
  std::fflush(stdout);
  WriteConsoleW(GetStdHandle(STD_OUTPUT_HANDLE), wide.data(), static_cast<DWORD>(wide.size()),
                &written, nullptr);
}

}  // namespace

int RunProgram(int argc, char** argv, ProgramBody body, UndrivableTerminal undrivable) {
  const char* program = BaseName(argc > 0 ? argv[0] : "ksumma");
  if (program_ended == nullptr) program_ended = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
  InitConsole();
  ClearRunError();
  LoadDriveMap();
  for (const std::string& note : DriveNotes()) SayWhy(note);
  StartConsoleIfAny(program, undrivable);
  const int code = RunBody(argc, argv, body);
  if (ScreenIsTranscript()) PrintScreen();
  ReportRunEnd(program);
  SetEvent(program_ended);
  return code;
}

}  // namespace ks
