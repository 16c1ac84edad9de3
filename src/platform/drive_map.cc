/*
 * Holds the parsed drive setting in one static object, which a load replaces whole and the queries
 * read without parsing again.
 */
#include "drive_map.h"

#include "drive_setting.h"
#include "host_folders.h"

namespace ks {
namespace {

// The drives of the run, as LoadDriveMap last read them; none before.
struct DriveMap {
  DriveSetting setting{"", HostFolders{}};
  bool mapped = false;  // KSUMMA_DRIVES had an entry
};

DriveMap& Loaded() {
  static DriveMap map;
  return map;
}

}  // namespace

void LoadDriveMap() {
  const std::string value = DrivesVariable().value_or("");
  // A value of only spaces and semicolons, such as " ; ", counts as unset; any other character
  // sets `mapped`, even if no drive results.
  Loaded() = DriveMap{DriveSetting(value, NativeFolders()),
                      value.find_first_not_of(" ;") != std::string::npos};
}

bool DrivesMapped() { return Loaded().mapped; }

std::optional<std::string> DriveRoot(char letter, std::string* why) {
  return Loaded().setting.Root(letter, why);
}

std::optional<std::string> DriveFolder(char letter, std::string* why) {
  std::optional<std::string> root = DriveRoot(letter, why);
  // Tested at every call, not at load, so a folder removed since then is noticed; `why` must not
  // be null here.
  if (root && !IsHostDirectory(*root)) {
    *why = "drive " + std::string(1, letter) + ": maps to " + *root + ", which is no directory";
    return std::nullopt;
  }
  return root;
}

std::vector<std::string> DriveNotes() { return Loaded().setting.notes(); }

}  // namespace ks
