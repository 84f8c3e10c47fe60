#include "lib/richtext.h"

#include "fonts.h"
#include "game.h"
#include "platform/platform.h"
#include "random.h"
#include "util_utf8.h"

#include <cmath>
#include <stdexcept>

namespace richtext {

namespace {

using platform::gfx::Color;

void setGrey(Letter& letter, double v) { letter.color.r = letter.color.g = letter.color.b = float(v); }

// The kind a character toggles: bare marks, or any character after "#".
std::optional<Kind> kindFor(char32_t c, bool afterHash) {
  switch (c) {
  case U'_':
    return Kind::Bold;
  case U'$':
    return Kind::Backwards;
  case U'*':
    return Kind::Wrong;
  default:
    break;
  }
  if (!afterHash) return std::nullopt;
  switch (c) {
  case U's':
    return Kind::Shake;
  case U'f':
    return Kind::Fly;
  case U'r':
    return Kind::Rainbow;
  case U'b':
    return Kind::Blink;
  case U'j':
    return Kind::BlinkBold;
  case U'w':
    return Kind::White;
  default:
    return std::nullopt;
  }
}

bool isMark(const util::Utf8Char& c) {
  return c.valid && (c.code == U'_' || c.code == U'$' || c.code == U'*');
}

uint64_t nextEffectId() {
  static uint64_t id = 0;
  return ++id;
}

} // namespace

LetterEffect LetterEffect::make(Kind kind, int number) {
  LetterEffect e;
  e.kind = kind;
  switch (kind) {
  case Kind::Bold:
  case Kind::Shake:
  case Kind::Fly:
  case Kind::Rainbow:
    e.clock = number;
    break;
  default:
    e.clock = 0;
    break;
  }
  return e;
}

void LetterEffect::onAdd(Letter& letter) const {
  if (kind == Kind::White) setGrey(letter, 255);
}

void LetterEffect::update(Letter& letter, double dt, Random& random) {
  switch (kind) {
  case Kind::Bold:
    clock += 4 * dt;
    setGrey(letter, 80 + 40 * (std::sin(clock) + 1) / 2);
    break;
  case Kind::Backwards:
    letter.sX = -std::abs(letter.sX);
    letter.dX = (letter.getWidth() - 1) / std::abs(letter.sX);
    break;
  case Kind::Wrong:
    clock += dt;
    if (clock > 0.05) {
      clock = 0;
      double a = random.next(), b = random.next();
      letter.dX = std::floor(a - b);
      a = random.next(), b = random.next();
      letter.dY = std::floor(a - b);
      setGrey(letter, 120);
    }
    break;
  case Kind::Shake:
    clock += 15 * dt;
    if (clock > 1) {
      letter.dY = std::floor(2 * random.next() - 1);
      clock = 0;
    }
    break;
  case Kind::Fly:
    clock += 10 * dt;
    letter.dY = std::floor(2 * std::sin(clock));
    break;
  case Kind::Rainbow:
    clock += 10 * dt;
    letter.color.r = float(160 * (std::sin(clock) + 1) / 2);
    letter.color.g = float(160 * (std::sin(clock + 10) + 1) / 2);
    letter.color.b = float(160 * (std::sin(clock + 15) + 1) / 2);
    break;
  case Kind::Blink:
  case Kind::BlinkBold: {
    clock += 35 * dt;
    const double lit = kind == Kind::Blink ? 250 : 80;
    setGrey(letter, ((std::sin(clock) + 1) / 2 < 0.75 || clock > 18) ? lit : 0);
    break;
  }
  case Kind::White:
    break;
  }
}

void Letter::addEffect(const LetterEffect& effect) {
  effects[size_t(effect.kind)] = effect;
  effect.onAdd(*this);
}

void Letter::update(double dt, Random& random) {
  if (!active) return;
  for (auto& e : effects)
    if (e) e->update(*this, dt, random);
}

void Letter::draw(platform::gfx::Graphics& g, const platform::gfx::Font& font, double ox, double oy) const {
  if (special) return;
  g.setColor(color.r, color.g, color.b, visible ? color.a : 0);
  g.printGlyph(font, code, float(ox + x + dX), float(oy + y + dY), float(sX), float(sY));
  g.setColor(255, 255, 255, 255);
}

TextEffect newEffect(std::string_view name, double start, double speed, std::function<void(int)> onNewLine,
                     std::function<void()> onDone) {
  if (name != "scroll") throw std::invalid_argument("richtext: no text effect named " + std::string(name));
  TextEffect e;
  e.start = start;
  e.clock = start;
  e.speed = speed;
  e.onNewLine = std::move(onNewLine);
  e.onDone = std::move(onDone);
  return e;
}

bool MarkupState::read(const util::Utf8Char& c) {
  if ((!literal && isMark(c)) || pending) {
    const bool afterHash = pending;
    pending = false;
    if (auto kind = c.valid ? kindFor(c.code, afterHash) : std::nullopt)
      on[size_t(*kind)] = !on[size_t(*kind)];
    return false;
  }
  if (!literal && c.valid && c.code == U'#') {
    pending = true;
    return false;
  }
  if (c.valid && c.code == U'§') {
    literal = !literal;
    return false;
  }
  return true;
}

bool MarkupState::clear() const {
  if (literal || pending) return false;
  for (bool k : on)
    if (k) return false;
  return true;
}

MarkupState MarkupState::after(std::string_view markup) {
  MarkupState state;
  util::utf8ForEach(markup, [&](const util::Utf8Char& c, size_t) { state.read(c); });
  return state;
}

RichText::RichText(std::string_view markup) : font(Fonts.regular) {
  MarkupState state;
  int number = 0;
  util::utf8ForEach(markup, [&](const util::Utf8Char& c, size_t pos) {
    if (!state.read(c)) return;
    Letter letter;
    letter.number = ++number;
    letter.l = std::string(markup.substr(pos, c.size));
    letter.code = c.code;
    letter.special = c.valid && (c.code == U'\n' || c.code == U'\r');
    letter.width = font ? font->advance(c.code) : 0;
    for (size_t k = 0; k < KIND_COUNT; ++k)
      if (state.on[k]) letter.addEffect(LetterEffect::make(Kind(k), letter.number));
    letters.push_back(std::move(letter));
  });
  arrange();
}

std::shared_ptr<RichText> newText(std::string_view markup) { return std::make_shared<RichText>(markup); }

std::string literal(std::string_view text) {
  std::string out = "§";
  util::utf8ForEach(text, [&](const util::Utf8Char& c, size_t pos) {
    if (!(c.valid && c.code == U'§')) out += text.substr(pos, c.size);
  });
  return out + "§";
}

void RichText::addEffect(TextEffect effect) {
  effect.id = nextEffectId();
  TextEffect* kept = nullptr;
  for (auto& e : effects)
    if (e.name == effect.name) kept = &(e = std::move(effect));
  if (!kept) kept = &effects.emplace_back(std::move(effect));
  // onAdd of the reveal: nothing shows until it reaches it.
  if (kept->name == "scroll")
    for (auto& letter : letters)
      letter.active = letter.visible = false;
}

const TextEffect* RichText::effect(std::string_view name) const {
  for (auto& e : effects)
    if (e.name == name) return &e;
  return nullptr;
}

TextEffect* RichText::findEffect(uint64_t id) {
  for (auto& e : effects)
    if (e.id == id) return &e;
  return nullptr;
}

void RichText::arrange() {
  double cx = 0, cy = 0;
  int line = 1;
  // Indices from 0; b bounds the search for a space to the current line, so
  // a wrap never rewinds across a line that already broke.
  size_t i = 0, b = 0;
  const size_t n = letters.size();
  while (i < n) {
    Letter& letter = letters[i];
    letter.x = cx, letter.y = cy, letter.line = line;
    cx += letter.width + spacing.x;
    const bool newline = letter.l == "\n";
    if (width && cx > *width) {
      bool found = false;
      for (size_t k = i; k-- > b;) {
        if (letters[k].l == " ") {
          b = i, i = k, found = true;
          break;
        }
      }
      if (!found) b = i + 1;
      cy += spacing.y, ++line, cx = 0;
    }
    if (newline) {
      cy += spacing.y, ++line, cx = 0;
      b = std::max(b, i + 1);
    }
    ++i;
  }
  lines = line;
}

Random& RichText::source() const { return random ? *random : game.random; }

void RichText::update(double dt) {
  // A hook may drop its owner's last reference to this text.
  auto self = weak_from_this().lock();
  std::vector<uint64_t> ids;
  for (auto& e : effects)
    ids.push_back(e.id);
  for (uint64_t id : ids)
    if (auto* e = findEffect(id); e && e->name == "scroll") runScroll(id, dt);
  Random& r = source();
  for (size_t i = 0; i < letters.size(); ++i)
    letters[i].update(dt, r);
}

void RichText::runScroll(uint64_t id, double dt) {
  TextEffect* e = findEffect(id);
  if (!e->started) e->started = true, e->clock = e->start;
  const double count = double(letters.size());
  if (!e->done) {
    e->clock += dt * e->speed;
    if (e->clock > count + 5) {
      e->done = true;
      e->clock = count;
      if (e->onDone) {
        auto hook = e->onDone; // the hook may replace this very effect
        hook();
        if (!(e = findEffect(id))) return;
      }
    }
  }
  const long n = long(std::floor(e->clock));
  for (long i = 1; i <= n && size_t(i) <= letters.size(); ++i) {
    Letter& letter = letters[size_t(i - 1)];
    letter.active = letter.visible = true;
    if (n - i < 5 && !e->done) {
      letter.sX = letter.sY = 1 + double(5 - n + i) / 10;
      continue;
    }
    letter.sX = letter.sY = 1;
    if (i > e->lastNewLine + 3) {
      e->lastNewLine = int(i);
      if (e->onNewLine) {
        auto hook = e->onNewLine;
        hook(letter.line);
        if (!(e = findEffect(id))) return;
      }
    }
  }
}

void RichText::draw() const {
  if (!platform::isSet()) return;
  draw(platform::get().graphics());
}

void RichText::draw(platform::gfx::Graphics& g) const {
  if (!font) return;
  for (const auto& letter : letters)
    letter.draw(g, *font, x, y);
}

double RichText::getWidth(bool calc) const {
  if (!calc && width) return *width;
  double sum = 0;
  for (const auto& letter : letters)
    sum += letter.width + spacing.x;
  return sum;
}

void RichText::copyStateFrom(const RichText& other) {
  if (&other == this) return;
  x = other.x, y = other.y;
  width = other.width;
  spacing = other.spacing;
  font = other.font;
  letters = other.letters;
  lines = other.lines;
  for (const auto& theirs : other.effects) {
    TextEffect* mine = nullptr;
    for (auto& e : effects)
      if (e.name == theirs.name) mine = &e;
    if (!mine) {
      mine = &effects.emplace_back();
      mine->name = theirs.name;
      mine->id = nextEffectId();
    }
    mine->start = theirs.start;
    mine->clock = theirs.clock;
    mine->started = theirs.started;
    mine->speed = theirs.speed;
    mine->lastNewLine = theirs.lastNewLine;
    mine->done = theirs.done;
  }
  // An effect the other text no longer has is gone from this one too.
  std::erase_if(effects, [&](const TextEffect& e) { return !other.effect(e.name); });
}

} // namespace richtext
