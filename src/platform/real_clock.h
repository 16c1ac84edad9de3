// The clock of a real run: the host's local time, and waits that really pass.
#pragma once

#include "console.h"

namespace ks {

// A wait ends early when a stop signal comes, and waits nothing when one
// is pending already.
Clock& RealClock();

}  // namespace ks
