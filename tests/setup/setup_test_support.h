// What the setup tests share: key scripts, a record to start from, and the
// form of the run-time error line.
#pragma once

#include <string>
#include <vector>

#include "record_image.h"

namespace ks {

inline const std::vector<int> kDown = {0, 80};
inline const std::vector<int> kUp = {0, 72};
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
// How long the frame, the tune and the closing screen wait.
inline constexpr unsigned long long kFrameMs = 2650, kTuneMs = 1847, kClosingMs = 1500;

// Keys built from pieces: key lists, single keys and typed text.
struct KeyScript {
  std::vector<int> keys;
  KeyScript& operator<<(const std::vector<int>& more) {
    keys.insert(keys.end(), more.begin(), more.end());
    return *this;
  }
  KeyScript& operator<<(int key) { return *this << std::vector<int>{key}; }
  KeyScript& operator<<(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) *this << static_cast<unsigned char>(*p);
    return *this;
  }
};

// Down to menu entry `entry` from entry 1, and Enter.
inline KeyScript Open(int entry) {
  KeyScript script;
  for (int i = 1; i < entry; ++i) script << kDown;
  return script << kEnter;
}

// One field set per slot, and bytes past the lengths that must survive.
inline std::string StartImage() {
  std::string image =
      test::RecordImage({"Id", "Sys Op 1", "Bbs 2", "C:\\DIR3", "C:\\ANSI.4", "C:\\ASCII.5"});
  image[256 + 100] = 'S';
  image[1535] = 'E';
  return image + "TAIL";
}

}  // namespace ks
