// What the tests of the emulators' readers share: a host of a few folders
// and files, and the drives they find as one line.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "emulator_config.h"

namespace ks {

// A host of a few folders and files, with the homes of two accounts.
struct FakeHost {
  std::set<std::string> folders;
  std::map<std::string, std::string> files;
  std::set<std::string> locked;  // files there but not readable
  bool windows = false;

  HostFolders Folders() const {
    HostFolders host;
    host.windows = windows;
    host.home = [w = windows](std::string_view user) -> std::optional<std::string> {
      if (user.empty()) return w ? "C:\\Users\\bbs" : "/home/bbs";
      if (user == "sysop") return "/home/sysop";
      return std::nullopt;
    };
    host.is_directory = [this](const std::string& path) { return folders.count(path) != 0; };
    host.read_file = [this](const std::string& path,
                            std::string* why) -> std::optional<std::string> {
      const auto file = files.find(path);
      if (file != files.end()) return file->second;
      if (why != nullptr) *why = locked.count(path) != 0 ? "Permission denied" : "";
      return std::nullopt;
    };
    return host;
  }
};

// The drives as one line: "C=/srv/bbs D=(unmounted, FILE line 3) ...".
inline std::string Render(const EmulatorDrives& drives) {
  std::string out;
  for (const auto& [letter, drive] : drives.drives) {
    if (letter == 'Z') continue;
    out += (out.empty() ? "" : " ") + std::string(1, letter) + "=";
    out += drive.folder.empty() ? "(" + drive.instead + ", " + drive.origin + ")" : drive.folder;
  }
  return out;
}

}  // namespace ks
