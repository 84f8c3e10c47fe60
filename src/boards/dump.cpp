#include "boards/dump.h"

#include <charconv>

std::string Dump::number(double v) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string Dump::id(PieceId v) { return v.isNone() ? "#none" : "#" + std::to_string(v.index); }

void Dump::sep(std::string_view name) {
  if (!out_.empty()) out_ += ' ';
  out_ += name;
  out_ += '=';
}

Dump& Dump::field(std::string_view name, double v) {
  sep(name);
  out_ += number(v);
  return *this;
}

Dump& Dump::field(std::string_view name, int v) {
  sep(name);
  out_ += std::to_string(v);
  return *this;
}

Dump& Dump::field(std::string_view name, bool v) {
  sep(name);
  out_ += v ? "true" : "false";
  return *this;
}

Dump& Dump::field(std::string_view name, std::string_view v) {
  sep(name);
  out_ += '"';
  for (char c : v) {
    if (c == '"' || c == '\\') out_ += '\\';
    out_ += c;
  }
  out_ += '"';
  return *this;
}

Dump& Dump::field(std::string_view name, PieceId v) {
  sep(name);
  out_ += id(v);
  return *this;
}

Dump& Dump::field(std::string_view name, std::optional<PieceId> v) {
  sep(name);
  out_ += v ? id(*v) : "-";
  return *this;
}

Dump& Dump::raw(std::string_view name, std::string_view text) {
  sep(name);
  out_ += text;
  return *this;
}

std::string Dump::animation(const anim::Animation& a) {
  return std::to_string(a.position()) + "@" + number(a.timer()) + (a.paused() ? "p" : "");
}

Dump& Dump::field(std::string_view name, const anim::Animation& a) {
  sep(name);
  out_ += animation(a);
  return *this;
}
