// Runs ksumma in-process, headless on the virtual clock, on an arbitrary
// KSUMMA.CFG record and caller log in a scratch folder, and checks how the
// run ended and what it left there: an orderly end (exit 0) or a run-time
// error stop with its report, both bulletins written exactly when the record
// is complete, no file but KSUMMA.CFG, the log and the two bulletins, and
// KSUMMA.CFG and the log byte for byte as they were.
//
// Input:
//   byte 0      bits 0-1: 3 keeps the record's paths as they are ("raw"),
//               else LogDir, AnsiFile and AsciiFile get names from the tables
//               below; bit 2: no caller log; bits 3-5 all set: one argument
//   byte 1      which names: bits 0-1 AnsiFile, 2-3 AsciiFile, 4-5 LogDir
//   2..1537     the record (zero bytes where the input is shorter)
//   the rest    the caller log
//
// Raw paths never lead outside the scratch folder: drive letters are left
// unmapped (every name on a drive is "path not found"), and an input whose
// other names are rooted, hold a ".." component or a NUL, or make a bulletin
// of KSUMMA.CFG or of the log, is not run.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "config_record.h"
#include "dos_files.h"
#include "dos_path.h"
#include "fuzz_check.h"
#include "ksumma_main.h"
#include "load_config.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAnsiNames[] = {"KSTATS.ANS", "kstats.ans", "NODIR\\KSTATS.ANS", "."};
constexpr const char* kAsciiNames[] = {"KSTATS.ASC", "KSTATS.ANS", "NODIR/KSTATS.ASC",
                                       ".\\ascii.txt"};
constexpr const char* kLogDirs[] = {".", ".\\", "NOWHERE", "C:\\TRIBBS"};
constexpr char kLogName[] = "CALLERS.LOG";

struct Case {
  ConfigRecord record;
  std::string log;
  bool raw = false;
  bool has_log = false;
  bool usage = false;
  bool complete = false;  // all five fields set: the run gets past LoadConfig
};

Case ParseCase(const std::uint8_t* data, std::size_t size) {
  Case c;
  const std::uint8_t flags = size > 0 ? data[0] : 0;
  const std::uint8_t names = size > 1 ? data[1] : 0;
  const std::size_t skip = std::min<std::size_t>(size, 2);
  const std::size_t record_bytes = std::min(size - skip, kConfigRecordSize);
  std::memcpy(&c.record, data + skip, record_bytes);
  c.log.assign(reinterpret_cast<const char*>(data + skip + record_bytes),
               size - skip - record_bytes);
  c.raw = (flags & 3) == 3;
  c.has_log = (flags & 4) == 0;
  c.usage = (flags & 0x38) == 0x38;
  if (!c.raw) {
    c.record.AnsiFile.Assign(kAnsiNames[names & 3]);
    c.record.AsciiFile.Assign(kAsciiNames[names >> 2 & 3]);
    c.record.LogDir.Assign(kLogDirs[names >> 4 & 3]);
  }
  const ConfigRecord& r = c.record;
  c.complete = !r.SysOpName.empty() && !r.BbsName.empty() && !r.LogDir.empty() &&
               !r.AnsiFile.empty() && !r.AsciiFile.empty();
  return c;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Whether a configured name, as the file layer uses it (its first 79
// characters), stays below the current directory.
bool StaysInside(std::string_view name) {
  name = name.substr(0, kMaxNameLength);
  if (name.find('\0') != std::string_view::npos) return false;
  const char drive = name.size() >= 2 && name[1] == ':' ? name[0] : '\0';
  if ((drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z')) return true;  // unmapped
  if (!name.empty() && IsSeparator(name[0])) return false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size() && !IsSeparator(name[i])) continue;
    if (name.substr(start, i - start) == "..") return false;
    start = i + 1;
  }
  return true;
}

// The host file a configured name stands for now; empty when it names none.
fs::path HostFile(const Str255& dos_name) {
  std::string host, why;
  if (ResolveDosPath(dos_name.view(), &host, &why) != 0) return {};
  std::error_code ec;
  fs::path path = fs::weakly_canonical(host, ec);
  return ec ? fs::path() : path;
}

// Whether a raw record may run here: its names stay inside, and neither
// bulletin would replace KSUMMA.CFG or the log.
bool SafeToRun(const Case& c) {
  const ConfigRecord& r = c.record;
  if (!StaysInside(r.AnsiFile.view()) || !StaysInside(r.AsciiFile.view()) ||
      !StaysInside(LogPath(r.LogDir).view())) {
    return false;
  }
  const fs::path config = fs::canonical(kConfigFileName);
  const fs::path log = c.has_log ? fs::canonical(kLogName) : fs::path();
  for (const fs::path& bulletin : {HostFile(r.AnsiFile), HostFile(r.AsciiFile)}) {
    if (!bulletin.empty() && (bulletin == config || bulletin == log)) return false;
  }
  return true;
}

bool IsRegularFile(const fs::path& path) {
  std::error_code ec;
  return !path.empty() && fs::is_regular_file(path, ec);
}

// A whole bulletin: "@CLS@" first, the centred "@PAUSE@" last.
bool IsWholeBulletin(const fs::path& path) {
  if (!IsRegularFile(path)) return false;
  const std::string text = test::ReadFile(path);
  return text.starts_with("@CLS@\r\n") && text.ends_with("@PAUSE@");
}

// Exit 0, or a run-time error stop (only once past LoadConfig) with its
// report line and a DOS error a bulletin path can give.
void CheckEnding(const Case& c, const test::Outcome& out) {
  if (out.exit_code == 0) {
    fuzz::Require(!out.run_error, "exit 0 after a run-time error report");
    return;
  }
  const int code = out.exit_code;
  fuzz::Require(code == kFileNotFound || code == kPathNotFound || code == kAccessDenied,
                "exit code " + std::to_string(code));
  fuzz::Require(c.complete && !c.usage, "a run-time error stop before the bulletins");
  fuzz::Require(out.run_error && test::IsRunErrorLine(*out.run_error, code),
                "no run-time error report for exit " + std::to_string(code));
}

// Every entry of the scratch folder is KSUMMA.CFG, the log or, once the run
// got past LoadConfig, one of the two bulletins.
void CheckNoOtherFiles(const Case& c, const fs::path& ansi, const fs::path& ascii) {
  const fs::path config = fs::canonical(kConfigFileName);
  const bool bulletins_allowed = c.complete && !c.usage;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(".")) {
    const fs::path path = fs::canonical(entry.path());
    const bool allowed = path == config || (c.has_log && path == fs::canonical(kLogName)) ||
                         (bulletins_allowed && (path == ansi || path == ascii));
    fuzz::Require(allowed, "unexpected entry " + path.string());
  }
}

void CheckFiles(const Case& c, const test::Outcome& out) {
  const std::string_view record(reinterpret_cast<const char*>(&c.record), kConfigRecordSize);
  fuzz::Require(test::ReadFile(kConfigFileName) == record, "KSUMMA.CFG changed");
  if (c.has_log) fuzz::Require(test::ReadFile(kLogName) == c.log, "the caller log changed");
  const fs::path ansi = HostFile(c.record.AnsiFile);
  const fs::path ascii = HostFile(c.record.AsciiFile);
  CheckNoOtherFiles(c, ansi, ascii);
  if (out.exit_code == 0 && c.complete && !c.usage) {
    fuzz::Require(IsWholeBulletin(ansi) && IsWholeBulletin(ascii), "a bulletin is missing");
  } else if (out.exit_code != 0) {
    // The ANSI bulletin comes first and whole; the plain one is not begun.
    fuzz::Require(!IsRegularFile(ansi) || IsWholeBulletin(ansi), "a broken ANSI bulletin");
    fuzz::Require(!IsRegularFile(ascii) || ascii == ansi, "a plain bulletin after a stop");
  }
}

}  // namespace
}  // namespace ks

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  unsetenv("KSUMMA_DRIVES");  // every drive letter unmapped: "path not found"
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ks::Case c = ks::ParseCase(data, size);
  const ks::test::ScopedTempDir dir;
  ks::test::WriteFile(ks::kConfigFileName,
                      std::string_view(reinterpret_cast<const char*>(&c.record), sizeof c.record));
  if (c.has_log) ks::test::WriteFile(ks::kLogName, c.log);
  if (c.raw && !ks::SafeToRun(c)) return 0;
  const ks::test::TestHost host;
  std::vector<std::string> args;
  if (c.usage) args.push_back("x");
  const ks::test::Outcome out = ks::test::RunInProcess(ks::KsummaMain, args);
  ks::CheckEnding(c, out);
  ks::CheckFiles(c, out);
  return 0;
}
