// CallStats: the 23 counters that the caller-log scan fills, in report order.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ks {

// Every counter starts at 0, so a default CallStats is a complete result for a run without a
// caller log. The scan adds its totals with +=, so a CallStats used for two scans holds the sum of
// both. The size check below needs this struct to hold nothing but std::uint32_t counters.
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

  // Defaulted, so a new counter takes part in the comparison without a change here.
  friend bool operator==(const CallStats&, const CallStats&) = default;
};

// Every counter by its name, in report order: what lists or prints them all
// goes by this table.
struct CallStatsField {
  // The compile-time checks below look at sizes and pointers, not at this text, so it has to be
  // kept in step with the member by hand.
  std::string_view name;
  // Holds no value itself: `stats.*field.counter` reaches the counter in whichever CallStats is at
  // hand.
  std::uint32_t CallStats::*counter;
};
inline constexpr std::array<CallStatsField, 23> kCallStatsFields = {{
    {"Calls", &CallStats::Calls},
    {"Bps2400", &CallStats::Bps2400},
    {"Bps4800", &CallStats::Bps4800},
    {"Bps7200", &CallStats::Bps7200},
    {"Bps9600", &CallStats::Bps9600},
    {"Bps12000", &CallStats::Bps12000},
    {"Bps14400", &CallStats::Bps14400},
    {"Bps16800", &CallStats::Bps16800},
    {"Bps19200", &CallStats::Bps19200},
    {"Bps21600", &CallStats::Bps21600},
    {"Bps24000", &CallStats::Bps24000},
    {"Bps26400", &CallStats::Bps26400},
    {"Bps28800", &CallStats::Bps28800},
    {"Bulletins", &CallStats::Bulletins},
    {"Doors", &CallStats::Doors},
    {"Messages", &CallStats::Messages},
    {"NewUsers", &CallStats::NewUsers},
    {"LocalLogons", &CallStats::LocalLogons},
    {"CarrierDrops", &CallStats::CarrierDrops},
    {"ChatRequests", &CallStats::ChatRequests},
    {"Downloads", &CallStats::Downloads},
    {"Uploads", &CallStats::Uploads},
    {"BadPasswords", &CallStats::BadPasswords},
}};

// The table names each counter once.
static_assert(sizeof(CallStats) == kCallStatsFields.size() * sizeof(std::uint32_t));
// Equal sizes alone would still let one counter stand twice while another is left out. Comparing
// each row with the later ones, 253 pairs for 23 rows, rules the repeat out while compiling.
static_assert([] {
  for (std::size_t i = 0; i < kCallStatsFields.size(); ++i) {
    for (std::size_t j = i + 1; j < kCallStatsFields.size(); ++j) {
      if (kCallStatsFields[i].counter == kCallStatsFields[j].counter) return false;
    }
  }
  return true;
}());

}  // namespace ks
