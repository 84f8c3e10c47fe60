// The box at the bottom of the stage where a character's lines appear: a
// white panel with the HUD author's portrait at its top right, an outline,
// and the line's rich text revealed letter by letter.
#pragma once

#include "element.h"
#include "elements/rectangle.h"
#include "elements/sprite.h"
#include "lib/richtext.h"

#include <functional>
#include <memory>
#include <string>

// Where the box and its parts go, in virtual pixels from the window's
// top-left corner.
struct ConversationLayout {
  double x = 0, y = 0, w = 0, h = 0;
  double outlineX = 0, outlineY = 0, outlineW = 0, outlineH = 0;
  double portraitX = 0, portraitY = 0;
  double textX = 0, textY = 0;
  double wrap = 0;        // the text's wrap width
  double lineSpacing = 0; // the text's line advance
  double lastLineBottom = 0;

  // The last wrapped line ends inside the outline.
  bool lastLineInside() const { return lastLineBottom <= outlineY + outlineH; }
};

// The one rule of the box's size: a window of windowW by windowH pixels at
// scale s, a text of `lines` wrapped lines in a font `fontHeight` high. The
// wrap width does not depend on the line count.
ConversationLayout conversationLayout(double windowW, double windowH, int s, int lines, double fontHeight);

class ConversationBox : public Element {
public:
  static constexpr int PORTRAIT_SIZE = 30;
  static constexpr double LETTERS_PER_SECOND = 45;

  // The portrait of "portraits/" + author.
  explicit ConversationBox(const std::string& author);

  std::shared_ptr<Rectangle> bg, outline;
  std::shared_ptr<Sprite> portrait;
  std::string markup;                       // the line shown
  std::shared_ptr<richtext::RichText> text; // none between talks
  ConversationLayout layout;
  double windowW = 0, windowH = 0;

  // The reveal's hooks, run on the box: a letter group came, the line is out.
  std::function<void(ConversationBox&self)> blipSlot, revealDoneSlot;

  // A new text of the line, laid out for the window, standing whole.
  void showLine(const std::string& line);
  // The text comes letter by letter, with the hooks.
  void reveal();
  // Drops the text.
  void clear();
  void relayout();

  void baseResize(double w, double h) override;
  void baseUpdate(double dt) override;
  void baseDraw() override;
  void copyStateFrom(const Element& other) override;
  void dumpState(Dump& out) const override;

private:
  void addReveal(richtext::RichText& t);
  void place();
};
