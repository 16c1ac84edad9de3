// The host's clock on Windows, and the speaker that sounds while it waits.
#include <windows.h>

#include <algorithm>
#include <atomic>

#include "real_clock.h"
#include "win_speaker.h"

namespace ks {
namespace {

constexpr unsigned kSliceMs = 50;  // how soon a stop (the console closed) ends a wait
constexpr unsigned kLowestTone = 37, kHighestTone = 32767;  // what Beep can play

std::atomic<unsigned> speaker_hz{0};

// Beep plays the tone for the wait's length; where it returns early (no
// speaker, Wine) the rest of the time is still waited.
void SoundFor(unsigned hz, unsigned ms) {
  const ULONGLONG start = GetTickCount64();
  Beep(std::clamp(hz, kLowestTone, kHighestTone), ms);
  const ULONGLONG spent = GetTickCount64() - start;
  if (spent < ms) ::Sleep(static_cast<DWORD>(ms - spent));
}

class HostClock final : public Clock {
 public:
  void Sleep(unsigned ms) override {
    if (const unsigned hz = speaker_hz; hz != 0 && ms > 0) return SoundFor(hz, ms);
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

void SetSpeakerTone(unsigned hz) { speaker_hz = hz; }

Clock& RealClock() {
  static HostClock clock;
  return clock;
}

}  // namespace ks
