/*
 * Converts names and messages to and from UTF-16 for the wide Windows calls. The two UTF-8
 * functions each convert in two passes, one for the size and one for the text, and error texts
 * leave through Utf8FromWide.
 */
#include "win_text.h"

#include <windows.h>

#include "cp437.h"

namespace ks {

std::wstring WideFromCp437(std::string_view bytes) {
  std::wstring wide;
  for (unsigned char byte : bytes) {
    // Bytes below 0x80 keep their value, so a control code stays one.
    wide += static_cast<wchar_t>(byte < 0x80 ? byte : Cp437ToUnicode(byte));
  }
  return wide;
}

std::wstring WideFromUtf8(std::string_view utf8) {
  const int length = static_cast<int>(utf8.size());
  // The explicit length means no terminating null is counted; for empty input the size is 0 and so
  // the result is empty.
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), length, wide.data(), size);
  return wide;
}

std::string Utf8FromWide(std::wstring_view wide) {
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}

std::string WindowsErrorText(unsigned long error) {
  wchar_t* text = nullptr;
  // The system allocates the buffer and stores its address in `text`, hence the cast and the
  // LocalFree below; inserts such as %1 stay as they are, since no arguments are passed.
  const DWORD flags =
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
  const DWORD length =
      FormatMessageW(flags, nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring message = length > 0 ? std::wstring(text, length) : std::wstring();
  if (text != nullptr) LocalFree(text);
  while (!message.empty() && (message.back() == L'\n' || message.back() == L'\r' ||
                              message.back() == L' ' || message.back() == L'.')) {
    message.pop_back();
  }
  if (message.empty()) return "Windows error " + std::to_string(error);
  return Utf8FromWide(message);
}

}  // namespace ks
