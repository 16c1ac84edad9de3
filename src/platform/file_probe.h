// The file probe of both programs: whether a file can be used, asked before
// it is opened for real.
#pragma once

#include "str255.h"

namespace ks {

// Whether `name` can be opened for reading and writing; never stops.
bool FileExists(const Str255& name);

}  // namespace ks
