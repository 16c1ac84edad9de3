/*
 * Checks that a real wait lasts its full time and that a pending stop cuts it short.
 */
#include "real_clock.h"

#include <gtest/gtest.h>

#include <chrono>

namespace ks {
namespace {

using std::chrono::steady_clock;

class RealClockTest : public ::testing::Test {
 protected:
  // The stop flag belongs to the process, so it is cleared before and after each test, or a
  // leftover stop would shorten the next wait.
  RealClockTest() { InitConsole(); }
  ~RealClockTest() override { InitConsole(); }

  // How long a wait of `ms` took.
  static steady_clock::duration Wait(unsigned ms) {
    const auto start = steady_clock::now();
    RealClock().Sleep(ms);
    return steady_clock::now() - start;
  }
};

TEST_F(RealClockTest, AWaitReallyPasses) { EXPECT_GE(Wait(120), std::chrono::milliseconds(120)); }

TEST_F(RealClockTest, APendingStopEndsAWaitAtOnce) {
  RequestStop(15);
  EXPECT_LT(Wait(5000), std::chrono::seconds(1));
  EXPECT_TRUE(StopPending());
}

}  // namespace
}  // namespace ks
