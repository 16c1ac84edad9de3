#include "environment.h"

#include <stdlib.h>

namespace ks::test {

// Windows has neither setenv nor unsetenv; an empty value removes a variable there.
#ifdef _WIN32
void SetEnv(const std::string& name, const std::string& value) {
  _putenv_s(name.c_str(), value.c_str());
}
void UnsetEnv(const std::string& name) { _putenv_s(name.c_str(), ""); }
#else
void SetEnv(const std::string& name, const std::string& value) {
  setenv(name.c_str(), value.c_str(), 1);
}
void UnsetEnv(const std::string& name) { unsetenv(name.c_str()); }
#endif

}  // namespace ks::test
