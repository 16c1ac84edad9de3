#include "drive_map.h"

#include <memory>

#include "drive_spec.h"
#include "host_folders.h"

namespace ks {
namespace {

// The drives of the current KSUMMA_DRIVES, read again when it changes.
const DriveSpec* CurrentSpec() {
  static std::string read_from;
  static std::unique_ptr<DriveSpec> spec;
  const std::optional<std::string> value = DrivesVariable();
  if (!spec || read_from != value.value_or("")) {
    read_from = value.value_or("");
    spec = std::make_unique<DriveSpec>(read_from, NativeFolders());
  }
  return spec.get();
}

}  // namespace

bool DrivesMapped() {
  const std::optional<std::string> value = DrivesVariable();
  return value && value->find_first_not_of(" ;") != std::string::npos;
}

std::optional<std::string> DriveRoot(char letter, std::string* why) {
  return CurrentSpec()->Root(letter, why);
}

std::vector<std::string> DriveNotes() { return CurrentSpec()->notes(); }

}  // namespace ks
