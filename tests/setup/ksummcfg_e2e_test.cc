// ksummcfg on a real terminal: the built binary runs in a detached tmux
// session of 80 x 25 cells and is driven with send-keys; the screen is read
// back with capture-pane.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "record_image.h"
#include "temp_dir.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

std::string Output(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

bool HaveTmux() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

fs::path BinDir() {
  const char* dir = std::getenv("KSUMMA_BIN_DIR");
  return dir != nullptr ? fs::path(dir) : fs::current_path();
}

// Single-quotes `text` for sh.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// One tmux server on its own socket in the test's folder, killed when the
// test ends. The program runs under sh, which records the terminal settings
// before and after it and its exit code, then keeps the pane open.
class TmuxSession {
 public:
  TmuxSession(const fs::path& dir, const fs::path& program)
      : dir_(dir), socket_((dir / "tmux.socket").string()) {
    test::WriteFile(dir / "tmux.conf", "set -g status off\n");
    const std::string script = "trap : INT; stty -a > stty.before; " + Quote(program.string()) +
                               "; echo $? > exit.code; stty -a > stty.after; sleep 600";
    Tmux("-f " + Quote((dir / "tmux.conf").string()) + " new-session -d -x 80 -y 25 -c " +
         Quote(dir.string()) + " " + Quote("sh -c " + Quote(script)));
  }
  ~TmuxSession() { Tmux("kill-server"); }

  void Keys(const std::string& keys) { Tmux("send-keys " + keys); }
  void Type(const std::string& text) { Tmux("send-keys -l " + Quote(text)); }
  std::string Screen(bool colours = false) {
    return Output(Command(colours ? "capture-pane -p -e" : "capture-pane -p"));
  }

  // Polls the screen until `text` shows, for up to 10 seconds.
  bool WaitFor(const std::string& text) {
    return Poll([&] { return Screen().find(text) != std::string::npos; });
  }
  // The program's exit code once it has ended, -1 if it does not end.
  int ExitCode() {
    if (!Poll([&] { return fs::exists(dir_ / "stty.after"); })) return -1;
    return std::stoi(ReadFile(dir_ / "exit.code"));
  }

 private:
  static bool Poll(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  std::string Command(const std::string& args) {
    return "tmux -S " + Quote(socket_) + " " + args + " 2>/dev/null";
  }
  void Tmux(const std::string& args) { (void)!std::system(Command(args).c_str()); }

  fs::path dir_;
  std::string socket_;
};

constexpr char kMenuTop[] = "Quit KSUMMCFG.EXE";

class KsummcfgE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveTmux()) GTEST_SKIP() << "tmux is not installed";
    program_ = BinDir() / "ksummcfg";
    ASSERT_TRUE(fs::exists(program_)) << program_;
  }
  fs::path program_;
};

TEST_F(KsummcfgE2eTest, SetsEveryFieldSavesAndDrivesKsumma) {
  test::ScopedTempDir dir;
  const std::string folder = dir.path().string();
  test::WriteFile(dir.path() / "CALLERS.LOG",
                  "Call Number 1 from Ann Example at 14400 baud\r\n"
                  "Ann Example Read Bulletin 2\r\n"
                  "Call Number 2 from Bob Example at 28800 baud\r\n");
  const std::string values[] = {"E2E SysOp", "E2E Board", folder, folder + "/BULL.ANS",
                                folder + "/BULL.ASC"};
  for (const std::string& value : values) ASSERT_LE(value.size(), 49u) << "temp folder too long";
  const char* prompts[] = {
      "Enter New SysOp Name:", "Enter Your BBS Name:", "Path to Where CALLERS.LOG Can Be Found:",
      "Path & Name of ANSi File:", "Path & Name of ASCii File:"};

  TmuxSession tmux(dir.path(), program_);
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  for (int i = 0; i < 5; ++i) {
    tmux.Keys("Down Enter");
    ASSERT_TRUE(tmux.WaitFor(prompts[i])) << tmux.Screen();
    tmux.Type(values[i]);
    ASSERT_TRUE(tmux.WaitFor(values[i] + "\xC2\xB7")) << tmux.Screen();  // echoed on the dots
    tmux.Keys("Enter");
    ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  }
  // The bar stands on the last entry edited: white on blue.
  const std::string colours = tmux.Screen(true);
  const std::size_t ascii = colours.find("Path to Write ASCii File");
  ASSERT_NE(ascii, std::string::npos);
  EXPECT_NE(colours.rfind("44m", ascii), std::string::npos);
  EXPECT_GT(colours.rfind("44m", ascii), colours.rfind("Path to Write ANSi File", ascii));

  tmux.Keys("Down Enter");
  ASSERT_TRUE(tmux.WaitFor("Changes Made * Save Them? (Y/N) :")) << tmux.Screen();
  tmux.Type("xy");
  EXPECT_EQ(tmux.ExitCode(), 0) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("Thanks for Using KSUMMA' Configuration Utility!"));
  EXPECT_EQ(ReadFile(dir.path() / "stty.after"), ReadFile(dir.path() / "stty.before"));
  EXPECT_EQ(
      ReadFile(dir.path() / "KSUMMA.CFG"),
      test::RecordImage({test::kNewIdText, values[0], values[1], values[2], values[3], values[4]}));

  const fs::path ksumma = BinDir() / "ksumma";
  if (!fs::exists(ksumma)) GTEST_SKIP() << "ksumma is not built; the record was checked";
  const int status = std::system(
      ("cd " + Quote(folder) + " && " + Quote(ksumma.string()) + " </dev/null >ksumma.out 2>&1")
          .c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(dir.path() / "ksumma.out");
  for (const char* bulletin : {"BULL.ANS", "BULL.ASC"}) {
    ASSERT_TRUE(fs::exists(dir.path() / bulletin)) << bulletin;
    const std::string text = ReadFile(dir.path() / bulletin);
    EXPECT_EQ(text.substr(0, 7), "@CLS@\r\n") << bulletin;
    EXPECT_NE(text.find("E2E Board"), std::string::npos) << bulletin;
    EXPECT_NE(text.find("E2E SysOp"), std::string::npos) << bulletin;
  }
}

TEST_F(KsummcfgE2eTest, CtrlCInTheMenuSavesNothingAndLeavesTheTerminalSane) {
  test::ScopedTempDir dir;
  TmuxSession tmux(dir.path(), program_);
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  tmux.Keys("Down Enter");
  ASSERT_TRUE(tmux.WaitFor("Enter New SysOp Name:")) << tmux.Screen();
  tmux.Type("Nobody");
  tmux.Keys("Enter");
  ASSERT_TRUE(tmux.WaitFor(kMenuTop)) << tmux.Screen();
  tmux.Keys("C-c");
  EXPECT_EQ(tmux.ExitCode(), 255) << tmux.Screen();
  EXPECT_TRUE(tmux.WaitFor("^C"));
  EXPECT_EQ(ReadFile(dir.path() / "stty.after"), ReadFile(dir.path() / "stty.before"));
  EXPECT_EQ(ReadFile(dir.path() / "KSUMMA.CFG"), test::NewFileImage());
}

}  // namespace
}  // namespace ks
