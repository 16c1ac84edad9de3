// The ANSI colour statistics bulletin.
//
// One fixed screen for callers with ANSI terminals, laid out for 80 columns
// that wrap to the next row as soon as column 80 is written: many rows end by
// filling column 80 (a piece that starts with a space after a 79-column line)
// instead of by CR LF. Only SGR ("\x1b[...m") and Cursor Forward
// ("\x1b[nC") sequences occur. The file begins with "@CLS@" and ends with
// "@PAUSE@", with no line end after it.
#pragma once

#include <cstdint>

#include "board_files.h"
#include "bulletin_file.h"
#include "call_stats.h"
#include "load_config.h"
#include "str255.h"

namespace ks {

// Creates config.AnsiFile and writes the bulletin; any failure stops the run,
// and so does a name that is one of the files in use.
void WriteAnsiBulletin(const LoadedConfig& config, const CallStats& stats,
                       const BoardFiles& files);

// The count field of `value`: "  0", "  " or " " before values below 10,
// 100 and 1000, bright magenta "\x1b[0;35;1m" before larger ones.
Str255 AnsiCountField(std::uint32_t value);

}  // namespace ks
