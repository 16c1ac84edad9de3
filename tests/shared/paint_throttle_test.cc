/*
 * Drives the throttle with a clock that moves only when a test moves it, so frame limits are
 * checked to the millisecond without sleeping. The fake time is shared by the tests, so each sets
 * it back before it builds its throttle. Continuous output, forced updates and reads are each
 * tried inside and outside a frame.
 */
#include "paint_throttle.h"

#include <gtest/gtest.h>

namespace ks {
namespace {

using std::chrono::milliseconds;

PaintThrottle::Clock::time_point fake_now;

PaintThrottle::Clock::time_point FakeNow() { return fake_now; }

// The number of updates without `now` until the throttle lets one paint.
int UpdatesUntilDue(PaintThrottle& throttle, int most = 1000) {
  for (int updates = 1; updates <= most; ++updates) {
    if (throttle.Due(false)) return updates;
  }
  // 0 means no update was let through, as the count of a due one starts at 1.
  return 0;
}

TEST(PaintThrottleTest, ContinuousOutputPaintsOnceAFrameLookingAtTheClockEvery64thUpdate) {
  fake_now = {};
  PaintThrottle throttle(FakeNow);
  fake_now += milliseconds(1000);
  EXPECT_EQ(UpdatesUntilDue(throttle), 64);
  throttle.Painted();
  fake_now += milliseconds(20);
  EXPECT_EQ(UpdatesUntilDue(throttle, 640), 0);  // within the frame: never
  // 20 + 13 = 33 ms since the paint, which is enough; the 640 updates before were ten full rounds
  // of 64, so the count starts fresh here.
  fake_now += milliseconds(13);
  EXPECT_EQ(UpdatesUntilDue(throttle), 64);
}

TEST(PaintThrottleTest, ANowUpdatePaintsAtOnceAndStartsTheCountAgain) {
  fake_now = {};
  PaintThrottle throttle(FakeNow);
  for (int i = 0; i < 63; ++i) EXPECT_FALSE(throttle.Due(false));
  EXPECT_TRUE(throttle.Due(true));
  throttle.Painted();
  EXPECT_TRUE(throttle.Due(true));  // within the frame too
  fake_now += milliseconds(100);
  // Without a fresh count the 63 updates above would make the very next one due.
  EXPECT_EQ(UpdatesUntilDue(throttle), 64);
}

TEST(PaintThrottleTest, AReadPaintsAtMostOnceAFrame) {
  fake_now = {};
  fake_now += milliseconds(1000);
  PaintThrottle throttle(FakeNow);
  EXPECT_TRUE(throttle.DueBeforeRead());
  // No Painted() call stands between the two, so a true answer itself starts the frame.
  EXPECT_FALSE(throttle.DueBeforeRead());
  fake_now += milliseconds(32);
  EXPECT_FALSE(throttle.DueBeforeRead());
  fake_now += milliseconds(1);
  EXPECT_TRUE(throttle.DueBeforeRead());
}

}  // namespace
}  // namespace ks
