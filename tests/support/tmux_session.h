// A program on a real terminal for end-to-end tests: a tmux server of its
// own (its socket in the test's folder) runs the program in one pane under
// sh, which records `stty -a` before and after it and its exit code, then
// keeps the pane open so that it can still be read. Every wait has a
// deadline, so a program that hangs fails the test instead of blocking it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace ks::test {

// Single-quotes `text` for sh.
std::string Quote(const std::string& text);
// A shell command's exit code (-1 when it did not exit) and standard output.
struct ShellRun {
  int exit_code = -1;
  std::string out;
};
ShellRun Shell(const std::string& command);
// What a shell command writes to standard output.
inline std::string ShellOutput(const std::string& command) { return Shell(command).out; }
// Whether `tool` is a command on PATH.
bool Installed(const std::string& tool);
bool TmuxInstalled();
// Where the programs were built: KSUMMA_BIN_DIR, else beside this test.
std::filesystem::path BinDir();
// Whether the programs (and the tests) run under an emulator, as a cross
// build's tests do: what the host sees of a program's process (its memory,
// its system calls) is then the emulator's.
constexpr bool ProgramsEmulated() {
#ifdef KSUMMA_PROGRAMS_EMULATED
  return true;
#else
  return false;
#endif
}

struct PaneSetup {
  std::filesystem::path dir;  // the program's current directory; the files of the pane
  std::string command;        // a sh command line
  // Assignments exported before the command; empty keeps the pane's own.
  std::string environment;
  int cols = 80, rows = 25;
  // The command waits for Start(), so that the terminal's modes can be read
  // before it runs.
  bool hold = false;
  // Lines of sh run before the command, e.g. "trap '' HUP".
  std::string prologue;
};

// The colours and blink of a cell as capture-pane -e gives them: ANSI colour
// numbers 0-15 (or up to 255), -1 for the terminal's default.
struct Style {
  int fg = -1, bg = -1;
  bool blink = false;
};
// The style of the first cell of `text` in capture-pane -e output.
std::optional<Style> StyleOf(const std::string& capture, const std::string& text);

class TmuxSession {
 public:
  static constexpr std::chrono::seconds kPatience{10};

  explicit TmuxSession(const PaneSetup& setup);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Runs a tmux command on this server; its output and errors.
  std::string Tmux(const std::string& args) const;
  // A tmux format expanded for the pane, e.g. "#{cursor_flag}".
  std::string Display(const std::string& format) const;
  std::string Capture(bool escapes = false) const;
  void Keys(const std::string& keys) const;  // send-keys key names, e.g. "Down Enter"
  void Type(const std::string& text) const;  // literal text
  void Bytes(const std::string& hex) const;  // raw bytes in hex, e.g. "1b 5b 42"

  // Polls until `done` holds, for up to `patience`.
  static bool Poll(const std::function<bool()>& done,
                   std::chrono::milliseconds patience = kPatience);
  bool WaitFor(const std::function<bool(const std::string& pane)>& shows,
               std::chrono::milliseconds patience = kPatience) const;
  bool WaitFor(const std::string& text, std::chrono::milliseconds patience = kPatience) const;

  // With PaneSetup::hold: waits until the pane is ready, reads its modes,
  // then lets the command run.
  bool Start();
  // The modes as Start() found them.
  const std::string& ModesBefore() const { return modes_before_; }
  // The command's exit code once it has ended.
  std::optional<int> WaitForExit(std::chrono::milliseconds patience = kPatience) const;
  // The line sh prints after the command ends, "EXIT=<code>".
  static std::string ExitLine(int code) { return "EXIT=" + std::to_string(code); }

  std::string SttyBefore() const;
  std::string SttyAfter() const;
  // The pane's modes and title as tmux keeps them: alternate screen, cursor,
  // keypad, mouse, insert, origin and wrap modes, scroll region, title.
  std::string Modes() const;

  // The command's process while it runs (the child of the pane's shell).
  std::optional<pid_t> ProgramPid() const;
  bool Signal(int signal_number) const;
  // Closes the pane as a closed terminal window would: its programs get SIGHUP.
  void KillPane() const;
  void Resize(int cols, int rows) const;

 private:
  std::filesystem::path dir_;
  std::string tmux_;
  pid_t shell_pid_ = -1;
  std::string modes_before_;
};

// Whether process `pid` has ended (gone, or a zombie nobody has reaped).
bool ProcessEnded(pid_t pid);

}  // namespace ks::test
