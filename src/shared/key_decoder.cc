#include "key_decoder.h"

#include <cstdlib>

#include "cp437.h"

namespace ks {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;  // as in xterm's modifier parameter less one
constexpr std::size_t kMaxParams = 16;

// The keys that DOS gives as 0 and a scan code, and their codes with each modifier.
enum Key : std::uint8_t {
  kUp, kDown, kRight, kLeft, kHome, kEnd, kCentre, kIns, kDel, kPgUp, kPgDn, kBackTab,
  kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
};
struct Scans {
  std::uint8_t plain, shift, ctrl, alt;  // 0 where DOS has none
};
constexpr Scans kScans[] = {
    {72, 72, 141, 152},  {80, 80, 145, 160},  {77, 77, 116, 157},  {75, 75, 115, 155},
    {71, 71, 119, 151},  {79, 79, 117, 159},  {76, 76, 143, 0},    {82, 82, 146, 162},
    {83, 83, 147, 163},  {73, 73, 132, 153},  {81, 81, 118, 161},  {15, 15, 148, 165},
    {59, 84, 94, 104},   {60, 85, 95, 105},   {61, 86, 96, 106},   {62, 87, 97, 107},
    {63, 88, 98, 108},   {64, 89, 99, 109},   {65, 90, 100, 110},  {66, 91, 101, 111},
    {67, 92, 102, 112},  {68, 93, 103, 113},  {133, 135, 137, 139}, {134, 136, 138, 140},
};

// A sequence's final byte, the key it names and the modifiers the form itself carries.
struct Final {
  char final;
  Key key;
  int mods;
};
constexpr Final kCursorFinals[] = {
    {'A', kUp, 0},   {'B', kDown, 0}, {'C', kRight, 0}, {'D', kLeft, 0}, {'H', kHome, 0},
    {'F', kEnd, 0},  {'E', kCentre, 0}, {'P', kF1, 0},  {'Q', kF2, 0},   {'R', kF3, 0},
    {'S', kF4, 0},
};
constexpr Final kCsiOnlyFinals[] = {
    {'Z', kBackTab, 0}, {'a', kUp, kShift},   {'b', kDown, kShift},
    {'c', kRight, kShift}, {'d', kLeft, kShift},
};
constexpr Final kSs3OnlyFinals[] = {
    {'a', kUp, kCtrl}, {'b', kDown, kCtrl}, {'c', kRight, kCtrl}, {'d', kLeft, kCtrl},
};
constexpr Final kLinuxFinals[] = {
    {'A', kF1, 0}, {'B', kF2, 0}, {'C', kF3, 0}, {'D', kF4, 0}, {'E', kF5, 0},
};
// rxvt's final bytes in place of "~" carry the modifiers.
constexpr Final kTildeFinals[] = {
    {'~', kUp, 0}, {'$', kUp, kShift}, {'^', kUp, kCtrl}, {'@', kUp, kCtrl | kShift},
};

// ESC [ n ~ by its number n, and the modifiers the number itself carries:
// rxvt and the Linux console send Shift+F3-F10 as the VT220's F13-F20 (25,
// 26, 28, 29, 31-34) and Shift+F1, Shift+F2 as F11, F12.
struct Numbered {
  int n;
  Key key;
  int mods;
};
constexpr Numbered kTildeKeys[] = {
    {1, kHome, 0},     {2, kIns, 0},      {3, kDel, 0},       {4, kEnd, 0},      {5, kPgUp, 0},
    {6, kPgDn, 0},     {7, kHome, 0},     {8, kEnd, 0},       {11, kF1, 0},      {12, kF2, 0},
    {13, kF3, 0},      {14, kF4, 0},      {15, kF5, 0},       {17, kF6, 0},      {18, kF7, 0},
    {19, kF8, 0},      {20, kF9, 0},      {21, kF10, 0},      {23, kF11, 0},     {24, kF12, 0},
    {25, kF3, kShift}, {26, kF4, kShift}, {28, kF5, kShift},  {29, kF6, kShift}, {31, kF7, kShift},
    {32, kF8, kShift}, {33, kF9, kShift}, {34, kF10, kShift},
};

// The keypad in application mode (ESC O and a final byte) types characters.
struct KeypadChar {
  char final, ch;
};
constexpr KeypadChar kKeypadChars[] = {
    {'p', '0'}, {'q', '1'}, {'r', '2'}, {'s', '3'}, {'t', '4'}, {'u', '5'}, {'v', '6'},
    {'w', '7'}, {'x', '8'}, {'y', '9'}, {'M', '\r'}, {'j', '*'}, {'k', '+'}, {'l', ','},
    {'m', '-'}, {'n', '.'}, {'o', '/'}, {'X', '='},
};

// The scan codes of Alt and a character key, by rows of the keyboard.
struct AltRow {
  const char* keys;
  std::uint8_t first_scan;
};
constexpr AltRow kAltRows[] = {
    {"1234567890-=", 120}, {"qwertyuiop[]", 16}, {"asdfghjkl;'`", 30},
    {"\\zxcvbnm,./", 43},
};
constexpr std::uint8_t kAltBackspace = 14;
constexpr std::uint8_t kAltOpenBracket = 26;
constexpr std::uint8_t kAltO = 24;
constexpr std::uint8_t kCtrlAt = 3;

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// The scan code of Alt and a printable character, 0 when DOS has none.
int AltScan(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  for (const AltRow& row : kAltRows) {
    for (const char* k = row.keys; *k != '\0'; ++k) {
      if (*k == c) return row.first_scan + static_cast<int>(k - row.keys);
    }
  }
  return 0;
}

const Final* FindFinal(const Final* begin, const Final* end, char final) {
  for (const Final* f = begin; f != end; ++f) {
    if (f->final == final) return f;
  }
  return nullptr;
}
template <std::size_t N>
const Final* FindFinal(const Final (&table)[N], char final) {
  return FindFinal(table, table + N, final);
}

// The modifiers of an xterm parameter (1 none, 2 Shift, 3 Alt, 5 Ctrl ...);
// the Meta bit counts as Alt.
int ModsOf(int parameter) {
  if (parameter < 2) return 0;
  const int bits = parameter - 1;
  return (bits & 7) | ((bits & 8) != 0 ? kAlt : 0);
}

// The numbers of a parameter string "n;m" (1 where one is left out); false
// for the private forms ("<", "?" ...) and for more than two.
bool ParseParams(const std::string& params, int* n, int* m) {
  *n = *m = 1;
  int* at = n;
  std::string digits;
  for (std::size_t i = 0; i <= params.size(); ++i) {
    const char c = i < params.size() ? params[i] : ';';
    if (c >= '0' && c <= '9') {
      digits += c;
      continue;
    }
    if (c != ';' || at == nullptr) return false;
    if (!digits.empty()) *at = std::atoi(digits.c_str());
    digits.clear();
    at = at == n ? m : nullptr;
  }
  return true;
}

}  // namespace

KeyDecoder::KeyDecoder(bool utf8, const HighBytes& high) : utf8_(utf8), high_(high) {}

void KeyDecoder::Feed(std::string_view bytes, std::deque<int>& keys) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    Step(static_cast<std::uint8_t>(bytes[i]), i == 0, keys);
  }
}

void KeyDecoder::Expire(std::deque<int>& keys) {
  switch (state_) {
    case State::kEsc:
      if (alt_) keys.push_back(kEscByte);
      keys.push_back(kEscByte);
      break;
    case State::kCsi:
    case State::kSs3:
      if (params_.empty() && !broken_) {
        Abandon(state_ == State::kCsi ? kAltOpenBracket : kAltO, keys);
        return;
      }
      break;
    case State::kUtf8:
      if (got_ == 0) Meta(lead_ & 0x7F, keys);
      break;
    default:
      break;
  }
  Reset();
}

void KeyDecoder::Reset() {
  state_ = State::kGround;
  alt_ = broken_ = false;
  params_.clear();
}

void KeyDecoder::Step(std::uint8_t byte, bool new_read, std::deque<int>& keys) {
  switch (state_) {
    case State::kGround:
      Ground(byte, keys);
      break;
    case State::kEsc:
      AfterEsc(byte, new_read, keys);
      break;
    case State::kCsi:
      InCsi(byte, keys);
      break;
    case State::kLinux: {
      const int alt = alt_ ? kAlt : 0;
      Reset();
      if (const Final* f = FindFinal(kLinuxFinals, static_cast<char>(byte))) {
        Extended(f->key, alt, keys);
      } else if (byte < 0x40 || byte > 0x7E) {
        Ground(byte, keys);
      }
      break;
    }
    case State::kSs3:
      InSs3(byte, keys);
      break;
    case State::kUtf8:
      InUtf8(byte, keys);
      break;
  }
}

void KeyDecoder::Ground(std::uint8_t byte, std::deque<int>& keys) {
  if (byte == kEscByte) {
    state_ = State::kEsc;
  } else if (byte == 0) {
    keys.insert(keys.end(), {0, kCtrlAt});
  } else if (byte == 0x7F) {
    keys.push_back(8);
  } else if (byte < 0x80) {
    keys.push_back(byte);
  } else if (!utf8_) {
    if (high_[byte - 0x80] == 0) {
      Meta(byte & 0x7F, keys);
    } else {
      Character(high_[byte - 0x80], keys);
    }
  } else if (const int length = Utf8SequenceLength(byte); length != 0) {
    state_ = State::kUtf8;
    needed_ = length - 1;
    lead_ = byte;
    code_ = byte & (0x3F >> needed_);
    got_ = 0;
  } else {
    Meta(byte & 0x7F, keys);  // cannot start a UTF-8 character
  }
}

// After ESC: a sequence, Alt and a key, or Esc and whatever follows.
void KeyDecoder::AfterEsc(std::uint8_t byte, bool new_read, std::deque<int>& keys) {
  if (byte == '[' || byte == 'O') {
    state_ = byte == '[' ? State::kCsi : State::kSs3;
    return;
  }
  if (!new_read && byte == kEscByte && !alt_) {
    alt_ = true;
    return;
  }
  const bool alt = !new_read && (Printable(byte) || byte == 0x7F || byte == 8);
  if (alt_) keys.push_back(kEscByte);
  Reset();
  if (alt) {
    Meta(byte, keys);
    return;
  }
  keys.push_back(kEscByte);
  Ground(byte, keys);
}

void KeyDecoder::InCsi(std::uint8_t byte, std::deque<int>& keys) {
  if (byte == '[' && params_.empty() && !broken_) {
    state_ = State::kLinux;
  } else if (byte >= 0x30 && byte <= 0x3F) {
    if (params_.size() < kMaxParams) params_ += static_cast<char>(byte);
    else broken_ = true;
  } else if (byte == '$' || (byte >= 0x40 && byte <= 0x7E)) {
    FinishCsi(static_cast<char>(byte), keys);
  } else if (byte >= 0x20 && byte <= 0x2F) {
    broken_ = true;  // an intermediate byte: no key has one
  } else if (params_.empty() && !broken_) {
    Abandon(kAltOpenBracket, keys);
    Ground(byte, keys);
  } else {
    Reset();
    Ground(byte, keys);
  }
}

void KeyDecoder::FinishCsi(char final, std::deque<int>& keys) {
  int n = 1;
  int m = 1;
  const bool known = !broken_ && ParseParams(params_, &n, &m);
  const bool one_param = params_.find(';') == std::string::npos;
  const int alt = alt_ ? kAlt : 0;
  Reset();
  if (!known) return;
  if (const Final* tilde = FindFinal(kTildeFinals, final)) {
    for (const Numbered& key : kTildeKeys) {
      if (key.n == n) Extended(key.key, ModsOf(m) | key.mods | tilde->mods | alt, keys);
    }
    return;
  }
  const Final* f = FindFinal(kCursorFinals, final);
  if (f == nullptr) f = FindFinal(kCsiOnlyFinals, final);
  if (f != nullptr) Extended(f->key, ModsOf(one_param ? n : m) | f->mods | alt, keys);
}

void KeyDecoder::InSs3(std::uint8_t byte, std::deque<int>& keys) {
  if (byte >= '0' && byte <= '9' && params_.size() < kMaxParams) {
    params_ += static_cast<char>(byte);
    return;
  }
  const bool bare = params_.empty();
  const int mods = bare ? 0 : ModsOf(std::atoi(params_.c_str()));
  if (byte < 0x40 || byte > 0x7E) {
    if (bare) {
      Abandon(kAltO, keys);
    } else {
      Reset();
    }
    Ground(byte, keys);
    return;
  }
  const bool alt = alt_;
  Reset();
  const char final = static_cast<char>(byte);
  const Final* f = FindFinal(kCursorFinals, final);
  if (f == nullptr) f = FindFinal(kSs3OnlyFinals, final);
  if (f != nullptr) {
    Extended(f->key, mods | f->mods | (alt ? kAlt : 0), keys);
    return;
  }
  for (const KeypadChar& k : kKeypadChars) {
    if (k.final == final) keys.push_back(static_cast<std::uint8_t>(k.ch));
  }
}

void KeyDecoder::InUtf8(std::uint8_t byte, std::deque<int>& keys) {
  if ((byte & 0xC0) != 0x80) {  // broken: a lone lead byte was a meta byte
    const bool lone_lead = got_ == 0;
    Reset();
    if (lone_lead) Meta(lead_ & 0x7F, keys);
    Ground(byte, keys);
    return;
  }
  code_ = (code_ << 6) | (byte & 0x3F);
  ++got_;
  if (--needed_ > 0) return;
  Reset();
  Character(code_, keys);
}

void KeyDecoder::Extended(int key, int mods, std::deque<int>& keys) {
  const Scans& scans = kScans[key];
  const int scan = (mods & kAlt) != 0    ? scans.alt
                   : (mods & kCtrl) != 0 ? scans.ctrl
                   : (mods & kShift) != 0 ? scans.shift
                                          : scans.plain;
  if (scan != 0) keys.insert(keys.end(), {0, scan});
}

// Alt and the key of a 7-bit byte.
void KeyDecoder::Meta(std::uint8_t low, std::deque<int>& keys) {
  if (low == ' ') {
    keys.push_back(' ');  // DOS gives Alt+Space as a blank
  } else if (low == 0x7F || low == 8) {
    keys.insert(keys.end(), {0, kAltBackspace});
  } else if (const int scan = Printable(low) ? AltScan(static_cast<char>(low)) : 0) {
    keys.insert(keys.end(), {0, scan});
  }
}

void KeyDecoder::Character(char32_t c, std::deque<int>& keys) {
  const int byte = UnicodeToCp437(c);
  if (byte >= 0x80) keys.push_back(byte);
}

// An ESC [ or ESC O that no sequence follows was Alt and that key.
void KeyDecoder::Abandon(std::uint8_t alt_scan, std::deque<int>& keys) {
  if (alt_) keys.push_back(kEscByte);
  Reset();
  keys.insert(keys.end(), {0, alt_scan});
}

}  // namespace ks
