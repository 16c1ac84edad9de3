// Standard input on Windows: a pipe is polled for bytes, so that a pending
// break is noticed while nothing comes; a file or console is read directly
// (Ctrl+C ends a console read at once).
#include "stdin_bytes.h"

#include <windows.h>

#include "console.h"

namespace ks {
namespace {

constexpr DWORD kPollMs = 100;  // how soon a pending break is noticed while waiting

// Whether a byte can be read from `input` without waiting for ever; false
// when a break is pending or the writer has gone.
bool WaitForPipe(HANDLE input) {
  for (;;) {
    if (BreakPending()) return false;
    DWORD available = 0;
    if (!PeekNamedPipe(input, nullptr, 0, nullptr, &available, nullptr)) return true;
    if (available > 0) return true;
    Sleep(kPollMs);
  }
}

}  // namespace

int NextStdinByte() {
  if (BreakPending()) return -1;
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  if (GetFileType(input) == FILE_TYPE_PIPE && !WaitForPipe(input)) return -1;
  unsigned char byte = 0;
  DWORD got = 0;
  if (ReadFile(input, &byte, 1, &got, nullptr) && got == 1) return byte;
  if (!BreakPending()) RequestBreak();
  return -1;
}

}  // namespace ks
