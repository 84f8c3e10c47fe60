#include "util_utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Utf8Case {
  const char* what;
  std::string text;
  std::vector<char32_t> codes; // U+FFFD for a malformed byte
  std::vector<bool> valid;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.what; }

class Utf8Table : public testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Table, DecodesEachCharacterAndCountsThem) {
  const Utf8Case& c = GetParam();
  std::vector<char32_t> codes;
  std::vector<bool> valid;
  size_t covered = 0;
  util::utf8ForEach(c.text, [&](const util::Utf8Char& ch, size_t pos) {
    EXPECT_EQ(pos, covered);
    covered += ch.size;
    codes.push_back(ch.code);
    valid.push_back(ch.valid);
  });
  EXPECT_EQ(covered, c.text.size());
  EXPECT_EQ(codes, c.codes);
  EXPECT_EQ(valid, c.valid);
  EXPECT_EQ(util::utf8Length(c.text), c.codes.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8Table,
    testing::Values(Utf8Case{"empty", "", {}, {}}, Utf8Case{"ascii", "ab", {U'a', U'b'}, {true, true}},
                    Utf8Case{"two bytes", "\xC3\xA3", {0xE3}, {true}},
                    Utf8Case{"three bytes", "\xE2\x82\xAC!", {0x20AC, U'!'}, {true, true}},
                    Utf8Case{"four bytes", "\xF0\x9F\x98\x80", {0x1F600}, {true}},
                    Utf8Case{"stray continuation",
                             "a\x80"
                             "b",
                             {U'a', 0xFFFD, U'b'},
                             {true, false, true}},
                    Utf8Case{"bad lead", "\xFF\xFE", {0xFFFD, 0xFFFD}, {false, false}},
                    Utf8Case{"overlong", "\xC0\xAF", {0xFFFD, 0xFFFD}, {false, false}},
                    Utf8Case{"surrogate", "\xED\xA0\x80", {0xFFFD, 0xFFFD, 0xFFFD}, {false, false, false}},
                    Utf8Case{
                        "truncated at the end", "a\xE2\x82", {U'a', 0xFFFD, 0xFFFD}, {true, false, false}},
                    Utf8Case{"truncated before ascii",
                             "\xF0\x9F"
                             "a",
                             {0xFFFD, 0xFFFD, U'a'},
                             {false, false, true}},
                    Utf8Case{"above the last code",
                             "\xF4\x90\x80\x80",
                             {0xFFFD, 0xFFFD, 0xFFFD, 0xFFFD},
                             {false, false, false, false}}),
    [](const testing::TestParamInfo<Utf8Case>& info) {
      std::string n = info.param.what;
      for (char& ch : n) {
        if (ch == ' ') ch = '_';
      }
      return n;
    });

TEST(Utf8, NeverReadsPastAViewsEnd) {
  // The view stops inside a sequence; the bytes after it must not complete it.
  const std::string backing = "x\xE2\x82\xAC";
  const std::string_view cut(backing.data(), 3);
  EXPECT_EQ(util::utf8Length(cut), 3u);
  const util::Utf8Char c = util::utf8Decode(cut, 1);
  EXPECT_FALSE(c.valid);
  EXPECT_EQ(c.size, 1u);
}

} // namespace
