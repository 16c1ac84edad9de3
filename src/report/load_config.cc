/*
 * Turns the open KSUMMA.CFG into the settings of a run, or ends the run. Each refusal first gives
 * its reason through SayWhyConfigIsRefused, then clears the screen, shows its message and halts,
 * so callers get back only a configuration that passed.
 */
#include "load_config.h"

#include <optional>
#include <string>

#include "config_file.h"
#include "console.h"
#include "dos_files.h"
#include "file_failure.h"
#include "program.h"
#include "say.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr std::string_view kLogName = "CALLERS.LOG";

// The names of the empty fields, comma-separated.
std::string EmptyFields(const ConfigRecord& record) {
  std::string names;
  // Reaches each field through its member pointer; an empty result means the record is complete,
  // which is how LoadConfig tests it.
  for (const ConfigField& field : kConfigFields) {
    if ((record.*field.member).empty())
      names += (names.empty() ? "" : ", ") + std::string(field.name);
  }
  return names;
}

[[noreturn]] void RefuseIncompleteConfig(const DosFile& config, const ConfigRecord& record) {
  SayWhyConfigIsRefused(config, "empty " + EmptyFields(record) + "; run ksummcfg to fill it in");
  ClrScr();
  Write("\a\a\a");
  SayCentred("Information is MISSING in 1 or More Configuration areas...");
  SayCentred("Please Run KSUMMCFG.EXE and Ensure All Information is Correct..");
  WriteLn();
  Halt(0);
}

}  // namespace

Str255 LogPath(const Str255& log_dir) {
  // The empty check keeps size() - 1 from going below zero. "C:\BBS" and "C:\BBS\" both give
  // "C:\BBS\CALLERS.LOG"; an empty directory gives "\CALLERS.LOG".
  if (!log_dir.empty() && log_dir[log_dir.size() - 1] == '\\') return log_dir + kLogName;
  return log_dir + "\\" + kLogName;
}

void SayWhyConfigIsRefused(const DosFile& config, std::string_view reason) {
  // Has to come first, since DescribeFileFailure builds its text from what is noted here.
  NoteFailure(config.found(), reason);
  SayWhy("configuration refused: " + DescribeFileFailure());
}

void RefuseUntrustedConfig(const DosFile& config) {
  const std::string fault = config.RootTrustFault();
  if (fault.empty()) return;
  SayWhyConfigIsRefused(config, fault + "; run as root, it must be root's and writable by no one else");
  ClrScr();
  Write("\a");
  Say("KSUMMA.CFG Is Not Safe for a Run as root!");
  Say("Make It root's Own and Writable by No One Else (chmod go-w),");
  Say("or Run KSUMMA as the BBS's Own Account.");
  WriteLn();
  CursorOn();
  Halt(kUntrustedConfigExit);
}

LoadedConfig LoadConfig(DosFile& config) {
  const ConfigRecord record = ReadConfigRecord(config);
  // Closed before the fields are checked, so a refusal leaves no open file; the refusal still uses
  // config.found() afterwards.
  CheckIo(config.Close());
  if (!EmptyFields(record).empty()) RefuseIncompleteConfig(config, record);
  return LoadedConfig{record, LogPath(record.LogDir)};
}

}  // namespace ks
