#include "key_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos_key_codes.h"

namespace ks {
namespace {

// Feeds each read in turn, lets the wait expire when the decoder still
// waits, and returns every key.
std::vector<int> Decode(const std::vector<std::string>& reads, KeyDecoder decoder) {
  std::deque<int> keys;
  for (const std::string& bytes : reads) decoder.Feed(bytes, keys);
  if (decoder.Waiting()) decoder.Expire(keys);
  return {keys.begin(), keys.end()};
}

std::vector<int> DecodeUtf8(const std::vector<std::string>& reads) {
  return Decode(reads, KeyDecoder(true));
}

struct Case {
  std::vector<std::string> reads;  // what each read from the terminal gave
  std::vector<int> keys;
};

TEST(KeyDecoderTest, EveryFormOfTheExtendedKeysGivesItsScanCode) {
  const Case cases[] = {
      // Cursor keys, CSI and SS3, and the keypad's 5.
      {{"\x1b[A"}, {0, 72}}, {{"\x1bOA"}, {0, 72}}, {{"\x1b[B"}, {0, 80}},
      {{"\x1bOB"}, {0, 80}}, {{"\x1b[C"}, {0, 77}}, {{"\x1b[D"}, {0, 75}},
      {{"\x1bOD"}, {0, 75}}, {{"\x1b[E"}, {0, 76}}, {{"\x1bOE"}, {0, 76}},
      // Home and End in every form.
      {{"\x1b[H"}, {0, 71}}, {{"\x1bOH"}, {0, 71}}, {{"\x1b[1~"}, {0, 71}},
      {{"\x1b[7~"}, {0, 71}}, {{"\x1b[F"}, {0, 79}}, {{"\x1bOF"}, {0, 79}},
      {{"\x1b[4~"}, {0, 79}}, {{"\x1b[8~"}, {0, 79}},
      // Ins, Del, PgUp, PgDn.
      {{"\x1b[2~"}, {0, 82}}, {{"\x1b[3~"}, {0, 83}}, {{"\x1b[5~"}, {0, 73}},
      {{"\x1b[6~"}, {0, 81}},
      // F1-F12: SS3, CSI numbers, the Linux console, and CSI P..S.
      {{"\x1bOP"}, {0, 59}}, {{"\x1bOS"}, {0, 62}}, {{"\x1b[11~"}, {0, 59}},
      {{"\x1b[14~"}, {0, 62}}, {{"\x1b[15~"}, {0, 63}}, {{"\x1b[17~"}, {0, 64}},
      {{"\x1b[21~"}, {0, 68}}, {{"\x1b[23~"}, {0, 133}}, {{"\x1b[24~"}, {0, 134}},
      {{"\x1b[[A"}, {0, 59}}, {{"\x1b[[E"}, {0, 63}}, {{"\x1b[P"}, {0, 59}},
      // xterm modifiers: Shift 2, Alt 3, Ctrl 5, combinations; Alt wins, then Ctrl.
      {{"\x1b[1;2A"}, {0, 72}}, {{"\x1b[1;5A"}, {0, 141}}, {{"\x1b[1;3A"}, {0, 152}},
      {{"\x1b[1;5D"}, {0, 115}}, {{"\x1b[1;5C"}, {0, 116}}, {{"\x1b[1;3B"}, {0, 160}},
      {{"\x1b[1;6H"}, {0, 119}}, {{"\x1b[1;7F"}, {0, 159}}, {{"\x1b[3;5~"}, {0, 147}},
      {{"\x1b[5;5~"}, {0, 132}}, {{"\x1b[2;3~"}, {0, 162}}, {{"\x1b[1;2P"}, {0, 84}},
      {{"\x1b[1;5P"}, {0, 94}}, {{"\x1b[1;3P"}, {0, 104}}, {{"\x1b[17;2~"}, {0, 89}},
      {{"\x1b[21;8~"}, {0, 113}}, {{"\x1b[23;2~"}, {0, 135}}, {{"\x1b[24;5~"}, {0, 138}},
      {{"\x1b[24;3~"}, {0, 140}}, {{"\x1b[1;9A"}, {0, 152}}, {{"\x1bO2P"}, {0, 84}},
      {{"\x1bO5A"}, {0, 141}},
      // rxvt's forms, Shift+Tab, Alt by an ESC before the sequence.
      {{"\x1b[a"}, {0, 72}}, {{"\x1bOd"}, {0, 115}}, {{"\x1b[2^"}, {0, 146}},
      {{"\x1b[3$"}, {0, 83}}, {{"\x1b[11@"}, {0, 94}}, {{"\x1b[Z"}, {0, 15}},
      {{"\x1b\x1b[A"}, {0, 152}}, {{"\x1b\x1bOP"}, {0, 104}},
      // rxvt's Shift+F1-F10: F11, F12, then F13-F20 (25-34 without 27, 30);
      // with Ctrl ("^") Ctrl wins, with Alt before it Alt does.
      {{"\x1b[23~"}, {0, 133}}, {{"\x1b[24~"}, {0, 134}}, {{"\x1b[25~"}, {0, 86}},
      {{"\x1b[26~"}, {0, 87}},  {{"\x1b[28~"}, {0, 88}},  {{"\x1b[29~"}, {0, 89}},
      {{"\x1b[31~"}, {0, 90}},  {{"\x1b[32~"}, {0, 91}},  {{"\x1b[33~"}, {0, 92}},
      {{"\x1b[34~"}, {0, 93}},  {{"\x1b[25^"}, {0, 96}},  {{"\x1b\x1b[34~"}, {0, 113}},
      {{"\x1b[27~"}, {}},       {{"\x1b[30~"}, {}},       {{"\x1b[35~"}, {}},
      // A form DOS has no code for, and sequences of no key, are dropped whole.
      {{"\x1b[1;3E"}, {}}, {{"\x1b[99~"}, {}}, {{"\x1b[?1;2c"}, {}}, {{"\x1b[1;2;3A"}, {}},
      {{"\x1b[200~"}, {}}, {{"\x1b[I"}, {}}, {{"\x1b[ q"}, {}},
      {{"\x1b[123456789012345678A"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reads));
    EXPECT_EQ(DecodeUtf8(c.reads), c.keys);
  }
}

// Each key of the DOS keyboard's table, in its xterm form ESC [ n ; m X,
// alone, with each modifier, and with Alt as an ESC before it.
TEST(KeyDecoderTest, EveryExtendedKeyWithEachModifierGivesItsDosCode) {
  const struct {
    int n;
    char final;
  } forms[kDosKeyCount] = {
      {1, 'A'},  {1, 'B'},  {1, 'C'},  {1, 'D'},  {1, 'H'},  {1, 'F'},  {1, 'E'},  {2, '~'},
      {3, '~'},  {5, '~'},  {6, '~'},  {1, 'Z'},  {1, 'P'},  {1, 'Q'},  {1, 'R'},  {1, 'S'},
      {15, '~'}, {17, '~'}, {18, '~'}, {19, '~'}, {20, '~'}, {21, '~'}, {23, '~'}, {24, '~'},
  };
  const int xterm_parameters[] = {1, 2, 5, 3};  // by Modifier
  const auto form = [&](std::size_t key, int parameter) {
    return "\x1b[" + std::to_string(forms[key].n) + ";" + std::to_string(parameter) +
           forms[key].final;
  };
  for (std::size_t key = 0; key < kDosKeyCount; ++key) {
    for (const Modifier modifier : kModifiers) {
      const int code = DosCode(key, modifier);
      const std::vector<int> keys = code == 0 ? std::vector<int>{} : std::vector<int>{0, code};
      const int parameter = xterm_parameters[static_cast<std::size_t>(modifier)];
      SCOPED_TRACE(testing::PrintToString(form(key, parameter)));
      EXPECT_EQ(DecodeUtf8({form(key, parameter)}), keys);
      if (modifier == Modifier::kAlt) {
        EXPECT_EQ(DecodeUtf8({"\x1b" + form(key, 1)}), keys);
      }
    }
  }
}

TEST(KeyDecoderTest, AltAndEveryCharacterKeyGivesItsDosCode) {
  for (const AltKeyRow& row : kAltKeyRows) {
    for (int i = 0; row.keys[i] != '\0'; ++i) {
      const std::string alt_key = {'\x1b', row.keys[i]};
      SCOPED_TRACE(alt_key);
      EXPECT_EQ(DecodeUtf8({alt_key}), (std::vector<int>{0, row.first_with_alt + i}));
    }
  }
}

TEST(KeyDecoderTest, EscAltAndControlBytes) {
  const Case cases[] = {
      {{"\x1b"}, {27}},                    // a lone Esc, once the wait is over
      {{"\x1b", "x"}, {27, 'x'}},          // Esc, then a key of its own
      {{"\x1bx"}, {0, 45}},                // Alt+X
      {{"\x1bX"}, {0, 45}},                // Alt+Shift+X
      {{"\x1bn"}, {0, 49}},                // Alt+N
      {{"\x1b" "1"}, {0, 120}},            // Alt+1
      {{"\x1b" "0"}, {0, 129}},            // Alt+0
      {{"\x1b="}, {0, 131}},               // Alt+=
      {{"\x1b/"}, {0, 53}},                // Alt+/
      {{"\x1b\x7f"}, {0, 14}},             // Alt+Backspace
      {{"\x1b "}, {' '}},                  // Alt+Space is a blank
      {{"\x1b!"}, {}},                     // DOS has no Alt+!
      {{"\x1b\r"}, {27, 13}},              // Esc, Enter
      {{"\x1b\x1b"}, {27, 27}},            // Esc, Esc
      {{"\x1b\x1b\x1b"}, {27, 27, 27}},    //
      {{"\x1b\x1bx"}, {27, 0, 45}},        // Esc, Alt+X
      {{"\x1b["}, {0, 26}},                // Alt+[ with nothing after it
      {{"\x1bO"}, {0, 24}},                // Alt+O
      {{"\x1b[\r"}, {0, 26, 13}},          //
      {{"\x1bO\r"}, {0, 24, 13}},          //
      {{"\x1b", "[A"}, {0, 72}},           // a sequence split over two reads
      {{"\x1b[1;", "5A"}, {0, 141}},       //
      {{"\x1b[1;5"}, {}},                  // unfinished: dropped
      {{std::string(1, '\0')}, {0, 3}},    // Ctrl+@ and Ctrl+Space
      {{std::string("\0a", 2)}, {0, 3, 'a'}},
      {{"\x7f"}, {8}},                     // DEL is Backspace
      {{"\x08"}, {8}},                     //
      {{"\r\n\t"}, {13, 10, 9}},           // Enter, Ctrl+J, Tab
      {{"\x1c\x1a\x13\x11\x03"}, {28, 26, 19, 17, 3}},
      {{"a\x1b[Bb"}, {'a', 0, 80, 'b'}},   // keys before and after a sequence
      {{"\x1bOp\x1bOM\x1bOk"}, {'0', 13, '+'}},  // the keypad in application mode
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.reads));
    EXPECT_EQ(DecodeUtf8(c.reads), c.keys);
  }
}

TEST(KeyDecoderTest, CharactersAndMetaBytes) {
  const Case utf8_cases[] = {
      {{"\xc3\xa9"}, {0x82}},             // é
      {{"\xc3", "\xa9"}, {0x82}},         // split over two reads
      {{"\xe2\x94\x80"}, {0xC4}},         // ─
      {{"\xe2\x82\xac"}, {}},             // € has no CP437 byte
      {{"\xf0\x9f\x98\x80z"}, {'z'}},     // nor has an emoji
      {{"\xf8"}, {0, 45}},                // meta x: cannot start UTF-8
      {{"\xe1"}, {0, 30}},                // meta a alone, once the wait is over
      {{"\xe1q"}, {0, 30, 'q'}},          // meta a, then q
      {{"\xe2\x94q"}, {'q'}},             // a broken character is dropped
      {{"\x1b\xc3\xa9"}, {27, 0x82}},     // Esc, é
  };
  for (const Case& c : utf8_cases) {
    SCOPED_TRACE(testing::PrintToString(c.reads));
    EXPECT_EQ(DecodeUtf8(c.reads), c.keys);
  }
  KeyDecoder::HighBytes latin1{};
  for (char32_t b = 0xA0; b <= 0xFF; ++b) latin1[b - 0x80] = b;
  const Case latin1_cases[] = {
      {{"\xe9"}, {0x82}},         // é
      {{"\xa4"}, {}},             // a character with no CP437 byte
      {{"\x85"}, {}},             // meta Ctrl+E: no key
  };
  for (const Case& c : latin1_cases) {
    SCOPED_TRACE(testing::PrintToString(c.reads));
    EXPECT_EQ(Decode(c.reads, KeyDecoder(false, latin1)), c.keys);
  }
  EXPECT_EQ(Decode({"\xf8\xe9"}, KeyDecoder(false)), (std::vector<int>{0, 45, 0, 23}));
}

TEST(KeyDecoderTest, ResetForgetsAnUnfinishedKey) {
  KeyDecoder decoder(true);
  std::deque<int> keys;
  decoder.Feed("\x1b[1;", keys);
  EXPECT_TRUE(decoder.Waiting());
  decoder.Reset();
  EXPECT_FALSE(decoder.Waiting());
  decoder.Feed("5A", keys);
  EXPECT_EQ(std::vector<int>(keys.begin(), keys.end()), (std::vector<int>{'5', 'A'}));
}

}  // namespace
}  // namespace ks
