/*
 * Splits a caller log into lines and adds each to a CallStats by substring search, drawing the
 * progress text on request. ReadLine moves the position held by ReferenceScanCallerLog forward and
 * CountLine sees only the text of the line, so the counts do not depend on the screen. The
 * remaining functions compare two console states, list the kernels to try and print counters for
 * failure messages.
 */
#include "reference_scanner.h"

#include <sstream>

#include "console.h"
#include "str255.h"
#include "text_helpers.h"

namespace ks::test {
namespace {

constexpr char kCr = 13;
constexpr char kLf = 10;
constexpr char kCtrlZ = 26;

// Reads the line at `at` as a text file reader does: up to a CR, a Ctrl-Z or
// the end, keeping 255 bytes; the CR and one LF after it are passed over.
Str255 ReadLine(std::string_view log, std::size_t& at) {
  Str255 line;
  // A Ctrl-Z is left unread, so the caller's loop meets it and stops. A lone LF does not end a
  // line. Bytes after the 255th are dropped while the position still moves on, so a text beyond
  // them is not counted.
  for (; at < log.size() && log[at] != kCr && log[at] != kCtrlZ; ++at) {
    if (line.size() < Str255::kMax) line += log[at];
  }
  if (at < log.size() && log[at] == kCr) {
    ++at;
    if (at < log.size() && log[at] == kLf) ++at;
  }
  return line;
}

// The tests are independent, so one line can raise several counters: "Call Number 5 at 14400 baud"
// adds to both Calls and Bps14400.
void CountLine(const Str255& line, CallStats& s) {
  if (line.Contains("Call Number")) ++s.Calls;
  const bool local = line.Contains("at 0 baud");
  if (local) ++s.LocalLogons;
  if (!local && line.Contains("Read Bulletin")) ++s.Bulletins;
  if (line.Contains("Read Door Bull")) ++s.Bulletins;
  if (line.Contains("NEW USER added")) ++s.NewUsers;
  // "at 2400" is also the start of "at 24000", so without the second test a 24000 call would count
  // as 2400 too.
  if (line.Contains("at 2400") && !line.Contains("at 24000")) ++s.Bps2400;
  if (line.Contains("at 4800")) ++s.Bps4800;
  if (line.Contains("at 7200")) ++s.Bps7200;
  if (line.Contains("at 9600")) ++s.Bps9600;
  if (line.Contains("at 12000")) ++s.Bps12000;
  if (line.Contains("at 14400")) ++s.Bps14400;
  if (line.Contains("at 16800")) ++s.Bps16800;
  if (line.Contains("at 19200")) ++s.Bps19200;
  if (line.Contains("at 21600")) ++s.Bps21600;
  if (line.Contains("at 24000")) ++s.Bps24000;
  if (line.Contains("at 26400")) ++s.Bps26400;
  if (line.Contains("at 28800")) ++s.Bps28800;
  if (line.Contains("Entered message")) ++s.Messages;
  if (line.Contains("Loss of carrier")) ++s.CarrierDrops;
  if (line.Contains("Executed door")) ++s.Doors;
  if (line.Contains("Requested chat")) ++s.ChatRequests;
  if (line.Contains("Downloaded ")) ++s.Downloads;
  if (line.Contains("Uploaded fi")) ++s.Uploads;
  if (line.Contains("Incorrect password")) ++s.BadPasswords;
}

}  // namespace

ReferenceScan ReferenceScanCallerLog(std::string_view log, bool on_screen) {
  ReferenceScan scan;
  if (on_screen) {
    GotoXY(1, 12);
    ColorWriteLn(Center("-=> Reading LOG File! <=-", 80), 135, 143, 139);
    ColorWriteLn(Center("-=> Stand By... <=-", 80), 7, 15, 11);
  }
  std::size_t at = 0;
  while (at < log.size() && log[at] != kCtrlZ) {
    const Str255 line = ReadLine(log, at);
    // The number is 16 bits wide and starts again at 0 after 65535, so a log of 70000 lines ends
    // at 4464.
    ++scan.line_no;
    if (on_screen) {
      GotoXY(1, 14);
      ColorWrite(Center(Str255("Reading CALLERS.LOG Line#: ") + IntText(scan.line_no), 80), 7, 15,
                 11);
    }
    CountLine(line, scan.stats);
  }
  return scan;
}

ConsoleState CaptureConsole() { return {CurrentScreen(), TextAttr()}; }

std::string ConsoleDifference(const ConsoleState& want, const ConsoleState& got) {
  std::ostringstream out;
  // A position of 0 means that no difference has been written yet. The break below leaves only the
  // column loop; this test then ends the row loop.
  for (int row = 1; row <= kScreenRows && out.tellp() == 0; ++row) {
    for (int col = 1; col <= kScreenCols; ++col) {
      const Cell a = want.screen.At({col, row});
      const Cell b = got.screen.At({col, row});
      if (a == b) continue;
      out << "cell " << col << "," << row << ": want '" << a.ch << "'/" << int{a.attr} << ", got '"
          << b.ch << "'/" << int{b.attr};
      break;
    }
  }
  if (out.tellp() != 0) return out.str();
  const Screen& a = want.screen;
  const Screen& b = got.screen;
  if (a.cursor.col != b.cursor.col || a.cursor.row != b.cursor.row) {
    out << "cursor: want " << a.cursor.col << "," << a.cursor.row << ", got " << b.cursor.col << ","
        << b.cursor.row;
  } else if (a.cursor_start != b.cursor_start || a.cursor_end != b.cursor_end) {
    out << "cursor shape differs";
  } else if (want.attr != got.attr) {
    out << "attribute: want " << int{want.attr} << ", got " << int{got.attr};
  }
  return out.str();
}

std::vector<ScanKernel> UsableScanKernels() {
  std::vector<ScanKernel> kernels;
  for (ScanKernel k : kScanKernels) {
    if (UseScanKernel(k)) kernels.push_back(k);
  }
  return kernels;
}

}  // namespace ks::test

namespace ks {

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of CallStats. Counters at 0 are left out, and with all of them at 0 the text is "{ }".
void PrintTo(const CallStats& stats, std::ostream* os) {
  *os << "{";
  for (const CallStatsField& field : kCallStatsFields) {
    const std::uint32_t value = stats.*field.counter;
    if (value != 0) *os << " " << field.name << "=" << value;
  }
  *os << " }";
}

}  // namespace ks
