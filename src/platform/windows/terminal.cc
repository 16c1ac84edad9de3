// The Windows console presenter. The model is drawn as cells (glyph and
// colour) into a console screen buffer of its own, made active while the
// program runs, so the user's buffer, its size, contents and cursor come
// back untouched when it ends. Only rows that changed are written, at most
// about 30 times a second unless the model is to be shown now. The PC
// attribute byte is the console's own; blink shows as a bright background.
#include "terminal.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console.h"
#include "console_keys.h"
#include "cp437.h"
#include "paint_throttle.h"
#include "speaker.h"

namespace ks {
namespace {

constexpr DWORD kInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

class WinConsole final : public Presenter {
 public:
  bool Start(std::string* why_not);
  void Stop();
  bool started() const { return buffer_ != nullptr; }
  KeySource& keys() { return *keys_; }

  void Update(const Screen& screen, bool now) override;
  void Bell() override;
  void Tone(unsigned hz) override { SetSpeakerTone(hz); }

 private:
  void Paint(const Screen& screen);
  void PaintRow(const Screen& screen, int row, int cols);
  void PlaceCursor(const Screen& screen, int rows, int cols);
  void Note(const std::wstring& text, int row, int cols);

  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  HANDLE buffer_ = nullptr;
  DWORD input_mode_ = 0;
  std::unique_ptr<ConsoleKeys> keys_;
  Screen shown_;
  bool repaint_all_ = true;
  PaintThrottle throttle_;
};

WinConsole& TheConsole() {
  static WinConsole console;
  return console;
}

bool WinConsole::Start(std::string* why_not) {
  if (buffer_ != nullptr) return true;
  input_ = GetStdHandle(STD_INPUT_HANDLE);
  output_ = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD output_mode = 0;
  if (!GetConsoleMode(input_, &input_mode_) || !GetConsoleMode(output_, &output_mode)) {
    *why_not = "standard input or output is not a console";
    return false;
  }
  buffer_ =
      CreateConsoleScreenBuffer(GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, CONSOLE_TEXTMODE_BUFFER, nullptr);
  if (buffer_ == INVALID_HANDLE_VALUE || !SetConsoleActiveScreenBuffer(buffer_)) {
    if (buffer_ != INVALID_HANDLE_VALUE) CloseHandle(buffer_);
    buffer_ = nullptr;
    *why_not = "the console has no screen buffer to draw on";
    return false;
  }
  SetConsoleMode(input_, kInputMode);
  keys_ = std::make_unique<ConsoleKeys>(input_, [this] {
    repaint_all_ = true;
    Paint(shown_);
  });
  repaint_all_ = true;
  return true;
}

// Gives back the user's screen buffer and input mode, with the speaker off;
// the hosts are removed before.
void WinConsole::Stop() {
  if (buffer_ == nullptr) return;
  SetSpeakerTone(0);
  SetConsoleActiveScreenBuffer(output_);
  SetConsoleMode(input_, input_mode_);
  CloseHandle(buffer_);
  buffer_ = nullptr;
  keys_.reset();
}

void WinConsole::Bell() {
  DWORD written = 0;
  WriteConsoleW(buffer_, L"\a", 1, &written, nullptr);
}

void WinConsole::PaintRow(const Screen& screen, int row, int cols) {
  CHAR_INFO cells[kScreenCols];
  for (int col = 1; col <= cols; ++col) {
    const Cell& cell = screen.At(col, row);
    cells[col - 1].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.ch));
    cells[col - 1].Attributes = cell.attr;
  }
  SMALL_RECT rect{0, static_cast<SHORT>(row - 1), static_cast<SHORT>(cols - 1),
                  static_cast<SHORT>(row - 1)};
  WriteConsoleOutputW(buffer_, cells, {static_cast<SHORT>(cols), 1}, {0, 0}, &rect);
}

// The cursor's shape is its height in the cell: scan lines 6-7 of 8 are a
// quarter, 0-7 the whole cell.
void WinConsole::PlaceCursor(const Screen& screen, int rows, int cols) {
  const bool visible =
      !screen.CursorHidden() && screen.cursor_row <= rows && screen.cursor_col <= cols;
  const int lines = std::clamp(screen.cursor_end - screen.cursor_start + 1, 1, 8);
  const CONSOLE_CURSOR_INFO info{static_cast<DWORD>(lines * 100 / 8), visible ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &info);
  if (visible) {
    SetConsoleCursorPosition(buffer_, {static_cast<SHORT>(screen.cursor_col - 1),
                                       static_cast<SHORT>(screen.cursor_row - 1)});
  }
}

void WinConsole::Note(const std::wstring& text, int row, int cols) {
  DWORD written = 0;
  const COORD at{0, static_cast<SHORT>(row)};
  const DWORD length = static_cast<DWORD>(std::min<std::size_t>(text.size(), cols));
  WriteConsoleOutputCharacterW(buffer_, text.c_str(), length, at, &written);
  FillConsoleOutputAttribute(buffer_, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE, length,
                             at, &written);
}

// Draws the rows that changed (all after a resize). A window smaller than
// the screen shows what fits and says on its last line what is missing.
void WinConsole::Paint(const Screen& screen) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return;
  const int width = info.srWindow.Right - info.srWindow.Left + 1;
  const int height = info.srWindow.Bottom - info.srWindow.Top + 1;
  const bool small = width < kScreenCols || height < kScreenRows;
  const int rows = std::min(kScreenRows, small ? height - 1 : height);
  const int cols = std::min(kScreenCols, width);
  for (int row = 1; row <= rows; ++row) {
    const auto first = (row - 1) * kScreenCols;
    if (repaint_all_ ||
        !std::equal(screen.cells.begin() + first, screen.cells.begin() + first + kScreenCols,
                    shown_.cells.begin() + first)) {
      PaintRow(screen, row, cols);
    }
  }
  if (repaint_all_ && small && height > 0) {
    Note(L"console " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L": " +
             std::to_wstring(kScreenCols) + L"x" + std::to_wstring(kScreenRows) + L" needed",
         height - 1, width);
  }
  if (&screen != &shown_) shown_ = screen;
  repaint_all_ = false;
  PlaceCursor(screen, rows, cols);
  throttle_.Painted();
}

void WinConsole::Update(const Screen& screen, bool now) {
  if (throttle_.Due(now)) Paint(screen);
}

}  // namespace

bool StartTerminal(std::string* why_not) { return TheConsole().Start(why_not); }
void StopTerminal() { TheConsole().Stop(); }
bool TerminalStarted() { return TheConsole().started(); }
Presenter& TerminalPresenter() { return TheConsole(); }
KeySource& TerminalKeySource() { return TheConsole().keys(); }

}  // namespace ks
