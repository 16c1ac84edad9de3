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

// The text of an emulator's configuration or batch file at `path`, read as
// every file here is (whole_file.h), at most 1 MiB. Nothing, with `why`
// empty, when it or its folder is not there; else with the reason.
std::optional<std::string> ReadEmulatorFile(const std::string& path, std::string* why);

// KSUMMA_DRIVES as UTF-8 (on POSIX hosts, its bytes), if it is set.
std::optional<std::string> DrivesVariable();

}  // namespace ks
