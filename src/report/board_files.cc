/*
 * Finds the run's files and turns failures on them into the end of the run. A root refusal, from
 * the find or a later step, ends in RefuseForRoot and other errors in RunError, so callers can use
 * what they get back without another check.
 */
#include "board_files.h"

#include <string>

#include "console.h"
#include "dos_error.h"
#include "file_failure.h"
#include "say.h"
#include "str255.h"

namespace ks {
namespace {

// The refusal noted last, on the screen and standard error.
[[noreturn]] void RefuseForRoot(const NotedRefusal& refusal) {
  SayWhy("not safe for a run as root: " + DescribeFileFailure() +
         (refusal.at.empty() ? ""
                             : "; every directory on the way must be root's and "
                               "writable by no one else"));
  ClrScr();
  Write("\a");
  Say(Str255(refusal.dos_name) + " Is Not Safe for a Run as root!");
  // An empty `at` means that the file itself is the symlink; otherwise `at` names the directory to
  // change.
  if (refusal.at.empty()) {
    Say("It Is a Symlink: Put the File Itself in Its Place,");
  } else {
    Say(Str255("Unsafe Directory: ") + refusal.at);
    Say("Make Each Directory on the Way root's and Writable by No One Else,");
  }
  Say("or Run KSUMMA as the BBS's Own Account.");
  WriteLn();
  CursorOn();
  Halt(kUntrustedConfigExit);
}

}  // namespace

FoundFile FindBoardFile(std::string_view name, PathUse use) {
  FoundFile found = FindFile(name, use);
  if (!found.fault.empty()) {
    NoteRefusalForRoot(found, found.fault, found.fault_at);
    RefuseForRoot(*LastRootRefusal());
  }
  return found;
}

BoardFiles FindBoardFiles(const LoadedConfig& config) {
  // config_id and log_id stay empty here; until they are filled in, the bulletins' check for files
  // in use has nothing to match.
  BoardFiles files;
  files.log = FindBoardFile(config.LogPath.view(), PathUse::kRead);
  files.ansi = FindBoardFile(config.AnsiFile.view(), PathUse::kReplace);
  files.ascii = FindBoardFile(config.AsciiFile.view(), PathUse::kReplace);
  return files;
}

void CheckBoardIo(int error, CallSite site) {
  if (error == 0) return;
  // Every failure is noted, so the last note is that of this step.
  if (const std::optional<NotedRefusal> refusal = LastRootRefusal()) RefuseForRoot(*refusal);
  RunError(error, site);
}

bool BoardFilePresent(DosFile& file, const FoundFile& name, CallSite site) {
  bool present = false;
  CheckBoardIo(ProbeFile(file, name, &present), site);
  return present;
}

bool BoardFileExists(const FoundFile& name, CallSite site) {
  DosFile file;
  if (!BoardFilePresent(file, name, site)) return false;
  // The probe leaves a file that is present open, hence the Close.
  CheckBoardIo(file.Close(), site);
  return true;
}

}  // namespace ks
