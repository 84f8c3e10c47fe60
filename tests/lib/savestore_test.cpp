#include "lib/savestore.h"

#include "platform/files.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

using savestore::Node;

namespace {

// The leaf at a dotted path, as text ("false" for false), or nothing.
std::optional<std::string> leafAt(const Node& root, const std::vector<std::string>& path) {
  const Node* n = &root;
  for (const auto& key : path) {
    n = n->find(key);
    if (!n) return std::nullopt;
  }
  if (n->isTable()) return std::nullopt;
  return n->text();
}

struct LineCase {
  const char* what;
  std::string text;
  std::vector<std::string> path;
  std::optional<std::string> value;
};

TEST(SaveFormat, ReadsLinesByTheFileRules) {
  const LineCase cases[] = {
      {"'=' inside a value", "token=abc=def==\n", {"token"}, "abc=def=="},
      {"a leading '=' is not the split", "=abc\n", {"=abc"}, std::nullopt},
      {"a leading '=' belongs to the key", "=a=b\n", {"=a"}, "b"},
      {"no '=' at all", "audio\n", {"audio"}, std::nullopt},
      {"an empty value", "audio=\n", {"audio"}, std::nullopt},
      {"the last line without a line feed is lost", "intro=true\naudio=mute", {"audio"}, std::nullopt},
      {"lines before it stay", "intro=true\naudio=mute", {"intro"}, "true"},
      {"nil stores nothing", "twitchuser=nil\n", {"twitchuser"}, std::nullopt},
      {"false stores nothing", "twitchtoken=false\n", {"twitchtoken"}, std::nullopt},
      {"a text made of digits stays text", "twitchuser=0070\n", {"twitchuser"}, "0070"},
      {"exponent form stays text", "worldIndex=1e3\n", {"worldIndex"}, "1e3"},
      {"number keys in their shortest form", "worlds.01.2.1e1=true\n", {"worlds", "1", "2", "10"}, "true"},
      {"the secret floor is a text key",
       "worlds.1.special.1=true\n",
       {"worlds", "1", "special", "1"},
       "true"},
      {"a hex key part is text", "worlds.0x1.1=true\n", {"worlds", "0x1", "1"}, "true"},
      {"the later of two lines wins", "audio=all\naudio=mute\n", {"audio"}, "mute"},
      {"a path through a leaf is skipped", "a=1\na.b=2\n", {"a"}, "1"},
      {"a leaf never replaces a table", "a.b=2\na=1\n", {"a", "b"}, "2"},
      {"a CR LF line end is dropped", "language=fr\r\n", {"language"}, "fr"},
      {"so is a nested one", "worlds.os=Linux\r\n", {"worlds", "os"}, "Linux"},
      {"a value of only CRs is empty", "audio=\r\r\n", {"audio"}, std::nullopt},
      {"a CR inside a value stays", "twitchuser=a\rb\r\n", {"twitchuser"}, "a\rb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(leafAt(savestore::fromText(c.text), c.path), c.value);
  }
}

// A number key is written so that it reads back as the same key: a whole
// number in plain digits, exactly; a fraction as the text it was.
TEST(SaveFormat, NumberKeysReadBackAsThemselves) {
  struct Case {
    const char* part;
    const char* key;
  };
  const Case cases[] = {
      {"1e15", "1000000000000000"},
      {"12345678901234567", "12345678901234567"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-3e20", "-300000000000000000000"},
      {"+0070", "70"},
      {"-0", "0"},
      {"0e5", "0"},
      {"5e-1", "5e-1"},
      {"1e400", "1e400"}, // out of range: a text key
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const Node read = savestore::fromText(std::string("worlds.") + c.part + ".1=true\n");
    const std::string written = savestore::toText(read);
    EXPECT_EQ(written, std::string("worlds.") + c.key + ".1=true\n");
    // Saving again changes nothing.
    EXPECT_EQ(savestore::fromText(written), read);
    EXPECT_EQ(savestore::keyOf(c.key), c.key);
  }
}

// A key nested 75,000 deep once crashed every start: the line is skipped,
// so no tree is deeper than the bound, and the lines around it stay.
TEST(SaveFormat, KeysDeeperThanTheBoundAreSkipped) {
  auto line = [](size_t parts) {
    std::string key;
    for (size_t i = 0; i < parts; ++i)
      key += i ? ".a" : "a";
    return key + "=deep\n";
  };
  const Node read = savestore::fromText("intro=true\n" + line(75000) + "audio=mute\n");
  EXPECT_EQ(savestore::toText(read), "audio=mute\nintro=true\n");

  const Node deepest = savestore::fromText(line(savestore::MAX_KEY_DEPTH));
  EXPECT_EQ(savestore::toText(deepest), line(savestore::MAX_KEY_DEPTH));
  EXPECT_TRUE(savestore::fromText(line(savestore::MAX_KEY_DEPTH + 1)).children().empty());
}

// Generated trees: text and number keys, text leaves with UTF-8 and NUL
// bytes, nesting down to the bound. Whatever the game holds, it reads back
// what it wrote.
TEST(SaveFormat, GeneratedTreesSurviveTheirText) {
  std::mt19937 rng(17);
  auto pick = [&](size_t n) { return size_t(rng() % n); };
  const std::vector<std::string> keyBits = {
      "a", "Z", "9", "worlds", "os", "_", "-", "\xc3\xa9", "\xe2\x86\x92", " ", "\r", "special"};
  const std::vector<std::string> valueBits = {
      "x", "true", "0.5", std::string("\0", 1), "=", ".", "\xf0\x9f\x99\x82", "\r", " ", "nil", "\xff"};
  auto key = [&]() -> std::string {
    for (;;) {
      std::string k;
      if (pick(3) == 0) {
        // A number key, in the form the reader gives it.
        k = savestore::keyOf(std::to_string(int64_t(rng()) * (pick(2) ? 1 : -1000003)));
      } else {
        for (size_t n = 1 + pick(4); n > 0; --n)
          k += keyBits[pick(keyBits.size())];
      }
      if (k != savestore::FILE_NAME_KEY && savestore::keyOf(k) == k) return k;
    }
  };
  auto value = [&]() -> std::string {
    for (;;) {
      std::string v;
      for (size_t n = 1 + pick(5); n > 0; --n)
        v += valueBits[pick(valueBits.size())];
      if (v != "nil" && v != "false" && v.back() != '\r') return v;
    }
  };
  // A table that holds at least one leaf, at `depth` parts below the root.
  std::function<Node(size_t)> table = [&](size_t depth) {
    Node t;
    for (size_t n = 1 + pick(4); n > 0; --n) {
      if (depth + 1 < savestore::MAX_KEY_DEPTH && pick(3) == 0)
        t.set(key(), table(depth + 1));
      else
        t.set(key(), Node::text(value()));
    }
    return t;
  };
  for (int round = 0; round < 300; ++round) {
    const Node tree = table(0);
    const std::string text = savestore::toText(tree);
    ASSERT_EQ(savestore::fromText(text), tree) << text;
  }
  // One chain down to the bound, with a leaf at every level.
  Node chain, *at = &chain;
  for (size_t depth = 1; depth < savestore::MAX_KEY_DEPTH; ++depth) {
    at->set("leaf", Node::text(value()));
    at = &at->table(key());
  }
  at->set("last", Node::text("end"));
  EXPECT_EQ(savestore::fromText(savestore::toText(chain)), chain);
}

TEST(SaveFormat, FalseLeavesItsNestedTablesStanding) {
  Node root = savestore::fromText("worlds.2.3.4=false\n");
  const Node* floor = root.find("worlds") ? root.find("worlds")->find("2") : nullptr;
  ASSERT_NE(floor, nullptr);
  ASSERT_NE(floor->find("3"), nullptr);
  EXPECT_TRUE(floor->find("3")->isTable());
  EXPECT_TRUE(floor->find("3")->children().empty());
}

TEST(SaveFormat, StrictDecimalGrammar) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  const Case cases[] = {
      {"0070", 70},          {"1e3", 1000},
      {"-1.5", -1.5},        {"+2", 2},
      {".5", 0.5},           {"5.", 5},
      {"1E-2", 0.01},        {"0x10", std::nullopt},
      {"inf", std::nullopt}, {"nan", std::nullopt},
      {"1e", std::nullopt},  {"e3", std::nullopt},
      {" 1", std::nullopt},  {"1 ", std::nullopt},
      {"", std::nullopt},    {"-", std::nullopt},
      {".", std::nullopt},   {"1.2.3", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(savestore::readNumber(c.text), c.value);
  }
}

TEST(SaveFormat, NumbersPrintInTheShortestFormWithFourteenDigits) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {{70, "70"},      {0.1 + 0.2, "0.3"}, {1.0 / 3, "0.33333333333333"},
                        {1e15, "1e+15"}, {-2.5, "-2.5"},     {123456789012345.0, "1.2345678901234e+14"}};
  for (const auto& c : cases)
    EXPECT_EQ(savestore::numberText(c.value), c.text);
}

TEST(SaveFormat, WritesOneLinePerLeafAndNeverTheFileName) {
  Node root;
  root.set("audio", Node::text("all"));
  root.set("twitchtoken", Node::falseValue());
  root.set("_fileName", Node::text("slot.data"));
  Node& stages = root.table("worlds").table("1").table("special");
  stages.set("1", Node::text("true"));
  stages.set("_fileName", Node::text("deep"));
  root.table("worlds").set("os", Node::text("OS X"));
  root.table("empty");

  EXPECT_EQ(savestore::toText(root),
            "audio=all\ntwitchtoken=false\nworlds.1.special.1=true\nworlds.os=OS X\n");
  // What is written reads back as the same table, less the false leaf.
  Node back = savestore::fromText(savestore::toText(root));
  EXPECT_EQ(leafAt(back, {"worlds", "os"}), "OS X");
  EXPECT_EQ(leafAt(back, {"twitchtoken"}), std::nullopt);
  EXPECT_EQ(back.find("_fileName"), nullptr);
}

TEST(SaveStore, WritesEncipheredAndMakesTheGameFolder) {
  TempDir dir;
  platform::SaveFolder folder(dir.path());
  Node root;
  root.set("audio", Node::text("nomusic"));
  ASSERT_TRUE(savestore::save(folder, root, "slot.data").ok);

  EXPECT_TRUE(std::filesystem::is_directory(dir / "quorvath"));
  auto bytes = folder.readBytes("slot.data");
  ASSERT_TRUE(bytes);
  std::string raw(bytes->begin(), bytes->end());
  EXPECT_EQ(raw.size(), std::string("audio=nomusic\n").size());
  EXPECT_EQ(savestore::decipher(raw), "audio=nomusic\n");

  auto got = savestore::load(folder, "slot.data");
  ASSERT_EQ(got.status, savestore::Loaded::Status::Read);
  EXPECT_EQ(got.tree.fileName, "slot.data");
  EXPECT_EQ(leafAt(got.tree.table, {"audio"}), "nomusic");
  EXPECT_EQ(savestore::load(folder, "missing.data").status, savestore::Loaded::Status::Missing);
}

TEST(SaveStore, ReadingNeitherMakesNorNeedsTheGameFolder) {
  TempDir dir;
  platform::SaveFolder folder(dir.path());
  Node root;
  root.set("audio", Node::text("mute"));
  ASSERT_TRUE(savestore::save(folder, root, "slot.data").ok);
  std::filesystem::remove(dir / "quorvath");
  std::ofstream(dir / "quorvath") << "a file where the folder goes";

  auto got = savestore::load(folder, "slot.data");
  ASSERT_EQ(got.status, savestore::Loaded::Status::Read);
  EXPECT_EQ(leafAt(got.tree.table, {"audio"}), "mute");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "quorvath"));

  // Writing needs it, and says why it could not be made.
  auto result = savestore::save(folder, root, "slot.data");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason, "cannot make the folder quorvath (File exists)");
}

TEST(SaveStore, MakesAMissingSaveFolderAndReportsOneThatCannotBeMade) {
  TempDir dir;
  platform::SaveFolder nested(dir / "a/b/save/");
  EXPECT_TRUE(savestore::save(nested, Node(), "slot.data").ok);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a/b/save/quorvath"));

  // A root below a regular file: no folder can be made there, even by root.
  std::ofstream(dir / "file") << "plain";
  platform::SaveFolder gone(dir / "file/save/");
  EXPECT_EQ(savestore::load(gone, "slot.data").status, savestore::Loaded::Status::Missing);
  auto result = savestore::save(gone, Node(), "slot.data");
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.error, "Unable to create save directory in " + (dir / "file/save/") + "!");
  EXPECT_EQ(result.reason, "cannot make the save folder (Not a directory)");
}

} // namespace
