/*
 * Runs a vertical menu whose bar is a change of attribute, not of text. LightBarMenu writes the
 * items once; after that each move repaints two rows through RecolorBlock, which works cell by
 * cell through the video service. LightBarStart records the page number those calls pass, so it
 * belongs before the first menu.
 */
#include "light_bar.h"

#include "console.h"
#include "dos_keys.h"

namespace ks {
namespace {

LightBarVideo video;

// Recolours the bar on the row of entry `entry`.
void PaintBar(const LightBarLayout& layout, int entry, std::uint8_t attr) {
  // Entries count from 1, so entry 1 sits on first_item.row itself.
  RecolorBlock({layout.bar_col, layout.first_item.row + entry - 1}, 1, layout.bar_width, attr);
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
  // MakeAttr(15, 1) gives 31 (1Fh); a background of 8 would add 128, which the modulo drops.
  return static_cast<std::uint8_t>((bg * 16 + fg) % 128);
}

void RecolorBlock(Position corner, int height, int width, std::uint8_t attr) {
  for (int r = corner.row; r < corner.row + height; ++r) {
    for (int c = corner.col; c < corner.col + width; ++c) {
      // Service 09h leaves the cursor where it is, so each cell needs its own move.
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

void WriteAt(Position at, std::uint8_t attr, const Str255& text) {
  const std::uint8_t saved = TextAttr();
  SetTextAttr(attr);
  GotoXY(at.col, at.row);
  Write(text);
  SetTextAttr(saved);
}

int LightBarMenu(int current, std::span<const Str255> items, const LightBarLayout& layout) {
  const int count = static_cast<int>(items.size());
  for (int i = 1; i <= count; ++i) {
    WriteAt({layout.first_item.col, layout.first_item.row + i - 1}, layout.normal_attr,
            items[i - 1]);
  }
  int entry = current;
  PaintBar(layout, entry, layout.bar_attr);
  for (;;) {
    int key = ReadKey();
    if (key == kKeyEnter) return entry;
    if (key == kKeyEsc) return 0;
    // A 0 announces an extended key; the second read fetches its scan code.
    if (key == 0) key = ReadKey();
    if (key != kScanUp && key != kScanDown) continue;
    // The old row is repainted before entry changes, or two bars would show.
    PaintBar(layout, entry, layout.normal_attr);
    if (key == kScanUp) {
      entry = entry == 1 ? count : entry - 1;
    } else {
      entry = entry == count ? 1 : entry + 1;
    }
    PaintBar(layout, entry, layout.bar_attr);
  }
}

}  // namespace ks
