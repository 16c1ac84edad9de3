/*
 * Takes one run from the argument check to its exit: the configuration is opened, vetted and
 * loaded, then either the log is scanned and summarised or bulletins with zero figures are
 * written. Each refusal is a noreturn function, so every later step may rely on the checks before
 * it. BoardFiles carries the file names, and the identities of the opened configuration and log,
 * on to the bulletin writers.
 */
#include "ksumma_main.h"

#include <cstdint>
#include <optional>
#include <string>

#include "board_files.h"
#include "call_stats.h"
#include "caller_log.h"
#include "config_record.h"
#include "console.h"
#include "dos_files.h"
#include "file_failure.h"
#include "load_config.h"
#include "missing_log.h"
#include "program.h"
#include "say.h"
#include "summary.h"
#include "text_helpers.h"

namespace ks {
namespace {

[[noreturn]] void ShowUsage() {
  ClrScr();
  WriteLn("\a\a\a");
  RandomColorWrite(PadRight(Center("*** KSUMMA!! * TriBBS Statistics * KSumma!! ***", 80), 80), 7,
                   15, 11);
  RandomColorWriteLn(Replicate("\xC4", 80), 7, 15, 11);
  Say("Syntax:");
  Say("  Type: KSUMMA and then press [ENTER]");
  WriteLn();
  Say("        Everything is Read from the .CFG File");
  WriteLn();
  Halt(0);
}

[[noreturn]] void RefuseConfigSize(const DosFile& config, std::uint64_t size) {
  SayWhyConfigIsRefused(config, std::to_string(size) + " bytes, not " + std::to_string(kConfigRecordSize) +
                        "; delete it and run ksummcfg");
  ClrScr();
  WriteLn("\a\a");
  Say("Version Incompatibilty!");
  ColorWriteLn("Delete KSUMMA.CFG and Run KSUMMCFG.EXE", 7, 15, 1);
  WriteLn();
  CursorOn();
  Halt(0);
}

[[noreturn]] void RefuseMissingConfig() {
  // DescribeFileFailure takes no argument and tells of the failure noted last, so it is asked
  // before any other file work can replace that failure.
  SayWhy("configuration not found (it must exist and be readable and writable): " +
         DescribeFileFailure());
  ClrScr();
  Write("\a");
  SayCentred("KSUMMA v1.00!");
  WriteLn();
  Say("Configuration File (KSUMMA.CFG) Not Found!!");
  Say("Run KSUMMCFG.EXE First!");
  WriteLn();
  CursorOn();
  Halt(0);
}

// The size of the open KSUMMA.CFG in bytes.
std::uint64_t ConfigSize(DosFile& config) {
  std::uint64_t size = 0;
  CheckIo(config.Size(&size));
  return size;
}

// Scans the log, and keeps which file it is.
CallStats ScanLog(BoardFiles& files) {
  DosFile log;
  CheckBoardIo(log.OpenRead(files.log));
  // Taken from the open handle, so it identifies the very file that is scanned even if the name
  // comes to mean another one.
  files.log_id = log.Id();
  CallStats stats;
  ScanCallerLog(log, stats);
  return stats;
}

}  // namespace

void KsummaMain(int argc, char** /*argv*/) {
  // Before any look at KSUMMA.CFG, so that the usage screen needs none.
  if (argc > 1) ShowUsage();
  // KSUMMA.CFG is opened once; its trust, size and record all come from
  // that one open, so no other file can take its place between them.
  DosFile config_file;
  if (!BoardFilePresent(config_file, FindBoardFile(kConfigFileName, PathUse::kRecord))) {
    RefuseMissingConfig();
  }
  // Trust comes before size and content, so a root run acts on nothing read from a file it is
  // going to refuse.
  RefuseUntrustedConfig(config_file);
  if (const std::uint64_t size = ConfigSize(config_file); size != kConfigRecordSize) {
    RefuseConfigSize(config_file, size);
  }
  ClrScr();
  // Must precede LoadConfig, which closes the file.
  const std::optional<FileId> config_id = config_file.Id();
  const LoadedConfig config = LoadConfig(config_file);
  BoardFiles files = FindBoardFiles(config);
  files.config_id = config_id;
  // Hidden only after LoadConfig, whose refusal of an incomplete record halts without a CursorOn.
  CursorOff();
  if (BoardFileExists(files.log)) {
    const CallStats stats = ScanLog(files);
    ShowSummary(config, files, stats);
    WriteSummaryBulletins(config, files, stats);
    // There is no return here: the missing-log steps below rely on EndSummary ending the run.
    EndSummary();
  }
  // Still describes the failed look at the log, so it has to come before the bulletins are
  // written.
  SayWhy("caller log not found (it must be readable and writable): " + DescribeFileFailure());
  ShowMissingLog(config);
  WriteMissingLogBulletins(config, files);
  SayWhy("both bulletins written with every figure 0: " + config.AnsiFile.str() + ", " +
         config.AsciiFile.str());
  EndMissingLog();
}

}  // namespace ks
