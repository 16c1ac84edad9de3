// Tests that need a tool the suite's machines install (tmux, strace,
// setpriv, a built program): where it is missing the test is skipped, but
// in CI (CI set in the environment), whose machine has every one of them,
// it fails, so that a broken CI image shows red instead of green.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>

namespace ks::test {

inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace ks::test

// Ends the test unless `present`: skipped, or failed in CI.
#define KS_NEED_TOOL(present, what)                     \
  if (present) {                                        \
  } else if (::ks::test::InCi())                        \
    FAIL() << what << " is missing, which CI installs"; \
  else                                                  \
    GTEST_SKIP() << what << " is missing"
