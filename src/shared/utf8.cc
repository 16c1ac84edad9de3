#include "utf8.h"

#include <cstdint>

namespace ks {
namespace {

// The length (2 to 4) of the UTF-8 sequence that `lead` begins, or 0 when it
// begins none: ASCII, a continuation byte, or a byte UTF-8 never uses.
std::size_t SequenceLength(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

Utf8Char DecodeUtf8(std::string_view text) {
  using Form = Utf8Char::Form;
  if (text.empty()) return {Form::kShort, 0, 0};
  const auto lead = static_cast<std::uint8_t>(text[0]);
  if (lead < 0x80) return {Form::kWhole, lead, 1};
  const std::size_t length = SequenceLength(lead);
  if (length == 0) return {Form::kBroken, 0, 1};
  char32_t code = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i == text.size()) return {Form::kShort, 0, i};
    const auto byte = static_cast<std::uint8_t>(text[i]);
    if ((byte & 0xC0) != 0x80) return {Form::kBroken, 0, i};
    code = (code << 6) | (byte & 0x3F);
  }
  return {Form::kWhole, code, length};
}

}  // namespace ks
