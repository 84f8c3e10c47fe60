// A board's copy carries every emitter as a value: standing decorations, a
// hero's dust mid-dissolve, a flux and a vanish with its completion. With
// the same chance the copy plays alike, and its completion reaches its own
// stage.
#include "support/stage_env.h"

#include "agents/decoration.h"
#include "agents/emitter.h"
#include "agents/flux.h"

#include <gtest/gtest.h>

namespace {

std::deque<double> script(uint64_t seed, int n) {
  Random r(seed);
  std::deque<double> out;
  for (int i = 0; i < n; ++i)
    out.push_back(r.next());
  return out;
}

} // namespace

TEST(EmitterClone, TheCopyPlaysAlikeAndCompletesOnItsOwnBoard) {
  StageEnv env;
  Board& b = *env.board;
  env.stage.randoms = script(3, 400000);
  for (const char* kind : {"torch", "drool", "candles", "eyes"}) {
    MakeArgs a{b, 1, 1};
    a.name = kind;
    ASSERT_TRUE(std::holds_alternative<PieceId>(makeDecoration(a)));
  }
  MakeArgs potion{b, 2, 1};
  potion.name = "potion";
  potion.text = "1";
  ASSERT_TRUE(std::holds_alternative<PieceId>(makeDecoration(potion)));

  Piece& hero = b.piece(env.hero("tim", 3, 3));
  hero.applyEmitter(makeEmitter("dust", b), std::nullopt);
  GameFluxMaker flux;
  b.addObject(flux.make(b, hero.id, 4, 4, true));
  Piece& holder = b.piece(env.plain("holder", 5, 2));
  auto vanish = std::make_shared<Vanish>(true, Continuation{ReportDeath{DeathMode::eaten}});
  vanish->feed(b, frameSourceOf(hero));
  holder.emitter = std::shared_ptr<Emitter>(vanish);
  env.frames(6, 1.0 / 64); // mid-dissolve

  Log copyLog;
  RecStage copyStage(&copyLog);
  copyStage.randoms = env.stage.randoms;
  std::unique_ptr<Board> copy = b.clone(copyStage);
  ASSERT_EQ(copy->dump(), b.dump());

  // The plain holder does not update its emitter; its owner does.
  for (int f = 0; f < 200; ++f) {
    for (Board* board : {&b, copy.get()}) {
      board->update(1.0 / 64);
      board->piece(holder.id).emitter->update(*board, 1.0 / 64);
    }
    ASSERT_EQ(copy->dump(), b.dump()) << f;
  }
  EXPECT_EQ(std::count(env.log.begin(), env.log.end(), "death eaten"), 1);
  EXPECT_EQ(copyLog, Log{"death eaten"});
  EXPECT_NE(copy->piece(holder.id).emitter.get(), holder.emitter.get());
}
