/*
 * Lays out a talk's line at the bottom of the window and reveals it. conversationLayout works in
 * virtual pixels; place multiplies by the scale s for the panel, portrait and outline, while the
 * text keeps virtual coordinates and is scaled when drawn. showLine must come before reveal, which
 * only adds an effect to the text already there. Between talks the text is null, and layout,
 * update and draw skip it.
 */
#include "guis/gamegui/conversationbox.h"

#include "boards/dump.h"

#include "elements/drawing.h"
#include "fonts.h"
#include "platform/gfx.h"

#include <algorithm>

namespace {

constexpr double WIDTH_FACTOR = 0.8;
constexpr double TEXT_INSET = 8;   // from the box's left edge
constexpr double WRAP_MARGIN = 20; // besides the portrait
constexpr double BASE_HEIGHT = 24;
constexpr double LINE_HEIGHT = 11; // of the box, a line
constexpr int MIN_LINES = 2;
constexpr double OUTLINE_INSET = 2;
constexpr double PORTRAIT_RIGHT = 9;
constexpr double PORTRAIT_TOP = 8;
constexpr double TEXT_ABOVE_PORTRAIT = 2;
constexpr double BOTTOM_MARGIN = 4;
constexpr double LINE_SPACING = 14;

} // namespace

// At 1280 by 720, s 4 and 3 lines of a font 10 high, the view is 320 by 180: the box is 256 by 24
// + 33 = 57 at (32, 119), the wrap is 256 - 20 - 30 = 206, and the last line ends at 125 + 28 + 10
// = 163, inside the outline's end at 174.
ConversationLayout conversationLayout(double windowW, double windowH, int s, int lines, double fontHeight) {
  const double vw = windowW / s, vh = windowH / s;
  ConversationLayout l;
  l.w = WIDTH_FACTOR * vw;
  // One line gets the height of two, 46; beyond that the box grows by 11 a line and the text by
  // 14, so the room under the last line shrinks.
  l.h = BASE_HEIGHT + LINE_HEIGHT * std::max(lines, MIN_LINES);
  l.x = (vw - l.w) / 2;
  l.y = vh - BOTTOM_MARGIN - l.h;
  l.outlineX = l.x + OUTLINE_INSET;
  l.outlineY = l.y + OUTLINE_INSET;
  l.outlineW = l.w - 2 * OUTLINE_INSET;
  l.outlineH = l.h - 2 * OUTLINE_INSET;
  l.portraitX = l.x + l.w - PORTRAIT_RIGHT - ConversationBox::PORTRAIT_SIZE;
  l.portraitY = l.y + PORTRAIT_TOP;
  l.wrap = l.w - WRAP_MARGIN - ConversationBox::PORTRAIT_SIZE;
  l.textX = l.x + TEXT_INSET;
  l.textY = l.portraitY - TEXT_ABOVE_PORTRAIT;
  l.lineSpacing = LINE_SPACING;
  l.lastLineBottom = l.textY + LINE_SPACING * (std::max(lines, 1) - 1) + fontHeight;
  return l;
}

ConversationBox::ConversationBox(const std::string& author) {
  bg = std::make_shared<Rectangle>(0, 0, Color{1, 1, 1, 1});
  portrait = std::make_shared<Sprite>("portraits/" + author, PORTRAIT_SIZE, PORTRAIT_SIZE);
  portrait->add("idle", 1, 1);
  portrait->add("talking", 1, "1-2", 0.1);
  portrait->play("idle");
  outline = std::make_shared<Rectangle>(0, 0, Color{0, 0, 0, 1}, Rectangle::Mode::Line);
  add(bg);
  add(portrait);
  add(outline);
}

void ConversationBox::addReveal(richtext::RichText& t) {
  // Weak, because the box owns the text and the text its effect: a strong capture would close a
  // cycle that is not freed while the text stands.
  std::weak_ptr<ConversationBox> self = std::static_pointer_cast<ConversationBox>(shared_from_this());
  t.addEffect(richtext::newEffect(
      "scroll", 0, LETTERS_PER_SECOND,
      [self](int) {
        if (auto box = self.lock(); box && box->blipSlot) box->blipSlot(*box);
      },
      [self] {
        if (auto box = self.lock(); box && box->revealDoneSlot) box->revealDoneSlot(*box);
      }));
}

void ConversationBox::showLine(const std::string& line) {
  markup = line;
  text = richtext::newText(markup);
  relayout();
}

void ConversationBox::reveal() {
  if (text) addReveal(*text);
}

void ConversationBox::clear() {
  markup.clear();
  text.reset();
}

void ConversationBox::relayout() {
  if (!text) return;
  const double fontHeight = text->font ? text->font->height() : 0;
  // The wrap is the same whatever the line count; the height follows it.
  text->width = conversationLayout(windowW, windowH, s, 1, fontHeight).wrap;
  text->spacing.y = LINE_SPACING;
  text->arrange();
  // arrange has now wrapped the text, so its line count can set the box's height.
  layout = conversationLayout(windowW, windowH, s, text->lines, fontHeight);
  text->x = layout.textX;
  text->y = layout.textY;
  place();
}

void ConversationBox::place() {
  setPos(layout.x * s, layout.y * s);
  w = layout.w * s;
  h = layout.h * s;
  bg->w = w;
  bg->h = h;
  // Children are placed relative to the box, so its origin is taken off first: a portrait at 249
  // in a box at 32, at scale 4, goes to (249 - 32) * 4 = 868.
  outline->setPos((layout.outlineX - layout.x) * s, (layout.outlineY - layout.y) * s);
  outline->w = layout.outlineW * s;
  outline->h = layout.outlineH * s;
  portrait->setPos((layout.portraitX - layout.x) * s, (layout.portraitY - layout.y) * s);
}

void ConversationBox::baseResize(double ww, double wh) {
  windowW = ww;
  windowH = wh;
  relayout();
}

void ConversationBox::baseUpdate(double dt) {
  // A hook may drop the text or this box's last holder.
  auto keep = shared_from_this();
  Element::baseUpdate(dt);
  // The local copy keeps the text alive through its own update if a hook clears it.
  if (auto t = text) t->update(dt);
}

void ConversationBox::baseDraw() {
  if (!visible) return;
  drawChildren();
  if (!text) return;
  auto& g = elements::gfx();
  g.push();
  // The text holds window positions in virtual pixels, not offsets within the box, so the scale is
  // all that is applied.
  g.scale(float(s), float(s));
  text->draw(g);
  g.pop();
}

void ConversationBox::copyStateFrom(const Element& other) {
  const auto& o = static_cast<const ConversationBox&>(other);
  markup = o.markup;
  layout = o.layout;
  windowW = o.windowW;
  windowH = o.windowH;
  text.reset();
  if (!o.text) return;
  // A text of its own with this box's hooks, then the reveal's progress.
  text = richtext::newText(markup);
  // The effect is added before copyStateFrom so that the copied progress has an effect to go to; a
  // line shown whole has none and gets none.
  if (o.text->effect("scroll")) addReveal(*text);
  text->copyStateFrom(*o.text);
}

void ConversationBox::dumpState(Dump& out) const {
  out.field("markup", markup).field("windowW", windowW).field("windowH", windowH);
  const ConversationLayout& l = layout;
  for (auto [name, v] : {std::pair{"x", l.x},
                         {"y", l.y},
                         {"w", l.w},
                         {"h", l.h},
                         {"outlineX", l.outlineX},
                         {"outlineY", l.outlineY},
                         {"outlineW", l.outlineW},
                         {"outlineH", l.outlineH},
                         {"portraitX", l.portraitX},
                         {"portraitY", l.portraitY},
                         {"textX", l.textX},
                         {"textY", l.textY},
                         {"wrap", l.wrap},
                         {"lineSpacing", l.lineSpacing},
                         {"lastLineBottom", l.lastLineBottom}})
    out.field(std::string("layout.") + name, v);
  out.field("blipSlot", bool(blipSlot)).field("revealDoneSlot", bool(revealDoneSlot));
  // The fields below read through the text, so without one the dump stops here.
  if (!text) {
    out.raw("text", "-");
    return;
  }
  out.field("text.x", text->x).field("text.y", text->y).field("text.width", text->width);
  out.field("text.lines", text->lines).field("text.letters", int(text->letters.size()));
  for (const auto& e : text->effects) {
    out.field("effect", e.name).field("start", e.start).field("clock", e.clock).field("started", e.started);
    out.field("speed", e.speed).field("lastNewLine", e.lastNewLine).field("done", e.done);
  }
}
