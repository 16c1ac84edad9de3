/*
 * Delivers standard input one byte at a time, waiting in short polls so that a pending break ends
 * the wait with -1.
 */
#include "stdin_bytes.h"

#include <errno.h>
#include <poll.h>
#include <unistd.h>

#include "console.h"

namespace ks {
namespace {

constexpr int kPollMs = 100;  // how soon a pending break is noticed while waiting

}  // namespace

int NextStdinByte() {
  for (;;) {
    if (BreakPending()) return -1;
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&fd, 1, kPollMs);
    if (ready == 0 || (ready < 0 && errno == EINTR)) continue;
    unsigned char byte = 0;
    const ssize_t got = ready < 0 ? -1 : read(STDIN_FILENO, &byte, 1);
    if (got == 1) return byte;
    if (got < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    // End of input, where read gives 0, lands here too and becomes a break.
    RequestBreak();
    return -1;
  }
}

}  // namespace ks
