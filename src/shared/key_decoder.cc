#include "key_decoder.h"

#include <cstdlib>

#include "cp437.h"
#include "dos_keys.h"
#include "utf8.h"

namespace ks {
namespace {

constexpr std::uint8_t kEscByte = 0x1B;
constexpr int kShift = 1, kAlt = 2, kCtrl = 4;  // as in xterm's modifier parameter less one
constexpr std::size_t kMaxParams = 16;

using enum DosKey;

// A sequence's final byte, the key it names and the modifiers the form itself carries.
struct Final {
  char final;
  DosKey key;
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
  DosKey key;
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

bool Printable(std::uint8_t byte) { return byte >= 0x20 && byte < 0x7F; }

// The scan code of Alt and a printable character, 0 when DOS has none.
int AltScan(char c) {
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return AltCharacterScan(c);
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

// The modifier that chooses the code: Alt before Ctrl before Shift.
Modifier ModifierOf(int mods) {
  if ((mods & kAlt) != 0) return Modifier::kAlt;
  if ((mods & kCtrl) != 0) return Modifier::kCtrl;
  return (mods & kShift) != 0 ? Modifier::kShift : Modifier::kNone;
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
        Abandon(state_ == State::kCsi ? '[' : 'O', keys);
        return;
      }
      break;
    case State::kUtf8:
      if (character_.size() == 1) Meta(static_cast<std::uint8_t>(character_[0]) & 0x7F, keys);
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
  character_.clear();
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
    keys.insert(keys.end(), {0, kScanCtrlAt});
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
  } else if (const char lead = static_cast<char>(byte);
             DecodeUtf8({&lead, 1}).form == Utf8Char::Form::kShort) {
    character_.assign(1, lead);
    state_ = State::kUtf8;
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
    Abandon('[', keys);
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
      Abandon('O', keys);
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
  character_ += static_cast<char>(byte);
  const Utf8Char c = DecodeUtf8(character_);
  if (c.form == Utf8Char::Form::kShort) return;
  const auto lead = static_cast<std::uint8_t>(character_[0]);
  Reset();
  if (c.form == Utf8Char::Form::kWhole) {
    Character(c.code, keys);
    return;
  }
  if (c.length == 1) Meta(lead & 0x7F, keys);  // broken: a lone lead byte was a meta byte
  Ground(byte, keys);
}

void KeyDecoder::Extended(DosKey key, int mods, std::deque<int>& keys) {
  const int scan = ExtendedScan(key, ModifierOf(mods));
  if (scan != 0) keys.insert(keys.end(), {0, scan});
}

// Alt and the key of a 7-bit byte.
void KeyDecoder::Meta(std::uint8_t low, std::deque<int>& keys) {
  if (low == ' ') {
    keys.push_back(' ');  // DOS gives Alt+Space as a blank
  } else if (low == 0x7F || low == 8) {
    keys.insert(keys.end(), {0, kScanAltBackspace});
  } else if (const int scan = Printable(low) ? AltScan(static_cast<char>(low)) : 0) {
    keys.insert(keys.end(), {0, scan});
  }
}

void KeyDecoder::Character(char32_t c, std::deque<int>& keys) {
  const int byte = UnicodeToCp437(c);
  if (byte >= 0x80) keys.push_back(byte);
}

// An ESC [ or ESC O that no sequence follows was Alt and that key.
void KeyDecoder::Abandon(std::uint8_t key, std::deque<int>& keys) {
  if (alt_) keys.push_back(kEscByte);
  Reset();
  Meta(key, keys);
}

}  // namespace ks
