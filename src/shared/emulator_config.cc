// What the readers of both emulators share: the words of a command line,
// and a folder given from a home folder.
#include "emulator_config.h"

namespace ks {

std::vector<std::string> CommandWords(std::string_view line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, in_word = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      // A quote starts a word even when nothing stands inside, so an empty pair gives an empty
      // word. A quoted "/srv/my bbs" gives one word without its quotes.
      in_word = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (in_word) words.push_back(std::move(word));
      // A moved-from string has no promised content, so it is cleared before it is used again.
      word.clear();
      in_word = false;
    } else {
      word += c;
      in_word = true;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// Gives the path back unchanged when it has no leading "~" or the host offers no home lookup, and
// nullopt only when that lookup finds no home.
std::optional<std::string> ExpandHome(const std::string& path, const HostFolders& host) {
  if (path.empty() || path.front() != '~' || !host.home) return path;
  const char separator = host.windows ? '\\' : '/';
  std::size_t end = path.find(separator);
  // npos is the largest value, so this picks the earlier separator even when only "/" occurs.
  if (host.windows && path.find('/') < end) end = path.find('/');
  // "~sysop/bbs" has its slash at 6, so the user is "sysop" and "/bbs" is added to that home;
  // "~/bbs" looks up the empty name.
  const std::string user = path.substr(1, end == std::string::npos ? end : end - 1);
  if (host.windows && !user.empty()) return path;  // Windows has no "~user"
  std::optional<std::string> home = host.home(user);
  if (!home) return std::nullopt;
  return end == std::string::npos ? *home : *home + path.substr(end);
}

}  // namespace ks
