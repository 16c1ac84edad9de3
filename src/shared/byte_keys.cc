/*
 * Turns a byte stream into DOS keys with a small state machine: ReadKey feeds bytes to Decode,
 * which hands the rest of a started UTF-8 character to Continue, until a key is complete or the
 * source gives a negative value.
 */
#include "byte_keys.h"

#include "cp437.h"

namespace ks {

int ByteKeys::ReadKey() {
  for (;;) {
    const int byte = next_byte_();
    if (byte < 0) return kNoKey;
    const int key = Decode(static_cast<unsigned char>(byte));
    if (key >= 0) return key;
  }
}

void ByteKeys::Flush() {
  partial_.clear();
  scan_code_next_ = false;
}

// The key a byte completes, or -1 when it completes none yet.
int ByteKeys::Decode(unsigned char byte) {
  if (scan_code_next_) {
    scan_code_next_ = false;
    return byte;
  }
  if (!partial_.empty()) return Continue(byte);
  if (byte == 127) return 8;
  if (byte < 0x80) {
    scan_code_next_ = byte == 0;
    return byte;
  }
  if (Utf8SequenceLength(byte) == 0) return -1;
  partial_.assign(1, static_cast<char>(byte));
  return -1;
}

int ByteKeys::Continue(unsigned char byte) {
  if ((byte & 0xC0) != 0x80) {  // broken sequence: drop it, start again
    partial_.clear();
    return Decode(byte);
  }
  partial_ += static_cast<char>(byte);
  const auto lead = static_cast<unsigned char>(partial_[0]);
  const int length = Utf8SequenceLength(lead);
  if (static_cast<int>(partial_.size()) < length) return -1;
  // The mask leaves the payload bits of the lead byte: for C3 A9 the length is 2 and the mask
  // 0x1F, so c goes from 3 to 0xE9.
  char32_t c = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (partial_[i] & 0x3F);
  partial_.clear();
  const int cp437 = UnicodeToCp437(c);
  return cp437 >= 0x80 ? cp437 : -1;
}

}  // namespace ks
