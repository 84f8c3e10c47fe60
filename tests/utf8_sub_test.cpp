#include "util_utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Sub, TakesWholeCharactersAndNeverReadsPastTheEnd) {
  struct Case {
    const char* name;
    std::string text;
    size_t first, count;
    std::string want;
  };
  const std::string mixed = "a\xc3\xa3"
                            "b\xe2\x82\xac"
                            "c\xf0\x9f\x99\x82"; // a ã b € c 🙂
  const Case cases[] = {
      {"ascii middle", "abcdef", 2, 3, "cde"},
      {"runs past the end", "abcdef", 4, 10, "ef"},
      {"starts past the end", "abc", 5, 2, ""},
      {"nothing asked", "abc", 1, 0, ""},
      {"two-byte letter kept whole", mixed, 1, 2,
       "\xc3\xa3"
       "b"},
      {"three and four bytes", mixed, 3, 3,
       "\xe2\x82\xac"
       "c\xf0\x9f\x99\x82"},
      {"stray continuation is one character", "x\x80y", 1, 1, "\x80"},
      {"bad lead is one character", "\xffz", 0, 1, "\xff"},
      {"truncated sequence at the end", "ab\xe2\x82", 2, 5,
       "\xe2"
       "\x82"},
      {"truncated sequence in the middle", "a\xe2\x82z", 1, 2, "\xe2\x82"},
      {"overlong form byte by byte", "\xc0\xaf!", 0, 2, "\xc0\xaf"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(util::utf8Sub(c.text, c.first, c.count), c.want) << c.name;
}

TEST(Utf8Sub, PrefixesCountLikeTheLength) {
  const std::string name = "x\x80y\xe2\x82z\xc3\xa3w\xff\xe2";
  const size_t n = util::utf8Length(name);
  std::string joined;
  for (size_t i = 0; i < n; ++i)
    joined += util::utf8Sub(name, i, 1);
  EXPECT_EQ(joined, name);
  EXPECT_EQ(util::utf8Sub(name, 0, n), name);
}

} // namespace
