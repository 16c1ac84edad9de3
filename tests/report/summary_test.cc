/*
 * Runs ksumma with a configuration and a log present, so that the blue summary window is drawn,
 * and checks it row by row. SummaryHost collects each finished row in transcript while the window
 * scrolls, keeps a copy of the screen at each wait, and can run an action during the first one.
 * DistinctLog and Lines build the logs, and FigureOf reads the numbers back out of the rows. A
 * host has to exist before Run and gathers what it sees, so each pass of a loop makes a new one.
 */
#include "summary.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>

#include "credits.h"
#include "drive_map.h"
#include "environment.h"
#include "host_platform.h"
#include "mapped_drives.h"
#include "report_fixture.h"

namespace ks {
namespace {

namespace fs = std::filesystem;
using test::Centred;
using test::ConfigFields;

// Window edges, counted from 1 and inclusive: 64 - 17 + 1 = 48 columns and 20 - 6 + 1 = 15 rows.
// The 48 is also the width in which "Done!" is centred.
constexpr int kLeft = 17, kTop = 6, kRight = 64, kBottom = 20;
const std::string kTitle = "KSUMMA.EXE * TriBBS Statistics Report * By Vardel";

// Columns `from` to `to` of a row, trailing blanks cut.
std::string RowOf(const Screen& screen, int row, int from = 1, int to = kScreenCols) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(screen.At({col, row}).ch);
  // On a row of blanks find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased and the result is empty.
  return text.erase(text.find_last_not_of(' ') + 1);
}

bool WindowIsBlue(const Screen& screen) { return (screen.At({kRight, kBottom}).attr >> 4) == 1; }

// Records every row of the blue summary window as it is finished (by a line
// end or by wrapping), so the whole list can be checked although the window
// scrolls; keeps the screen at each wait; can act during the first wait.
class SummaryHost : public test::TestHost {
 public:
  void Update(const Screen& screen, bool now) override {
    TestHost::Update(screen, now);
    // A cursor in the window's first column means that the row above has just been finished. The
    // top row has no row above it in the window, so nothing is taken there.
    if (!WindowIsBlue(screen) || screen.cursor.col != kLeft || screen.cursor.row == kTop) return;
    std::string state = std::to_string(screen.cursor.row);
    for (int row = kTop; row <= kBottom; ++row) state += RowOf(screen, row, kLeft, kRight) + '\n';
    // Repeated updates of an unchanged screen are dropped here. The cursor row is part of the
    // state, so an empty row, which changes no text, still counts as new when the cursor moves
    // down.
    if (state == last_state_) return;
    last_state_ = state;
    transcript.push_back(RowOf(screen, screen.cursor.row - 1, kLeft, kRight));
  }
  void Sleep(unsigned ms) override {
    screens_at_waits.push_back(CurrentScreen());
    // The screen is stored first, so the first entry shows the state before the action, and a size
    // of 1 marks the first wait.
    if (screens_at_waits.size() == 1 && during_first_wait) during_first_wait();
    TestHost::Sleep(ms);
  }

  std::vector<std::string> transcript;
  std::vector<Screen> screens_at_waits;
  std::function<void()> during_first_wait;

 private:
  std::string last_state_;
};

class SummaryTest : public test::KsummaFixture {
 protected:
  static std::string Lines(int n, const std::string& line) {
    std::string text;
    for (int i = 0; i < n; ++i) text += line + "\r\n";
    return text;
  }
};

// A log in which every counter has its own value.
std::string DistinctLog() {
  const int speeds[] = {2400,  4800,  7200,  9600,  12000, 14400,
                        16800, 19200, 21600, 24000, 26400, 28800};
  std::string log;
  // The speed at index i gets i + 1 calls, from 1 at 2400 to 12 at 28800, 78 in all. The 13 local
  // calls below bring Calls to 91.
  for (int i = 0; i < 12; ++i) {
    for (int n = 0; n <= i; ++n) {
      log += "Call Number 1" + std::to_string(n) + " at " + std::to_string(speeds[i]) +
             " baud on 12-21-1995 21:04\r\n";
    }
  }
  auto add = [&log](int n, const std::string& line) {
    for (int i = 0; i < n; ++i) log += line + "\r\n";
  };
  // The counts go on from 13 to 22, so no two counters agree and a figure shown under the wrong
  // label is noticed.
  add(13, "Call Number 999 at 0 baud on 12-21-1995 22:00");
  add(14, "  Read Bulletin #3");
  add(15, "  Executed door TW2002");
  add(16, "  Entered message #55");
  add(17, "  NEW USER added: Joe Newman");
  add(18, "  Loss of carrier");
  add(19, "  Requested chat");
  add(20, "  Downloaded FILE.ZIP");
  add(21, "  Uploaded file X.ZIP");
  add(22, "  Incorrect password");
  return log;
}

TEST_F(SummaryTest, ACompleteRunListsTheFiguresWritesBothBulletinsAndClearsTheScreen) {
  WriteConfig();
  WriteLog(DistinctLog());
  SummaryHost host;
  const test::Outcome out = Run();
  EXPECT_EQ(out.exit_code, 0);
  EXPECT_FALSE(out.run_error.has_value());
  // These 30 rows are twice what the window holds, so they can only be checked through the
  // transcript and not on the final screen.
  const std::vector<std::string> expected = {
      "Accessing .\\CALLERS.LOG..",
      "Log Found! * Processing...",
      "There's been 91 Calls to the System...",
      "There's been 13 Local Logon(s)...",
      "2400  BPS: 1",
      "4800  BPS: 2",
      "7200  BPS: 3",
      "9600  BPS: 4",
      "12000 BPS: 5",
      "14400 BPS: 6",
      "16800 BPS: 7",
      "19200 BPS: 8",
      "21600 BPS: 9",
      "24000 BPS: 10",
      "28800 BPS: 12",
      "There's been 91 BBS Callers...",
      "There's been 14 Bulletins Read...",
      "There's been 16 Messages Posted...",
      "There's been 19 Number of Chat Requests...",
      "There's been 15 Door Programs Entered..",
      "There's been 20 Files Downloaded...",
      "There's been 21 Files Uploaded...",
      "There's been 17 New User Logons...",
      "There's been 18 Carrier Drops!",
      "There's been 22 Inc. Pswd Attempts!",
      "There's been 13 Local Logons...",
      "Writing ANSi Screen..",
      "Writing ASCii Screen..",
      "",
      Centred("Done!", 48),
  };
  EXPECT_EQ(host.transcript, expected);
  EXPECT_EQ(host.waits(), (std::vector<unsigned>{1000, 300, 300, 1000}));
  EXPECT_EQ(host.bells(), 0);

  // While "Done!" shows: the frame around the window, the window's last rows.
  const Screen& done = host.screens_at_waits.back();
  EXPECT_EQ(RowOf(done, 1), "");
  EXPECT_EQ(RowOf(done, 2), Centred(kTitle));
  EXPECT_EQ(RowOf(done, 3), Centred(kPortCredit));
  EXPECT_EQ(RowOf(done, 22), Centred(kPortCredit));
  EXPECT_EQ(RowOf(done, 23), Centred(kTitle));
  // "Done!" ends its line on row 19 and leaves the cursor on row 20. Counting back from there, row
  // 18 is empty, row 17 announces the ASCii bulletin and row 16 the ANSi one.
  EXPECT_EQ(RowOf(done, kBottom - 1, kLeft, kRight), Centred("Done!", 48));
  EXPECT_EQ(RowOf(done, kBottom - 4, kLeft, kRight), "Writing ANSi Screen..");
  EXPECT_EQ(done.At({kLeft, kBottom - 4}).attr, 0x1A);      // capitals light green on blue
  EXPECT_EQ(done.At({kLeft + 1, kBottom - 4}).attr, 0x12);  // small letters green
  EXPECT_EQ(RowOf(done, kBottom - 5, kLeft, kRight), "There's been 13 Local Logons...");
  EXPECT_EQ(done.At({kLeft, kBottom - 5}).attr, 0x17);
  EXPECT_EQ(done.At({kLeft + 1, kBottom - 5}).attr, 0x1F);
  // "There's been " is 13 characters long, so this column holds the first digit of the figure.
  EXPECT_EQ(done.At({kLeft + 13, kBottom - 5}).attr, 0x1B);  // digits light cyan
  EXPECT_TRUE(done.CursorHidden());

  // At the end nothing of the summary is left.
  EXPECT_EQ(test::ScreenDump(), "");
  EXPECT_EQ(CurrentScreen().At({kLeft, kTop}).attr >> 4, 0);
  EXPECT_EQ(TextAttr() >> 4, 0);
  const WindowRect window = ActiveWindow();  // the whole screen again
  EXPECT_EQ((std::array{window.x1, window.y1, window.x2, window.y2}), (std::array{1, 1, 80, 25}));
  EXPECT_EQ(CurrentScreen().cursor.col, 1);
  EXPECT_EQ(CurrentScreen().cursor.row, 1);
  EXPECT_FALSE(CursorHidden());
  // Bps26400 has no line on the screen but is in the bulletins.
  EXPECT_NE(test::ReadFile(dir_.path() / "BULLETIN.ASC").find("26400:   11"), std::string::npos);
  EXPECT_NE(test::ReadFile(dir_.path() / "BULLETIN.ANS").find("26400\x1B[0;36m: \x1B[0;1;37m  11"),
            std::string::npos);
}

// The figure a summary line shows ("There's been n ..." or "... BPS: n").
std::string FigureOf(const std::string& line) {
  const std::string there = "There's been ";
  // Searching backwards from position 0 can only match a prefix. In "There's been 91 Calls" the
  // figure starts at 13 and the next blank is at 15, which gives "91".
  if (line.rfind(there, 0) == 0)
    return line.substr(there.size(), line.find(' ', there.size()) - there.size());
  // In "2400  BPS: 1" the match starts at index 5 and is 6 long, so the figure starts at 11. A row
  // of neither form gives an empty string, which the count of zeros passes over.
  const std::size_t bps = line.find(" BPS: ");
  return bps == std::string::npos ? "" : line.substr(bps + 6);
}

// A count held in 16 bits would show 70000 as 70000 - 65536 = 4464. The empty log is still a log
// that exists, so it gets the summary and not the messages for a missing one.
TEST_F(SummaryTest, FiguresAreShownInFullFromZeroToBeyondSixteenBits) {
  const std::string calls_at_26400 = Lines(70000, "Call Number 1 at 26400 baud");
  struct Case {
    const std::string& log;
    int zeros;
    std::vector<std::string> shown;
  } cases[] = {
      {"", 24, {}},
      // No speed line for 26400: every speed shows 0.
      {calls_at_26400,
       22,
       {"There's been 70000 Calls to the System...", "There's been 70000 BBS Callers..."}},
  };
  for (const Case& c : cases) {
    WriteConfig();
    WriteLog(c.log);
    SummaryHost host;
    EXPECT_EQ(Run().exit_code, 0);
    int zeros = 0;
    // 24 rows carry a figure: 2 at the top, 11 speeds and 11 below them. With calls at 26400 only,
    // two rows show 70000 and 22 stay at 0.
    for (const std::string& line : host.transcript) zeros += FigureOf(line) == "0";
    EXPECT_EQ(zeros, c.zeros);
    for (const std::string& line : c.shown) {
      EXPECT_EQ(std::count(host.transcript.begin(), host.transcript.end(), line), 1) << line;
    }
    EXPECT_EQ(host.transcript.back(), Centred("Done!", 48));
    EXPECT_TRUE(fs::exists(dir_.path() / "BULLETIN.ANS"));
    EXPECT_TRUE(fs::exists(dir_.path() / "BULLETIN.ASC"));
  }
}

// "Accessing " and the two dots take 12 of the 48 columns, so 36 are left for the path. One
// character more pushes the last dot onto the next row.
TEST_F(SummaryTest, ALongLogPathContinuesOnTheNextRowOfTheWindow) {
  struct Case {
    const char* log_dir;
    const char* host_dir;
    std::vector<std::string> first_rows;  // up to "Log Found!"
  } cases[] = {
      // A LogPath of 36 fills the row; the line end then leaves an empty row.
      {"NODES\\NODE0001\\LOGS12345",
       "NODES/NODE0001/LOGS12345",
       {"Accessing NODES\\NODE0001\\LOGS12345\\CALLERS.LOG..", "", "Log Found! * Processing..."}},
      {"NODES\\NODE0001\\LOGS123456",
       "NODES/NODE0001/LOGS123456",
       {"Accessing NODES\\NODE0001\\LOGS123456\\CALLERS.LOG.", ".", "Log Found! * Processing..."}},
      {"C:", "DRIVE_C", {"Accessing C:\\CALLERS.LOG..", "Log Found! * Processing..."}},
  };
  test::MapDrives("C=" + (dir_.path() / "DRIVE_C").string());
  for (const Case& c : cases) {
    // Drive letters of the system's own cannot be mapped to a folder here.
    if (!test::kPosixHost && std::string(c.log_dir) == "C:") continue;
    SCOPED_TRACE(c.log_dir);
    ConfigFields config;
    config.LogDir = c.log_dir;
    WriteConfig(config);
    fs::create_directories(dir_.path() / c.host_dir);
    test::WriteFile(dir_.path() / c.host_dir / "CALLERS.LOG", "Call Number 1 at 2400 baud\r\n");
    SummaryHost host;
    EXPECT_EQ(Run().exit_code, 0);
    const std::size_t n = c.first_rows.size();
    ASSERT_GT(host.transcript.size(), n);
    EXPECT_EQ(std::vector<std::string>(host.transcript.begin(), host.transcript.begin() + n),
              c.first_rows);
    EXPECT_EQ(host.transcript[n], "There's been 1 Calls to the System...");
  }
  // Later tests in this fixture do not depend on this line if an assertion returns early, since
  // the fixture's constructor resets the drives too.
  test::MapDrives(std::nullopt);
}

// Each run resolves its names with the drives loaded before it, not with
// those of an earlier run.
TEST_F(SummaryTest, EachRunTakesTheDrivesLoadedBeforeIt) {
  if (!test::kPosixHost) GTEST_SKIP() << "drive letters of the system's own cannot be mapped here";
  ConfigFields config;
  config.LogDir = "C:";
  WriteConfig(config);
  for (const char* drive : {"ONE", "TWO"}) fs::create_directory(dir_.path() / drive);
  test::WriteFile(dir_.path() / "ONE/CALLERS.LOG", Lines(1, "Call Number 1 at 2400 baud"));
  // One call in the first folder against two in this one: the figure on the screen tells which log
  // was read.
  test::WriteFile(dir_.path() / "TWO/CALLERS.LOG", Lines(2, "Call Number 1 at 2400 baud"));
  const std::string junk = "KSUMMA_DRIVES entry \"junk\" is not of the form C=/dir; ignored";
  // The third run goes back to the first mapping, which shows that neither the folder nor the note
  // of the second run is kept.
  const struct {
    const char* drive;
    const char* more;  // after the entry for C:
    const char* calls;
    std::vector<std::string> notes;
  } runs[] = {
      {"ONE", "", "There's been 1 Calls to the System...", {}},
      {"TWO", ";junk", "There's been 2 Calls to the System...", {junk}},
      {"ONE", "", "There's been 1 Calls to the System...", {}},
  };
  for (const auto& r : runs) {
    SCOPED_TRACE(std::string(r.drive) + r.more);
    test::MapDrives("C=" + (dir_.path() / r.drive).string() + r.more);
    SummaryHost host;
    EXPECT_EQ(Run().exit_code, 0);
    EXPECT_NE(std::find(host.transcript.begin(), host.transcript.end(), r.calls),
              host.transcript.end());
    EXPECT_EQ(DriveNotes(), r.notes);
  }
  test::MapDrives(std::nullopt);
}

TEST_F(SummaryTest, ALogThatGoesAwayDuringTheSummaryAbortsIt) {
  struct Case {
    const char* what;
    void (*take_away)(const fs::path& log);
  } cases[] = {
      {"removed", [](const fs::path& log) { fs::remove(log); }},
      {"made read-only", [](const fs::path& log) { test::MakeReadOnly(log); }},
  };
  for (const Case& c : cases) {
    // Windows removes a file that is open only once it is closed.
    if (!test::kPosixHost && std::string(c.what) == "removed") continue;
    SCOPED_TRACE(c.what);
    test::ScopedTempDir dir;
    test::WriteFile("KSUMMA.CFG", test::ConfigBytes({}));
    // The log has to exist when the run starts; without it the run would write bulletins of zeros
    // and not open the summary at all.
    test::WriteFile("CALLERS.LOG", "Call Number 1 at 2400 baud\r\n");
    SummaryHost host;
    // The first wait falls between the "Accessing" row and the point where the log would be
    // reported as found, so the log disappears after the run has already chosen the summary. The
    // lambda holds references to c and dir, which both outlive the run.
    host.during_first_wait = [&] { c.take_away(dir.path() / "CALLERS.LOG"); };
    const test::Outcome out = Run();
    EXPECT_EQ(out.exit_code, 0);
    EXPECT_EQ(host.transcript, (std::vector<std::string>{"Accessing .\\CALLERS.LOG..", "", "",
                                                         "Path Not Found! * KSUMMA Aborted!",
                                                         "Run KSUMMCFG.EXE to Check the Path!"}));
    EXPECT_EQ(host.waits(), (std::vector<unsigned>{1000, 2500}));
    EXPECT_EQ(host.bells(), 3);
    // The messages stay on the blue window in the frame; the colour is reset.
    EXPECT_TRUE(WindowIsBlue(CurrentScreen()));
    const WindowRect window = ActiveWindow();
    EXPECT_EQ((std::array{window.x1, window.y1, window.x2, window.y2}),
              (std::array{kLeft, kTop, kRight, kBottom}));
    EXPECT_EQ(test::RowText(2), Centred(kTitle));
    // The message is entry 3 of the transcript, and as nothing has scrolled yet it stands on row 6
    // + 3 = 9.
    EXPECT_EQ(RowOf(CurrentScreen(), kTop + 3, kLeft, kRight), "Path Not Found! * KSUMMA Aborted!");
    EXPECT_EQ(TextAttr() >> 4, 0);
    EXPECT_FALSE(CursorHidden());
    EXPECT_FALSE(fs::exists("BULLETIN.ANS"));
    EXPECT_FALSE(fs::exists("BULLETIN.ASC"));
    ASSERT_EQ(out.why.size(), 1u);
    EXPECT_EQ(out.why[0].rfind("caller log gone before the summary, no bulletins written: "
                               ".\\CALLERS.LOG (",
                               0),
              0u)
        << out.why[0];
  }
}

}  // namespace
}  // namespace ks
