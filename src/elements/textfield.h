// A one-line text entry with a blinking cursor after its text. The owner
// routes typed text and backspace to it.
#pragma once

#include "elements/label.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class Image;

class TextField : public Label {
public:
  explicit TextField(std::string text = "");

  std::shared_ptr<Image> cursor;
  double T = 0; // the blink clock, 10 a second
  // Compared before appending, so a several-character input may pass it.
  std::optional<size_t> maxChars;

  void baseUpdate(double dt) override;
  void baseDraw() override;
  void setScale(int s) override;
  void setText(std::string text);
  void textinput(const std::string& t);
  void backspace();
  void updateCursorPosition();
};
