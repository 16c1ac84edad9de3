// Whether a configuration may steer a run with the system's full rights.
#pragma once

#include <string>
#include <string_view>

namespace ks {

// Why the file `dos_name` cannot be trusted by a run as root: owned by
// another account, writable by group or others. Empty when it can, when
// the run is not root's, or when the file cannot be found.
std::string UntrustedConfigFault(std::string_view dos_name);

}  // namespace ks
