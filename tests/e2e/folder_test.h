// The fixture of the end-to-end tables: each case runs the programs in a
// scratch folder of its own.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "temp_dir.h"

namespace ks::test {

class FolderTest : public ::testing::Test {
 protected:
  const std::filesystem::path& dir() const { return dir_->path(); }
  // A fresh folder for the next case of a table.
  void NewFolder() {
    dir_.reset();
    dir_ = std::make_unique<ScopedTempDir>();
  }

 private:
  std::unique_ptr<ScopedTempDir> dir_ = std::make_unique<ScopedTempDir>();
};

}  // namespace ks::test
