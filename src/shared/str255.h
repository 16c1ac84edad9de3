// Str255: the length-prefixed string of the DOS programs. One length byte
// (0-255) followed by that many code page 437 bytes, kept in a 256-byte slot
// laid out exactly as in KSUMMA.CFG. Every join cuts its result at 255 bytes;
// comparison and search go by bytes and are case-sensitive.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ks {

class Str255 {
 public:
  static constexpr std::size_t kMax = 255;

  Str255() = default;
  Str255(std::string_view text) { Assign(text); }  // NOLINT: implicit on purpose
  Str255(const char* text) : Str255(std::string_view(text)) {}  // NOLINT
  Str255(const std::string& text) : Str255(std::string_view(text)) {}  // NOLINT

  std::size_t size() const { return slot_[0]; }
  bool empty() const { return slot_[0] == 0; }
  unsigned char operator[](std::size_t i) const { return slot_[i + 1]; }
  std::string_view view() const {
    return {reinterpret_cast<const char*>(slot_.data() + 1), size()};
  }
  std::string str() const { return std::string(view()); }

  // The whole 256-byte slot, length byte first, as stored in a record.
  const std::array<unsigned char, 256>& slot() const { return slot_; }
  std::array<unsigned char, 256>& slot() { return slot_; }

  // Sets a new value; bytes past the new length keep what they held.
  void Assign(std::string_view text);
  Str255& operator+=(std::string_view text);
  Str255& operator+=(const Str255& text) { return *this += text.view(); }
  Str255& operator+=(const char* text) { return *this += std::string_view(text); }
  Str255& operator+=(const std::string& text) { return *this += std::string_view(text); }
  Str255& operator+=(char c) { return *this += std::string_view(&c, 1); }

  bool Contains(std::string_view pattern) const {
    return view().find(pattern) != std::string_view::npos;
  }

  friend bool operator==(const Str255& a, const Str255& b) { return a.view() == b.view(); }
  friend Str255 operator+(Str255 a, const Str255& b) { return a += b; }
  friend Str255 operator+(Str255 a, std::string_view b) { return a += b; }
  friend Str255 operator+(Str255 a, const char* b) { return a += std::string_view(b); }
  friend Str255 operator+(Str255 a, const std::string& b) { return a += std::string_view(b); }

 private:
  std::array<unsigned char, 256> slot_{};
};

}  // namespace ks
