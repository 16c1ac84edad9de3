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

// A run as root takes its drives only from a file another account cannot
// have written, as it takes KSUMMA.CFG: whoever could write it could point
// a drive at any folder of root's.
std::string UntrustedFault(const struct stat& st) {
  if (geteuid() != 0) return {};
  std::string fault;
  if (st.st_uid != 0) fault = "it is owned by uid " + std::to_string(st.st_uid);
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    fault += (fault.empty() ? "it is" : " and") + std::string(" writable by group or others");
  }
  return fault.empty() ? fault : fault + ", and ksumma runs as root";
}

std::optional<std::string> ReadText(const std::string& path, std::string* why) {
  std::string fault;
  std::string text;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (fd < 0 || fstat(fd, &st) != 0) {
    fault = std::strerror(errno);
  } else if (S_ISDIR(st.st_mode)) {
    fault = "it is a directory";
  } else if ((fault = UntrustedFault(st)).empty()) {
    char chunk[4096];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
      text.append(chunk, static_cast<std::size_t>(got));
    if (got < 0) fault = std::strerror(errno);
  }
  if (fd >= 0) close(fd);
  if (fault.empty()) return text;
  if (why != nullptr) *why = fault;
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
