// The stage HUD over the headless platform and the real asset tree: the
// recording drawing back end under a real render pipeline (for the mask
// shader), the null audio recording the sounds, and a host that records
// what the HUD asks of its stage screen.
#pragma once

#include "boards/board.h"
#include "guis/gamegui.h"
#include "platform/audio.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/null_audio.h"
#include "platform/headless/recording_graphics.h"
#include "random.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One update of a test frame; exact in binary.
constexpr double DT = 1.0 / 64;

struct RecordingHost : GameGuiHost {
  std::vector<std::string> log;
  StateName hero = StateName::idle;
  // The HUD whose changeCharacter the stage screen would call.
  std::weak_ptr<GameGui> hud;
  std::function<void(Reply)> onReply;

  void guiReply(Reply reply) override;
  std::optional<MoveOutcome> handleMovement(Dir dir) override;
  StateName heroState() const override { return hero; }
  void changeCharacter() override;

  // The stage's side of a conversation.
  std::unique_ptr<Board> stageBoard = std::make_unique<Board>(nullptr);
  PieceId controlled;
  bool hasDone = true;
  std::function<void()> onDone;
  Board& board() override { return *stageBoard; }
  PieceId character() const override { return controlled; }
  bool hasOnConversationDone() const override { return hasDone; }
  void onConversationDone() override;
};

std::string replyName(Reply r);

// Everything the recorder saw of one frame of the HUD, as text.
std::string frameDump(platform::headless::RecordingGraphics& rec, GameGui& hud);

class HudTest : public testing::Test {
protected:
  void SetUp() override;
  void TearDown() override;

  // A HUD at the game's scale, laid out for the window.
  std::shared_ptr<GameGui> build(const GameGuiOptions& options = {});
  // Phone flags for a window of that size, restored at the end.
  void phone(int w, int h);
  void run(GameGui& hud, int frames);
  // The names of the sounds played since the last call.
  std::vector<std::string> played();

  Reply tap(GameGui& hud, PointerEvent event, double x, double y);
  // A press and a release at the centre of an element.
  std::vector<Reply> click(GameGui& hud, const Element& e);

  int W = 1280, H = 720, S = 5;
  std::unique_ptr<platform::headless::HeadlessPlatform> platform;
  std::shared_ptr<platform::headless::RecordingGraphics> rec;
  std::shared_ptr<platform::audio::NullAudio> audio;
  std::shared_ptr<RecordingHost> host = std::make_shared<RecordingHost>();
  TouchRecord touch;
  Random random{20270103};
  size_t soundsSeen = 0;
};
