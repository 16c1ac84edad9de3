// The host's clock on Windows; a wait sounds the speaker's tone when one is set.
#include "real_clock.h"

#include <windows.h>

#include <algorithm>

#include "speaker.h"

namespace ks {
namespace {

constexpr unsigned kSliceMs = 50;  // how soon a stop (the console closed) ends a wait

class HostClock final : public Clock {
 public:
  void Sleep(unsigned ms) override {
    if (StopPending() || SoundWhileWaiting(ms)) return;
    while (ms > 0 && !StopPending()) {
      const unsigned slice = std::min(ms, kSliceMs);
      ::Sleep(slice);
      ms -= slice;
    }
  }
  DateParts Today() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wYear, t.wMonth, t.wDay};
  }
  TimeParts Now() override {
    SYSTEMTIME t;
    GetLocalTime(&t);
    return {t.wHour, t.wMinute, t.wSecond, t.wMilliseconds / 10};
  }
};

}  // namespace

Clock& RealClock() {
  static HostClock clock;
  return clock;
}

}  // namespace ks
