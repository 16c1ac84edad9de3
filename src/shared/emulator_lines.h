// The pieces both emulator readers take their lines apart with.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace ks {

// One line of a configuration file, to say where a drive was set.
struct LineSite {
  std::string file;
  int number = 0;
  std::string text;

  std::string Origin() const { return file + " line " + std::to_string(number); }
  std::string Skipped(const std::string& why) const {
    return Origin() + ": \"" + text + "\" is not understood (" + why + "); skipped";
  }
};

// Calls `each` with the number (from 1) and text of every line of `text`,
// without its CR LF or LF.
void ForEachLine(std::string_view text, const std::function<void(int, std::string_view)>& each);
// A command's name as DOS finds it: "Z:\MOUNT.COM" is "mount".
std::string CommandName(const std::string& word);
// Whether a word after the first names one of `commands`.
bool MentionsCommand(const std::vector<std::string>& words,
                     std::initializer_list<std::string_view> commands);
// The upper-case letter of "c" or "c:", else 0.
char DriveLetterOf(const std::string& word);
// The folder a file is in ("" for a bare name), and a name joined to one.
std::string FolderOf(const std::string& path, bool windows);
std::string JoinFolder(const std::string& folder, const std::string& name, char separator);

}  // namespace ks
