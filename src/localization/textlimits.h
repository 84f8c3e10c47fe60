// How much room each screen gives its texts, in virtual pixels, so the
// screens and the checks of the string tables agree.
#pragma once

namespace textlimits {

// Intro pages: drawn 40 from the left edge, wrapped within the rest.
inline constexpr double INTRO_WRAP = 110;
inline constexpr int INTRO_LINES = 6;
inline constexpr double INTRO_LINE_ADVANCE = 12;

// Credit pages: 8 lines from 30 above the centre of the screen.
inline constexpr double CREDITS_WRAP = 120;
inline constexpr int CREDITS_LINES = 8;
inline constexpr double CREDITS_LINE_ADVANCE = 12;

// The conversation box: conversationLayout (guis/gamegui/conversationbox).

// Tutorial panel: the title on one line, a page in three.
inline constexpr double TUTORIAL_TITLE_WIDTH = 130;
inline constexpr double TUTORIAL_PAGE_WRAP = 120;
inline constexpr int TUTORIAL_PAGE_LINES = 3;

// A desktop menu is its widest text + 25 within the 160-pixel screen.
inline constexpr double MENU_TEXT_WIDTH = 135;
// The floor map's description line and the stage announcement's tail.
inline constexpr double STAGE_NAME_WIDTH = 120;
// "Stairs", "Warp Door" and "100% to unlock" on a floor node.
inline constexpr double NODE_TEXT_WIDTH = 120;
// A world's name, a space and a floor letter; or "Secret Floor".
inline constexpr double WORLD_TITLE_WIDTH = 110;
// Inside the outline of the 80-pixel victory sign.
inline constexpr double VICTORY_WIDTH = 70;
// The scoreboard's tab words.
inline constexpr double SCOREBOARD_TAB_WIDTH = 40;
// A ticker message reads while it crosses the screen in 6 s.
inline constexpr double TICKER_WIDTH = 200;

} // namespace textlimits
