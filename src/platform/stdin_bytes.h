// The bytes of standard input, as the headless key source reads them.
#pragma once

namespace ks {

// Waits for the next byte of standard input. Returns -1 when a break or
// stop is pending, or when the input has ended, which presses Ctrl+Break.
int NextStdinByte();

}  // namespace ks
