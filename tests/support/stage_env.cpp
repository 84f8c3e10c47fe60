/*
 * Supplies the recording doubles and the small world that movement tests run in. The stage, the
 * plain pieces and the flux maker append lines to one log through a pointer, so a test can check
 * the order of calls across them. Sounds are kept apart in the audio recorder and read back by
 * sounds(). Time moves only when a test asks: each frame updates the board first and then ticks
 * the stage's timers.
 */
#include "support/stage_env.h"

#include "agents/character.h"
#include "boards/dump.h"
#include "platform/files.h"
#include "sfx.h"

#include <gtest/gtest.h>

void RecStage::cameraFollow(PieceId id) { log->push_back("follow " + Dump::id(id)); }
void RecStage::cameraLookAt(double x, double y) {
  log->push_back("look " + Dump::number(x) + "," + Dump::number(y));
}
void RecStage::cameraShake(double m) { log->push_back("shake " + Dump::number(m)); }
// The line is logged before the probe runs, so a probe that reads the log finds its own death
// there. A report without a mode reads "death -".
void RecStage::onDeath(std::optional<DeathMode> mode) {
  log->push_back(std::string("death ") + (mode ? std::string(deathModeText(*mode)) : "-"));
  if (probe) probe();
}
void RecStage::startTimer(const std::string& name, double seconds, const Continuation& then) {
  log->push_back("timer " + name + " " + Dump::number(seconds));
  // Erasing first means that restarting a name discards the old continuation unrun and moves the
  // timer to the end of the list.
  std::erase_if(timers, [&](const Timer& t) { return t.name == name; });
  timers.push_back({name, seconds, then});
}

// A timer runs in the first tick that brings it to zero or below: 0.1 s with a dt of 0.05 runs in
// the second. Timers due in the same tick run in list order, and one started by a continuation
// waits for the next tick before it loses any time.
void RecStage::tick(Board& board, double dt) {
  for (Timer& t : timers)
    t.left -= dt;
  // A timer's run may start others: take the due ones out first.
  std::vector<Timer> due;
  for (auto it = timers.begin(); it != timers.end();) {
    if (it->left <= 0) {
      due.push_back(std::move(*it));
      it = timers.erase(it);
    } else {
      ++it;
    }
  }
  for (const Timer& t : due)
    run(t.then, board);
}

double RecStage::random() {
  // Counted before the check, so unscripted requests are included too.
  ++randomsTaken;
  if (randoms.empty()) {
    // ADD_FAILURE marks the test failed but lets it go on, hence the value returned here.
    ADD_FAILURE() << "a random number nobody scripted";
    return 0;
  }
  double r = randoms.front();
  randoms.pop_front();
  return r;
}

Plain::Plain(std::string n, Log* l, double px, double py, PieceType t, Hooks h)
    : name(std::move(n)), log(l), kindHooks(h) {
  x = px;
  y = py;
  type = t;
}

// The completion is only noted in the log, never run, so a test sees that it was handed over and
// nothing follows from it.
bool Plain::doStep(Board&, PieceId mover, std::optional<Continuation> onDone) {
  log->push_back("step " + name + " by " + Dump::id(mover) + (onDone ? " with completion" : ""));
  return true;
}
void Plain::doLeave(Board&, PieceId mover, std::optional<Dir>) {
  log->push_back("leave " + name + " by " + Dump::id(mover));
}
void Plain::doAttack(PieceId target, std::optional<Continuation>) {
  log->push_back("attack " + name + " on " + Dump::id(target));
}
void Plain::doOnMovementDone() { log->push_back("movementDone " + name); }

// The shown piece, the direction and the size go into the log only; the flux itself is the same in
// each case apart from its position.
PieceId PlainFluxMaker::make(Board& board, PieceId shown, int x, int y, bool appearing, int w, int h) const {
  log->push_back(std::string(appearing ? "appear " : "vanish ") + Dump::id(shown) + " " + std::to_string(x) +
                 "," + std::to_string(y) + " " + std::to_string(w) + "x" + std::to_string(h));
  auto p = std::make_unique<Plain>("flux", log, x, y, PieceType::flux);
  p->block = true;
  p->layer = 5;
  return board.adopt(std::move(p));
}

void RecordingEmitter::update(Board&, double dt) {
  clock += dt;
  log->push_back("emitter update " + Dump::number(dt));
}
std::string RecordingEmitter::dump() const { return "clock=" + Dump::number(clock); }
void RecordingEmitter::draw(double x, double y, double) {
  log->push_back("emitter draw " + Dump::number(x) + "," + Dump::number(y));
}
// Keeps only the latest source and options; earlier feeds remain visible in the log by their frame
// position.
void RecordingEmitter::feed(Board&, const FrameSource& source, const FeedOptions& o) {
  fed = source;
  options = o;
  log->push_back("emitter feed " + std::to_string(source.frame.x) + "," + std::to_string(source.frame.y));
}

namespace {
// Each name gets a single file named after it, except "step", which has two variants.
SoundTable heroSounds() {
  SoundTable t;
  for (const char* n : {"jumptim", "jumpjessica", "teleport", "jarpush", "jar", "lockbreaking", "jarattack",
                        "button", "lever", "porticullis", "hatchopen", "hatchclose", "falling"})
    t.sounds.push_back({n, {std::string(n) + ".ogg"}});
  t.sounds.push_back({"step", {"step_1.ogg", "step_2.ogg"}});
  t.sounds.push_back({"treadmill", {"treadmill.ogg"}, 1, true});
  return t;
}
} // namespace

// The audio reader returns nullopt for every path, so no sound data is read, while the sheets come
// from the real asset tree.
StageEnv::StageEnv(int w, int h)
    : host(platform::AssetTree(QUORVATH_SOURCE_DIR), platform::SaveFolder("")),
      g(std::make_shared<platform::headless::RecordingGraphics>()),
      audio(std::make_shared<platform::audio::NullAudio>([](const std::string&) { return std::nullopt; })) {
  host.installGraphics(g);
  host.installAudio(audio);
  platform::set(&host);
  SFX.load(*audio, random, heroSounds());
  // Drops whatever loading recorded, so sounds() starts with the test's own calls.
  audio->clearCalls();
  board = std::make_unique<Board>(std::make_shared<GridMap>(w, h));
  board->setStage(stage);
  board->collGrid = CollGrid(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      board->collGrid.set(x, y, 0);
  board->fluxMaker = std::make_shared<PlainFluxMaker>(&log);
}

// The board goes first, while the stage, the log and the platform it was built over still exist.
StageEnv::~StageEnv() {
  board.reset();
  SFX = SoundRegistry();
  platform::set(nullptr);
}

std::vector<std::string> StageEnv::sounds() const {
  using Kind = platform::audio::Call::Kind;
  std::vector<std::string> out;
  const auto& calls = audio->calls();
  // Cuts folder, variant and extension: "sfx/step_2.ogg" becomes "step".
  auto name = [](const std::string& path) {
    auto slash = path.rfind('/');
    std::string file = path.substr(slash == std::string::npos ? 0 : slash + 1);
    return file.substr(0, file.find_first_of("._"));
  };
  for (size_t i = 0; i < calls.size(); ++i) {
    const auto& c = calls[i];
    if (c.kind == Kind::Play) out.push_back("play " + name(c.path));
    if (c.kind == Kind::Stop) {
      // The stop is dropped only if the very next call plays the same sound object; with another
      // call in between, both lines appear.
      const bool thenPlays =
          i + 1 < calls.size() && calls[i + 1].kind == Kind::Play && calls[i + 1].sound == c.sound;
      if (!thenPlays) out.push_back("stop " + name(c.path));
    }
  }
  return out;
}

PieceId StageEnv::plain(const std::string& name, double x, double y, PieceType t, Hooks hooks) {
  return board->addObject(std::make_unique<Plain>(name, &log, x, y, t, hooks));
}

PieceId StageEnv::hero(const std::string& sprite, int x, int y) {
  Character::Result r = Character::make(sprite, x, y, *board);
  EXPECT_TRUE(r.hero) << r.error;
  r.hero->jumpSound = sprite == "jess" ? "jumpjessica" : "jumptim";
  PieceId id = board->addObject(std::move(r.hero));
  // Heroes are listed in the order a test makes them.
  board->characters.push_back(id);
  return id;
}
