#include "caller_log.h"

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <cstring>

#include "console.h"
#include "log_filter.h"
#include "program.h"
#include "text_helpers.h"

namespace ks {
namespace {

// --- The 24 tests ---------------------------------------------------------------

constexpr std::size_t kKeptBytes = Str255::kMax;  // of a line, the bytes tested

// The counter each test raises, in the order of the tests.
constexpr std::array<std::uint32_t CallStats::*, kLogTests> kCounters = {
    &CallStats::Calls,        &CallStats::LocalLogons,  &CallStats::Bulletins,
    &CallStats::Bulletins,    &CallStats::NewUsers,     &CallStats::Bps2400,
    &CallStats::Bps4800,      &CallStats::Bps7200,      &CallStats::Bps9600,
    &CallStats::Bps12000,     &CallStats::Bps14400,     &CallStats::Bps16800,
    &CallStats::Bps19200,     &CallStats::Bps21600,     &CallStats::Bps24000,
    &CallStats::Bps26400,     &CallStats::Bps28800,     &CallStats::Messages,
    &CallStats::CarrierDrops, &CallStats::Doors,        &CallStats::ChatRequests,
    &CallStats::Downloads,    &CallStats::Uploads,      &CallStats::BadPasswords,
};

constexpr std::uint32_t Bit(LogTest test) { return 1u << test; }

// --- Which text a marked place can hold ------------------------------------------
//
// Every text is at least seven bytes long, and only "at 2400" and "at 24000"
// share their first seven. A multiplicative hash of a place's first seven
// bytes, chosen at compile time so that no two different starts meet, names
// the one slot to try; the slot holds its text as three 64-bit words and
// masks, so a place is tested with one look-up and three loads.

constexpr std::size_t kKeyBytes = 7;
constexpr int kSlotBits = 7;
constexpr std::size_t kSlots = std::size_t{1} << kSlotBits;

struct Slot {
  std::array<std::uint64_t, 3> word{};
  std::array<std::uint64_t, 3> mask{~std::uint64_t{0}, 0, 0};  // empty: no place matches
  std::uint32_t found = 0;         // the bit of its test
  std::uint32_t longer_found = 0;  // the bit of the test one byte longer
  std::uint8_t length = 0;
  std::uint8_t longer_byte = 0;  // the byte that makes the longer text
};

// Up to eight bytes of `text` from `from` as the word a load from memory
// gives, or their mask (0xFF per byte present).
constexpr std::uint64_t Pack(std::string_view text, std::size_t from, std::size_t count,
                             bool as_mask) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < 8 && i < count && from + i < text.size(); ++i) {
    const std::uint64_t byte = as_mask ? 0xFF : static_cast<std::uint8_t>(text[from + i]);
    word |= byte << (std::endian::native == std::endian::little ? 8 * i : 8 * (7 - i));
  }
  return word;
}

constexpr std::uint64_t kKeyMask = Pack("1234567", 0, kKeyBytes, true);

constexpr std::size_t SlotOf(std::uint64_t key, std::uint64_t multiplier) {
  return static_cast<std::size_t>((key * multiplier) >> (64 - kSlotBits));
}

constexpr std::uint64_t FindMultiplier() {
  std::uint64_t seed = 0x9E3779B97F4A7C15u;
  for (int attempt = 0; attempt < 100000; ++attempt) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    const std::uint64_t multiplier = seed | 1;
    std::array<std::uint64_t, kSlots> owner{};
    bool clash = false;
    for (const LogText& entry : kLogTexts) {
      const std::uint64_t key = Pack(entry.text, 0, kKeyBytes, false);
      std::uint64_t& slot_key = owner[SlotOf(key, multiplier)];
      clash = clash || (slot_key != 0 && slot_key != key);
      slot_key = key;
    }
    if (!clash) return multiplier;
  }
  throw "no hash multiplier separates the texts";
}

constexpr std::uint64_t kMultiplier = FindMultiplier();

constexpr std::array<Slot, kSlots> BuildSlots() {
  std::array<Slot, kSlots> slots{};
  for (std::size_t test = 0; test < kLogTests; ++test) {
    const std::string_view text = kLogTexts[test].text;
    if (text.size() < kKeyBytes || text.size() > 24) throw "a text does not fit a slot";
    Slot& slot = slots[SlotOf(Pack(text, 0, kKeyBytes, false), kMultiplier)];
    if (slot.found == 0) {
      for (std::size_t w = 0; w < 3; ++w) {
        slot.word[w] = Pack(text, 8 * w, 8, false);
        slot.mask[w] = Pack(text, 8 * w, 8, true);
      }
      slot.found = 1u << test;
      slot.length = static_cast<std::uint8_t>(text.size());
      continue;
    }
    const std::string_view shorter = kLogTexts[std::countr_zero(slot.found)].text;
    if (slot.longer_found != 0 || text.size() != shorter.size() + 1 || !text.starts_with(shorter)) {
      throw "two texts share a slot";
    }
    slot.longer_byte = static_cast<std::uint8_t>(text.back());
    slot.longer_found = 1u << test;
  }
  return slots;
}

constexpr std::array<Slot, kSlots> kSlotTable = BuildSlots();

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

inline const Slot& SlotFor(const std::uint8_t* p) {
  return kSlotTable[SlotOf(Load64(p) & kKeyMask, kMultiplier)];
}

inline bool SlotMatches(const Slot& slot, const std::uint8_t* p) {
  return (((Load64(p) ^ slot.word[0]) & slot.mask[0]) |
          ((Load64(p + 8) ^ slot.word[1]) & slot.mask[1]) |
          ((Load64(p + 16) ^ slot.word[2]) & slot.mask[2])) == 0;
}

// --- The progress line --------------------------------------------------------

constexpr int kProgressRow = 14;
constexpr auto kShowEvery = std::chrono::milliseconds(10);

std::uint16_t LineNo(std::uint64_t lines) { return static_cast<std::uint16_t>(lines); }

Str255 ProgressText(std::uint16_t line_no) {
  return Center(Str255("Reading CALLERS.LOG Line#: ") + IntText(line_no), 80);
}

void WriteProgress(std::uint16_t line_no) {
  GotoXY(1, kProgressRow);
  ColorWrite(ProgressText(line_no), 7, 15, 11);
}

void WriteBanner() {
  GotoXY(1, 12);
  ColorWriteLn(Center("-=> Reading LOG File! <=-", 80), 135, 143, 139);
  ColorWriteLn(Center("-=> Stand By... <=-", 80), 7, 15, 11);
}

// Whether every progress text fits on its row of the active window, so that
// none wraps and each covers the row from its first column to its end.
bool ProgressFitsItsRow() {
  const int col = WhereX();
  const int row = WhereY();
  const int past_widest = static_cast<int>(ProgressText(65535).size()) + 1;
  GotoXY(past_widest, kProgressRow);
  const bool fits = WhereX() == past_widest && WhereY() == kProgressRow;
  GotoXY(col, row);
  return fits;
}

// The last of lines 1..n whose LineNo lies in lo..hi; 0 when there is none.
std::uint64_t LastLineNumbered(std::uint64_t n, std::uint32_t lo, std::uint32_t hi) {
  const std::uint64_t value = n % 65536;
  const std::uint64_t cycle = n - value;
  if (value >= lo) return cycle + std::min<std::uint64_t>(value, hi);
  return cycle == 0 ? 0 : cycle - 65536 + hi;
}

// Brings row 14 to what writing the progress text after each of `lines`
// lines leaves there. Each text covers the row from column 1 to its end, so
// only the last text of each number width can still show, and of those only
// the ones longer than every later one: at most one per width, in order.
void ShowProgressAfter(std::uint64_t lines) {
  struct Shown {
    std::uint64_t line;
    std::size_t end;
  };
  static constexpr std::uint32_t kWidthStarts[] = {0, 10, 100, 1000, 10000, 65536};
  std::array<Shown, 5> last{};
  for (std::size_t d = 0; d < last.size(); ++d) {
    const std::uint64_t line = LastLineNumbered(lines, kWidthStarts[d], kWidthStarts[d + 1] - 1);
    last[d] = {line, line == 0 ? 0 : ProgressText(LineNo(line)).size()};
  }
  std::sort(last.begin(), last.end(), [](Shown a, Shown b) { return a.line > b.line; });
  std::array<std::uint64_t, 5> visible{};
  std::size_t count = 0;
  std::size_t end_of_later = 0;
  for (const Shown& text : last) {
    if (text.line == 0 || text.end <= end_of_later) continue;
    visible[count++] = text.line;
    end_of_later = text.end;
  }
  while (count > 0) WriteProgress(LineNo(visible[--count]));
}

// Keeps row 14 live during the scan at a bounded rate. A Ctrl+Break is acted
// on where the next line's progress text would meet it, at its first
// character: the row keeps what the last update showed, as if the break had
// come right after that line.
class Progress {
 public:
  explicit Progress(bool per_line) : per_line_(per_line) {}

  bool per_line() const { return per_line_; }

  void Tick(std::uint64_t lines) {
    if (BreakPending()) WriteProgress(LineNo(lines));  // ends the program
    const auto now = std::chrono::steady_clock::now();
    if (now < next_show_) return;
    Show(lines);
    next_show_ = now + kShowEvery;
  }

  void Show(std::uint64_t lines) {
    if (per_line_ || lines == shown_) return;
    ShowProgressAfter(lines);
    shown_ = lines;
  }

 private:
  bool per_line_;
  std::uint64_t shown_ = 0;
  std::chrono::steady_clock::time_point next_show_ = std::chrono::steady_clock::now() + kShowEvery;
};

// --- Lines and matches -----------------------------------------------------------

struct Scan {
  const std::uint8_t* bytes = nullptr;  // the bytes held; bytes[0] is at `base`
  std::uint64_t base = 0;
  std::uint64_t line_start = 0;  // where the current line begins
  std::uint64_t line_limit = kKeptBytes;  // one past its last tested byte
  std::uint64_t end = 0;         // where the log ends, once known
  std::uint64_t lines = 0;
  std::uint32_t found = 0;  // tests that matched in the current line
  std::array<std::uint32_t, kLogTests> counts{};
  bool per_line_progress = false;
};

void Tally(Scan& scan) {
  std::uint32_t found = scan.found;
  if (found & Bit(kLocalLogon)) found &= ~Bit(kReadBulletin);
  if (found & Bit(kAt24000)) found &= ~Bit(kAt2400);
  for (; found != 0; found &= found - 1) ++scan.counts[std::countr_zero(found)];
  scan.found = 0;
}

void EndLine(Scan& scan, std::uint64_t next_start) {
  ++scan.lines;
  if (scan.found != 0) Tally(scan);
  if (scan.per_line_progress) WriteProgress(LineNo(scan.lines));
  scan.line_start = next_start;
  scan.line_limit = next_start + kKeptBytes;
}

// Tests the text that may start at bytes[at] against the one test it could
// be; it counts only when it ends within the tested part of the line.
inline void Match(Scan& scan, std::size_t at) {
  const std::uint8_t* p = scan.bytes + at;
  const Slot& slot = SlotFor(p);
  const std::uint64_t end = scan.base + at + slot.length;
  if (!SlotMatches(slot, p) || end > scan.line_limit) return;
  scan.found |= slot.found;
  if (p[slot.length] == slot.longer_byte && end < scan.line_limit) scan.found |= slot.longer_found;
}

inline void MatchAll(Scan& scan, std::size_t chunk, std::uint64_t starts) {
  for (; starts != 0; starts &= starts - 1) Match(scan, chunk + std::countr_zero(starts));
}

// Handles one 64-byte chunk; true when a Ctrl-Z in it ends the log.
inline bool ScanChunk(Scan& scan, std::size_t chunk, ChunkMasks m) {
  const bool ends = m.ctrl_z != 0;
  if (ends) {
    const std::uint64_t before = (m.ctrl_z & (0 - m.ctrl_z)) - 1;
    m.line_ends &= before;
    m.starts &= before;
    scan.end = scan.base + chunk + std::countr_zero(m.ctrl_z);
  }
  for (; m.line_ends != 0; m.line_ends &= m.line_ends - 1) {
    const std::uint64_t low = m.line_ends & (0 - m.line_ends);
    MatchAll(scan, chunk, m.starts & (low - 1));
    m.starts &= ~(low - 1);
    const std::size_t cr = chunk + std::countr_zero(low);
    EndLine(scan, scan.base + cr + 1 + (scan.bytes[cr + 1] == '\n'));
  }
  MatchAll(scan, chunk, m.starts);
  return ends;
}

// Scans bytes[0, size), a whole number of chunks; true at a Ctrl-Z.
bool ScanHeld(Scan& scan, std::size_t size) {
  constexpr std::size_t kGroup = 64;  // chunks filtered at once
  std::array<ChunkMasks, kGroup> masks;
  for (std::size_t at = 0; at < size; at += kGroup * kChunkBytes) {
    const std::size_t chunks = std::min(kGroup, (size - at) / kChunkBytes);
    FilterChunks(scan.bytes + at, chunks, masks.data());
    for (std::size_t c = 0; c < chunks; ++c) {
      if (ScanChunk(scan, at + c * kChunkBytes, masks[c])) return true;
    }
  }
  return false;
}

// --- Reading ----------------------------------------------------------------------

constexpr std::size_t kReadBytes = 128 * 1024;
constexpr std::size_t kHeldBytes = kReadBytes + 2 * kChunkBytes;
alignas(64) std::uint8_t held_bytes[kHeldBytes + 2 * kChunkBytes];

constexpr std::size_t RoundUpToChunk(std::size_t n) {
  return (n + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
}

// Reads the log through `source` in large blocks into one fixed buffer. Each
// round scans the whole chunks that have kLookAheadBytes after them, and
// carries the rest to the front for the next round.
template <class Source>
void ScanBlocks(Source& source, Scan& scan, Progress& progress) {
  scan.bytes = held_bytes;
  std::size_t held = 0;
  bool at_eof = false;
  for (;;) {
    while (!at_eof && held < kChunkBytes + kLookAheadBytes) {
      std::size_t got = 0;
      CheckIo(source.Read(held_bytes + held, kHeldBytes - held, &got));
      at_eof = got == 0;
      held += got;
    }
    const std::size_t ready =
        at_eof ? RoundUpToChunk(held) : (held - kLookAheadBytes) / kChunkBytes * kChunkBytes;
    if (at_eof) std::memset(held_bytes + held, 0, ready + kLookAheadBytes - held);
    scan.end = scan.base + held;
    if (ScanHeld(scan, ready) || at_eof) break;
    held -= ready;
    std::memmove(held_bytes, held_bytes + ready, held);
    scan.base += ready;
    progress.Tick(scan.lines);
  }
  if (scan.end > scan.line_start) EndLine(scan, scan.end);
}

template <class Source>
std::uint16_t ScanLog(Source& source, CallStats& stats) {
  WriteBanner();
  Progress progress(!ProgressFitsItsRow());
  Scan scan;
  scan.per_line_progress = progress.per_line();
  ScanBlocks(source, scan, progress);
  progress.Show(scan.lines);
  for (std::size_t test = 0; test < kLogTests; ++test) {
    stats.*kCounters[test] += scan.counts[test];
  }
  return LineNo(scan.lines);
}

struct FileSource {
  DosFile& file;
  int Read(void* to, std::size_t size, std::size_t* got) { return file.Read(to, size, got); }
};

struct TextSource {
  std::string_view rest;
  std::size_t piece;
  int Read(void* to, std::size_t size, std::size_t* got) {
    *got = std::min({size, piece, rest.size()});
    if (*got != 0) std::memcpy(to, rest.data(), *got);
    rest.remove_prefix(*got);
    return 0;
  }
};

}  // namespace

void ScanCallerLog(DosFile& log, CallStats& stats) {
  FileSource source{log};
  ScanLog(source, stats);
}

std::uint16_t ScanCallerLogText(std::string_view log, CallStats& stats, std::size_t piece) {
  TextSource source{log, std::max<std::size_t>(piece, 1)};
  return ScanLog(source, stats);
}

}  // namespace ks
