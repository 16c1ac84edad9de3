#include "log_scan.h"

#include <algorithm>
#include <bit>

#include "scan_kernels.h"

namespace ks {
namespace {

// `yes` when `when`, else `no`, without a branch: these choices follow the
// bytes, and a mispredicted branch costs more than the work.
template <class T>
inline T Choose(bool when, T yes, T no) {
  return static_cast<T>(no ^ ((no ^ yes) & (T{0} - static_cast<T>(when))));
}

// Keeps the compiler from reasoning about `value`, and so from turning
// straight-line code back into branches on it.
template <class T>
inline void HideValue(T& value) {
#if defined(__GNUC__)
  asm("" : "+r"(value));
#endif
}

inline const Slot& SlotFor(const std::uint8_t* p) {
  return kSlotTable[SlotOf(Load64(p) & kKeyMask, kSlotMultiplier)];
}

constexpr std::size_t kGroupChunks = 32;
// How far ahead of the chunk it filters the scan asks for the log's bytes:
// from a mapped window they come from main memory, and the processor's own
// prefetch stops at the end of each page.
constexpr std::size_t kPrefetchAhead = 8192;
constexpr std::uint64_t kNoLimit = ~std::uint64_t{0};

// Records a place of `line` that holds `test`: the first one in the line
// counts, and a test that rules out another takes back that one's count.
inline void NoteHit(LogScan& scan, std::uint8_t test, std::uint64_t line) {
  const bool first = scan.last_line[test] != line;
  scan.last_line[test] = line;
  scan.counts[test] += first;
  const std::uint8_t ruled_out = kRulesOut[test];
  if (ruled_out != kRulesOutNothing) [[unlikely]] {
    scan.taken_back[ruled_out] += first & (scan.last_line[ruled_out] == line);
    scan.last_line[ruled_out] = line;
  }
}

// Lists the marked places of chunk c four at a time, with no branch per
// place; writes up to four entries past those it counts.
inline std::size_t ListPlaces(std::uint64_t starts, unsigned c, std::uint16_t* places) {
  const auto count = static_cast<std::size_t>(std::popcount(starts));
  const auto place = [c](std::uint64_t s) {
    return static_cast<std::uint16_t>(c * kChunkBytes + std::countr_zero(s));
  };
#pragma GCC unroll 4
  for (std::size_t k = 0; k < 4; ++k, starts &= starts - 1) {
    HideValue(starts);  // else the compiler branches out once no place is left
    places[k] = place(starts);
  }
  for (std::size_t k = 4; k < count; ++k, starts &= starts - 1) places[k] = place(starts);
  return count;
}

// Where the line after the last CR in `crs` (bits of the chunk at `chunk`)
// begins: past the CR and an LF right after it; `before` without a CR.
inline std::uint64_t LineAfter(const std::uint8_t* bytes, std::uint64_t base, std::size_t chunk,
                               std::uint64_t crs, std::uint64_t before) {
  const std::size_t next = chunk + 64 - std::countl_zero(crs);
  const std::uint64_t start = base + next + (bytes[next] == '\n');
  return Choose(crs != 0, start, before);
}

// Per chunk of a group: its CRs, the number of the line it begins in, and
// the end a text in that line must keep to.
struct GroupLines {
  std::array<std::uint64_t, kGroupChunks> ends, first_line, limit;
};

// Tests the listed places. A place after a CR of its chunk is at most 63
// bytes into its line and needs no limit; only a group in which a line may
// have grown near 255 bytes is held to them.
template <class Kernel, bool kLimited>
inline void MatchPlaces(LogScan& scan, const GroupLines& lines, const std::uint8_t* group,
                        std::uint64_t group_at, const std::uint16_t* places, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned place = places[i];
    const unsigned c = place / kChunkBytes;
    const std::uint64_t crs = lines.ends[c] & ((std::uint64_t{1} << (place % kChunkBytes)) - 1);
    const std::uint8_t* p = group + place;
    const Slot& slot = SlotFor(p);
    unsigned agree = Kernel::Agree(p, slot);
    if constexpr (kLimited) {
      // The 255-byte rule: `end` is the offset just past the slot's text and
      // `limit` the first offset of the line that is not tested. The whole
      // text (bit 1) counts only when it ends within the tested bytes; the
      // longer text's last byte (bit 0), which stands at `end`, only when
      // that byte is tested too.
      const std::uint64_t limit = Choose(crs != 0, kNoLimit, lines.limit[c]);
      const std::uint64_t end = group_at + place + slot.length;
      agree &= static_cast<unsigned>(end <= limit) << 1 | static_cast<unsigned>(end < limit);
    }
    NoteHit(scan, slot.choice[agree], lines.first_line[c] + std::popcount(crs));
  }
}

// Drops what a Ctrl-Z in the chunk hides and marks the end of the log there.
inline void CutAtCtrlZ(LogScan& scan, std::size_t chunk, ChunkMasks& m) {
  const std::uint64_t before = (m.ctrl_z & (0 - m.ctrl_z)) - 1;
  m.line_ends &= before;
  m.starts &= before;
  scan.end = scan.base + chunk + std::countr_zero(m.ctrl_z);
}

// Whether a chunk's line may near its kKeptBytes: only in a chunk after one
// with no CR (after a CR the line began at most 63 bytes before the chunk),
// or in the first one, when the line began long before the group. `crless`
// has bit c for each chunk c with no CR.
static_assert(2 * kChunkBytes - 1 + kLongestText <= kKeptBytes);
static_assert(kGroupChunks <= 64);
inline bool MayNearLimit(const LogScan& scan, std::size_t from, std::uint64_t crless,
                         std::size_t chunks) {
  const std::uint64_t before_last = (std::uint64_t{1} << (chunks - 1)) - 1;
  const bool first_near =
      scan.base + from + kChunkBytes + kLongestText > scan.line_start + kKeptBytes;
  return first_near || (crless & before_last) != 0;
}

// Notes where the line of each chunk of the group begins, and its limit;
// true when some chunk's line nears its kKeptBytes.
inline bool NoteLimits(LogScan& scan, GroupLines& lines, const std::uint8_t* bytes,
                       std::size_t from, std::size_t chunks) {
  bool limited = false;
  for (std::size_t c = 0; c < chunks; ++c) {
    const std::size_t chunk = from + c * kChunkBytes;
    const std::uint64_t line_limit = scan.line_start + kKeptBytes;
    const bool near_limit = scan.base + chunk + kChunkBytes + kLongestText > line_limit;
    lines.limit[c] = Choose(near_limit, line_limit, kNoLimit);
    limited |= near_limit;
    scan.line_start = LineAfter(bytes, scan.base, chunk, lines.ends[c], scan.line_start);
  }
  return limited;
}

// Moves the line start past the group's last CR, from its last two chunks
// (MayNearLimit has seen a CR in the one before the last).
inline void SkipToLastLine(LogScan& scan, const GroupLines& lines, const std::uint8_t* bytes,
                           std::size_t from, std::size_t chunks) {
  for (std::size_t c = chunks < 2 ? 0 : chunks - 2; c < chunks; ++c) {
    scan.line_start =
        LineAfter(bytes, scan.base, from + c * kChunkBytes, lines.ends[c], scan.line_start);
  }
}

// One group of chunks from bytes[from]: filter each, note its lines and list
// its places, then find where its lines begin and test the places. True at
// a Ctrl-Z.
template <class Kernel>
inline bool ScanGroup(LogScan& scan, const std::uint8_t* bytes, std::size_t from,
                      std::size_t chunks) {
  GroupLines lines;
  std::array<std::uint16_t, kGroupChunks * kChunkBytes + kChunkBytes> places;
  std::size_t listed = 0;
  std::uint64_t crless = 0;
  bool ended = false;
  std::size_t c = 0;
  while (c < chunks) {
    const std::size_t chunk = from + c * kChunkBytes;
    __builtin_prefetch(bytes + chunk + kPrefetchAhead);
    ChunkMasks m = Kernel::Filter(bytes + chunk);
    ended = m.ctrl_z != 0;
    if (ended) [[unlikely]]
      CutAtCtrlZ(scan, chunk, m);
    crless |= static_cast<std::uint64_t>(m.line_ends == 0) << c;
    lines.ends[c] = m.line_ends;
    lines.first_line[c] = scan.lines;
    listed += ListPlaces(m.starts, static_cast<unsigned>(c), &places[listed]);
    scan.lines += static_cast<std::uint64_t>(std::popcount(m.line_ends));
    ++c;
    if (ended) [[unlikely]]
      break;
  }
  bool limited = false;
  if (MayNearLimit(scan, from, crless, c)) {
    limited = NoteLimits(scan, lines, bytes, from, c);
  } else {
    SkipToLastLine(scan, lines, bytes, from, c);
  }
  const std::uint8_t* group = bytes + from;
  if (limited) {
    MatchPlaces<Kernel, true>(scan, lines, group, scan.base + from, places.data(), listed);
  } else {
    MatchPlaces<Kernel, false>(scan, lines, group, scan.base + from, places.data(), listed);
  }
  return ended;
}

template <class Kernel>
inline bool ScanWith(LogScan& scan, const std::uint8_t* bytes, std::size_t size) {
  LogScan local = scan;
  bool ended = false;
  for (std::size_t from = 0; from < size && !ended; from += kGroupChunks * kChunkBytes) {
    ended = ScanGroup<Kernel>(local, bytes, from,
                              std::min(kGroupChunks, (size - from) / kChunkBytes));
  }
  scan = local;
  return ended;
}

bool ScanPortable(LogScan& scan, const std::uint8_t* bytes, std::size_t size) {
  return ScanWith<PortableKernel>(scan, bytes, size);
}

#ifdef KS_X86_SCANS
__attribute__((target("ssse3,popcnt"), flatten)) bool ScanSsse3(LogScan& scan,
                                                               const std::uint8_t* bytes,
                                                               std::size_t size) {
  return ScanWith<Ssse3Kernel>(scan, bytes, size);
}

__attribute__((target("avx2,bmi,bmi2,popcnt"), flatten)) bool ScanAvx2(
    LogScan& scan, const std::uint8_t* bytes, std::size_t size) {
  return ScanWith<Avx2Kernel>(scan, bytes, size);
}
#endif

#ifdef KS_NEON_SCANS
__attribute__((flatten)) bool ScanNeon(LogScan& scan, const std::uint8_t* bytes,
                                       std::size_t size) {
  return ScanWith<NeonKernel>(scan, bytes, size);
}
#endif

using Scanner = bool (*)(LogScan&, const std::uint8_t*, std::size_t);

bool Offers(ScanKernel kernel) {
#ifdef KS_X86_SCANS
  __builtin_cpu_init();
  const bool popcnt = __builtin_cpu_supports("popcnt");
  if (kernel == ScanKernel::kAvx2) {
    return popcnt && __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&
           __builtin_cpu_supports("bmi2");
  }
  if (kernel == ScanKernel::kSsse3) return popcnt && __builtin_cpu_supports("ssse3");
#endif
#ifdef KS_NEON_SCANS
  if (kernel == ScanKernel::kNeon) return (getauxval(AT_HWCAP) & HWCAP_ASIMD) != 0;
#endif
  return kernel == ScanKernel::kPortable;
}

Scanner ScannerOf(ScanKernel kernel) {
#ifdef KS_X86_SCANS
  if (kernel == ScanKernel::kAvx2) return ScanAvx2;
  if (kernel == ScanKernel::kSsse3) return ScanSsse3;
#endif
#ifdef KS_NEON_SCANS
  if (kernel == ScanKernel::kNeon) return ScanNeon;
#endif
  (void)kernel;
  return ScanPortable;
}

Scanner current_scanner = nullptr;  // the best one, chosen at the first scan

}  // namespace

ScanKernel BestScanKernel() {
  for (ScanKernel kernel : kScanKernels) {
    if (Offers(kernel)) return kernel;
  }
  return ScanKernel::kPortable;
}

bool UseScanKernel(ScanKernel kernel) {
  if (!Offers(kernel)) return false;
  current_scanner = ScannerOf(kernel);
  return true;
}

bool ScanLogBytes(LogScan& scan, const std::uint8_t* bytes, std::size_t size) {
  if (current_scanner == nullptr) current_scanner = ScannerOf(BestScanKernel());
  return current_scanner(scan, bytes, size);
}

}  // namespace ks
