// KSUMMA.CFG images for the tests, built byte by byte.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ks::test {

inline constexpr std::string_view kNewIdText = "Configuration File for KSUMMA \x9D By Vardel";

// Sets slot `slot` (0 IdText ... 5 AsciiFile) of `image` to `value`: the
// length byte and the characters; the rest of the slot stays.
inline void SetSlot(std::string& image, int slot, std::string_view value) {
  image[static_cast<std::size_t>(slot) * 256] = static_cast<char>(value.size());
  image.replace(static_cast<std::size_t>(slot) * 256 + 1, value.size(), value);
}

// A 1536-byte record with the six values and zeros elsewhere.
inline std::string RecordImage(const std::array<std::string_view, 6>& values) {
  std::string image(1536, '\0');
  for (int slot = 0; slot < 6; ++slot) SetSlot(image, slot, values[slot]);
  return image;
}

// The image of a newly created file.
inline std::string NewFileImage() { return RecordImage({kNewIdText, "", "", "", "", ""}); }

}  // namespace ks::test
