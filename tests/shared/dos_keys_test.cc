/*
 * Holds the key tables of dos_keys.h against the hand-written lists, in both directions: from key
 * to code and from sent scan code back to key.
 */
#include "dos_keys.h"

#include <gtest/gtest.h>

#include "dos_key_codes.h"

namespace ks {
namespace {

TEST(DosKeysTest, TheTableHoldsEachKeysCodesAndWhatItSends) {
  for (std::size_t key = 0; key < kDosKeyCount; ++key) {
    for (const Modifier modifier : kModifiers) {
      EXPECT_EQ(ExtendedScan(static_cast<DosKey>(key), modifier), DosCode(key, modifier))
          << "key " << key << ", modifier " << static_cast<int>(modifier);
    }
    // What a key sends can differ from its code: F11 sends 87 but reads as 133.
    EXPECT_EQ(ExtendedKeyOf(kKeysSend[key]), static_cast<DosKey>(key)) << kKeysSend[key];
  }
  EXPECT_EQ(kScanUp, 72);
  EXPECT_EQ(kScanDown, 80);
  // 84 is Shift+F1's code, which no key sends.
  for (const int other : {0, 1, 14, 28, 74, 78, 84, 255}) {
    EXPECT_EQ(ExtendedKeyOf(other), std::nullopt) << other;
  }
}

TEST(DosKeysTest, CharacterKeysByWhatTheySendAndTheirCodesWithAlt) {
  for (const AltKeyRow& row : kAltKeyRows) {
    for (int i = 0; row.keys[i] != '\0'; ++i) {
      EXPECT_EQ(CharacterOf(row.first_sends + i), row.keys[i]);
      EXPECT_EQ(AltCharacterScan(row.keys[i]), row.first_with_alt + i) << row.keys[i];
    }
  }
  // These lie between or outside the rows; 14 and 15, for instance, separate '=' at 13 from 'q' at
  // 16.
  for (const int other : {0, 1, 14, 15, 28, 29, 42, 54, 57, 72}) {
    EXPECT_EQ(CharacterOf(other), 0) << other;
  }
  // Shifted characters such as '!' and 'A' are not looked up.
  for (const char other : {'\0', ' ', '!', 'A', '\t', '~'}) {
    EXPECT_EQ(AltCharacterScan(other), 0) << other;
  }
}

}  // namespace
}  // namespace ks
