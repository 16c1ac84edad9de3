// A small program of the test suite: draws coloured text and box glyphs on
// the console, then shows the codes of the keys pressed until Esc; h hides
// the cursor, and "." starts the list of keys again.
#include <string>

#include "console.h"
#include "run_program.h"

namespace {

void DrawBox(int x1, int y1, int x2, int y2) {
  ks::GotoXY(x1, y1);
  ks::Write(std::string_view("\xDA" + std::string(x2 - x1 - 1, '\xC4') + "\xBF"));
  for (int row = y1 + 1; row < y2; ++row) {
    ks::GotoXY(x1, row);
    ks::Write('\xB3');
    ks::GotoXY(x2, row);
    ks::Write('\xB3');
  }
  ks::GotoXY(x1, y2);
  ks::Write(std::string_view("\xC0" + std::string(x2 - x1 - 1, '\xC4') + "\xD9"));
}

void Demo(int, char**) {
  ks::Window(1, 1, 80, 1);
  ks::TextColor(14);
  ks::TextBackground(1);
  ks::ClrScr();
  ks::Write(" Console demo");
  ks::Window(1, 1, 80, 25);
  ks::TextBackground(0);
  ks::TextColor(11);
  DrawBox(3, 3, 40, 6);
  ks::GotoXY(5, 4);
  ks::TextColor(10);
  ks::Write("\xB1\xB1\xB1 shade \xDB block \xFA dot caf\x82");
  ks::GotoXY(5, 5);
  ks::TextColor(128 + 12);
  ks::Write("blinking");
  ks::TextColor(7);
  ks::Window(3, 10, 78, 20);
  ks::Write("Press keys:");
  for (int last = -1;;) {
    const int key = ks::ReadKey();
    if (key == '.' && last != 0) {  // not a scan code
      ks::ClrScr();
      ks::Write("Press keys:");
      last = key;
      continue;
    }
    last = key;
    ks::Write(" ");
    ks::Write(std::to_string(key));
    if (key == 27) break;
    if (key == 'h') {  // hide the cursor
      ks::Registers regs;
      regs.ax = 0x0100;
      regs.cx = 0x2000;
      ks::VideoInt(regs);
    }
  }
  ks::Window(1, 1, 80, 25);
  ks::GotoXY(1, 22);
  ks::WriteLn("bye");
}

}  // namespace

int main(int argc, char** argv) { return ks::RunProgram(argc, argv, Demo); }
