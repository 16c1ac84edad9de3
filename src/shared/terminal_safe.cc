#include "terminal_safe.h"

#include <cstdio>

#include "utf8.h"

namespace ks {
namespace {

// The length of the UTF-8 character at the start of `text` when it is a
// whole one outside the C1 controls, else 0.
std::size_t PrintableUtf8Length(std::string_view text) {
  const Utf8Char c = DecodeUtf8(text);
  if (c.form != Utf8Char::Form::kWhole || c.length < 2) return 0;
  const bool c1 = c.length == 2 && c.code < 0xA0;
  return c1 ? 0 : c.length;
}

}  // namespace

std::string TerminalSafe(std::string_view line) {
  std::string safe;
  while (!line.empty()) {
    const auto byte = static_cast<unsigned char>(line[0]);
    std::size_t length = byte >= 0x20 && byte < 0x7F ? 1 : PrintableUtf8Length(line);
    if (length == 0) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      safe += escaped;
      length = 1;
    } else {
      safe += line.substr(0, length);
    }
    line.remove_prefix(length);
  }
  return safe;
}

}  // namespace ks
