#include "host_folders.h"

#include "dos_error.h"
#include "found_file.h"
#include "whole_file.h"

namespace ks {
namespace {

// An emulator's configuration or batch file is a few kilobytes; a larger
// file is no such thing, and is refused before it fills the memory.
constexpr std::size_t kEmulatorFileLimit = 1 << 20;

}  // namespace

std::optional<std::string> ReadEmulatorFile(const std::string& path, std::string* why) {
  std::string text, reason;
  FileStamp stamp;
  const int error =
      ReadWholeFile(FindHostFile(path, PathUse::kRead), kEmulatorFileLimit, &text, &stamp, &reason);
  if (error == 0) return text;
  if (why != nullptr) *why = error == kFileNotFound || error == kPathNotFound ? "" : reason;
  return std::nullopt;
}

}  // namespace ks
