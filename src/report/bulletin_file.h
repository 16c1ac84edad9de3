// What both bulletins share: one buffered CR LF file whose every write is
// checked at once, and the rows of labels with their count fields.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "call_stats.h"
#include "dos_files.h"
#include "program.h"
#include "str255.h"

namespace ks {

class BulletinFile {
 public:
  // Creates the file that replaces `name` at Close; a failure stops the run,
  // and so does a name that is the caller log's or KSUMMA.CFG's file (5).
  BulletinFile(const Str255& name, const Str255& log_path, CallSite site = CallSite::Here());
  // One write, checked at once; a failure stops the run at the caller's site.
  void Put(std::string_view text, CallSite site = CallSite::Here());
  void PutLn(std::string_view text, CallSite site = CallSite::Here());
  void Close(CallSite site = CallSite::Here());

 private:
  TextWriter out_;
};

inline constexpr bool kOpen = false;
inline constexpr bool kLineEnd = true;

// A label and the counter whose field follows it, open or with a line end.
struct CountRow {
  std::string_view label;
  std::uint32_t CallStats::*count;
  bool line_end;
};

using CountWriter = void (*)(BulletinFile& bulletin, std::uint32_t value);

// Writes each row's label, then its count with `open` or `line_end`.
void WriteCountRows(BulletinFile& bulletin, std::span<const CountRow> rows,
                    const CallStats& stats, CountWriter open, CountWriter line_end);

}  // namespace ks
