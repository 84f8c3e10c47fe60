// Story and message texts written letter by letter. A small markup gives
// each letter its own effects (pulses, jitter, waves, blinking, mirroring);
// the letters wrap at a width, and the "scroll" effect reveals them, the
// newest ones swelling as it passes.
//
// Markup: "_" bold, "$" mirrored, "*" wrong, "#" and one letter an effect
// (s shake, f fly, r rainbow, b blink, j blinkbold, w white), "§" literal
// mode. Coordinates are virtual pixels; colours are 0 to 255 a channel.
#pragma once

#include "platform/gfx.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class Random;

namespace util {
struct Utf8Char;
}

namespace richtext {

// In the order they run on a letter: where two set one property, the later
// kind wins (a name in blinkbold shows over a blinking message).
enum class Kind { Bold, Backwards, Wrong, Shake, Fly, Rainbow, Blink, BlinkBold, White };
inline constexpr size_t KIND_COUNT = 9;

// Where the markup reader stands: the kinds toggled on, literal mode, and
// a "#" waiting for its effect character.
struct MarkupState {
  std::array<bool, KIND_COUNT> on{};
  bool literal = false;
  bool pending = false;

  // Reads one character; true when it is a letter.
  bool read(const util::Utf8Char& c);
  // No effect, no literal mode and no "#" left open.
  bool clear() const;
  static MarkupState after(std::string_view markup);
};

struct Letter;

// One letter effect with its own clock.
struct LetterEffect {
  Kind kind = Kind::Bold;
  double clock = 0;

  // The effect of a kind for the letter numbered `number` (from 1): the
  // kinds whose clock starts at the letter's number take it, the others
  // ignore it.
  static LetterEffect make(Kind kind, int number);
  void onAdd(Letter& letter) const;
  void update(Letter& letter, double dt, Random& random);
};

struct Letter {
  std::string l;     // the character's bytes as written
  char32_t code = 0; // U+FFFD for a malformed byte
  int number = 0;    // position among the letters, from 1
  bool active = true;
  bool visible = true;
  bool special = false; // "\n" and "\r": never drawn
  double x = 0, y = 0;
  int line = 1;
  double dX = 0, dY = 0;
  double sX = 1, sY = 1;
  platform::gfx::Color color{0, 0, 0, 255};
  std::array<std::optional<LetterEffect>, KIND_COUNT> effects;
  float width = 0; // advance in font pixels

  float getWidth() const { return width; }
  // Keeps the effect in its kind's place (replacing one of that kind).
  void addEffect(const LetterEffect& effect);
  bool has(Kind kind) const { return effects[size_t(kind)].has_value(); }
  void update(double dt, Random& random);
  void draw(platform::gfx::Graphics& g, const platform::gfx::Font& font, double x, double y) const;
};

class RichText;

// A text effect; the only kind is "scroll", the reveal.
struct TextEffect {
  std::string name = "scroll";
  double start = 0;
  double clock = 0;
  bool started = false;
  double speed = 40; // letters a second
  int lastNewLine = -3;
  bool done = false;
  std::function<void(int line)> onNewLine;
  std::function<void()> onDone;
  uint64_t id = 0; // tells a replaced effect from its successor
};

// The reveal: `speed` letters a second from `start`. Any other name is a
// programming error and throws std::invalid_argument.
TextEffect newEffect(std::string_view name, double start = 0, double speed = 40,
                     std::function<void(int)> onNewLine = {}, std::function<void()> onDone = {});

struct Spacing {
  double x = 0;  // extra space after each letter
  double y = 15; // line advance
};

class RichText : public std::enable_shared_from_this<RichText> {
public:
  explicit RichText(std::string_view markup);
  RichText(const RichText&) = delete;
  RichText& operator=(const RichText&) = delete;

  double x = 0, y = 0;
  std::optional<double> width; // none: only newlines break lines
  Spacing spacing;
  std::shared_ptr<const platform::gfx::Font> font; // every letter's
  std::vector<Letter> letters;
  std::vector<TextEffect> effects; // at most one per name
  int lines = 1;
  // The source of every "random" of the effects; none: game.random.
  Random* random = nullptr;

  void addEffect(TextEffect effect);
  const TextEffect* effect(std::string_view name) const;
  void arrange();
  void update(double dt);
  void draw() const;
  void draw(platform::gfx::Graphics& g) const;
  // The sum of every letter's width and spacing when calc is set or no
  // width is; else the width.
  double getWidth(bool calc = false) const;

  // Everything but the hooks, for a rebuilt HUD: letters with their effects
  // and clocks, layout, origin, spacing, width and the text effects' state.
  // This text keeps its own hooks; an effect it lacks comes without any.
  void copyStateFrom(const RichText& other);

private:
  void runScroll(uint64_t id, double dt);
  TextEffect* findEffect(uint64_t id);
  Random& source() const;
};

std::shared_ptr<RichText> newText(std::string_view markup);

// A text shown as written: between "§" marks, with every "§" of it dropped,
// so no name can leave literal mode. Markup after it reads normally.
std::string literal(std::string_view text);

} // namespace richtext
