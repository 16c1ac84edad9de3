// What the drive map asks of the host: its folders, homes and files, and
// the value of KSUMMA_DRIVES.
#pragma once

#include <optional>
#include <string>

#include "emulator_config.h"

namespace ks {

HostFolders NativeFolders();

// Whether `path` (UTF-8) is a directory, following links.
bool IsHostDirectory(const std::string& path);

// KSUMMA_DRIVES as UTF-8 (on POSIX hosts, its bytes), if it is set.
std::optional<std::string> DrivesVariable();

}  // namespace ks
