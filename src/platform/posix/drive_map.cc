/*
 * Reads KSUMMA_DRIVES anew on every lookup and cuts it at semicolons. Both public functions go
 * through the same walk and the same parser, so an entry that DriveRoot passes over as malformed
 * is one that UnreadableDriveEntries lists. Parsed pieces are views into the environment's string;
 * results are copied out.
 */
#include "drive_map.h"

#include <cstdlib>
#include <string_view>

#include "dos_name.h"

namespace ks {
namespace {

bool IsDriveLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

struct DriveEntry {
  char letter;
  std::string_view dir;  // empty: the drive is deliberately unmapped
};

// One entry of KSUMMA_DRIVES, "C=/srv/bbs" or "C:=/srv/bbs", spaces around
// the letter, the "=" and the directory trimmed.
std::optional<DriveEntry> ParseDriveEntry(std::string_view entry) {
  // The first "=" splits the entry, so a directory may itself contain one.
  const std::size_t equals = entry.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  std::string_view drive = Trim(entry.substr(0, equals));
  if (drive.size() == 2 && drive[1] == ':') drive.remove_suffix(1);
  if (drive.size() != 1 || !IsDriveLetter(drive[0])) return std::nullopt;
  return DriveEntry{drive[0], Trim(entry.substr(equals + 1))};
}

// Calls `each` with every non-empty entry of KSUMMA_DRIVES.
template <typename Each>
void ForEachDriveEntry(Each each) {
  const char* drives = std::getenv("KSUMMA_DRIVES");
  std::string_view rest = drives != nullptr ? drives : "";
  while (!rest.empty()) {
    const std::size_t end = rest.find(';');
    const std::string_view entry = rest.substr(0, end);
    // The empty view ends the loop after the last entry: npos + 1 would wrap to 0 and read the
    // same entry again.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!Trim(entry).empty() && !each(entry)) return;
  }
}

}  // namespace

std::optional<std::string> DriveRoot(char letter) {
  std::optional<std::string> root;
  ForEachDriveEntry([&](std::string_view entry) {
    const std::optional<DriveEntry> drive = ParseDriveEntry(entry);
    // Returning true moves on to the next entry, false ends the walk. With "C=;c=/srv" the first
    // entry matches and stops it, root stays unset and /srv is never reached.
    if (!drive || !SameIgnoringCase({&drive->letter, 1}, {&letter, 1})) return true;
    if (!drive->dir.empty()) root = std::string(drive->dir);
    return false;
  });
  return root;
}

std::vector<std::string> UnreadableDriveEntries() {
  std::vector<std::string> unreadable;
  ForEachDriveEntry([&](std::string_view entry) {
    if (!ParseDriveEntry(entry)) unreadable.emplace_back(entry);
    return true;
  });
  return unreadable;
}

}  // namespace ks
