// Drives the console model with random sequences of its services and checks
// that the cursor never leaves the active window (out-of-grid accesses are
// caught by the address sanitizer).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console.h"
#include "test_host.h"

namespace {

// Next gives 0 once the bytes run out, so a step begun on the last byte still finishes, with zeros
// for its other arguments.
struct Input {
  const std::uint8_t* data;
  std::size_t size;
  std::uint8_t Next() {
    if (size == 0) return 0;
    --size;
    return *data++;
  }
};

void Step(Input& in) {
  switch (in.Next() % 10) {
    case 0: {
      // 0 to 83 and 0 to 27 take in 0, values past an 80 by 25 screen and swapped corners, so bad
      // rectangles are tried too.
      const int x1 = in.Next() % 84, y1 = in.Next() % 28, x2 = in.Next() % 84, y2 = in.Next() % 28;
      ks::Window(x1, y1, x2, y2);
      break;
    }
    case 1:
      ks::GotoXY(in.Next() % 84, in.Next() % 28);
      break;
    case 2:
      ks::Write(static_cast<char>(in.Next()));
      break;
    case 3: {
      char text[64];
      // At most 63 bytes, which fit the buffer; the view carries the length, since the text may
      // hold NULs.
      const int n = in.Next() % 64;
      for (int i = 0; i < n; ++i) text[i] = static_cast<char>(in.Next());
      ks::Write(std::string_view(text, n));
      break;
    }
    case 4:
      ks::InsLine();
      break;
    case 5:
      ks::ClrScr();
      break;
    case 6:
      ks::TextColor(in.Next());
      ks::TextBackground(in.Next());
      break;
    case 7: {
      ks::Registers regs;
      regs.set_ah(0x08);
      ks::VideoInt(regs);
      // The registers are reused because BIOS service 08h reads the character at the cursor into
      // AL, and 09h writes AL CX times, here up to 65535.
      regs.set_ah(0x09);
      regs.bx = in.Next();
      regs.cx = static_cast<std::uint16_t>(in.Next() << 8 | in.Next());
      ks::VideoInt(regs);
      break;
    }
    case 8:
      ks::WriteLn(std::string_view("line"));
      break;
    default: {
      ks::Registers regs;
      regs.set_ah(0x01);
      regs.cx = static_cast<std::uint16_t>(in.Next() << 8 | in.Next());
      ks::VideoInt(regs);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ks::test::TestHost host;
  Input in{data, size};
  while (in.size > 0) {
    Step(in);
    // Checked after each step, so the abort comes at the first bad one. The cursor is in screen
    // coordinates: with a window of columns 3 to 78, column 2 fails.
    const ks::WindowRect w = ks::ActiveWindow();
    const ks::Screen& s = ks::CurrentScreen();
    if (w.x1 < 1 || w.y1 < 1 || w.x2 > ks::kScreenCols || w.y2 > ks::kScreenRows || w.x1 > w.x2 ||
        w.y1 > w.y2 || s.cursor.col < w.x1 || s.cursor.col > w.x2 || s.cursor.row < w.y1 ||
        s.cursor.row > w.y2) {
      std::abort();
    }
  }
  return 0;
}
