// The kernels of the caller-log scan, one per instruction set: the filter
// of a 64-byte chunk (its CRs, Ctrl-Z bytes and the places where a text may
// start) and the test of one place against the text its slot names. The
// portable kernel serves every processor; the SSSE3 and AVX2 ones are built
// for x86 and the NEON one for 64-bit ARM, and log_scan.cc picks one at run
// time. Included by log_scan.cc alone.
#pragma once

#include <cstdint>
#include <cstring>

#include "log_texts.h"

#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
#define KS_X86_SCANS 1
#include <immintrin.h>
#endif

#if defined(__GNUC__) && defined(__aarch64__)
#define KS_NEON_SCANS 1
#include <arm_neon.h>
#include <sys/auxv.h>
#endif

namespace ks {

// Bit i stands for byte i of a 64-byte chunk.
struct ChunkMasks {
  std::uint64_t line_ends = 0;
  std::uint64_t ctrl_z = 0;
  std::uint64_t starts = 0;  // places where a text may start
};

inline std::uint64_t Load64(const std::uint8_t* p) {
  std::uint64_t word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// What a place agrees with, from the bits of its bytes equal to the slot's:
// bit 1 the slot's whole text, bit 0 the longer text's last byte after it.
inline unsigned AgreeFromEqual(std::uint32_t equal, const Slot& slot) {
  return static_cast<unsigned>((equal & slot.mask) == slot.mask) << 1 |
         ((equal >> slot.length) & 1);
}

// Per position, the groups whose texts have each byte there: exact where
// the half-byte tables may also let through a byte that takes its low half
// from one text of a group and its high half from another. No text holds a
// byte of 128 or more.
struct alignas(64) ByteGroups {
  std::uint8_t groups[kFilterBytes][256] = {};
};

inline constexpr ByteGroups kByteGroups = [] {
  ByteGroups t;
  for (const LogText& entry : kLogTexts) {
    for (int j = 0; j < kFilterBytes; ++j) {
      t.groups[j][static_cast<std::uint8_t>(entry.text[j])] |=
          static_cast<std::uint8_t>(1u << entry.group);
    }
  }
  return t;
}();

struct PortableKernel {
  static ChunkMasks Filter(const std::uint8_t* p) {
    ChunkMasks m;
    for (unsigned i = 0; i < 64; ++i) {
      m.line_ends |= static_cast<std::uint64_t>(p[i] == '\r') << i;
      m.ctrl_z |= static_cast<std::uint64_t>(p[i] == 26) << i;
      const bool start = (kByteGroups.groups[0][p[i]] & kByteGroups.groups[1][p[i + 1]] &
                          kByteGroups.groups[2][p[i + 2]]) != 0;
      m.starts |= static_cast<std::uint64_t>(start) << i;
    }
    return m;
  }
  static unsigned Agree(const std::uint8_t* p, const Slot& slot) {
    const WordMasks& masks = kSlotWordMasks[static_cast<std::size_t>(&slot - kSlotTable.data())];
    std::uint64_t differ = 0;
    for (std::size_t w = 0; w < masks.size(); ++w) {
      differ |= (Load64(p + 8 * w) ^ Load64(slot.pattern.data() + 8 * w)) & masks[w];
    }
    return static_cast<unsigned>(differ == 0) << 1 |
           static_cast<unsigned>(p[slot.length] == slot.pattern[slot.length]);
  }
};

#ifdef KS_X86_SCANS

// 16 bytes: CRs, Ctrl-Zs and marked places, one bit each.
__attribute__((target("ssse3"))) inline void Filter16(const std::uint8_t* p, int shift,
                                                      ChunkMasks& m) {
  const __m128i nibble = _mm_set1_epi8(0x0F);
  __m128i groups = _mm_set1_epi8(-1);
#pragma GCC unroll 3
  for (int j = 0; j < kFilterBytes; ++j) {
    const __m128i lo = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.lo[j]));
    const __m128i hi = _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.hi[j]));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
    groups = _mm_and_si128(groups, _mm_shuffle_epi8(lo, _mm_and_si128(b, nibble)));
    groups =
        _mm_and_si128(groups, _mm_shuffle_epi8(hi, _mm_and_si128(_mm_srli_epi16(b, 4), nibble)));
  }
  const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto bits = [shift](int mask) {
    return static_cast<std::uint64_t>(mask & 0xFFFF) << shift;
  };
  m.line_ends |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8('\r'))));
  m.ctrl_z |= bits(_mm_movemask_epi8(_mm_cmpeq_epi8(b, _mm_set1_epi8(26))));
  m.starts |= bits(~_mm_movemask_epi8(_mm_cmpeq_epi8(groups, _mm_setzero_si128())));
}

struct Ssse3Kernel {
  __attribute__((target("ssse3"))) static ChunkMasks Filter(const std::uint8_t* p) {
    ChunkMasks m;
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) Filter16(p + 16 * q, 16 * q, m);
    return m;
  }
  __attribute__((target("ssse3"))) static unsigned Agree(const std::uint8_t* p, const Slot& slot) {
    const auto equal = [&](int half) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * half));
      const __m128i text =
          _mm_load_si128(reinterpret_cast<const __m128i*>(&slot.pattern[16 * half]));
      return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, text)));
    };
    return AgreeFromEqual(equal(0) | equal(1) << 16, slot);
  }
};

__attribute__((target("avx2"))) inline void Filter32(const std::uint8_t* p, int shift,
                                                     ChunkMasks& m) {
  const __m256i nibble = _mm256_set1_epi8(0x0F);
  __m256i groups = _mm256_set1_epi8(-1);
#pragma GCC unroll 3
  for (int j = 0; j < kFilterBytes; ++j) {
    const __m256i lo = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.lo[j])));
    const __m256i hi = _mm256_broadcastsi128_si256(
        _mm_load_si128(reinterpret_cast<const __m128i*>(kNibbles.hi[j])));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + j));
    groups = _mm256_and_si256(groups, _mm256_shuffle_epi8(lo, _mm256_and_si256(b, nibble)));
    groups = _mm256_and_si256(
        groups, _mm256_shuffle_epi8(hi, _mm256_and_si256(_mm256_srli_epi16(b, 4), nibble)));
  }
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const auto bits = [shift](int mask) {
    return static_cast<std::uint64_t>(static_cast<std::uint32_t>(mask)) << shift;
  };
  m.line_ends |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8('\r'))));
  m.ctrl_z |= bits(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, _mm256_set1_epi8(26))));
  m.starts |= bits(~_mm256_movemask_epi8(_mm256_cmpeq_epi8(groups, _mm256_setzero_si256())));
}

struct Avx2Kernel {
  __attribute__((target("avx2"))) static ChunkMasks Filter(const std::uint8_t* p) {
    ChunkMasks m;
    Filter32(p, 0, m);
    Filter32(p + 32, 32, m);
    return m;
  }
  __attribute__((target("avx2"))) static unsigned Agree(const std::uint8_t* p, const Slot& slot) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i text = _mm256_load_si256(reinterpret_cast<const __m256i*>(slot.pattern.data()));
    return AgreeFromEqual(
        static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(bytes, text))), slot);
  }
};

#endif  // KS_X86_SCANS

#ifdef KS_NEON_SCANS

// NEON has no movemask: the bytes of four compare results (0 or 0xFF) keep
// one bit each, by place within eight bytes, and three rounds of pairwise
// additions fold 64 bytes into the 64 bits of a chunk.
inline std::uint64_t BitsOf(uint8x16_t q0, uint8x16_t q1, uint8x16_t q2, uint8x16_t q3) {
  static constexpr std::uint8_t kBit[16] = {1, 2, 4, 8, 16, 32, 64, 128,
                                            1, 2, 4, 8, 16, 32, 64, 128};
  const uint8x16_t bit = vld1q_u8(kBit);
  const uint8x16_t s01 = vpaddq_u8(vandq_u8(q0, bit), vandq_u8(q1, bit));
  const uint8x16_t s23 = vpaddq_u8(vandq_u8(q2, bit), vandq_u8(q3, bit));
  const uint8x16_t s = vpaddq_u8(s01, s23);
  return vgetq_lane_u64(vreinterpretq_u64_u8(vpaddq_u8(s, s)), 0);
}

// 16 bytes: where one group allows all three bytes from each place.
inline uint8x16_t Starts16(const std::uint8_t* p) {
  const uint8x16_t nibble = vdupq_n_u8(0x0F);
  uint8x16_t groups = vdupq_n_u8(0xFF);
#pragma GCC unroll 3
  for (int j = 0; j < kFilterBytes; ++j) {
    const uint8x16_t b = vld1q_u8(p + j);
    groups = vandq_u8(groups, vqtbl1q_u8(vld1q_u8(kNibbles.lo[j]), vandq_u8(b, nibble)));
    groups = vandq_u8(groups, vqtbl1q_u8(vld1q_u8(kNibbles.hi[j]), vshrq_n_u8(b, 4)));
  }
  return vtstq_u8(groups, groups);
}

struct NeonKernel {
  static ChunkMasks Filter(const std::uint8_t* p) {
    uint8x16_t b[4], starts[4];
#pragma GCC unroll 4
    for (int q = 0; q < 4; ++q) {
      b[q] = vld1q_u8(p + 16 * q);
      starts[q] = Starts16(p + 16 * q);
    }
    const auto equal = [&b](std::uint8_t byte, int q) { return vceqq_u8(b[q], vdupq_n_u8(byte)); };
    ChunkMasks m;
    m.line_ends = BitsOf(equal('\r', 0), equal('\r', 1), equal('\r', 2), equal('\r', 3));
    m.ctrl_z = BitsOf(equal(26, 0), equal(26, 1), equal(26, 2), equal(26, 3));
    m.starts = BitsOf(starts[0], starts[1], starts[2], starts[3]);
    return m;
  }
  static unsigned Agree(const std::uint8_t* p, const Slot& slot) {
    const uint8x16_t lo = vceqq_u8(vld1q_u8(p), vld1q_u8(slot.pattern.data()));
    const uint8x16_t hi = vceqq_u8(vld1q_u8(p + 16), vld1q_u8(slot.pattern.data() + 16));
    return AgreeFromEqual(static_cast<std::uint32_t>(BitsOf(lo, hi, lo, hi)), slot);
  }
};

#endif  // KS_NEON_SCANS

}  // namespace ks
