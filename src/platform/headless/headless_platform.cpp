#include "platform/headless/headless_platform.h"

namespace platform::headless {

HeadlessPlatform::HeadlessPlatform(std::string saveRoot) : save_(std::move(saveRoot)) {}

HeadlessPlatform::HeadlessPlatform(AssetTree assets, SaveFolder save)
    : assets_(std::move(assets)), save_(std::move(save)) {}

HeadlessPlatform::~HeadlessPlatform() { releaseBackEnds(); }

void HeadlessPlatform::start(App& app) {
  app_ = &app;
  ended_ = false;
  app.onStart();
}

bool HeadlessPlatform::step(double dt) {
  if (!running()) return false;
  while (!queue_.empty()) {
    auto event = std::move(queue_.front());
    queue_.pop_front();
    event(*app_);
  }
  if (quitPending_) {
    quitPending_ = false;
    ended_ = true;
    app_->onQuit();
    return false;
  }
  ++frames_;
  app_->onUpdate(dt);
  app_->onDraw();
  runBeforePresent();
  return true;
}

int HeadlessPlatform::stepFrames(int n, double dt) {
  int stepped = 0;
  while (stepped < n && step(dt))
    ++stepped;
  return stepped;
}

bool HeadlessPlatform::openWindow(const WindowConfig& config) {
  config_ = config;
  windowOpened_ = true;
  width_ = config.width;
  height_ = config.height;
  fullscreen_ = config.fullscreen;
  makeGraphics();
  return true;
}

void HeadlessPlatform::requestQuit() {
  ++quitRequests_;
  quitPending_ = true;
}

void HeadlessPlatform::sendQuit() { quitPending_ = true; }

void HeadlessPlatform::pressKey(const std::string& name, bool isRepeat) {
  post([this, name, isRepeat](App& a) {
    keysDown_.insert(name);
    a.onKeyPressed(name, isRepeat);
  });
}

void HeadlessPlatform::releaseKey(const std::string& name) {
  post([this, name](App& a) {
    keysDown_.erase(name);
    a.onKeyReleased(name);
  });
}

void HeadlessPlatform::typeText(const std::string& utf8) {
  post([utf8](App& a) { a.onTextInput(utf8); });
}

void HeadlessPlatform::pressMouse(double x, double y, int button) {
  post([=](App& a) { a.onMousePressed(x, y, button); });
}

void HeadlessPlatform::moveMouse(double x, double y, double dx, double dy, unsigned buttons) {
  post([=](App& a) { a.onMouseMoved(x, y, dx, dy, buttons); });
}

void HeadlessPlatform::releaseMouse(double x, double y, int button) {
  post([=](App& a) { a.onMouseReleased(x, y, button); });
}

void HeadlessPlatform::pressTouch(int64_t id, double x, double y) {
  post([=](App& a) { a.onTouchPressed(id, x, y); });
}

void HeadlessPlatform::moveTouch(int64_t id, double x, double y) {
  post([=](App& a) { a.onTouchMoved(id, x, y); });
}

void HeadlessPlatform::releaseTouch(int64_t id, double x, double y) {
  post([=](App& a) { a.onTouchReleased(id, x, y); });
}

void HeadlessPlatform::addJoystick(int joystick, bool isGamepad) {
  post([=](App& a) { a.onJoystickAdded(joystick, isGamepad); });
}

void HeadlessPlatform::removeJoystick(int joystick) {
  post([=](App& a) { a.onJoystickRemoved(joystick); });
}

void HeadlessPlatform::pressJoystick(int joystick, int button) {
  post([=](App& a) { a.onJoystickPressed(joystick, button); });
}

void HeadlessPlatform::releaseJoystick(int joystick, int button) {
  post([=](App& a) { a.onJoystickReleased(joystick, button); });
}

void HeadlessPlatform::pressGamepad(int joystick, const std::string& button) {
  post([=](App& a) { a.onGamepadPressed(joystick, button); });
}

void HeadlessPlatform::releaseGamepad(int joystick, const std::string& button) {
  post([=](App& a) { a.onGamepadReleased(joystick, button); });
}

void HeadlessPlatform::setDrawableSize(int w, int h) {
  post([this, w, h](App& a) {
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    a.onResize(w, h);
  });
}

} // namespace platform::headless
