/*
 * Fills the slot behind its length byte, cutting the text so that the length fits that byte.
 */
#include "str255.h"

#include <algorithm>
#include <cstring>

namespace ks {

void Str255::Assign(std::string_view text) {
  const std::size_t n = std::min(text.size(), kMax);
  std::memcpy(slot_.data() + 1, text.data(), n);
  slot_[0] = static_cast<unsigned char>(n);
}

Str255& Str255::operator+=(std::string_view text) {
  // With 250 bytes held, only 5 more fit.
  const std::size_t n = std::min(text.size(), kMax - size());
  std::memcpy(slot_.data() + 1 + size(), text.data(), n);
  slot_[0] = static_cast<unsigned char>(size() + n);
  return *this;
}

}  // namespace ks
