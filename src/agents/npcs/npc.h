// The characters that stand on a stage and talk: one piece kind over a
// table of seven kinds (vexlin, jess, hero, todd, zonnick, brellum, kim).
// The hero steps on a trigger beside one; the kind's approach brings the
// camera, a hop or a flux, and opens the HUD's conversation; its ending
// restarts the stage, makes jess a playable hero, or lets vexlin vanish.
//
// The kind "hero" is a character of that name, not the player's hero
// (agents/character).
#pragma once

#include "boards/makers.h"
#include "boards/piece.h"
#include "lib/anim.h"
#include "screens/gamescreen/conversation.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

enum class NpcKind : uint8_t { vexlin, jess, hero, todd, zonnick, brellum, kim };
constexpr size_t NPC_KIND_COUNT = size_t(NpcKind::kim) + 1;

std::optional<NpcKind> npcKindOf(std::string_view sprite);

class Npc;

// One frame range of a sheet: the row (from 1), the columns and their speed.
struct NpcStrip {
  int row = 1;
  const char* columns = "1";
  double speed = 1;
};

// What a kind is, as data: its sheet, look and sounds, and the three steps
// it adds to the base (set-up once made, the approach, the ending).
struct NpcKindInfo {
  NpcKind kind = NpcKind::vexlin;
  const char* sprite = ""; // the sheet, the save flag's suffix, the HUD's portrait
  int frameW = 16, frameH = 16;
  double offX = 0, offY = 0;
  // Per direction (rows down, up, right, left, each from column 1), or one
  // strip for every facing.
  bool perDirection = false;
  NpcStrip idle, talking;
  const char* jumpSound = "";      // "": the hop is silent
  const char* doneSound = nullptr; // none: the HUD's own
  bool saveFlag = false;           // "npc-" + sprite, set as the talk begins
  const char* achievement = "";
  bool keepDir = false; // the hero keeps its facing when it triggers this one
  void (*setup)(Npc&) = nullptr;
  void (*approach)(Npc&, bool noflux) = nullptr;
  void (*ending)(Npc&) = nullptr;
  // The kind's own part of update, after the base's.
  void (*update)(Npc&, double dt) = nullptr;
  // One of the kind's completions came due (a landing, a timer).
  void (*onEvent)(Npc&, const PieceEvent& event) = nullptr;
};

const NpcKindInfo& npcKind(NpcKind kind);

class Npc : public Piece, public ConversationPartner {
public:
  // The hop, the appearance and the vanishing are counted from here.
  static constexpr double FLUX_TIME = 0.5;
  static constexpr double FOCUS_Y = 20; // virtual pixels, times the game's scale
  static constexpr double IDLE_JUMP = 0.4, IDLE_JUMP_BLINK = 0.08;

  // A new character in the board's arena, not yet on the board (its
  // cursor names it by its id); nothing when the kind's save flag is set
  // (met before). "bossfight" without an index talks at level 1.
  static std::optional<PieceId> make(NpcKind kind, const std::string& conversation, int x, int y,
                                     Board& board, std::optional<int> index = std::nullopt);

  NpcKind kind = NpcKind::vexlin;
  std::string sprite;
  Conversation conversation{""};
  bool boss = false;
  bool keepDir = false;
  // Per direction by Dir for the kinds that have them; else [0].
  std::array<anim::Animation, 4> idle, talking;
  // zonnick's shadow under him, from "gem_shadows".
  std::shared_ptr<const platform::gfx::Image> shadowImage;
  anim::Animation shadow;
  double idleClock = 0; // hero, kim, brellum: since the last idle jump
  double t = 0;         // since made

  const NpcKindInfo& info() const { return npcKind(kind); }
  anim::Animation& idleAnimation() { return idle[slot()]; }
  anim::Animation& currentAnimation();

  void turnto(const Piece& piece);
  Dir getFacingDir(const Piece& piece) const override;
  std::optional<std::string> conversationDoneSFX() const override;
  void onConversationDone() override;

  // The HUD's controls away and the camera on this character.
  void focus();
  // The stage's side of the end of a talk.
  void onDone();
  // Every trigger of this character's board leaves it.
  void destroyAllTriggers();
  // The HUD opens this character's conversation.
  void startConversation();
  // The award and, for the kinds that have one, the save flag.
  void meet(bool withFlag = true);
  // A hop in place; `event` comes back through onEvent at the landing.
  void hop(const std::string& event);
  // Starts a named stage timer that calls back with `event` and `other`.
  void after(double seconds, const std::string& event, std::optional<PieceId> other = std::nullopt);
  // The appear or vanish flux over this character's cell, on the board.
  PieceId addFlux(bool appearing);
  // The five who restart the stage: no checkpoint, and a new attempt.
  void restartStage();

  void update(double dt) override;
  void draw(int x, int y, double tint) override;
  Hooks hooks() const override { return {Hook::Interact, Hook::GetAnimation, Hook::OnEvent}; }

protected:
  Npc() = default;
  Npc(const Npc&) = default;
  std::unique_ptr<Piece> cloneImpl() const override { return std::unique_ptr<Piece>(new Npc(*this)); }
  void dumpOwn(Dump& d) const override;
  void doInteract(bool noflux) override;
  SheetAnimation doGetAnimation() override;
  void doOnEvent(Board& board, const PieceEvent& event) override;

private:
  size_t slot() const { return info().perDirection ? size_t(dir) : 0; }
};

// Steps several kinds share.
namespace npcsteps {
// The ending of hero, kim, zonnick, brellum and todd.
void restart(Npc& npc);
// hero, kim, brellum: while idle, the idle animation jumps to a random
// frame every 0.4 s (0.08 s while it shows frame 3, the blink).
void idleJumps(Npc& npc, double dt);
// Turns to the hero the player controls.
void faceHero(Npc& npc);
// The kinds that hop in place to greet the hero (hero, kim, brellum): their
// sheet's rows, the sound, the restart and the idle jumps, with the steps
// of their approach; a kind that turns to the hero first sets `turns`.
NpcKindInfo hopper(NpcKind kind, const char* sprite, int frameW, int frameH, const char* achievement,
                   bool turns = false);
} // namespace npcsteps

// Stage construction's makers: a character of the map (name: conversation
// id, text: sprite; declined when met before), and the boss (number: the
// conversation level), vexlin with "bossfight", blocking.
Made makeNpc(const MakeArgs& args);
Made makeBoss(const MakeArgs& args);
