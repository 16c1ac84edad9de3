// The folders of a Windows host: "~" is the user's profile folder; names
// are UTF-8 here and UTF-16 to the system.
#include "host_folders.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "win_text.h"

namespace ks {
namespace {

// Answers for the current user alone: a non-empty `user` gives nullopt, and so does a USERPROFILE
// that is unset or empty.
std::optional<std::string> Home(std::string_view user) {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  if (!user.empty() || profile == nullptr || *profile == L'\0') return std::nullopt;
  return Utf8FromWide(profile);
}

// Both kinds of failure return nullopt; `why`, which may be null, tells them apart: empty for a
// file or folder that is not there, the system's text for the rest.
std::optional<std::string> ReadText(const std::string& path, std::string* why) {
  const HANDLE file = CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    const bool missing = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
    if (why != nullptr) *why = missing ? "" : WindowsErrorText(error);
    return std::nullopt;
  }
  std::string text;
  char chunk[4096];
  DWORD got = 0;
  BOOL read = FALSE;
  // At the end of the file ReadFile succeeds with `got` 0, so `read` is true after a whole read
  // and false only after an error.
  while ((read = ReadFile(file, chunk, sizeof chunk, &got, nullptr)) && got > 0) {
    text.append(chunk, got);
  }
  // Taken before CloseHandle, which may set an error code of its own.
  const DWORD error = GetLastError();
  CloseHandle(file);
  if (read) return text;
  if (why != nullptr) *why = WindowsErrorText(error);
  return std::nullopt;
}

}  // namespace

bool IsHostDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HostFolders NativeFolders() { return {true, Home, IsHostDirectory, ReadText}; }

std::optional<std::string> DrivesVariable() {
  const wchar_t* value = _wgetenv(L"KSUMMA_DRIVES");
  if (value == nullptr) return std::nullopt;
  return Utf8FromWide(value);
}

}  // namespace ks
