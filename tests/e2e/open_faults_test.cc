// ksumma's opens under faults of every account: KSUMMA.CFG opened once, a
// lack of descriptors, presence tests that fail for other reasons than
// absence, and the leftovers of a killed run.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "board_run.h"

namespace ks::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using OpenFaultsTest = BoardRunTest;

// KSUMMA.CFG is opened once by each program, however many tests it passes.
TEST_F(OpenFaultsTest, EachProgramOpensKsummaCfgOnce) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  for (const char* program : {"ksumma", "ksummcfg"}) {
    SCOPED_TRACE(program);
    const fs::path trace = dir() / "trace";
    HeadlessRun run(BinDir() / program, dir(), {},
                    Traced({"-o", trace.string(), "-e", "trace=open,openat,openat2"}));
    run.Wait(30s);
    std::ifstream lines(trace);
    int opens = 0;
    for (std::string line; std::getline(lines, line);) {
      if (line.find("KSUMMA.CFG\"") != std::string::npos) ++opens;
    }
    EXPECT_EQ(opens, 1) << ReadFile(trace);
    fs::remove(trace);
  }
}

// Short of descriptors, no file is "not found" or "gone": with any limit
// the run either completes or stops with 4, as DOS numbers too many open
// files, says so on standard error and keeps yesterday's bulletins.
TEST_F(OpenFaultsTest, ALackOfDescriptorsIsARunTimeErrorNotAMissingLog) {
#if defined(KSUMMA_PROGRAMS_EMULATED)
  GTEST_SKIP() << "the emulator and its start script hold descriptors of their own";
#elif defined(KS_SANITIZED_PROGRAMS)
  GTEST_SKIP() << "the sanitizer runtime needs descriptors of its own";
#endif
  KS_NEED_TOOL(Installed("prlimit"), "prlimit");
  std::vector<std::vector<std::string>> accounts = {{}};
  if (geteuid() == 0 && Installed("setpriv")) accounts.push_back(kAsOther);
  for (const auto& account : accounts) {
    for (int limit = 4; limit <= 7; ++limit) {
      SCOPED_TRACE((account.empty() ? "this account, " : "uid 65534, ") + std::to_string(limit));
      NewFolder();
      Board(dir());
      if (!account.empty()) {
        for (const auto& entry : fs::directory_iterator(dir())) Own(entry.path(), kOther, 0644);
        Own(dir(), kOther, 0755);
      }
      RunOptions options;
      options.wrapper = {"prlimit", "--nofile=" + std::to_string(limit), "--"};
      options.wrapper.insert(options.wrapper.end(), account.begin(), account.end());
      const auto [code, out] = Run(dir(), options);
      EXPECT_EQ(out.find("not found"), std::string::npos) << out;
      EXPECT_EQ(out.find("gone"), std::string::npos) << out;
      if (code == 0) {
        EXPECT_NE(ReadFile(dir() / "BULL.ASC"), kOld);
        continue;
      }
      EXPECT_EQ(code, 4) << out;
      EXPECT_NE(out.find("Runtime error 004 at "), std::string::npos) << out;
      EXPECT_NE(out.find("): Too many open files\n"), std::string::npos) << out;
      EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOld);
    }
  }
}

// The ordinals, among the program's openat calls, of those that name
// `name`: a run under strace with nothing injected.
std::vector<int> OpensOf(const fs::path& dir, const std::string& name) {
  const fs::path trace = dir / "trace";
  HeadlessRun(BinDir() / "ksumma", dir, {}, Traced({"-o", trace.string(), "-e", "trace=openat"}))
      .Wait(30s);
  std::vector<int> ordinals;
  std::ifstream lines(trace);
  int ordinal = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("openat(") == std::string::npos) continue;
    ++ordinal;
    if (line.find('"' + name + '"') != std::string::npos) ordinals.push_back(ordinal);
  }
  fs::remove(trace);
  return ordinals;
}

// Each test of the caller log's presence that fails for another reason
// than its absence stops the run with that error's number.
TEST_F(OpenFaultsTest, APresenceTestFailingForAnyOtherReasonStopsTheRun) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  // The first and the last open of the log are its two presence tests.
  const std::vector<int> opens = OpensOf(dir(), "CALLERS.LOG");
  ASSERT_EQ(opens.size(), 3u);
  Board(dir());  // yesterday's bulletins again
  const struct {
    const char* error;
    int code;
    const char* reason;
  } cases[] = {{"EMFILE", 4, "Too many open files"},
               {"ENFILE", 4, "Too many open files in system"},
               {"ENOMEM", 8, "Cannot allocate memory"},
               {"EIO", 29, "Input/output error"}};
  for (const int open : {opens.front(), opens.back()}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::to_string(open) + " " + c.error);
      const std::string inject =
          "inject=openat:error=" + std::string(c.error) + ":when=" + std::to_string(open);
      const auto [code, out] = Run(dir(), Traced({"-o", "/dev/null", "-e", inject}));
      EXPECT_EQ(code, c.code) << out;
      EXPECT_NE(out.find("ksumma: run-time error " + std::to_string(c.code) + ": .\\CALLERS.LOG (" +
                         (dir() / "CALLERS.LOG").string() + "): " + c.reason + "\n"),
                std::string::npos)
          << out;
      EXPECT_EQ(out.find("not found"), std::string::npos) << out;
      EXPECT_EQ(ReadFile(dir() / "BULL.ASC"), kOld);
    }
  }
}

// A run killed between the new file and its rename leaves that file; the
// next run removes it, and only such files of its own account whose
// process is gone.
TEST_F(OpenFaultsTest, ALeftoverOfAKilledRunIsRemovedByTheNextRun) {
  KS_NEED_TOOL(Installed("strace"), "strace");
  Board(dir());
  {
    HeadlessRun run(
        BinDir() / "ksumma", dir(), {},
        Traced({"-o", "/dev/null", "-e", "trace=write", "-e", "inject=write:delay_enter=1000000"}));
    std::optional<pid_t> ksumma;
    ASSERT_TRUE(TmuxSession::Poll(
        [&] { return EntryCount(dir()) > 5 && (ksumma = TracedChild(run.pid())); }, 20s));
    ASSERT_EQ(kill(*ksumma, SIGKILL), 0);
    run.Wait(10s);
  }
  std::set<std::string> leftovers;
  for (const std::string& name : Entries(dir())) {
    if (name.starts_with(".ks-")) leftovers.insert(name);
  }
  ASSERT_EQ(leftovers.size(), 1u) << "the killed run left no new file";
  // Files that only look alike, or are alive, or another account's, stay.
  const pid_t dead = fork();
  if (dead == 0) _exit(0);
  waitpid(dead, nullptr, 0);
  const std::string live = ".ks-" + std::to_string(getpid()) + "-0.new";
  std::set<std::string> stay = {live, ".ks-" + std::to_string(dead) + "-0.new.old", ".ks-x-0.new",
                                ".ks-" + std::to_string(dead) + "-0.NEW"};
  const std::string others = ".ks-" + std::to_string(dead) + "-1.new";
  if (geteuid() == 0) stay.insert(others);
  for (const std::string& name : stay) WriteFile(dir() / name, "keep");
  if (geteuid() == 0) Own(dir() / others, kOther, 0644);
  const auto [code, out] = Run(dir());
  EXPECT_EQ(code, 0) << out;
  std::set<std::string> expected = {"BULL.ANS", "BULL.ASC", "CALLERS.LOG", "KSUMMA.CFG",
                                    "headless.out"};
  expected.insert(stay.begin(), stay.end());
  EXPECT_EQ(Entries(dir()), expected);
}

}  // namespace
}  // namespace ks::test
