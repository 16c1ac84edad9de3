// Setting and removing environment variables in a test, on every platform.
#pragma once

#include <string>

namespace ks::test {

void SetEnv(const std::string& name, const std::string& value);
void UnsetEnv(const std::string& name);

}  // namespace ks::test
