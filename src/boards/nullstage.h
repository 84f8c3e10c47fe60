// The stage of a board that has none attached (tests, benchmarks, a board
// still under construction): the camera and deaths go nowhere, and chance
// comes from the Random it is given.
#pragma once

#include "boards/stagecontext.h"

class Random;

class NullStage : public StageContext {
public:
  explicit NullStage(Random& random) : random_(&random) {}

  void cameraFollow(PieceId) override {}
  void cameraLookAt(double, double) override {}
  void cameraShake(double) override {}
  void onDeath(std::optional<DeathMode>) override {}
  void onMovementDone() override {}
  double random() override;
  std::shared_ptr<GameGui> gui() override { return nullptr; }
  void cameraHit() override {}
  void cameraSetFocus(double, double, bool) override {}
  void cameraClearOffset() override {}
  double cameraY() const override { return 0; }
  bool hasKey() const override { return false; }
  void win() override {}
  void setStopControls(bool) override {}
  void startTimer(const std::string&, double, const Continuation&) override {}
  int lifeLeft() const override { return 3; }
  void showActivatedTutorial() override {}
  PieceId character() const override { return {}; }
  bool interactionSuppressed() const override { return false; }
  void onConversationDone() override {}
  void retry() override {}
  void clearCheckpoint() override {}
  void setNpcHasTalked() override {}
  void replaceGui(const GameGuiOptions&) override {}
  void runStageStep(int, int) override {}

  Random& source() const { return *random_; }

private:
  Random* random_;
};
