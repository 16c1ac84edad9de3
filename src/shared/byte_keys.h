// Keys from a stream of bytes, as the headless key source reads standard
// input: UTF-8 characters become their code page 437 byte, characters
// without one are skipped, and bytes 0-127 are keys as they are (a 0 byte
// is followed by a scan code, taken as it is).
#pragma once

#include <string>

#include "console.h"

namespace ks {

class ByteKeys final : public KeySource {
 public:
  // `next_byte` waits for the next byte; -1 ends the keys (a pending break,
  // or the end of the input).
  explicit ByteKeys(int (*next_byte)()) : next_byte_(next_byte) {}
  int ReadKey() override;
  // Bytes are read one at a time, so only a partly read character is held.
  void Flush() override;

 private:
  int Decode(unsigned char byte);
  int Continue(unsigned char byte);

  int (*next_byte_)();
  std::string partial_;
  bool scan_code_next_ = false;
};

}  // namespace ks
