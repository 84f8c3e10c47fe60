#include "platform/gl/sdl_platform.h"

#include "platform/fault.h"
#include "platform/gl/sdl_input.h"
#include "platform/gl/sdl_keys.h"
#include "platform/image.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace platform::gl {

namespace {

struct Device {
  SDL_JoystickID id;
  SDL_Joystick* joystick;
  SDL_GameController* pad; // null for a plain joystick
};

constexpr double FRAME_SECONDS = 1.0 / 60.0;

} // namespace

struct SdlPlatform::Impl {
  App* app = nullptr;
  bool sdlStarted = false;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  EventTranslator translator;
  std::vector<Device> devices;
  int drawableW = 0, drawableH = 0;
  uint64_t lastCounter = 0;
  bool vsync = false;
  int fastFrames = 0; // frames that presented far sooner than a refresh
  bool ended = false;
  int windowedW = 0, windowedH = 0; // the size to return to from fullscreen
  bool windowFailed = false;        // and said so on stderr

  Geometry geometry() const {
    Geometry g;
    SDL_GetWindowSize(window, &g.windowW, &g.windowH);
    g.drawableW = drawableW;
    g.drawableH = drawableH;
    return g;
  }

  void checkResize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    if (w == drawableW && h == drawableH) return;
    drawableW = w;
    drawableH = h;
    app->onResize(w, h);
  }

  void addDevice(int index) {
    SDL_GameController* pad = nullptr;
    SDL_Joystick* joy = nullptr;
    if (SDL_IsGameController(index)) {
      pad = SDL_GameControllerOpen(index);
      if (pad) joy = SDL_GameControllerGetJoystick(pad);
    }
    if (!joy) joy = SDL_JoystickOpen(index);
    if (!joy) return;
    SDL_JoystickID id = SDL_JoystickInstanceID(joy);
    if (std::any_of(devices.begin(), devices.end(), [id](const Device& d) { return d.id == id; })) {
      // Opened twice (already known): drop the extra reference.
      if (pad)
        SDL_GameControllerClose(pad);
      else
        SDL_JoystickClose(joy);
      return;
    }
    devices.push_back({id, joy, pad});
    app->onJoystickAdded(id, pad != nullptr);
  }

  void removeDevice(SDL_JoystickID id) {
    auto it = std::find_if(devices.begin(), devices.end(), [id](const Device& d) { return d.id == id; });
    if (it == devices.end()) return;
    Device d = *it;
    devices.erase(it);
    app->onJoystickRemoved(id);
    if (d.pad)
      SDL_GameControllerClose(d.pad);
    else
      SDL_JoystickClose(d.joystick);
  }
};

SdlPlatform::SdlPlatform() : impl_(std::make_unique<Impl>()) {}

SdlPlatform::SdlPlatform(AssetTree assets, SaveFolder save)
    : assets_(std::move(assets)), save_(std::move(save)), impl_(std::make_unique<Impl>()) {}

SdlPlatform::~SdlPlatform() { close(); }

void SdlPlatform::close() {
  // Whatever holds GL or audio objects goes before the context and SDL.
  releaseBackEnds();
  for (auto& d : impl_->devices) {
    if (d.pad)
      SDL_GameControllerClose(d.pad);
    else
      SDL_JoystickClose(d.joystick);
  }
  impl_->devices.clear();
  if (impl_->context) SDL_GL_DeleteContext(impl_->context);
  impl_->context = nullptr;
  if (impl_->window) SDL_DestroyWindow(impl_->window);
  impl_->window = nullptr;
  if (impl_->sdlStarted) SDL_Quit();
  impl_->sdlStarted = false;
}

SDL_Window* SdlPlatform::window() const { return impl_->window; }
bool SdlPlatform::hasVsync() const { return impl_->vsync; }

int SdlPlatform::run(App& app) {
  if (!start(app)) return 1;
  while (frame()) {
  }
  return 0;
}

bool SdlPlatform::start(App& app) {
  impl_->app = &app;
  // The game gets real touches and real mouse events only; the synthetic
  // copies are also filtered by the translator.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) {
    std::fprintf(stderr, "quorvath: SDL could not start: %s\n", SDL_GetError());
    return false;
  }
  impl_->sdlStarted = true;
  // With no display SDL falls back to drivers that draw nowhere: the game
  // would run unseen until killed. Use them only when asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_getenv("SDL_VIDEODRIVER");
  const bool invisible =
      driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
  if (invisible && !(asked && std::strstr(asked, driver))) {
    reportFault("no display found (set DISPLAY, or run under xvfb-run)");
    return false;
  }
  app.onStart();
  if (!impl_->window) {
    if (!impl_->windowFailed) std::fputs("quorvath: the game opened no window\n", stderr);
    return false;
  }
  impl_->lastCounter = SDL_GetPerformanceCounter();
  return true;
}

bool SdlPlatform::openWindow(const WindowConfig& config) {
  if (impl_->window) return true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (config.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        config.width, config.height, flags);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context || epoxy_gl_version() < 33) {
    std::fprintf(stderr,
                 "quorvath: could not open a window with OpenGL 3.3 core (%s).\n"
                 "Software GL comes with the package libgl1-mesa-dri: run ./tools/run-game.\n",
                 context ? "the driver offers less" : SDL_GetError());
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    impl_->windowFailed = true;
    return false;
  }
  impl_->window = window;
  impl_->context = context;
  impl_->windowedW = config.width;
  impl_->windowedH = config.height;
  impl_->vsync = SDL_GL_SetSwapInterval(1) == 0;

  if (!config.icon.empty()) {
    if (auto bytes = assets_.readBytes(config.icon)) {
      if (auto img = decodeImage(*bytes)) {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(img->rgba.data(), img->width, img->height, 32,
                                                            img->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (s) {
          SDL_SetWindowIcon(window, s);
          SDL_FreeSurface(s);
        }
      }
    }
  }
  SDL_StartTextInput();
  SDL_GL_GetDrawableSize(window, &impl_->drawableW, &impl_->drawableH);
  makeGraphics();
  return true;
}

bool SdlPlatform::frame() {
  Impl& m = *impl_;
  if (m.ended || !m.window) return false;
  const uint64_t frameStart = SDL_GetPerformanceCounter();
  bool quit = false;
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
    case SDL_QUIT:
      quit = true;
      break;
    case SDL_WINDOWEVENT:
      m.checkResize();
      break;
    case SDL_JOYDEVICEADDED:
      m.addDevice(e.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      m.removeDevice(e.jdevice.which);
      break;
    default:
      if (!quit) m.translator.translate(e, *m.app, m.geometry());
      break;
    }
  }
  if (quit) {
    m.ended = true;
    m.app->onQuit();
    return false;
  }

  const uint64_t now = SDL_GetPerformanceCounter();
  const double dt = double(now - m.lastCounter) / double(SDL_GetPerformanceFrequency());
  m.lastCounter = now;
  m.app->onUpdate(dt);
  m.app->onDraw();
  present();

  const double took =
      double(SDL_GetPerformanceCounter() - frameStart) / double(SDL_GetPerformanceFrequency());
  if (m.vsync) {
    // A swap interval the driver accepts but does not honour (software GL)
    // would spin the loop: fall back to sleeping after a run of fast frames.
    m.fastFrames = took < FRAME_SECONDS / 4 ? m.fastFrames + 1 : 0;
    if (m.fastFrames > 30) m.vsync = false;
  }
  if (!m.vsync && took < FRAME_SECONDS)
    std::this_thread::sleep_for(std::chrono::duration<double>(FRAME_SECONDS - took));
  return true;
}

void SdlPlatform::present() {
  if (!impl_->window) return;
  runBeforePresent();
  SDL_GL_SwapWindow(impl_->window);
}

int SdlPlatform::drawableWidth() const { return impl_->drawableW; }
int SdlPlatform::drawableHeight() const { return impl_->drawableH; }

void SdlPlatform::requestQuit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

bool SdlPlatform::isKeyDown(const std::string& name) const {
  auto code = keyCode(name);
  if (!code) return false;
  SDL_Scancode sc = SDL_GetScancodeFromKey(*code);
  if (sc == SDL_SCANCODE_UNKNOWN) return false;
  int count = 0;
  const Uint8* state = SDL_GetKeyboardState(&count);
  return sc < count && state[sc] != 0;
}

JoystickSnapshot SdlPlatform::firstJoystick() const {
  JoystickSnapshot s;
  if (impl_->devices.empty()) return s;
  const Device& d = impl_->devices.front();
  s.connected = true;
  s.isGamepad = d.pad != nullptr;
  if (!d.pad) return s; // a plain joystick gives buttons only
  s.dpadUp = SDL_GameControllerGetButton(d.pad, SDL_CONTROLLER_BUTTON_DPAD_UP);
  s.dpadDown = SDL_GameControllerGetButton(d.pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  s.dpadLeft = SDL_GameControllerGetButton(d.pad, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
  s.dpadRight = SDL_GameControllerGetButton(d.pad, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  s.leftX = normaliseAxis(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTX));
  s.leftY = normaliseAxis(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_LEFTY));
  s.rightX = normaliseAxis(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_RIGHTX));
  s.rightY = normaliseAxis(SDL_GameControllerGetAxis(d.pad, SDL_CONTROLLER_AXIS_RIGHTY));
  return s;
}

void SdlPlatform::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

bool SdlPlatform::isCursorVisible() const { return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE; }

std::string SdlPlatform::osName() const { return gameOsName(SDL_GetPlatform()); }

void SdlPlatform::setFullscreen(bool on) {
  SDL_Window* w = impl_->window;
  if (!w || on == isFullscreen()) return;
  if (on) {
    SDL_GetWindowSize(w, &impl_->windowedW, &impl_->windowedH);
    SDL_SetWindowFullscreen(w, SDL_WINDOW_FULLSCREEN_DESKTOP);
    return;
  }
  SDL_SetWindowFullscreen(w, 0);
  // Without a window manager nobody gives the window its old size back.
  if (impl_->windowedW > 0) SDL_SetWindowSize(w, impl_->windowedW, impl_->windowedH);
}

bool SdlPlatform::isFullscreen() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SdlPlatform::hasFocus() const {
  return impl_->window && (SDL_GetWindowFlags(impl_->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

std::string SdlPlatform::clipboardText() const {
  char* text = SDL_GetClipboardText();
  if (!text) return "";
  std::string out = text;
  SDL_free(text);
  return out;
}

void SdlPlatform::openURL(const std::string& url) { SDL_OpenURL(url.c_str()); }

} // namespace platform::gl
