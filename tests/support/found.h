// Files found as a run finds them, for tests of the file layer's steps.
#pragma once

#include <string_view>

#include "found_file.h"

namespace ks::test {

// `name` found to be read, or to be replaced by a new file.
inline FoundFile ToRead(std::string_view name) { return FindFile(name, PathUse::kRead); }
inline FoundFile ToReplace(std::string_view name) { return FindFile(name, PathUse::kReplace); }

}  // namespace ks::test
