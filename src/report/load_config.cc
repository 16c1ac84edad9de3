#include "load_config.h"

#include "config_file.h"
#include "console.h"
#include "dos_files.h"
#include "program.h"
#include "say.h"
#include "text_helpers.h"

namespace ks {
namespace {

constexpr std::string_view kLogName = "CALLERS.LOG";

[[noreturn]] void RefuseIncompleteConfig() {
  ClrScr();
  Write("\a\a\a");
  SayCentred("Information is MISSING in 1 or More Configuration areas...");
  SayCentred("Please Run KSUMMCFG.EXE and Ensure All Information is Correct..");
  WriteLn();
  Halt(0);
}

bool IsComplete(const ConfigRecord& record) {
  return !record.SysOpName.empty() && !record.BbsName.empty() && !record.LogDir.empty() &&
         !record.AnsiFile.empty() && !record.AsciiFile.empty();
}

}  // namespace

Str255 LogPath(const Str255& log_dir) {
  if (!log_dir.empty() && log_dir[log_dir.size() - 1] == '\\') return log_dir + kLogName;
  return log_dir + "\\" + kLogName;
}

LoadedConfig LoadConfig() {
  DosFile file;
  CheckIo(file.OpenReadWrite(kConfigFileName));
  const ConfigRecord record = ReadConfigRecord(file);
  CheckIo(file.Close());
  if (!IsComplete(record)) RefuseIncompleteConfig();
  return LoadedConfig{record.SysOpName, record.BbsName, LogPath(record.LogDir), record.AnsiFile,
                      record.AsciiFile};
}

}  // namespace ks
