// The parts of a DOS name, as every host reads it: "\" and "/" both
// separate directories, "X:" names a drive, a separator after it (or at the
// start) roots the name. Only the first 79 characters are used. "." is
// dropped and ".." drops the component before it by name, as DOS does, so
// a symlink on the way cannot lead above a drive's root.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "text_helpers.h"  // SameIgnoringCase, the way DOS compares two names

namespace ks {

inline constexpr std::size_t kMaxNameLength = 79;

struct DosName {
  char drive = 0;       // the drive letter in upper case, 0 for none
  bool rooted = false;  // begins (after the drive) with a separator
  // The components; a name without a drive may begin with "..".
  std::vector<std::string> parts;
};

// Splits `dos_name` into its parts. Returns 0, or a DOS error with the
// reason in `why`: 2 for an empty name, 3 for ".." above a drive's root.
int SplitDosName(std::string_view dos_name, DosName* name, std::string* why);

}  // namespace ks
