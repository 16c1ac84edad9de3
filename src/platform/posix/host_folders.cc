// The folders of a POSIX host: "~" from HOME (or the account's entry),
// "~user" from the account database; files read through one descriptor.
#include "host_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "checked_path.h"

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

// A run as root takes its drives only from a file another account cannot
// have written, as it takes KSUMMA.CFG: whoever could write it could point
// a drive at any folder of root's.
std::string UntrustedFault(const struct stat& st) {
  const std::string fault = RootTrustFaultOf(st.st_mode, st.st_uid);
  return fault.empty() ? fault : "it is " + fault + ", and ksumma runs as root";
}

// The bytes of the file that one descriptor opened, or the fault.
std::string ReadOpened(int fd, std::string* text) {
  struct stat st;
  if (fstat(fd, &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return "it is a directory";
  if (std::string fault = UntrustedFault(st); !fault.empty()) return fault;
  char chunk[4096];
  ssize_t got;
  while ((got = read(fd, chunk, sizeof chunk)) > 0) {
    text->append(chunk, static_cast<std::size_t>(got));
  }
  return got < 0 ? std::strerror(errno) : "";
}

std::optional<std::string> ReadText(const std::string& path, std::string* why) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  std::string text;
  const std::string fault =
      fd < 0 ? (errno == ENOENT ? "" : std::strerror(errno)) : ReadOpened(fd, &text);
  if (fd >= 0) close(fd);
  if (fd >= 0 && fault.empty()) return text;
  if (why != nullptr) *why = fault;
  return std::nullopt;
}

}  // namespace

bool IsHostDirectory(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

HostFolders NativeFolders() { return {false, Home, IsHostDirectory, ReadText}; }

std::optional<std::string> DrivesVariable() {
  const char* value = std::getenv("KSUMMA_DRIVES");
  if (value == nullptr) return std::nullopt;
  return value;
}

}  // namespace ks
