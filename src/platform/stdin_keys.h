// The headless key source: the bytes of standard input as DOS keys.
#pragma once

#include "console.h"

namespace ks {

KeySource& StdinKeySource();

}  // namespace ks
