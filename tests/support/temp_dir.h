// A scratch directory for one test, made the current directory while the
// test runs and removed with everything in it afterwards.
#pragma once

#include <cstddef>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>

namespace ks::test {

class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::filesystem::path previous_;
};

void WriteFile(const std::filesystem::path& path, std::string_view bytes);
std::string ReadFile(const std::filesystem::path& path);
// The bytes of a file, or nothing when there is no such file.
std::string ReadFileOrEmpty(const std::filesystem::path& path);
// Clears the owner-write bit: the DOS read-only attribute.
void MakeReadOnly(const std::filesystem::path& path);
// The names in a directory, and how many there are.
std::set<std::string> Entries(const std::filesystem::path& dir);
std::ptrdiff_t EntryCount(const std::filesystem::path& dir);

}  // namespace ks::test
