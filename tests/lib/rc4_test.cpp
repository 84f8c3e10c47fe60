#include "lib/rc4.h"
#include "savesettings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<uint8_t> hex(const std::string& s) {
  std::vector<uint8_t> out;
  for (std::size_t i = 0; i + 1 < s.size();) {
    if (s[i] == ' ') {
      ++i;
      continue;
    }
    out.push_back(static_cast<uint8_t>(std::stoi(s.substr(i, 2), nullptr, 16)));
    i += 2;
  }
  return out;
}

struct Vector {
  const char* key;
  std::size_t offset;
  const char* keystream;
};

// RFC 6229, section 2: keystream bytes at the given offsets.
const Vector kVectors[] = {
    {"0102030405", 0, "b2 39 63 05 f0 3d c0 27 cc c3 52 4a 0a 11 18 a8"},
    {"0102030405", 16, "69 82 94 4f 18 fc 82 d5 89 c4 03 a4 7a 0d 09 19"},
    {"0102030405", 1536, "d8 72 9d b4 18 82 25 9b ee 4f 82 53 25 f5 a1 30"},
    {"0102030405", 3072, "ec 0e 11 c4 79 dc 32 9d c8 da 79 68 fe 96 56 81"},
    {"0102030405060708", 1520, "1f e8 98 67 13 f0 7c 3d 9a e1 c1 63 ff 8c f9 d3"},
    {"0102030405060708090a0b0c0d0e0f10", 0, "9a c7 cc 9a 60 9d 1e f7 b2 93 28 99 cd e4 1b 97"},
    {"0102030405060708090a0b0c0d0e0f10", 3072, "c0 5d 88 ab d5 03 57 f9 35 a6 3c 59 ee 53 76 23"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 0,
     "ea a6 bd 25 88 0b f9 3d 3f 5d 1e 4c a2 61 1d 91"},
    {"0102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f20", 4096,
     "f3 e4 c0 a2 e0 2d 1d 01 f7 f0 a7 46 18 af 2b 48"},
};

TEST(Rc4, MatchesPublishedKeystreamAfterDiscard) {
  for (const auto& v : kVectors) {
    SCOPED_TRACE(std::string(v.key) + " @" + std::to_string(v.offset));
    auto expected = hex(v.keystream);
    // Enciphering zeros yields the keystream itself.
    std::vector<uint8_t> zeros(expected.size(), 0);
    EXPECT_EQ(rc4::crypt(hex(v.key), v.offset, zeros), expected);
  }
}

TEST(Rc4, EveryCallStartsFromAFreshState) {
  std::vector<uint8_t> text = {'a', 'b', 'c'};
  auto key = hex("0102030405");
  EXPECT_EQ(rc4::crypt(key, 0, text), rc4::crypt(key, 0, text));
}

TEST(Rc4, RoundTripWithTheBuildKey) {
  std::string text = "worlds.os=Linux\naudio=all\nworlds.1.special.1=true\n";
  std::vector<uint8_t> plain(text.begin(), text.end());
  auto sealed = rc4::crypt(buildsettings::SAVE_KEY, buildsettings::SAVE_DROP, plain);
  ASSERT_EQ(sealed.size(), plain.size());
  EXPECT_NE(sealed, plain);
  EXPECT_EQ(rc4::crypt(buildsettings::SAVE_KEY, buildsettings::SAVE_DROP, sealed), plain);
  // The discard is part of the key: another drop does not read it back.
  EXPECT_NE(rc4::crypt(buildsettings::SAVE_KEY, buildsettings::SAVE_DROP + 1, sealed), plain);
}

TEST(Rc4, RefusesKeysOutsideOneTo256Bytes) {
  std::vector<uint8_t> empty, tooLong(257, 1), longest(256, 1);
  EXPECT_THROW(rc4::Cipher{empty}, std::invalid_argument);
  EXPECT_THROW(rc4::Cipher{tooLong}, std::invalid_argument);
  EXPECT_NO_THROW(rc4::Cipher{longest});
}

} // namespace
