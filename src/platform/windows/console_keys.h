// The keys of the Windows console: input events read with ReadConsoleInputW
// and given as DOS keys. Ctrl+C and Ctrl+Break never arrive here: the
// console's control handler turns them into a pending break.
#pragma once

#include <deque>
#include <functional>

#include "console.h"

namespace ks {

class ConsoleKeys final : public KeySource {
 public:
  // `input` is the console input handle; `on_resize` runs when the console
  // window changes size.
  ConsoleKeys(void* input, std::function<void()> on_resize)
      : input_(input), on_resize_(std::move(on_resize)) {}
  int ReadKey() override;
  void Flush() override;

 private:
  // Reads the events waiting, queueing their keys; false when none came in time.
  bool ReadEvents();
  void* input_;
  std::function<void()> on_resize_;
  std::deque<int> queued_;
};

}  // namespace ks
