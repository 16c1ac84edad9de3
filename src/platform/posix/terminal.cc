// The ncurses presenter and key source. It draws the rows that the view of
// the model (screen_view.h) asks for. The terminal stays in
// cbreak mode, so Ctrl+C still raises SIGINT, the programs' Ctrl+Break; its
// quit and suspend characters and flow control are off while a program runs,
// so that Ctrl+\, Ctrl+Z, Ctrl+S and Ctrl+Q arrive as keys. Keys are read as
// bytes and decoded here, whatever keypad mode the terminal is in.
//
// xterm and mlterm send Alt and a key, by default, as the UTF-8 form of the
// 8-bit meta character, which a typed character of the locale also sends
// (Alt+N and "î" are both C3 AE). While a program runs the terminal is asked
// to send Esc before the key instead (xterm's modes 1036, metaSendsEscape,
// and 1039, altSendsEscape), after saving its own setting of both (XTSAVE),
// which every way out and a stop from outside put back (XTRESTORE). A
// terminal that knows none of this ignores all three.
#include "terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <deque>

#include "ansi_colour.h"
#include "console.h"
#include "cp437.h"
#include "key_decoder.h"
#include "pc_speaker.h"
#include "screen_view.h"
#include "terminal_host.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <term.h>

namespace ks {
namespace {

constexpr int kEscDelayMs = 25;  // how long an unfinished key waits for the rest of its bytes
constexpr int kKeyPollMs = 50;  // how soon a pending break is noticed while waiting for a key
constexpr char kSaveMetaAndSendEsc[] = "\x1b[?1036;1039s\x1b[?1036;1039h";
constexpr char kRestoreMeta[] = "\x1b[?1036;1039r";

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

// Async-signal-safe: writes past curses, which may hold output of its own.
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

class Terminal final : public ScreenView, public KeySource {
 public:
  Terminal() : ScreenView("terminal") {}
  bool Start(std::string* why_not);
  void Stop();
  bool started() const { return term_ != nullptr; }

  void Bell() override { beep(); }
  void Tone(unsigned hz) override { speaker_.Sound(hz); }  // the console's Delay keeps the time
  int ReadKey() override;
  void Flush() override;

 private:
  Size HostSize() override;
  void ClearAll() override { werase(stdscr); }
  void DrawRow(const Screen& screen, int row, Position at, int cols) override;
  void DrawNote(const std::string& note, Position at, int width) override;
  void ShowCursor(const Screen& screen, bool visible, Position at) override;
  void EndPaint() override;
  void SetUpColours();
  void Look(std::uint8_t attr, attr_t* attrs, short* pair) const;
  void Resize();

  SCREEN* term_ = nullptr;
  PcSpeaker speaker_;  // sounds on a Linux virtual console only
  int cursor_visibility_ = -1;
  std::deque<int> queued_;
  KeyDecoder decoder_{true};
  bool utf8_ = false;
  Colours colours_ = Colours::kNone;
  struct sigaction old_winch_ {};
  bool winch_caught_ = false;
};

Terminal& TheTerminal() {
  static Terminal terminal;
  return terminal;
}

bool terminal_undrivable = false;

volatile sig_atomic_t resized = 0;
extern "C" void OnResize(int) { resized = 1; }

// Without SA_RESTART, so that a wait for a key returns at once to repaint.
void CatchResize(struct sigaction* old) {
  struct sigaction action {};
  action.sa_handler = OnResize;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, old);
}

// Outside UTF-8, the locale's character of each byte 80h-FFh.
KeyDecoder::HighBytes LocaleHighBytes() {
  KeyDecoder::HighBytes high{};
  for (int byte = 0x80; byte <= 0xFF; ++byte) {
    const wint_t c = btowc(byte);
    high[byte - 0x80] = c == WEOF ? 0 : static_cast<char32_t>(c);
  }
  return high;
}

// The quit and suspend characters and flow control off, so that Ctrl+\,
// Ctrl+Z, Ctrl+S and Ctrl+Q are keys; the interrupt character stays. Kept
// as curses' program mode; ending curses restores the modes it found.
void FreeControlKeys() {
  termios modes{};
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_cc[VQUIT] = _POSIX_VDISABLE;
  modes.c_cc[VSUSP] = _POSIX_VDISABLE;
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON);
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();
}

// Whether the terminal type can place the cursor, which the screen needs.
bool CanAddressCursor() {
  const char* cup = tigetstr("cup");
  return cup != nullptr && cup != reinterpret_cast<char*>(-1);
}

bool Terminal::Start(std::string* why_not) {
  if (term_ != nullptr) return true;
  const char* type = std::getenv("TERM");
  if (type == nullptr || *type == '\0' || std::strcmp(type, "dumb") == 0) {
    *why_not = type == nullptr || *type == '\0' ? "TERM is not set" : "TERM=dumb cannot place text";
    return false;
  }
  CatchResize(&old_winch_);
  winch_caught_ = true;
  term_ = newterm(nullptr, stdout, stdin);
  if (term_ == nullptr || !CanAddressCursor()) {
    *why_not = term_ == nullptr ? std::string("unknown terminal type \"") + type + "\""
                                : std::string("TERM=") + type + " cannot place the cursor";
    Stop();
    return false;
  }
  set_term(term_);
  WriteToTerminal(kSaveMetaAndSendEsc);
  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  FreeControlKeys();
  utf8_ = LocaleIsUtf8();
  decoder_ = utf8_ ? KeyDecoder(true) : KeyDecoder(false, LocaleHighBytes());
  SetUpColours();
  Reset();
  cursor_visibility_ = -1;
  queued_.clear();
  speaker_.Open(STDOUT_FILENO);
  return true;
}

void Terminal::Stop() {
  if (winch_caught_) sigaction(SIGWINCH, &old_winch_, nullptr);
  winch_caught_ = false;
  if (term_ == nullptr) return;
  speaker_.Close();
  curs_set(1);
  endwin();
  WriteToTerminal(kRestoreMeta);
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

void Terminal::DrawRow(const Screen& screen, int row, Position at, int width) {
  const HostCell start = ZeroBased(at);
  attr_t attrs = 0;
  short pair = 0;
  if (utf8_) {
    cchar_t cells[kScreenCols];
    for (int col = 1; col <= width; ++col) {
      const Cell& cell = screen.At({col, row});
      const wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), L'\0'};
      Look(cell.attr, &attrs, &pair);
      setcchar(&cells[col - 1], glyph, attrs, pair, nullptr);
    }
    mvwadd_wchnstr(stdscr, start.y, start.x, cells, width);
  } else {
    chtype cells[kScreenCols];
    for (int col = 1; col <= width; ++col) {
      const Cell& cell = screen.At({col, row});
      Look(cell.attr, &attrs, &pair);
      cells[col - 1] = FallbackGlyph(cell.ch) | attrs | COLOR_PAIR(pair);
    }
    mvwaddchnstr(stdscr, start.y, start.x, cells, width);
  }
}

Terminal::Size Terminal::HostSize() {
  Size size;
  getmaxyx(stdscr, size.height, size.width);
  return size;
}

void Terminal::DrawNote(const std::string& note, Position at, int width) {
  const HostCell start = ZeroBased(at);
  wattrset(stdscr, A_REVERSE);
  mvwaddnstr(stdscr, start.y, start.x, note.c_str(), width);
  wattrset(stdscr, A_NORMAL);
}

void Terminal::ShowCursor(const Screen&, bool visible, Position at) {
  if ((visible ? 1 : 0) != cursor_visibility_) {
    cursor_visibility_ = visible ? 1 : 0;
    curs_set(cursor_visibility_);
  }
  if (!visible) return;
  const HostCell cell = ZeroBased(at);
  wmove(stdscr, cell.y, cell.x);
}

void Terminal::EndPaint() {
  wnoutrefresh(stdscr);
  doupdate();
}

void Terminal::Resize() {
  resized = 0;
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  // A resize also follows a stop from outside, after which the terminal
  // shows its cursor whatever curses last set: curses is told so, and the
  // paint sets the cursor again.
  curs_set(1);
  cursor_visibility_ = -1;
  RepaintAll();
}

// Waits for the terminal's bytes and decodes them. The bytes of one read
// came at once (ESC and a letter so are Alt and the letter); an unfinished
// key waits kEscDelayMs for the rest. A terminal that has gone away (hung
// up, its window closed) ends the program as a hangup does.
int Terminal::ReadKey() {
  for (;;) {
    if (int key; TakeQueuedKey(queued_, &key)) return key;
    if (BreakPending()) return kNoKey;
    if (resized != 0) Resize();
    const bool waiting = decoder_.Waiting();
    pollfd input{STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&input, 1, waiting ? kEscDelayMs : kKeyPollMs);
    if (ready < 0) continue;  // a signal: a break, a stop or a resize
    if (ready == 0) {
      if (waiting) decoder_.Expire(queued_);
      continue;
    }
    char bytes[64];
    const ssize_t got = (input.revents & POLLIN) != 0 ? read(STDIN_FILENO, bytes, sizeof bytes) : 0;
    if (got > 0) {
      decoder_.Feed(std::string_view(bytes, static_cast<std::size_t>(got)), queued_);
    } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
      RequestStop(SIGHUP);
    }
  }
}

void Terminal::Flush() {
  queued_.clear();
  decoder_.Reset();
  flushinp();
}

}  // namespace

bool LocaleIsUtf8() { return std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0; }

bool StartTerminal(std::string* why_not) {
  terminal_undrivable = !TheTerminal().Start(why_not);
  return !terminal_undrivable;
}
void StopTerminal() { TheTerminal().Stop(); }
bool TerminalStarted() { return TheTerminal().started(); }
bool TerminalUndrivable() { return terminal_undrivable; }
Presenter& TerminalPresenter() { return TheTerminal(); }
KeySource& TerminalKeySource() { return TheTerminal(); }

std::string WorkingTerminalType() {
  for (const char* type : {"xterm-256color", "xterm", "vt100"}) {
    int error = 0;
    if (setupterm(type, STDOUT_FILENO, &error) != OK) continue;
    const bool works = CanAddressCursor();
    del_curterm(cur_term);
    if (works) return type;
  }
  return {};
}

}  // namespace ks

namespace ks {
namespace {

// What a stop from outside needs, made ready before it can come, so that
// the signal handler only sets modes and writes bytes.
struct SuspendState {
  bool armed = false;
  termios shell_modes{};
  termios program_modes{};
  char leave[256] = {};  // attributes off, cursor on, keypad off, normal screen, meta
  char enter[256] = {};  // the program's screen and meta mode again
};

SuspendState suspend_state;

void Append(char* sequence, std::size_t size, const char* text) {
  std::strncat(sequence, text, size - std::strlen(sequence) - 1);
}

void AppendCapability(char* sequence, std::size_t size, const char* name) {
  const char* value = tigetstr(name);
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return;
  Append(sequence, size, value);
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
  Append(s.leave, sizeof s.leave, kRestoreMeta);
  AppendCapability(s.enter, sizeof s.enter, "smcup");
  Append(s.enter, sizeof s.enter, kSaveMetaAndSendEsc);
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
