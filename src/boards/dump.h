// Canonical text of board-side objects: one "name=value" field after another,
// doubles in their shortest exact form, pieces by id, never an address. Two
// objects that will play on alike dump alike.
#pragma once

#include "boards/pieceid.h"
#include "lib/anim.h"

#include <optional>
#include <string>
#include <string_view>

class Dump {
public:
  Dump& field(std::string_view name, double v);
  Dump& field(std::string_view name, int v);
  Dump& field(std::string_view name, bool v);
  Dump& field(std::string_view name, std::string_view v);
  Dump& field(std::string_view name, const char* v) { return field(name, std::string_view(v)); }
  Dump& field(std::string_view name, PieceId v);
  Dump& field(std::string_view name, std::optional<PieceId> v);
  // Its frame and clock, "p" when paused.
  Dump& field(std::string_view name, const anim::Animation& a);
  // An absent value as "-".
  template <class T> Dump& field(std::string_view name, const std::optional<T>& v) {
    if (v) return field(name, *v);
    return raw(name, "-");
  }
  // A value already in canonical form (a nested dump).
  Dump& raw(std::string_view name, std::string_view text);

  const std::string& text() const { return out_; }

  static std::string number(double v);
  static std::string id(PieceId v);
  // An animation's frame and clock, "3@0.05", with "p" when paused.
  static std::string animation(const anim::Animation& a);

private:
  void sep(std::string_view name);
  std::string out_;
};
