// The stage screen: one stage's board, camera, darkness and HUD. It takes one
// hero move at a time from the held directions, ends in death (the stage is
// built again 2 s later) or victory (the stage is recorded and its floor
// takes over), and gives up on "escape".
//
// Held by shared_ptr, it owns everything it plays with; what names a piece
// is a PieceId, so a copy of the screen shares nothing with it. Pieces reach
// it only through their board, as its StageContext.
#pragma once

#include "agents/monsters/bossfight.h"
#include "boards/board.h"
#include "boards/gameboard.h"
#include "boards/stageoptions.h"
#include "guis/gamegui.h"
#include "screen.h"
#include "screens/gamescreen/camera.h"
#include "screens/gamescreen/darkness.h"
#include "screens/gamescreen/extras.h"
#include "screens/gamescreen/stageaddress.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class FloorScreen;
class TutorialPanels;
class TwitchOverlay;
struct ViewerSolution;
struct TimerRecord;

// The direction of a move word; none for a switch.
std::optional<Dir> dirOf(Move move);

// How the stage ended, as the screen keeps it.
struct StageOutcome {
  enum class Kind { none, victory, death };
  Kind kind = Kind::none;
  std::optional<DeathMode> mode; // death: none when the life ran out
};

class GameScreen : public Screen, public StageContext, public GameGuiHost {
public:
  struct Made {
    std::shared_ptr<GameScreen> screen;
    std::optional<StageError> error;
  };
  // The stage at the address, or why it cannot be built; never half a
  // screen. `options` is shared by every screen of this visit to the stage;
  // `makers` is kept for retries and must outlive them.
  static Made create(const StageAddress& address, std::shared_ptr<StageOptions> options,
                     const Makers& makers = gameMakers());

  // A piece timer of the stage, kept until it fires or is replaced.
  struct StageTimer {
    std::string name;
    std::shared_ptr<TimerRecord> record;
    Continuation then;
  };

  StageAddress address;
  int life = 3;
  std::unique_ptr<Board> stageBoard;
  PieceId controlled; // the hero in control
  Camera camera;
  std::shared_ptr<GameGui> hud;
  std::shared_ptr<StageOptions> options;
  int boardScaleOffset = 0;
  MoveList effectiveSolution;
  bool dark = false;
  std::optional<Darkness> darkness;
  bool nocurse = false;
  bool bossfight = false;
  std::optional<PieceId> npc;         // the first character in board order
  std::shared_ptr<TimerRecord> timer; // the pending "retry" or "victory"
  bool keyCollected = false;
  bool stopControls = false;
  bool npcHasTalked = false;
  bool isGlitching = false, isConjuring = false;
  bool solutionWon = false;
  // The running boss fight, from the stage's first update; copied with
  // the checkpoint.
  std::optional<bossfight::Level> boss;
  std::vector<StageTimer> stageTimers;
  // One piece to conjure: `index` only for the boss.
  struct ConjureEntry {
    std::string type;
    int x = 0, y = 0;
    std::optional<int> index;
  };
  // A piece of the conjuring under way, hidden until its flux has shown it;
  // none where its making failed.
  struct Conjured {
    std::optional<PieceId> piece;
    std::optional<PieceId> flux;
  };
  std::vector<Conjured> conjured;
  // The steps of the stage's own timed sequences.
  enum Step : int { PRE_CONJURATION = 1, CONJURATION, ENDING_GLITCH, ENDING_CREDITS, FLAG_SOUND };
  // The checkpoint flag standing on the board.
  std::optional<PieceId> flag;
  // Stage timers pending when this copy was taken, started again when it
  // is shown.
  struct CarriedTimer {
    std::string name;
    double left = 0;
    Continuation then;
  };
  std::vector<CarriedTimer> carriedTimers;
  StageOutcome outcome;
  stage::Extras extras;
  // This screen's tutorial panels, as the tutorial seam keeps them.
  std::shared_ptr<TutorialPanels> tutorialPanels;
  const Makers* makers = nullptr;

  // Whether the save data has the stage as won.
  static bool recorded(const StageAddress& address);

  // The camera's scale: k times the board scale (the window scale plus the
  // zoom offset).
  double drawScale() const;

  // The monsters started in the turn under way, in starting order; none
  // while no turn runs.
  std::optional<std::vector<PieceId>> monstersmoving;
  // Reactions computed and not yet handed to their monsters: the hero must
  // not take another move before they are.
  bool reactionsWaiting = false;
  // Calls of handleMovement that got past the rest check, and the last one's
  // outcome.
  long movesAsked = 0;
  std::optional<MoveOutcome> lastMove;

  // Input extras (screens/gamescreen/zoompan.cpp, pointer.cpp,
  // heroswitch.cpp, replay.cpp, twitchhooks.cpp).
  static constexpr double PAN_CELLS_PER_SECOND = 12; // the stick at full tilt
  static constexpr double PAN_START_SPEED = 0.35;    // a gliding camera keeps the view
  static constexpr double LONG_PRESS = 0.5;
  static constexpr double REPLAY_DELAY = 0.5;
  // Set while the screen moves the camera's pan point.
  bool pan = false;
  // A pointer press on a hero: its cell, and how long it is held.
  struct PressedCharacter {
    PieceId hero;
    int x = 0, y = 0;
    double t = 0;
  };
  std::optional<PressedCharacter> pressedCharacter;
  // The list being replayed, the options' own handle, and its start delay.
  std::shared_ptr<MoveList> solution;
  std::optional<double> solutionDelay;
  std::optional<std::string> solutionUsername, solutionNickname;
  // This frame's input brought a "return" to the keys.
  bool returnHeard = false;

  // Zoom: the board scale is the window scale plus the offset.
  void setBoardScaleOffset(int offset);
  void zoom(int step);
  // After a resize: the board scale stays at 1 or more.
  void clampZoom();
  // The pan point, in cells.
  void startPan(double cellX, double cellY);
  void panBy(double dx, double dy);
  void endPan();
  void panWithStick(double dt);
  void clampPan();
  // What the tutorial panels and the HUD left of a pointer event.
  void touchBoard(PointerEvent event, const TouchRecord& info);
  void advanceLongPress(double dt);
  // The switch itself, as changeCharacter's seam runs it.
  void switchHeroes();
  // The controlled hero and the HUD at rest, no tutorial panel started.
  bool heroesMaySwitch() const;
  void aButton();
  // The replay: the list taken at show, one word per open frame.
  void startReplay();
  void advanceReplayDelay(double dt);
  bool takeReplayedMove();
  // Twitch.
  TwitchOverlay* overlay() const;
  void onSolutionReceived(const MoveList& list, const std::string& nickname, bool correction);
  void pickSolution();
  // Whether the list was taken: not while a countdown, another list or the
  // ending is under way.
  bool onSolutionAccepted(const ViewerSolution& list);
  // The magic hat was taken: the hero stands for the ending.
  bool endingBegun() const;

  // Whether the hero may take a move: at rest, and no reactions waiting.
  bool heroIdle() const;
  // The input gate of the frame: the hero idle, the HUD idle, no tutorial
  // panel started, no replay start pending.
  bool inputOpen() const;

  // Moves (screens/gamescreen/moves.cpp): none when the hero cannot move
  // now; refused also when no piece took the move.
  std::optional<MoveOutcome> handleMovement(Dir dir) override;
  // A move that will happen: the leave hooks of `objs` (the cell the hero
  // leaves) unless it is in place, the record of moves, the pan forgotten.
  void onCouldMove(Move move, const std::vector<PieceId>& objs, MoveOutcome mode = MoveOutcome::Started);
  // The end of a counted move: life, the arrival cell, the monsters' turn.
  void onMovementDone() override;
  void onCollect(PieceId collectable);

  // The monsters' turn (screens/gamescreen/monsterturn.cpp).
  void monstersReact();
  void moveMonsters(const std::vector<MonsterReaction>& reactions, int counter = 1);
  bool turnRunning() const;
  void endMonstersTurn();

  // Keys and replies.
  void keypressed(const std::string& key, bool isrepeat) override;
  bool hasKeypressed() const override { return true; }
  bool hasTouch() const override { return true; }
  void aButtonPressed() override;
  bool hasAButtonPressed() const override { return true; }
  void guiReply(Reply reply) override;

  // Endings.
  void onDeath(std::optional<DeathMode> mode) override;
  void win() override;
  void retry() override;
  void leave(bool forceLeave = false);
  // Set once this screen has handed the stage to another (a retry, leaving,
  // giving up): a late end of a talk on it changes nothing.
  bool handedOver = false;
  // The screen that replaces this one on a retry, and its transition; none
  // when the stage cannot be built again.
  std::optional<std::pair<std::shared_ptr<Screen>, std::string>>
  getNextScreen(const std::shared_ptr<StageOptions>& opts);

  std::optional<PieceId> getNPC() const;
  std::vector<PieceId> getMonsters() const;

  // The screen protocol.
  void show(std::function<void()> onDone, const std::string& transition) override;
  void hide(std::function<void()> onDone, const std::string& transition) override;
  void draw(DrawLayer layer) override;
  void baseResize(double w, double h) override;
  void baseUpdate(double dt) override;
  Reply baseTouch(PointerEvent event, const TouchRecord& info) override;

  // The stage context.
  void cameraFollow(PieceId piece) override { camera.follow(piece); }
  void cameraLookAt(double cellX, double cellY) override { camera.lookAt(cellX, cellY); }
  void cameraShake(double multiplier) override;
  void cameraHit() override;
  void cameraSetFocus(double fx, double fy, bool override) override { camera.setFocus(fx, fy, override); }
  void cameraClearOffset() override { camera.clearOffset(); }
  double cameraY() const override { return camera.getY(); }
  double random() override;
  bool hasKey() const override { return keyCollected; }
  void setStopControls(bool on) override { stopControls = on; }
  std::shared_ptr<GameGui> gui() override { return hud; }
  int lifeLeft() const override { return life; }
  void showActivatedTutorial() override;
  void startTimer(const std::string& name, double seconds, const Continuation& then) override;
  bool interactionSuppressed() const override { return options->interactionSuppressed; }
  void clearCheckpoint() override;
  void setNpcHasTalked() override { npcHasTalked = true; }
  // The HUD is removed and a new one with `options` takes its place as the
  // last child, its controls hidden and the life shown at once.
  void replaceGui(const GameGuiOptions& options) override;
  void runStageStep(int step, int entry) override;

  // Conjuring (screens/gamescreen/conjure.cpp): every piece made at once and
  // hidden, then shown one after another in a flux while the palettes
  // glitch; the hero waits until the last.
  void conjure(const std::vector<ConjureEntry>& entries);
  // One frame of the glitch: a random world's palette, a glitch amount and
  // the music's pitch to match.
  void glitchEffect();
  // The timed steps of a conjuring: entry `entry` (from 1) appears, or is shown.
  void conjureStep(int step, int entry);
  // The glitch off: amount 0, pitch 1, the stage's own palette.
  void endGlitch();
  // Amount 0 and pitch 1 only.
  static void glitchOff();

  // The checkpoint (screens/gamescreen/checkpoint.cpp). A copy plays on
  // exactly as this screen would from now, sharing nothing that changes; it
  // is no construction (no attempt counted, nothing awarded).
  std::shared_ptr<GameScreen> copy();
  // Each id the screen holds outside its board, with what holds it: its
  // fields, the camera, the HUD's talk and the pending stage timers.
  void heldIds(const std::function<void(std::string_view by, PieceId)>& each) const;
  // Canonical text of everything a copy holds (screens/gamescreen/dump.cpp):
  // the fields by value with pieces as ids, the pending stage timers, the
  // options, camera, darkness, panels, the board and the element tree; full
  // precision, no address, and of the pieces off the board only those still
  // reached. A screen and its copy dump alike. A test aid, never on the
  // frame path.
  std::string dump() const;
  // What does not hold together: an id held by the screen, its HUD, its
  // timers or a reached piece that its own arena does not resolve, a piece
  // or HUD or panel answering to another board or screen. Empty when sound.
  std::vector<std::string> referenceFaults() const;
  // Plants, moves or lifts the flag, when the stage allows it.
  void plantFlag();
  // The viewers' lists were made from the stage's start, not the flag.
  void onFlagPlanted();
  // A new copy of the checkpoint in game.slot, taking `opts`.
  std::pair<std::shared_ptr<Screen>, std::string>
  restoreCheckpoint(const std::shared_ptr<StageOptions>& opts);
  // A boss fight restored from its checkpoint conjures its wave again.
  void restoreWave();

  // The boss fight (screens/gamescreen/boss.cpp): its start at the first
  // update, and the next wave at the end of each of the antagonist's talks,
  // its pieces to conjure.
  void startBossFight();
  std::vector<ConjureEntry> nextWave();
  // From the last level on, no HUD reply acts.
  bool repliesLocked() const { return boss && boss->level >= bossfight::LAST_LEVEL; }
  // The ending (screens/gamescreen/ending.cpp): the magic hat collected on
  // the boss stage.
  void ending();
  void endingStep(int step);

  // The HUD's host.
  StateName heroState() const override;
  void changeCharacter() override;
  Board& board() override { return *stageBoard; }
  PieceId character() const override { return controlled; }
  // The end of a talk: later attempts skip the stage's characters (or
  // their talks, without the curse), and the hero is free again.
  bool hasOnConversationDone() const override { return true; }
  void onConversationDone() override;

  GameScreen() = default;

private:
  // The frame's two checks of a running turn: with the gate shut and the hero
  // waiting, dead monsters leave it; after the board's update, resting ones.
  void dropDeadMovers();
  void dropRestingMovers();
  void pollHeldDirections();
  // Back to the floor screen, or the title card while there is none.
  void giveUp();
  std::shared_ptr<FloorScreen> floorScreen() const;
  void fireStageTimer(const std::string& name);
  void silenceMusic();
  DarknessView lightView() const;
};
