// What pieces may ask of the stage that owns their board. The stage screen
// implements it and hands it to its board; pieces reach it only through
// `board.stage()`, so a timer that fires while another screen is current
// still reaches the right stage, and a copied board reaches the copy's.
//
// Members come with the pieces that use them. The stage screen implements
// every one; a board with no stage attached answers with its NullStage.
#pragma once

#include "boards/pieceid.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

class GameGui;
struct Continuation;
struct GameGuiOptions;

// How the hero died, as the stage screen is told.
enum class DeathMode { acid, suicide, falling, carrying, eaten };
std::string_view deathModeText(DeathMode mode);

class StageContext {
public:
  virtual ~StageContext() = default;

  // The camera follows a piece, or looks at a fixed cell.
  virtual void cameraFollow(PieceId piece) = 0;
  virtual void cameraLookAt(double cellX, double cellY) = 0;
  virtual void cameraShake(double multiplier) = 0;
  // The hero died; none when the life ran out.
  virtual void onDeath(std::optional<DeathMode> mode) = 0;
  // A hero's move is over (the completion of every counted move).
  virtual void onMovementDone() = 0;
  // The stage's chance: uniform in [0, 1), from the game's one seeded source.
  virtual double random() = 0;
  // The stage's HUD, where a conversation resumes after a hop; none
  // without one.
  virtual std::shared_ptr<GameGui> gui() = 0;

  // A short kick of the view, a focus offset that stays until cleared, and
  // where the view is now (its y, in virtual pixels).
  virtual void cameraHit() = 0;
  virtual void cameraSetFocus(double fx, double fy, bool override) = 0;
  virtual void cameraClearOffset() = 0;
  virtual double cameraY() const = 0;
  // The key was collected: the exit door opens.
  virtual bool hasKey() const = 0;
  // The stage is won.
  virtual void win() = 0;
  // While on, the hero takes no moves (a trapdoor is taking it).
  virtual void setStopControls(bool on) = 0;
  // Runs `then` against this stage's board after `seconds`; a timer of the
  // same name replaces the pending one.
  virtual void startTimer(const std::string& name, double seconds, const Continuation& then) = 0;
  // The lives the stage has left; 0 once a death has used the last.
  virtual int lifeLeft() const = 0;
  // The stage's character has talked: the tutorial it holds back shows.
  virtual void showActivatedTutorial() = 0;

  // The hero the player controls now; none without one.
  virtual PieceId character() const = 0;
  // A retry after a talk on a curse-free stage skips the talks.
  virtual bool interactionSuppressed() const = 0;
  // The stage's own end of a talk, after the character's.
  virtual void onConversationDone() = 0;
  // The stage is built again (a character that restarts it).
  virtual void retry() = 0;
  // The checkpoint of the visit is dropped.
  virtual void clearCheckpoint() = 0;
  // A character's talk is over: the checkpoint flag may stand.
  virtual void setNpcHasTalked() = 0;
  // The HUD gives way to a new one made with `options` (jess joining).
  virtual void replaceGui(const GameGuiOptions& options) = 0;
  // A step of the stage's own timed sequences (Continuation's StageStep).
  virtual void runStageStep(int step, int entry) = 0;
};

// The name of a timer that belongs to one piece: the kind's word and the
// piece's id ("jarbreak-12"), so two pieces never share a timer.
std::string pieceTimerName(std::string_view word, PieceId piece);
