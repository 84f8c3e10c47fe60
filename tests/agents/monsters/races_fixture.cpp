/*
 * Builds the stage world with sounds loaded and a long list of equal random values, and answers
 * the tests' questions by counting log lines, recorded plays, draw records and pieces on a cell.
 */
#include "races_fixture.h"

#include "agents/monsters/monster.h"
#include "sfx.h"

#include <gtest/gtest.h>

#include <algorithm>

RaceEnv::RaceEnv(int w, int h) : StageEnv(w, h) {
  SFX.load(*audio, random, soundTable());
  audio->clearCalls();
  // The heroes' idle looks and the hats draw on it; a test that cares
  // scripts its own.
  stage.randoms.assign(100000, 0.5);
}

int RaceEnv::count(const std::string& entry) const { return int(std::count(log.begin(), log.end(), entry)); }

int RaceEnv::played(const std::string& file) const {
  int n = 0;
  for (const auto& c : audio->calls())
    if (c.kind == platform::audio::Call::Kind::Play && c.path.ends_with("/" + file + ".ogg")) ++n;
  return n;
}

std::vector<platform::headless::DrawRecord> RaceEnv::drawsOf(const std::string& sheet) {
  // Earlier passes stay in the recorder, so only records past this index belong to this draw.
  const size_t before = g->draws().size();
  board->draw(DrawLayer::objects);
  std::vector<platform::headless::DrawRecord> out;
  for (size_t i = before; i < g->draws().size(); ++i)
    if (g->draws()[i].textureName.find(sheet) != std::string::npos) out.push_back(g->draws()[i]);
  return out;
}

int RaceEnv::onCell(int x, int y, PieceType type) const {
  int n = 0;
  for (PieceId id : board->getObjects(x, y, true))
    if (board->piece(id).type == type) ++n;
  return n;
}

MonsterReaction reactionOf(Monster& m) {
  std::optional<MonsterReaction> r;
  for (int i = 0; i < 3 && !r; ++i)
    r = m.react();
  EXPECT_TRUE(r);
  return r ? *r : MonsterReaction{};
}
