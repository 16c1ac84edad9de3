// DOS names on Windows: both separators and names of any case are the
// system's own, so a name is its parts put together again with a
// backslash, its code page 437 bytes as their characters. Drive letters
// are the system's own too, unless KSUMMA_DRIVES maps them to folders.
#include "dos_path.h"

#include <windows.h>

#include <optional>

#include "dos_error.h"
#include "drive_map.h"
#include "host_folders.h"
#include "win_text.h"

namespace ks {
namespace {

// The directory a name's last part is in: "" for the current one. `root`
// is the folder of its drive, or the drive itself ("C:").
std::wstring DirectoryOf(const DosName& name, const std::wstring& root) {
  std::wstring dir = root;
  if (name.rooted && (root.empty() || root.back() != L'\\')) dir += L'\\';
  for (std::size_t i = 0; i + 1 < name.parts.size(); ++i) {
    dir += WideFromCp437(name.parts[i]) + (i + 2 < name.parts.size() ? L"\\" : L"");
  }
  return dir;
}

// The folder a drive stands for: the one KSUMMA_DRIVES maps it to, or the
// system's own drive.
int RootOf(const DosName& name, std::wstring* root, std::string* why) {
  if (name.drive == 0) return 0;
  if (!DrivesMapped()) {
    *root = {static_cast<wchar_t>(name.drive), L':'};
    return 0;
  }
  const std::optional<std::string> folder = DriveFolder(name.drive, why);
  if (!folder) return kPathNotFound;
  *root = WideFromUtf8(*folder);
  if (root->back() != L'\\' && root->back() != L'/') *root += L'\\';
  return 0;
}

}  // namespace

int ResolveDosPath(std::string_view dos_name, std::string* host_path, std::string* why,
                   bool /*look_up_leaf*/) {
  DosName name;
  if (int error = SplitDosName(dos_name, &name, why)) return error;
  std::wstring root;
  if (int error = RootOf(name, &root, why)) return error;
  const std::wstring dir = DirectoryOf(name, root);
  if (!dir.empty() && !IsHostDirectory(Utf8FromWide(dir))) {
    *why = "directory " + Utf8FromWide(dir) + " does not exist";
    return kPathNotFound;
  }
  std::wstring path = dir;
  if (!name.parts.empty()) {
    if (!path.empty() && path.back() != L'\\' && path.back() != L':') path += L'\\';
    path += WideFromCp437(name.parts.back());
  }
  *host_path = Utf8FromWide(path.empty() ? L"." : path);
  return 0;
}

}  // namespace ks
