// The BBS's pause prompt on the console model, for a caller's screen shown
// on a terminal: written at the cursor (moved left as far as it must to fit
// the row), then a key is waited for, then the cells under the prompt, the
// cursor and the colours are as they were.
#pragma once

#include <cstdint>
#include <string_view>

namespace ks {

inline constexpr std::string_view kPausePrompt = "Press any key to continue, Esc to quit";
inline constexpr std::uint8_t kPausePromptAttr = 0x0F;  // white on black

// Shows the prompt and waits for a key; false when it was Esc, q or Q.
bool PausePrompt();

}  // namespace ks
