#include "data.h"

#include "game.h"

#include "platform/files.h"
#include "platform/platform.h"

#include <cmath>
#include <limits>

SaveData Data;

namespace saveflag {

namespace {
std::string floorText(int floor) { return std::to_string(floor); }
} // namespace

std::string npc(std::string_view name) { return std::string(NPC_PREFIX) + std::string(name); }

std::string achievement(std::string_view id) { return std::string(ACHIEVEMENT_PREFIX) + std::string(id); }

std::string tutorial(int world, FloorKey floor, int stage) {
  return std::string(TUTORIAL_PREFIX) + stageAddress(world, floor, stage);
}

std::string tutorial(int world, int floor, int stage) { return tutorial(world, FloorKey{floor}, stage); }

std::string magicdoor(int world, std::string_view floor) {
  return std::string(MAGICDOOR_PREFIX) + std::to_string(world) + "-" + std::string(floor);
}

std::string magicdoor(int world, int floor) { return magicdoor(world, floorText(floor)); }

} // namespace saveflag

void SaveData::setup() {
  auto& p = platform::get();
  setup(p.saveFolder(), p.osName());
}

void SaveData::setup(platform::SaveFolder& folder, std::string osName) {
  folder_ = &folder;
  os_ = std::move(osName);
  unreadable_.reset();
  if (loadslot()) return;
  if (loadslot(true)) return;
  if (!data.find(saveflag::WORLDS)) data.set(saveflag::WORLDS, freshWorlds());
  // Neither form gave worlds: keep the file's bytes so the first write can
  // set them aside instead of destroying them.
  try {
    std::string name(saveflag::FILE_NAME);
    if (folder.exists(name)) {
      if (auto bytes = folder.readBytes(name)) unreadable_ = std::move(*bytes);
    }
  } catch (...) {
    unreadable_.reset();
  }
}

SaveData::Node SaveData::freshWorlds() const {
  Node worlds;
  worlds.set(saveflag::OS, Node::text(os_));
  return worlds;
}

bool SaveData::loadslot(bool dontDecrypt) {
  std::optional<savestore::Tree> tree;
  if (folder_) {
    try {
      tree = savestore::load(*folder_, saveflag::FILE_NAME, dontDecrypt);
    } catch (...) {
      tree.reset();
    }
  }
  if (!tree) {
    data = Node();
    return false;
  }
  data = std::move(tree->table);
  const Node* worlds = data.find(saveflag::WORLDS);
  if (!worlds || !worlds->isTable()) {
    data.set(saveflag::WORLDS, freshWorlds());
    return false;
  }
  return true;
}

void SaveData::save() {
  if (!allowSaving || !folder_) return;
  if (unreadable_) {
    std::string backup(saveflag::BACKUP_NAME);
    if (!folder_->writeAtomic(backup, *unreadable_)) {
      // Without the copy the old file stays untouched; the next write tries again.
      lastError_ = "Unable to write " + backup + " in " + folder_->root() + "!";
      return;
    }
    unreadable_.reset();
  }
  auto result = savestore::save(*folder_, data, saveflag::FILE_NAME);
  lastError_ = result.ok ? std::string() : result.error;
}

const SaveData::Node* SaveData::getFlag(std::string_view key) const { return data.find(key); }

bool SaveData::store(std::string_view key, Node value) {
  data.set(key, std::move(value));
  save();
  return true;
}

bool SaveData::setFlag(std::string_view key, std::string_view value) {
  if (value.find('\n') != std::string_view::npos) return false;
  return store(key, Node::text(std::string(value)));
}

bool SaveData::setFlag(std::string_view key, bool value) {
  return store(key, value ? Node::text("true") : Node::falseValue());
}

bool SaveData::setFlag(std::string_view key, double value) {
  return store(key, Node::text(savestore::numberText(value)));
}

void SaveData::write(int world, std::string_view floor, int stage) {
  Node& worlds = data.table(saveflag::WORLDS);
  Node& floors = worlds.table(std::to_string(world));
  Node& stages = floors.table(savestore::keyOf(floor));
  stages.set(std::to_string(stage), Node::text("true"));
  save();
}

void SaveData::write(int world, int floor, int stage) { write(world, std::to_string(floor), stage); }

void SaveData::eraseAll() {
  data = Node();
  data.set(saveflag::WORLDS, freshWorlds());
  save();
}

bool SaveData::isSet(std::string_view key) const {
  const Node* n = getFlag(key);
  return n && !n->isFalse();
}

std::optional<std::string> SaveData::getText(std::string_view key) const {
  const Node* n = getFlag(key);
  if (!n || !n->isText()) return std::nullopt;
  return n->text();
}

std::optional<double> SaveData::getNumber(std::string_view key) const {
  const Node* n = getFlag(key);
  if (!n || !n->isText()) return std::nullopt;
  auto v = savestore::readNumber(n->text());
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

std::optional<int> SaveData::getInt(std::string_view key) const {
  auto v = getNumber(key);
  if (!v || std::floor(*v) != *v || *v < std::numeric_limits<int>::min() ||
      *v > std::numeric_limits<int>::max())
    return std::nullopt;
  return static_cast<int>(*v);
}

std::vector<std::string> SaveData::keys() const {
  std::vector<std::string> out;
  out.reserve(data.children().size());
  for (const auto& [key, value] : data.children())
    out.push_back(key);
  return out;
}

std::vector<std::string> SaveData::worldKeys() const {
  std::vector<std::string> out;
  const Node* worlds = data.find(saveflag::WORLDS);
  if (!worlds) return out;
  for (const auto& [key, value] : worlds->children())
    if (key != saveflag::OS) out.push_back(key);
  return out;
}

const SaveData::Node* SaveData::at(std::initializer_list<std::string_view> path) const {
  const Node* n = &data;
  for (auto key : path) {
    n = n->find(savestore::keyOf(key));
    if (!n) return nullptr;
  }
  return n;
}
