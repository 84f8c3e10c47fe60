#include "window_fixture.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace wintest {

bool Recorder::has(const std::string& line) const {
  return std::find(log.begin(), log.end(), line) != log.end();
}

std::array<uint8_t, 3> Shot::at(int x, int y) const {
  const size_t i = (size_t(y) * width + x) * 3;
  return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

size_t Shot::colours() const {
  std::set<uint32_t> seen;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    seen.insert(rgb[i] << 16 | rgb[i + 1] << 8 | rgb[i + 2]);
  return seen.size();
}

bool haveDisplay() { return std::getenv("DISPLAY") != nullptr; }

unsigned long x11Window(SDL_Window* w) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(w, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
  return info.info.x11.window;
}

std::optional<Shot> grabWindow(unsigned long xid) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return std::nullopt;
  XWindowAttributes attrs;
  std::optional<Shot> out;
  if (XGetWindowAttributes(d, xid, &attrs)) {
    if (XImage* img = XGetImage(d, xid, 0, 0, attrs.width, attrs.height, AllPlanes, ZPixmap)) {
      Shot s;
      s.width = attrs.width;
      s.height = attrs.height;
      s.rgb.reserve(size_t(s.width) * s.height * 3);
      for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
          unsigned long p = XGetPixel(img, x, y);
          s.rgb.push_back(uint8_t((p & img->red_mask) >> 16));
          s.rgb.push_back(uint8_t((p & img->green_mask) >> 8));
          s.rgb.push_back(uint8_t(p & img->blue_mask));
        }
      XDestroyImage(img);
      out = std::move(s);
    }
  }
  XCloseDisplay(d);
  return out;
}

void writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
  stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4);
}

void saveShot(const Shot& shot, const std::string& name) {
  const std::string folder = std::string(QUORVATH_BINARY_DIR) + "/screenshots";
  std::filesystem::create_directories(folder);
  stbi_write_png((folder + "/" + name + ".png").c_str(), shot.width, shot.height, 3, shot.rgb.data(),
                 shot.width * 3);
}

void sendCloseRequest(unsigned long xid) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = xid;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, xid, False, NoEventMask, &e);
  XSync(d, False);
  XCloseDisplay(d);
}

SpareKey::SpareKey(unsigned long keysym) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return;
  int minCode = 0, maxCode = 0, perCode = 0;
  XDisplayKeycodes(d, &minCode, &maxCode);
  KeySym* map = XGetKeyboardMapping(d, KeyCode(minCode), maxCode - minCode + 1, &perCode);
  for (int code = maxCode; code >= minCode && map; --code) {
    const KeySym* syms = map + (code - minCode) * perCode;
    if (std::all_of(syms, syms + perCode, [](KeySym s) { return s == NoSymbol; })) {
      KeySym sym = keysym;
      XChangeKeyboardMapping(d, code, 1, &sym, 1);
      keycode_ = code;
      break;
    }
  }
  if (map) XFree(map);
  XSync(d, False);
  XCloseDisplay(d);
}

SpareKey::~SpareKey() {
  if (!keycode_) return;
  if (Display* d = XOpenDisplay(nullptr)) {
    KeySym none = NoSymbol;
    XChangeKeyboardMapping(d, keycode_, 1, &none, 1);
    XSync(d, False);
    XCloseDisplay(d);
  }
}

std::string capture(const std::string& command) {
  std::string out;
  if (FILE* p = ::popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    ::pclose(p);
  }
  return out;
}

pid_t spawnShell(const std::string& command) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  return pid;
}

int waitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) < 0) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return 128 + WTERMSIG(status);
}

Window::Window() {
  // Under Xvfb no window manager hands out focus; joystick events must
  // still arrive.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  sdl.emplace(platform::AssetTree(assets.path()), platform::SaveFolder(save.path()));
  platform::set(&*sdl);
}

Window::~Window() {
  sdl.reset();
  platform::set(nullptr);
}

bool Window::start(platform::App* other) { return sdl->start(other ? *other : app); }

bool Window::pumpUntil(const std::function<bool()>& pred, double seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    if (!sdl->frame()) return pred();
    if (pred()) return true;
  }
  return false;
}

void Window::pump(int frames) {
  for (int i = 0; i < frames; ++i)
    sdl->frame();
}

} // namespace wintest
