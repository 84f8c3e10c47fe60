// The stage screen's pointer and zoom on real GL, the input coming from the
// X server (xdotool) through the whole game: a drag of 100 pixels moves the
// board by 100 pixels, a click on the second hero flips the HUD's hero
// button, and "-" zooms out with the pixel grid gone. Screenshots of each
// step are saved to be looked at.
#include "data.h"
#include "game.h"
#include "graphics.h"
#include "platform/audio.h"
#include "platform/files.h"
#include "platform/gl/gl_graphics.h"
#include "platform/gl/sdl_platform.h"
#include "platform/headless/null_audio.h"
#include "screens/gamescreen.h"
#include "screens/gamescreen/tutorialpanels.h"
#include "startup.h"
#include "support/gl_window.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace platform::gfx;
using support::near;
using support::paletteColour;

constexpr int W = 1280, H = 720;

std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buf{};
    while (std::fgets(buf.data(), int(buf.size()), p))
      out += buf.data();
    ::pclose(p);
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' '))
    out.pop_back();
  return out;
}

class InputWindow : public testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display (run under xvfb-run)";
    if (std::system("command -v xdotool >/dev/null 2>&1") != 0) GTEST_SKIP() << "no xdotool";
    std::string tmpl = (std::filesystem::temp_directory_path() / "quorvath-input-XXXXXX").string();
    ASSERT_TRUE(::mkdtemp(tmpl.data()));
    saveRoot = tmpl;
    std::filesystem::create_directories(QUORVATH_BINARY_DIR "/screenshots");
    support::holdDisplay();
    host = std::make_unique<platform::gl::SdlPlatform>(platform::AssetTree(STAGE_FIXTURE_TREE),
                                                       platform::SaveFolder(saveRoot));
    platform::set(host.get());
    platform::gl::installGLGraphics(*host);
    host->installAudio(
        std::make_shared<platform::audio::NullAudio>(platform::audio::readerFor(host->assets())));
    StartupServices services = defaultServices();
    services.stage = "1-3-3";
    app = std::make_unique<QuorvathApp>(std::move(services));
    ASSERT_TRUE(host->start(*app));
    xid = capture("xdotool search --sync --onlyvisible --name '^Quorvath$' | head -n 1");
    ASSERT_FALSE(xid.empty()) << "no window named Quorvath";
    capture("xdotool windowactivate --sync " + xid + " 2>/dev/null; xdotool windowfocus --sync " + xid);
  }
  void TearDown() override {
    app.reset();
    releaseGameObjects();
    host.reset();
    platform::set(nullptr);
    std::error_code ec;
    if (!saveRoot.empty()) std::filesystem::remove_all(saveRoot, ec);
  }
  std::shared_ptr<GameScreen> stage() const { return std::dynamic_pointer_cast<GameScreen>(game.screen); }
  void frames(int n) {
    for (int i = 0; i < n; ++i)
      host->frame();
  }
  bool until(const std::function<bool()>& pred, int limit = 600) {
    for (int i = 0; i < limit && !pred(); ++i)
      host->frame();
    return pred();
  }
  // Frames until the drawn board has not moved for a while.
  BoardCam settle(GameScreen& s) {
    BoardCam last = s.board().cam;
    for (int i = 0, still = 0; i < 600 && still < 10; ++i) {
      host->frame();
      const BoardCam now = s.board().cam;
      still = std::abs(now.x - last.x) < 1e-3 && std::abs(now.y - last.y) < 1e-3 ? still + 1 : 0;
      last = now;
    }
    return last;
  }
  Pixels shot(const std::string& name) {
    game.draw();
    auto& g = host->graphics();
    Pixels px = g.readPixels({0, 0, W, H});
    EXPECT_EQ(g.saveScreenshot(QUORVATH_BINARY_DIR "/screenshots/" + name + ".png"), "");
    g.endFrame();
    return px;
  }
  void xdotool(const std::string& args) { capture("xdotool " + args); }
  // The window pixel in the middle of a cell.
  static std::pair<int, int> cellPoint(GameScreen& s, double cx, double cy) {
    const double S = s.drawScale();
    return {int(std::floor(s.board().cam.x * S + (cx * 16 + 8) * S)),
            int(std::floor(s.board().cam.y * S + (cy * 16 + 8) * S))};
  }

  std::string saveRoot, xid;
  std::unique_ptr<platform::gl::SdlPlatform> host;
  std::unique_ptr<QuorvathApp> app;
};

TEST_F(InputWindow, DragClickAndZoomThroughTheXServer) {
  ASSERT_TRUE(until([&] { return stage() && !game.transition; })) << "the stage never showed";
  auto s = stage();
  ASSERT_EQ(game.s, 5);
  // The map is larger than the window: its panning tutorial comes first.
  if (s->tutorialPanels && s->tutorialPanels->started()) {
    ASSERT_TRUE(
        until([&] { return s->tutorialPanels->tutorial && s->tutorialPanels->tutorial->waitingInput; }));
    while (s->tutorialPanels->tutorial && s->tutorialPanels->tutorial->waitingInput)
      s->tutorialPanels->handle(std::nullopt);
    ASSERT_TRUE(until([&] { return !s->tutorialPanels->started(); }));
  }
  ASSERT_TRUE(until([&] { return s->inputOpen(); }));
  BoardCam before = settle(*s);
  const Pixels px0 = shot("input_before_drag");

  // A drag of 100 pixels to the right, in steps of 10, on empty board.
  const auto [x0, y0] = cellPoint(*s, 6, 4);
  xdotool("mousemove --window " + xid + " " + std::to_string(x0) + " " + std::to_string(y0));
  frames(3);
  xdotool("mousedown 1");
  ASSERT_TRUE(until([&] { return s->pan; }, 120)) << "the press on empty board started no pan";
  for (int i = 0; i < 10; ++i) {
    xdotool("mousemove_relative -- 10 0");
    frames(2);
  }
  xdotool("mouseup 1");
  ASSERT_TRUE(until([&] { return !s->pan; }, 120));
  const BoardCam after = settle(*s);
  const Pixels px1 = shot("input_after_drag");
  const double S = s->drawScale();
  const double moved = (after.x - before.x) * S;
  EXPECT_NEAR(moved, 100, S) << "the board follows the finger within a virtual pixel";
  EXPECT_NEAR(after.y, before.y, 1) << "within a virtual pixel";
  // The tiles drew there: the row through the dragged cell reads as before,
  // shifted by the board's movement.
  const int shift = int(std::lround(std::floor(after.x) * S - std::floor(before.x) * S));
  int same = 0, looked = 0;
  for (int x = 300; x < 900; x += 7) {
    ++looked;
    same += near(px1.at(x + shift, y0 + 3), px0.at(x, y0 + 3));
  }
  EXPECT_GT(same, looked * 9 / 10);

  // A click on the second hero flips the HUD's hero button.
  ASSERT_TRUE(s->hud->sideBar->isTim);
  const Piece& jess = s->board().piece(s->board().characters.back());
  const auto [jx, jy] = cellPoint(*s, jess.x, jess.y);
  xdotool("mousemove --window " + xid + " " + std::to_string(jx) + " " + std::to_string(jy) + " click 1");
  ASSERT_TRUE(until([&] { return !s->hud->sideBar->isTim; }, 120)) << "the click reached no hero";
  EXPECT_EQ(s->controlled, s->board().characters.back());
  settle(*s);
  shot("input_after_click");

  // "-" zooms out: the board at scale 4, the pixel grid gone.
  ASSERT_TRUE(until([&] { return s->inputOpen(); }));
  const Pixels gridded = shot("input_before_zoom");
  xdotool("key minus");
  ASSERT_TRUE(until([&] { return s->boardScaleOffset == -1; }, 120)) << "the key never arrived";
  const BoardCam zoomed = settle(*s);
  const Pixels px2 = shot("input_zoomed_out");
  EXPECT_EQ(s->drawScale(), 4);
  EXPECT_TRUE(s->hideGrid);
  // A floor cell's tile where the board scale puts it, each texel through
  // the palette.
  auto tiles = platform::gfx::Image::load(host->assets(), "assets/worlds/tiles/terrain.png");
  ASSERT_TRUE(tiles.ok()) << tiles.error;
  const platform::gfx::Image& palette = *game.worlds[1].palette;
  const double cx = jess.x + 1, cy = jess.y + 1; // tile 1, nothing on it
  int checked = 0, right = 0;
  for (int ty = 1; ty < 16; ty += 3)
    for (int tx = 1; tx < 16; tx += 3) {
      const Rgba8 texel = tiles.value->pixel(tx, ty);
      if (texel.a < 255) continue;
      const int wx = int((cx * 16 + std::floor(zoomed.x)) * 4) + tx * 4 + 2;
      const int wy = int((cy * 16 + std::floor(zoomed.y)) * 4) + ty * 4 + 2;
      ++checked;
      right += near(px2.at(wx, wy), paletteColour(palette, texel.r));
    }
  EXPECT_GT(checked, 10);
  EXPECT_EQ(right, checked);
  // In the margin the grid's rows (multiples of 5) read as the plain
  // background once zoomed; before, they were lighter.
  const int mx = W - 3 * 5 + 2, my = H - 3 * 5 + 2, gridRow = my - 2;
  EXPECT_FALSE(near(gridded.at(mx, gridRow), gridded.at(mx, my), 0)) << "the grid showed before";
  EXPECT_TRUE(near(px2.at(mx, gridRow), px2.at(mx, my), 0)) << "no grid once zoomed";
}

} // namespace
