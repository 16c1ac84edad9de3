#include "real_clock.h"

#include <time.h>

#include <ctime>

namespace ks {
namespace {

class HostClock final : public Clock {
 public:
  // Sleeps in slices so that a stop signal ends a long wait early.
  void Sleep(unsigned ms) override {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && !StopPending()) {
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
