// The record a stage screen is built with. One record travels from a stage
// screen to every screen that replaces it for the same stage (a retry, a
// checkpoint restore, a replay), so a field once set stays set for the rest
// of that visit to the stage.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One step of a move list: a hero move, or a switch to the other hero.
enum class Move { up, down, left, right, change };
using MoveList = std::vector<Move>;

// "up", "down", "left", "right", "change".
std::string_view moveText(Move move);
std::optional<Move> moveFromText(std::string_view text);

struct StageOptions {
  // Not an aggregate: a record is filled field by field, so a new field
  // never shifts a braced list.
  StageOptions() = default;

  // The stage was won before: the completed variant of its map is loaded
  // when one exists.
  bool played = false;
  // The stage's characters are no longer made, except the second hero.
  bool conversationDone = false;
  // Fresh builds with this record after the first (none before it).
  std::optional<int> attempts;
  // The zoom a new screen starts with; absent is not the same as 0.
  std::optional<int> boardScaleOffset;
  // A move list to replay. One handle, shared by the record and the screen
  // that plays it and consumed in place, so a screen shown again goes on
  // where it stopped instead of starting the list anew.
  std::shared_ptr<MoveList> solution;
  std::optional<std::string> solutionUsername;
  std::optional<std::string> solutionNickname;
  // A restored boss stage re-runs its current wave.
  bool callConversationDone = false;
  // A trigger skips the talk and reports the conversation as done at once.
  bool interactionSuppressed = false;
};
