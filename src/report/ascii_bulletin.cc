/*
 * Writes the plain screen from top to bottom through one BulletinFile: boxes and rules come from
 * Line, counts from two tables that WriteCountRows walks with AsciiCountField. The labels and
 * borders hold no control sequences, so each of their bytes is one column. Pieces of 79 columns
 * are put without a line end and rely on the next piece's leading space to fill column 80; a
 * changed width moves what follows, up to the next line end.
 */
#include "ascii_bulletin.h"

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

// 67 columns, which with the tail's 3 leave 10 for the date in a piece of 80.
constexpr std::string_view kTitleHead =
    " \xB3\xDE KSUMMA!! v1.00 *        TriBBS Statistics Report        * For: ";
constexpr std::string_view kTitleTail = " \xDD\xB3";
constexpr std::string_view kOperatorHead = " YOuR SYSTeM OPeRaTOR(S): ";

// The speed counts stand in columns 24, 40, 56 and 72.
constexpr CountRow kSpeedRows[] = {
    {" Calls by BPS:    2400: ", &CallStats::Bps2400, kOpen},
    {"      4800: ", &CallStats::Bps4800, kOpen},
    {"      7200: ", &CallStats::Bps7200, kOpen},
    {"      9600: ", &CallStats::Bps9600, kLineEnd},
    {"                12000: ", &CallStats::Bps12000, kOpen},
    {"     14400: ", &CallStats::Bps14400, kOpen},
    {"     16800: ", &CallStats::Bps16800, kOpen},
    {"     19200: ", &CallStats::Bps19200, kLineEnd},
    {"                21600: ", &CallStats::Bps21600, kOpen},
    {"     24000: ", &CallStats::Bps24000, kOpen},
    {"     26400: ", &CallStats::Bps26400, kOpen},
    {"     28800: ", &CallStats::Bps28800, kLineEnd},
};

// Left counts stand in columns 30-33, right ones in 74-77. The Uploads row
// has no line end: the CarrierDrops label's spaces wrap it, so a wider
// Uploads or BadPasswords field moves that label right.
constexpr CountRow kActivityRows[] = {
    {"    Number of Calls Received: ", &CallStats::Calls, kOpen},
    {"                   # of Bulletins Read: ", &CallStats::Bulletins, kLineEnd},
    {"     Number of Local Logons: ", &CallStats::LocalLogons, kOpen},
    {"                       Messages Posted: ", &CallStats::Messages, kLineEnd},
    {"        Door Progs Accessed: ", &CallStats::Doors, kOpen},
    {"               Number of Chat Requests: ", &CallStats::ChatRequests, kLineEnd},
    {"           Files Downloaded: ", &CallStats::Downloads, kOpen},
    {"                       New User Logons: ", &CallStats::NewUsers, kLineEnd},
    {"             Files Uploaded: ", &CallStats::Uploads, kOpen},
    {"               Incorrect Pswd Attempts: ", &CallStats::BadPasswords, kOpen},
    {"                CARRIER DROPS!: ", &CallStats::CarrierDrops, kLineEnd},
};

// `begin`, `dashes` times "─", `end`.
std::string Line(std::string_view begin, std::size_t dashes, std::string_view end) {
  // A begin of two spaces and a corner, 76 dashes and an end corner give 3 + 76 + 1 = 80 columns.
  return std::string(begin) + std::string(dashes, '\xC4') + std::string(end);
}

}  // namespace

// Four columns up to 9999, as the labels' spacing needs: 0 gives "  00", 85 "  85", 640 " 640";
// 10000 takes five.
Str255 AsciiCountField(std::uint32_t value) {
  const std::string_view prefix = value < 10 ? "  0" : value < 100 ? "  " : value < 1000 ? " " : "";
  return Str255(prefix) + IntText(value);
}

void WriteAsciiBulletin(const LoadedConfig& config, const CallStats& stats,
                        const BoardFiles& files) {
  const std::string rule = Line("", 79, "");
  BulletinFile out(files.ascii, files);
  out.PutLn("@CLS@");
  out.Put(Line("\xDA", 77, "\xBF"));
  out.Put((Str255(kTitleHead) + DateText() + kTitleTail).view());
  out.PutLn(Line(" \xC0", 77, "\xD9"));
  out.PutLn(Center(config.BbsName, 81).view());
  out.Put(rule);
  WriteCountRows(out, kSpeedRows, stats, AsciiCountField);
  out.Put(rule);
  WriteCountRows(out, kActivityRows, stats, AsciiCountField);
  out.Put(rule);
  // The line end lets the next rule start in column 1, whatever the name's length.
  out.PutLn((Str255(kOperatorHead) + config.SysOpName).view());
  out.Put(rule);
  out.Put(Line("  \xDA", 76, "\xBF"));
  // The credit must show 74 columns for its right edge to stand under the corner in column 79.
  out.Put("  \xB3\xDE" + std::string(kBulletinCredit) + "\xDD\xB3");
  out.PutLn(Line("  \xC0", 76, "\xD9"));
  out.Put(Center("@PAUSE@", 80).view());
  out.Close();
}

}  // namespace ks
