/*
 * Runs the stage HUD with no window or sound device and keeps what it asks for as text a test can
 * compare. SetUp() installs recording graphics and audio, makes the platform current, then builds
 * the pipeline, fonts and sounds from its assets. Tests call build(), drive the HUD with run(),
 * tap() or click(), and read the host's log, played() or frameDump(). W, H and S tie these
 * together, so phone() has to come before build().
 */
#include "hud_fixture.h"

#include "conf.h"
#include "fonts.h"
#include "game.h"
#include "graphics.h"
#include "platform/files.h"
#include "sfx.h"
#include "shell_fixture.h"

#include <cmath>
#include <map>
#include <sstream>

namespace {

// The sounds the HUD plays, from the shipped files.
const std::map<std::string, std::string> SOUNDS = {{"doorlocked", "door_locked.ogg"},
                                                   {"changetim", "tagTeam_tim.ogg"},
                                                   {"changejessica", "tagTeam_jessica.ogg"},
                                                   {"vexlin_talk", "speech/vexlin_1.ogg"},
                                                   {"hero_talk", "speech/hero_1.ogg"},
                                                   {"hero_chord", "hero_chord01.ogg"},
                                                   {"godspeed", "godspeed.ogg"},
                                                   {"floorunlock", "floor_unlock.ogg"},
                                                   {"jumptim", "jumptim.ogg"},
                                                   {"jumpjessica", "jumpjessica.ogg"}};

} // namespace

std::string replyName(Reply r) {
  switch (r) {
  case Reply::None:
    return "none";
  case Reply::Retry:
    return "retry";
  case Reply::Giveup:
    return "giveup";
  case Reply::Victory:
    return "victory";
  case Reply::Pressed:
    return "pressed";
  case Reply::Released:
    return "released";
  case Reply::Held:
    return "held";
  }
  // Reached by a value that matches none of the cases above.
  return "?";
}

void RecordingHost::guiReply(Reply reply) {
  // Logged before the callback, so anything the callback adds to the log comes after its cause. An
  // empty std::function would throw if called, hence the test.
  log.push_back("reply " + replyName(reply));
  if (onReply) onReply(reply);
}

void RecordingHost::onConversationDone() {
  log.push_back("stage done");
  if (onDone) onDone();
}

std::optional<MoveOutcome> RecordingHost::handleMovement(Dir dir) {
  log.push_back(std::string("move ") + dirName(dir));
  return std::nullopt;
}

void RecordingHost::changeCharacter() {
  log.push_back("change");
  // The host holds the HUD weakly: one already gone is skipped, and the locked pointer keeps a
  // live one through the call.
  if (auto h = hud.lock()) h->changeCharacter();
}

void HudTest::SetUp() {
  resetShell();
  platform = std::make_unique<platform::headless::HeadlessPlatform>(platform::AssetTree(QUORVATH_SOURCE_DIR),
                                                                    platform::SaveFolder(""));
  rec = std::make_shared<platform::headless::RecordingGraphics>(W, H);
  platform->installGraphics(rec);
  audio = std::make_shared<platform::audio::NullAudio>(platform::audio::readerFor(platform->assets()));
  platform->installAudio(audio);
  platform::set(platform.get());
  game.graphics = std::make_unique<GraphicsPipeline>(*rec, platform->assets(), W, H, S);
  game.s = S;
  ASSERT_EQ(makeFonts(platform->assets()), "");
  SoundTable table;
  // One file per name, which lets played() turn a path back into its name.
  for (const auto& [name, file] : SOUNDS)
    table.sounds.push_back({.name = name, .files = {file}});
  SFX.load(*audio, random, table);
  // Calls recorded while loading stay behind this mark, so played() does not look at them.
  soundsSeen = audio->calls().size();
}

void HudTest::TearDown() {
  setSystemFlags(computeSystemFlags("Linux", 1280, 720));
  GameGui::makeTwitchOverlay = {};
  SFX = SoundRegistry();
  Fonts = {};
  resetShell();
  platform::set(nullptr);
}

void HudTest::phone(int w, int h) {
  W = w;
  H = h;
  S = GET_S(w, h);
  game.s = S;
  setSystemFlags(computeSystemFlags("Android", w, h));
}

std::shared_ptr<GameGui> HudTest::build(const GameGuiOptions& options) {
  auto hud = GameGui::make(options, host);
  hud->setScale(S);
  hud->resize(W, H);
  // The host's changeCharacter() reaches the HUD built last.
  host->hud = hud;
  return hud;
}

void HudTest::run(GameGui& hud, int frames) {
  for (int i = 0; i < frames; ++i)
    hud.update(DT);
}

std::vector<std::string> HudTest::played() {
  std::vector<std::string> names;
  const auto& calls = audio->calls();
  for (size_t i = soundsSeen; i < calls.size(); ++i) {
    if (calls[i].kind != platform::audio::Call::Kind::Play) continue;
    for (const auto& [name, file] : SOUNDS)
      if (calls[i].path == std::string(CONF.SFX_PATH) + file) names.push_back(name);
  }
  // Moves the mark to the end, so the next call starts with newer sounds.
  soundsSeen = calls.size();
  return names;
}

Reply HudTest::tap(GameGui& hud, PointerEvent event, double x, double y) {
  // A press starts a new record and fixes its origin. The deltas below are taken before x and y
  // are overwritten: after a press at (10, 10), an event at (14, 9) gives dx 4 and dy -1 while the
  // origin stays (10, 10).
  if (event == PointerEvent::Press) touch = {.id = 1, .ox = x, .oy = y};
  touch.dx = x - touch.x;
  touch.dy = y - touch.y;
  touch.x = x;
  touch.y = y;
  return hud.touch(event, touch);
}

std::vector<Reply> HudTest::click(GameGui& hud, const Element& e) {
  // Computed once, so the release lands where the press did even if the press moves the element.
  const double cx = std::floor(e.x + e.w / 2), cy = std::floor(e.y + e.h / 2);
  // A reply to the press may drop the last other reference, and the release still needs the HUD.
  auto keep = hud.shared_from_this();
  Reply a = tap(hud, PointerEvent::Press, cx, cy);
  Reply b = tap(hud, PointerEvent::Release, cx, cy);
  return {a, b};
}

// Everything the recorder saw of one frame, as text.
std::string frameDump(platform::headless::RecordingGraphics& rec, GameGui& hud) {
  // Drops earlier draws, so the text holds a single frame.
  rec.forget();
  hud.draw();
  std::ostringstream out;
  for (const auto& d : rec.draws()) {
    auto b = d.bounds();
    out << int(d.kind) << " " << d.textureName << " " << b.x0 << "," << b.y0 << "," << b.x1 << "," << b.y1;
    if (d.quad) out << " q" << d.quad->x << "," << d.quad->y;
    out << " c" << d.color.r << " s" << d.state.writingStencil << (d.state.stencilTest ? " t" : "")
        << (d.state.target ? " canvas" : "") << "\n";
  }
  return out.str();
}
