// The credit lines of both programs: the screens' and the bulletins'. Their
// words name no platform, so every build shows and writes the same bytes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace ks {

// The port's credit line: on the summary screen (centred in 80 columns,
// under and over the title), after a missing log, and on row 2 of the
// configuration utility's closing screen.
inline constexpr std::string_view kPortCredit =
    "C++20 Port 2026 * Made for TriBBS SysOps Everywhere";

// The report generator's title line, centred in 80 columns.
inline constexpr std::string_view kReportTitle =
    "KSUMMA.EXE * TriBBS Statistics Report * By Vardel";

// The columns a text takes on screen: its bytes less its SGR sequences
// ("\x1b[" parameters "m").
constexpr std::size_t VisibleColumns(std::string_view text) {
  std::size_t columns = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      while (i < text.size() && text[i] != 'm') ++i;
    } else {
      ++columns;
    }
  }
  return columns;
}

// The credit line inside the closing box of both bulletins: 74 columns.
inline constexpr std::string_view kBulletinCredit =
    "       KSUMMA v1.00 * TriBBS Statistics by Vardel * C++20 port 2026       ";
// The same words for the ANSI bulletin, in white and yellow on the box's blue.
// Every code keeps the background and the bold that the box frame relies on.
inline constexpr std::string_view kAnsiBulletinCredit =
    "       \x1b[1;37mKSUMMA v1.00 * \x1b[33mTriBBS Statistics by Vardel\x1b[37m * C++20 port "
    "2026       ";

inline constexpr std::size_t kBulletinCreditColumns = 74;
static_assert(kBulletinCredit.size() == kBulletinCreditColumns);
static_assert(VisibleColumns(kAnsiBulletinCredit) == kBulletinCreditColumns);

// The configuration utility's frame credit: typed into its light-grey bar
// one write at a time, a blank going out together with the character
// before it.
inline constexpr std::string_view kFrameCredit = "C++20 Port * Welcome, TriBBS SysOps!!!";

// The bar is 38 cells wide, and its animation takes 33 writes: five blanks,
// none first and no two together.
constexpr bool CreditFitsTheBar(std::string_view text) {
  if (text.size() != 38 || text.front() == ' ') return false;
  if (text.find("  ") != std::string_view::npos) return false;
  return std::count(text.begin(), text.end(), ' ') == 5;
}
static_assert(CreditFitsTheBar(kFrameCredit));

}  // namespace ks
