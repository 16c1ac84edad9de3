/*
 * Draws the prompt cell by cell over the cursor's row, keeping what it covers, and puts that back
 * after the key.
 */
#include "pause_prompt.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "console.h"

namespace ks {
namespace {

// Writes one cell at `at` through the video service.
void PutCell(Position at, Cell cell) {
  // Service 09h writes at the cursor without advancing it, so each cell needs its own move.
  GotoXY(at.col, at.row);
  Registers regs;
  regs.set_ah(0x09);
  regs.set_al(cell.ch);
  regs.bx = cell.attr;
  regs.cx = 1;
  VideoInt(regs);
}

}  // namespace

bool PausePrompt() {
  const int col = WhereX();
  const int row = WhereY();
  const std::uint8_t attr = TextAttr();
  const int length = static_cast<int>(kPausePrompt.size());
  // The 38 characters must end by column 80: from column 60 the prompt starts at 43, from column
  // 10 at 10.
  const int start = std::min(col, kScreenCols - length + 1);
  std::vector<Cell> under;
  for (int i = 0; i < length; ++i) {
    under.push_back(CurrentScreen().At({start + i, row}));
    PutCell({start + i, row}, Cell{static_cast<std::uint8_t>(kPausePrompt[i]), kPausePromptAttr});
  }
  GotoXY(std::min(start + length, kScreenCols), row);
  const int key = ReadKey();
  if (key == 0) ReadKey();  // an extended key: its scan code follows
  for (int i = 0; i < length; ++i) PutCell({start + i, row}, under[i]);
  GotoXY(col, row);
  SetTextAttr(attr);
  return key != kKeyEsc && key != 'q' && key != 'Q';
}

}  // namespace ks
