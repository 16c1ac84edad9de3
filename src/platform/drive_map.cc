/*
 * Answers drive-letter lookups from one parsed setting, kept in function statics and rebuilt when
 * the variable's text differs from the text last parsed.
 */
#include "drive_map.h"

#include <memory>

#include "drive_setting.h"
#include "host_folders.h"

namespace ks {
namespace {

// The drives of the current KSUMMA_DRIVES, read again when it changes.
const DriveSetting* CurrentSetting() {
  static std::string read_from;
  static std::unique_ptr<DriveSetting> setting;
  const std::optional<std::string> value = DrivesVariable();
  // The null test forces the first parse: read_from starts empty and would otherwise match an
  // unset variable.
  if (!setting || read_from != value.value_or("")) {
    read_from = value.value_or("");
    setting = std::make_unique<DriveSetting>(read_from, NativeFolders());
  }
  return setting.get();
}

}  // namespace

bool DrivesMapped() {
  const std::optional<std::string> value = DrivesVariable();
  // A value of only blanks and semicolons, such as " ; ", counts as unmapped.
  return value && value->find_first_not_of(" ;") != std::string::npos;
}

std::optional<std::string> DriveRoot(char letter, std::string* why) {
  return CurrentSetting()->Root(letter, why);
}

std::optional<std::string> DriveFolder(char letter, std::string* why) {
  std::optional<std::string> root = DriveRoot(letter, why);
  // Tested afresh on each call, so a directory created later is accepted without a new parse.
  if (root && !IsHostDirectory(*root)) {
    *why = "drive " + std::string(1, letter) + ": maps to " + *root + ", which is no directory";
    return std::nullopt;
  }
  return root;
}

std::vector<std::string> DriveNotes() { return CurrentSetting()->notes(); }

}  // namespace ks
