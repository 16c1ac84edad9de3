/*
 * Screen output for a run without a log: a notice, messages around each bulletin, and a closing
 * title that halts the program. The notes are callbacks that only print and pause; no bulletin is
 * written here.
 */
#include "missing_log.h"

#include "console.h"
#include "credits.h"
#include "program.h"
#include "say.h"
#include "text_helpers.h"

namespace ks {

void ShowMissingLog(const LoadedConfig& config) {
  ClrScr();
  WriteLn();
  SayCentred(config.LogPath + " Was NOT Found!");
  Delay(1000);
  SayCentred("Resetting ALL Values to 0..");
  Delay(1000);
}

const BulletinNotes kMissingLogBulletinNotes = {
    .ansi = {.before =
                 [] {
                   WriteLn();
                   SayCentred("Writing ANSi File!");
                 },
             .after = [] { Delay(500); }},
    .ascii = {.before =
                  [] {
                    WriteLn();
                    SayCentred("Writing ASCii File!");
                  },
              .after = [] { Delay(500); }},
};

void EndMissingLog() {
  WriteLn();
  SayCentred(kReportTitle);
  // Same colours as SayCentred but with no line end, so the cursor stays on the credit's line
  // until the delay is over.
  ColorWrite(Center(kPortCredit, 80), 7, 15, 11);
  Delay(2000);
  WriteLn();
  CursorOn();
  Halt(0);
}

}  // namespace ks
