#include "file_failure.h"

#include <unistd.h>

#include <cstring>
#include <optional>

namespace ks {
namespace {

struct FileFailure {
  std::string dos_name;
  std::string host_path;
  std::string reason;
};

std::optional<FileFailure> last_failure;

std::string Absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[4096];
  if (getcwd(cwd, sizeof cwd) == nullptr) return path;
  std::string dir = cwd;
  return dir.back() == '/' ? dir + path : dir + '/' + path;
}

}  // namespace

void NoteFileFailure(std::string_view dos_name, std::string_view host_path,
                     std::string_view reason) {
  last_failure =
      FileFailure{std::string(dos_name), Absolute(std::string(host_path)), std::string(reason)};
}

void NoteFileError(std::string_view dos_name, std::string_view host_path, int errno_value) {
  NoteFileFailure(dos_name, host_path, std::strerror(errno_value));
}

std::string DescribeFileFailure() {
  if (!last_failure) return {};
  std::string text = last_failure->dos_name;
  if (!last_failure->host_path.empty()) text += " (" + last_failure->host_path + ")";
  return text + ": " + last_failure->reason;
}

void ForgetFileFailure() { last_failure.reset(); }

}  // namespace ks
