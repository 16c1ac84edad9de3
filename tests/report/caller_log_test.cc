/*
 * Feeds logs built in memory to ScanCallerLogText and checks what comes out: the counters added to
 * a CallStats, the line number returned, and the text, colours and cursor left on the console. The
 * counting tests are tables whose rows name the counters expected to rise; StatsWith turns a row
 * into a whole CallStats, so a counter that rises unexpectedly fails too. The progress row is
 * checked against a second implementation, test::ReferenceScanCallerLog: AfterPlainWrites and
 * AfterScan prepare the console alike, run one scanner each, and the two captured states must not
 * differ.
 */
#include "caller_log.h"
#include "caller_log_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console.h"
#include "program.h"
#include "reference_scanner.h"
#include "test_host.h"

namespace ks {
namespace {

using Counter = std::uint32_t CallStats::*;
using Raised = std::vector<std::pair<Counter, std::uint32_t>>;

// Kept apart from the texts it is joined to, because a hex escape takes in every hex digit that
// follows: in "\x1A" "Call" written as one literal, the C and the a would become part of the
// escape. Being a std::string, it also lets + join it to plain literals.
const std::string kCtrlZ = "\x1A";

// Starts from a fresh CallStats and adds each pair through its member pointer, so counters not
// listed keep their starting value.
CallStats StatsWith(const Raised& raised) {
  CallStats stats;
  for (const auto& [counter, n] : raised) stats.*counter += n;
  return stats;
}

// One log line without its line end, and the counters it must raise; an empty list means that none
// may change.
struct LineCase {
  std::string line;
  Raised raised;
};

// The rows fix these rules: case matters; a text repeated in a line counts once; "at 0 baud"
// suppresses "Read Bulletin", wherever each stands, but not "Read Door Bull"; and those two
// bulletin texts together count 2. "at 2400" is a prefix of "at 24000", so a line holding the
// longer one must count only as 24000, in either order.
TEST_F(CallerLogTest, ALineRaisesTheCountersOfTheTextsItHolds) {
  const LineCase cases[] = {
      {"Call Number 1234 -- Mary Jones", {{&CallStats::Calls, 1}}},
      {"call number 1234", {}},
      {"CALL NUMBER 1234", {}},
      {"Mary Jones logged on at 0 baud", {{&CallStats::LocalLogons, 1}}},
      {"Read Bulletin #3", {{&CallStats::Bulletins, 1}}},
      {"Read Door Bull #2", {{&CallStats::Bulletins, 1}}},
      {"at 0 baud, Read Bulletin #3", {{&CallStats::LocalLogons, 1}}},
      {"Read Bulletin #3 at 0 baud", {{&CallStats::LocalLogons, 1}}},
      {"at 0 baud, Read Door Bull #3", {{&CallStats::LocalLogons, 1}, {&CallStats::Bulletins, 1}}},
      {"Read Bulletin 1, Read Door Bull 2", {{&CallStats::Bulletins, 2}}},
      {"NEW USER added: Bob Smith", {{&CallStats::NewUsers, 1}}},
      {"Connected at 2400 baud", {{&CallStats::Bps2400, 1}}},
      {"Connected at 24000 baud", {{&CallStats::Bps24000, 1}}},
      {"at 2400 first, then at 24000", {{&CallStats::Bps24000, 1}}},
      {"at 24000 first, then at 2400", {{&CallStats::Bps24000, 1}}},
      {"at 4800", {{&CallStats::Bps4800, 1}}},
      {"at 7200", {{&CallStats::Bps7200, 1}}},
      {"at 9600", {{&CallStats::Bps9600, 1}}},
      {"at 12000", {{&CallStats::Bps12000, 1}}},
      {"at 14400", {{&CallStats::Bps14400, 1}}},
      {"at 16800", {{&CallStats::Bps16800, 1}}},
      {"at 19200", {{&CallStats::Bps19200, 1}}},
      {"at 21600", {{&CallStats::Bps21600, 1}}},
      {"at 26400", {{&CallStats::Bps26400, 1}}},
      {"at 28800", {{&CallStats::Bps28800, 1}}},
      {"Connected at 38400 baud", {}},
      {"Connected at 57600 baud", {}},
      {"Connected at 1440 baud, at 240 baud, At 9600", {}},
      {"Entered message #12 in Main", {{&CallStats::Messages, 1}}},
      {"Loss of carrier", {{&CallStats::CarrierDrops, 1}}},
      {"Executed door LORD", {{&CallStats::Doors, 1}}},
      {"Requested chat", {{&CallStats::ChatRequests, 1}}},
      {"Downloaded FILES.ZIP", {{&CallStats::Downloads, 1}}},
      {"Files: Downloaded", {}},
      {"Uploaded file NEWS.ZIP", {{&CallStats::Uploads, 1}}},
      {"Uploaded f", {}},
      {"Incorrect password (2)", {{&CallStats::BadPasswords, 1}}},
      {"Call Number 1, Call Number 2, Loss of carrier, Loss of carrier",
       {{&CallStats::Calls, 1}, {&CallStats::CarrierDrops, 1}}},
      {"Call Number 7 at 14400 Downloaded A Uploaded fi Executed door Requested chat",
       {{&CallStats::Calls, 1},
        {&CallStats::Bps14400, 1},
        {&CallStats::Downloads, 1},
        {&CallStats::Uploads, 1},
        {&CallStats::Doors, 1},
        {&CallStats::ChatRequests, 1}}},
  };
  for (const LineCase& c : cases) {
    CallStats stats;
    EXPECT_EQ(ScanCallerLogText(c.line + "\r\n", stats), 1) << c.line;
    EXPECT_EQ(stats, StatsWith(c.raised)) << c.line;
  }
}

// A line with a text placed at a chosen offset, to show on which side of the 255-byte limit it
// falls.
struct CutCase {
  std::string head;  // at the start of the line
  // Counted from 0, so the last byte tested is at offset 254: the 11 bytes of "Call Number" fit
  // from 244 (244 + 11 = 255) but not from 245.
  std::size_t at;    // where `text` starts in the line
  std::string text;
  Raised raised;
};

// Cutting can change which text is found, not just lose one. From 248, "at 24000" keeps 7 of its 8
// bytes and counts as 2400; "at 0 baud" cut at 247 no longer suppresses the "Read Bulletin" at the
// head.
TEST_F(CallerLogTest, OnlyTheFirst255BytesOfALineAreTested) {
  const CutCase cases[] = {
      {"", 244, "Call Number", {{&CallStats::Calls, 1}}},  // its last byte is byte 255
      {"", 245, "Call Number", {}},
      {"", 270, "Call Number", {}},
      {"", 248, "at 24000", {{&CallStats::Bps2400, 1}}},  // only "at 2400" is kept
      {"", 247, "at 24000", {{&CallStats::Bps24000, 1}}},
      {"Read Bulletin", 247, "at 0 baud", {{&CallStats::Bulletins, 1}}},
      {"Read Bulletin", 246, "at 0 baud", {{&CallStats::LocalLogons, 1}}},
      {"", 237, "Incorrect password", {{&CallStats::BadPasswords, 1}}},
      {"", 238, "Incorrect password", {}},
  };
  for (const CutCase& c : cases) {
    std::string line = c.head;
    // Pads with dots up to the offset. A head longer than `at` would be cut here instead, so rows
    // must keep it shorter.
    line.resize(c.at, '.');
    line += c.text;
    // Makes the line longer than 255 bytes in each row, so the scan has a rest to skip before the
    // next line. Texts must end by byte 300 or they would be cut here.
    line.resize(300, '.');
    CallStats stats;
    EXPECT_EQ(ScanCallerLogText(line + "\r\nCall Number\r\n", stats), 2) << c.text << " at " << c.at;
    CallStats want = StatsWith(c.raised);
    ++want.Calls;  // the next line is read as a line of its own
    EXPECT_EQ(stats, want) << c.head << " ... " << c.text << " at " << c.at;
  }
}

struct LogCase {
  // Shown when a row fails, since the logs themselves are full of control bytes.
  const char* name;
  std::string log;
  // The expected return value: a line begun but not ended counts, while a log that ends right
  // after a line end adds none.
  std::uint16_t line_no;
  Raised raised;
};

// An LF is dropped only directly after a CR; elsewhere it is an ordinary byte. Ctrl-Z ends the log
// even inside a line or in the part beyond byte 255, and the line it interrupts is still counted
// and tested.
TEST_F(CallerLogTest, LinesEndAtCrAndTheLogAtCtrlZ) {
  const LogCase cases[] = {
      {"empty log", "", 0, {}},
      {"one empty line", "\r\n", 1, {}},
      {"CR alone ends a line", "\r\r\r", 3, {}},
      {"last line without a line end", "Loss of carrier\r\nCall Number", 2,
       {{&CallStats::CarrierDrops, 1}, {&CallStats::Calls, 1}}},
      {"a last line of one byte", "\r\nx", 2, {}},
      {"a second LF starts the next line", "Call Number\r\n\nCall Number\r\n", 2,
       {{&CallStats::Calls, 2}}},
      {"an LF alone is a byte of the line", "Call\nNumber\r\n", 1, {}},
      {"an LF before the CR stays in the line", "Call Number\n\rat 9600\r\n", 2,
       {{&CallStats::Calls, 1}, {&CallStats::Bps9600, 1}}},
      {"a CR splits a text", "Call\rNumber", 2, {}},
      {"Ctrl-Z ends the log", "Call Number\r\n" + kCtrlZ + "Entered message\r\n", 1,
       {{&CallStats::Calls, 1}}},
      {"Ctrl-Z inside a line", "Call Num" + kCtrlZ + "ber\r\n", 1, {}},
      {"Ctrl-Z right after a CR", "Call Number\r" + kCtrlZ + "\n", 1, {{&CallStats::Calls, 1}}},
      {"Ctrl-Z first", kCtrlZ + "Call Number\r\n", 0, {}},
      {"Ctrl-Z in the skipped part of a long line",
       std::string(300, '.') + kCtrlZ + "\r\nCall Number\r\n", 1, {}},
  };
  for (const LogCase& c : cases) {
    CallStats stats;
    EXPECT_EQ(ScanCallerLogText(c.log, stats), c.line_no) << c.name;
    EXPECT_EQ(stats, StatsWith(c.raised)) << c.name;
  }
}

// With no CR, the twelve entries form one line of 278 bytes, so the repeated texts count once and
// "Downloaded" lies beyond the tested part.
TEST_F(CallerLogTest, ALogWithLineFeedsOnlyIsOneLine) {
  std::string log;
  for (int i = 0; i < 12; ++i) log += "Call Number " + std::to_string(i) + " at 14400\n";
  log += "Downloaded FILES.ZIP\n";  // past byte 255
  CallStats stats;
  EXPECT_EQ(ScanCallerLogText(log, stats), 1);
  EXPECT_EQ(stats, StatsWith({{&CallStats::Calls, 1}, {&CallStats::Bps14400, 1}}));
}

TEST_F(CallerLogTest, CountersGoPast65535WhileLineNoStartsAgain) {
  CallStats stats;
  // The returned line number is 16 bits wide and wraps to 0 at 65536, giving 4464 here, while the
  // 32-bit counter keeps the full 70000.
  EXPECT_EQ(ScanCallerLogText(Repeat("Call Number\r\n", 70000), stats), 70000 - 65536);
  EXPECT_EQ(stats, StatsWith({{&CallStats::Calls, 70000}}));
}

TEST_F(CallerLogTest, BannerStandsOnRows12And13AndAnEmptyLogShowsNoProgress) {
  CallStats stats;
  ScanCallerLogText("", stats);
  EXPECT_EQ(test::RowText(12), std::string(27, ' ') + "-=> Reading LOG File! <=-");
  EXPECT_EQ(test::RowText(13), std::string(30, ' ') + "-=> Stand By... <=-");
  EXPECT_EQ(test::RowText(14), "");
  // Samples cells where the colour changes, as it does between the first and second letters of a
  // word; RowText compares characters only. Positions are column first, then row.
  struct Glyph {
    Position at;
    char ch;
    int attr;
  } glyphs[] = {{{27, 12}, ' ', 5},    {{28, 12}, '-', 13},   {{29, 12}, '=', 5},
                {{32, 12}, 'R', 0x87}, {{33, 12}, 'e', 0x8F}, {{48, 12}, '!', 13},
                {{31, 13}, '-', 13},   {{35, 13}, 'S', 7},    {{36, 13}, 't', 15}};
  for (const Glyph& g : glyphs) {
    EXPECT_EQ(CurrentScreen().At(g.at),
              (Cell{static_cast<std::uint8_t>(g.ch), static_cast<std::uint8_t>(g.attr)}))
        << g.at.col << "," << g.at.row;
  }
  EXPECT_EQ(CurrentScreen().cursor.row, 14);
}

// The screen the plain way leaves: the progress text written after every line.
test::ConsoleState AfterPlainWrites(std::string_view log, void (*setup)()) {
  InitConsole();
  setup();
  test::ReferenceScanCallerLog(log, true);
  return test::CaptureConsole();
}

// Must prepare the console in the same order as AfterPlainWrites, so that a difference can come
// only from the scan.
test::ConsoleState AfterScan(std::string_view log, void (*setup)()) {
  InitConsole();
  setup();
  CallStats stats;
  ScanCallerLogText(log, stats);
  return test::CaptureConsole();
}

TEST_F(CallerLogTest, ProgressRowIsWhatWritingItAfterEveryLineLeaves) {
  // Values on both sides of each change in the number's width and of the wrap at 65536. After the
  // wrap, 65635 and 65636 end on 99 and 100, whose widths leave different tails of 65535, and
  // 75536 ends on 10000, wide enough to cover it. The last two pass a second wrap.
  const std::size_t counts[] = {1,     9,     10,    99,         100,         999,
                                1000,  9999,  10000, 65535,      65536,       65537,
                                65635, 65636, 75536, 2 * 65536 + 5, 2 * 65536 + 150};
  for (std::size_t n : counts) {
    const std::string log = Repeat("\r\n", n);
    const auto plain = [] {};
    EXPECT_EQ(test::ConsoleDifference(AfterPlainWrites(log, plain), AfterScan(log, plain)), "")
        << n << " lines";
  }
}

TEST_F(CallerLogTest, ProgressRowIsTheSameInAnyWindowAndColour) {
  struct Setup {
    const char* name;
    void (*apply)();
  } setups[] = {
      {"blue background", [] { TextBackground(1); }},
      {"window from column 5, row 3", [] { Window(5, 3, 80, 25); }},
      {"window too narrow for the text", [] { Window(1, 1, 40, 25); }},
      {"window without a row 14", [] { Window(1, 1, 80, 12); }},
  };
  // 65600 lines go through every number width and past the wrap, ending on 64, in each setup.
  const std::string log = Repeat("Call Number\r\n", 65600);
  for (const Setup& s : setups) {
    EXPECT_EQ(test::ConsoleDifference(AfterPlainWrites(log, s.apply), AfterScan(log, s.apply)), "")
        << s.name;
  }
}

// The text is centred, so its start moves with the number's width. 65535 fills columns 52 to 56;
// after the wrap, 1 stands in column 54 and the leading blanks cover 52 and 53, but the 3 and 5 in
// columns 55 and 56 stay, which reads as 135.
TEST_F(CallerLogTest, AfterTheWrapTheShorterNumberLeavesTheLongerOnesTail) {
  CallStats stats;
  ScanCallerLogText(Repeat("\r\n", 65537), stats);
  EXPECT_EQ(test::RowText(14), std::string(26, ' ') + "Reading CALLERS.LOG Line#: 135");
  for (int col : {54, 55, 56}) EXPECT_EQ(CurrentScreen().At({col, 14}).attr, 11) << col;
  EXPECT_EQ(CurrentScreen().At({27, 14}).attr, 7);
  EXPECT_EQ(CurrentScreen().At({28, 14}).attr, 15);
  // Just after the 1, on top of the old tail: the cursor follows what was written last, not the
  // end of the visible row.
  EXPECT_EQ(CurrentScreen().cursor.col, 55);
  EXPECT_EQ(TextAttr(), 11);
}

}  // namespace
}  // namespace ks
