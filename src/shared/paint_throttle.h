// How often a presenter paints the model during continuous output: at most
// about 30 times a second, and the clock is read only at every 64th update,
// which keeps an update per character cheap. A wait or key read asks for a
// paint at once.
#pragma once

#include <chrono>

namespace ks {

class PaintThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr auto kFrame = std::chrono::milliseconds(33);

  // Whether an update should paint: always when `now`, else when a frame
  // has passed since the last paint.
  bool Due(bool now) {
    if (!now) {
      if (++updates_ < kUpdatesPerClockLook) return false;
      updates_ = 0;
      if (Clock::now() - last_paint_ < kFrame) return false;
    }
    updates_ = 0;
    return true;
  }
  void Painted() { last_paint_ = Clock::now(); }

 private:
  static constexpr unsigned kUpdatesPerClockLook = 64;
  unsigned updates_ = 0;
  Clock::time_point last_paint_;
};

}  // namespace ks
