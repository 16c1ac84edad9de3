// The folders of a Windows host: "~" is the user's profile folder; names
// are UTF-8 here and UTF-16 to the system. No folder is refused: there is
// no run as root to steer.
#include "host_folders.h"

#include <windows.h>

#include <cstdlib>
#include <cwchar>

#include "dos_error.h"
#include "found_file.h"
#include "whole_file.h"
#include "win_text.h"

namespace ks {
namespace {

// An emulator's configuration or batch file is a few kilobytes; a larger
// file is no such thing, and is refused before it fills the memory.
constexpr std::size_t kEmulatorFileLimit = 1 << 20;

std::optional<std::string> Home(std::string_view user) {
  const wchar_t* profile = _wgetenv(L"USERPROFILE");
  if (!user.empty() || profile == nullptr || *profile == L'\0') return std::nullopt;
  return Utf8FromWide(profile);
}

// The emulator's files, read as every file here is (whole_file.h); one
// that is not there, or whose folder is not, is no failure.
std::optional<std::string> ReadText(const std::string& path, std::string* why) {
  std::string text, reason;
  FileStamp stamp;
  const int error =
      ReadWholeFile(FindHostFile(path, PathUse::kRead), kEmulatorFileLimit, &text, &stamp, &reason);
  if (error == 0) return text;
  if (why != nullptr) *why = error == kFileNotFound || error == kPathNotFound ? "" : reason;
  return std::nullopt;
}

}  // namespace

bool IsHostDirectory(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideFromUtf8(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

HostFolders NativeFolders() { return {true, Home, IsHostDirectory, ReadText, nullptr}; }

std::optional<std::string> DrivesVariable() {
  const wchar_t* value = _wgetenv(L"KSUMMA_DRIVES");
  if (value == nullptr) return std::nullopt;
  return Utf8FromWide(value);
}

}  // namespace ks
