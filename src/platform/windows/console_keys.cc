/*
 * Turns console input records into queued DOS key codes. ReadKey hands out queued keys before it
 * looks for a break, and ReadEvents waits only briefly, so a break is noticed with no key pressed.
 */
#include "console_keys.h"

#include <windows.h>

#include "console_key_event.h"
#include "key_decoder.h"

namespace ks {
namespace {

constexpr DWORD kKeyPollMs = 50;  // how soon a pending break is noticed while waiting for a key
constexpr DWORD kEventsPerRead = 32;

ConsoleKeyEvent EventOf(const KEY_EVENT_RECORD& key) {
  return {key.bKeyDown != FALSE, static_cast<char16_t>(key.uChar.UnicodeChar), key.wVirtualKeyCode,
          key.wVirtualScanCode, key.dwControlKeyState};
}

}  // namespace

bool ConsoleKeys::ReadEvents() {
  if (WaitForSingleObject(input_, kKeyPollMs) != WAIT_OBJECT_0) return false;
  INPUT_RECORD records[kEventsPerRead];
  DWORD count = 0;
  if (!ReadConsoleInputW(input_, records, kEventsPerRead, &count)) return false;
  for (DWORD i = 0; i < count; ++i) {
    // Resizes share the input buffer with keys, so they are acted on only while a key is awaited.
    if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
      on_resize_();
    } else if (records[i].EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
      const std::vector<int> keys = DosKeysOf(EventOf(key));
      // A count of 0 still queues the key once; a count of 3 with two codes queues six.
      for (WORD n = key.wRepeatCount > 0 ? key.wRepeatCount : 1; n > 0; --n) {
        queued_.insert(queued_.end(), keys.begin(), keys.end());
      }
    }
  }
  return true;
}

int ConsoleKeys::ReadKey() {
  for (;;) {
    if (int key; TakeQueuedKey(queued_, &key)) return key;
    if (BreakPending()) return kNoKey;
    ReadEvents();
  }
}

void ConsoleKeys::Flush() {
  // The queue holds keys already decoded, the console's buffer those not yet read.
  queued_.clear();
  FlushConsoleInputBuffer(input_);
}

}  // namespace ks
