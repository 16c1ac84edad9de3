// Hostile input to the built programs. Configuration values and log lines
// that hold every byte, terminal control sequences among them, must show as
// their glyphs and never drive the terminal; a huge log with no line end is
// read in constant memory; a log that grows while it is read neither hangs
// nor crashes the scan.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ci_tool.h"
#include "folder_test.h"
#include "headless_run.h"
#include "record_image.h"
#include "temp_dir.h"
#include "tmux_session.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Record(const std::string& sysop, const std::string& bbs, const std::string& log_dir,
                   const std::string& ansi, const std::string& plain) {
  return RecordImage({kNewIdText, sysop, bbs, log_dir, ansi, plain});
}

std::string Bytes(int from, int to) {
  std::string bytes;
  for (int b = from; b <= to; ++b) bytes += static_cast<char>(b);
  return bytes;
}

// Sequences that would set the title, switch screens and modes, report
// through the keyboard or reset the terminal if they reached it.
const std::string kTitleAttack = "\x1b]0;PWNED\x1b\\\x1b]2;PWNED\x07";
const std::string kModeAttack =
    "\x1b[?1049h\x1b[?1000h\x1b[?1006h\x1b[?2004h\x1b=\x1b[?1h\x1b[4h\x1b[?6h\x1b[?7l\x1b[5;10r"
    "\x1b[?25l\x1b(0";
const std::string kReplyAttack = "\x1b[6n\x1b[c\x1bP+q544e\x1b\\\x1b]52;c;SGVsbG8=\x07";
const std::string kC1Attack = "\x9b?1049h\x9d\x30;PWNED\x9c\x90qDCS\x9c\x1b\x63";

class HostileInputTest : public FolderTest {
 protected:
  void SetUp() override { KS_NEED_TOOL(TmuxInstalled(), "tmux"); }

  // Runs `program` in a pane of the test's folder that gets a title of its
  // own first, so that a change of it shows.
  std::unique_ptr<TmuxSession> Open(const char* program) {
    PaneSetup setup;
    setup.dir = dir();
    setup.command = Quote((BinDir() / program).string()) + " 2>stderr.txt";
    setup.environment = "TERM=tmux-256color LANG=C.UTF-8";
    setup.hold = true;
    auto pane = std::make_unique<TmuxSession>(setup);
    pane->Tmux("select-pane -t ks -T before");
    EXPECT_TRUE(pane->Start());
    EXPECT_NE(pane->ModesBefore().find("title=before"), std::string::npos) << pane->ModesBefore();
    return pane;
  }

  void ExpectTerminalUntouched(const TmuxSession& pane, int code) {
    EXPECT_EQ(pane.WaitForExit(15s), code);
    EXPECT_TRUE(pane.WaitFor(TmuxSession::ExitLine(code))) << pane.Capture();
    EXPECT_EQ(pane.Modes(), pane.ModesBefore());
    EXPECT_EQ(pane.SttyAfter(), pane.SttyBefore());
    // What standard error says holds no control byte but its line ends.
    const std::string errors = ReadFile(dir() / "stderr.txt");
    EXPECT_TRUE(std::all_of(errors.begin(), errors.end(), [](char c) {
      return c == '\n' || (c >= ' ' && c < 0x7F);
    })) << errors;
  }
};

// Every editable field holds bytes of every kind; each edit screen shows its
// value as glyphs, Esc leaves it, and the record stays as it was.
TEST_F(HostileInputTest, ConfigurationValuesShowAsGlyphsInTheUtility) {
  const std::string record = Record(Bytes(0, 254), kTitleAttack + kModeAttack + Bytes(128, 255),
                                    kC1Attack + Bytes(1, 6), kReplyAttack, kModeAttack + "\xFF");
  WriteFile(dir() / "KSUMMA.CFG", record);
  const auto pane = Open("ksummcfg");
  ASSERT_TRUE(pane->WaitFor("Quit KSUMMCFG.EXE")) << pane->Capture();
  const struct {
    const char* prompt;
    std::vector<std::string> glyphs;
  } screens[] = {
      {"Enter New SysOp Name:",
       {"☺☻♥♦♣", "♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼ !\"#$%", "⌂ÇüéâäàåçêëèïîìÄÅ", "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"}},
      {"Enter Your BBS Name:", {"←]0;PWNED←\\←]2;PWNED←[?1049h←[?1000h←[?1006h"}},
      {"Path to Where CALLERS.LOG Can Be Found:", {"¢?1049h¥0;PWNED£ÉqDCS£←c☺☻♥♦♣♠"}},
      {"Path & Name of ANSi File:", {"←[6n←[c←P+q544e←\\←]52;c;SGVsbG8="}},
      {"Path & Name of ASCii File:", {"←[?1049h←[?1000h", "←[5;10r←[?25l←(0"}},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.prompt);
    pane->Keys("Down Enter");
    ASSERT_TRUE(pane->WaitFor(screen.prompt)) << pane->Capture();
    for (const std::string& glyphs : screen.glyphs) {
      EXPECT_TRUE(pane->WaitFor(glyphs, 2s)) << glyphs << "\n" << pane->Capture();
    }
    EXPECT_NE(pane->Modes(), pane->ModesBefore());  // the program's own screen, keypad, cursor
    EXPECT_EQ(pane->Display("#{pane_title}"), "before");
    pane->Keys("Escape");
    ASSERT_TRUE(pane->WaitFor("Quit KSUMMCFG.EXE")) << pane->Capture();
  }
  pane->Keys("Escape");
  ExpectTerminalUntouched(*pane, 0);
  EXPECT_EQ(ReadFile(dir() / "KSUMMA.CFG"), record);
}

// The report generator shows LogPath on its screens: a LogDir of control
// sequences shows as glyphs, while the run and the bytes it copies into the
// bulletins are those of any other run.
TEST_F(HostileInputTest, ConfigurationValuesAndLogLinesShowAsGlyphsInTheReport) {
  const std::string sysop = Bytes(0, 254);
  const std::string bbs = kTitleAttack + kReplyAttack + Bytes(128, 255);
  struct Case {
    const char* what;
    std::string log_dir;
    std::string shown;      // on the screen during the run
    bool shown_at_the_end;  // also in what the program prints of its last screen
  } cases[] = {
      {"LogDir of control sequences", kTitleAttack + kModeAttack,
       "←]0;PWNED←\\←]2;PWNED←[?1049h←[?1000h", true},
      {"log lines of every byte", ".", "Accessing .\\CALLERS.LOG..", false},
  };
  // 100 lines of every byte but CR and Ctrl-Z, then a line that Ctrl-Z ends.
  const std::string every_byte = Bytes(0, 12) + Bytes(14, 25) + Bytes(27, 255);
  std::string log;
  for (int i = 0; i < 100; ++i) log += "Call Number " + std::to_string(i) + every_byte + "\r\n";
  log +=
      "Call Number 100 at 14400\x1a"
      "Call Number 101 at 14400\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NewFolder();
    WriteFile(dir() / "KSUMMA.CFG", Record(sysop, bbs, c.log_dir, "BULL.ANS", "BULL.ASC"));
    WriteFile(dir() / "CALLERS.LOG", log);
    const auto pane = Open("ksumma");
    EXPECT_TRUE(pane->WaitFor(c.shown, 15s)) << pane->Capture();
    ExpectTerminalUntouched(*pane, 0);
    const std::string after = pane->Capture();
    EXPECT_EQ(after.find(c.shown) < after.find(TmuxSession::ExitLine(0)), c.shown_at_the_end)
        << after;

    const std::string plain = ReadFile(dir() / "BULL.ASC");
    EXPECT_NE(plain.find("\r\n" + bbs + "\r\n"), std::string::npos);  // too long to be centred
    EXPECT_NE(plain.find(" YOuR SYSTeM OPeRaTOR(S): " + sysop.substr(0, 229) + "\r\n"),
              std::string::npos);
    const bool scanned = c.log_dir == ".";
    EXPECT_NE(plain.find(scanned ? "Number of Calls Received:  101" : "Received:   00"),
              std::string::npos);
    EXPECT_NE(plain.find(scanned ? "14400:   01" : "14400:   00"), std::string::npos);
  }
}

// A 2 GiB log of zero bytes (sparse, so it costs no disk) is one line with
// no line end. The scan reads all of it in a fixed buffer (under an
// emulator the memory is the emulator's and is not held to that).
TEST(HugeLogTest, ATwoGibLineWithoutLineEndIsReadInConstantMemory) {
  ScopedTempDir dir;
  WriteFile("KSUMMA.CFG", Record("Sysop", "Board", ".", "BULL.ANS", "BULL.ASC"));
  { std::ofstream("CALLERS.LOG"); }
  fs::resize_file("CALLERS.LOG", std::uintmax_t{2} << 30);
  HeadlessRun run(BinDir() / "ksumma", dir.path());
  long peak_kib = 0;
  const auto code = run.Wait(60s, [&] { peak_kib = std::max(peak_kib, PeakMemoryKib(run.pid())); });
  EXPECT_EQ(code, 0) << run.Output();
  EXPECT_GT(peak_kib, 0);
  if (!ProgramsEmulated()) {
    EXPECT_LT(peak_kib, 16 * 1024) << "peak resident memory in KiB";
  }
  EXPECT_NE(ReadFile("BULL.ASC").find("Number of Calls Received:   00"), std::string::npos);
}

// The plain bulletin's count of calls.
long CallsIn(const std::string& plain) {
  const std::string label = "Number of Calls Received: ";
  const std::size_t at = plain.find(label);
  return at == std::string::npos ? -1 : std::stol(plain.substr(at + label.size()));
}

// A writer appends whole lines to the log while ksumma reads it; the scan
// ends where it finds the end of the file at that moment. It must end, and
// count no line that was never written.
TEST(GrowingLogTest, ALogThatGrowsWhileItIsReadIsCountedUpToWhereTheScanEnded) {
  ScopedTempDir dir;
  WriteFile("KSUMMA.CFG", Record("Sysop", "Board", ".", "BULL.ANS", "BULL.ASC"));
  const std::string line = "Call Number 1 at 14400 baud on 12-21-1995 21:04\r\n";
  std::string batch;
  for (int i = 0; i < 2000; ++i) batch += line;
  constexpr long kFirstBatches = 100;
  constexpr long kMostBatches = 1000;  // about 100 MB in all
  const int log = open("CALLERS.LOG", O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(log, 0);
  std::atomic<long> batches = 0;
  auto append = [&] { return write(log, batch.data(), batch.size()) == ssize_t(batch.size()); };
  while (batches < kFirstBatches && append()) ++batches;
  std::atomic<bool> stop = false;
  std::thread writer([&] {
    while (!stop && batches < kMostBatches && append()) {
      ++batches;
      std::this_thread::sleep_for(1ms);
    }
  });
  HeadlessRun run(BinDir() / "ksumma", dir.path());
  const auto code = run.Wait(60s);
  stop = true;
  writer.join();
  close(log);
  EXPECT_EQ(code, 0) << run.Output();
  const long calls = CallsIn(ReadFile("BULL.ASC"));
  EXPECT_GE(calls, kFirstBatches * 2000);
  EXPECT_LE(calls, batches * 2000);
  EXPECT_GT(batches, kFirstBatches);  // the log did grow during the run
}

}  // namespace
}  // namespace ks::test
