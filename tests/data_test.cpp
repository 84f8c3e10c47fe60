#include "data.h"

#include "lib/savestore.h"
#include "platform/files.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

std::string readRaw(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void writeRaw(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary);
  f << bytes;
}

class SaveDataTest : public ::testing::Test {
protected:
  TempDir dir;
  platform::SaveFolder folder{dir.path()};

  SaveData fresh() {
    SaveData d;
    d.setup(folder, "Linux");
    return d;
  }
  std::string plainFile() { return savestore::decipher(readRaw(dir / "slot.data")); }
};

TEST_F(SaveDataTest, CensusSurvivesARestart) {
  {
    SaveData d = fresh();
    d.write(1, 1, 1);
    d.write(1, "special", 2);
    d.setFlag(saveflag::WORLD_INDEX, 2);
    d.setFlag(saveflag::FLOOR_INDEX, "special");
    d.setFlag(saveflag::STAGE_INDEX, "up");
    d.setFlag(saveflag::AUDIO, "nomusic");
    d.setFlag(saveflag::LANGUAGE, "pt");
    d.setFlag(saveflag::ARROWKEYS, "disabled");
    d.setFlag(saveflag::GAMEPAD, "enabled");
    d.setFlag(saveflag::VIBRATION, "disabled");
    d.setFlag(saveflag::SCREENMODE, "fullscreen");
    d.setFlag(saveflag::INTRO, true);
    d.setFlag(saveflag::TWITCH_USER, "0070");
    d.setFlag(saveflag::TWITCH_TOKEN, "oauth:abc=");
    d.setFlag(saveflag::TWITCH_TOKEN, false);
    d.setFlag(saveflag::npc("kim"), true);
    d.setFlag(saveflag::achievement("MET_ZOMBIE"), true);
    d.setFlag(saveflag::tutorial(2, 1, 3), true);
    d.setFlag(saveflag::TUTORIAL_PAN, true);
    d.setFlag(saveflag::magicdoor(3, "special"), true);
    EXPECT_TRUE(d.getFlag(saveflag::TWITCH_TOKEN)->isFalse());
    EXPECT_FALSE(d.isSet(saveflag::TWITCH_TOKEN));
    EXPECT_EQ(d.lastError(), "");
  }
  SaveData back = fresh();
  const std::pair<std::string, std::string> expected[] = {
      {"worldIndex", "2"},
      {"floorIndex", "special"},
      {"stageIndex", "up"},
      {"audio", "nomusic"},
      {"language", "pt"},
      {"arrowkeys", "disabled"},
      {"gamepad", "enabled"},
      {"vibration", "disabled"},
      {"screenmode", "fullscreen"},
      {"intro", "true"},
      {"twitchuser", "0070"},
      {"npc-kim", "true"},
      {"achievement-MET_ZOMBIE", "true"},
      {"tutorial-2-1-3", "true"},
      {"tutorial-pan", "true"},
      {"magicdoor-3-special", "true"},
  };
  for (const auto& [key, value] : expected) {
    SCOPED_TRACE(key);
    EXPECT_EQ(back.getText(key), value);
  }
  EXPECT_EQ(back.getFlag(saveflag::TWITCH_TOKEN), nullptr);
  EXPECT_EQ(back.getNumber(saveflag::TWITCH_USER), 70);
  EXPECT_EQ(back.getInt(saveflag::WORLD_INDEX), 2);
  EXPECT_EQ(back.getInt(saveflag::STAGE_INDEX), std::nullopt);
  EXPECT_EQ(back.getInt(saveflag::FLOOR_INDEX), std::nullopt);
  ASSERT_NE(back.at({"worlds", "1", "special", "2"}), nullptr);
  EXPECT_EQ(back.at({"worlds", "1", "1", "1"})->text(), "true");
  EXPECT_EQ(back.worldKeys(), std::vector<std::string>{"1"});
  EXPECT_EQ(back.at({"worlds", "os"})->text(), "Linux");
}

TEST_F(SaveDataTest, NumbersAreConvertedOnlyWhenAskedFor) {
  writeRaw(dir / "slot.data",
           savestore::encipher("worlds.os=Linux\nworldIndex=1e3\nstageIndex=0070\nw=1.5\n"));
  SaveData d = fresh();
  EXPECT_EQ(d.getText("worldIndex"), "1e3");
  EXPECT_EQ(d.getNumber("worldIndex"), 1000);
  EXPECT_EQ(d.getInt("stageIndex"), 70);
  EXPECT_EQ(d.getNumber("w"), 1.5);
  EXPECT_EQ(d.getInt("w"), std::nullopt);
}

TEST_F(SaveDataTest, PlainTextFileIsReadAndWrittenBackEnciphered) {
  writeRaw(dir / "slot.data", "worlds.1.1.1=true\naudio=mute\n");
  SaveData d = fresh();
  EXPECT_EQ(d.getText("audio"), "mute");
  EXPECT_NE(d.at({"worlds", "1", "1", "1"}), nullptr);
  d.setFlag("intro", true);
  std::string raw = readRaw(dir / "slot.data");
  EXPECT_EQ(raw.find("audio="), std::string::npos);
  EXPECT_NE(plainFile().find("audio=mute\n"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
}

TEST_F(SaveDataTest, EraseAllLeavesOnlyTheOsLine) {
  SaveData d = fresh();
  d.write(2, 3, 4);
  d.setFlag("audio", "mute");
  d.eraseAll();
  EXPECT_EQ(plainFile(), "worlds.os=Linux\n");
  EXPECT_EQ(d.keys(), std::vector<std::string>{"worlds"});
}

TEST_F(SaveDataTest, NothingIsWrittenWhileSavingIsNotAllowed) {
  SaveData d = fresh();
  d.allowSaving = false;
  d.setFlag("intro", true);
  d.write(1, 1, 1);
  d.eraseAll();
  d.setFlag("audio", "mute");
  EXPECT_EQ(d.getText("audio"), "mute");
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data"));
  EXPECT_FALSE(fresh().getFlag("audio"));
}

TEST_F(SaveDataTest, FileIsOwnerOnly) {
  SaveData d = fresh();
  d.setFlag("intro", true);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "slot.data").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "quorvath"));
}

TEST_F(SaveDataTest, UnreadableFileIsSetAsideBeforeItsFirstOverwrite) {
  const std::string junk = "\x01\x02garbage without worlds\xff";
  writeRaw(dir / "slot.data", junk);
  SaveData d = fresh();
  EXPECT_NE(d.at({"worlds", "os"}), nullptr);
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
  d.setFlag("intro", true);
  EXPECT_EQ(readRaw(dir / "slot.data.bak"), junk);
  struct stat st {};
  ASSERT_EQ(::stat((dir / "slot.data.bak").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_NE(plainFile().find("intro=true\n"), std::string::npos);

  // Only the first overwrite copies, and readable files are never copied.
  d.setFlag("audio", "mute");
  EXPECT_EQ(readRaw(dir / "slot.data.bak"), junk);
  std::filesystem::remove(dir / "slot.data.bak");
  SaveData again = fresh();
  again.setFlag("audio", "all");
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
}

TEST_F(SaveDataTest, MissingFileGivesFreshDataAndNoBackup) {
  SaveData d = fresh();
  EXPECT_EQ(d.keys(), std::vector<std::string>{"worlds"});
  d.setFlag("intro", true);
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
}

TEST_F(SaveDataTest, LineFeedInAValueIsRefused) {
  SaveData d = fresh();
  d.setFlag(saveflag::TWITCH_TOKEN, "abc");
  EXPECT_FALSE(d.setFlag(saveflag::TWITCH_TOKEN, "x\nworlds.5.1.1=true"));
  EXPECT_EQ(d.getText(saveflag::TWITCH_TOKEN), "abc");
  EXPECT_EQ(fresh().at({"worlds", "5"}), nullptr);
}

TEST_F(SaveDataTest, FailingWriteKeepsPlayGoingOnTheDataInMemory) {
  // A folder in the file's place: root ignores permission bits, not this.
  std::filesystem::create_directory(dir / "slot.data");
  writeRaw(dir / "slot.data/inside", "kept");
  SaveData d = fresh();
  EXPECT_TRUE(d.setFlag("audio", "mute"));
  EXPECT_EQ(d.getText("audio"), "mute");
  EXPECT_NE(d.lastError(), "");
  EXPECT_EQ(readRaw(dir / "slot.data/inside"), "kept");
  auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
  EXPECT_EQ(entries, 2) << "only slot.data and quorvath: no temporary file left behind";
}

TEST_F(SaveDataTest, FailingWriteLeavesTheOldFileAsItWas) {
  SaveData d = fresh();
  d.setFlag("audio", "all");
  const std::string before = readRaw(dir / "slot.data");

  // A file-size limit makes the next write fail part-way, even for root.
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 8;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  d.setFlag("twitchuser", "a-rather-long-name-that-does-not-fit");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_NE(d.lastError(), "");
  EXPECT_EQ(d.getText("twitchuser"), "a-rather-long-name-that-does-not-fit");
  EXPECT_EQ(readRaw(dir / "slot.data"), before);
}

} // namespace
