#include "light_bar.h"

#include "console.h"

namespace ks {
namespace {

LightBarVideo video;

// Recolours the bar's row segment.
void PaintBar(int row, int col, int width, std::uint8_t attr) {
  RecolorBlock(row, col, 1, width, attr);
}

}  // namespace

void LightBarStart() {
  Registers regs;
  regs.set_ah(0x0F);
  VideoInt(regs);
  video.mode = regs.al();
  video.page = regs.bh();
  video.columns = regs.ah();
}

const LightBarVideo& LightBarVideoState() { return video; }

std::uint8_t MakeAttr(std::uint8_t fg, std::uint8_t bg) {
  return static_cast<std::uint8_t>((bg * 16 + fg) % 128);
}

void RecolorBlock(int row, int col, int height, int width, std::uint8_t attr) {
  for (int r = row; r < row + height; ++r) {
    for (int c = col; c < col + width; ++c) {
      GotoXY(c, r);
      Registers regs;
      regs.set_ah(0x08);
      regs.set_bh(video.page);
      VideoInt(regs);
      const std::uint8_t ch = regs.al();
      regs = Registers{};
      regs.set_ah(0x09);
      regs.set_al(ch);
      regs.bx = static_cast<std::uint16_t>(video.page << 8 | attr);
      regs.cx = 1;
      VideoInt(regs);
    }
  }
}

void WriteAt(int row, int col, std::uint8_t attr, const Str255& text) {
  const std::uint8_t saved = TextAttr();
  SetTextAttr(attr);
  GotoXY(col, row);
  Write(text);
  SetTextAttr(saved);
}

int LightBarMenu(int current, const Str255* items, int count, int item_col, int first_row,
                 int bar_col, int bar_width, std::uint8_t normal_attr, std::uint8_t bar_attr) {
  for (int i = 1; i <= count; ++i) WriteAt(first_row + i - 1, item_col, normal_attr, items[i - 1]);
  int entry = current;
  int bar_row = first_row + current - 1;
  PaintBar(bar_row, bar_col, bar_width, bar_attr);
  for (;;) {
    int key = ReadKey();
    if (key == kKeyEnter) return entry;
    if (key == kKeyEsc) return 0;
    if (key == 0) key = ReadKey();
    if (key == kScanUp) {
      PaintBar(bar_row, bar_col, bar_width, normal_attr);
      entry = entry == 1 ? count : entry - 1;
      bar_row = first_row + entry - 1;
      PaintBar(bar_row, bar_col, bar_width, bar_attr);
    } else if (key == kScanDown) {
      PaintBar(bar_row, bar_col, bar_width, normal_attr);
      entry = entry == count ? 1 : entry + 1;
      bar_row = first_row + entry - 1;
      PaintBar(bar_row, bar_col, bar_width, bar_attr);
    }
  }
}

}  // namespace ks
