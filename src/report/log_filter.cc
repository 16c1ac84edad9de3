/*
 * Turns each 64-byte chunk into three 64-bit masks through one of three interchangeable filters: a
 * byte-by-byte one and two that work on 16 or 32 bytes at once. All of them draw on half-byte
 * tables built at compile time from kLogTexts, so a changed text or group reaches each filter by
 * itself. FilterChunks calls through a shared pointer, which UseScanKernel may set beforehand and
 * which is otherwise filled on first use.
 */
#include "log_filter.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KS_X86_FILTERS 1
#include <immintrin.h>
#endif

namespace ks {
namespace {

constexpr int kFilterBytes = 3;  // bytes of a place the filter looks at

// Bits of the groups that allow a low (lo) or high (hi) half-byte at each of
// the three positions.
struct NibbleTables {
  // The vector filters read these rows with aligned 16-byte loads, which fault on a misaligned
  // address; each row is 16 bytes, so aligning the array aligns every row.
  alignas(16) std::uint8_t lo[kFilterBytes][16] = {};
  alignas(16) std::uint8_t hi[kFilterBytes][16] = {};
};

constexpr NibbleTables BuildNibbleTables() {
  NibbleTables t;
  for (const LogText& entry : kLogTexts) {
    for (int j = 0; j < kFilterBytes; ++j) {
      const auto byte = static_cast<std::uint8_t>(entry.text[j]);
      // For example, the 'a' (0x61) that opens "at 2400", group 0, sets bit 0 in lo[0][1] and in
      // hi[0][6].
      t.lo[j][byte & 15] |= static_cast<std::uint8_t>(1u << entry.group);
      t.hi[j][byte >> 4] |= static_cast<std::uint8_t>(1u << entry.group);
    }
  }
  return t;
}

constexpr NibbleTables kNibbles = BuildNibbleTables();

// The same tables joined per byte value, for the portable filter.
constexpr std::array<std::array<std::uint8_t, 256>, kFilterBytes> BuildByteTables() {
  std::array<std::array<std::uint8_t, 256>, kFilterBytes> t{};
  for (int j = 0; j < kFilterBytes; ++j) {
    // Positions are judged apart, so a mix of two texts of one group passes too: "Eow" is marked
    // through group 4, from "Entered" and "Downloaded".
    for (int b = 0; b < 256; ++b) t[j][b] = kNibbles.lo[j][b & 15] & kNibbles.hi[j][b >> 4];
  }
  return t;
}

constexpr auto kByteGroups = BuildByteTables();

void FilterPortable(const std::uint8_t* p, std::size_t chunks, ChunkMasks* masks) {
  for (std::size_t c = 0; c < chunks; ++c, p += kChunkBytes) {
    ChunkMasks m;
    for (unsigned i = 0; i < kChunkBytes; ++i) {
      m.line_ends |= static_cast<std::uint64_t>(p[i] == '\r') << i;
      m.ctrl_z |= static_cast<std::uint64_t>(p[i] == 26) << i;
      // For the chunk's last two places this reads p[64] and p[65], so even the last chunk needs
      // readable bytes after it.
      const bool start = (kByteGroups[0][p[i]] & kByteGroups[1][p[i + 1]] &
                          kByteGroups[2][p[i + 2]]) != 0;
      m.starts |= static_cast<std::uint64_t>(start) << i;
    }
    masks[c] = m;
  }
}

#ifdef KS_X86_FILTERS

struct LaneMasks {
  std::uint32_t line_ends, ctrl_z, starts;
};

__attribute__((target("ssse3"))) inline LaneMasks Filter16(const std::uint8_t* p,
                                                           const __m128i* lo, const __m128i* hi) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i groups = _mm_set1_epi8(-1);
  for (int j = 0; j < kFilterBytes; ++j) {
    // Loading from p + j puts byte i + j in lane i, so the ANDs gather in lane i the three bytes
    // of place i.
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
    groups = _mm_and_si128(groups, _mm_shuffle_epi8(lo[j], _mm_and_si128(b, nibble)));
    // The shift works on 16-bit words and lets bits of the neighbouring byte in. With 0x61
    // followed by 0x6C it leaves 0xC6 for the first; unmasked, that set top bit would make the
    // shuffle return 0 and lose the place.
    groups = _mm_and_si128(
        groups, _mm_shuffle_epi8(hi[j], _mm_and_si128(_mm_srli_epi16(b, 4), nibble)));
  }
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const int line_ends = _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r')));
  const int ctrl_z = _mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(26)));
  const int none = _mm_movemask_epi8(_mm_cmpeq_epi8(groups, _mm_setzero_si128()));
  // The compare marks lanes with no group left, hence the inversion. It also sets bits 16-31,
  // which must be cleared or they would spill into the next quarter's places: 0xFFFE becomes
  // 0xFFFF0001, then 1.
  return {static_cast<std::uint32_t>(line_ends), static_cast<std::uint32_t>(ctrl_z),
          ~static_cast<std::uint32_t>(none) & 0xFFFF};
}

__attribute__((target("ssse3"))) void FilterSsse3(const std::uint8_t* p, std::size_t chunks,
                                                  ChunkMasks* masks) {
  __m128i lo[kFilterBytes], hi[kFilterBytes];
  for (int j = 0; j < kFilterBytes; ++j) {
    lo[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.lo[j]));
    hi[j] = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.hi[j]));
  }
  for (std::size_t c = 0; c < chunks; ++c, p += kChunkBytes) {
    ChunkMasks m;
    for (unsigned q = 0; q < 4; ++q) {
      const LaneMasks part = Filter16(p + 16 * q, lo, hi);
      // Widened before the shift, which reaches 48 bits for the last quarter.
      m.line_ends |= static_cast<std::uint64_t>(part.line_ends) << (16 * q);
      m.ctrl_z |= static_cast<std::uint64_t>(part.ctrl_z) << (16 * q);
      m.starts |= static_cast<std::uint64_t>(part.starts) << (16 * q);
    }
    masks[c] = m;
  }
}

__attribute__((target("avx2"))) inline LaneMasks Filter32(const std::uint8_t* p,
                                                          const __m256i* lo, const __m256i* hi) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i groups = _mm256_set1_epi8(-1);
  for (int j = 0; j < kFilterBytes; ++j) {
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
    groups = _mm256_and_si256(groups, _mm256_shuffle_epi8(lo[j], _mm256_and_si256(b, nibble)));
    groups = _mm256_and_si256(
        groups, _mm256_shuffle_epi8(hi[j], _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble)));
  }
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const int line_ends = _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\r')));
  const int ctrl_z = _mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(26)));
  const int none = _mm256_movemask_epi8(_mm256_cmpeq_epi8(groups, _mm256_setzero_si256()));
  // All 32 bits are lanes here, so no mask follows the inversion. The casts to unsigned keep a set
  // bit 31 from being sign-extended when the halves are joined.
  return {static_cast<std::uint32_t>(line_ends), static_cast<std::uint32_t>(ctrl_z),
          ~static_cast<std::uint32_t>(none)};
}

__attribute__((target("avx2"))) void FilterAvx2(const std::uint8_t* p, std::size_t chunks,
                                                ChunkMasks* masks) {
  __m256i lo[kFilterBytes], hi[kFilterBytes];
  for (int j = 0; j < kFilterBytes; ++j) {
    // The 256-bit shuffle looks up each 128-bit half only in its own half of the table, so both
    // halves need a copy.
    lo[j] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.lo[j])));
    hi[j] = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.hi[j])));
  }
  for (std::size_t c = 0; c < chunks; ++c, p += kChunkBytes) {
    const LaneMasks low = Filter32(p, lo, hi);
    const LaneMasks high = Filter32(p + 32, lo, hi);
    const auto join = [](std::uint32_t a, std::uint32_t b) {
      return a | static_cast<std::uint64_t>(b) << 32;
    };
    // The values go in by position, so their order must follow the fields of ChunkMasks.
    masks[c] = {join(low.line_ends, high.line_ends), join(low.ctrl_z, high.ctrl_z),
                join(low.starts, high.starts)};
  }
}

#endif  // KS_X86_FILTERS

using Filter = void (*)(const std::uint8_t*, std::size_t, ChunkMasks*);

bool Offers(ScanKernel kernel) {
#ifdef KS_X86_FILTERS
  __builtin_cpu_init();
  if (kernel == ScanKernel::kAvx2) return __builtin_cpu_supports("avx2");
  if (kernel == ScanKernel::kSsse3) return __builtin_cpu_supports("ssse3");
#endif
  return kernel == ScanKernel::kPortable;
}

// Does not ask the processor; callers check with Offers first, since running an unsupported filter
// would hit an illegal instruction.
Filter FilterOf(ScanKernel kernel) {
#ifdef KS_X86_FILTERS
  if (kernel == ScanKernel::kAvx2) return FilterAvx2;
  if (kernel == ScanKernel::kSsse3) return FilterSsse3;
#endif
  (void)kernel;
  return FilterPortable;
}

Filter current_filter = nullptr;  // the best one, chosen at the first scan

}  // namespace

ScanKernel BestScanKernel() {
  // Widest first, as the first kernel offered wins.
  for (ScanKernel kernel : {ScanKernel::kAvx2, ScanKernel::kSsse3}) {
    if (Offers(kernel)) return kernel;
  }
  return ScanKernel::kPortable;
}

bool UseScanKernel(ScanKernel kernel) {
  if (!Offers(kernel)) return false;
  current_filter = FilterOf(kernel);
  return true;
}

void FilterChunks(const std::uint8_t* bytes, std::size_t chunks, ChunkMasks* masks) {
  // A kernel set earlier by UseScanKernel is kept, because only a null pointer triggers the
  // choice.
  if (current_filter == nullptr) current_filter = FilterOf(BestScanKernel());
  current_filter(bytes, chunks, masks);
}

}  // namespace ks
