// The PC speaker on Windows. A tone set here sounds, through Beep, while
// the program waits, as the speaker sounded from Sound until NoSound.
#pragma once

namespace ks {

void SetSpeakerTone(unsigned hz);  // 0 silences it

}  // namespace ks
