// One answer for each fault, whichever step of a run meets it: the find of
// a file, the caller log's presence tests, its open for the scan, the
// same-file test of a bulletin, its creation, its rename and the sync of
// its directory. Faults are injected with strace into the one system call
// of that step, found by its place in a run with nothing injected; a root
// run's refusal is met later by changing the way while that call waits.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "board_run.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using FaultAnswersTest = BoardRunTest;

// The lines of a run of ksumma in `dir` under strace with nothing injected.
std::vector<std::string> TraceOf(const fs::path& dir, const RunOptions& account = {}) {
  const fs::path trace = dir.parent_path() / (dir.filename().string() + ".trace");
  RunOptions options = Traced({"-o", trace.string(), "-qq"});
  options.wrapper.insert(options.wrapper.end(), account.wrapper.begin(), account.wrapper.end());
  HeadlessRun(BinDir() / "ksumma", dir, {}, options).Wait(30s);
  std::vector<std::string> lines;
  std::ifstream in(trace);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  fs::remove(trace);
  return lines;
}

// The system call of one step: its name, and what its line holds.
struct Call {
  std::string name;
  std::function<bool(const std::string&)> is_it;
};

bool Holds(const std::string& line, std::initializer_list<const char*> pieces) {
  for (const char* piece : pieces) {
    if (line.find(piece) == std::string::npos) return false;
  }
  return true;
}

// The strace ordinal of the first (or the last) call of `call.name` that
// `call.is_it` takes, among the calls of that name in `trace`; 0 when there
// is none.
int OrdinalOf(const std::vector<std::string>& trace, const Call& call, bool last = false) {
  int ordinal = 0;
  int found = 0;
  for (const std::string& line : trace) {
    const std::size_t call_start = line.find_first_not_of(' ', line.find(' '));
    const std::string_view rest = std::string_view(line).substr(std::min(call_start, line.size()));
    if (!rest.starts_with(call.name + "(")) continue;
    ++ordinal;
    if (!call.is_it(line)) continue;
    found = ordinal;
    if (!last) break;
  }
  return found;
}

// The steps of a run, by the system call each makes.
const Call kLogFound{"newfstatat",
                     [](const std::string& l) { return Holds(l, {"\"CALLERS.LOG\""}); }};
const Call kLogPresent{"openat", [](const std::string& l) {
                         return Holds(l, {"\"CALLERS.LOG\"", "O_RDWR"});
                       }};
const Call kLogOpened{"openat", [](const std::string& l) {
                        return Holds(l, {"\"CALLERS.LOG\"", "O_RDONLY"});
                      }};
const Call kSameFile{"newfstatat", [](const std::string& l) {
                       return Holds(l, {"\"BULL.ANS\""}) && !Holds(l, {"AT_SYMLINK_NOFOLLOW"});
                     }};
const Call kCreated{"openat", [](const std::string& l) { return Holds(l, {".ks-", "O_CREAT"}); }};

// The rename of the first bulletin, and the sync right after it.
int RenameOrdinal(const std::vector<std::string>& trace, std::string* name) {
  for (const char* candidate : {"renameat", "renameat2"}) {
    const Call rename{candidate, [](const std::string& l) { return Holds(l, {"\"BULL.ANS\""}); }};
    if (const int ordinal = OrdinalOf(trace, rename)) {
      *name = candidate;
      return ordinal;
    }
  }
  return 0;
}

int SyncAfterRenameOrdinal(const std::vector<std::string>& trace) {
  int syncs = 0;
  bool renamed = false;
  for (const std::string& line : trace) {
    if (Holds(line, {"rename", "\"BULL.ANS\""})) renamed = true;
    if (line.find(" fsync(") == std::string::npos) continue;
    ++syncs;
    if (renamed) return syncs;
  }
  return 0;
}

struct Step {
  const char* what;
  std::string call;
  int ordinal;
  std::string name;  // the DOS name the run names
  std::string path;  // and its host path
};

// The steps of a run of the board in `dir`, each with the place of its call.
std::vector<Step> StepsOf(const fs::path& dir, const RunOptions& account = {}) {
  const std::vector<std::string> trace = TraceOf(dir, account);
  const std::string log = (dir / "CALLERS.LOG").string();
  const std::string ansi = (dir / "BULL.ANS").string();
  std::string rename;
  const int rename_ordinal = RenameOrdinal(trace, &rename);
  return {
      {"find", "newfstatat", OrdinalOf(trace, kLogFound), ".\\CALLERS.LOG", log},
      {"presence", "openat", OrdinalOf(trace, kLogPresent), ".\\CALLERS.LOG", log},
      {"scan open", "openat", OrdinalOf(trace, kLogOpened), ".\\CALLERS.LOG", log},
      {"second presence", "openat", OrdinalOf(trace, kLogPresent, true), ".\\CALLERS.LOG", log},
      {"same-file test", "newfstatat", OrdinalOf(trace, kSameFile), "BULL.ANS", ansi},
      {"create", "openat", OrdinalOf(trace, kCreated), "BULL.ANS", ansi},
      {"rename", rename, rename_ordinal, "BULL.ANS", ansi},
      {"directory sync", "fsync", SyncAfterRenameOrdinal(trace), "BULL.ANS", ansi},
  };
}

// An I/O error stops the run with 29 and names the file and the reason,
// whichever step meets it; only the directory's sync finds the bulletin in
// place already, and says that it may not survive a crash. Never does a
// fault count as a missing log.
TEST_F(FaultAnswersTest, AnIoErrorStopsTheRunWithItsNumberAtEveryStep) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  std::vector<RunOptions> accounts = {{}};
  if (geteuid() == 0 && Installed("setpriv")) {
    RunOptions other;
    other.wrapper = kAsOther;
    accounts.push_back(other);
  }
  for (const RunOptions& account : accounts) {
    NewFolder();
    Board(dir());
    if (!account.wrapper.empty()) {
      for (const auto& entry : fs::directory_iterator(dir())) Own(entry.path(), kOther, 0644);
      Own(dir(), kOther, 0755);
    }
    for (const Step& step : StepsOf(dir(), account)) {
      SCOPED_TRACE(std::string(account.wrapper.empty() ? "this account, " : "uid 65534, ") +
                   step.what);
      ASSERT_GT(step.ordinal, 0) << "no " << step.call << " for this step";
      Board(dir());
      if (!account.wrapper.empty()) {
        for (const auto& entry : fs::directory_iterator(dir())) Own(entry.path(), kOther, 0644);
      }
      RunOptions options =
          Traced({"-o", "/dev/null", "-e",
                  "inject=" + step.call + ":error=EIO:when=" + std::to_string(step.ordinal)});
      options.wrapper.insert(options.wrapper.end(), account.wrapper.begin(), account.wrapper.end());
      const auto [code, out] = Run(dir(), options);
      EXPECT_EQ(code, 29) << out;
      const bool in_place = std::string(step.what) == "directory sync";
      const std::string reason =
          in_place ? "in place, but the sync of its directory failed, so it may not survive a "
                     "crash: Input/output error"
                   : "Input/output error";
      EXPECT_NE(out.find("ksumma: run-time error 29: " + step.name + " (" + step.path +
                         "): " + reason + "\n"),
                std::string::npos)
          << out;
      EXPECT_EQ(out.find("not found"), std::string::npos) << out;
      EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOld);
      EXPECT_EQ(ReadFile(dir() / "BULL.ANS") == kOld, !in_place);
    }
  }
}

// A file that is not there has one answer for each file, whichever step
// finds it gone: for the caller log, at its find (a folder on the way is
// missing) or at its presence test, the bulletins of zeros; for a
// bulletin, at its find, its creation or its rename, error 3, the old
// bulletins kept.
TEST_F(FaultAnswersTest, AMissingFileHasOneAnswerWhicheverStepFindsIt) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  const std::vector<Step> steps = StepsOf(dir());
  const auto step_named = [&](const char* what) {
    for (const Step& step : steps) {
      if (std::string(step.what) == what) return step;
    }
    return Step{what, "", 0, "", ""};
  };
  const struct {
    const char* what;
    const char* log_dir;  // the record's LogDir
    const char* ansi;     // and its ANSI bulletin
    const char* step;     // where ENOENT is injected; null: nowhere
    int code;
  } cases[] = {
      {"the log's folder", "NOWHERE", "BULL.ANS", nullptr, 0},
      {"the log at its presence test", ".", "BULL.ANS", "presence", 0},
      {"the bulletin's folder", ".", "NOWHERE\\BULL.ANS", nullptr, 3},
      {"the bulletin's folder at its creation", ".", "BULL.ANS", "create", 3},
      {"the bulletin's folder at its rename", ".", "BULL.ANS", "rename", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Board(dir(), RecordImage({kNewIdText, "Sysop", "Board", c.log_dir, c.ansi, "BULL.ASC"}));
    RunOptions options;
    if (c.step != nullptr) {
      const Step step = step_named(c.step);
      ASSERT_GT(step.ordinal, 0);
      options =
          Traced({"-o", "/dev/null", "-e",
                  "inject=" + step.call + ":error=ENOENT:when=" + std::to_string(step.ordinal)});
    }
    const auto [code, out] = Run(dir(), options);
    EXPECT_EQ(code, c.code) << out;
    if (c.code == 0) {
      EXPECT_NE(out.find("ksumma: caller log not found (it must be readable and writable): "),
                std::string::npos)
          << out;
      EXPECT_NE(ReadFile(dir() / "BULL.ASC").find("0"), std::string::npos);
      EXPECT_NE(ReadFile(dir() / "BULL.ASC"), kOld);
    } else {
      EXPECT_NE(out.find("ksumma: run-time error 3: "), std::string::npos) << out;
      EXPECT_EQ(out.find("not found"), std::string::npos) << out;
      EXPECT_EQ(ReadFile(dir() / "BULL.ANS"), kOld);
      EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOld);
    }
  }
}

// A root run refuses a way another account could change with 78 and its
// screen, whether the find meets it or a later open does because the way
// changed while that open waited: here CALLERS.LOG is made a symlink of
// another account's then.
TEST_F(FaultAnswersTest, ARootRunsRefusalIsTheSameWhicheverStepMeetsIt) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  const std::vector<Step> steps = StepsOf(dir());
  const std::string line = "ksumma: not safe for a run as root: .\\CALLERS.LOG (" +
                           (dir() / "CALLERS.LOG").string() + "): ";
  const auto swap_in_link = [&] {
    fs::rename(dir() / "CALLERS.LOG", dir() / "REAL.LOG");
    fs::create_symlink("REAL.LOG", dir() / "CALLERS.LOG");
    Own(dir() / "CALLERS.LOG", kOther, 0);
  };
  {
    SCOPED_TRACE("find");
    Board(dir());
    swap_in_link();
    const auto [code, out] = Run(dir());
    EXPECT_EQ(code, 78) << out;
    EXPECT_NE(out.find(line + (dir() / "CALLERS.LOG").string() + " is a symlink owned by uid " +
                       std::to_string(kOther) +
                       "; every directory on the way must be root's and writable by no one else\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(".\\CALLERS.LOG Is Not Safe for a Run as root!"), std::string::npos) << out;
    EXPECT_EQ(ReadFile(dir() / "BULL.ANS"), kOld);
  }
  for (const Step& step : steps) {
    if (step.name != ".\\CALLERS.LOG" || step.call != "openat") continue;
    SCOPED_TRACE(step.what);
    fs::remove(dir() / "CALLERS.LOG");
    fs::remove(dir() / "REAL.LOG");
    Board(dir());
    HeadlessRun run(
        BinDir() / "ksumma", dir(), {},
        Traced({"-o", "/dev/null", "-e",
                "inject=openat:delay_enter=1500000:when=" + std::to_string(step.ordinal)}));
    std::this_thread::sleep_for(700ms);
    swap_in_link();
    EXPECT_EQ(run.Wait(30s), 78) << run.Output();
    EXPECT_NE(run.Output().find(line + "is a symlink, which a run as root does not follow\n"),
              std::string::npos)
        << run.Output();
    EXPECT_NE(run.Output().find(".\\CALLERS.LOG Is Not Safe for a Run as root!"), std::string::npos)
        << run.Output();
    EXPECT_EQ(ReadFile(dir() / "BULL.ANS"), kOld);
  }
}

// A root run on a board finds each file once: one walk from "/" for each of
// its four files, and the caller log named in four calls (the look in its
// directory, its presence test, its open for the scan, its second presence
// test).
TEST_F(FaultAnswersTest, ARootRunWalksToEachFileOnce) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  const std::vector<std::string> trace = TraceOf(dir());
  int walks = 0;
  int log_calls = 0;
  for (const std::string& line : trace) {
    if (Holds(line, {"openat(AT_FDCWD, \"/\","})) ++walks;
    if (Holds(line, {"CALLERS.LOG\""})) ++log_calls;
  }
  EXPECT_EQ(walks, 4);
  EXPECT_EQ(log_calls, 4);
  EXPECT_NE(ReadFile(dir() / "BULL.ANS"), kOld);
}

// A bulletin that is a character device is opened without waiting for it
// (a serial line without carrier) and never as the controlling terminal.
TEST_F(FaultAnswersTest, ADeviceBulletinIsOpenedWithoutWaiting) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir(), Record("/dev/null", "BULL.ASC"));
  const std::vector<std::string> trace = TraceOf(dir());
  int opens = 0;
  for (const std::string& line : trace) {
    if (!Holds(line, {"openat(", "\"null\", O_WRONLY"})) continue;
    ++opens;
    EXPECT_TRUE(Holds(line, {"O_NONBLOCK", "O_NOCTTY"})) << line;
  }
  EXPECT_EQ(opens, 1);
  EXPECT_NE(ReadFile(dir() / "BULL.ASC"), kOld);
}

}  // namespace
}  // namespace ks::test
