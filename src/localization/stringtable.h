// The form of a language's string table: interface texts by their English
// wording, stage names, conversations, tutorials and the longer pages.
#pragma once

#include "lib/anim.h"

#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace localization {

// What a conversation line may ask of the stage instead of showing a text.
enum class ConversationAction { jumpnpc, facenpc, jump };

// A text in rich-text markup, or an action.
using ConversationLine = std::variant<std::string, ConversationAction>;
using ConversationLines = std::vector<ConversationLine>;
// One list of lines, or one per level (level 1 first) for a levelled id
// such as "bossfight".
using Conversation = std::variant<ConversationLines, std::vector<ConversationLines>>;

// Seconds a frame shows: absent (the panel's default), one for all, or one
// per frame of the range.
using FrameSeconds = std::variant<std::monostate, double, std::vector<double>>;

struct TutorialPage {
  std::string text;
  anim::Columns frames; // "3" or "1-4"
  FrameSeconds seconds;
};

struct TutorialFrames {
  anim::Columns frames;
  FrameSeconds seconds;
};

struct Tutorial {
  std::vector<TutorialPage> pages;
  std::string title;
  int frames = 1; // columns of the tutorial's sprite sheet
  // Shown on every page instead of the page's own frames.
  std::optional<TutorialFrames> staticFrames;
  // Opens after a character's conversation instead of at the stage's start.
  bool activated = false;
  std::optional<std::string> achievement; // awarded when it is closed
};

// A record without static frames, activation or achievement, as most are.
inline Tutorial tutorial(std::string title, int frames, std::vector<TutorialPage> pages) {
  Tutorial t;
  t.title = std::move(title);
  t.frames = frames;
  t.pages = std::move(pages);
  return t;
}

using Texts = std::map<std::string, std::string, std::less<>>;

struct StringTable {
  // Plain keys (the English text) and code keys.
  Texts texts;
  // Stage address ("1-1-1") to the stage's name.
  Texts stagenames;
  std::map<std::string, Conversation, std::less<>> conversations;
  std::map<std::string, Tutorial, std::less<>> tutorials, tutorialsmobile;
  std::vector<std::string> intro, twitchmessages, credits;
};

// The frame durations of the gem tutorials: five times 1 and 0.2, then 1,
// 0.5 and four times 0.1; again five times 1 and 0.2, then 1, 0.5 and five
// times 0.1.
inline constexpr std::array<double, 33> gemAnimSequence{
    1,   0.2, 1,   0.2, 1,   0.2, 1,   0.2, 1,   0.2, 1,   0.5, 0.1, 0.1, 0.1, 0.1, 1,
    0.2, 1,   0.2, 1,   0.2, 1,   0.2, 1,   0.2, 1,   0.5, 0.1, 0.1, 0.1, 0.1, 0.1,
};

} // namespace localization
