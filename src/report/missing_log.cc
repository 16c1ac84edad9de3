#include "missing_log.h"

#include "ansi_bulletin.h"
#include "ascii_bulletin.h"
#include "call_stats.h"
#include "console.h"
#include "program.h"
#include "report_credits.h"
#include "say.h"
#include "text_helpers.h"

namespace ks {
void ReportMissingLog(const LoadedConfig& config) {
  const CallStats nothing_counted;
  ClrScr();
  WriteLn();
  SayCentred(config.LogPath + " Was NOT Found!");
  Delay(1000);
  SayCentred("Resetting ALL Values to 0..");
  Delay(1000);
  WriteLn();
  SayCentred("Writing ANSi File!");
  WriteAnsiBulletin(config, nothing_counted);
  Delay(500);
  WriteLn();
  SayCentred("Writing ASCii File!");
  WriteAsciiBulletin(config, nothing_counted);
  SayWhy("both bulletins written with every figure 0: " + config.AnsiFile.str() + ", " +
         config.AsciiFile.str());
  Delay(500);
  WriteLn();
  SayCentred(kReportTitle);
  ColorWrite(Center(kReportCredit, 80), 7, 15, 11);
  Delay(2000);
  WriteLn();
  CursorOn();
  Halt(0);
}

}  // namespace ks
