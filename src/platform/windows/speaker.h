// The PC speaker on Windows. A tone set here sounds, through Beep, while
// the program waits, as the speaker sounded from Sound until NoSound.
#pragma once

namespace ks {

void SetSpeakerTone(unsigned hz);  // 0 silences it
// Sounds the tone set for `ms` and returns true; false, at once, when the
// speaker is silent.
bool SoundWhileWaiting(unsigned ms);

}  // namespace ks
