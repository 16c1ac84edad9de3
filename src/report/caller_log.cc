#include "caller_log.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "console.h"
#include "file_map.h"
#include "log_scan.h"
#include "program.h"
#include "say.h"
#include "text_helpers.h"

namespace ks {
namespace {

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
  SayCentred("-=> Stand By... <=-");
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

// --- Reading ----------------------------------------------------------------------

// The buffer has room for slack twice over. Fewer than kCarriedBytes are
// carried from one round to the next, so with one slack in front a read can
// still take kReadBytes; and at the end of the log the zero fill reaches at
// most kCarriedBytes past what is held, which the second slack makes room
// for.
constexpr std::size_t kReadBytes = 128 * 1024;
constexpr std::size_t kCarriedBytes = kChunkBytes + kLookAheadBytes;
constexpr std::size_t kSlackBytes = 2 * kChunkBytes;
static_assert(kCarriedBytes <= kSlackBytes);
constexpr std::size_t kHeldBytes = kReadBytes + kSlackBytes;
alignas(64) std::uint8_t held_bytes[kHeldBytes + kSlackBytes];

constexpr std::size_t RoundUpToChunk(std::size_t n) {
  return (n + kChunkBytes - 1) / kChunkBytes * kChunkBytes;
}

// In the plain way of showing progress, the text for each line just read.
void WriteEachLine(const Progress& progress, std::uint64_t from, std::uint64_t to) {
  while (progress.per_line() && from < to) WriteProgress(LineNo(++from));
}

// Reads the rest of the log from scan.base through `source` in large blocks
// into one fixed buffer. Each round scans the whole chunks that have
// kLookAheadBytes after them and carries the rest to the front for the next
// round; at the end of the file the last chunk is filled up with zero bytes,
// which match nothing.
template <class Source>
void ScanReads(Source& source, LogScan& scan, Progress& progress) {
  std::size_t held = 0;
  bool at_eof = false;
  for (;;) {
    while (!at_eof && held < kCarriedBytes) {
      std::size_t got = 0;
      CheckIo(source.Read(held_bytes + held, kHeldBytes - held, &got));
      at_eof = got == 0;
      held += got;
    }
    const std::size_t ready =
        at_eof ? RoundUpToChunk(held) : (held - kLookAheadBytes) / kChunkBytes * kChunkBytes;
    if (at_eof) std::memset(held_bytes + held, 0, ready + kLookAheadBytes - held);
    const std::uint64_t lines_before = scan.lines;
    const bool ended = ScanLogBytes(scan, held_bytes, ready);
    WriteEachLine(progress, lines_before, scan.lines);
    if (!ended) scan.end = scan.base + held;
    if (ended || at_eof) break;
    held -= ready;
    std::memmove(held_bytes, held_bytes + ready, held);
    scan.base += ready;
    progress.Tick(scan.lines);
  }
}

// --- Windows of a mapped log ------------------------------------------------------

bool use_windows = true;

// A pass over one window works on a copy of the scan, kept only when the
// pass ends: a pass that a fault cut short leaves nothing behind.
struct WindowPass {
  LogScan scan;
  const std::uint8_t* bytes = nullptr;
  std::size_t size = 0;
  bool ended = false;
};

void RunWindowPass(void* context) {
  auto& pass = *static_cast<WindowPass*>(context);
  pass.ended = ScanLogBytes(pass.scan, pass.bytes, pass.size);
}

// Scans the log from its start through windows while `source` maps them,
// each pass over the window's whole chunks that have kLookAheadBytes after
// them in it. True at a Ctrl-Z; false where reads go on from scan.base:
// near the end of the log, where it was cut under a window, or where it
// cannot be mapped.
template <class Source>
bool ScanWindows(Source& source, LogScan& scan, Progress& progress) {
  for (;;) {
    WindowPass pass{scan};
    const std::size_t mapped = source.Map(scan.base, kLogWindowBytes + kChunkBytes, &pass.bytes);
    if (mapped < kCarriedBytes) return false;
    pass.size = std::min(kLogWindowBytes, (mapped - kLookAheadBytes) / kChunkBytes * kChunkBytes);
    if (!source.Guarded(RunWindowPass, &pass)) return false;
    WriteEachLine(progress, scan.lines, pass.scan.lines);
    scan = pass.scan;
    if (pass.ended) return true;
    scan.base += pass.size;
    scan.end = scan.base;
    progress.Tick(scan.lines);
  }
}

template <class Source>
void ScanBlocks(Source& source, LogScan& scan, Progress& progress) {
  const bool ended = use_windows && ScanWindows(source, scan, progress);
  if (!ended) {
    if (scan.base != 0) CheckIo(source.Seek(scan.base));
    ScanReads(source, scan, progress);
  }
  if (scan.end > scan.line_start) {  // the last line, ended by the end of the log
    ++scan.lines;
    WriteEachLine(progress, scan.lines - 1, scan.lines);
  }
}

template <class Source>
std::uint16_t ScanLog(Source& source, CallStats& stats) {
  WriteBanner();
  Progress progress(!ProgressFitsItsRow());
  LogScan scan;
  ScanBlocks(source, scan, progress);
  progress.Show(scan.lines);
  for (std::size_t test = 0; test < kLogTests; ++test) {
    stats.*kLogTexts[test].counter += scan.Total(test);
  }
  return LineNo(scan.lines);
}

struct FileSource {
  DosFile& file;
  FileMap map{file};
  int Read(void* to, std::size_t size, std::size_t* got) {
    PresentBeforeRead();  // the log may be a FIFO or on a slow mount
    return file.Read(to, size, got);
  }
  int Seek(std::uint64_t offset) { return file.Seek(offset); }
  std::size_t Map(std::uint64_t offset, std::size_t size, const std::uint8_t** bytes) {
    if (!map.mappable()) return 0;
    PresentBeforeRead();
    return map.Map(offset, size, bytes);
  }
  bool Guarded(void (*pass)(void*), void* context) { return map.Guarded(pass, context); }
};

// A log in memory: its reads are at most `piece` bytes, and so are its
// windows, beyond the bytes a window's last chunk needs after it.
struct TextSource {
  std::string_view log;
  std::size_t piece;
  std::size_t at = 0;
  int Read(void* to, std::size_t size, std::size_t* got) {
    *got = std::min({size, piece, log.size() - at});
    if (*got != 0) std::memcpy(to, log.data() + at, *got);
    at += *got;
    return 0;
  }
  int Seek(std::uint64_t offset) {
    at = static_cast<std::size_t>(offset);
    return 0;
  }
  std::size_t Map(std::uint64_t offset, std::size_t size, const std::uint8_t** bytes) {
    if (offset >= log.size()) return 0;
    *bytes = reinterpret_cast<const std::uint8_t*>(log.data()) + offset;
    const std::size_t window = piece >= size ? size : std::min(size, piece + kCarriedBytes);
    return std::min(window, log.size() - static_cast<std::size_t>(offset));
  }
  bool Guarded(void (*pass)(void*), void* context) {
    pass(context);
    return true;
  }
};

}  // namespace

void ScanCallerLog(DosFile& log, CallStats& stats) {
  FileSource source{log};
  ScanLog(source, stats);
}

void UseLogWindows(bool use) { use_windows = use; }

std::uint16_t ScanCallerLogText(std::string_view log, CallStats& stats, std::size_t piece) {
  TextSource source{log, std::max<std::size_t>(piece, 1)};
  return ScanLog(source, stats);
}

}  // namespace ks
