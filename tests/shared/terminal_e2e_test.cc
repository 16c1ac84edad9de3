// The console on a real terminal: the demo program runs in a detached tmux
// session, and the test reads the pane back with capture-pane.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "temp_dir.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

std::string Quote(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

bool TmuxInstalled() { return !Shell("command -v tmux").empty(); }

// The colours and blink of one cell, as capture-pane -e tells them: ANSI
// colour numbers 0-15, -1 for the terminal's default.
struct Style {
  int fg = -1, bg = -1;
  bool blink = false;
};

void ApplySgr(const std::string& params, Style& style) {
  std::vector<int> codes;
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
    if ((c == 38 || c == 48) && i + 2 < codes.size() && codes[i + 1] == 5) {
      (c == 38 ? style.fg : style.bg) = codes[i + 2];
      i += 2;
    }
  }
}

// The style of the first cell of `text` in capture-pane -e output.
std::optional<Style> StyleOf(const std::string& capture, const std::string& text) {
  Style style;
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

// A detached tmux server of its own (its socket in the test's directory)
// running the demo in one pane. The
// script around the demo saves `stty -a` before and after it and its exit
// code; the pane stays open afterwards so that it can still be read.
class DemoPane {
 public:
  DemoPane(const fs::path& dir, int cols, int rows, const std::string& locale) : dir_(dir) {
    tmux_ = "env -u TMUX LC_ALL=C.UTF-8 tmux -f /dev/null -S " + Quote((dir / "tmux").string());
    const char* bin_dir = std::getenv("KSUMMA_BIN_DIR");  // else beside this test
    const fs::path demo = (bin_dir != nullptr ? fs::path(bin_dir)
                                              : fs::read_symlink("/proc/self/exe").parent_path()) /
                          "console_demo";
    WriteFile(dir / "run.sh", "export TERM=tmux-256color " + locale + "\n" +
                                  "trap : INT\n"
                                  "stty -a > before.txt\n" +
                                  Quote(demo.string()) + "\n" +
                                  "code=$?\n"
                                  "stty -a > after.txt\n"
                                  "echo \"EXIT=$code\"\n"
                                  "echo $code > exit.tmp && mv exit.tmp exit.txt\n"
                                  "exec sleep 600\n");
    Tmux("new-session -d -x " + std::to_string(cols) + " -y " + std::to_string(rows) + " -c " +
         Quote(dir.string()) + " -s demo 'sh run.sh'");
  }
  ~DemoPane() { Tmux("kill-server"); }

  std::string Tmux(const std::string& args) const { return Shell(tmux_ + " " + args + " 2>&1"); }
  std::string Capture(bool escapes = false) const {
    return Tmux(std::string("capture-pane -p") + (escapes ? " -e" : "") + " -t demo");
  }
  void Send(const std::string& keys) const { Tmux("send-keys -t demo " + keys); }

  // Waits up to ten seconds for the pane to satisfy `shows`.
  bool WaitFor(const std::function<bool(const std::string&)>& shows) const {
    for (int tries = 0; tries < 200; ++tries) {
      if (shows(Capture())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }
  bool WaitFor(const std::string& text) const {
    return WaitFor([&](const std::string& pane) { return pane.find(text) != std::string::npos; });
  }

  // The demo's exit code once it has ended.
  std::optional<int> WaitForExit() const {
    for (int tries = 0; tries < 200; ++tries) {
      if (fs::exists(dir_ / "exit.txt")) return std::stoi(ReadFile(dir_ / "exit.txt"));
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return std::nullopt;
  }
  std::string Stty(const char* which) const { return ReadFile(dir_ / which); }

  // Sends a signal to the demo, the child of the pane's shell.
  bool Signal(int signal_number) const {
    std::string shell = Tmux("display-message -p -t demo '#{pane_pid}'");
    shell.erase(shell.find_last_not_of('\n') + 1);
    const std::string children = ReadFile("/proc/" + shell + "/task/" + shell + "/children");
    return !children.empty() && kill(std::stoi(children), signal_number) == 0;
  }

 private:
  fs::path dir_;
  std::string tmux_;
};

class TerminalE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxInstalled()) GTEST_SKIP() << "tmux is not installed";
  }
  ScopedTempDir dir_;
};

TEST_F(TerminalE2eTest, GlyphsColoursKeysAndCtrlBreak) {
  DemoPane pane(dir_.path(), 80, 25, "LANG=C.UTF-8");
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  const std::string screen = pane.Capture();
  EXPECT_NE(screen.find("  ┌────"), std::string::npos) << screen;
  EXPECT_NE(screen.find("  │ ▒▒▒ shade █ block · dot café       │"), std::string::npos);
  EXPECT_NE(screen.find("  └────"), std::string::npos);

  const std::string colours = pane.Capture(true);
  const struct {
    const char* text;
    int fg, bg;
    bool blink;
  } styles[] = {
      {"Console demo", 11, 4, false},  // yellow on blue
      {"┌", 14, 0, false},             // light cyan
      {"▒▒▒", 10, 0, false},           // light green
      {"blinking", 9, 0, true},        // blinking light red
  };
  for (const auto& s : styles) {
    const auto style = StyleOf(colours, s.text);
    ASSERT_TRUE(style.has_value()) << s.text;
    EXPECT_EQ(style->fg, s.fg) << s.text;
    EXPECT_EQ(style->bg, s.bg) << s.text;
    EXPECT_EQ(style->blink, s.blink) << s.text;
  }

  EXPECT_EQ(pane.Tmux("display-message -p -t demo '#{cursor_flag} #{cursor_x},#{cursor_y}'"),
            "1 13,9\n");
  pane.Send("Up F1 S-F1 C-F1 Home Delete é Enter C-j BSpace Tab C-a h");
  EXPECT_TRUE(pane.WaitFor("Press keys: 0 72 0 59 0 84 0 94 0 71 0 83 130 13 10 8 9 1 104"))
      << pane.Capture();
  EXPECT_EQ(pane.Tmux("display-message -p -t demo '#{cursor_flag}'"), "0\n");

  pane.Send("C-c");
  EXPECT_EQ(pane.WaitForExit(), 255);
  ASSERT_TRUE(pane.WaitFor("EXIT=255"));
  const std::string after = pane.Capture();
  const size_t break_mark = after.find("9 1 104^C");
  EXPECT_NE(break_mark, std::string::npos) << after;
  EXPECT_LT(break_mark, after.find("EXIT=255"));
  const auto printed_title = StyleOf(pane.Capture(true), "Console demo");
  ASSERT_TRUE(printed_title.has_value());
  EXPECT_EQ(printed_title->fg, 11);
  EXPECT_EQ(printed_title->bg, 4);
  EXPECT_EQ(pane.Stty("after.txt"), pane.Stty("before.txt"));
}

TEST_F(TerminalE2eTest, SmallTerminalSaysWhatDoesNotFitAndResizeRepaints) {
  DemoPane pane(dir_.path(), 60, 20, "LANG=C.UTF-8");
  ASSERT_TRUE(pane.WaitFor("terminal 60x20: 80x25 needed")) << pane.Capture();
  EXPECT_NE(pane.Capture().find("│ ▒▒▒ shade █ block"), std::string::npos);

  pane.Tmux("resize-window -t demo -x 80 -y 25");
  EXPECT_TRUE(pane.WaitFor([](const std::string& shown) {
    return shown.find("needed") == std::string::npos &&
           shown.find("  └────────────────────────────────────┘") != std::string::npos &&
           shown.find("Press keys:") != std::string::npos;
  })) << pane.Capture();

  pane.Send("Escape");
  EXPECT_EQ(pane.WaitForExit(), 0);
  EXPECT_TRUE(pane.WaitFor("Press keys: 27")) << pane.Capture();
}

TEST_F(TerminalE2eTest, AStopSignalEndsTheProgramWithTheTerminalRestored) {
  DemoPane pane(dir_.path(), 80, 25, "LANG=C.UTF-8");
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  ASSERT_TRUE(pane.Signal(SIGTERM));
  EXPECT_EQ(pane.WaitForExit(), 128 + SIGTERM);
  ASSERT_TRUE(pane.WaitFor("EXIT=143"));
  const std::string after = pane.Capture();
  EXPECT_LT(after.find("Press keys:"), after.find("EXIT=143")) << after;
  EXPECT_EQ(pane.Stty("after.txt"), pane.Stty("before.txt"));
}

TEST_F(TerminalE2eTest, WithoutUtf8LocaleLinesUseTheAlternateCharacterSet) {
  DemoPane pane(dir_.path(), 80, 25, "LC_ALL=C");
  ASSERT_TRUE(pane.WaitFor("Press keys:")) << pane.Capture();
  // capture-pane shows line-drawing cells by their character set letters.
  const std::string screen = pane.Capture();
  EXPECT_NE(screen.find("  lqqqq"), std::string::npos) << screen;
  EXPECT_NE(screen.find("x aaa shade 0 block ~ dot cafe"), std::string::npos) << screen;
  EXPECT_NE(pane.Capture(true).find("\x0elqqqq"), std::string::npos);

  pane.Send("é a Up Escape");  // é cannot be read in this locale and is dropped alone
  EXPECT_EQ(pane.WaitForExit(), 0);
  EXPECT_TRUE(pane.WaitFor("Press keys: 97 0 72 27")) << pane.Capture();
}

}  // namespace
}  // namespace ks::test
