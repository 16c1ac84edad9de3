/*
 * Keeps one failure for the whole program, the latest, and turns it into a line of text on
 * request. Each new note replaces the one before it whole, and the slot stays filled until it is
 * reset, so a caller that wants the outcome of one operation must clear it first.
 */
#include "file_failure.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

namespace ks {
namespace {

struct FileFailure {
  std::string dos_name;
  std::string host_path;
  std::string reason;
  std::optional<std::string> refused_at;  // a root run's refusal: where
};

std::optional<FileFailure> last_failure;

std::string Absolute(const std::string& path) {
  // An empty path must stay empty, as DescribeFileFailure leaves out the parentheses by that.
  if (path.empty()) return path;
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.string();
}

}  // namespace

void NoteFileFailure(std::string_view dos_name, std::string_view host_path,
                     std::string_view reason) {
  last_failure = FileFailure{std::string(dos_name), Absolute(std::string(host_path)),
                             std::string(reason), std::nullopt};
}

void NoteRootRefusal(std::string_view dos_name, std::string_view host_path,
                     std::string_view reason, std::string_view at) {
  // This must come first: it fills the slot that the next line dereferences, and it clears
  // `refused_at`.
  NoteFileFailure(dos_name, host_path, reason);
  last_failure->refused_at = std::string(at);
}

std::optional<NotedRefusal> LastRootRefusal() {
  // Tests whether `refused_at` is set, not whether it has text, because an empty one is a refusal
  // of the file itself.
  if (!last_failure || !last_failure->refused_at) return std::nullopt;
  return NotedRefusal{last_failure->dos_name, *last_failure->refused_at};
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
