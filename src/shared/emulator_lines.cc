/*
 * Helpers that cut configuration text into numbered lines and take command names, drive letters
 * and folder paths out of words. They keep no state, and the path helpers work on the text alone
 * without asking the host.
 */
#include "emulator_lines.h"

#include <algorithm>

#include "text_helpers.h"

namespace ks {

void ForEachLine(std::string_view text, const std::function<void(int, std::string_view)>& each) {
  int number = 0;
  while (!text.empty()) {
    // A final LF starts no further line, but blank lines are counted: "a\n\nb" gives 1 "a", 2 ""
    // and 3 "b".
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    each(++number, line);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  }
}

std::string CommandName(const std::string& word) {
  const std::size_t cut = word.find_last_of("\\/:");
  std::string name = Lower(cut == std::string::npos ? word : word.substr(cut + 1));
  for (const char* extension : {".com", ".exe"}) {
    if (name.size() > 4 && name.ends_with(extension)) name.resize(name.size() - 4);
  }
  return name;
}

bool MentionsCommand(const std::vector<std::string>& words,
                     std::initializer_list<std::string_view> commands) {
  // Skipping the first word needs `words` to be non-empty; begin() + 1 is undefined on an empty
  // vector.
  return std::any_of(words.begin() + 1, words.end(), [&](const std::string& word) {
    return std::find(commands.begin(), commands.end(), CommandName(word)) != commands.end();
  });
}

char DriveLetterOf(const std::string& word) {
  if (word.empty() || word.size() > 2 || (word.size() == 2 && word[1] != ':')) return 0;
  const char letter = UpperCase(word[0]);
  return letter >= 'A' && letter <= 'Z' ? letter : 0;
}

std::string FolderOf(const std::string& path, bool windows) {
  const std::size_t cut = path.find_last_of(windows ? "\\/:" : "/");
  if (cut == std::string::npos) return "";
  // A root or drive prefix keeps its last character: "/d.conf" gives "/", where "/srv/d.conf"
  // gives "/srv".
  if (cut == 0 || (windows && path[cut] == ':')) return path.substr(0, cut + 1);
  return path.substr(0, cut);
}

std::string JoinFolder(const std::string& folder, const std::string& name, char separator) {
  if (folder.empty()) return name;
  const char last = folder.back();
  // No separator goes after a colon, since on Windows "C:x" and "C:\x" are different paths.
  if (last == '/' || last == '\\' || last == ':') return folder + name;
  return folder + separator + name;
}

}  // namespace ks
