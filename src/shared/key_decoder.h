// The keys of a terminal as a DOS keyboard gives them. Terminals send the
// same key in many forms, and the decoder reads them all, whatever keypad
// mode the terminal is in and whatever its terminfo entry says:
//   ESC [ A..D, H, F, E      cursor keys, Home, End, keypad 5 (CSI)
//   ESC O A..D, H, F, E      the same (SS3, the keypad's application mode)
//   ESC [ n ~                1 Home, 2 Ins, 3 Del, 4 End, 5 PgUp, 6 PgDn,
//                            7 Home, 8 End; 11-15, 17-21, 23, 24 F1-F12;
//                            25, 26, 28, 29, 31-34 Shift+F3-F10 (rxvt and
//                            the Linux console, the VT220's F13-F20)
//   ESC O P..S, ESC [ P..S   F1-F4;  ESC [ [ A..E  F1-F5 (Linux console)
//   ESC [ 1 ; m X, ESC [ n ; m ~, ESC O m X
//                            xterm modifiers: m - 1 has 1 Shift, 2 Alt, 4 Ctrl
//   ESC [ n ^ / $ / @        rxvt's Ctrl, Shift, Ctrl+Shift forms
//   ESC [ a..d, ESC O a..d   rxvt's Shift and Ctrl cursor keys
//   ESC [ Z                  Shift+Tab;  ESC O p..y, M, j..o  the keypad
//   ESC before any of them   that key with Alt
// Each becomes 0 and the key's DOS scan code, with Alt before Ctrl before
// Shift as the BIOS chooses; a form DOS has no code for is dropped, as is
// any other complete sequence, so that none of its bytes reaches a program
// as keys.
//
// ESC followed in the same read by a printable character is Alt and that
// key (Alt+X is 0, 45); a byte with the high bit set that the character set
// cannot read is a meta byte, Alt and the key of its low seven bits. NUL
// (Ctrl+@, Ctrl+Space) is 0, 3; DEL is Backspace, 8. Characters become their
// code page 437 byte (dropped when it has none); other bytes are keys as
// they are. An ESC that ends a read waits for what follows: a sequence
// continues only with "[" or "O", and when nothing comes the caller says so
// and ESC is Esc.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

#include "dos_keys.h"

namespace ks {

class KeyDecoder {
 public:
  // Outside UTF-8: the character of each byte 80h-FFh, 0 for a byte the
  // character set has none for (a meta byte then).
  using HighBytes = std::array<char32_t, 128>;

  // Reads characters as UTF-8, or by `high` when `utf8` is not set.
  explicit KeyDecoder(bool utf8, const HighBytes& high = {});

  // Decodes the bytes of one read from the terminal, which came at once, and
  // appends the DOS keys they complete to `keys`.
  void Feed(std::string_view bytes, std::deque<int>& keys);
  // Whether a key is unfinished, so that the caller waits briefly for more.
  bool Waiting() const { return state_ != State::kGround; }
  // Nothing more came: the unfinished key ends as what it can be.
  void Expire(std::deque<int>& keys);
  // Forgets an unfinished key.
  void Reset();

 private:
  enum class State { kGround, kEsc, kCsi, kLinux, kSs3, kUtf8 };

  void Step(std::uint8_t byte, bool new_read, std::deque<int>& keys);
  void Ground(std::uint8_t byte, std::deque<int>& keys);
  void AfterEsc(std::uint8_t byte, bool new_read, std::deque<int>& keys);
  void InCsi(std::uint8_t byte, std::deque<int>& keys);
  void InSs3(std::uint8_t byte, std::deque<int>& keys);
  void InUtf8(std::uint8_t byte, std::deque<int>& keys);
  void FinishCsi(char final, std::deque<int>& keys);
  void Extended(DosKey key, int mods, std::deque<int>& keys);
  void Meta(std::uint8_t low, std::deque<int>& keys);
  void Character(char32_t c, std::deque<int>& keys);
  void Abandon(std::uint8_t key, std::deque<int>& keys);

  bool utf8_;
  HighBytes high_;
  State state_ = State::kGround;
  bool alt_ = false;     // an ESC came before this sequence's ESC
  bool broken_ = false;  // the sequence holds something no key has
  std::string params_;
  std::string character_;  // UTF-8: the bytes of the character so far
};

// Takes the first of the keys a key source has decoded and queued; false
// when none is queued.
inline bool TakeQueuedKey(std::deque<int>& queued, int* key) {
  if (queued.empty()) return false;
  *key = queued.front();
  queued.pop_front();
  return true;
}

}  // namespace ks
