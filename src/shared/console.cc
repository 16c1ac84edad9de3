#include "console.h"

#include <signal.h>
#include <time.h>

#include <algorithm>
#include <ctime>

#include "program.h"

namespace ks {
namespace {

class NullPresenter : public Presenter {
 public:
  void Update(const Screen&, bool) override {}
  void Bell() override {}
  void Tone(unsigned) override {}
};

class RealClock : public Clock {
 public:
  // Sleeps in slices so that a stop signal ends a long wait early.
  void Sleep(unsigned ms) override {
    timespec left{static_cast<time_t>(ms / 1000), static_cast<long>(ms % 1000) * 1000000L};
    while (nanosleep(&left, &left) != 0 && !StopPending()) {
    }
  }
  DateParts Today() override {
    const std::tm t = LocalNow(nullptr);
    return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday};
  }
  TimeParts Now() override {
    long nanos = 0;
    const std::tm t = LocalNow(&nanos);
    return {t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(nanos / 10000000L)};
  }

 private:
  static std::tm LocalNow(long* nanos) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (nanos != nullptr) *nanos = now.tv_nsec;
    std::tm t{};
    localtime_r(&now.tv_sec, &t);
    return t;
  }
};

NullPresenter null_presenter;
RealClock real_clock;

struct ConsoleState {
  Screen screen;
  int x1 = 1, y1 = 1, x2 = kScreenCols, y2 = kScreenRows;  // active window
  std::uint8_t attr = 7;
  std::uint32_t rand_seed = 0;
};

ConsoleState state;
Presenter* presenter = &null_presenter;
KeySource* keys = nullptr;
Clock* clock_host = &real_clock;

volatile sig_atomic_t break_pending = 0;
volatile sig_atomic_t stop_signal = 0;

KeySource& Keys() { return keys != nullptr ? *keys : StdinKeySource(); }

Cell& CursorCell() { return state.screen.At(state.screen.cursor_col, state.screen.cursor_row); }

void FillRow(int row, int x1, int x2) {
  for (int col = x1; col <= x2; ++col) state.screen.At(col, row) = Cell{' ', state.attr};
}

void ScrollUp() {
  for (int row = state.y1; row < state.y2; ++row) {
    for (int col = state.x1; col <= state.x2; ++col) {
      state.screen.At(col, row) = state.screen.At(col, row + 1);
    }
  }
  FillRow(state.y2, state.x1, state.x2);
}

void LineFeed() {
  if (state.screen.cursor_row < state.y2) {
    ++state.screen.cursor_row;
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
      if (s.cursor_col > state.x1) --s.cursor_col;
      return;
    case 10:
      LineFeed();
      return;
    case 13:
      s.cursor_col = state.x1;
      return;
    default:
      CursorCell() = Cell{c, state.attr};
      s.written_row = s.cursor_row;
      if (++s.cursor_col > state.x2) {
        s.cursor_col = state.x1;
        LineFeed();
      }
  }
}

void BreakOut() {
  break_pending = 0;
  Keys().Flush();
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
void SetClock(Clock* c) { clock_host = c != nullptr ? c : &real_clock; }
const Screen& CurrentScreen() { return state.screen; }
void PresentNow() { presenter->Update(state.screen, true); }
void PresentBeforeRead() { presenter->UpdateBeforeRead(state.screen); }

void Window(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kScreenCols || y2 > kScreenRows || x1 > x2 || y1 > y2) return;
  state.x1 = x1;
  state.y1 = y1;
  state.x2 = x2;
  state.y2 = y2;
  state.screen.cursor_col = x1;
  state.screen.cursor_row = y1;
}

WindowRect ActiveWindow() { return {state.x1, state.y1, state.x2, state.y2}; }

void ClrScr() {
  for (int row = state.y1; row <= state.y2; ++row) FillRow(row, state.x1, state.x2);
  state.screen.cursor_col = state.x1;
  state.screen.cursor_row = state.y1;
  presenter->Update(state.screen, false);
}

void GotoXY(int col, int row) {
  const int x = state.x1 + col - 1;
  const int y = state.y1 + row - 1;
  if (col < 1 || row < 1 || x > state.x2 || y > state.y2) return;
  state.screen.cursor_col = x;
  state.screen.cursor_row = y;
}

int WhereX() { return state.screen.cursor_col - state.x1 + 1; }
int WhereY() { return state.screen.cursor_row - state.y1 + 1; }

void TextColor(int colour) {
  std::uint8_t attr = (state.attr & 0x70) | (colour & 0x0F);
  if (colour > 15) attr |= 0x80;
  state.attr = attr;
}

void TextBackground(int colour) {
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
  CheckBreak();
  for (char c : text) Put(static_cast<std::uint8_t>(c));
  presenter->Update(state.screen, false);
}

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

void InsLine() {
  const int at = state.screen.cursor_row;
  for (int row = state.y2; row > at; --row) {
    for (int col = state.x1; col <= state.x2; ++col) {
      state.screen.At(col, row) = state.screen.At(col, row - 1);
    }
  }
  FillRow(at, state.x1, state.x2);
  presenter->Update(state.screen, false);
}

int ReadKey() {
  for (;;) {
    CheckBreak();
    presenter->Update(state.screen, true);
    const int key = Keys().ReadKey();
    if (key != KeySource::kNoKey) return key & 0xFF;
  }
}

void Delay(unsigned ms) {
  presenter->Update(state.screen, true);
  clock_host->Sleep(ms & 0xFFFF);
  if (stop_signal != 0) CheckBreak();
}

void Sound(unsigned hz) { presenter->Tone(hz); }
void NoSound() { presenter->Tone(0); }
DateParts GetDate() { return clock_host->Today(); }

void Randomize() {
  const TimeParts t = clock_host->Now();
  state.rand_seed = (static_cast<std::uint32_t>(t.hour) << 24) |
                    (static_cast<std::uint32_t>(t.minute) << 16) |
                    (static_cast<std::uint32_t>(t.second) << 8) |
                    static_cast<std::uint32_t>(t.hundredths);
}

int Random(int n) {
  state.rand_seed = state.rand_seed * 134775813u + 1u;
  return static_cast<int>((static_cast<std::uint64_t>(state.rand_seed) * n) >> 32);
}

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
      const int start = (s.cursor_row - 1) * kScreenCols + (s.cursor_col - 1);
      const int end = std::min<int>(start + regs.cx, kScreenCols * kScreenRows);
      for (int i = start; i < end; ++i) s.cells[i] = Cell{regs.al(), regs.bl()};
      s.written_row = s.cursor_row;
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
    const int sig = stop_signal;
    stop_signal = 0;
    Halt(128 + sig);
  }
  if (break_pending != 0) BreakOut();
}

}  // namespace ks
