// DOS names on Windows: drive letters, both separators and names of any case
// are the system's own, so a name is its parts put together again with a
// backslash, its code page 437 bytes as their characters.
#include "dos_path.h"

#include <windows.h>

#include "dos_error.h"
#include "file_failure.h"
#include "win_text.h"

namespace ks {
namespace {

int Unresolved(std::string_view dos_name, int error, const std::string& why) {
  NoteFileFailure(dos_name, "", why);
  return error;
}

// The directory a name's last part is in: "" for the current one.
std::string DirectoryOf(const DosName& name) {
  std::string dir = name.drive != 0 ? std::string(1, name.drive) + ":" : "";
  if (name.rooted) dir += '\\';
  for (std::size_t i = 0; i + 1 < name.parts.size(); ++i) {
    dir += name.parts[i] + (i + 2 < name.parts.size() ? "\\" : "");
  }
  return dir;
}

bool IsDirectory(const std::string& dos_dir) {
  const DWORD attributes = GetFileAttributesW(WideFromCp437(dos_dir).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

int ResolveDosPath(std::string_view dos_name, std::string* host_path) {
  DosName name;
  std::string why;
  if (int error = SplitDosName(dos_name, &name, &why)) return Unresolved(dos_name, error, why);
  const std::string dir = DirectoryOf(name);
  if (!dir.empty() && !IsDirectory(dir)) {
    return Unresolved(dos_name, kPathNotFound, "directory " + dir + " does not exist");
  }
  std::string path = dir;
  if (!name.parts.empty()) {
    if (!path.empty() && path.back() != '\\' && path.back() != ':') path += '\\';
    path += name.parts.back();
  }
  *host_path = Utf8FromWide(WideFromCp437(path.empty() ? "." : path));
  return 0;
}

}  // namespace ks
