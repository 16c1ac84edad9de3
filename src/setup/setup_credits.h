// The credit lines of the configuration utility.
#pragma once

#include <algorithm>
#include <string_view>

namespace ks {

// Typed into the frame's light-grey bar one write at a time, a blank going
// out together with the character before it.
inline constexpr std::string_view kFrameCredit = "Linux Port * Welcome, TriBBS SysOps!!!";

// Row 2 of the closing screen.
inline constexpr std::string_view kClosingCredit =
    "Linux Port 2026 * Made for TriBBS SysOps Everywhere";

// The bar is 38 cells wide, and its animation takes 33 writes: five blanks,
// none first and no two together.
constexpr bool CreditFitsTheBar(std::string_view text) {
  if (text.size() != 38 || text.front() == ' ') return false;
  if (text.find("  ") != std::string_view::npos) return false;
  return std::count(text.begin(), text.end(), ' ') == 5;
}
static_assert(CreditFitsTheBar(kFrameCredit));

}  // namespace ks
