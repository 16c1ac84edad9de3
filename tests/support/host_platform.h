// Whether the tests run on a POSIX host. A few table rows force a fault with
// POSIX means (/dev/full, a drive mapped by KSUMMA_DRIVES, a
// file removed while it is open) and are left out elsewhere.
#pragma once

namespace ks::test {

#ifdef _WIN32
inline constexpr bool kPosixHost = false;
#else
inline constexpr bool kPosixHost = true;
#endif

}  // namespace ks::test
