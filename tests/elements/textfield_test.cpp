/*
 * Checks how a text field edits its text and keeps its cursor in step. The first two tests work on
 * a bare field, and the cursor test adds a scaled parent and reads the recorded draws. The test
 * font is 1 virtual pixel wide per character, so the cursor's offset is the character count times
 * the scale.
 */
#include "elements/image.h"
#include "elements/textfield.h"
#include "interactive_fixture.h"

#include <memory>
#include <string>

namespace {

using platform::gfx::DrawKind;

TEST_F(WidgetTest, TextFieldTyping) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<size_t> maxChars;
    std::string typed;
    std::string result;
  };
  const std::string a24(24, 'a'), a25(25, 'a');
  const Case cases[] = {
      {"full at the limit", a25, 25, "b", a25},
      {"below it a whole input goes in, past the limit", a24, 25, "bc", a24 + "bc"},
      {"characters, not bytes, are counted", std::string(12, 'a') + "ããããããããããããã", 25, "b",
       std::string(12, 'a') + "ããããããããããããã"},
      {"no limit", a25 + a25, std::nullopt, "ã", a25 + a25 + "ã"},
  };
  for (const auto& c : cases) {
    auto field = std::make_shared<TextField>(c.text);
    field->maxChars = c.maxChars;
    // The limit is compared with the text as it stands before the input: 24 is below 25, so both
    // characters of "bc" go in and leave 26.
    field->textinput(c.typed);
    EXPECT_EQ(field->text, c.result) << c.name;
  }
}

TEST_F(WidgetTest, TextFieldBackspaceRemovesOneCharacter) {
  struct Case {
    std::string text, result;
  };
  // Malformed text must still shrink: a stray byte goes as one character, and a cut-off sequence
  // loses only its last byte, so "\xe3\x81" leaves "\xe3".
  const Case cases[] = {
      {"aã", "a"}, {"ã", ""}, {"", ""}, {"a\xff", "a"}, {"\xff", ""}, {"ab\xe3\x81", "ab\xe3"},
  };
  for (const auto& c : cases) {
    auto field = std::make_shared<TextField>(c.text);
    field->backspace();
    EXPECT_EQ(field->text, c.result) << '"' << c.text << '"';
  }
}

TEST_F(WidgetTest, TextFieldCursorFollowsTheTextAndBlinks) {
  auto root = std::make_shared<Element>();
  auto field = std::make_shared<TextField>("ab");
  root->add(field);
  root->setScale(4);
  field->setPos(20, 40);
  // After the text, 2 virtual pixels down.
  EXPECT_DOUBLE_EQ(field->cursor->relX, 8);
  EXPECT_DOUBLE_EQ(field->cursor->relY, 8);
  EXPECT_EQ(field->cursor->s, 4);
  field->setText("abcde");
  EXPECT_DOUBLE_EQ(field->cursor->relX, 20);
  field->textinput("f");
  field->backspace();
  field->backspace();
  // "abcdef" less two characters is "abcd": 4 x 4 = 16, and at scale 3 below 4 x 3 = 12.
  EXPECT_DOUBLE_EQ(field->cursor->relX, 16);
  root->setScale(3);
  EXPECT_DOUBLE_EQ(field->w, 12);
  EXPECT_DOUBLE_EQ(field->cursor->relX, 12);
  EXPECT_DOUBLE_EQ(field->cursor->relY, 6);
  EXPECT_DOUBLE_EQ(field->cursor->h, 27); // the cursor takes the scale too

  // cos(10 t): shown at 0.1 s, hidden at 0.2 s, shown again at 0.5 s.
  field->update(0.1);
  EXPECT_TRUE(field->cursor->visible);
  field->draw();
  ASSERT_EQ(gfx->draws().size(), 2u);
  EXPECT_EQ(gfx->draws()[0].textureName, "assets/sprites/textfield_cursor.png"); // before the text
  EXPECT_EQ(gfx->draws()[1].kind, DrawKind::Text);
  EXPECT_EQ(gfx->draws()[1].color, drawn(0, 0, 0, 1));

  field->update(0.1);
  EXPECT_FALSE(field->cursor->visible);
  gfx->forget();
  field->draw();
  ASSERT_EQ(gfx->draws().size(), 1u);
  EXPECT_EQ(gfx->draws()[0].kind, DrawKind::Text);
  // Updates add up: 0.1 + 0.1 + 0.3 = 0.5 s, where cos(5) is positive again.
  field->update(0.3);
  EXPECT_TRUE(field->cursor->visible);

  // A hidden field shows neither.
  field->setVisible(false);
  gfx->forget();
  field->draw();
  EXPECT_TRUE(gfx->draws().empty());
}

} // namespace
