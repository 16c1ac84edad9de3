// The plain code page 437 statistics bulletin.
//
// The same screen as the ANSI bulletin without any control sequence, for
// callers without ANSI colour; its labels and row breaks differ in places.
// Rows may end by filling column 80 of an 80-column screen that wraps at
// once. The file begins with "@CLS@" and ends with "@PAUSE@", with no line
// end after it.
#pragma once

#include <cstdint>

#include "board_files.h"
#include "bulletin_file.h"
#include "call_stats.h"
#include "load_config.h"
#include "str255.h"

namespace ks {

// Creates config.AsciiFile and writes the bulletin; any failure stops the run,
// and so does a name that is one of the files in use.
void WriteAsciiBulletin(const LoadedConfig& config, const CallStats& stats,
                        const BoardFiles& files);

// The count field of `value`: "  0", "  " or " " before values below 10,
// 100 and 1000, nothing before larger ones.
Str255 AsciiCountField(std::uint32_t value);

}  // namespace ks
