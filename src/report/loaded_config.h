// The configuration as the report generator keeps it for its run: the five
// fields of KSUMMA.CFG, with LogPath in the place of LogDir.
#pragma once

#include "str255.h"

namespace ks {

struct LoadedConfig {
  Str255 SysOpName;
  Str255 BbsName;
  Str255 LogPath;
  Str255 AnsiFile;
  Str255 AsciiFile;
};

}  // namespace ks
