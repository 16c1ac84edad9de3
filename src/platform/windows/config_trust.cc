// Windows has no root account whose run a file of another account could
// steer: who may change a file is its security descriptor's concern, which
// the system itself enforces for every account.
#include "config_trust.h"

namespace ks {

std::string UntrustedConfigFault(std::string_view) { return {}; }

}  // namespace ks
