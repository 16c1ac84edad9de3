// The PC speaker of a Linux virtual console, sounded with the console's
// KIOCSOUND ioctl, as the DOS programs sounded it through the timer chip.
// It sounds only when the program's own terminal is a virtual console
// (/dev/tty1 ... /dev/tty63) that is the controlling terminal of its session
// and allows the ioctl: then the speaker is where the user sits. On any
// other terminal (the pseudo-terminal of ssh, tmux or a terminal window, a
// serial line) it stays silent, and the console's waits keep the time.
#pragma once

#include <sys/types.h>

namespace ks {

// Whether a terminal's device number is that of a Linux virtual console.
bool IsVirtualConsole(dev_t device);
// The KIOCSOUND argument for `hz`: the period in ticks of the PC's
// 1193182 Hz timer; 0 (silence) for 0 and for tones above the timer's rate.
unsigned long ToneCount(unsigned hz);

class PcSpeaker {
 public:
  // Takes the speaker of terminal `fd` when it may sound there; false, and
  // silent from then on, otherwise.
  bool Open(int fd);
  // Sounds `hz` until the next call; 0 silences. Nothing when not open.
  void Sound(unsigned hz);
  // Silences the speaker and lets the terminal go.
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace ks
