#include "data.h"

#include "lib/savestore.h"
#include "platform/files.h"
#include "platform/temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

// A file saved by hand with CR LF line ends: its values read without the
// CR, so the language and settings hold, and the next save writes LF only.
TEST_F(SaveDataTest, ACrLfFileReadsItsValues) {
  writeRaw(dir / "slot.data", "worlds.1.1.1=true\r\nlanguage=fr\r\naudio=mute\r\nworlds.os=Linux\r\n");
  SaveData d = fresh();
  EXPECT_EQ(d.getText(saveflag::LANGUAGE), "fr");
  EXPECT_EQ(d.getText(saveflag::AUDIO), "mute");
  EXPECT_EQ(d.at({"worlds", "os"})->text(), "Linux");
  d.setFlag("intro", true);
  EXPECT_EQ(plainFile(), "audio=mute\nintro=true\nlanguage=fr\nworlds.1.1.1=true\nworlds.os=Linux\n");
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

TEST_F(SaveDataTest, BrokenFileIsSetAsideBeforeItsFirstOverwrite) {
  std::string whole;
  {
    SaveData d = fresh();
    d.write(1, 1, 1);
    d.setFlag("audio", "mute");
    whole = readRaw(dir / "slot.data");
  }
  const std::pair<const char*, std::string> broken[] = {
      {"random bytes", "\x01\x02garbage without worlds\xff"},
      {"a save cut short", whole.substr(0, 5)},
      // What plain reading makes of it must not reach the fresh data.
      {"junk lines without worlds", "junk=1\nlanguage=fr\nworlds=1\n"},
  };
  for (const auto& [what, bytes] : broken) {
    SCOPED_TRACE(what);
    std::filesystem::remove(dir / "slot.data.bak");
    writeRaw(dir / "slot.data", bytes);
    SaveData d = fresh();
    EXPECT_EQ(savestore::toText(d.data), "worlds.os=Linux\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
    d.setFlag("intro", true);
    EXPECT_EQ(readRaw(dir / "slot.data.bak"), bytes);
    struct stat st {};
    ASSERT_EQ(::stat((dir / "slot.data.bak").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_NE(plainFile().find("intro=true\n"), std::string::npos);
    EXPECT_EQ(d.lastError(), "");

    // Only the first overwrite copies.
    d.setFlag("audio", "mute");
    EXPECT_EQ(readRaw(dir / "slot.data.bak"), bytes);
  }
  // A file that reads is never copied.
  std::filesystem::remove(dir / "slot.data.bak");
  SaveData again = fresh();
  again.setFlag("audio", "all");
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
}

TEST_F(SaveDataTest, AFileThatCannotBeReadIsNeverOverwritten) {
  struct Shape {
    const char* what;
    std::function<void()> make;
    std::string reason;
    bool needsNonRoot = false;
  };
  const std::string file = dir / "slot.data";
  const Shape shapes[] = {
      {"a folder in the file's place",
       [&] {
         std::filesystem::create_directory(file);
         writeRaw(file + "/inside", "kept");
       },
       "Is a directory"},
      {"a link that loops", [&] { std::filesystem::create_symlink("slot.data", file); },
       "Too many levels of symbolic links"},
      {"a good save its owner may not read",
       [&] {
         writeRaw(file, savestore::encipher("worlds.1.1.1=true\n"));
         std::filesystem::permissions(file, std::filesystem::perms::none);
       },
       "Permission denied", true},
  };
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    if (shape.needsNonRoot && ::geteuid() == 0) continue; // root reads it anyway
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    for (const auto& e : std::filesystem::directory_iterator(dir.path()))
      std::filesystem::remove_all(e.path());
    shape.make();
    auto before = std::filesystem::symlink_status(file);

    testing::internal::CaptureStderr();
    SaveData d = fresh();
    d.setFlag("audio", "mute");
    d.write(1, 1, 1);
    d.eraseAll();
    std::string printed = testing::internal::GetCapturedStderr();

    EXPECT_EQ(printed, "quorvath: " + file + ": cannot be read (" + shape.reason +
                           "); playing on fresh data, saving nothing this run\n");
    EXPECT_EQ(d.keys(), std::vector<std::string>{"worlds"});
    EXPECT_NE(d.lastError().find(file), std::string::npos);
    EXPECT_EQ(std::filesystem::symlink_status(file).type(), before.type());
    auto entries = std::distance(std::filesystem::directory_iterator(dir.path()), {});
    EXPECT_EQ(entries, 1) << "no slot.data.bak, no temporary file";
    if (shape.needsNonRoot) {
      std::filesystem::permissions(file, std::filesystem::perms::owner_read);
      EXPECT_EQ(plainFile(), "worlds.1.1.1=true\n");
    }
    std::error_code ec;
    if (std::filesystem::is_directory(file, ec)) {
      EXPECT_EQ(readRaw(file + "/inside"), "kept");
    }
  }
}

TEST_F(SaveDataTest, AGoodSaveIsReadWhereTheGameFolderCannotBeMade) {
  {
    SaveData d = fresh();
    d.write(1, 2, 3);
    d.setFlag("audio", "mute");
  }
  const std::string saved = readRaw(dir / "slot.data");
  std::filesystem::remove(dir / "quorvath");
  writeRaw(dir / "quorvath", "a file where the folder goes");

  testing::internal::CaptureStderr();
  SaveData d = fresh();
  EXPECT_EQ(d.getText("audio"), "mute");
  EXPECT_NE(d.at({"worlds", "1", "2", "3"}), nullptr);
  d.setFlag("intro", true);
  d.setFlag("language", "pt");
  std::string printed = testing::internal::GetCapturedStderr();

  EXPECT_EQ(printed, "quorvath: progress not saved: " + dir.path() +
                         ": cannot make the folder quorvath (File exists)\n")
      << "one line for the reason, not one per write";
  EXPECT_EQ(d.lastError(), "Unable to create save directory in " + dir.path() + "!");
  EXPECT_EQ(readRaw(dir / "slot.data"), saved);
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));

  // Once the folder can be made, the next write keeps the old progress.
  std::filesystem::remove(dir / "quorvath");
  d.setFlag("intro", true);
  EXPECT_EQ(d.lastError(), "");
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
  EXPECT_NE(plainFile().find("worlds.1.2.3=true\n"), std::string::npos);
  EXPECT_NE(plainFile().find("language=pt\n"), std::string::npos);
}

TEST_F(SaveDataTest, AReadOnlySaveFolderKeepsItsSave) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  {
    SaveData d = fresh();
    d.write(1, 2, 3);
  }
  const std::string saved = readRaw(dir / "slot.data");
  std::filesystem::remove(dir / "quorvath");
  std::filesystem::permissions(dir.path(),
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);

  testing::internal::CaptureStderr();
  SaveData d = fresh();
  d.setFlag("intro", true);
  std::string printed = testing::internal::GetCapturedStderr();
  EXPECT_NE(d.at({"worlds", "1", "2", "3"}), nullptr);
  EXPECT_EQ(printed, "quorvath: progress not saved: " + dir.path() +
                         ": cannot make the folder quorvath (Permission denied)\n");

  std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
  EXPECT_EQ(readRaw(dir / "slot.data"), saved);
  d.setFlag("intro", true);
  EXPECT_FALSE(std::filesystem::exists(dir / "slot.data.bak"));
  EXPECT_NE(plainFile().find("worlds.1.2.3=true\n"), std::string::npos);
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
  // A trailing CR would not read back.
  EXPECT_FALSE(d.setFlag(saveflag::TWITCH_TOKEN, "abc\r"));
  EXPECT_EQ(d.getText(saveflag::TWITCH_TOKEN), "abc");
  EXPECT_EQ(fresh().at({"worlds", "5"}), nullptr);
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
  small.rlim_cur = 400; // room for the captured message, not for the save
  const std::string longName(600, 'n');
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  testing::internal::CaptureStderr();
  d.setFlag("twitchuser", longName);
  d.setFlag("twitchtoken", longName);
  std::string printed = testing::internal::GetCapturedStderr();
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(printed, "quorvath: progress not saved: " + dir.path() + ": cannot write slot.data (" +
                         std::strerror(EFBIG) + ")\n");
  EXPECT_EQ(d.lastError(), "Unable to write slot.data in " + dir.path() + "!");
  EXPECT_EQ(d.getText("twitchuser"), longName);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 2)
      << "only slot.data and quorvath: no temporary file left behind";
  EXPECT_EQ(d.getText("twitchuser"), longName);
  EXPECT_EQ(readRaw(dir / "slot.data"), before);
}

} // namespace
