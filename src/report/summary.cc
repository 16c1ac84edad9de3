/*
 * Shows a caller log's figures on screen, has both bulletins written from the same CallStats and
 * ends the program. ShowSummary draws the frame on the full screen, opens a smaller window inside
 * it and lists the counters there by walking kSummaryLines. WriteSummaryBulletins and EndSummary
 * go on in that window without setting it up again, so the three must be called in that order.
 */
#include "summary.h"

#include <cstdint>

#include "ansi_bulletin.h"
#include "ascii_bulletin.h"
#include "board_files.h"
#include "console.h"
#include "credits.h"
#include "file_failure.h"
#include "program.h"
#include "say.h"
#include "text_helpers.h"

namespace ks {
namespace {

// The figures as the summary window lists them. There is no line for
// Bps26400, and Calls and LocalLogons are listed twice.
struct SummaryLine {
  const char* before;
  // A pointer to member, so that ListFigures can read whichever counter the line names from the
  // CallStats it is given.
  std::uint32_t CallStats::*counter;
  const char* after;
};

constexpr SummaryLine kSummaryLines[] = {
    {"There's been ", &CallStats::Calls, " Calls to the System..."},
    {"There's been ", &CallStats::LocalLogons, " Local Logon(s)..."},
    {"2400  BPS: ", &CallStats::Bps2400, ""},
    {"4800  BPS: ", &CallStats::Bps4800, ""},
    {"7200  BPS: ", &CallStats::Bps7200, ""},
    {"9600  BPS: ", &CallStats::Bps9600, ""},
    {"12000 BPS: ", &CallStats::Bps12000, ""},
    {"14400 BPS: ", &CallStats::Bps14400, ""},
    {"16800 BPS: ", &CallStats::Bps16800, ""},
    {"19200 BPS: ", &CallStats::Bps19200, ""},
    {"21600 BPS: ", &CallStats::Bps21600, ""},
    {"24000 BPS: ", &CallStats::Bps24000, ""},
    {"28800 BPS: ", &CallStats::Bps28800, ""},
    {"There's been ", &CallStats::Calls, " BBS Callers..."},
    {"There's been ", &CallStats::Bulletins, " Bulletins Read..."},
    {"There's been ", &CallStats::Messages, " Messages Posted..."},
    {"There's been ", &CallStats::ChatRequests, " Number of Chat Requests..."},
    {"There's been ", &CallStats::Doors, " Door Programs Entered.."},
    {"There's been ", &CallStats::Downloads, " Files Downloaded..."},
    {"There's been ", &CallStats::Uploads, " Files Uploaded..."},
    {"There's been ", &CallStats::NewUsers, " New User Logons..."},
    {"There's been ", &CallStats::CarrierDrops, " Carrier Drops!"},
    {"There's been ", &CallStats::BadPasswords, " Inc. Pswd Attempts!"},
    {"There's been ", &CallStats::LocalLogons, " Local Logons..."},
};

// Title and credit on rows 2-3 and again, the other way round, on rows 22-23.
void DrawSummaryFrame() {
  // Full-screen coordinates: the blank line takes row 1, which puts the title on row 2 and the
  // credit on row 3.
  Window(1, 1, 80, 25);
  ClrScr();
  WriteLn();
  SayCentred(kReportTitle);
  SayCentred(kPortCredit);
  GotoXY(1, 22);
  SayCentred(kPortCredit);
  SayCentred(kReportTitle);
}

void OpenSummaryWindow() {
  // 48 columns by 15 rows, between the frame's rows 3 and 22: the 24 figures scroll in here and
  // leave title and credit standing.
  Window(17, 6, 64, 20);
  TextBackground(1);
  ClrScr();
}

// The log went away while it was read: the messages stay on the blue window.
[[noreturn]] void AbortSummary() {
  WriteLn("\a\a\a");
  WriteLn();
  Say("Path Not Found! * KSUMMA Aborted!");
  Say("Run KSUMMCFG.EXE to Check the Path!");
  Delay(2500);
  TextBackground(0);
  CursorOn();
  Halt(0);
}

void ListFigures(const CallStats& stats) {
  for (const SummaryLine& line : kSummaryLines) {
    Say(Str255(line.before) + IntText(stats.*line.counter) + line.after);
  }
}

}  // namespace

void ShowSummary(const LoadedConfig& config, const BoardFiles& files, const CallStats& stats) {
  DrawSummaryFrame();
  OpenSummaryWindow();
  Say(Str255("Accessing ") + config.LogPath + "..");
  Delay(1000);
  if (!BoardFileExists(files.log)) {
    // The reason has to be told first, as AbortSummary does not return.
    SayWhy("caller log gone before the summary, no bulletins written: " + DescribeFileFailure());
    AbortSummary();
  }
  Say("Log Found! * Processing...");
  Delay(300);
  ListFigures(stats);
}

void WriteSummaryBulletins(const LoadedConfig& config, const BoardFiles& files,
                           const CallStats& stats) {
  ColorWriteLn("Writing ANSi Screen..", 10, 2, 11);
  WriteAnsiBulletin(config, stats, files);
  Delay(300);
  ColorWriteLn("Writing ASCii Screen..", 10, 2, 11);
  WriteAsciiBulletin(config, stats, files);
  WriteLn();
}

void EndSummary() {
  // Centred in the window's 48 columns (64 - 17 + 1), not in the screen's 80.
  Say(Center("Done!", 48));
  Delay(1000);
  TextBackground(0);
  // Back to the full screen before the clear, which would otherwise empty only the summary window;
  // the background is already 0, so the blue goes too.
  Window(1, 1, 80, 25);
  ClrScr();
  CursorOn();
  Halt(0);
}

}  // namespace ks
