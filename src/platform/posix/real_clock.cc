#include "real_clock.h"

#include <time.h>

#include <ctime>

namespace ks {
namespace {

class HostClock final : public Clock {
 public:
  // A stop signal ends the wait (nanosleep returns when it arrives); with a
  // stop already pending nothing is waited.
  void Sleep(unsigned ms) override {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (!StopPending() && nanosleep(&left, &left) != 0) {
    }
  }
  DateParts Today() override {
    const std::tm t = LocalNow(nullptr);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  }
  TimeParts Now() override {
    long nanos = 0;
    const std::tm t = LocalNow(&nanos);
    return {t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(nanos / 10000000L)};
  }

 private:
  static std::tm LocalNow(long* nanos) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (nanos != nullptr) *nanos = now.tv_nsec;
    std::tm t{};
    localtime_r(&now.tv_sec, &t);
    return t;
  }
};

}  // namespace

Clock& RealClock() {
  static HostClock clock;
  return clock;
}

}  // namespace ks
