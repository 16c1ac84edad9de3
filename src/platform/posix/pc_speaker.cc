#include "pc_speaker.h"

#include <linux/kd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace ks {
namespace {

constexpr unsigned kTtyMajor = 4;  // virtual consoles 1-63, then serial lines
constexpr unsigned kLastConsole =
    63;  // minor 0 is "the current console", not a terminal of its own
constexpr unsigned long kTimerHz = 1193182;

// Whether `fd` is the controlling terminal of this process: only then has
// the terminal a foreground process group to tell.
bool IsOwnTerminal(int fd) { return tcgetpgrp(fd) != -1; }

}  // namespace

bool IsVirtualConsole(dev_t device) {
  return major(device) == kTtyMajor && minor(device) >= 1 && minor(device) <= kLastConsole;
}

unsigned long ToneCount(unsigned hz) { return hz == 0 ? 0 : kTimerHz / hz; }

bool PcSpeaker::Open(int fd) {
  Close();
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode) || !IsVirtualConsole(st.st_rdev) ||
      !IsOwnTerminal(fd)) {
    return false;
  }
  // Silencing asks the console whether it lets this process sound it.
  if (ioctl(fd, KIOCSOUND, 0UL) != 0) return false;
  fd_ = fd;
  return true;
}

void PcSpeaker::Sound(unsigned hz) {
  if (fd_ >= 0) ioctl(fd_, KIOCSOUND, ToneCount(hz));
}

void PcSpeaker::Close() {
  Sound(0);
  fd_ = -1;
}

}  // namespace ks
