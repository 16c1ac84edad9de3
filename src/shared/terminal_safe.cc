#include "terminal_safe.h"

#include <cstdio>

#include "cp437.h"

namespace ks {
namespace {

// The length of the UTF-8 character at the start of `text` when it is a
// well-formed one outside the C1 controls, else 0.
std::size_t PrintableUtf8Length(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text[0]);
  const auto length = static_cast<std::size_t>(Utf8SequenceLength(lead));
  if (length == 0 || text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 0;
  }
  const bool c1 = lead == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0;
  return c1 ? 0 : length;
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
