/*
 * Turns a row of the kind table into a character and runs it through its talk. Npc::make copies
 * the row's looks and conversation into a new piece; after that the class hands interaction,
 * events, updates and the end of the talk to the row's function pointers. Those hooks call back
 * into the shared steps, such as focus, hop, startConversation and meet. Hops and timers report
 * back as events, so whatever follows a landing or a wait belongs in onEvent.
 */
#include "agents/npcs/npc.h"

#include "agents/flux.h"
#include "agents/npcs/brellum.h"
#include "agents/npcs/hero.h"
#include "agents/npcs/jess.h"
#include "agents/npcs/kim.h"
#include "agents/npcs/todd.h"
#include "agents/npcs/vexlin.h"
#include "agents/npcs/zonnick.h"
#include "boards/board.h"
#include "boards/dump.h"
#include "boards/stagecontext.h"
#include "data.h"
#include "game.h"
#include "guis/gamegui.h"
#include "platform/gfx.h"
#include "platform/image_cache.h"
#include "platform/platform.h"
#include "sfx.h"
#include "states/jumpstate.h"

#include <cmath>
#include <stdexcept>

namespace {

const char* const SPRITES = "assets/sprites/";

// Rows of a per-direction sheet, by Dir (up, down, left, right).
constexpr std::array<int, 4> DIR_ROW = {2, 1, 4, 3};

// The order must match the NpcKind enum, since npcKind indexes this array by the enum's value.
// Being local to a function, the table is built on first use and does not depend on the start-up
// order of other source files.
const std::array<const NpcKindInfo*, NPC_KIND_COUNT>& table() {
  static const std::array<const NpcKindInfo*, NPC_KIND_COUNT> kinds = {
      &vexlinKind(), &jessKind(), &heroKind(), &toddKind(), &zonnickKind(), &brellumKind(), &kimKind()};
  return kinds;
}

} // namespace

const NpcKindInfo& npcKind(NpcKind kind) { return *table()[size_t(kind)]; }

std::optional<NpcKind> npcKindOf(std::string_view sprite) {
  for (const NpcKindInfo* k : table())
    if (sprite == k->sprite) return k->kind;
  return std::nullopt;
}

std::optional<PieceId> Npc::make(NpcKind kind, const std::string& conversation, int x, int y, Board& board,
                                 std::optional<int> index) {
  const NpcKindInfo& k = npcKind(kind);
  // The test comes before anything is built, so a declined character leaves nothing behind in the
  // board.
  if (Data.isSet(saveflag::npc(k.sprite))) return std::nullopt;
  std::unique_ptr<Npc> n(new Npc());
  n->kind = kind;
  n->sprite = k.sprite;
  n->type = PieceType::npc;
  n->x = x;
  n->y = y;
  n->board = &board;
  n->layer = 4;
  n->layerOffset = 0;
  n->offX = k.offX;
  n->offY = k.offY;
  n->dir = Dir::down;
  n->keepDir = k.keepDir;
  n->jumpSound = k.jumpSound;
  n->image = platform::gfx::cachedImage(SPRITES + n->sprite + ".png").value;
  if (conversation == "bossfight" && !index) index = 1;
  n->conversation = Conversation(conversation, index);
  if (n->image) {
    // A sheet too small for the kind (a broken install) leaves the character
    // without a picture; it still stands and talks.
    const anim::Grid grid(k.frameW, k.frameH, n->image->width(), n->image->height());
    try {
      // Kinds with one strip fill slot 0 only, the slot that slot() picks for them. Per-direction
      // kinds take the row from DIR_ROW and ignore the strip's own row: Dir::down is index 1 and
      // reads row 1.
      for (size_t d = 0; d < (k.perDirection ? 4 : 1); ++d) {
        const int idleRow = k.perDirection ? DIR_ROW[d] : k.idle.row;
        const int talkRow = k.perDirection ? DIR_ROW[d] : k.talking.row;
        n->idle[d] = anim::Animation(grid.frames(k.idle.columns, idleRow), k.idle.speed);
        n->talking[d] = anim::Animation(grid.frames(k.talking.columns, talkRow), k.talking.speed);
      }
    } catch (const std::invalid_argument&) {
      // Both sets are emptied, so a failure at a later direction leaves no half-filled set. draw
      // skips an animation without frames.
      n->idle = {};
      n->talking = {};
    }
  }
  n->state = bareState(StateName::idle);
  Npc& made = *n;
  const PieceId id = board.adopt(std::move(n));
  // The id exists only after the board has adopted the piece, so the conversation learns it here.
  // Setup runs last and finds the character complete.
  made.conversation.npc = id;
  if (k.setup) k.setup(made);
  return id;
}

// Any state other than talking, a hop included, shows the idle strip.
anim::Animation& Npc::currentAnimation() {
  if (state && state->name == StateName::talking) return talking[slot()];
  return idle[slot()];
}

SheetAnimation Npc::doGetAnimation() { return {&currentAnimation(), image}; }

// A difference in column wins over one in row. From (3, 9) a piece at (5, 2) gives right, although
// it is further away vertically. A piece on the same cell gives up.
void Npc::turnto(const Piece& p) {
  if (p.x == x)
    dir = p.y > y ? Dir::down : Dir::up;
  else
    dir = p.x > x ? Dir::right : Dir::left;
}

Dir Npc::getFacingDir(const Piece& p) const { return facingDirToward(x, y, p); }

std::optional<std::string> Npc::conversationDoneSFX() const {
  if (const char* s = info().doneSound) return std::string(s);
  return std::nullopt;
}

void Npc::onConversationDone() {
  if (info().ending) info().ending(*this);
}

// The hooks are optional: a kind that leaves one null skips that step.
void Npc::doInteract(bool noflux) {
  if (info().approach) info().approach(*this, noflux);
}

void Npc::doOnEvent(Board&, const PieceEvent& event) {
  if (info().onEvent) info().onEvent(*this, event);
}

void Npc::focus() {
  StageContext& stage = board->stage();
  if (auto gui = stage.gui()) gui->setControlsVisible(false);
  stage.cameraFollow(id);
  stage.cameraSetFocus(0, FOCUS_Y * game.s, true);
}

void Npc::onDone() {
  StageContext& stage = board->stage();
  stage.setNpcHasTalked();
  stage.cameraFollow(stage.character());
  stage.cameraClearOffset();
  stage.showActivatedTutorial();
}

void Npc::destroyAllTriggers() {
  Board& b = *board;
  for (PieceId trigger : b.getObjectsOfType(PieceType::trigger))
    b.removeObject(trigger);
}

void Npc::startConversation() {
  if (auto gui = board->stage().gui()) gui->setConversation(conversation);
}

// The achievement is tested by its first character, so a kind without one must use an empty
// string, not null. The flag needs both the caller's consent and the kind's saveFlag.
void Npc::meet(bool withFlag) {
  if (*info().achievement) game.award(info().achievement);
  if (withFlag && info().saveFlag) Data.setFlag(saveflag::npc(sprite), true);
}

// The jump's target is the character's own cell, so it lands where it started.
void Npc::hop(const std::string& event) {
  JumpOptions options;
  options.silent = jumpSound.empty();
  state = std::make_shared<JumpState>(*this, x, y, PieceEvent{id, event, std::nullopt, std::nullopt, {}},
                                      options);
}

// The event carries this character's id, and `other` travels with it untouched, so a later step
// can still find a piece made now.
void Npc::after(double seconds, const std::string& event, std::optional<PieceId> other) {
  board->stage().startTimer(pieceTimerName(sprite, id), seconds,
                            PieceEvent{id, event, other, std::nullopt, {}});
}

// The caller keeps the returned id, because the flux has to be taken off the board by whoever
// asked for it.
PieceId Npc::addFlux(bool appearing) {
  Board& b = *board;
  const PieceId flux = b.fluxMaker->make(b, id, int(x), int(y), appearing, 16, 18);
  Piece& f = b.piece(flux);
  f.offX = -1;
  f.offY = 3;
  return b.addObject(flux);
}

void Npc::restartStage() {
  StageContext& stage = board->stage();
  // The checkpoint goes first, so that the retry does not start from it.
  stage.clearCheckpoint();
  stage.retry();
}

// The order matters. `t` advances first because a kind's hook may read it, and the state runs
// before the animation is chosen, so a change of state shows in the same frame. Only the strip on
// show advances; the other one stands still.
void Npc::update(double dt) {
  t += dt;
  updateState(dt);
  currentAnimation().update(dt);
  if (info().update) info().update(*this, dt);
}

void Npc::draw(int px, int py, double) {
  if (!visible) return;
  auto& g = platform::get().graphics();
  g.setColor(255, 255, 255, 255);
  // The shadow ignores offX and offY, so it stays on the ground while the character moves up and
  // down above it.
  if (shadowImage && shadow.frameCount()) shadow.draw(*shadowImage, px, py - 6);
  if (image && currentAnimation().frameCount()) currentAnimation().draw(*image, px + offX, py - 10 + offY);
}

void Npc::dumpOwn(Dump& d) const {
  auto anim = [](const anim::Animation& a) {
    return std::to_string(a.position()) + "@" + Dump::number(a.timer());
  };
  std::string list;
  // Single-strip kinds list slot 0 only. Each slot gives the idle animation and then the talking
  // one, with the shadow closing the list.
  for (size_t i = 0; i < (info().perDirection ? 4u : 1u); ++i)
    list += anim(idle[i]) + " " + anim(talking[i]) + " ";
  list += anim(shadow);
  d.field("sprite", sprite)
      .raw("conversation", conversation.dump())
      .field("boss", boss)
      .field("keepDir", keepDir)
      .field("idleClock", idleClock)
      .field("t", t)
      .field("animations", list);
}

// An unknown sprite is an error in the map, while a character already met is an ordinary refusal.
// The two results stay distinct for the caller.
Made makeNpc(const MakeArgs& a) {
  std::optional<NpcKind> kind = npcKindOf(a.text);
  if (!kind) return MakeError{"no character \"" + a.text + "\""};
  std::optional<PieceId> id = Npc::make(*kind, a.name, a.x, a.y, a.board);
  if (!id) return Declined{};
  return a.board.addObject(*id);
}

Made makeBoss(const MakeArgs& a) {
  std::optional<PieceId> id = Npc::make(NpcKind::vexlin, "bossfight", a.x, a.y, a.board, int(a.number));
  if (!id) return Declined{};
  Npc& vexlin = *a.board.as<Npc>(*id);
  // These are set before addObject, so the piece is already a blocking boss when it enters the
  // board.
  vexlin.block = true;
  vexlin.boss = true;
  return a.board.addObject(*id);
}

namespace npcsteps {

void restart(Npc& n) {
  // The next attempt is built at once: it must already find the flag.
  if (n.info().saveFlag) Data.setFlag(saveflag::npc(n.sprite), true);
  n.restartStage();
}

// The clock runs only in the idle state and restarts from zero at each jump, dropping any excess.
// With steps of 0.25 s the second one reaches 0.5, passes 0.4 and causes a jump.
void idleJumps(Npc& n, double dt) {
  if (!n.state || n.state->name != StateName::idle) return;
  n.idleClock += dt;
  anim::Animation& idle = n.idleAnimation();
  const double limit = idle.position() == 3 ? Npc::IDLE_JUMP_BLINK : Npc::IDLE_JUMP;
  if (n.idleClock <= limit || idle.frameCount() == 0) return;
  n.idleClock = 0;
  // A draw from 0 up to but not including 1 gives frames 1 to 4: 0.6 gives 1 + floor(2.4) = 3,
  // which then stays for the short blink limit.
  idle.gotoFrame(1 + int(std::floor(n.board->stage().random() * 4)));
}

namespace {

void hopApproach(Npc& n, bool) {
  n.focus();
  SFX.play("flag");
  n.hop("landed");
}

void landAndTalk(Npc& n, const PieceEvent& e) {
  if (e.event != "landed") return;
  n.startConversation();
  n.meet();
}

// The turn comes first, so the character already faces the hero when the conversation opens.
void landTurnAndTalk(Npc& n, const PieceEvent& e) {
  if (e.event == "landed") faceHero(n);
  landAndTalk(n, e);
}

} // namespace

// The record is returned by value, so each kind can adjust its own copy, such as the offsets.
// perDirection stays false: idle is row 1 and talking row 2 for every facing.
NpcKindInfo hopper(NpcKind kind, const char* sprite, int frameW, int frameH, const char* achievement,
                   bool turns) {
  NpcKindInfo k;
  k.kind = kind;
  k.sprite = sprite;
  k.frameW = frameW;
  k.frameH = frameH;
  k.idle = {1, "1-4", 1};
  k.talking = {2, "1-4", 0.08};
  k.doneSound = "floorunlock";
  k.saveFlag = true;
  k.achievement = achievement;
  k.approach = hopApproach;
  k.ending = restart;
  k.update = idleJumps;
  k.onEvent = turns ? landTurnAndTalk : landAndTalk;
  return k;
}

void faceHero(Npc& n) {
  Board& b = *n.board;
  const PieceId hero = b.stage().character();
  // Without a hero that resolves, the character keeps its present facing.
  if (b.resolves(hero)) n.turnto(b.piece(hero));
}

} // namespace npcsteps
