// Text for a terminal that cannot drive it.
#pragma once

#include <string>
#include <string_view>

namespace ks {

// `line` with its control bytes and the bytes that are no printable UTF-8
// (a name's code page 437 bytes) written as \xNN.
std::string TerminalSafe(std::string_view line);

}  // namespace ks
