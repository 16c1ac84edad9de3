/*
 * Cuts a DOS name into its drive, root flag and components, working on the text alone. The drive
 * comes off first and the leading separator is noted next, because both decide what a ".." with
 * nothing left to drop means.
 */
#include "dos_name.h"

#include "dos_error.h"

namespace ks {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool HasDrive(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  const char letter = UpperCase(name[0]);
  return letter >= 'A' && letter <= 'Z';
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || IsSeparator(path[i])) {
      // Empty pieces are left out, so doubled or trailing separators add no component; the pass at
      // i == size closes the last piece.
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

}  // namespace

int SplitDosName(std::string_view dos_name, DosName* name, std::string* why) {
  std::string_view rest = dos_name.substr(0, kMaxNameLength);
  *name = DosName{};
  if (rest.empty()) {
    *why = "the name is empty";
    return kFileNotFound;
  }
  if (HasDrive(rest)) {
    name->drive = UpperCase(rest[0]);
    rest.remove_prefix(2);
  }
  name->rooted = !rest.empty() && IsSeparator(rest[0]);
  for (std::string_view part : SplitComponents(rest)) {
    std::vector<std::string>& parts = name->parts;
    if (part == ".") continue;
    if (part != "..") {
      parts.emplace_back(part);
    } else if (!parts.empty() && parts.back() != "..") {
      parts.pop_back();
    } else if (name->drive != 0) {
      *why = "\"..\" leads above the root of the drive";
      return kPathNotFound;
    } else if (!name->rooted) {
      // A rooted name without a drive loses the surplus "..": "\..\A" gives A, while "..\A" keeps
      // both parts.
      parts.emplace_back("..");
    }
  }
  return 0;
}

}  // namespace ks
