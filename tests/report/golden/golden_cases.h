// The inputs of the golden bulletin cases; make_golden.py holds the same
// inputs and writes each case's expected bulletin.ans and bulletin.asc.
#pragma once

#include <string>

#include "call_stats.h"
#include "console.h"

namespace ks::test {

// Holds fixed inputs for a bulletin: a date, two names and the counters, one table row per case.
// The rows go from counters all at zero, through counts of mixed width and names with bytes above
// ASCII, to names of 240 and 250 letters with every listed count at the 32-bit maximum.
struct GoldenCase {
  const char* name;
  DateParts today;
  std::string sysop;
  std::string bbs;
  CallStats stats;
};

// `length` letters from `first` on, going round the alphabet.
inline std::string LetterPattern(std::size_t length, char first) {
  std::string text;
  // The wrap goes back to first, so first must be 'a' or 'A' to stay within letters: 240 from 'a'
  // is nine rounds and six more, ending in 'f'.
  for (std::size_t i = 0; i < length; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

inline constexpr std::uint32_t kMaxCount = 4294967295u;

// The mixed_counts figures sit on both sides of a digit boundary, such as 9 and 10 or 9999 and
// 10000.
inline const GoldenCase kGoldenCases[] = {
    {"all_zero", {1995, 12, 25}, "John Doe", "The Example BBS", {}},
    {"mixed_counts",
     {2026, 7, 4},
     "Sam \x8E. Sysop",
     "Caf\x82 \xB0\xB1\xB2 Online",
     {.Calls = 12345,
      .Bps2400 = 0,
      .Bps4800 = 9,
      .Bps7200 = 10,
      .Bps9600 = 99,
      .Bps12000 = 100,
      .Bps14400 = 999,
      .Bps16800 = 1000,
      .Bps19200 = 65535,
      .Bps21600 = 65536,
      .Bps24000 = 70000,
      .Bps26400 = 123456,
      .Bps28800 = 7,
      .Bulletins = 4242,
      .Doors = 365,
      .Messages = 1234,
      .NewUsers = 42,
      .LocalLogons = 3,
      .CarrierDrops = 77,
      .ChatRequests = 5,
      .Downloads = 9999,
      .Uploads = 10000,
      .BadPasswords = 123456}},
    {"long_names",
     {1995, 12, 25},
     LetterPattern(240, 'a'),
     LetterPattern(250, 'A'),
     {kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount,
      kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount,
      kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount, kMaxCount}},
};

}  // namespace ks::test
