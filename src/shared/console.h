// The text console of the programs: an 80 x 25 screen model of code page 437
// bytes and attributes, with the active window, cursor, current attribute and
// video mode 3, and the keyboard, speaker and clock services around it.
//
// Program code writes only to this model. A Presenter shows it (the ncurses
// terminal, or nothing when headless); a KeySource gives DOS keys; a Clock
// waits and tells the time. Tests install scripted ones in-process.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "position.h"
#include "str255.h"

namespace ks {

inline constexpr int kScreenCols = 80;
inline constexpr int kScreenRows = 25;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 7;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Places on the screen are 1-based (column, row) on the whole screen.
struct Screen {
  std::array<Cell, kScreenCols * kScreenRows> cells{};
  Position cursor;
  std::uint8_t cursor_start = 6;  // first scan line; 20h hides the cursor
  std::uint8_t cursor_end = 7;
  std::uint8_t video_mode = 3;
  int written_row = 1;        // the row of the last character written
  int first_written_row = 0;  // the top row written since the last clear, 0 for none

  // The index in `cells` of the cell at `at`.
  static int Index(Position at) { return (at.row - 1) * kScreenCols + (at.col - 1); }
  Cell& At(Position at) { return cells[Index(at)]; }
  const Cell& At(Position at) const { return cells[Index(at)]; }
  bool CursorHidden() const { return (cursor_start & 0x20) != 0; }
};

struct DateParts {
  int year = 1995, month = 1, day = 1;
};
struct TimeParts {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};

// Shows the model. Update is called often; a presenter throttles itself
// unless `now` is set (before a wait or key read, and at the end).
class Presenter {
 public:
  virtual ~Presenter() = default;
  virtual void Update(const Screen& screen, bool now) = 0;
  virtual void Bell() = 0;
  virtual void Tone(unsigned hz) = 0;  // 0 silences the speaker
  // Before a read that may block: shows the model, at most about 30 times a
  // second, so that what it shows is in view while the read waits.
  virtual void UpdateBeforeRead(const Screen& screen) { Update(screen, true); }
};

// Gives DOS keys: a byte 1-255, or 0 then a scan code for an extended key.
class KeySource {
 public:
  virtual ~KeySource() = default;
  // Blocks until a key arrives; returns kNoKey when a break or stop signal
  // is pending (the console then acts on it).
  virtual int ReadKey() = 0;
  virtual void Flush() = 0;  // empty the keyboard buffer
  static constexpr int kNoKey = -1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void Sleep(unsigned ms) = 0;
  virtual DateParts Today() = 0;
  virtual TimeParts Now() = 0;
};

// The BIOS video service register block.
struct Registers {
  std::uint16_t ax = 0, bx = 0, cx = 0, dx = 0;
  std::uint8_t al() const { return ax & 0xFF; }
  std::uint8_t ah() const { return ax >> 8; }
  std::uint8_t bl() const { return bx & 0xFF; }
  std::uint8_t bh() const { return bx >> 8; }
  std::uint8_t cl() const { return cx & 0xFF; }
  std::uint8_t ch() const { return cx >> 8; }
  void set_al(std::uint8_t v) { ax = (ax & 0xFF00) | v; }
  void set_ah(std::uint8_t v) { ax = (ax & 0x00FF) | (v << 8); }
  void set_bh(std::uint8_t v) { bx = (bx & 0x00FF) | (v << 8); }
};

// --- Start-up and hosts -----------------------------------------------------

// Resets the model to a blank screen, attribute 7, full-screen window, and
// clears any pending break. The hosts stay installed.
void InitConsole();
// Installs the hosts; nullptr removes one. Without a presenter nothing is
// shown; reading a key without a key source, or waiting or asking the time
// without a clock, throws std::logic_error. The program's run installs the
// real ones, tests their own.
void SetPresenter(Presenter* presenter);
void SetKeySource(KeySource* keys);
void SetClock(Clock* clock);
const Screen& CurrentScreen();
// Shows the model now (before the program ends).
void PresentNow();
// Shows the model before a read of a file that may block (a FIFO, a slow
// mount), within the refresh limit.
void PresentBeforeRead();

// --- Window, cursor, colours --------------------------------------------------

void Window(int x1, int y1, int x2, int y2);
struct WindowRect {
  int x1, y1, x2, y2;
};
WindowRect ActiveWindow();  // inclusive screen coordinates
void ClrScr();
void GotoXY(int col, int row);  // relative to the window; ignored outside it
int WhereX();
int WhereY();
void TextColor(int colour);
void TextBackground(int colour);
std::uint8_t TextAttr();
void SetTextAttr(std::uint8_t attr);

// --- Output -------------------------------------------------------------------

void Write(char c);
void Write(std::string_view text);
inline void Write(const char* text) { Write(std::string_view(text)); }
inline void Write(const std::string& text) { Write(std::string_view(text)); }
inline void Write(const Str255& text) { Write(text.view()); }
void WriteLn(std::string_view text = {});
inline void WriteLn(const char* text) { WriteLn(std::string_view(text)); }
inline void WriteLn(const std::string& text) { WriteLn(std::string_view(text)); }
inline void WriteLn(const Str255& text) { WriteLn(text.view()); }
void InsLine();

// --- Keyboard, time, speaker, random --------------------------------------------

int ReadKey();  // 0-255; an extended key gives 0, then its scan code
// DOS key codes the programs act on; the scan codes are in dos_keys.h.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyLineFeed = 10;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyEsc = 27;
void Delay(unsigned ms);
void Sound(unsigned hz);
void NoSound();
DateParts GetDate();
void Randomize();
int Random(int n);  // 0 <= result < n, for n > 0

// The BIOS video service: set mode (00h), cursor shape (01h), read (08h) and
// write (09h) at the cursor, video state (0Fh).
void VideoInt(Registers& regs);

// The video mode, through the video service.
std::uint8_t VideoMode();
// The cursor shape of the video mode (scan lines 6-7 in modes 0-3, 12-13 in
// mode 7, 1-13 in the others), and the hidden cursor.
void CursorOn();
void CursorOff();
// Tune 2 is the fanfare (1847 ms); every other tune plays nothing.
void PlayTune(std::uint8_t tune);

// --- Ctrl+Break and stop signals ------------------------------------------------

// Async-signal-safe: marks Ctrl+Break pending; acted on at the next key read
// or console write.
void RequestBreak();
// Async-signal-safe: marks a stop signal (SIGTERM, SIGHUP) pending.
void RequestStop(int signal_number);
// Whether a break or stop is waiting to be acted on; a stop alone.
bool BreakPending();
bool StopPending();
// Acts on a pending break or stop: ends the program.
void CheckBreak();

}  // namespace ks
