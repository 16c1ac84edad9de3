// The ncurses presenter and key decoder. It keeps its own copy of the model
// as last drawn and redraws only the rows that changed, at most about 30
// times a second unless asked to show the model now. The terminal stays in
// cbreak mode, so Ctrl+C still raises SIGINT, the programs' Ctrl+Break.
#include "terminal.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>
#include <vector>

#include "console.h"
#include "cp437.h"
#include "screen_text.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace ks {
namespace {

using SteadyClock = std::chrono::steady_clock;

constexpr int kEscDelayMs = 25;
constexpr int kKeyPollMs = 50;  // how soon a pending break is noticed while waiting for a key
constexpr auto kFrame = std::chrono::milliseconds(33);
constexpr unsigned kUpdatesPerClockLook = 64;  // keeps per-character updates cheap

// A run of function keys: ncurses numbers F1-F12, Shift F13-F24, Ctrl F25-F36
// and Alt F49-F60 on xterm-like terminals.
struct FunctionKeys {
  int first_f, count, first_scan;
};
constexpr FunctionKeys kFunctionKeys[] = {
    {1, 10, 59},  {11, 2, 133}, {13, 10, 84},  {23, 2, 135},
    {25, 10, 94}, {35, 2, 137}, {49, 10, 104}, {59, 2, 139},
};

struct KeyScan {
  int key, scan;
};
constexpr KeyScan kExtendedKeys[] = {
    {KEY_UP, 72},   {KEY_DOWN, 80}, {KEY_LEFT, 75},  {KEY_RIGHT, 77},
    {KEY_HOME, 71}, {KEY_END, 79},  {KEY_PPAGE, 73}, {KEY_NPAGE, 81},
    {KEY_IC, 82},   {KEY_DC, 83},   {KEY_A1, 71},    {KEY_A3, 73},
    {KEY_B2, 76},   {KEY_C1, 79},   {KEY_C3, 81},    {KEY_BTAB, 15},
};

// Keys that terminfo knows only by extended names: the Ctrl+cursor keys.
struct NamedKey {
  const char* name;
  int scan;
};
constexpr NamedKey kNamedKeys[] = {
    {"kLFT5", 115}, {"kRIT5", 116}, {"kHOM5", 119}, {"kEND5", 117}, {"kPRV5", 132},
    {"kNXT5", 118}, {"kUP5", 141},  {"kDN5", 145},  {"kIC5", 146},  {"kDC5", 147},
};

// Without a UTF-8 locale: the line-drawing characters by their alternate
// character set letter (double lines drawn single), then ASCII look-alikes.
struct AcsGlyph {
  std::uint8_t byte;
  char acs;
};
constexpr AcsGlyph kAcsGlyphs[] = {
    {0xC4, 'q'}, {0xCD, 'q'}, {0xB3, 'x'}, {0xBA, 'x'}, {0xDA, 'l'}, {0xC9, 'l'}, {0xD5, 'l'},
    {0xD6, 'l'}, {0xBF, 'k'}, {0xBB, 'k'}, {0xB8, 'k'}, {0xB7, 'k'}, {0xC0, 'm'}, {0xC8, 'm'},
    {0xD4, 'm'}, {0xD3, 'm'}, {0xD9, 'j'}, {0xBC, 'j'}, {0xBE, 'j'}, {0xBD, 'j'}, {0xC3, 't'},
    {0xCC, 't'}, {0xC6, 't'}, {0xC7, 't'}, {0xB4, 'u'}, {0xB9, 'u'}, {0xB5, 'u'}, {0xB6, 'u'},
    {0xC2, 'w'}, {0xCB, 'w'}, {0xD1, 'w'}, {0xD2, 'w'}, {0xC1, 'v'}, {0xCA, 'v'}, {0xCF, 'v'},
    {0xD0, 'v'}, {0xC5, 'n'}, {0xCE, 'n'}, {0xD8, 'n'}, {0xD7, 'n'}, {0xB0, 'a'}, {0xB1, 'a'},
    {0xB2, 'a'}, {0xDB, '0'}, {0xDC, '0'}, {0xDF, '0'}, {0xDD, '0'}, {0xDE, '0'}, {0xFE, '0'},
    {0x07, '~'}, {0xF9, '~'}, {0xFA, '~'}, {0xF8, 'f'}, {0xF1, 'g'}, {0xF3, 'y'}, {0xF2, 'z'},
    {0xE3, '{'}, {0x9C, '}'}, {0x18, '-'}, {0x1E, '-'}, {0x19, '.'}, {0x1F, '.'}, {0x1A, '+'},
    {0x10, '+'}, {0x1B, ','}, {0x11, ','}, {0x04, '`'},
};

enum class Colours { kNone, k8, k16 };

class Terminal final : public Presenter, public KeySource {
 public:
  bool Start(std::string* why_not);
  void Stop();
  bool started() const { return term_ != nullptr; }

  void Update(const Screen& screen, bool now) override;
  void Bell() override { beep(); }
  void Tone(unsigned) override {}  // no speaker: silent, the console's Delay keeps the time
  int ReadKey() override;
  void Flush() override;

 private:
  void SetUpColours();
  void FindNamedKeys();
  void Paint(const Screen& screen);
  void PaintRow(const Screen& screen, int row, int width);
  void PlaceCursor(const Screen& screen, int rows, int width);
  void Look(std::uint8_t attr, attr_t* attrs, short* pair) const;
  bool NextInput(wint_t* c, bool* key_code);
  int DecodeChar(wint_t c) const;
  int DecodeKeyCode(int code);

  SCREEN* term_ = nullptr;
  Screen shown_;
  bool repaint_all_ = true;
  int cursor_visibility_ = -1;
  unsigned updates_ = 0;
  SteadyClock::time_point last_paint_;
  std::deque<int> queued_;
  bool utf8_ = false;
  Colours colours_ = Colours::kNone;
  std::vector<KeyScan> named_keys_;
};

Terminal& TheTerminal() {
  static Terminal terminal;
  return terminal;
}

bool Terminal::Start(std::string* why_not) {
  if (term_ != nullptr) return true;
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0' || std::strcmp(type, "dumb") == 0) {
    *why_not = type == nullptr || *type == '\0' ? "TERM is not set" : "TERM=dumb cannot place text";
    return false;
  }
  term_ = newterm(nullptr, stdout, stdin);
  if (term_ == nullptr) {
    *why_not = std::string("unknown terminal type \"") + type + "\"";
    return false;
  }
  set_term(term_);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(kEscDelayMs);
  wtimeout(stdscr, kKeyPollMs);
  utf8_ = LocaleIsUtf8();
  SetUpColours();
  FindNamedKeys();
  repaint_all_ = true;
  cursor_visibility_ = -1;
  queued_.clear();
  SetPresenter(this);
  SetKeySource(this);
  return true;
}

void Terminal::Stop() {
  if (term_ == nullptr) return;
  SetPresenter(nullptr);
  SetKeySource(nullptr);
  curs_set(1);
  endwin();
  delscreen(term_);
  term_ = nullptr;
}

// The colour pair of a foreground and background: light grey on black is
// pair 0, so that 8 colours fit in the 64 pairs of terminals that have 8.
int PairOf(int fg, int bg, int fgs) { return bg * fgs + (fg ^ 7); }

// 16 foregrounds where the terminal has them; with 8, bright colours are bold.
void Terminal::SetUpColours() {
  colours_ = Colours::kNone;
  if (!has_colors() || start_color() == ERR) return;
  if (COLORS >= 16 && COLOR_PAIRS >= 8 * 16) {
    colours_ = Colours::k16;
  } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
    colours_ = Colours::k8;
  } else {
    return;
  }
  assume_default_colors(AnsiColour(7), AnsiColour(0));
  const int fgs = colours_ == Colours::k16 ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fgs; ++fg) {
      const int pair = PairOf(fg, bg, fgs);
      if (pair == 0) continue;
      init_pair(static_cast<short>(pair), static_cast<short>(AnsiColour(fg) + (fg & 8)),
                static_cast<short>(AnsiColour(bg)));
    }
  }
}

void Terminal::FindNamedKeys() {
  named_keys_.clear();
  for (const NamedKey& named : kNamedKeys) {
    const char* sequence = tigetstr(named.name);
    if (sequence == nullptr || sequence == reinterpret_cast<char*>(-1)) continue;
    const int code = key_defined(sequence);
    if (code > 0) named_keys_.push_back({code, named.scan});
  }
}

void Terminal::Look(std::uint8_t attr, attr_t* attrs, short* pair) const {
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  *attrs = (attr & 0x80) != 0 ? A_BLINK : A_NORMAL;
  switch (colours_) {
    case Colours::k16:
      *pair = static_cast<short>(PairOf(fg, bg, 16));
      break;
    case Colours::k8:
      *pair = static_cast<short>(PairOf(fg & 7, bg, 8));
      if ((fg & 8) != 0) *attrs |= A_BOLD;
      break;
    case Colours::kNone:
      *pair = 0;
      if ((fg & 8) != 0) *attrs |= A_BOLD;
      if (bg != 0) *attrs |= A_REVERSE;
      break;
  }
}

chtype FallbackGlyph(std::uint8_t byte) {
  if (byte >= 0x20 && byte < 0x7F) return byte;
  if (byte == 0 || byte == 0xFF) return ' ';
  for (const AcsGlyph& glyph : kAcsGlyphs) {
    if (glyph.byte == byte) return NCURSES_ACS(glyph.acs);
  }
  return static_cast<unsigned char>(Cp437ToAscii(byte));
}

void Terminal::PaintRow(const Screen& screen, int row, int width) {
  attr_t attrs = 0;
  short pair = 0;
  if (utf8_) {
    cchar_t cells[kScreenCols];
    for (int col = 1; col <= width; ++col) {
      const Cell& cell = screen.At(col, row);
      const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      Look(cell.attr, &attrs, &pair);
      setcchar(&cells[col - 1], glyph, attrs, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, row - 1, 0, cells, width);
  } else {
    chtype cells[kScreenCols];
    for (int col = 1; col <= width; ++col) {
      const Cell& cell = screen.At(col, row);
      Look(cell.attr, &attrs, &pair);
      cells[col - 1] = FallbackGlyph(cell.ch) | attrs | COLOR_PAIR(pair);
    }
    mvwaddchnstr(stdscr, row - 1, 0, cells, width);
  }
}

void Terminal::PlaceCursor(const Screen& screen, int rows, int width) {
  const bool visible =
      !screen.CursorHidden() && screen.cursor_row <= rows && screen.cursor_col <= width;
  if ((visible ? 1 : 0) != cursor_visibility_) {
    cursor_visibility_ = visible ? 1 : 0;
    curs_set(cursor_visibility_);
  }
  if (visible) wmove(stdscr, screen.cursor_row - 1, screen.cursor_col - 1);
}

// Draws the rows that changed (all after a resize). A terminal smaller than
// the screen shows what fits and says on its last line what is missing.
void Terminal::Paint(const Screen& screen) {
  int height = 0;
  int width = 0;
  getmaxyx(stdscr, height, width);
  const bool small = width < kScreenCols || height < kScreenRows;
  const int rows = std::min(kScreenRows, small ? height - 1 : height);
  const int cols = std::min(kScreenCols, width);
  if (repaint_all_) werase(stdscr);
  for (int row = 1; row <= rows; ++row) {
    const auto first = (row - 1) * kScreenCols;
    if (repaint_all_ ||
        !std::equal(screen.cells.begin() + first, screen.cells.begin() + first + kScreenCols,
                    shown_.cells.begin() + first)) {
      PaintRow(screen, row, cols);
    }
  }
  if (repaint_all_ && small && height > 0) {
    const std::string note = "terminal " + std::to_string(width) + "x" + std::to_string(height) +
                             ": " + std::to_string(kScreenCols) + "x" +
                             std::to_string(kScreenRows) + " needed";
    wattrset(stdscr, A_REVERSE);
    mvwaddnstr(stdscr, height - 1, 0, note.c_str(), width);
    wattrset(stdscr, A_NORMAL);
  }
  if (&screen != &shown_) shown_ = screen;
  repaint_all_ = false;
  PlaceCursor(screen, rows, cols);
  wnoutrefresh(stdscr);
  doupdate();
  last_paint_ = SteadyClock::now();
}

void Terminal::Update(const Screen& screen, bool now) {
  if (!now) {
    if (++updates_ < kUpdatesPerClockLook) return;
    updates_ = 0;
    if (SteadyClock::now() - last_paint_ < kFrame) return;
  }
  updates_ = 0;
  Paint(screen);
}

// A typed character as a DOS key, or -1 when code page 437 has none.
int Terminal::DecodeChar(wint_t c) const {
  if (c == 127 || c == 8) return 8;
  if (c < 0x80) return static_cast<int>(c);  // Enter 13, Ctrl+J 10, Esc 27, Ctrl letters
  const int byte = UnicodeToCp437(static_cast<char32_t>(c));
  return byte >= 0x80 ? byte : -1;
}

// A curses key code as a DOS key: extended keys give 0 and queue their scan code.
int Terminal::DecodeKeyCode(int code) {
  if (code == KEY_BACKSPACE) return 8;
  if (code == KEY_ENTER) return 13;
  int scan = -1;
  for (const KeyScan& key : kExtendedKeys) {
    if (key.key == code) scan = key.scan;
  }
  for (const KeyScan& key : named_keys_) {
    if (key.key == code) scan = key.scan;
  }
  for (const FunctionKeys& run : kFunctionKeys) {
    const int n = code - KEY_F0 - run.first_f;
    if (n >= 0 && n < run.count) scan = run.first_scan + n;
  }
  if (scan < 0) return -1;
  queued_.push_back(scan);
  return 0;
}

// One input from curses, a character or (with *key_code set) a curses key
// code; false when none came in time. Outside a UTF-8 locale the input is
// read by bytes, so that a character the locale cannot decode is dropped
// alone instead of swallowing the keys after it.
bool Terminal::NextInput(wint_t* c, bool* key_code) {
  if (utf8_) {
    const int got = wget_wch(stdscr, c);
    *key_code = got == KEY_CODE_YES;
    return got != ERR;
  }
  const int got = wgetch(stdscr);
  if (got == ERR) return false;
  *key_code = got >= KEY_MIN;
  *c = *key_code || got < 0x80 ? static_cast<wint_t>(got) : btowc(got);
  return true;
}

// Whether the terminal has gone away (hung up, its window closed): reading
// it then fails at once, and no key can ever come.
bool TerminalGone() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return poll(&input, 1, 0) > 0 && (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

int Terminal::ReadKey() {
  if (!queued_.empty()) {
    const int key = queued_.front();
    queued_.pop_front();
    return key;
  }
  for (;;) {
    if (BreakPending()) return kNoKey;
    wint_t c = 0;
    bool key_code = false;
    // No input: it timed out, a signal came, or the terminal is gone, which
    // ends the program as a hangup does.
    if (!NextInput(&c, &key_code)) {
      if (TerminalGone()) RequestStop(SIGHUP);
      continue;
    }
    int key = -1;
    if (key_code && c == KEY_RESIZE) {
      repaint_all_ = true;
      Paint(shown_);
    } else {
      key = key_code ? DecodeKeyCode(static_cast<int>(c)) : DecodeChar(c);
    }
    if (key >= 0) return key;
  }
}

void Terminal::Flush() {
  queued_.clear();
  flushinp();
}

}  // namespace

bool StartTerminal(std::string* why_not) { return TheTerminal().Start(why_not); }
void StopTerminal() { TheTerminal().Stop(); }
bool TerminalStarted() { return TheTerminal().started(); }

}  // namespace ks

namespace ks {
namespace {

// What a stop from outside needs, made ready before it can come, so that
// the signal handler only sets modes and writes bytes.
struct SuspendState {
  bool armed = false;
  termios shell_modes{};
  termios program_modes{};
  char leave[256] = {};  // attributes off, cursor on, keypad off, normal screen
  char enter[256] = {};  // the program's screen and keypad again
};

SuspendState suspend_state;

void AppendCapability(char* sequence, std::size_t size, const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  std::strncat(sequence, value, size - std::strlen(sequence) - 1);
}

void WriteToTerminal(const char* text) {
  std::size_t left = std::strlen(text);
  while (left > 0) {
    const ssize_t n = write(STDOUT_FILENO, text, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace

void NoteShellModes() { tcgetattr(STDIN_FILENO, &suspend_state.shell_modes); }

void ArmSuspend() {
  SuspendState& s = suspend_state;
  s.armed = false;
  if (!TerminalStarted() || tcgetattr(STDIN_FILENO, &s.program_modes) != 0) return;
  s.leave[0] = s.enter[0] = '\0';
  for (const char* name : {"sgr0", "cnorm", "rmkx", "rmcup"}) {
    AppendCapability(s.leave, sizeof s.leave, name);
  }
  for (const char* name : {"smcup", "smkx"}) AppendCapability(s.enter, sizeof s.enter, name);
  s.armed = true;
}

void SuspendTerminal() {
  if (!suspend_state.armed) return;
  WriteToTerminal(suspend_state.leave);
  tcsetattr(STDIN_FILENO, TCSADRAIN, &suspend_state.shell_modes);
}

// The resize that curses then reports repaints every row; clearok only
// marks the screen as unknown (one store), so that the repaint sends it all.
void ResumeTerminal() {
  if (!suspend_state.armed) return;
  tcsetattr(STDIN_FILENO, TCSADRAIN, &suspend_state.program_modes);
  WriteToTerminal(suspend_state.enter);
  clearok(curscr, TRUE);
  raise(SIGWINCH);
}

}  // namespace ks
