#include "data.h"

#include "game.h"

#include "platform/fault.h"
#include "platform/files.h"
#include "platform/platform.h"

#include <cerrno>
#include <cmath>
#include <exception>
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
  keepOff_.clear();
  if (loadslot()) return;
  if (keepOff_.empty() && loadslot(true)) return;
  if (keepOff_.empty()) {
    // Neither form gave worlds: what the readings left is junk (random bytes
    // or another build's cipher read as text), so start from fresh data.
    data = Node();
    data.set(saveflag::WORLDS, freshWorlds());
    if (!lastReadFoundFile_) return;
    // Read, but neither form gave worlds: keep the file's bytes so the first
    // write can set them aside instead of destroying them.
    int error = 0;
    std::optional<platform::Bytes> bytes;
    try {
      bytes = folder.readBytes(std::string(saveflag::FILE_NAME), &error);
    } catch (...) {
      error = ENOMEM;
    }
    if (bytes) unreadable_ = std::move(*bytes);
    if (bytes || error == ENOENT) return;
    keepOff_ = platform::errorText(error);
  }
  // A file that is there but cannot be read may be a good save behind a
  // passing fault: never parse it, never overwrite it.
  data = Node();
  data.set(saveflag::WORLDS, freshWorlds());
  platform::reportFault(filePath(saveflag::FILE_NAME),
                        "cannot be read (" + keepOff_ + "); playing on fresh data, saving nothing this run");
}

SaveData::Node SaveData::freshWorlds() const {
  Node worlds;
  worlds.set(saveflag::OS, Node::text(os_));
  return worlds;
}

std::string SaveData::filePath(std::string_view name) const {
  std::string file(name);
  if (!folder_) return file;
  return folder_->resolve(file).value_or(folder_->root() + file);
}

bool SaveData::loadslot(bool dontDecrypt) {
  savestore::Loaded got;
  if (folder_) {
    try {
      got = savestore::load(*folder_, saveflag::FILE_NAME, dontDecrypt);
    } catch (const std::exception& e) {
      got = {savestore::Loaded::Status::Unreadable, {}, e.what()};
    }
  }
  lastReadFoundFile_ = got.status == savestore::Loaded::Status::Read;
  if (got.status == savestore::Loaded::Status::Unreadable)
    keepOff_ = got.reason.empty() ? "read failed" : got.reason;
  if (got.status != savestore::Loaded::Status::Read) {
    data = Node();
    return false;
  }
  data = std::move(got.tree.table);
  const Node* worlds = data.find(saveflag::WORLDS);
  if (!worlds || !worlds->isTable()) {
    data.set(saveflag::WORLDS, freshWorlds());
    return false;
  }
  return true;
}

void SaveData::save() {
  if (!allowSaving || !folder_) return;
  if (!keepOff_.empty()) {
    // Said once at start-up; the file stays as it is.
    lastError_ = filePath(saveflag::FILE_NAME) + ": not saved: the file could not be read (" + keepOff_ + ")";
    return;
  }
  savestore::WriteResult result;
  if (unreadable_) {
    std::string backup(saveflag::BACKUP_NAME);
    int error = 0;
    if (folder_->writeAtomic(backup, *unreadable_, &error)) {
      unreadable_.reset();
    } else {
      // Without the copy the old file stays untouched; the next write tries again.
      result = {false, "Unable to write " + std::string(saveflag::FILE_NAME) + " in " + folder_->root() + "!",
                "cannot set the unreadable " + std::string(saveflag::FILE_NAME) + " aside as " + backup +
                    " (" + platform::errorText(error) + ")"};
    }
  }
  if (!unreadable_) result = savestore::save(*folder_, data, saveflag::FILE_NAME);
  lastError_ = result.ok ? std::string() : result.error;
  if (!result.ok) platform::reportFault("progress not saved: " + folder_->root(), result.reason);
}

const SaveData::Node* SaveData::getFlag(std::string_view key) const { return data.find(key); }

bool SaveData::store(std::string_view key, Node value) {
  data.set(key, std::move(value));
  save();
  return true;
}

bool SaveData::setFlag(std::string_view key, std::string_view value) {
  if (value.find('\n') != std::string_view::npos || (!value.empty() && value.back() == '\r')) return false;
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
