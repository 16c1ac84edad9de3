/*
 * Feeds bytes through a pipe put in place of standard input and checks the keys ReadKey makes of
 * them, and that a break or stop request wins over typed input. The fixture's destructor restores
 * the descriptor, then flushes the key source and resets the console, since both outlive a test.
 */
#include "stdin_bytes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>

namespace ks {
namespace {

using namespace std::string_view_literals;

// Standard input replaced by a pipe for the length of a test.
class StdinBytesTest : public ::testing::Test {
 protected:
  StdinBytesTest() : saved_stdin_(dup(STDIN_FILENO)) { InitConsole(); }
  ~StdinBytesTest() override {
    if (writer_ >= 0) close(writer_);
    dup2(saved_stdin_, STDIN_FILENO);
    close(saved_stdin_);
    StdinKeySource().Flush();
    InitConsole();
  }

  // Makes `bytes` the input; the input ends after them unless `keep_open`.
  void Feed(std::string_view bytes, bool keep_open = false) {
    // Everything is written before anyone reads, so the bytes must fit the pipe's buffer.
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    dup2(ends[0], STDIN_FILENO);
    close(ends[0]);
    if (keep_open) {
      writer_ = ends[1];
    } else {
      close(ends[1]);
    }
  }

  int saved_stdin_;
  int writer_ = -1;
};

TEST_F(StdinBytesTest, TheKeysOfStandardInputEndWithCtrlBreak) {
  // DEL is read as key 8, and the two UTF-8 bytes of é as the one key 0x82.
  Feed("a\x7F\xC3\xA9"sv);
  for (int key : {int{'a'}, 8, 0x82}) EXPECT_EQ(StdinKeySource().ReadKey(), key);
  EXPECT_FALSE(BreakPending());
  EXPECT_EQ(StdinKeySource().ReadKey(), KeySource::kNoKey);
  EXPECT_TRUE(BreakPending());
}

TEST_F(StdinBytesTest, APendingBreakComesBeforeTypedKeys) {
  Feed("x");
  RequestBreak();
  EXPECT_EQ(StdinKeySource().ReadKey(), KeySource::kNoKey);
  InitConsole();
  EXPECT_EQ(StdinKeySource().ReadKey(), 'x');
}

TEST_F(StdinBytesTest, ABreakEndsAWaitForInput) {
  // An open write end makes the read wait instead of meeting the end of input.
  Feed("", true);
  std::thread signal([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    RequestStop(15);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(StdinKeySource().ReadKey(), KeySource::kNoKey);
  signal.join();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2));
  EXPECT_TRUE(StopPending());
}

}  // namespace
}  // namespace ks
