// A bulletin file read for showing. A bulletin is text of code page 437 with
// ANSI sequences: a regular file of at most kMaxBulletinBytes, no line (the
// bytes between two line ends) longer than kMaxLineBytes, no NUL byte,
// which marks a file that is not text, and at most kMaxPages pages as
// ShowBulletin shows them (PageCount, bulletin_view.h): a page ends at each
// "@PAUSE@" and at the end of the text unless it ends with one, so a text of
// 1000 pages is shown and one of 1001 (1000 pauses and text after the last)
// is refused. A DOS end-of-file byte (Ctrl+Z, 1Ah) ends the text; what
// follows it (a SAUCE record of ANSI art) is not shown.
//
// A file is opened once for each read and judged on that descriptor
// (whole_file.h), so a FIFO or device put in a file's place is refused
// without waiting on it. Each read gives the file's stamp, which tells a
// later read that it found the same file, unchanged.
#pragma once

#include <cstddef>
#include <string>

#include "whole_file.h"

namespace ks {

inline constexpr std::size_t kMaxBulletinBytes = 1 << 20;
inline constexpr std::size_t kMaxLineBytes = 1 << 16;
inline constexpr std::size_t kMaxPages = 1000;

struct BulletinSource {
  bool ok = false;
  std::string bytes;  // the text, up to the end-of-file byte
  std::string error;  // why it cannot be shown, for "ksview: NAME: error"
  FileStamp stamp;    // of the file read
};

// Reads the file at `path` whole, or says why it is not a bulletin.
BulletinSource ReadBulletin(const std::string& path);
// Reads the file at `path` again, refusing it unless it is still the file
// of `checked`, unchanged, and a bulletin.
BulletinSource ReadBulletinAgain(const std::string& path, const FileStamp& checked);
// The checks of the text alone: `bytes` cut at its end-of-file byte, or why
// they are not a bulletin.
BulletinSource CheckBulletin(std::string bytes);

}  // namespace ks
