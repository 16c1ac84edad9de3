// Windows has no root account whose run a file of another account could
// steer: who may change a file is its security descriptor's concern, which
// the system itself enforces for every account.
#include "config_trust.h"

namespace ks {

std::optional<PathFault> UnsafePathForRoot(std::string_view, PathUse) { return std::nullopt; }

}  // namespace ks
