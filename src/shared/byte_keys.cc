#include "byte_keys.h"

#include "cp437.h"
#include "utf8.h"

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
  if (!partial_.empty() || byte >= 0x80) return Continue(byte);
  if (byte == 127) return 8;
  scan_code_next_ = byte == 0;
  return byte;
}

// A byte of a character: its code page 437 byte once the character is whole.
int ByteKeys::Continue(unsigned char byte) {
  partial_ += static_cast<char>(byte);
  const Utf8Char c = DecodeUtf8(partial_);
  if (c.form == Utf8Char::Form::kShort) return -1;
  const bool broken_by_byte = c.form == Utf8Char::Form::kBroken && partial_.size() > 1;
  partial_.clear();
  if (broken_by_byte) return Decode(byte);  // drop the broken sequence, start again
  const int cp437 = c.form == Utf8Char::Form::kWhole ? UnicodeToCp437(c.code) : -1;
  return cp437 >= 0x80 ? cp437 : -1;
}

}  // namespace ks
