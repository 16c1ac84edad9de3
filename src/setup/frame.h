// The utility's fixed screen frame: two coloured rules around the title,
// the fill, the footer, the animated credit line, the menu box and its
// shadow. Row 25 is never drawn.
#pragma once

namespace ks {

// Draws the frame over whatever the screen holds and leaves the menu window
// (columns 25-70, rows 7-25) current, in white on black, cursor hidden.
void DrawFrame();

}  // namespace ks
