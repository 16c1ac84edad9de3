// What both hosts make of their standard input's bytes: DOS keys.
#include "stdin_bytes.h"

#include "byte_keys.h"

namespace ks {

KeySource& StdinKeySource() {
  static ByteKeys keys(NextStdinByte);
  return keys;
}

}  // namespace ks
