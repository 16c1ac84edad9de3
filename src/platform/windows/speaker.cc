#include "speaker.h"

#include <windows.h>

#include <algorithm>
#include <atomic>

namespace ks {
namespace {

constexpr unsigned kLowestTone = 37, kHighestTone = 32767;  // what Beep can play

std::atomic<unsigned> speaker_hz{0};

}  // namespace

void SetSpeakerTone(unsigned hz) { speaker_hz = hz; }

// Beep plays the tone for the wait's length; where it returns early (no
// speaker, Wine) the rest of the time is still waited.
bool SoundWhileWaiting(unsigned ms) {
  const unsigned hz = speaker_hz;
  if (hz == 0 || ms == 0) return false;
  const ULONGLONG start = GetTickCount64();
  Beep(std::clamp(hz, kLowestTone, kHighestTone), ms);
  const ULONGLONG spent = GetTickCount64() - start;
  if (spent < ms) ::Sleep(static_cast<DWORD>(ms - spent));
  return true;
}

}  // namespace ks
