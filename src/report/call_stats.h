// CallStats: the 23 counters that the caller-log scan fills, in report order.
#pragma once

#include <cstdint>

namespace ks {

struct CallStats {
  std::uint32_t Calls = 0;
  std::uint32_t Bps2400 = 0;
  std::uint32_t Bps4800 = 0;
  std::uint32_t Bps7200 = 0;
  std::uint32_t Bps9600 = 0;
  std::uint32_t Bps12000 = 0;
  std::uint32_t Bps14400 = 0;
  std::uint32_t Bps16800 = 0;
  std::uint32_t Bps19200 = 0;
  std::uint32_t Bps21600 = 0;
  std::uint32_t Bps24000 = 0;
  std::uint32_t Bps26400 = 0;
  std::uint32_t Bps28800 = 0;
  std::uint32_t Bulletins = 0;
  std::uint32_t Doors = 0;
  std::uint32_t Messages = 0;
  std::uint32_t NewUsers = 0;
  std::uint32_t LocalLogons = 0;
  std::uint32_t CarrierDrops = 0;
  std::uint32_t ChatRequests = 0;
  std::uint32_t Downloads = 0;
  std::uint32_t Uploads = 0;
  std::uint32_t BadPasswords = 0;

  friend bool operator==(const CallStats&, const CallStats&) = default;
};

}  // namespace ks
