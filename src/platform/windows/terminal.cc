// The Windows console presenter. The model is drawn as cells (glyph and
// colour) into a console screen buffer of its own, made active while the
// program runs, so the user's buffer, its size, contents and cursor come
// back untouched when it ends. It draws the rows that the view of the model
// (screen_view.h) asks for. The PC attribute byte is the console's own;
// blink shows as a bright background.
#include "terminal.h"

#include <windows.h>

#include <algorithm>
#include <memory>
#include <string>

#include "console.h"
#include "console_keys.h"
#include "cp437.h"
#include "screen_view.h"
#include "speaker.h"

namespace ks {
namespace {

constexpr DWORD kInputMode = ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT | ENABLE_EXTENDED_FLAGS;

class WinConsole final : public ScreenView {
 public:
  WinConsole() : ScreenView("console") {}
  bool Start(std::string* why_not);
  void Stop();
  bool started() const { return buffer_ != nullptr; }
  KeySource& keys() { return *keys_; }

  void Bell() override;
  void Tone(unsigned hz) override { SetSpeakerTone(hz); }

 private:
  Size HostSize() override;
  void DrawRow(const Screen& screen, int row, Position at, int cols) override;
  void DrawNote(const std::string& note, Position at, int width) override;
  void ShowCursor(const Screen& screen, bool visible, Position at) override;
  // The console's coordinates of a place on its screen.
  static COORD CoordOf(Position at) {
    const HostCell cell = ZeroBased(at);
    return {static_cast<SHORT>(cell.x), static_cast<SHORT>(cell.y)};
  }

  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
  HANDLE buffer_ = nullptr;
  DWORD input_mode_ = 0;
  std::unique_ptr<ConsoleKeys> keys_;
};

WinConsole& TheConsole() {
  static WinConsole console;
  return console;
}

bool console_undrivable = false;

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
  keys_ = std::make_unique<ConsoleKeys>(input_, [this] { RepaintAll(); });
  Reset();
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

ScreenView::Size WinConsole::HostSize() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  if (!GetConsoleScreenBufferInfo(buffer_, &info)) return {};
  return {info.srWindow.Right - info.srWindow.Left + 1,
          info.srWindow.Bottom - info.srWindow.Top + 1};
}

void WinConsole::DrawRow(const Screen& screen, int row, Position at, int cols) {
  CHAR_INFO cells[kScreenCols];
  for (int col = 1; col <= cols; ++col) {
    const Cell& cell = screen.At({col, row});
    cells[col - 1].Char.UnicodeChar = static_cast<WCHAR>(Cp437ToUnicode(cell.ch));
    cells[col - 1].Attributes = cell.attr;
  }
  const COORD start = CoordOf(at);
  SMALL_RECT rect{start.X, start.Y, static_cast<SHORT>(start.X + cols - 1), start.Y};
  WriteConsoleOutputW(buffer_, cells, {static_cast<SHORT>(cols), 1}, {0, 0}, &rect);
}

void WinConsole::DrawNote(const std::string& note, Position at, int width) {
  const std::wstring text(note.begin(), note.end());  // ASCII
  DWORD written = 0;
  const COORD start = CoordOf(at);
  const DWORD length = static_cast<DWORD>(std::min<std::size_t>(text.size(), width));
  WriteConsoleOutputCharacterW(buffer_, text.c_str(), length, start, &written);
  FillConsoleOutputAttribute(buffer_, BACKGROUND_RED | BACKGROUND_GREEN | BACKGROUND_BLUE, length,
                             start, &written);
}

// The cursor's shape is its height in the cell: scan lines 6-7 of 8 are a
// quarter, 0-7 the whole cell.
void WinConsole::ShowCursor(const Screen& screen, bool visible, Position at) {
  const int lines = std::clamp(screen.cursor_end - screen.cursor_start + 1, 1, 8);
  const CONSOLE_CURSOR_INFO info{static_cast<DWORD>(lines * 100 / 8), visible ? TRUE : FALSE};
  SetConsoleCursorInfo(buffer_, &info);
  if (visible) {
    SetConsoleCursorPosition(buffer_, CoordOf(at));
  }
}

}  // namespace

bool StartTerminal(std::string* why_not) {
  console_undrivable = !TheConsole().Start(why_not);
  return !console_undrivable;
}
void StopTerminal() { TheConsole().Stop(); }
bool TerminalStarted() { return TheConsole().started(); }
bool TerminalUndrivable() { return console_undrivable; }
Presenter& TerminalPresenter() { return TheConsole(); }
KeySource& TerminalKeySource() { return TheConsole().keys(); }

}  // namespace ks
