/*
 * Runs the whole game headless for tests, one fixed step at a time, with input sent as key presses
 * and results read from the global game object. frame() is the single place where time advances,
 * and the waiting helpers are built on it. play() types moves as a player would, while replay()
 * hands a list to the stage screen and watches it being used up. Both record what became of each
 * move. The driver takes over the global platform, timers and game state, so two drivers must not
 * be alive together.
 */
#include "support/stagedriver.h"

#include "controller.h"
#include "game.h"
#include "lib/tmx/reader.h"
#include "platform/audio.h"
#include "sfx.h"
#include "timer.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>

namespace support {

namespace {

// The result is empty if the folder could not be made, and the destructor then skips the removal.
std::string freshFolder() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quorvath-stage-XXXXXX").string();
  const char* made = ::mkdtemp(tmpl.data());
  return made ? made : "";
}

// The registry name a file was loaded under; none for music.
std::optional<std::string> soundName(const std::string& path) {
  // The recorder knows sounds by path only, so the name is found by searching each entry's
  // sources; null sources are skipped.
  for (const auto& [name, entry] : SFX.entries())
    for (const auto& source : entry.sources)
      if (source && source->path() == path) return name;
  return std::nullopt;
}

} // namespace

StageDriver::StageDriver(const std::string& root, uint64_t seed, int w, int h,
                         std::optional<std::string> stageArgument)
    : saveRoot(freshFolder()), host(platform::AssetTree(root), platform::SaveFolder(saveRoot)) {
  graphics = std::make_shared<platform::headless::RecordingGraphics>(w, h);
  host.installGraphics(graphics);
  audio = std::make_shared<platform::audio::NullAudio>(platform::audio::readerFor(host.assets()));
  host.installAudio(audio);
  host.setDrawableSize(w, h);
  platform::set(&host);
  // Timers and game state are global and could hold leftovers from an earlier driver, so both are
  // reset before the app starts. The seed has to follow the reset, which would otherwise replace
  // the seeded generator.
  Timer.clear();
  game = Game{};
  game.random = Random(seed);

  StartupServices services = defaultServices();
  // Ownership goes to the caller of makePipeline; the raw pointer kept here lets paletteWorld()
  // look at the palettes and is valid only as long as that owner keeps the pipeline.
  services.makePipeline = [this](int, int, int) -> std::unique_ptr<RenderPipeline> {
    auto p = std::make_unique<PalettePipeline>();
    pipeline = p.get();
    return p;
  };
  services.makeFirstScreen = [] { return StartScreen::make(); };
  services.stage = std::move(stageArgument);
  app = std::make_unique<QuorvathApp>(std::move(services));
  host.start(*app);
  if (!game.music.size()) loadStageWorlds();
  // Sounds recorded during start-up are counted as seen, so played() leaves them out.
  soundsSeen_ = audio->calls().size();
}

// The app and the game objects are released while the platform is still set, and the save folder
// goes last. The stage extras are global too, so they return to their defaults for the next test.
StageDriver::~StageDriver() {
  app.reset();
  stage::extras() = stage::defaults();
  releaseGameObjects();
  platform::set(nullptr);
  std::error_code ec;
  if (!saveRoot.empty()) std::filesystem::remove_all(saveRoot, ec);
}

// Returns the error text, or an empty string on success. Success only hands the screen over: the
// old screen's transition may still have to run, so wait with settle() or until() before relying
// on stage().
std::string StageDriver::load(const StageAddress& address, std::shared_ptr<StageOptions> options,
                              const Makers& makers) {
  GameScreen::Made made = GameScreen::create(address, std::move(options), makers);
  if (!made.screen) return made.error->text();
  game.setScreen(made.screen);
  return "";
}

void StageDriver::frame() {
  host.step(dt);
  ++frames_;
  // Keys from press() are let go after the step, so the game sees them down for exactly one frame.
  for (const auto& key : releaseNext_)
    host.releaseKey(key);
  releaseNext_.clear();
}

void StageDriver::frames(int n) {
  for (int i = 0; i < n; ++i)
    frame();
}

// Rounds to the nearest frame, so a time shorter than half of dt runs none.
void StageDriver::run(double seconds) { frames(int(std::lround(seconds / dt))); }

testing::AssertionResult StageDriver::until(const std::function<bool()>& pred, double limit,
                                            const std::string& what) {
  // The limit is rounded up to whole frames: if limit / dt is 2.5, up to 3 frames run. The
  // condition is tested before the first frame and again after the last, so one that already holds
  // costs no time.
  const long last = frames_ + long(std::ceil(limit / dt));
  while (!pred()) {
    if (frames_ >= last)
      return testing::AssertionFailure()
             << "waited " << limit << " s for " << what << " (at " << where() << ", t = " << time() << " s)";
    frame();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult StageDriver::settle(double limit) {
  return until([] { return game.transition == nullptr && game.screen != nullptr; }, limit,
               "the screen's transition to end");
}

void StageDriver::press(const std::string& key) {
  host.pressKey(key);
  releaseNext_.push_back(key);
}

// Unlike press(), the key stays down across frames until release() is called.
void StageDriver::hold(const std::string& key) { host.pressKey(key); }

void StageDriver::release(const std::string& key) { host.releaseKey(key); }

// Does nothing unless the game's controller is of the Controller type; an empty dir clears the
// direction.
void StageDriver::stick(std::optional<std::string> dir) {
  if (auto c = std::dynamic_pointer_cast<Controller>(game.controller)) c->dir = std::move(dir);
}

void StageDriver::pad(std::optional<std::string> dir) {
  if (auto c = std::dynamic_pointer_cast<Controller>(game.controller)) c->dpadDir = std::move(dir);
}

// Null whenever the current screen is not a stage, which the readers below check before they touch
// it.
std::shared_ptr<GameScreen> StageDriver::stage() const {
  return std::dynamic_pointer_cast<GameScreen>(game.screen);
}

std::string StageDriver::where() const {
  if (!game.screen) return "none";
  if (auto s = stage()) return "stage " + s->address.text();
  if (std::dynamic_pointer_cast<StartScreen>(game.screen)) return "start";
  if (std::dynamic_pointer_cast<FloorScreen>(game.screen)) return "floor";
  return "other";
}

// Without a stage this is a default outcome, so a caller that must know whether a stage is there
// has to test stage() as well.
StageOutcome StageDriver::outcome() const {
  auto s = stage();
  return s ? s->outcome : StageOutcome{};
}

int StageDriver::life() const {
  auto s = stage();
  return s ? s->life : 0;
}

// In the order of the board's character list; a piece without a state is reported as idle.
std::vector<StageDriver::Hero> StageDriver::heroes() const {
  std::vector<Hero> out;
  auto s = stage();
  if (!s) return out;
  for (PieceId id : s->board().characters) {
    const Piece& p = s->board().piece(id);
    out.push_back({p.x, p.y, p.state ? p.state->name : StateName::idle, s->board().isOnBoard(id), p.dir});
  }
  return out;
}

StageDriver::Hero StageDriver::controlled() const {
  auto s = stage();
  if (!s) return {};
  const Piece& p = s->board().piece(s->character());
  return {p.x, p.y, p.state ? p.state->name : StateName::idle, s->board().isOnBoard(s->character()), p.dir};
}

// Each call returns the plays since the previous call. Paths with no registry name, such as music,
// are left out.
std::vector<std::string> StageDriver::played() {
  std::vector<std::string> out;
  const auto& calls = audio->calls();
  // soundsSeen_ is an index into the recorder's list, so clearing that list between calls would
  // make later sounds go missing.
  for (size_t i = soundsSeen_; i < calls.size(); ++i) {
    if (calls[i].kind != platform::audio::Call::Kind::Play) continue;
    if (auto name = soundName(calls[i].path)) out.push_back(*name);
  }
  soundsSeen_ = calls.size();
  return out;
}

// Finds the world whose palette equals the last one in the pipeline; 0 means no pipeline, no
// palette or no match.
int StageDriver::paletteWorld() const {
  if (!pipeline || pipeline->palettes.empty()) return 0;
  for (const auto& [world, record] : game.worlds)
    if (record.palette == pipeline->palettes.back()) return world;
  return 0;
}

namespace {

const char* letterOf(Move m) {
  switch (m) {
  case Move::up:
    return "w";
  case Move::down:
    return "s";
  case Move::left:
    return "a";
  case Move::right:
    return "d";
  case Move::change:
    return "tab";
  }
  return "";
}

std::string outcomeText(std::optional<MoveOutcome> o) {
  // An empty value gives the same words that play() and replay() use for a move the stage never
  // asked for.
  if (!o) return "not taken";
  switch (*o) {
  case MoveOutcome::Started:
    return "Started";
  case MoveOutcome::InPlace:
    return "InPlace";
  case MoveOutcome::Refused:
    return "Refused";
  }
  return "";
}

} // namespace

// For each move it waits until the stage accepts input, sends the key, and records the result with
// the position before and after. An early end goes through finish(), whose message names the move
// and the reason; a run through the whole list leaves the message unset.
PlayResult StageDriver::play(const MoveList& moves, const PlayOptions& options) {
  PlayResult r;
  auto ended = [this] { return outcome().kind != StageOutcome::Kind::none; };
  std::string panelMet;
  // A panel waiting for input is closed a page per frame, or stops the list.
  auto ready = [&] {
    auto s = stage();
    // True here only ends the wait; the loop then finds the stage gone or over and reports it.
    if (!s || ended()) return true;
    // A character's lines go by a press each, as a player would read them.
    if (s->hud->stateName() == "conversation") {
      ++r.talkPresses;
      press("return");
      return false;
    }
    if (s->tutorialPanels && s->tutorialPanels->started() && s->tutorialPanels->tutorial->waitingInput) {
      const auto& panel = *s->tutorialPanels->tutorial;
      if (options.panelStops) {
        // Returning true stops the wait at once, and panelMet tells the loop that the gate opened
        // because of a panel and not for a move.
        panelMet = panel.name;
        return true;
      }
      r.panelPages.push_back(panel.name + " " + std::to_string(panel.page));
      press("return");
      return false;
    }
    return s->inputOpen();
  };
  auto finish = [&](std::string message) {
    r.outcome = outcome();
    r.message = std::move(message);
    return r;
  };
  // A retry by a character's ending puts a new screen in the stage's place.
  std::shared_ptr<GameScreen> playing = stage();
  // Each replacement is noted once, since the new screen becomes the one compared against. The
  // list goes on there unless replacedStops is set.
  auto replaced = [&](size_t index) {
    auto now = stage();
    if (!now || now == playing) return false;
    playing = now;
    r.replacedAt.push_back(index);
    return options.replacedStops;
  };
  for (size_t i = 0; i < moves.size(); ++i) {
    const std::string name = "move " + std::to_string(i) + " (" + std::string(moveText(moves[i])) + ")";
    if (!until(ready, options.limit, "the input gate before " + name))
      return finish(name + ": the gate stayed shut");
    if (!panelMet.empty()) return finish(name + ": the panel " + panelMet + " is open");
    // The gate has just reopened, so the hero now stands where the previous move left it.
    if (!r.steps.empty()) r.steps.back().to = {controlled().x, controlled().y};
    if (replaced(i)) return finish(name + ": another screen replaced the stage");
    auto s = stage();
    if (!s || ended()) return finish(name + ": the stage was over");
    PlayedMove step{i, frames_, "", {controlled().x, controlled().y}, {}};
    if (moves[i] == Move::change) {
      // A change is judged by the stage's recorded solution: if it differs after one frame, the
      // switch was accepted.
      const MoveList before = s->effectiveSolution;
      press("tab");
      frame();
      step.result = s->effectiveSolution != before ? "change" : "not taken";
    } else {
      // The key is held until the stage's count of asked moves rises, however many frames that
      // takes. The wait also ends when the stage is over, so the count is compared again before
      // lastMove is believed.
      const long asked = s->movesAsked;
      const std::string key = letterOf(moves[i]);
      hold(key);
      const bool taken = bool(until([&] { return s->movesAsked > asked || ended(); }, options.limit, name));
      release(key);
      step.frame = frames_;
      step.result = taken && s->movesAsked > asked ? outcomeText(s->lastMove) : "not taken";
    }
    r.steps.push_back(step);
    if (options.strict && step.result == "Refused") return finish(name + " was refused");
  }
  if (!until(ready, options.limit, "the last move to end")) return finish("the last move did not end");
  if (!r.steps.empty()) r.steps.back().to = {controlled().x, controlled().y};
  if (!panelMet.empty()) return finish("the panel " + panelMet + " is open");
  if (replaced(moves.size())) return finish("another screen replaced the stage after the last move");
  // An outcome may come some time after the last move, so up to options.rest seconds are allowed
  // for it.
  const long last = frames_ + long(std::ceil(options.rest / dt));
  while (!ended() && frames_ < last)
    frame();
  r.outcome = outcome();
  r.unfinished = !ended();
  return r;
}

// Gives the stage its solution up front and then only steps frames, pressing return for
// conversations and panels. A word counts as taken when the list gets shorter during a frame.
PlayResult StageDriver::replay(const StageAddress& address, const MoveList& moves, const PlayOptions& options,
                               std::shared_ptr<StageOptions> stageOptions) {
  PlayResult r;
  if (!stageOptions) stageOptions = std::make_shared<StageOptions>();
  // Replaces any solution in the caller's options. The options pointer also serves to recognise
  // the new screen in the wait below.
  stageOptions->solution = std::make_shared<MoveList>(moves);
  if (std::string error = load(address, stageOptions); !error.empty()) {
    r.message = error;
    return r;
  }
  auto ended = [this] { return outcome().kind != StageOutcome::Kind::none; };
  // The new screen becomes current once the old one's transition is over.
  if (!until([&] { return stage() && stage()->options == stageOptions; }, options.limit,
             "the stage to show")) {
    r.message = "the stage never showed";
    return r;
  }
  // That frame was its first update: frame 1.
  const long start = frames_ - 1;
  std::shared_ptr<GameScreen> s = stage();
  std::shared_ptr<MoveList> list = stageOptions->solution;
  size_t next = 0;
  bool begun = false; // the screen took the list at its show
  long lastProgress = frames_;
  while (!ended()) {
    if (!s) break;
    if (s->hud->stateName() == "conversation") {
      ++r.talkPresses;
      press("return");
    } else if (s->tutorialPanels && s->tutorialPanels->started() &&
               s->tutorialPanels->tutorial->waitingInput) {
      const auto& panel = *s->tutorialPanels->tutorial;
      if (options.panelStops) {
        r.message = "the panel " + panel.name + " is open";
        break;
      }
      r.panelPages.push_back(panel.name + " " + std::to_string(panel.page));
      press("return");
    }
    // Taken before the step, because the frame may remove the front word and change the counters
    // it is judged by.
    const size_t before = list ? list->size() : 0;
    const bool waiting = list && !list->empty();
    const Move front = waiting ? list->front() : Move::change;
    const long asked = s->movesAsked;
    const MoveList recorded = s->effectiveSolution;
    frame();
    if (auto now = stage(); now && now != s) {
      // A new screen of the stage (a character's retry): it goes on with
      // the words left, as a streamer would.
      s = now;
      if (!s || next >= moves.size()) break;
      r.replacedAt.push_back(next);
      // With 10 words and next at 4, the new list holds words 4 to 9, so next still indexes the
      // full list.
      list = std::make_shared<MoveList>(moves.begin() + long(next), moves.end());
      s->options->solution = list;
      // A screen that has not taken a list yet gets it directly, with no delay before the first
      // word.
      if (!s->solution) {
        s->solution = list;
        s->solutionDelay = 0;
      }
      lastProgress = frames_;
      continue;
    }
    // Stays true once set. Until then a null solution means the screen has not taken the list, not
    // that the list has run out.
    begun = begun || s->solution != nullptr;
    if (waiting && list->size() < before) {
      // Frames are counted from the stage's first update as 1, whatever ran before it.
      ReplayedWord w{next++, std::string(moveText(front)), frames_ - start, ""};
      if (front == Move::change)
        w.result = s->effectiveSolution != recorded ? "change" : "not taken";
      else
        w.result = s->movesAsked > asked ? outcomeText(s->lastMove) : "not taken";
      r.words.push_back(w);
      lastProgress = frames_;
    }
    if (begun && !s->solution) {
      // The list ran out: wait for an outcome.
      const long last = frames_ + long(std::ceil(options.rest / dt));
      while (!ended() && frames_ < last && stage() == s)
        frame();
      break;
    }
    // The limit applies to each gap between words, not to the whole replay; a taken word or a new
    // screen restarts it.
    if (frames_ - lastProgress > long(std::ceil(options.limit / dt))) {
      r.message =
          "word " + std::to_string(next) + ": no word taken for " + std::to_string(options.limit) + " s";
      break;
    }
  }
  r.outcome = outcome();
  // Also true when a panel, a timeout or a missing screen ended the loop.
  r.unfinished = !ended();
  return r;
}

// Reads the assets through the global platform, so one must be set. A map that fails to load or
// has no "solution" text gives an empty list.
MoveList StageDriver::solutionOf(const StageAddress& address, bool played) {
  const std::string file =
      stageFile(platform::get().assets(), address.world, address.floorText(), address.stage, played);
  MoveList out;
  tmx::LoadResult loaded = tmx::load(tmx::AssetSource(platform::get().assets()), file);
  if (!loaded.ok()) return out;
  const std::optional<std::string> text = loaded.map->properties.text("solution");
  if (!text) return out;
  size_t at = 0;
  // Splits at commas, with the end of the text closing the last word: for "a,bc" the pieces are
  // "a" and "bc", then at becomes 5, past the size of 4, and the loop ends. Pieces that
  // moveFromText does not accept are skipped.
  while (at <= text->size()) {
    size_t comma = text->find(',', at);
    if (comma == std::string::npos) comma = text->size();
    if (auto m = moveFromText(std::string_view(*text).substr(at, comma - at))) out.push_back(*m);
    at = comma + 1;
  }
  return out;
}

} // namespace support
