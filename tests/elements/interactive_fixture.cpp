/*
 * Installs a recording null audio backend, loads a small sound registry over it, and turns the
 * recorded plays back into bare sound names.
 */
#include "interactive_fixture.h"

#include "sfx.h"

void InteractiveTest::SetUp() {
  WidgetTest::SetUp();
  audio = std::make_shared<platform::audio::NullAudio>([](const std::string&) { return std::nullopt; });
  host->installAudio(audio);
  SoundTable table;
  for (const char* name : {"blip", "confirm", "guibutton", "chime"})
    table.sounds.push_back({name, {std::string(name) + ".ogg"}});
  SFX.load(*audio, random, table);
  audio->clearCalls();
}

void InteractiveTest::TearDown() {
  SFX = SoundRegistry();
  WidgetTest::TearDown();
}

std::vector<std::string> InteractiveTest::sounds() const {
  std::vector<std::string> out;
  for (const auto& c : audio->calls()) {
    if (c.kind != platform::audio::Call::Kind::Play) continue;
    // A path ending in "/blip.ogg" gives "blip"; without a slash, npos + 1 wraps to 0 and the
    // whole path is kept.
    auto file = c.path.substr(c.path.rfind('/') + 1);
    out.push_back(file.substr(0, file.find('.')));
  }
  return out;
}

TouchRecord at(double x, double y, int64_t id) { return TouchRecord{id, x, y, x, y, 0, 0}; }
