#include "widget_fixture.h"

void WidgetTest::SetUp() {
  host = std::make_unique<platform::headless::HeadlessPlatform>(platform::AssetTree(ELEMENTS_FIXTURE_TREE),
                                                                platform::SaveFolder(""));
  gfx = std::make_shared<platform::headless::RecordingGraphics>(640, 576);
  host->installGraphics(gfx);
  platform::set(host.get());
  savedScale_ = game.s;
  game.s = 4;
  ASSERT_EQ(makeFonts(host->assets(), "assets/fonts/thin.bdf"), "");
}

void WidgetTest::TearDown() {
  Fonts = {};
  game.s = savedScale_;
  platform::set(nullptr);
}

platform::gfx::Color drawn(double r, double g, double b, double a) {
  return {float(r * 255), float(g * 255), float(b * 255), float(a * 255)};
}
