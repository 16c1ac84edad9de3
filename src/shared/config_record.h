// KSUMMA.CFG: one 1536-byte record of six Str255 slots, nothing else.
//
//   offset  size  field
//        0   256  IdText     identification text
//      256   256  SysOpName  name(s) of the system operator(s)
//      512   256  BbsName    name of the board
//      768   256  LogDir     directory of CALLERS.LOG
//     1024   256  AnsiFile   drive, path and name of the ANSI bulletin
//     1280   256  AsciiFile  drive, path and name of the plain bulletin
//
// Each slot is a length byte and up to 255 code page 437 bytes; bytes past
// the length carry no meaning but are kept as they were. The size is the
// only mark of the version.
#pragma once

#include <cstddef>
#include <string_view>

#include "str255.h"

namespace ks {

inline constexpr std::size_t kConfigRecordSize = 1536;
inline constexpr char kConfigFileName[] = "KSUMMA.CFG";

struct ConfigRecord {
  Str255 IdText;
  Str255 SysOpName;
  Str255 BbsName;
  Str255 LogDir;
  Str255 AnsiFile;
  Str255 AsciiFile;
};
static_assert(sizeof(ConfigRecord) == kConfigRecordSize);

// The fields the sysop fills in, in the record's order, by the names a
// report gives them. IdText is the utility's own.
struct ConfigField {
  std::string_view name;
  Str255 ConfigRecord::*member;
};
inline constexpr ConfigField kConfigFields[] = {
    {"SysOpName", &ConfigRecord::SysOpName}, {"BbsName", &ConfigRecord::BbsName},
    {"LogDir", &ConfigRecord::LogDir},       {"AnsiFile", &ConfigRecord::AnsiFile},
    {"AsciiFile", &ConfigRecord::AsciiFile},
};

}  // namespace ks
