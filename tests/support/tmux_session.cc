/*
 * Drives a program in a private tmux server through shell commands and judges it by the pane's
 * text and a few files. The constructor writes pane.sh and starts it; the script leaves
 * stty.before, stty.after and exit.code in the test's folder. With hold set it also waits for the
 * file go, which Start() creates. Keys, captures and modes pass through Tmux(), while the
 * program's process is found in /proc from the pid of the pane's shell. Waits for the program poll
 * against a deadline.
 */
#include "tmux_session.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace ks::test {

namespace fs = std::filesystem;

namespace {

// The name of the one session of the server.
constexpr char kSession[] = "ks";

std::string WithoutTrailingNewlines(std::string text) {
  // For text of newlines alone the search gives npos, and npos + 1 wraps to 0, so all of it goes.
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

// The script the pane runs. The exit code file appears last, whole.
std::string PaneScript(const PaneSetup& setup) {
  std::string script;
  if (!setup.environment.empty()) script += "export " + setup.environment + "\n";
  // Ctrl+C reaches the whole foreground group; the do-nothing trap lets this shell survive it and
  // still record the exit code. The command starts with the default action again, whereas an
  // ignored signal would stay ignored in it.
  script += "trap : INT\n" + setup.prologue + "\n" + "stty -a > stty.before\n";
  if (setup.hold) script += "echo READY\nwhile [ ! -e go ]; do sleep 0.02; done\n";
  script += setup.command +
            "\n"
            "code=$?\n"
            "stty -a > stty.after\n"
            "echo \"EXIT=$code\"\n"
            "echo $code > exit.tmp && mv exit.tmp exit.code\n"
            "while [ -t 1 ]; do sleep 1; done\n";  // until the pane closes
  return script;
}

void ApplySgr(const std::string& params, Style& style) {
  std::vector<int> codes;
  // An empty parameter counts as 0, and <= gives one pass even for an empty string, so ESC[m
  // resets as ESC[0m does. "1;;31" yields 1, 0, 31.
  for (size_t at = 0; at <= params.size();) {
    const size_t end = std::min(params.find(';', at), params.size());
    codes.push_back(end > at ? std::stoi(params.substr(at, end - at)) : 0);
    at = end + 1;
  }
  for (size_t i = 0; i < codes.size(); ++i) {
    const int c = codes[i];
    if (c == 0) style = Style{};
    if (c == 5) style.blink = true;
    if (c == 25) style.blink = false;
    if (c >= 30 && c <= 37) style.fg = c - 30;
    if (c >= 90 && c <= 97) style.fg = c - 90 + 8;
    if (c >= 40 && c <= 47) style.bg = c - 40;
    if (c >= 100 && c <= 107) style.bg = c - 100 + 8;
    if (c == 39) style.fg = -1;
    if (c == 49) style.bg = -1;
    // 38;5;208 sets fg to 208. Stepping over the two extra codes keeps the 5 from being taken for
    // blink.
    if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? style.fg : style.bg) = codes[i + 2];
      i += 2;
    }
  }
}

}  // namespace

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds \' and reopens
  // it: it's becomes 'it'\''s'.
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

ShellRun Shell(const std::string& command) {
  ShellRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return run;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

bool Installed(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

bool TmuxInstalled() { return Installed("tmux"); }

fs::path BinDir() {
  const char* dir = std::getenv("KSUMMA_BIN_DIR");
  return dir != nullptr ? fs::path(dir) : fs::read_symlink("/proc/self/exe").parent_path();
}

std::optional<Style> StyleOf(const std::string& capture, const std::string& text) {
  Style style;
  // Follows the style through the capture until the text begins. The text is compared with the raw
  // bytes, so an escape sequence in the middle of it prevents a match.
  for (size_t i = 0; i < capture.size(); ++i) {
    if (capture.compare(i, text.size(), text) == 0) return style;
    if (capture[i] == '\x1b' && i + 1 < capture.size() && capture[i + 1] == '[') {
      const size_t end = capture.find_first_not_of("0123456789;", i + 2);
      if (end == std::string::npos) break;
      if (capture[end] == 'm') ApplySgr(capture.substr(i + 2, end - i - 2), style);
      i = end;
    }
  }
  return std::nullopt;
}

// The command prefix clears TMUX so that a surrounding tmux session plays no part, and skips the
// user's configuration. The socket lies in the setup's folder, so sessions alive together need
// separate folders.
TmuxSession::TmuxSession(const PaneSetup& setup)
    : dir_(setup.dir),
      tmux_("env -u TMUX LC_ALL=C.UTF-8 tmux -f /dev/null -S " +
            Quote((setup.dir / "tmux.socket").string())) {
  WriteFile(setup.dir / "pane.sh", PaneScript(setup));
  // tmux starts the command with the account's shell; exec makes the
  // script the pane's process whichever shell that is (dash forks).
  Tmux("new-session -d -s " + std::string(kSession) + " -x " + std::to_string(setup.cols) + " -y " +
       std::to_string(setup.rows) + " -c " + Quote(setup.dir.string()) + " 'exec sh pane.sh'");
  shell_pid_ = std::atoi(Display("#{pane_pid}").c_str());
}

TmuxSession::~TmuxSession() {
  // The lookup goes through the shell's children, so it has to come before kill-server ends the
  // shell.
  const std::optional<pid_t> program = ProgramPid();
  Tmux("kill-server");
  // Whatever outlives the pane (a program that hangs, a shell that ignores
  // SIGHUP) is ended here.
  for (pid_t pid : {program.value_or(-1), shell_pid_}) {
    // The test for pid > 0 is essential: kill() with -1 signals every process the user may signal,
    // and with 0 the test's own group.
    if (pid > 0 && !Poll([pid] { return ProcessEnded(pid); }, std::chrono::seconds(3))) {
      kill(pid, SIGKILL);
    }
  }
}

std::string TmuxSession::Tmux(const std::string& args) const {
  return ShellOutput(tmux_ + " " + args + " 2>&1");
}

std::string TmuxSession::Display(const std::string& format) const {
  return WithoutTrailingNewlines(
      Tmux("display-message -p -t " + std::string(kSession) + " " + Quote(format)));
}

std::string TmuxSession::Capture(bool escapes) const {
  return Tmux(std::string("capture-pane -p") + (escapes ? " -e" : "") + " -t " + kSession);
}

void TmuxSession::Keys(const std::string& keys) const {
  Tmux("send-keys -t " + std::string(kSession) + " " + keys);
}

void TmuxSession::Type(const std::string& text) const {
  // With -l the text "Enter" arrives as five letters, not as the key.
  Tmux("send-keys -t " + std::string(kSession) + " -l " + Quote(text));
}

void TmuxSession::Bytes(const std::string& hex) const {
  Tmux("send-keys -t " + std::string(kSession) + " -H " + hex);
}

bool TmuxSession::Poll(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  // The condition is tried before the clock, so it is checked at least once even with no patience.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
  }
  return true;
}

bool TmuxSession::WaitFor(const std::function<bool(const std::string&)>& shows,
                          std::chrono::milliseconds patience) const {
  return Poll([&] { return shows(Capture()); }, patience);
}

bool TmuxSession::WaitFor(const std::string& text, std::chrono::milliseconds patience) const {
  return WaitFor([&](const std::string& pane) { return pane.find(text) != std::string::npos; },
                 patience);
}

bool TmuxSession::Start() {
  if (!WaitFor("READY")) return false;
  // The modes have to be read before go exists, because the script starts the command as soon as
  // it sees that file.
  modes_before_ = Modes();
  WriteFile(dir_ / "go", "");
  return true;
}

std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds patience) const {
  if (!Poll([&] { return fs::exists(dir_ / "exit.code"); }, patience)) return std::nullopt;
  return std::stoi(ReadFile(dir_ / "exit.code"));
}

std::string TmuxSession::SttyBefore() const { return ReadFileOrEmpty(dir_ / "stty.before"); }
std::string TmuxSession::SttyAfter() const { return ReadFileOrEmpty(dir_ / "stty.after"); }

std::string TmuxSession::Modes() const {
  return Display(
      "alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag}"
      " keypad_cursor=#{keypad_cursor_flag} mouse=#{mouse_any_flag}#{mouse_all_flag}"
      "#{mouse_button_flag}#{mouse_standard_flag}#{mouse_sgr_flag}#{mouse_utf8_flag}"
      " insert=#{insert_flag} origin=#{origin_flag} wrap=#{wrap_flag}"
      " scroll=#{scroll_region_upper}-#{scroll_region_lower} title=#{pane_title}");
}

std::optional<pid_t> TmuxSession::ProgramPid() const {
  if (shell_pid_ <= 0) return std::nullopt;
  const std::string pid = std::to_string(shell_pid_);
  // Linux lists the shell's children here, and the first is taken. Outside the command's run that
  // can be a stty or sleep of the script.
  std::ifstream children("/proc/" + pid + "/task/" + pid + "/children");
  pid_t child = -1;
  if (!(children >> child)) return std::nullopt;
  return child;
}

bool TmuxSession::Signal(int signal_number) const {
  const std::optional<pid_t> pid = ProgramPid();
  return pid.has_value() && kill(*pid, signal_number) == 0;
}

void TmuxSession::KillPane() const { Tmux("kill-pane -t " + std::string(kSession)); }

void TmuxSession::Resize(int cols, int rows) const {
  Tmux("resize-window -t " + std::string(kSession) + " -x " + std::to_string(cols) + " -y " +
       std::to_string(rows));
}

bool ProcessEnded(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return true;
  // The name in parentheses may itself contain ')' or spaces, so the state is sought after the
  // last one: in "42 (a) b) Z 1" the comparison sees ") Z ".
  const std::size_t after_name = line.rfind(')');
  return after_name == std::string::npos || line.compare(after_name, 4, ") Z ") == 0;
}

}  // namespace ks::test
