// KSUMMA_DRIVES set for a test, and the drive map loaded from it as a run
// loads it when it starts: names are then resolved with it.
#pragma once

#include <optional>
#include <string>

#include "drive_map.h"
#include "environment.h"

namespace ks::test {

// Sets KSUMMA_DRIVES to `value` (unsets it for nullopt) and loads the map.
inline void MapDrives(const std::optional<std::string>& value) {
  if (value) {
    SetEnv("KSUMMA_DRIVES", *value);
  } else {
    UnsetEnv("KSUMMA_DRIVES");
  }
  LoadDriveMap();
}

}  // namespace ks::test
