// Names and messages between this system's bytes and Windows' UTF-16.
#pragma once

#include <string>
#include <string_view>

namespace ks {

// A DOS name's code page 437 bytes as the characters they show.
std::wstring WideFromCp437(std::string_view bytes);
std::wstring WideFromUtf8(std::string_view utf8);
std::string Utf8FromWide(std::wstring_view wide);
// The system's text for a Windows error code, without its line end.
std::string WindowsErrorText(unsigned long error);

}  // namespace ks
