// A stage map as a modder hands it: read, built into a stage with the game's
// own pieces, and drawn into the recording back end.
//
// Input: the map's bytes, optionally followed by a NUL and a tileset that
// the map may name as "tiles.tsx". The shipped tilesets are there too.
#include "boards/gameboard.h"
#include "lib/tmx/draw.h"
#include "lib/tmx/reader.h"
#include "platform/files.h"
#include "platform/gfx.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_graphics.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

const std::string FOLDER = "assets/worlds/1/1/";

class Opener : public platform::App {
public:
  void onStart() override { platform::get().openWindow(platform::WindowConfig{}); }
};

struct World {
  platform::headless::HeadlessPlatform host{platform::AssetTree(QUORVATH_DATA_DIR), platform::SaveFolder("")};
  Opener app;
  tmx::MemorySource tilesets;

  World() {
    platform::set(&host);
    platform::headless::installRecordingGraphics(host);
    host.start(app);
    const tmx::FolderSource tree(QUORVATH_DATA_DIR);
    for (const char* t : {"terrain", "decor", "decor_tall", "events"}) {
      const std::string path = std::string("assets/worlds/tiles/") + t + ".tsx";
      tilesets.files[path] = tree.read(path).value_or("");
    }
  }
};

World& world() {
  static World w;
  return w;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  world();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  World& w = world();
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const size_t nul = in.find('\0');
  tmx::MemorySource src = w.tilesets;
  src.files[FOLDER + "fuzz.tmx"] = std::string(in.substr(0, nul));
  if (nul != std::string_view::npos) src.files[FOLDER + "tiles.tsx"] = std::string(in.substr(nul + 1));

  tmx::LoadResult loaded = tmx::load(src, FOLDER + "fuzz.tmx");
  if (!loaded.ok()) {
    if (loaded.error.empty()) __builtin_trap(); // a refusal always says why
    return 0;
  }
  // A blank picture per tileset: the recorder keeps quads, not pixels.
  auto blank = platform::gfx::Image::fromPixels(1, 1, {platform::gfx::Rgba8{255, 255, 255, 255}},
                                                platform::gfx::Wrap::Clamp, "blank");
  tmx::MapPictures pictures(
      std::vector<std::shared_ptr<const platform::gfx::Image>>(loaded.map->tilesets.size(), blank));
  StageResult stage = buildStage(loaded.map, pictures, 1, StageOptions{}, gameMakers());
  auto& g = platform::get().graphics();
  if (stage.board && stage.board->map)
    stage.board->map->draw();
  else
    pictures.draw(g, *loaded.map);
  g.endFrame();
  if (auto* recorder = dynamic_cast<platform::headless::RecordingGraphics*>(&g)) recorder->forget();
  return 0;
}
