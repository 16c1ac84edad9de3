// How often a presenter paints the model during continuous output: at most
// about 30 times a second, and the clock is read only at every 64th update,
// which keeps an update per character cheap. A wait or key read asks for a
// paint at once; a read that may block repaints at most once a frame.
#pragma once

#include <chrono>

namespace ks {

class PaintThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = Clock::time_point (*)();
  static constexpr auto kFrame = std::chrono::milliseconds(33);
  static constexpr unsigned kUpdatesPerClockLook = 64;

  // `now` tells the time; the steady clock's unless a test gives its own.
  explicit PaintThrottle(Now now = [] { return Clock::now(); }) : now_(now) {}

  // Whether an update should paint: always when `now`, else when a frame
  // has passed since the last paint.
  bool Due(bool now) {
    if (!now) {
      if (++updates_ < kUpdatesPerClockLook) return false;
      updates_ = 0;
      if (now_() - last_paint_ < kFrame) return false;
    }
    updates_ = 0;
    return true;
  }
  void Painted() { last_paint_ = now_(); }

  // Whether a read that may block should paint: when a frame has passed
  // since the last such paint.
  bool DueBeforeRead() {
    const Clock::time_point time = now_();
    if (time - last_read_paint_ < kFrame) return false;
    last_read_paint_ = time;
    return true;
  }

 private:
  Now now_;
  unsigned updates_ = 0;
  Clock::time_point last_paint_;
  Clock::time_point last_read_paint_;
};

}  // namespace ks
