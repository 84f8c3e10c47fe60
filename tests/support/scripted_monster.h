// A monster whose reaction a test scripts: it logs each react and move, and
// its move walks one cell along the reaction's step (an attack stays on its
// cell as long), ending at rest as a real race's step does.
#pragma once

#include "agents/monsters/monster.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class ScriptedMonster : public Monster {
public:
  using Log = std::vector<std::string>;
  ScriptedMonster(std::string name, Log* log, int x, int y, int initiative, std::string race = "zombie");

  std::string name;
  Log* log; // none: nothing is logged
  // What react answers; none answers nothing.
  std::function<std::optional<MonsterReaction>(Board&, ScriptedMonster&)> script;
  // Seconds its walk lasts.
  double walkTime = 0.3165;

  // A reaction stepping (dx, dy), or attacking `target` when given.
  MonsterReaction reaction(int dx, int dy, std::optional<PieceId> target = std::nullopt) const;

  void draw(int, int, double) override {}
  // The base's hooks and an attack that only logs.
  Hooks hooks() const override {
    return {Hook::React, Hook::Move, Hook::OnRemoveFromBoard, Hook::OnEvent, Hook::Attack};
  }

protected:
  ScriptedMonster(const ScriptedMonster&) = default;
  std::unique_ptr<Piece> cloneImpl() const override {
    return std::unique_ptr<Piece>(new ScriptedMonster(*this));
  }
  std::optional<MonsterReaction> doReact() override;
  void doMove(const MonsterReaction& reaction, double delay) override;
  void doAttack(PieceId target, std::optional<Continuation> onDone) override;
};
