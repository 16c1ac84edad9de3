// The 24 texts of the caller-log scan and the byte filter that finds, 64
// bytes at a time, the line ends, the Ctrl-Z bytes and every place where one
// of the texts may start. The filter looks at three bytes of each place at
// once in vector registers: each texts' first three bytes belong to one of
// eight groups, and a byte's two halves index two 16-entry tables per
// position whose bits are the groups that allow it. A place is marked when
// some group allows all three of its bytes; the scan then tests the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ks {

// The tests of the scan, in the order they are made.
enum LogTest : int {
  kCallNumber, kLocalLogon, kReadBulletin, kReadDoorBull, kNewUser,
  kAt2400, kAt4800, kAt7200, kAt9600, kAt12000, kAt14400, kAt16800, kAt19200, kAt21600,
  kAt24000, kAt26400, kAt28800,
  kEnteredMessage, kLossOfCarrier, kExecutedDoor, kRequestedChat, kDownloaded, kUploaded,
  kIncorrectPassword,
};
inline constexpr std::size_t kLogTests = 24;

struct LogText {
  std::string_view text;
  int group;  // 0-7: texts whose first three bytes go together in the filter
};

// Texts whose starts share nibbles share a group with few false marks.
inline constexpr std::array<LogText, kLogTests> kLogTexts = {{
    {"Call Number", 1},     {"at 0 baud", 0},      {"Read Bulletin", 2},  {"Read Door Bull", 2},
    {"NEW USER added", 3},  {"at 2400", 0},        {"at 4800", 0},        {"at 7200", 0},
    {"at 9600", 0},         {"at 12000", 0},       {"at 14400", 0},       {"at 16800", 0},
    {"at 19200", 0},        {"at 21600", 0},       {"at 24000", 0},       {"at 26400", 0},
    {"at 28800", 0},        {"Entered message", 4}, {"Loss of carrier", 6}, {"Executed door", 5},
    {"Requested chat", 2},  {"Downloaded ", 4},    {"Uploaded fi", 7},    {"Incorrect password", 1},
}};

inline constexpr std::size_t kChunkBytes = 64;
// How far past its last chunk the filter, and the scan's test of a marked
// place, read.
inline constexpr std::size_t kLookAheadBytes = 32;

// Bit i stands for byte i of the chunk.
struct ChunkMasks {
  std::uint64_t line_ends = 0;  // CR
  std::uint64_t ctrl_z = 0;
  std::uint64_t starts = 0;  // places where a text may start
};

// Marks `chunks` chunks from `bytes`, reading kLookAheadBytes past them.
void FilterChunks(const std::uint8_t* bytes, std::size_t chunks, ChunkMasks* masks);

// The filters the processor may offer; the best one is used from the start.
enum class ScanKernel { kPortable, kSsse3, kAvx2 };
ScanKernel BestScanKernel();
// Makes FilterChunks use `kernel`; false, and nothing changed, when the
// processor lacks it.
bool UseScanKernel(ScanKernel kernel);

}  // namespace ks
