// What the caller-log scan's tests share: a log of one line many times, and
// the fixture that gives each test its own console host.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "test_host.h"

namespace ks {

inline std::string Repeat(std::string_view line, std::size_t times) {
  std::string log;
  log.reserve(line.size() * times);
  for (std::size_t i = 0; i < times; ++i) log += line;
  return log;
}

class CallerLogTest : public ::testing::Test {
 protected:
  test::TestHost host_;
};

}  // namespace ks
