// The headless key source: keys are the bytes of standard input, so a script
// can drive a program (`printf '1\rname\r' | ksummcfg`). UTF-8 characters
// become their code page 437 byte, characters without one are skipped, and
// bytes 0-127 are keys as they are (a 0 byte is followed by a scan code,
// taken as it is). An exhausted input ends the program as Ctrl+Break does,
// so nothing is saved and a script never hangs.
#include "stdin_keys.h"

#include <string>

#include "cp437.h"
#include "stdin_bytes.h"

namespace ks {
namespace {

class StdinKeys final : public KeySource {
 public:
  int ReadKey() override {
    for (;;) {
      const int byte = NextStdinByte();
      if (byte < 0) return kNoKey;
      const int key = Decode(static_cast<unsigned char>(byte));
      if (key >= 0) return key;
    }
  }

  // Input is read a byte at a time, so only a partly read character is held.
  void Flush() override {
    partial_.clear();
    scan_code_next_ = false;
  }

 private:
  // The key a byte completes, or -1 when it completes none yet.
  int Decode(unsigned char byte) {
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

  int Continue(unsigned char byte) {
    if ((byte & 0xC0) != 0x80) {  // broken sequence: drop it, start again
      partial_.clear();
      return Decode(byte);
    }
    partial_ += static_cast<char>(byte);
    const auto lead = static_cast<unsigned char>(partial_[0]);
    const int length = Utf8SequenceLength(lead);
    if (static_cast<int>(partial_.size()) < length) return -1;
    char32_t c = lead & (0x7F >> length);
    for (int i = 1; i < length; ++i) c = (c << 6) | (partial_[i] & 0x3F);
    partial_.clear();
    const int cp437 = UnicodeToCp437(c);
    return cp437 >= 0x80 ? cp437 : -1;
  }

  std::string partial_;
  bool scan_code_next_ = false;
};

}  // namespace

KeySource& StdinKeySource() {
  static StdinKeys keys;
  return keys;
}

}  // namespace ks
