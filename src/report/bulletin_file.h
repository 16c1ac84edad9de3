// What both bulletins share: one buffered CR LF file whose every write is
// checked at once, and the rows of labels with their count fields.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "board_files.h"
#include "call_stats.h"
#include "dos_files.h"
#include "program.h"
#include "str255.h"

namespace ks {

class BulletinFile {
 public:
  // Creates the file that replaces `name` at Close; a failure stops the run,
  // and so does a name that is the caller log's or KSUMMA.CFG's file (5).
  BulletinFile(const FoundFile& name, const BoardFiles& files, CallSite site = CallSite::current());
  // One write, checked at once; a failure stops the run at the caller's site.
  void Put(std::string_view text, CallSite site = CallSite::current());
  void PutLn(std::string_view text, CallSite site = CallSite::current());
  void Close(CallSite site = CallSite::current());

 private:
  TextWriter out_;
};

// How a count row ends: open, so that what follows goes on in the same
// screen row, or with a line end.
enum class RowEnd { kOpen, kLineEnd };

// A label and the counter whose field follows it.
struct CountRow {
  std::string_view label;
  std::uint32_t CallStats::*count;
  RowEnd end;
};

// A bulletin's count field of a value.
using CountField = Str255 (*)(std::uint32_t value);

// Writes each row's label, its count as `field` gives it, and its end.
void WriteCountRows(BulletinFile& bulletin, std::span<const CountRow> rows,
                    const CallStats& stats, CountField field);

}  // namespace ks
