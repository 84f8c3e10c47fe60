#include "screens/startscreen.h"

#include "elements/label.h"
#include "elements/rectangle.h"
#include "game.h"

StartScreen::StartScreen() {
  backdrop = std::make_shared<Rectangle>(0, 0, Color{0.117, 0.117, 0.117, 1});
  title = std::make_shared<Label>("Quorvath", std::nullopt, Color{1, 1, 1, 1}, "double");
}

std::shared_ptr<StartScreen> StartScreen::make() {
  auto screen = std::make_shared<StartScreen>();
  screen->add(screen->backdrop);
  screen->add(screen->title);
  return screen;
}

void StartScreen::baseResize(double w, double h) {
  Screen::baseResize(w, h);
  backdrop->w = w;
  backdrop->h = h;
  title->setPos(SNAP((w - title->w) / 2), SNAP((h - title->h) / 2));
}
