/*
 * Gives a test a private working directory and small helpers to write, read and list files. The
 * constructor makes the folder and switches the process into it, so relative names in the test
 * land there; the destructor switches back, then deletes it. The current directory belongs to the
 * whole process, so nested objects have to be destroyed in the reverse order of their making.
 */
#include "temp_dir.h"

#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

namespace ks::test {

namespace fs = std::filesystem;

// A new directory of a random name, made only if no other has that name.
ScopedTempDir::ScopedTempDir() {
  std::random_device random;
  for (int attempt = 0; path_.empty(); ++attempt) {
    if (attempt == 100) throw std::runtime_error("cannot make a temporary directory");
    const fs::path candidate =
        fs::temp_directory_path() / ("ksumma-test-" + std::to_string(random()));
    // False means a directory of that name exists: path_ stays empty and the loop draws another
    // name.
    if (fs::create_directory(candidate)) path_ = candidate;
  }
  previous_ = fs::current_path();
  fs::current_path(path_);
}

ScopedTempDir::~ScopedTempDir() {
  std::error_code ec;
  // Leaving comes first, since some systems refuse to remove a current directory. The error_code
  // keeps a failure here from throwing out of the destructor.
  fs::current_path(previous_, ec);
  // Give back write permission so everything can be removed.
  for (auto it = fs::recursive_directory_iterator(path_, ec);
       it != fs::recursive_directory_iterator(); it.increment(ec)) {
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Covers a failed open too, as writing to an unopened stream leaves it failed.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string ReadFileOrEmpty(const fs::path& path) {
  std::error_code ec;
  return fs::exists(path, ec) ? ReadFile(path) : std::string();
}

void MakeReadOnly(const fs::path& path) {
  fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

std::ptrdiff_t EntryCount(const fs::path& dir) {
  return std::distance(fs::directory_iterator(dir), fs::directory_iterator());
}

}  // namespace ks::test
