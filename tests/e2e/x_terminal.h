// A program in a real terminal emulator for end-to-end tests: xvfb-run
// starts an X server of its own (a free display, its own auth file), the
// emulator (xterm, urxvt ...) opens there and runs the program under sh in
// the test's folder, and xdotool types into its window with real key events
// (XTEST), as a keyboard would. The script around the program asks the
// emulator for its meta modes (DECRQM of 1036 and 1039) before and after
// the program and records the program's exit code. Every wait has a
// deadline.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace ks::test {

// The tools of these tests that are not on PATH: X server, xvfb-run, xauth,
// xdotool, and `emulator`.
std::vector<std::string> MissingXTools(const std::string& emulator);

class XTerminal {
 public:
  static constexpr std::chrono::seconds kPatience{15};

  // `emulator` is the emulator's command and options; the session adds its
  // window's name and the program's script.
  XTerminal(const std::filesystem::path& dir, const std::vector<std::string>& emulator,
            const std::string& command);
  ~XTerminal();
  XTerminal(const XTerminal&) = delete;
  XTerminal& operator=(const XTerminal&) = delete;

  // Waits until the emulator's window is shown and has the keyboard's focus.
  bool Open();
  // Presses keys by their X names, e.g. "Down Return alt+x shift+F3".
  bool Keys(const std::string& keys) const;
  // Waits until the program reads keys (the terminal out of canonical mode,
  // which the program sets after asking for its modes), has read every key
  // typed, and the emulator every byte written to it.
  bool Settled() const;
  // The program's exit code once it and the mode query after it are done.
  std::optional<int> WaitForExit() const;
  // The emulator's DECRQM replies for modes 1036 and 1039 before and after
  // the program.
  std::string ModesBefore() const;
  std::string ModesAfter() const;
  // What the X server, the emulator and the script said, for a failure.
  std::string Log() const;

 private:
  void StartServer(int attempt);
  void StartEmulator(const std::vector<std::string>& emulator);
  std::string XCommand(const std::string& tool_and_args) const;

  std::filesystem::path dir_;
  pid_t server_ = -1;  // xvfb-run, until its standard input closes
  int server_input_ = -1;
  pid_t emulator_ = -1;
  std::string display_, xauthority_, window_;
};

}  // namespace ks::test
