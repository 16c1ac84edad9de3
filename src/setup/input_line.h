// The line input field: reads one line of text into a field the caller has
// drawn at the cursor, echoing each key in its ColorWrite class colour.
#pragma once

#include "str255.h"

namespace ks {

// Reads up to `max_len` characters, ending on Enter, line feed (the text)
// or Esc (the empty string), then writes a line end. Backspace rubs the last
// character out with `rub_out` in the colour of the most recent echo. Esc
// and control keys are echoed like any other key while there is room; the
// 0 of an extended key is skipped, so its scan code enters as a letter.
// The text colour is left as the last echo set it.
Str255 InputLine(char rub_out, int max_len);

}  // namespace ks
