// The 24 texts of the caller-log scan and the tables built from them at
// compile time: the filter's half-byte tables, the slot table that tells
// which text a place can hold, and the two exclusions.
#pragma once

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "call_stats.h"

namespace ks {

// The tests of the scan, in the order they are made: each text, its group
// in the filter, and the counter a line that holds it raises. A test is
// named by its place in this table. Texts share a group where their first
// bytes share half-bytes, so that a group lets few other bytes through.
struct LogText {
  std::string_view text;
  int group;  // 0-7: texts whose first three bytes go together in the filter
  std::uint32_t CallStats::*counter;
};

inline constexpr std::size_t kLogTests = 24;
inline constexpr std::array<LogText, kLogTests> kLogTexts = {{
    {"Call Number",         1, &CallStats::Calls},
    {"at 0 baud",           0, &CallStats::LocalLogons},
    {"Read Bulletin",       2, &CallStats::Bulletins},
    {"Read Door Bull",      2, &CallStats::Bulletins},
    {"NEW USER added",      3, &CallStats::NewUsers},
    {"at 2400",             0, &CallStats::Bps2400},
    {"at 4800",             0, &CallStats::Bps4800},
    {"at 7200",             0, &CallStats::Bps7200},
    {"at 9600",             0, &CallStats::Bps9600},
    {"at 12000",            0, &CallStats::Bps12000},
    {"at 14400",            0, &CallStats::Bps14400},
    {"at 16800",            0, &CallStats::Bps16800},
    {"at 19200",            0, &CallStats::Bps19200},
    {"at 21600",            0, &CallStats::Bps21600},
    {"at 24000",            0, &CallStats::Bps24000},
    {"at 26400",            0, &CallStats::Bps26400},
    {"at 28800",            0, &CallStats::Bps28800},
    {"Entered message",     4, &CallStats::Messages},
    {"Loss of carrier",     6, &CallStats::CarrierDrops},
    {"Executed door",       5, &CallStats::Doors},
    {"Requested chat",      2, &CallStats::ChatRequests},
    {"Downloaded ",         4, &CallStats::Downloads},
    {"Uploaded fi",         7, &CallStats::Uploads},
    {"Incorrect password",  1, &CallStats::BadPasswords},
}};

// One more tally that nothing reads: a place that matches nothing counts
// there, so that counting needs no branch.
inline constexpr std::uint8_t kNoTest = kLogTests;
inline constexpr std::size_t kTallies = kLogTests + 1;  // one per test and one for kNoTest

// The test that looks for `text`.
constexpr std::uint8_t TestOf(std::string_view text) {
  for (std::size_t test = 0; test < kLogTests; ++test) {
    if (kLogTexts[test].text == text) return static_cast<std::uint8_t>(test);
  }
  throw "no test looks for this text";
}

inline constexpr std::size_t kLongestText = [] {
  std::size_t longest = 0;
  for (const LogText& t : kLogTexts) longest = std::max(longest, t.text.size());
  return longest;
}();

// --- The filter: per position, the groups that allow a low or a high half-byte.

inline constexpr int kFilterBytes = 3;

struct NibbleTables {
  alignas(16) std::uint8_t lo[kFilterBytes][16] = {};
  alignas(16) std::uint8_t hi[kFilterBytes][16] = {};
};

inline constexpr NibbleTables kNibbles = [] {
  NibbleTables t;
  for (const LogText& entry : kLogTexts) {
    for (int j = 0; j < kFilterBytes; ++j) {
      const auto byte = static_cast<std::uint8_t>(entry.text[j]);
      t.lo[j][byte & 15] |= static_cast<std::uint8_t>(1u << entry.group);
      t.hi[j][byte >> 4] |= static_cast<std::uint8_t>(1u << entry.group);
    }
  }
  return t;
}();

// --- Which text a place can hold.
//
// Every text is at least seven bytes long, and only "at 2400" and "at 24000"
// share their first seven. A multiplicative hash of a place's first seven
// bytes, chosen at compile time so that no two different starts meet, names
// the one slot to try. A slot holds its text, and where a text one byte
// longer shares the start ("at 24000"), that text's last byte after it.

inline constexpr std::size_t kKeyBytes = 7;
inline constexpr int kSlotBits = 7;
inline constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;
inline constexpr std::size_t kPatternBytes = 32;

// Up to eight bytes as the word a load from memory gives them.
constexpr std::uint64_t PackWord(const std::uint8_t* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8 && i < count; ++i) {
    word |= std::uint64_t{bytes[i]} << (std::endian::native == std::endian::little ? 8 * i
                                                                                   : 8 * (7 - i));
  }
  return word;
}

struct alignas(64) Slot {
  std::array<std::uint8_t, kPatternBytes> pattern{};
  std::uint32_t mask = 0;  // bit i set: pattern byte i is a byte of the text
  std::uint8_t length = 0;
  // The test a place counts for, by what it agrees with: [2 * whole text +
  // longer text's byte]. Without a longer text both of the last name it. A
  // slot that holds no text names kNoTest in all four, so whatever a place
  // agrees with there, it counts for nothing.
  std::array<std::uint8_t, 4> choice{kNoTest, kNoTest, kNoTest, kNoTest};
};
static_assert(sizeof(Slot) == 64);

// A slot's mask as byte masks of three words, for the portable test.
using WordMasks = std::array<std::uint64_t, 3>;

constexpr WordMasks WordMasksOf(std::uint32_t mask) {
  WordMasks words{};
  for (std::size_t w = 0; w < words.size(); ++w) {
    std::array<std::uint8_t, 8> ones{};
    for (std::size_t i = 0; i < 8; ++i) ones[i] = (mask >> (8 * w + i)) & 1 ? 0xFF : 0;
    words[w] = PackWord(ones.data(), 8);
  }
  return words;
}

constexpr std::uint64_t KeyOf(std::string_view text) {
  std::array<std::uint8_t, 8> bytes{};
  for (std::size_t i = 0; i < kKeyBytes; ++i) bytes[i] = static_cast<std::uint8_t>(text[i]);
  return PackWord(bytes.data(), kKeyBytes);
}

inline constexpr std::uint64_t kKeyMask = [] {
  const std::array<std::uint8_t, 8> ones{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0};
  return PackWord(ones.data(), 8);
}();

constexpr std::size_t SlotOf(std::uint64_t key, std::uint64_t multiplier) {
  return static_cast<std::size_t>((key * multiplier) >> (64 - kSlotBits));
}

inline constexpr std::uint64_t kSlotMultiplier = [] {
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  for (int attempt = 0; attempt < 100000; ++attempt) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t multiplier = seed | 1;
    std::array<std::uint64_t, kSlots> owner{};
    bool clash = false;
    for (const LogText& entry : kLogTexts) {
      const std::uint64_t key = KeyOf(entry.text);
      std::uint64_t& slot_key = owner[SlotOf(key, multiplier)];
      clash = clash || (slot_key != 0 && slot_key != key);
      slot_key = key;
    }
    if (!clash) return multiplier;
  }
  throw "no hash multiplier separates the texts";
}();

constexpr void FillSlot(Slot& slot, std::string_view text, std::uint8_t test) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    slot.pattern[i] = static_cast<std::uint8_t>(text[i]);
    slot.mask |= std::uint32_t{1} << i;
  }
  slot.length = static_cast<std::uint8_t>(text.size());
  slot.choice[2] = slot.choice[3] = test;
}

inline constexpr std::array<Slot, kSlots> kSlotTable = [] {
  std::array<Slot, kSlots> slots{};
  for (std::size_t test = 0; test < kLogTests; ++test) {
    const std::string_view text = kLogTexts[test].text;
    if (text.size() < kKeyBytes || text.size() >= 24) throw "a text does not fit a slot";
    Slot& slot = slots[SlotOf(KeyOf(text), kSlotMultiplier)];
    if (slot.length == 0) {
      FillSlot(slot, text, static_cast<std::uint8_t>(test));
      continue;
    }
    const std::string_view shorter = kLogTexts[slot.choice[2]].text;
    if (slot.choice[3] != slot.choice[2] || text.size() != shorter.size() + 1 ||
        !text.starts_with(shorter)) {
      throw "two texts share a slot";
    }
    slot.pattern[slot.length] = static_cast<std::uint8_t>(text.back());
    slot.choice[3] = static_cast<std::uint8_t>(test);
  }
  return slots;
}();

inline constexpr std::array<WordMasks, kSlots> kSlotWordMasks = [] {
  std::array<WordMasks, kSlots> masks{};
  for (std::size_t i = 0; i < kSlots; ++i) masks[i] = WordMasksOf(kSlotTable[i].mask);
  return masks;
}();

// --- The exclusions: the test each test keeps from counting in its line.
// Both pairs have a rare side ("at 0 baud", "at 24000") that rules out a
// common one. When the rare text is first seen in a line, it takes back a
// count the common one made there and marks the common one as seen in that
// line, so that a later one there does not count; the common side does no
// extra work.

inline constexpr std::uint8_t kRulesOutNothing = 0xFF;

inline constexpr std::array<std::uint8_t, kTallies> kRulesOut = [] {
  std::array<std::uint8_t, kTallies> rules_out{};
  rules_out.fill(kRulesOutNothing);
  rules_out[TestOf("at 0 baud")] = TestOf("Read Bulletin");
  rules_out[TestOf("at 24000")] = TestOf("at 2400");  // a place with "at 24000" counts for it alone
  return rules_out;
}();

}  // namespace ks
