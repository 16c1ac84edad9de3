// The folders of a POSIX host: "~" from HOME (or the account's entry),
// "~user" from the account database.
#include "host_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace ks {
namespace {

std::optional<std::string> Home(std::string_view user) {
  if (user.empty()) {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') return home;
  }
  const passwd* account = user.empty() ? getpwuid(getuid()) : getpwnam(std::string(user).c_str());
  if (account == nullptr || account->pw_dir == nullptr) return std::nullopt;
  return account->pw_dir;
}

bool IsDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::optional<std::string> ReadText(const std::string& path, std::string* why) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  if (file && !IsDirectory(path) && (bytes << file.rdbuf())) return bytes.str();
  if (why != nullptr) *why = IsDirectory(path) ? "it is a directory" : std::strerror(errno);
  return std::nullopt;
}

}  // namespace

HostFolders NativeFolders() { return {false, Home, IsDirectory, ReadText}; }

std::optional<std::string> DrivesVariable() {
  const char* value = std::getenv("KSUMMA_DRIVES");
  if (value == nullptr) return std::nullopt;
  return value;
}

}  // namespace ks
