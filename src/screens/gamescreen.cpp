#include "screens/gamescreen.h"

#include "agents/emitter.h"
#include "agents/npcs/npc.h"
#include "agents/teleporter.h"
#include "boards/emitter.h"
#include "data.h"
#include "game.h"
#include "lib/savestore.h"
#include "platform/platform.h"
#include "screens/floorscreen.h"
#include "screens/startscreen.h"
#include "sfx.h"
#include "states/movementstate.h"
#include "timer.h"

#include <array>

namespace stage {

namespace {

// The checkpoint flag and the boss fight's restore, as the stage screen
// does them.
struct ScreenCheckpoint : CheckpointSeam {
  void restoreWave(GameScreen& s) override { s.restoreWave(); }
  void plantFlag(GameScreen& s) override { s.plantFlag(); }
  std::pair<std::shared_ptr<Screen>, std::string>
  restore(GameScreen& s, const std::shared_ptr<StageOptions>& options) override {
    return s.restoreCheckpoint(options);
  }
};

// The hero crumbles to dust, or melts in an acid pool.
struct KindEmitters : DeathEmitterSeam {
  std::shared_ptr<Emitter> dust(Board& board) override { return makeEmitter("dust", board); }
  std::shared_ptr<Emitter> acid(Board& board) override { return makeEmitter("acid", board); }
};

// The stage's teleporter ring.
struct Ring : TeleporterSeam {
  void check(Board& board) override { teleporter::check(board); }
  void stop(Board&) override { teleporter::stop(); }
};

} // namespace

Extras defaults() {
  Extras e;
  e.tutorial = tutorialPanels();
  e.input = inputExtras();
  e.emitters = std::make_shared<KindEmitters>();
  e.checkpoint = std::make_shared<ScreenCheckpoint>();
  e.teleporter = std::make_shared<Ring>();
  return e;
}

Extras& extras() {
  static Extras e = defaults();
  return e;
}

} // namespace stage

namespace {

struct HeldKeys {
  Dir dir;
  const char* arrow;
  const char* letter;
};
constexpr std::array<HeldKeys, 4> HELD = {HeldKeys{Dir::up, "up", "w"}, HeldKeys{Dir::down, "down", "s"},
                                          HeldKeys{Dir::left, "left", "a"},
                                          HeldKeys{Dir::right, "right", "d"}};

bool arrowKeysOn() {
  if (!game.options) return true;
  auto v = game.options->get("arrowkeys");
  return !v || *v == "enabled";
}

} // namespace

GameScreen::Made GameScreen::create(const StageAddress& address, std::shared_ptr<StageOptions> options,
                                    const Makers& makers) {
  if (!options) options = std::make_shared<StageOptions>();
  StageResult built =
      newStage(platform::get().assets(), address.world, address.floorText(), address.stage, *options, makers);
  if (!built.board) return {nullptr, built.error};

  auto s = std::make_shared<GameScreen>();
  s->address = address;
  s->options = options;
  s->makers = &makers;
  s->extras = stage::extras();
  s->stageBoard = std::move(built.board);
  s->stageBoard->setStage(*s);
  const StageFields& fields = s->stageBoard->stageFields;
  s->controlled = fields.character;
  s->camera.follow(s->controlled);
  s->npc = s->getNPC();

  s->dark = fields.dark;
  s->nocurse = fields.nocurse;
  s->bossfight = fields.bossfight;
  s->listeningToTwitch = true;
  if (s->dark) s->darkness.emplace();
  GameGuiOptions hudOptions;
  hudOptions.multicharacters = s->stageBoard->characters.size() > 1;
  // The first character in board order speaks for the stage.
  if (s->npc)
    if (const Npc* speaker = s->stageBoard->as<Npc>(*s->npc)) hudOptions.author = speaker->sprite;
  hudOptions.nocurse = s->nocurse;
  s->hud = GameGui::make(hudOptions, std::weak_ptr<GameGuiHost>(s));

  if (auto& tutorial = s->extras.tutorial)
    for (auto& panel : tutorial->makePanels(*s))
      s->add(panel);
  s->add(s->hud);
  if (s->extras.tutorial) s->extras.tutorial->start(*s);
  if (options->boardScaleOffset && s->extras.input)
    s->extras.input->setBoardScaleOffset(*s, *options->boardScaleOffset);
  options->attempts = options->attempts ? *options->attempts + 1 : 0;
  game.slot.reset();
  if (s->bossfight) s->stageBoard->piece(s->controlled).state = bareState(StateName::waitingfornpc);
  return {s, std::nullopt};
}

bool GameScreen::recorded(const StageAddress& a) {
  const std::string world = std::to_string(a.world), floor = savestore::keyOf(a.floorText()),
                    stage = std::to_string(a.stage);
  const auto* n = Data.at({"worlds", world, floor, stage});
  return n && !n->isFalse();
}

double GameScreen::drawScale() const { return camera.getS(CameraView::ofGame(boardScaleOffset)); }

StateName GameScreen::heroState() const {
  const Piece& hero = stageBoard->piece(controlled);
  return hero.state ? hero.state->name : StateName::idle;
}

double GameScreen::random() { return game.random.next(); }

void GameScreen::cameraShake(double multiplier) { camera.shake(drawScale(), multiplier); }

void GameScreen::cameraHit() { camera.hit(drawScale(), *stageBoard); }

// ---- The frame ----

void GameScreen::baseUpdate(double dt) {
  auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
  returnHeard = false;
  updateChildren(dt);

  if (inputOpen()) {
    if (extras.input) {
      extras.input->advanceLongPress(*this, dt);
      if (extras.input->takeReplayedMove(*this)) return;
    }
    pollHeldDirections();
    if (extras.input) extras.input->pan(*this, dt);
  } else {
    dropDeadMovers();
  }

  if (extras.input) extras.input->clampPan(*this);
  camera.update(dt, *stageBoard, CameraView::ofGame(boardScaleOffset));
  stageBoard->setCam(camera.x, camera.y, camera.k);
  stageBoard->update(dt);
  if (darkness) darkness->update(dt, *this);
  dropRestingMovers();
  if (extras.input) extras.input->advanceReplayDelay(*this, dt);
  if (bossfight && !boss) startBossFight();
  if (isGlitching || isConjuring) glitchEffect();
}

bool GameScreen::inputOpen() const {
  return heroIdle() && hud->stateName() == "idle" && !(extras.tutorial && extras.tutorial->started(*this)) &&
         !(extras.input && extras.input->replayDelayPending(*this));
}

void GameScreen::pollHeldDirections() {
  auto& p = platform::get();
  const bool arrows = arrowKeysOn();
  std::optional<std::string> stick, pad;
  if (game.controller) {
    stick = game.controller->direction();
    pad = game.controller->dpadDirection();
  }
  std::optional<Dir> held;
  for (const HeldKeys& k : HELD) {
    if ((arrows && p.isKeyDown(k.arrow)) || p.isKeyDown(k.letter) || stick == k.arrow || pad == k.arrow)
      held = k.dir;
  }
  if (held) handleMovement(*held);
}

// ---- Keys and replies ----

void GameScreen::keypressed(const std::string& key, bool isrepeat) {
  // The A button sends "return" first; its own call then knows it was heard.
  if (key == "return") returnHeard = true;
  if (extras.tutorial && extras.tutorial->started(*this)) {
    extras.tutorial->keypressed(*this, key, isrepeat);
    return;
  }
  if (hud->stateName() != "idle") {
    Reply r = hud->keypressed(key, isrepeat);
    if (r != Reply::None) guiReply(r);
    return;
  }
  if (!heroIdle()) return;
  if (key == "escape") {
    guiReply(Reply::Giveup);
  } else if (key == "backspace") {
    guiReply(Reply::Retry);
  } else if (key == "tab" || key == "return") {
    changeCharacter();
  } else if (key == "f") {
    if (extras.checkpoint) extras.checkpoint->plantFlag(*this);
  } else if (key == "=" || key == "-") {
    if (extras.input) extras.input->zoom(*this, key == "=" ? 1 : -1);
  } else if (key == "t") {
    pickSolution();
  }
}

void GameScreen::showActivatedTutorial() {
  if (extras.tutorial) extras.tutorial->showActivated(*this);
}

void GameScreen::aButtonPressed() {
  if (extras.input) extras.input->aButtonPressed(*this);
}

void GameScreen::changeCharacter() {
  if (extras.input) extras.input->changeCharacter(*this);
}

Reply GameScreen::baseTouch(PointerEvent event, const TouchRecord& info) {
  // A reply may replace this screen.
  auto self = shared_from_this();
  if (extras.tutorial && extras.tutorial->touch(*this, event)) return Reply::None;
  // Noted before the HUD sees the release that may end the talk.
  const bool talking = hud->box && hud->box->visible;
  if (!pan) {
    Reply r = hud->touch(event, info);
    if (r != Reply::None) {
      guiReply(r);
      return r;
    }
  }
  if (talking) return Reply::None;
  if (extras.input) extras.input->touch(*this, event, info);
  return Reply::None;
}

void GameScreen::guiReply(Reply reply) {
  if (repliesLocked()) return;
  switch (reply) {
  case Reply::Retry:
    SFX.play("retry");
    retry();
    break;
  case Reply::Giveup:
    SFX.play("exitlevel");
    giveUp();
    break;
  case Reply::Victory:
    leave();
    break;
  default:
    break;
  }
}

std::shared_ptr<FloorScreen> GameScreen::floorScreen() const {
  auto world = game.worlds.find(address.world);
  if (world == game.worlds.end()) return nullptr;
  auto floor = world->second.floors.find(address.floor);
  return floor == world->second.floors.end() ? nullptr : floor->second;
}

void GameScreen::giveUp() {
  handedOver = true;
  const std::string transition = address.floor.isSpecial() ? "glitch" : "";
  if (auto floor = floorScreen())
    game.setScreen(floor, transition);
  else
    game.setScreen(StartScreen::make(), transition);
}

// ---- Endings ----

void GameScreen::silenceMusic() {
  if (!game.musicDeck) return;
  if (auto track = game.musicDeck->current()) game.musicDeck->setVolume(track, 0);
}

void GameScreen::onDeath(std::optional<DeathMode> mode) {
  auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
  game.vibrate();
  silenceMusic();
  life = 0;
  hud->setLife(0);
  hud->setGameOver(false);
  timer = Timer.add("retry", 2, bindWeak(self, [](GameScreen& s) {
                      s.retry();
                      s.timer.reset();
                    }));
  outcome = {StageOutcome::Kind::death, mode};
  Piece& hero = stageBoard->piece(controlled);
  if (!mode) {
    SFX.play("defeat");
    if (extras.emitters)
      if (auto e = extras.emitters->dust(*stageBoard)) hero.applyEmitter(e, std::nullopt);
  } else if (*mode == DeathMode::acid) {
    if (extras.emitters)
      if (auto e = extras.emitters->acid(*stageBoard)) hero.applyEmitter(e, std::nullopt);
  } else {
    SFX.play("defeat");
  }
}

void GameScreen::win() {
  auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
  if (extras.input && extras.input->replaying(*this)) solutionWon = true;
  silenceMusic();
  SFX.play("victory");
  Data.write(address.world, address.floorText(), address.stage);
  timer = Timer.add("victory", 2, bindWeak(self, [](GameScreen& s) {
                      s.leave();
                      s.timer.reset();
                    }));
  hud->setGameOver(true);
  outcome = {StageOutcome::Kind::victory, std::nullopt};
}

void GameScreen::leave(bool) {
  handedOver = true;
  if (auto floor = floorScreen()) {
    floor->onStageCompleted(address.stage, false);
    floor->checkCompletion();
    game.setScreen(floor);
    return;
  }
  // No floor map yet: the floor's next stage, or the title after its last.
  StageAddress next = address;
  ++next.stage;
  auto nextOptions = std::make_shared<StageOptions>();
  nextOptions->played = recorded(next);
  Made made = create(next, nextOptions, *makers);
  if (made.screen)
    game.setScreen(made.screen);
  else
    game.setScreen(StartScreen::make());
}

void GameScreen::retry() {
  handedOver = true;
  if (timer) timer->ondone = nullptr;
  options->solution.reset();
  options->boardScaleOffset = boardScaleOffset;
  auto next = getNextScreen(options);
  if (!next) {
    giveUp();
    return;
  }
  game.setScreen(next->first, next->second);
}

std::optional<std::pair<std::shared_ptr<Screen>, std::string>>
GameScreen::getNextScreen(const std::shared_ptr<StageOptions>& opts) {
  if (game.slot && extras.checkpoint) return extras.checkpoint->restore(*this, opts);
  Made made = create(address, opts, *makers);
  if (!made.screen) return std::nullopt;
  return std::pair<std::shared_ptr<Screen>, std::string>{made.screen, ""};
}

void GameScreen::clearCheckpoint() { game.slot.reset(); }

void GameScreen::onConversationDone() {
  if (handedOver) return;
  if (nocurse)
    options->interactionSuppressed = true;
  else
    options->conversationDone = true;
  std::vector<ConjureEntry> pieces;
  if (bossfight && boss) {
    pieces = nextWave();
  } else {
    for (const Conjuration& c : stageBoard->stageFields.conjurations)
      pieces.push_back({c.type, c.x, c.y, std::nullopt});
  }
  if (!pieces.empty()) {
    conjure(pieces);
    return;
  }
  Piece& hero = stageBoard->piece(controlled);
  hero.state = hero.restState();
}

void GameScreen::replaceGui(const GameGuiOptions& hudOptions) {
  auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
  const int gem = hud->sideBar->n;
  remove(hud.get());
  hud = GameGui::make(hudOptions, std::weak_ptr<GameGuiHost>(self));
  hud->setControlsVisible(false);
  hud->setScale(s);
  hud->showLife(life, gem);
  add(hud);
  resize(w, h);
}

std::optional<PieceId> GameScreen::getNPC() const {
  for (PieceId id : stageBoard->objects())
    if (stageBoard->piece(id).type == PieceType::npc) return id;
  return std::nullopt;
}

std::vector<PieceId> GameScreen::getMonsters() const {
  return stageBoard->getObjectsOfType(PieceType::monster);
}

// ---- Timers ----

void GameScreen::startTimer(const std::string& name, double seconds, const Continuation& then) {
  auto self = std::static_pointer_cast<GameScreen>(shared_from_this());
  auto record = Timer.add(name, seconds, bindWeak(self, [name](GameScreen& s) { s.fireStageTimer(name); }));
  std::erase_if(stageTimers, [&](const StageTimer& t) { return t.name == name; });
  stageTimers.push_back({name, record, then});
}

void GameScreen::runStageStep(int step, int entry) {
  switch (step) {
  case PRE_CONJURATION:
  case CONJURATION:
    conjureStep(step, entry);
    break;
  case ENDING_GLITCH:
  case ENDING_CREDITS:
    endingStep(step);
    break;
  case FLAG_SOUND:
    SFX.play("flag");
    break;
  default:
    break;
  }
}

void GameScreen::fireStageTimer(const std::string& name) {
  auto it = std::find_if(stageTimers.begin(), stageTimers.end(),
                         [&](const StageTimer& t) { return t.name == name; });
  if (it == stageTimers.end()) return;
  Continuation then = it->then;
  stageTimers.erase(it);
  run(then, *stageBoard);
}

// ---- Show, hide, draw ----

void GameScreen::show(std::function<void()> onDone, const std::string& transition) {
  // A restored copy picks up the stage timers it was taken with.
  for (const CarriedTimer& t : std::exchange(carriedTimers, {}))
    startTimer(t.name, t.left, t.then);
  game.setPalette(address.world);
  if (bossfight) {
    // Only before the fight begins: a restored fight keeps its music.
    if (!boss && game.musicDeck)
      if (auto track = game.musicDeck->current()) track->stop();
  } else {
    game.playMusic(dark ? "dark" : std::to_string(address.world));
  }
  if (extras.teleporter) extras.teleporter->check(*stageBoard);
  stopTreadmill();
  if (extras.input) extras.input->onShow(*this);
  if (options->callConversationDone && extras.checkpoint) extras.checkpoint->restoreWave(*this);
  Screen::show(std::move(onDone), transition);
}

void GameScreen::hide(std::function<void()> onDone, const std::string& transition) {
  if (extras.teleporter) extras.teleporter->stop(*stageBoard);
  // Only our own record: a newer timer of the same name is someone else's.
  if (timer && Timer.find(timer->name) == timer) Timer.remove(timer);
  // A screen left mid-conjuring or mid-ending must not leave the glitch and
  // the music's pitch on for the next one.
  std::weak_ptr<GameScreen> weak = std::static_pointer_cast<GameScreen>(shared_from_this());
  Screen::hide(
      [weak, onDone = std::move(onDone)] {
        if (auto s = weak.lock(); s && (s->isConjuring || s->isGlitching)) {
          s->isConjuring = s->isGlitching = false;
          glitchOff();
        }
        if (onDone) onDone();
      },
      transition);
}

DarknessView GameScreen::lightView() const {
  const Piece& hero = stageBoard->piece(controlled);
  return {hero.x, hero.y, stageBoard->cam.x, stageBoard->cam.y, drawScale()};
}

void GameScreen::draw(DrawLayer layer) {
  auto& p = platform::get();
  if (!p.hasGraphics()) return;
  auto& g = p.graphics();
  if (darkness) darkness->predraw(g, lightView());
  if (layer == DrawLayer::map) {
    g.setColor(30, 30, 30);
    g.rectangle(platform::gfx::DrawMode::Fill, 0, 0, float(g.width()), float(g.height()));
    g.setColor(255, 255, 255);
  }
  const double S = drawScale();
  stageBoard->setDrawScale(S);
  g.push();
  g.scale(float(S), float(S));
  stageBoard->draw(layer);
  g.pop();
  if (layer == DrawLayer::objects && darkness) darkness->draw(g, lightView());
  g.clearStencilTest();
  drawChildren();
}

void GameScreen::baseResize(double nw, double nh) {
  Element::baseResize(nw, nh);
  clampZoom();
  hud->resize(nw, nh);
  if (extras.tutorial) extras.tutorial->resize(*this, nw, nh);
}
