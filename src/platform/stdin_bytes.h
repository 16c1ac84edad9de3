// Standard input as the headless key source reads it: a script can drive a
// program (`printf '1\rname\r' | ksummcfg`). An exhausted input ends the
// program as Ctrl+Break does, so nothing is saved and a script never hangs.
#pragma once

#include "console.h"

namespace ks {

// Waits for the next byte of standard input. Returns -1 when a break or
// stop is pending, or when the input has ended, which presses Ctrl+Break.
int NextStdinByte();

// The bytes of standard input as DOS keys (byte_keys.h).
KeySource& StdinKeySource();

}  // namespace ks
