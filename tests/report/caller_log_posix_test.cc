// The caller-log scan on a POSIX host's files: a read that fails, a log
// cut short while it is mapped, and a log through a pipe while SIGINT, the
// programs' Ctrl+Break, arrives.
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include "found.h"
#include "caller_log.h"
#include "caller_log_fixture.h"
#include "console.h"
#include "program.h"
#include "temp_dir.h"
#include "test_host.h"

namespace ks {
namespace {

TEST_F(CallerLogTest, AReadErrorStopsWithTheRunTimeErrorReport) {
  const test::Outcome outcome = test::RunInProcess([](int, char**) {
    DosFile log;
    CheckIo(log.OpenRead(test::ToRead("/proc/self/mem")));  // reading its first page fails with EIO
    CallStats stats;
    ScanCallerLog(log, stats);
  });
  EXPECT_EQ(outcome.exit_code, 30);
  ASSERT_TRUE(outcome.run_error.has_value());
  EXPECT_EQ(outcome.run_error->substr(0, 21), "Runtime error 030 at ");
}

// Another program cuts the log to its first 1 MiB at a moment of the scan
// (before it, between windows, or under one, where the pass faults): the
// scan then counts as reads would, what it met before the cut and the log's
// new end after it, never less than the 1 MiB that stays.
TEST_F(CallerLogTest, ALogCutShortDuringTheScanEndsWhereReadsWouldEnd) {
  test::ScopedTempDir dir;
  const std::string line = "Call Number\r\n";
  const std::size_t lines = 16 * 1024 * 1024 / line.size();
  const std::string log = Repeat(line, lines);
  constexpr std::size_t kKept = 1024 * 1024;
  for (int delay_us = 0; delay_us <= 6000; delay_us += 400) {
    test::WriteFile("CALLERS.LOG", log);
    DosFile file;
    ASSERT_EQ(file.OpenRead(test::ToRead("CALLERS.LOG")), 0);
    std::thread cutter([delay_us] {
      std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
      truncate("CALLERS.LOG", kKept);
    });
    CallStats stats;
    ScanCallerLog(file, stats);
    cutter.join();
    EXPECT_GE(stats.Calls, kKept / line.size()) << delay_us;
    EXPECT_LE(stats.Calls, lines) << delay_us;
  }
}

void RequestBreakOnSignal(int) { RequestBreak(); }

// The log comes through a pipe; Ctrl+Break arrives as SIGINT once the
// first sixth of it is in. The scan must stop and leave the rest unread.
TEST_F(CallerLogTest, CtrlBreakIsNoticedWhileTheLogIsRead) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  struct sigaction on_int = {}, old_int = {}, ignore = {}, old_pipe = {};
  on_int.sa_handler = RequestBreakOnSignal;
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGINT, &on_int, &old_int);
  sigaction(SIGPIPE, &ignore, &old_pipe);
  const std::string part = Repeat("Call Number\r\n", 10000);
  const pthread_t scanner = pthread_self();
  std::size_t sent = 0;
  std::thread writer([&] {
    for (int i = 0; i < 6 && sent == i * part.size(); ++i) {
      for (std::size_t done = 0; done < part.size();) {
        const ssize_t n = write(fds[1], part.data() + done, part.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
        sent += static_cast<std::size_t>(n);
      }
      if (i == 0) pthread_kill(scanner, SIGINT);
    }
    close(fds[1]);  // a scan that missed the break reads to the end
  });
  DosFile log;
  ASSERT_EQ(log.OpenRead(test::ToRead("/proc/self/fd/" + std::to_string(fds[0]))), 0);
  close(fds[0]);
  int exit_code = -1;
  try {
    CallStats stats;
    ScanCallerLog(log, stats);
  } catch (const ProgramExit& e) {
    exit_code = e.code;
  }
  log.Close();  // the writer now fails with EPIPE
  writer.join();
  sigaction(SIGINT, &old_int, nullptr);
  sigaction(SIGPIPE, &old_pipe, nullptr);

  EXPECT_EQ(exit_code, 255);
  EXPECT_LT(sent, 6 * part.size());
  EXPECT_EQ(test::RowText(14).substr(0, 2), "^C");
  EXPECT_EQ(CurrentScreen().cursor.row, 15);
}

}  // namespace
}  // namespace ks
