/*
 * Writes the colour screen from top to bottom through one BulletinFile. Borders are kept as runs
 * of normal and bold dashes that BorderText expands, and the counts come from two tables that
 * WriteCountRows walks with AnsiCountField. Neighbouring pieces depend on each other: a 79-column
 * piece needs the next one's leading space to fill column 80, and some pieces go on in the colour
 * the last one left. Moving or widening one therefore shifts or recolours what follows.
 */
#include "ansi_bulletin.h"

#include <span>
#include <string>
#include <string_view>

#include "bulletin_file.h"
#include "credits.h"
#include "program.h"
#include "text_helpers.h"

namespace ks {
namespace {

using enum RowEnd;

// A run of a border line: the code for normal blue (D) or bold (B), then
// `length` times "─".
struct Run {
  bool bold;
  int length;
};
constexpr Run D(int length) { return {false, length}; }
constexpr Run B(int length) { return {true, length}; }

struct Border {
  std::string_view begin;
  // Only a view: the runs stay in their arrays, which stand at namespace scope so that they
  // outlive it.
  std::span<const Run> runs;
  std::string_view end;
};

// The runs add up to 77, so the two corners make 79 columns and the title's leading space takes
// column 80.
constexpr Run kTopBorderRuns[] = {D(8),  B(1), D(1), B(1), D(9), B(4), D(1),  B(3), D(1), B(1),
                                  D(18), B(3), D(1), B(3), D(8), B(1), D(10), B(1), D(1), B(1)};
constexpr Run kTitleBottomRuns[] = {D(11), B(1), D(1), B(3), D(11), B(2), D(1), B(2), D(1), B(6),
                                    D(8),  B(2), D(9), B(2), D(1),  B(3), D(7), B(1), D(1), B(2)};
constexpr Run kMainRuleRuns[] = {D(6), B(1), D(4), B(2),  D(7), B(4), D(1), B(3), D(1), B(1), D(13),
                                 B(3), D(3), B(3), D(11), B(1), D(5), B(4), D(1), B(3), D(1)};
constexpr Run kSpeedRuleRuns[] = {D(6), B(1), D(4), B(2), D(7), B(4), D(1), B(3), D(1), B(1), D(5),
                                  B(7), D(9), B(6), D(6), B(1), D(3), B(4), D(3), B(2), D(2)};
constexpr Run kCreditTopRuns[] = {B(1), D(7), B(1), D(1), B(1), D(17), B(4), D(1), B(2), D(16),
                                  B(1), D(4), B(2), D(1), B(7), D(7),  B(1), D(1), B(1)};
constexpr Run kCreditBottomRuns[] = {D(1),  B(1), D(13), B(4), D(1), B(5), D(1), B(2),
                                     D(7),  B(4), D(3),  B(1), D(1), B(2), D(4), B(3),
                                     D(11), B(1), D(1),  B(3), D(4), B(3)};

// 79 columns each, but the title bottom and the credit box with 80: their
// first space fills column 80 of the row before.
constexpr Border kTopBorder{"\x1b[0;1;34m\xDA", kTopBorderRuns, "\x1b[0;34m\xBF"};
// Sets no colour at its start: the corner and two dashes take the bold blue that the title's tail
// leaves.
constexpr Border kTitleBottom{" \xC0\xC4\xC4", kTitleBottomRuns, "\xD9\x1b[0m"};
constexpr Border kMainRule{"\x1b[0;1;34m\xC4", kMainRuleRuns, ""};
constexpr Border kSpeedRule{"\x1b[0;1;34m\xC4", kSpeedRuleRuns, ""};
constexpr Border kCreditTop{" \x1b[1C\x1b[0;34m\xDA", kCreditTopRuns, "\xBF"};
// Only switches bold on: the blue comes from the credit line's tail.
constexpr Border kCreditBottom{"  \x1b[1m\xC0", kCreditBottomRuns, "\xD9\x1b[0m"};

// Head and tail show 67 and 3 columns, so a date of 10 makes 80: the first space falls in column
// 80 of the border's row, the right edge in column 79.
constexpr std::string_view kTitleHead =
    " \xB3\x1b[1;30m\xDE\x1b[44m \x1b[37mKSUMMA!! v1.00 \x1b[36m*        \x1b[32mTriBBS Statistics "
    "Report        \x1b[36m* \x1b[37mFor: ";
constexpr std::string_view kTitleTail = " \x1b[30;40m\xDD\x1b[34m\xB3";
constexpr std::string_view kBbsNameColour = "\x1b[0;1;37m";
constexpr std::string_view kOperatorHead =
    " \x1b[0;1mYO\x1b[0mu\x1b[1mR SYST\x1b[0me\x1b[1mM "
    "OP\x1b[0me\x1b[1mR\x1b[0ma\x1b[1mTOR\x1b[30m("
    "\x1b[37mS\x1b[30m): \x1b[0;1;32m";
constexpr std::string_view kOperatorTail = "\x1b[0m";
// The edge takes the bold blue of the credit top's last run; the blue background holds from here
// until the tail.
constexpr std::string_view kCreditHead = "  \xB3\x1b[30m\xDE\x1b[44m";
constexpr std::string_view kCreditTail = "\x1b[30;40m\xDD\x1b[0;34m\xB3";

// Each label moves the cursor to its count's column: the speed counts stand
// in columns 24, 40, 56 and 72.
constexpr CountRow kSpeedRows[] = {
    {" \x1b[0mC\x1b[1malls by \x1b[0mBPS\x1b[1;30m:    \x1b[36m2400\x1b[0;36m: \x1b[0;1;37m",
     &CallStats::Bps2400, kOpen},
    {"\x1b[6C\x1b[36m4800\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps4800, kOpen},
    {"\x1b[6C\x1b[36m7200\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps7200, kOpen},
    {"\x1b[6C\x1b[36m9600\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps9600, kLineEnd},
    {"\x1b[16C\x1b[36m12000\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps12000, kOpen},
    {"\x1b[5C\x1b[36m14400\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps14400, kOpen},
    {"\x1b[5C\x1b[36m16800\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps16800, kOpen},
    {"\x1b[5C\x1b[36m19200\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps19200, kLineEnd},
    {"\x1b[16C\x1b[36m21600\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps21600, kOpen},
    {"\x1b[5C\x1b[36m24000\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps24000, kOpen},
    {"\x1b[5C\x1b[36m26400\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps26400, kOpen},
    {"\x1b[5C\x1b[36m28800\x1b[0;36m: \x1b[0;1;37m", &CallStats::Bps28800, kLineEnd},
};

// Left counts stand in columns 30-33, right ones in 73-76. The first row has
// no line end: the next label's spaces wrap it, so a wider Calls or
// Bulletins field moves the LocalLogons label right.
constexpr CountRow kActivityRows[] = {
    {"    \x1b[0mN\x1b[1mumber of \x1b[0mC\x1b[1malls \x1b[0mR\x1b[1meceived\x1b[30m: \x1b[0;1;35m",
     &CallStats::Calls, kOpen},
    {"\x1b[23C\x1b[0mB\x1b[1mulletins \x1b[0mR\x1b[1mead\x1b[30m: \x1b[0;1;35m",
     &CallStats::Bulletins, kOpen},
    {"         \x1b[0mN\x1b[1mumber of \x1b[0mL\x1b[1mocal \x1b[0mL\x1b[1mogons\x1b[30m: "
     "\x1b[0;1;35m",
     &CallStats::LocalLogons, kOpen},
    {"\x1b[22C\x1b[0mM\x1b[1messages \x1b[0mP\x1b[1mosted\x1b[30m: \x1b[0;1;35m",
     &CallStats::Messages, kLineEnd},
    {"   \x1b[5C\x1b[0mD\x1b[1moor \x1b[0mP\x1b[1mrogs \x1b[0mA\x1b[1mccessed\x1b[30m: "
     "\x1b[0;1;35m",
     &CallStats::Doors, kOpen},
    {"\x1b[14C\x1b[0mN\x1b[1mumber \x1b[0mO\x1b[1mf \x1b[0mC\x1b[1mhat \x1b[0mR\x1b[1mequests"
     "\x1b[30m: \x1b[0;1;35m",
     &CallStats::ChatRequests, kLineEnd},
    {"   \x1b[8C\x1b[0mF\x1b[1miles \x1b[0mD\x1b[1mownloaded\x1b[30m: \x1b[0;1;35m",
     &CallStats::Downloads, kOpen},
    {"\x1b[22C\x1b[0mN\x1b[1mew \x1b[0mU\x1b[1mser \x1b[0mL\x1b[1mogons\x1b[30m: \x1b[0;1;35m",
     &CallStats::NewUsers, kLineEnd},
    {"\x1b[13C\x1b[0mF\x1b[1miles \x1b[0mU\x1b[1mploaded\x1b[30m: \x1b[0;1;35m",
     &CallStats::Uploads, kOpen},
    {"\x1b[14C\x1b[0mI\x1b[1mncorrect \x1b[0mP\x1b[1mswd \x1b[0mA\x1b[1mttempts\x1b[30m: "
     "\x1b[0;1;35m",
     &CallStats::BadPasswords, kLineEnd},
    {"\x1b[13C\x1b[0mCARRIER DROPS\x1b[1;36m!\x1b[30m: \x1b[0;1;35m", &CallStats::CarrierDrops,
     kLineEnd},
};

// Each run sends its own code before its dashes, so the text has more bytes than it shows columns.
std::string BorderText(const Border& border) {
  std::string text(border.begin);
  for (const Run& run : border.runs) {
    // Bold only adds to the blue in force; normal blue starts with a reset, since a colour code
    // alone would leave bold on.
    text += run.bold ? "\x1b[1m" : "\x1b[0;34m";
    text.append(static_cast<std::size_t>(run.length), '\xC4');
  }
  text += border.end;
  return text;
}

// The credit must show 74 columns for the right edge to meet the box's corners in column 79: 4
// before it and 2 after it make 80.
std::string CreditLine() {
  return std::string(kCreditHead) + std::string(kAnsiBulletinCredit) + std::string(kCreditTail);
}

}  // namespace

// Values up to 9999 show four columns, which the labels' cursor moves count on: 7 gives "  07", 42
// "  42", 512 " 512", and the code before 1234 takes no column. 10000 shows five and moves the
// rest of its row right. Only speed counts change colour, as activity labels already end in bright
// magenta.
Str255 AnsiCountField(std::uint32_t value) {
  const std::string_view prefix = value < 10     ? "  0"
                                  : value < 100  ? "  "
                                  : value < 1000 ? " "
                                                 : "\x1b[0;35;1m";
  return Str255(prefix) + IntText(value);
}

void WriteAnsiBulletin(const LoadedConfig& config, const CallStats& stats,
                       const BoardFiles& files) {
  BulletinFile out(files.ansi, files);
  out.PutLn("@CLS@");
  // Put, not PutLn: a line end here would shift the title one column right against its border.
  out.Put(BorderText(kTopBorder));
  out.Put((Str255(kTitleHead) + DateText() + kTitleTail).view());
  out.PutLn(BorderText(kTitleBottom));
  // The colour code's 9 bytes go to Center along with the name, so 90 leaves the 81 that the plain
  // bulletin uses.
  out.PutLn(Center(Str255(kBbsNameColour) + config.BbsName, 90).view());
  out.Put(BorderText(kMainRule));
  WriteCountRows(out, kSpeedRows, stats, AnsiCountField);
  out.Put(BorderText(kSpeedRule));
  WriteCountRows(out, kActivityRows, stats, AnsiCountField);
  out.Put(BorderText(kMainRule));
  out.PutLn((Str255(kOperatorHead) + config.SysOpName + kOperatorTail).view());
  out.Put(BorderText(kMainRule));
  out.Put(BorderText(kCreditTop));
  out.Put(CreditLine());
  out.PutLn(BorderText(kCreditBottom));
  out.Put(Center("@PAUSE@", 80).view());
  out.Close();
}

}  // namespace ks
