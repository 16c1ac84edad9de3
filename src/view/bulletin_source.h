// A bulletin file read for showing. A bulletin is text of code page 437 with
// ANSI sequences: a regular file of at most kMaxBulletinBytes, no line (the
// bytes between two line ends) longer than kMaxLineBytes, no NUL byte,
// which marks a file that is not text, and at most kMaxPages pauses. A DOS end-of-file byte (Ctrl+Z, 1Ah)
// ends the text; what follows it (a SAUCE record of ANSI art) is not shown.
#pragma once

#include <cstddef>
#include <string>

namespace ks {

inline constexpr std::size_t kMaxBulletinBytes = 1 << 20;
inline constexpr std::size_t kMaxLineBytes = 1 << 16;
inline constexpr std::size_t kMaxPages = 1000;

struct BulletinSource {
  bool ok = false;
  std::string bytes;  // the text, up to the end-of-file byte
  std::string error;  // why it cannot be shown, for "ksview: NAME: error"
};

// Reads the file at `path` whole, or says why it is not a bulletin.
BulletinSource ReadBulletin(const std::string& path);
// The checks of the text alone: `bytes` cut at its end-of-file byte, or why
// they are not a bulletin.
BulletinSource CheckBulletin(std::string bytes);

}  // namespace ks
