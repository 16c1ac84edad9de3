// The folders of a Windows host: "~" is the user's profile folder; names
// are UTF-8 here and UTF-16 to the system. No folder is refused: there is
// no run as root to steer.
#include "host_folders.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "found_file.h"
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

}  // namespace

bool IsHostDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  // INVALID_FILE_ATTRIBUTES has every bit set, so without the first test a missing path would pass
  // as a directory.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HostFolders NativeFolders() { return {true, Home, IsHostDirectory, ReadEmulatorFile, nullptr}; }

std::optional<std::string> DrivesVariable() {
  const wchar_t* value = _wgetenv(L"KSUMMA_DRIVES");
  if (value == nullptr) return std::nullopt;
  return Utf8FromWide(value);
}

}  // namespace ks
