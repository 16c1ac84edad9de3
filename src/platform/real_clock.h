// The clock of a real run: the host's local time, and waits that really pass.
#pragma once

#include "console.h"

namespace ks {

// Sleeps end early when a stop signal is pending.
Clock& RealClock();

}  // namespace ks
