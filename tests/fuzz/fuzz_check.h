// What the fuzz targets share: ending with a message when a property fails,
// so that libFuzzer keeps the input that broke it.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace ks::fuzz {

// Writes `what` to standard error and aborts.
[[noreturn]] inline void Fail(std::string_view what) {
  std::fprintf(stderr, "property failed: %.*s\n", static_cast<int>(what.size()), what.data());
  std::abort();
}

// Fails with `what` unless `holds`.
inline void Require(bool holds, std::string_view what) {
  if (!holds) Fail(what);
}

}  // namespace ks::fuzz
