/*
 * Reports an absent caller log, has both bulletins written from zeroed figures and halts with
 * status 0. ShowMissingLog comes first because it clears the screen, and EndMissingLog last
 * because it does not return.
 */
#include "missing_log.h"

#include "ansi_bulletin.h"
#include "ascii_bulletin.h"
#include "call_stats.h"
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

void WriteMissingLogBulletins(const LoadedConfig& config, const BoardFiles& files) {
  // The empty braces zero the counters that have no initialiser of their own.
  const CallStats zeros{};
  WriteLn();
  SayCentred("Writing ANSi File!");
  WriteAnsiBulletin(config, zeros, files);
  Delay(500);
  WriteLn();
  SayCentred("Writing ASCii File!");
  WriteAsciiBulletin(config, zeros, files);
  Delay(500);
}

void EndMissingLog() {
  WriteLn();
  SayCentred(kReportTitle);
  ColorWrite(Center(kPortCredit, 80), 7, 15, 11);
  Delay(2000);
  WriteLn();
  CursorOn();
  Halt(0);
}

}  // namespace ks
