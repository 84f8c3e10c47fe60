// The save data: everything the game remembers between runs, in one table
// written whole to slot.data at every change.
#pragma once

#include "lib/savestore.h"
#include "seams.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class SaveFolder;
}

struct FloorKey;

// The save flags, named in one place. Callers use these, not literals.
namespace saveflag {

inline constexpr std::string_view FILE_NAME = "slot.data";
inline constexpr std::string_view BACKUP_NAME = "slot.data.bak";

inline constexpr std::string_view WORLDS = "worlds";
inline constexpr std::string_view OS = "os"; // inside worlds
inline constexpr std::string_view WORLD_INDEX = "worldIndex";
inline constexpr std::string_view FLOOR_INDEX = "floorIndex";
inline constexpr std::string_view STAGE_INDEX = "stageIndex";

inline constexpr std::string_view AUDIO = "audio";
inline constexpr std::string_view LANGUAGE = "language";
inline constexpr std::string_view ARROWKEYS = "arrowkeys";
inline constexpr std::string_view GAMEPAD = "gamepad";
inline constexpr std::string_view VIBRATION = "vibration";
inline constexpr std::string_view SCREENMODE = "screenmode";

inline constexpr std::string_view INTRO = "intro";
inline constexpr std::string_view TWITCH_USER = "twitchuser";
inline constexpr std::string_view TWITCH_TOKEN = "twitchtoken";
inline constexpr std::string_view TUTORIAL_PAN = "tutorial-pan";

inline constexpr std::string_view NPC_PREFIX = "npc-";
inline constexpr std::string_view ACHIEVEMENT_PREFIX = "achievement-";
inline constexpr std::string_view TUTORIAL_PREFIX = "tutorial-";
inline constexpr std::string_view MAGICDOOR_PREFIX = "magicdoor-";

// Floors are numbers or "special"; both forms are accepted as text.
std::string npc(std::string_view name);
std::string achievement(std::string_view id);
// The stage address comes from stageAddress, so flags and texts agree.
std::string tutorial(int world, FloorKey floor, int stage);
std::string tutorial(int world, int floor, int stage);
std::string magicdoor(int world, std::string_view floor);
std::string magicdoor(int world, int floor);

} // namespace saveflag

class SaveData {
public:
  using Node = savestore::Node;

  // The save table: flags to values. Leaves are texts ("true" for true) or
  // false; numbers are converted only when asked for.
  Node data;
  // While false nothing is written; reading still works.
  bool allowSaving = true;

  // Binds to the platform's save folder (identity "quorvath") and reads the
  // file, falling back to plain text.
  void setup();
  void setup(platform::SaveFolder& folder, std::string osName);

  // Reads slot.data into data; true when it held worlds.
  bool loadslot(bool dontDecrypt = false);
  void save();

  const Node* getFlag(std::string_view key) const;
  // Stores the value under key, then saves. A text holding a line feed
  // would split into lines of its own, and one ending in a carriage return
  // would lose it on reading: both are refused (false), keeping the old
  // value.
  bool setFlag(std::string_view key, std::string_view value);
  bool setFlag(std::string_view key, const char* value) { return setFlag(key, std::string_view(value)); }
  bool setFlag(std::string_view key, const std::string& value) {
    return setFlag(key, std::string_view(value));
  }
  bool setFlag(std::string_view key, bool value);
  bool setFlag(std::string_view key, double value);
  bool setFlag(std::string_view key, int value) { return setFlag(key, static_cast<double>(value)); }

  // Marks a stage done.
  void write(int world, std::string_view floor, int stage);
  void write(int world, int floor, int stage);
  // Leaves only worlds.os.
  void eraseAll();

  // Present and not false.
  bool isSet(std::string_view key) const;
  std::optional<std::string> getText(std::string_view key) const;
  // The strict decimal grammar; "0070" gives 70, "up" nothing.
  std::optional<double> getNumber(std::string_view key) const;
  // A whole number in int's range, else nothing.
  std::optional<int> getInt(std::string_view key) const;

  // Top-level keys, in the table's order.
  std::vector<std::string> keys() const;
  // Keys of worlds (world numbers), leaving out the entry os.
  std::vector<std::string> worldKeys() const;
  // The node at a path of keys from the top ({"worlds", "1", "2"}), or none.
  const Node* at(std::initializer_list<std::string_view> path) const;

  // The last write's error, naming the file or folder that failed; empty
  // after a good write. Each new failure is also one line on stderr.
  const std::string& lastError() const { return lastError_; }

private:
  bool store(std::string_view key, Node value);
  Node freshWorlds() const;
  std::string filePath(std::string_view name) const;

  platform::SaveFolder* folder_ = nullptr;
  std::string os_;
  std::string lastError_;
  // A file that read neither way, kept until it is copied aside.
  std::optional<std::vector<uint8_t>> unreadable_;
  // Why slot.data could not be read at all; while set nothing is written.
  std::string keepOff_;
  bool lastReadFoundFile_ = false;
};

extern SaveData Data;

// The global save data as the game shell's save-flags slot.
class DataSaveFlags : public SaveFlags {
public:
  void setFlag(const std::string& key, bool value) override { Data.setFlag(key, value); }
  bool getFlag(const std::string& key) const override { return Data.isSet(key); }
  std::vector<std::string> topLevelKeys() const override { return Data.keys(); }
};
