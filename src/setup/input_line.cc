#include "input_line.h"

#include "console.h"
#include "text_helpers.h"

namespace ks {
namespace {

bool Echoed(int key) {
  return key != kKeyEnter && key != kKeyBackspace && key != kKeyLineFeed && key != 0;
}

// Restores the cell left of the cursor to `rub_out` in the current
// attribute and leaves the cursor on it.
void RubOut(char rub_out) {
  GotoXY(WhereX() - 1, WhereY());
  Write(rub_out);
  GotoXY(WhereX() - 1, WhereY());
}

}  // namespace

Str255 InputLine(char rub_out, int max_len) {
  Str255 text;
  int length = 0;
  int key = 0;
  do {
    key = ReadKey();
    if (length < max_len && Echoed(key)) {
      const char c = static_cast<char>(key);
      ColorWrite(Str255(std::string_view(&c, 1)), 7, 15, 11);
      text += c;
      ++length;
    }
    if (key == kKeyBackspace && length > 0) {
      text = Str255(text.str().substr(0, text.size() - 1));
      --length;
      RubOut(rub_out);
    }
  } while (key != kKeyEsc && key != kKeyEnter && key != kKeyLineFeed);
  WriteLn();
  return key == kKeyEsc ? Str255() : text;
}

}  // namespace ks
