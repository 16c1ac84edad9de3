/*
 * Keeps an 80 x 25 screen in memory and turns writes, window moves and video service calls into
 * changes to its cells. Text goes through Put, which handles control bytes, wrapping and scrolling
 * inside the active window; the presenter is then told of the new state. Key reads and delays show
 * the model first and then wait on the installed host. Signal handlers only set flags, which
 * CheckBreak turns into the end of the program at the next write or key read.
 */
#include "console.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>

#include "program.h"

namespace ks {
namespace {

// Stands in when no presenter is installed, so the presenter pointer is never null and calls
// through it need no test.
class NullPresenter : public Presenter {
 public:
  void Update(const Screen&, bool) override {}
  void Bell() override {}
  void Tone(unsigned) override {}
};

NullPresenter null_presenter;

struct ConsoleState {
  Screen screen;
  int x1 = 1, y1 = 1, x2 = kScreenCols, y2 = kScreenRows;  // active window
  std::uint8_t attr = 7;
  std::uint32_t rand_seed = 0;
};

// The host pointers below are kept out of this object, so InitConsole can replace it whole without
// uninstalling them.
ConsoleState state;
Presenter* presenter = &null_presenter;
KeySource* keys = nullptr;
Clock* clock_host = nullptr;

// Set by a signal handler on POSIX and by the console control handler's
// thread on Windows: lock-free atomics serve both.
std::atomic<int> break_pending = 0;
std::atomic<int> stop_signal = 0;
static_assert(std::atomic<int>::is_always_lock_free);

// Keys and time come only from an installed host: code that runs without
// one (a test that forgot its host) fails at once instead of reading the
// real keyboard or clock.
[[noreturn]] void NoHost(const char* what) {
  throw std::logic_error(std::string("the console has no ") + what +
                         " installed (a test host, or the program's run, installs one)");
}

KeySource& Keys() {
  if (keys == nullptr) NoHost("key source");
  return *keys;
}

Clock& TheClock() {
  if (clock_host == nullptr) NoHost("clock");
  return *clock_host;
}

Cell& CursorCell() { return state.screen.At(state.screen.cursor); }

// Something was written on the cursor's row.
void NoteWritten(Screen& s) {
  s.written_row = s.cursor.row;
  if (s.first_written_row == 0 || s.cursor.row < s.first_written_row) {
    s.first_written_row = s.cursor.row;
  }
}

void FillRow(int row, int x1, int x2) {
  for (int col = x1; col <= x2; ++col) state.screen.At({col, row}) = Cell{' ', state.attr};
}

// Moves the window's rows up by one, copying from the top down so that each row is read before it
// is overwritten. Cells outside the window stay as they are, and the freed bottom row takes the
// current attribute.
void ScrollUp() {
  for (int row = state.y1; row < state.y2; ++row) {
    for (int col = state.x1; col <= state.x2; ++col) {
      state.screen.At({col, row}) = state.screen.At({col, row + 1});
    }
  }
  FillRow(state.y2, state.x1, state.x2);
}

// Keeps the column, as a bare LF does; on the window's last row the text moves up instead of the
// cursor moving down.
void LineFeed() {
  if (state.screen.cursor.row < state.y2) {
    ++state.screen.cursor.row;
  } else {
    ScrollUp();
  }
}

// Writes one byte into the model, acting on the control bytes CR, LF, BS, BEL.
void Put(std::uint8_t c) {
  Screen& s = state.screen;
  switch (c) {
    case 7:
      presenter->Bell();
      return;
    case 8:
      // Backspace only moves the cursor, stopping at the window's left edge; the character stays.
      if (s.cursor.col > state.x1) --s.cursor.col;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      s.cursor.col = state.x1;
      return;
    default:
      CursorCell() = Cell{c, state.attr};
      NoteWritten(s);
      // The wrap happens as soon as the last column is filled, so a character in the window's
      // bottom right cell scrolls it at once.
      if (++s.cursor.col > state.x2) {
        s.cursor.col = state.x1;
        LineFeed();
      }
  }
}

void BreakOut() {
  break_pending = 0;
  if (keys != nullptr) keys->Flush();
  // Put is used rather than Write because Write would check for a pending stop before the text is
  // out.
  for (char c : std::string_view("^C\r\n")) Put(static_cast<std::uint8_t>(c));
  presenter->Update(state.screen, true);
  Halt(255);
}

}  // namespace

void InitConsole() {
  state = ConsoleState{};
  break_pending = 0;
  stop_signal = 0;
}

void SetPresenter(Presenter* p) { presenter = p != nullptr ? p : &null_presenter; }
void SetKeySource(KeySource* k) { keys = k; }
void SetClock(Clock* c) { clock_host = c; }
const Screen& CurrentScreen() { return state.screen; }
void PresentNow() { presenter->Update(state.screen, true); }
void PresentBeforeRead() { presenter->UpdateBeforeRead(state.screen); }

void Window(int x1, int y1, int x2, int y2) {
  // An impossible rectangle is ignored: the old window and cursor stay in force.
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  state.x1 = x1;
  state.y1 = y1;
  state.x2 = x2;
  state.y2 = y2;
  state.screen.cursor = {x1, y1};
}

WindowRect ActiveWindow() { return {state.x1, state.y1, state.x2, state.y2}; }

void ClrScr() {
  for (int row = state.y1; row <= state.y2; ++row) FillRow(row, state.x1, state.x2);
  state.screen.cursor = {state.x1, state.y1};
  state.screen.first_written_row = 0;
  presenter->Update(state.screen, false);
}

void GotoXY(int col, int row) {
  // In a window starting at column 25, column 5 is screen column 29.
  const int x = state.x1 + col - 1;
  const int y = state.y1 + row - 1;
  if (col < 1 || row < 1 || x > state.x2 || y > state.y2) return;
  state.screen.cursor = {x, y};
}

int WhereX() { return state.screen.cursor.col - state.x1 + 1; }
int WhereY() { return state.screen.cursor.row - state.y1 + 1; }

void TextColor(int colour) {
  // The mask drops the old blink bit along with the old colour, so a colour above 15 sets blinking
  // and a plain one ends it. Colour 20 gives foreground 4 with bit 80h.
  std::uint8_t attr = (state.attr & 0x70) | (colour & 0x0F);
  if (colour > 15) attr |= 0x80;
  state.attr = attr;
}

void TextBackground(int colour) {
  // The mask 8Fh keeps the foreground and the blink bit; only background colours 0-7 fit.
  state.attr = (state.attr & 0x8F) | ((colour & 0x07) << 4);
}

std::uint8_t TextAttr() { return state.attr; }
void SetTextAttr(std::uint8_t attr) { state.attr = attr; }

void Write(char c) {
  CheckBreak();
  Put(static_cast<std::uint8_t>(c));
  presenter->Update(state.screen, false);
}

void Write(std::string_view text) {
  // A break is checked once per call, so a string that has been started is written to its end.
  CheckBreak();
  for (char c : text) Put(static_cast<std::uint8_t>(c));
  presenter->Update(state.screen, false);
}

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void InsLine() {
  const int at = state.screen.cursor.row;
  // Rows move down from the bottom up, the reverse of ScrollUp, so that no row is overwritten
  // before it is copied. The cursor does not move.
  for (int row = state.y2; row > at; --row) {
    for (int col = state.x1; col <= state.x2; ++col) {
      state.screen.At({col, row}) = state.screen.At({col, row - 1});
    }
  }
  FillRow(at, state.x1, state.x2);
  presenter->Update(state.screen, false);
}

int ReadKey() {
  for (;;) {
    CheckBreak();
    // Shown without throttling, so that a prompt is in view while the read waits.
    presenter->Update(state.screen, true);
    const int key = Keys().ReadKey();
    // kNoKey goes round the loop again, where CheckBreak acts on the signal that ended the wait.
    if (key != KeySource::kNoKey) return key & 0xFF;
  }
}

void Delay(unsigned ms) {
  presenter->Update(state.screen, true);
  // Only the low 16 bits count: 65536 waits 0 ms and 70000 waits 4464.
  TheClock().Sleep(ms & 0xFFFF);
  // A stop ends the program right after the wait, while a break alone is left for the next write
  // or key read.
  if (stop_signal != 0) CheckBreak();
}

void Sound(unsigned hz) { presenter->Tone(hz); }
void NoSound() { presenter->Tone(0); }
DateParts GetDate() { return TheClock().Today(); }

void Randomize() {
  const TimeParts t = TheClock().Now();
  // One byte per part: 13:05:09.50 gives the seed 0D050932h.
  state.rand_seed = (static_cast<std::uint32_t>(t.hour) << 24) |
                    (static_cast<std::uint32_t>(t.minute) << 16) |
                    (static_cast<std::uint32_t>(t.second) << 8) |
                    static_cast<std::uint32_t>(t.hundredths);
}

int Random(int n) {
  state.rand_seed = state.rand_seed * 134775813u + 1u;
  // The seed is scaled as a fraction of 2^32, so its high bits decide the result. From seed 0,
  // Random(100) gives 0 and then 3.
  return static_cast<int>((static_cast<std::uint64_t>(state.rand_seed) * n) >> 32);
}

// Works on the model at the cursor's place on the whole screen. An unknown function changes
// nothing and shows nothing.
void VideoInt(Registers& regs) {
  Screen& s = state.screen;
  switch (regs.ah()) {
    case 0x00:
      s.video_mode = regs.al();
      break;
    case 0x0F:
      regs.set_al(s.video_mode);
      regs.set_ah(kScreenCols);
      regs.set_bh(0);
      break;
    case 0x01:
      s.cursor_start = regs.ch();
      s.cursor_end = regs.cl();
      break;
    case 0x08: {
      const Cell cell = CursorCell();
      regs.set_al(cell.ch);
      regs.set_ah(cell.attr);
      break;
    }
    case 0x09: {
      const int start = Screen::Index(s.cursor);
      // A run carries on into the next row, past the window's edge, but stops at the last screen
      // cell: from column 80 of row 25 the start is 1999, so a count of 5 writes one cell.
      const int end = std::min<int>(start + regs.cx, kScreenCols * kScreenRows);
      // The byte is stored as it is, so codes such as 7 or 13 become visible cells here, unlike in
      // Put.
      for (int i = start; i < end; ++i) s.cells[i] = Cell{regs.al(), regs.bl()};
      NoteWritten(s);
      break;
    }
    default:
      return;
  }
  presenter->Update(s, false);
}

void RequestBreak() { break_pending = 1; }
void RequestStop(int signal_number) { stop_signal = signal_number; }
bool StopPending() { return stop_signal != 0; }
bool BreakPending() { return break_pending != 0 || stop_signal != 0; }

void CheckBreak() {
  if (stop_signal != 0) {
    // The signal is taken and cleared in one step, so a later check does not act on it twice.
    // SIGTERM (15) ends with code 143.
    const int sig = stop_signal.exchange(0);
    Halt(128 + sig);
  }
  if (break_pending != 0) BreakOut();
}

std::uint8_t VideoMode() {
  Registers regs;
  regs.set_ah(0x0F);
  VideoInt(regs);
  return regs.al();
}

void CursorOn() {
  const std::uint8_t mode = VideoMode();
  Registers regs;
  regs.set_ah(0x01);
  if (mode <= 3) {
    regs.cx = 0x0607;
  } else if (mode == 7) {
    regs.cx = 0x0C0D;
  } else {
    regs.cx = 0x010D;
  }
  VideoInt(regs);
}

void CursorOff() {
  Registers regs;
  regs.set_ah(0x01);
  // The high byte is the start line; 20h there is the bit CursorHidden tests.
  regs.cx = 0x2000;
  VideoInt(regs);
}

void PlayTune(std::uint8_t tune) {
  if (tune != 2) return;
  struct Step {
    unsigned hz, ms;
  };
  static constexpr Step kFanfare[] = {{392, 55}, {0, 30}, {523, 55}, {0, 30}, {659, 55}, {0, 30},
                                      {784, 277}, {0, 30}, {659, 55}, {0, 30}, {784, 1200}};
  for (const Step& step : kFanfare) {
    if (step.hz != 0) {
      Sound(step.hz);
    } else {
      NoSound();
    }
    Delay(step.ms);
  }
  // The last step is a note with no rest after it, so the speaker is silenced here.
  NoSound();
}

}  // namespace ks
