// The credit lines of the report generator.
#pragma once

#include <string_view>

namespace ks {

// The screen's credit line, centred in 80 columns.
inline constexpr std::string_view kReportCredit =
    "Linux Port 2026 * Made for TriBBS SysOps Everywhere";

}  // namespace ks
