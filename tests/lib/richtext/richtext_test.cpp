// Rich text over the one-pixel font (every letter one pixel wide), drawn by
// the recording back end. Every dt is exact in binary, so clocks compare
// exactly.
#include "elements/widget_fixture.h"
#include "lib/richtext.h"
#include "random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using platform::gfx::DrawKind;
using richtext::Kind;
using richtext::newEffect;
using richtext::newText;

// Adds nothing to WidgetTest; it gives these tests a suite name of their own.
class RichTextTest : public WidgetTest {};

// "[a][b:_]": each letter with the marks of the kinds it carries.
std::string describe(const richtext::RichText& t) {
  // The character at position k marks the effect in slot k, so this string has to follow the order
  // of the kinds and cover KIND_COUNT of them. Marks come out in that order, not in the order of
  // the markup.
  static const char* marks = "_$*sfrbjw";
  std::string out;
  for (const auto& l : t.letters) {
    out += "[" + l.l;
    std::string kinds;
    for (size_t k = 0; k < richtext::KIND_COUNT; ++k)
      if (l.effects[k]) kinds += marks[k];
    if (!kinds.empty()) out += ":" + kinds;
    out += "]";
  }
  return out;
}

// The letters grouped by line, "|" for each line passed.
std::string byLine(const richtext::RichText& t) {
  std::string out;
  int line = 1;
  // A newline belongs to the line it ends, so it is written before the bar. A text ending in a
  // newline shows no final bar, because no letter stands on the empty last line.
  for (const auto& l : t.letters) {
    for (; line < l.line; ++line)
      out += "|";
    out += l.l;
  }
  return out;
}

TEST_F(RichTextTest, ParsesMarkupIntoLettersAndTheirEffects) {
  // The overlay's announcement: the message blinks, the name blinks bold
  // and is shown as written.
  std::string announced;
  for (char ch : std::string("New solution from "))
    announced += std::string("[") + ch + ":b]";
  // The name follows "§", so its "_" and "#" are plain letters here, while blink and the second
  // kind stay on from before it.
  announced += "[T:bj][_:bj][#:bj][m:bj]";
  struct Case {
    std::string markup, letters;
  };
  // Each row is one parsing rule. The malformed byte's literal is split in two because the "b"
  // after it would otherwise be read as a further hex digit of the escape.
  const Case cases[] = {
      {"a_b_c", "[a][b:_][c]"},
      {"§_§", "[_]"},
      {"#xa", "[a]"},           // names nothing, consumed
      {"##a", "[a]"},           // the second "#" is the effect character
      {"#§_a§b", "[a:_][b:_]"}, // "#§" does not switch literal mode
      {"#_a_b", "[a:_][b]"},    // "#_" and "_" switch the same bold
      {"$a#$b", "[a:$][b]"},
      {"a#", "[a]"},             // trailing "#"
      {"x*yz", "[x][y:*][z:*]"}, // unmatched toggle runs to the end
      {"#sa#fb#rc", "[a:s][b:sf][c:sfr]"},
      {"#wa#w#b#jb", "[a:w][b:bj]"},
      {"#bNew solution from #j§T_#m", announced},
      {"a\nb", "[a][\n][b]"},
      {"a\xff"
       "b",
       "[a][\xff][b]"}, // a malformed byte is one letter
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    EXPECT_EQ(describe(*newText(c.markup)), c.letters);
  }
}

TEST_F(RichTextTest, TellsWhatMarkupLeavesOpenAtItsEnd) {
  struct Case {
    std::string markup;
    bool clear, literal, pending;
    int kindsOn;
  };
  // In "#b#jx#b" the second "#b" closes the first and leaves "j" open, hence one kind on. In
  // "#x#§" both pairs are consumed without effect, so the state is clear.
  const Case cases[] = {
      {"_a_ #sb#s §_§", true, false, false, 0}, {"a_b", false, false, false, 1},
      {"#b#jx#b", false, false, false, 1},      {"§Tim", false, true, false, 0},
      {"end#", false, false, true, 0},          {"#x#§", true, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    // clear() has to be false as soon as a kind is on, literal mode is open or a "#" waits for its
    // character; the rows try these one at a time.
    const auto state = richtext::MarkupState::after(c.markup);
    EXPECT_EQ(state.clear(), c.clear);
    EXPECT_EQ(state.literal, c.literal);
    EXPECT_EQ(state.pending, c.pending);
    EXPECT_EQ(std::count(state.on.begin(), state.on.end(), true), c.kindsOn);
  }
}

TEST_F(RichTextTest, LettersAreNumberedWithNewlinesAndMalformedBytesMeasureAsTheDefault) {
  auto t = newText("a\n\xff"
                   "é");
  // Four letters from five bytes: "é" takes two bytes and the malformed byte counts as a letter by
  // itself.
  ASSERT_EQ(t->letters.size(), 4u);
  for (size_t i = 0; i < 4; ++i)
    EXPECT_EQ(t->letters[i].number, int(i + 1));
  EXPECT_TRUE(t->letters[1].special);
  EXPECT_EQ(t->letters[1].getWidth(), 0);
  EXPECT_EQ(t->letters[2].code, U'\uFFFD');
  EXPECT_EQ(t->letters[2].getWidth(), 1);
  EXPECT_EQ(t->letters[3].code, U'é'); // the thin font lacks it: the default's width
  EXPECT_EQ(t->letters[3].getWidth(), 1);

  auto empty = newText("");
  EXPECT_TRUE(empty->letters.empty());
  EXPECT_EQ(empty->lines, 1);
  // Toggles and a trailing "#" yield no letters.
  EXPECT_EQ(newText("_#w#")->letters.size(), 0u);
}

TEST_F(RichTextTest, WhiteColoursAtParseAndOtherLettersStartBlack) {
  // No update runs in this test, so the white has to be set by the parse itself.
  auto t = newText("a#wb");
  EXPECT_EQ(t->letters[0].color, (platform::gfx::Color{0, 0, 0, 255}));
  EXPECT_EQ(t->letters[1].color, (platform::gfx::Color{255, 255, 255, 255}));
}

// Also checks that the three channels agree, so a tinted letter fails here instead of passing on
// its red alone.
float grey(const richtext::Letter& l) {
  EXPECT_EQ(l.color.r, l.color.g);
  EXPECT_EQ(l.color.r, l.color.b);
  return l.color.r;
}

TEST_F(RichTextTest, WaveEffectsRunAlongTheTextFromEachLettersNumber) {
  auto t = newText("_ab_#fcd#f#ref");
  // A zero step applies the effects without moving their clocks, which shows each clock starting
  // at its letter's number.
  t->update(0);
  for (int i : {1, 2})
    EXPECT_FLOAT_EQ(grey(t->letters[i - 1]), float(80 + 40 * (std::sin(i) + 1) / 2));
  // A quarter second adds 1 to the bold clock, 4 a second, and 2.5 to the fly and rainbow clocks,
  // 10 a second.
  t->update(0.25);
  for (int i : {1, 2})
    EXPECT_FLOAT_EQ(grey(t->letters[i - 1]), float(80 + 40 * (std::sin(i + 1.0) + 1) / 2));
  // fly: clock 3 and 4, then 2.5 further.
  EXPECT_EQ(t->letters[2].dY, std::floor(2 * std::sin(3 + 2.5)));
  // The floor keeps offsets on whole pixels: 2 * sin(5.5) is about -1.41 and gives -2 for "c", 2 *
  // sin(6.5) is about 0.43 and gives 0 for "d".
  EXPECT_EQ(t->letters[3].dY, std::floor(2 * std::sin(4 + 2.5)));
  // rainbow: clock 5 and 6, then 2.5 further.
  for (int i : {5, 6}) {
    const double c = i + 2.5;
    const auto& col = t->letters[i - 1].color;
    // The channels follow the same wave between 0 and 160, with green 10 and blue 15 ahead of red
    // on the clock.
    EXPECT_FLOAT_EQ(col.r, float(160 * (std::sin(c) + 1) / 2));
    EXPECT_FLOAT_EQ(col.g, float(160 * (std::sin(c + 10) + 1) / 2));
    EXPECT_FLOAT_EQ(col.b, float(160 * (std::sin(c + 15) + 1) / 2));
  }
}

TEST_F(RichTextTest, WrongAndShakeJitterByMinusOneOrZeroOnlyWhenTheirClocksTrip) {
  Random random(7);
  auto t = newText("*a#sb");
  // The jitter draws from this seeded generator, so the run repeats exactly.
  t->random = &random;
  t->update(1.0 / 32); // wrong's clock 1/32: no trip
  EXPECT_EQ(t->letters[0].dX, 0);
  EXPECT_EQ(t->letters[0].dY, 0);
  EXPECT_EQ(grey(t->letters[0]), 0);
  // shake starts at 2 (its number): it trips at once and resets.
  EXPECT_EQ(t->letters[1].effects[size_t(Kind::Shake)]->clock, 0);
  t->update(1.0 / 32); // 1/16 > 0.05: trips
  EXPECT_EQ(grey(t->letters[0]), 120);
  EXPECT_EQ(t->letters[0].effects[size_t(Kind::Wrong)]->clock, 0);

  // Comparing the sets below demands that both -1 and 0 turn up and that nothing else does. A step
  // of 1/16 is past the 0.05 limit, so wrong's letter is jittered again on each pass.
  std::set<double> wrongX, wrongY, shakeY;
  for (int i = 0; i < 400; ++i) {
    t->update(1.0 / 16);
    wrongX.insert(t->letters[0].dX);
    wrongY.insert(t->letters[0].dY);
    shakeY.insert(t->letters[1].dY);
  }
  EXPECT_EQ(wrongX, (std::set<double>{-1, 0}));
  EXPECT_EQ(wrongY, (std::set<double>{-1, 0}));
  EXPECT_EQ(shakeY, (std::set<double>{-1, 0}));
}

// Grey of a lone blinking letter, sampled every 1/256 s from the start.
std::vector<float> blinkGreys(const std::string& markup, int steps) {
  auto t = newText(markup);
  std::vector<float> out;
  // Entry i is taken after i + 1 steps, at (i + 1) / 256 s; the checks on these samples add that
  // one back.
  for (int i = 0; i < steps; ++i) {
    t->update(1.0 / 256);
    out.push_back(t->letters[0].color.r);
  }
  return out;
}

TEST_F(RichTextTest, BlinkFlashesDarkThreeTimesThenStaysLit) {
  struct Case {
    std::string markup;
    float lit;
  };
  // The third row carries both kinds, and the lit grey is then the 80 of "j", not the 250 of "b".
  for (const Case& c : {Case{"#ba", 250}, Case{"#ja", 80}, Case{"#b#ja", 80}}) {
    SCOPED_TRACE(c.markup);
    auto greys = blinkGreys(c.markup, 256); // one second; clock 18 at 18/35 s
    int flashes = 0;
    for (size_t i = 0; i < greys.size(); ++i) {
      EXPECT_TRUE(greys[i] == 0 || greys[i] == c.lit) << greys[i];
      // Counts a flash at its first dark sample, so a long dark stretch counts once.
      if (greys[i] == 0 && (i == 0 || greys[i - 1] != 0)) ++flashes;
      // 18 / 35 * 256 is about 131.7, so the letter must be lit from the 132nd step on.
      if (i + 1 > 18.0 / 35 * 256) {
        EXPECT_EQ(greys[i], c.lit) << "after clock 18, step " << i;
      }
    }
    EXPECT_EQ(flashes, 3);
    // The first flash begins once clock passes pi/6.
    const size_t first = size_t(std::find(greys.begin(), greys.end(), 0.f) - greys.begin());
    // pi / 6 / 35 * 256 is about 3.83, so the fourth step is the first dark one, at index 3.
    EXPECT_EQ(first + 1, size_t(std::ceil(M_PI / 6 / 35 * 256)));
  }
}

TEST_F(RichTextTest, AnInactiveLettersEffectsDoNotAdvance) {
  auto t = newText("_ab");
  // At 32 letters a second the 1/32 s step below brings the reveal to exactly one letter.
  t->addEffect(newEffect("scroll", 0, 32));
  t->update(0); // the reveal has not reached either letter
  t->update(1.0 / 32);
  // The letter gains a full step of bold, 4 / 32, in the very update that reveals it, so the
  // reveal has to run before the letters' own effects.
  EXPECT_EQ(t->letters[0].effects[size_t(Kind::Bold)]->clock, 1 + 4.0 / 32);
  EXPECT_EQ(t->letters[1].effects[size_t(Kind::Bold)]->clock, 2);
  EXPECT_FALSE(t->letters[1].visible);
  EXPECT_EQ(grey(t->letters[1]), 0);
}

TEST_F(RichTextTest, ArrangesAndWrapsInFontPixels) {
  struct Case {
    std::string markup;
    std::optional<double> width;
    double spacingX;
    std::string lines;
    int count;
  };
  // In the first row "ab c" fills the width of 4 and "d" would make 5, so the line goes back to
  // the space and "cd" moves down. In the fifth row spacing makes each letter advance 2, so "ab"
  // fills the width and the space still stays on its line.
  const Case cases[] = {
      {"ab cd ef", 4, 0, "ab |cd |ef", 3},
      // No space on the first line: the fifth letter overflows and stays.
      {"abcdefgh ij", 4, 0, "abcde|fgh |ij", 3},
      // A wrap after a newline never rewinds to a space of an earlier line.
      {"a b\ncdefg", 4, 0, "a b\n|cdefg", 3},
      {"abcdefghij", 4, 0, "abcde|fghij", 3},
      {"ab cd", 4, 1, "ab |cd", 2},
      {"ab cd ef\ngh", std::nullopt, 0, "ab cd ef\n|gh", 2},
      {"ab\n", std::nullopt, 0, "ab\n", 2}, // the empty last line counts
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.markup);
    auto t = newText(c.markup);
    t->width = c.width;
    t->spacing.x = c.spacingX;
    t->arrange();
    EXPECT_EQ(byLine(*t), c.lines);
    EXPECT_EQ(t->lines, c.count);
    // Each line starts at x 0, y one advance below the last.
    double x = 0;
    int line = 1;
    for (const auto& l : t->letters) {
      // x restarts at each new line. The sum adds a letter's full advance for a newline as well,
      // which does no harm because nothing follows it on its line.
      if (l.line != line) x = 0, line = l.line;
      EXPECT_EQ(l.x, x) << l.l;
      EXPECT_EQ(l.y, 15 * (l.line - 1)) << l.l;
      x += 1 + c.spacingX;
    }
  }

  auto t = newText("ab cd");
  t->spacing.y = 12;
  t->width = 3;
  t->arrange();
  // A set vertical spacing replaces the default advance of 15 instead of adding to it.
  EXPECT_EQ(t->letters[3].y, 12);
  // With a wrap width set, getWidth() returns that width, while getWidth(true) returns the 5
  // pixels the letters take unwrapped.
  EXPECT_EQ(t->getWidth(), 3);
  EXPECT_EQ(t->getWidth(true), 5);
  t->width.reset();
  t->spacing.x = 1;
  // Five letters of one pixel plus one of spacing each: the space after the last letter counts.
  EXPECT_EQ(t->getWidth(), 10);
}

// Steps a reveal by dt until `until` seconds, noting what it reports.
struct Reveal {
  // The text's hooks hold a pointer to this object, so a Reveal must stay in place for as long as
  // its text is updated. The text is arranged before the effect is added, so the letters have
  // their line numbers when the reveal reports them.
  std::shared_ptr<richtext::RichText> text;
  std::vector<std::string> events;
  Reveal(const std::string& markup, double speed, std::optional<double> width = {}) : text(newText(markup)) {
    text->width = width;
    text->arrange();
    text->addEffect(newEffect(
        "scroll", 0, speed, [this](int line) { events.push_back("line " + std::to_string(line)); },
        [this] { events.push_back("done"); }));
  }
  int shown() const {
    int n = 0;
    // A letter counts when it is both visible and active; the bool adds 0 or 1.
    for (const auto& l : text->letters)
      n += l.visible && l.active;
    return n;
  }
};

TEST_F(RichTextTest, RevealShowsLettersAtItsSpeedAndFinishesFiveLettersLater) {
  Reveal r("abcdefghij", 40);
  EXPECT_EQ(r.shown(), 0);
  // Each step adds 40 / 64 = 0.625 to the clock: step 16 reaches 10 and shows the tenth letter,
  // step 24 reaches 15.
  for (int step = 1; step <= 24; ++step) {
    r.text->update(1.0 / 64);
    EXPECT_EQ(r.text->letters[9].visible, step >= 16) << step; // 0.25 s
  }
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "done"), 0); // exactly 0.375 s
  // The clock must pass the letter count plus five, not merely reach it, so 15 is not yet the end
  // and 15.625 is.
  r.text->update(1.0 / 64);
  EXPECT_EQ(std::count(r.events.begin(), r.events.end(), "done"), 1);
  EXPECT_TRUE(r.text->effect("scroll")->done);
  // On finishing, the clock is set back to the number of letters.
  EXPECT_EQ(r.text->effect("scroll")->clock, 10);
  for (const auto& l : r.text->letters)
    EXPECT_EQ(l.sX, 1);
  // After done the step changes nothing and reports nothing.
  auto before = r.events;
  r.text->update(1);
  EXPECT_EQ(r.events, before);
  EXPECT_EQ(r.shown(), 10);
}

TEST_F(RichTextTest, NewLinesAreReportedAsLettersSettleAndTheRestAfterDone) {
  // Lines: "abcde", "fghij", "klmn"; settling letters 1, 5, 9, 13.
  Reveal r("abcdefghijklmn", 40, 4);
  std::vector<std::vector<std::string>> perUpdate;
  for (int i = 0; i < 5; ++i) {
    r.events.clear();
    r.text->update(1.0 / 8); // five letters an update
    perUpdate.push_back(r.events);
  }
  using V = std::vector<std::string>;
  EXPECT_EQ(perUpdate[0], V{});
  EXPECT_EQ(perUpdate[1], (V{"line 1", "line 1"}));
  EXPECT_EQ(perUpdate[2], (V{"line 2"}));
  // At 20 the clock has passed 14 + 5, so the end is reported first and the line of letter 13
  // follows in the same update.
  EXPECT_EQ(perUpdate[3], (V{"done", "line 3"}));
  EXPECT_EQ(perUpdate[4], V{});
}

TEST_F(RichTextTest, NewestLettersSwellFromOneAndAHalf) {
  Reveal r("abcdefghij", 32);
  r.text->update(0.25); // clock 8
  // The eighth letter has just appeared at 1.5, and each letter before it is 0.1 smaller until the
  // size reaches 1. The sixth is 2 behind the clock: 1.5 - 0.2 = 1.3.
  const double expected[] = {1, 1, 1, 1.1, 1.2, 1.3, 1.4, 1.5};
  for (size_t i = 0; i < 8; ++i) {
    EXPECT_DOUBLE_EQ(r.text->letters[i].sX, expected[i]) << i;
    EXPECT_DOUBLE_EQ(r.text->letters[i].sY, expected[i]) << i;
  }
  EXPECT_FALSE(r.text->letters[8].visible);
}

TEST_F(RichTextTest, AnEmptyTextFinishesFiveLettersAfterTheStart) {
  Reveal r("", 40);
  r.text->update(1.0 / 16);
  // Each step adds 2.5. With no letters the limit is 0 + 5, which has to be passed, so the third
  // step at 7.5 ends the reveal.
  r.text->update(1.0 / 16); // clock exactly 5
  EXPECT_TRUE(r.events.empty());
  r.text->update(1.0 / 16);
  EXPECT_EQ(r.events, std::vector<std::string>{"done"});
}

TEST_F(RichTextTest, ANewlineCountsForTheRevealButIsNeverDrawn) {
  Reveal r("a\nb", 40);
  // 2 / 40 is not exact in binary; the extra 1/128 s puts the clock near 2.31, clear of the edge
  // at 2.
  r.text->update(2.0 / 40 + 1.0 / 128); // clock 2.3: "a" and the newline
  EXPECT_FALSE(r.text->letters[2].visible);
  r.text->update(1.0 / 40);
  EXPECT_TRUE(r.text->letters[2].visible);
  gfx->forget();
  r.text->draw();
  auto glyphs = drawsOf(DrawKind::Glyph);
  ASSERT_EQ(glyphs.size(), 2u);
  EXPECT_EQ(glyphs[0]->text, "a");
  EXPECT_EQ(glyphs[1]->text, "b");
}

TEST_F(RichTextTest, ASecondScrollReplacesTheFirst) {
  int firstDone = 0, secondDone = 0;
  auto t = newText("abc");
  t->addEffect(newEffect("scroll", 0, 40, {}, [&] { ++firstDone; }));
  // The clock is at 2.5, so two letters are out before the second reveal is added.
  t->update(1.0 / 16);
  EXPECT_TRUE(t->letters[1].visible);
  t->addEffect(newEffect("scroll", 0, 40, {}, [&] { ++secondDone; }));
  EXPECT_EQ(t->effects.size(), 1u);
  // The new reveal starts from nothing and hides letters the first had already shown.
  EXPECT_FALSE(t->letters[0].visible);
  for (int i = 0; i < 8; ++i)
    t->update(1.0 / 16);
  // The replaced reveal never reports its end, though the updates would have carried it past 3 +
  // 5.
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
  EXPECT_THROW(newEffect("fade"), std::invalid_argument);
}

TEST_F(RichTextTest, DrawsEachLetterAtItsOffsetMagnifiedAboutItsPoint) {
  auto t = newText("ab\ncd");
  t->x = 10, t->y = 20;
  t->letters[0].dX = 2, t->letters[0].dY = -1;
  t->letters[1].sX = -1.5, t->letters[1].sY = 1.5;
  // An invisible letter is still drawn, in a fully transparent colour, which is why "c" is among
  // the four glyphs below.
  t->letters[3].visible = false;
  t->letters[4].color = {100, 110, 120, 200};
  gfx->forget();
  t->draw();
  auto glyphs = drawsOf(DrawKind::Glyph);
  ASSERT_EQ(glyphs.size(), 4u); // the newline draws nothing
  struct Expect {
    std::string text;
    float tx, ty, a, d;
    platform::gfx::Color color;
  };
  // The point is text position plus letter position plus offset: "a" lies at 10 + 0 + 2 and 20 + 0
  // - 1, and "d" at 10 + 1 and 20 + 15. The letter's scale goes into a and d unchanged.
  const Expect expected[] = {
      {"a", 12, 19, 1, 1, {0, 0, 0, 255}},
      {"b", 11, 20, -1.5, 1.5, {0, 0, 0, 255}},
      {"c", 10, 35, 1, 1, {0, 0, 0, 0}},
      {"d", 11, 35, 1, 1, {100, 110, 120, 200}},
  };
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(expected[i].text);
    EXPECT_EQ(glyphs[i]->text, expected[i].text);
    EXPECT_EQ(glyphs[i]->transform.tx, expected[i].tx);
    EXPECT_EQ(glyphs[i]->transform.ty, expected[i].ty);
    EXPECT_EQ(glyphs[i]->transform.a, expected[i].a);
    EXPECT_EQ(glyphs[i]->transform.d, expected[i].d);
    EXPECT_EQ(glyphs[i]->color, expected[i].color);
    // The letters share one batch, so a letter's own offset, scale or colour must not split it.
    EXPECT_EQ(glyphs[i]->batch, glyphs[0]->batch);
  }
  // The mirrored letter lies to the left of its point.
  EXPECT_LE(glyphs[1]->bounds().x1, 11);
  // The negative scale turns the glyph about x = 11, so its box extends to the left from there.
  EXPECT_LT(glyphs[1]->bounds().x0, 11);
  // The last letter's colour must not leak into later drawing.
  EXPECT_EQ(gfx->color(), (platform::gfx::Color{255, 255, 255, 255}));
}

TEST_F(RichTextTest, AMirroredLetterIsMirroredAndMagnifiedInTheSameUpdate) {
  // The one-pixel font would make w - 1 zero and hide the shift, so this test loads a wider one.
  ASSERT_EQ(makeFonts(host->assets(), "assets/fonts/quorvath.bdf"), "");
  auto t = newText("$L");
  const double w = t->letters[0].getWidth();
  ASSERT_GT(w, 1);
  t->addEffect(newEffect("scroll", 0, 40));
  t->update(1.0 / 40);
  EXPECT_EQ(t->letters[0].sX, -1.5);
  EXPECT_EQ(t->letters[0].sY, 1.5);
  // The mirrored letter is moved right to fall back into its cell. While it is swollen by 1.5 the
  // shift is divided by the same factor, and at rest it is the full w - 1.
  EXPECT_DOUBLE_EQ(t->letters[0].dX, (w - 1) / 1.5);
  for (int i = 0; i < 8; ++i)
    t->update(1.0 / 40);
  EXPECT_EQ(t->letters[0].sX, -1);
  EXPECT_DOUBLE_EQ(t->letters[0].dX, w - 1);
}

struct Pages {
  std::shared_ptr<richtext::RichText> text;
  int shown = 0;
  void show(int n) {
    // When called from the hook, this lets go of the text whose update is still running, so
    // update() has to keep that text and its hook alive until it returns.
    text = newText("page" + std::to_string(n));
    text->addEffect(newEffect("scroll", 0, 40, {}, [this] {
      // Replaces the very text whose reveal calls it.
      if (shown < 3) show(++shown);
    }));
  }
};

TEST_F(RichTextTest, AHookMayReplaceTheTextThatRunsIt) {
  Pages pages;
  // The pointer is read again on each pass, so the updates move on to the new page. A page of five
  // letters ends once its clock passes 10, on its fifth step, and four pages need 20 of the 40.
  pages.show(0);
  for (int i = 0; i < 40; ++i)
    pages.text->update(1.0 / 16);
  EXPECT_EQ(pages.shown, 3);
  EXPECT_EQ(pages.text->letters.back().l, "3");

  // A hook that adds a new reveal to its own text.
  int done = 0;
  auto t = newText("ab");
  // The function refers to itself by reference, and the effects hold copies of it, so it has to
  // outlive the updates below. The third call adds nothing and ends the chain.
  std::function<void()> again = [&] {
    if (++done < 3) t->addEffect(newEffect("scroll", 0, 40, {}, again));
  };
  t->addEffect(newEffect("scroll", 0, 40, {}, again));
  for (int i = 0; i < 20; ++i)
    t->update(1.0 / 16);
  EXPECT_EQ(done, 3);
}

// Returns the records by value, so the next call, which clears the recorder, leaves an earlier
// result intact.
std::vector<platform::headless::DrawRecord> drawOf(platform::headless::RecordingGraphics& g,
                                                   const richtext::RichText& t) {
  g.forget();
  t.draw();
  return g.draws();
}

bool sameDraws(const std::vector<platform::headless::DrawRecord>& a,
               const std::vector<platform::headless::DrawRecord>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].text != b[i].text || a[i].color != b[i].color || a[i].bounds() != b[i].bounds()) return false;
  return true;
}

TEST_F(RichTextTest, ACopyMidRevealDrawsAsTheOriginalAndKeepsItsOwnHooks) {
  // The markup leaves out the two jittering kinds, whose random offsets could differ between the
  // copies.
  const std::string markup = "_ab_ #fcd#f #r#bef";
  std::vector<std::string> log;
  auto hooks = [&](const std::string& who) {
    return newEffect(
        "scroll", 0, 40, [&log, who](int) { log.push_back(who + " line"); },
        [&log, who] { log.push_back(who + " done"); });
  };
  auto a = newText(markup);
  a->width = 4, a->x = 3, a->y = 5, a->spacing.y = 12;
  a->arrange();
  a->addEffect(hooks("a"));
  // Seven steps add 1.25 each, so the clock is at 8.75: the eight letters are out but the end at
  // 13 is still ahead.
  for (int i = 0; i < 7; ++i)
    a->update(1.0 / 32);

  auto b = newText(markup);
  // The second text gets its own reveal first, and no width, position or spacing, so those have to
  // come with the copied state.
  b->addEffect(hooks("b"));
  b->copyStateFrom(*a);
  EXPECT_TRUE(sameDraws(drawOf(*gfx, *a), drawOf(*gfx, *b)));
  EXPECT_EQ(b->lines, a->lines);
  EXPECT_EQ(b->effect("scroll")->lastNewLine, a->effect("scroll")->lastNewLine);
  // So far only the original has been updated, and its earlier reports would spoil the comparison.
  log.clear();

  for (int i = 0; i < 30; ++i) {
    a->update(1.0 / 32);
    b->update(1.0 / 32);
    ASSERT_TRUE(sameDraws(drawOf(*gfx, *a), drawOf(*gfx, *b))) << i;
  }
  std::vector<std::string> fromA, fromB;
  for (auto& e : log)
    (e[0] == 'a' ? fromA : fromB).push_back(e.substr(2));
  EXPECT_EQ(fromA, fromB); // each copy reports through its own hooks, in step
  EXPECT_EQ(std::count(fromB.begin(), fromB.end(), "done"), 1);

  // A text without a reveal of its own receives the state, not the hooks.
  auto c = newText(markup);
  c->copyStateFrom(*a);
  ASSERT_NE(c->effect("scroll"), nullptr);
  EXPECT_FALSE(c->effect("scroll")->onDone);
  EXPECT_FALSE(c->effect("scroll")->onNewLine);
}

TEST_F(RichTextTest, LiteralShowsANameAsWritten) {
  struct Case {
    std::string name, after, letters;
  };
  const Case cases[] = {
      {"Tim", "", "[T][i][m]"},
      {"a_$*#b", "", "[a][_][$][*][#][b]"},
      {"x§_y", "", "[x][_][y]"}, // a "§" of its own cannot leave literal mode
      {"", "", ""},
      {"n_", "_b_c", "[n][_][b:_][c]"}, // markup after it reads normally
  };
  // The name is closed off at its end, so in "n_" followed by "_b_c" the first "_" is a letter and
  // the next ones switch bold around "b".
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(describe(*newText(richtext::literal(c.name) + c.after)), c.letters);
  }
  // A "§" inside the name is dropped, and the pair around it switches literal mode on and off
  // again.
  EXPECT_EQ(richtext::literal("x§y"), "§xy§");
}

} // namespace
