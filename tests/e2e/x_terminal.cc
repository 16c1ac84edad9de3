/*
 * Runs one command in an emulator window on an X display of its own and lets a test type into it.
 * The constructor writes term.sh, then starts the server and, once the display is known, the
 * emulator that runs the script. Server, script and test meet through files in the session's
 * folder, and those that are waited for are renamed into place, so a reader never finds half of
 * one. Open has to succeed before Keys, as typed keys go to the window with the focus.
 */
#include "x_terminal.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>

#include "temp_dir.h"
#include "tmux_session.h"

extern char** environ;

namespace ks::test {
namespace {

namespace fs = std::filesystem;

// The script the emulator runs. A mode query sets the terminal raw, asks,
// and reads the two replies (11 bytes each) or what comes within a second.
// tty.txt appears just before the program starts, exit.code last; the
// script outlives a Ctrl+C that ends the program.
std::string TerminalScript(const std::string& command) {
  // INT gets a do-nothing handler instead of being ignored, since an ignored signal would stay
  // ignored in the program, while a handler is reset when it starts. $? is saved before the second
  // query overwrites it, and modes.after is finished before exit.code appears, so ModesAfter can
  // be read once WaitForExit has a code.
  return "trap : INT\n"
         "modes() {\n"
         "  saved=$(stty -g)\n"
         "  stty raw -echo min 0 time 10\n"
         "  printf '\\033[?1036$p\\033[?1039$p' >/dev/tty\n"
         "  dd bs=1 count=22 2>/dev/null\n"
         "  stty \"$saved\"\n"
         "}\n"
         "modes > modes.before\n"
         "tty > tty.tmp && mv tty.tmp tty.txt\n" +
         command +
         "\n"
         "code=$?\n"
         "modes > modes.after\n"
         "echo $code > exit.tmp && mv exit.tmp exit.code\n";
}

// Starts a sh command line with `input` as its standard input.
pid_t Spawn(const std::string& command, int input) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = -1;
  if (posix_spawn(&pid, "/bin/sh", &actions, nullptr, const_cast<char**>(argv), environ) != 0) {
    pid = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Whether child `pid` has ended; reaps it.
bool Reaped(pid_t pid) { return pid <= 0 || waitpid(pid, nullptr, WNOHANG) != 0; }

// Ends child `pid`: SIGTERM, then SIGKILL when it outstays `patience`.
void End(pid_t pid, std::chrono::milliseconds patience) {
  if (pid <= 0) return;
  // `patience` is the time to end unasked, before any signal; SIGTERM then has five seconds of its
  // own before SIGKILL.
  if (TmuxSession::Poll([pid] { return Reaped(pid); }, patience)) return;
  kill(pid, SIGTERM);
  if (TmuxSession::Poll([pid] { return Reaped(pid); }, std::chrono::seconds(5))) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

}  // namespace

std::vector<std::string> MissingXTools(const std::string& emulator) {
  std::vector<std::string> missing;
  for (const std::string& tool : {std::string("Xvfb"), std::string("xvfb-run"),
                                  std::string("xauth"), std::string("xdotool"), emulator}) {
    if (!Installed(tool)) missing.push_back(tool);
  }
  return missing;
}

XTerminal::XTerminal(const fs::path& dir, const std::vector<std::string>& emulator,
                     const std::string& command)
    : dir_(dir) {
  WriteFile(dir_ / "term.sh", TerminalScript(command));
  // When all four attempts fail, display_ stays empty, no emulator is started, and the caller
  // learns of it from Open returning false.
  for (int attempt = 0; attempt < 4 && display_.empty(); ++attempt) StartServer(attempt);
  if (!display_.empty()) StartEmulator(emulator);
}

// xvfb-run -a takes the first display number from -n up that has no lock
// file; two servers starting at once may still pick the same one, and the
// loser is started again on another.
void XTerminal::StartServer(int attempt) {
  int fds[2];
  // Close-on-exec keeps the write end out of the emulator, started later; a copy held there would
  // keep the server's cat from seeing end of file.
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // Spreads test processes and retries over 100 to 899: pid 1000 starts at 700 on attempt 0 (7000
  // % 800 = 600) and at 831 on attempt 1.
  const int number = 100 + static_cast<int>((getpid() * 7 + attempt * 131) % 800);
  // The inner cat keeps xvfb-run's command, and so the server, alive until server_input_ is
  // closed. The outer exec makes server_ the pid of xvfb-run itself, not of a shell around it.
  server_ =
      Spawn("cd " + Quote(dir_.string()) + " && exec xvfb-run -a -n " + std::to_string(number) +
                " sh -c 'printf \"%s\\n%s\\n\" \"$DISPLAY\" \"$XAUTHORITY\" > x.tmp &&"
                " mv x.tmp x.display && exec cat >/dev/null' >xvfb.log 2>&1",
            fds[0]);
  close(fds[0]);
  server_input_ = fds[1];
  const fs::path info = dir_ / "x.display";
  TmuxSession::Poll([&] { return fs::exists(info) || Reaped(server_); }, kPatience);
  std::istringstream lines(ReadFileOrEmpty(info));
  std::getline(lines, display_);
  std::getline(lines, xauthority_);
  if (display_.empty()) {
    close(server_input_);
    server_input_ = -1;
    // The poll above may have reaped this child already; waitpid then gives -1, which Reaped also
    // counts as ended, so nothing is signalled.
    End(server_, std::chrono::seconds(0));
    server_ = -1;
  }
}

void XTerminal::StartEmulator(const std::vector<std::string>& emulator) {
  std::string line = "cd " + Quote(dir_.string());
  line += " && exec " + XCommand("LANG=C.UTF-8 LC_ALL=C.UTF-8");
  for (const std::string& word : emulator) {
    line += ' ';
    line += Quote(word);
  }
  // -name sets the window's instance name, which Open searches for; -e comes last because the
  // emulator takes what follows it as the command to run.
  line += " -name kse2e -e sh term.sh >emulator.log 2>&1";
  const int null_input = open("/dev/null", O_RDONLY | O_CLOEXEC);
  emulator_ = Spawn(line, null_input);
  close(null_input);
}

XTerminal::~XTerminal() {
  End(emulator_, std::chrono::seconds(0));
  if (server_input_ >= 0) close(server_input_);  // xvfb-run then ends its server
  End(server_, std::chrono::seconds(10));
}

std::string XTerminal::XCommand(const std::string& tool_and_args) const {
  return "env DISPLAY=" + Quote(display_) + " XAUTHORITY=" + Quote(xauthority_) + " " +
         tool_and_args;
}

bool XTerminal::Open() {
  if (display_.empty() || emulator_ <= 0) return false;
  const std::string patience = std::to_string(kPatience.count());
  const ShellRun search = Shell(
      XCommand("timeout " + patience + " xdotool search --sync --onlyvisible --classname kse2e"));
  // The search may print several ids, one to a line; the first is kept.
  window_ = search.out.substr(0, search.out.find('\n'));
  if (search.exit_code != 0 || window_.empty()) return false;
  return Shell(XCommand("timeout " + patience + " xdotool windowfocus --sync " + window_))
             .exit_code == 0;
}

bool XTerminal::Keys(const std::string& keys) const {
  return Shell(XCommand("xdotool key --delay 20 " + keys)).exit_code == 0;
}

bool XTerminal::Settled() const {
  const fs::path tty_file = dir_ / "tty.txt";
  return TmuxSession::Poll(
      [&] {
        std::string tty = ReadFileOrEmpty(tty_file);
        // For "/dev/pts/3\n" this erases from index 10; for an empty file npos + 1 is 0, which
        // leaves the string empty.
        tty.erase(tty.find_last_not_of('\n') + 1);
        if (tty.empty()) return false;
        const int fd = open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return false;
        termios modes{};
        int unread = -1;
        int unshown = -1;
        // The script restores the terminal before it writes tty.txt, so the raw mode of its first
        // query can't be mistaken here for the program's own.
        const bool settled = tcgetattr(fd, &modes) == 0 && (modes.c_lflag & ICANON) == 0 &&
                             ioctl(fd, FIONREAD, &unread) == 0 && unread == 0 &&
                             ioctl(fd, TIOCOUTQ, &unshown) == 0 && unshown == 0;
        close(fd);
        return settled;
      },
      kPatience);
}

std::optional<int> XTerminal::WaitForExit() const {
  const fs::path code = dir_ / "exit.code";
  if (!TmuxSession::Poll([&] { return fs::exists(code); }, kPatience)) return std::nullopt;
  return std::stoi(ReadFile(code));
}

std::string XTerminal::ModesBefore() const { return ReadFileOrEmpty(dir_ / "modes.before"); }
std::string XTerminal::ModesAfter() const { return ReadFileOrEmpty(dir_ / "modes.after"); }

std::string XTerminal::Log() const {
  return "display " + display_ + ", window " + window_ +
         "\nxvfb-run: " + ReadFileOrEmpty(dir_ / "xvfb.log") +
         "\nemulator: " + ReadFileOrEmpty(dir_ / "emulator.log");
}

}  // namespace ks::test
