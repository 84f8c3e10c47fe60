// The services that game holds and calls, each behind one narrow interface.
// A slot may be empty; every step that uses an empty slot is skipped.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform::gfx {
class Image;
class Shader;
} // namespace platform::gfx
namespace platform::audio {
class Sound;
}
class Screen;
struct TouchRecord;

using Track = std::shared_ptr<platform::audio::Sound>;

// The render pipeline: draws the frame's two actions through the palette and
// transition passes.
class RenderPipeline {
public:
  virtual ~RenderPipeline() = default;
  virtual void update(double dt) = 0;
  virtual void draw(const std::function<void()>& background, const std::function<void()>& foreground) = 0;
  virtual void resize(int w, int h, int s) = 0;
  virtual void setPalette(std::shared_ptr<const platform::gfx::Image> palette) = 0;
  virtual void setDownsampleLevel(double level) = 0;
  virtual void setBloom(double bloom) = 0;
  virtual void setGlitch(double glitch) = 0;
  // Writes an image's opaque texels into the stencil; none when the
  // pipeline has no such shader (masks then take the image's rectangle).
  virtual std::shared_ptr<platform::gfx::Shader> maskShader() const { return nullptr; }
};

// The screen-space particle set, drawn over the objects layer.
class ParticleLayer {
public:
  virtual ~ParticleLayer() = default;
  virtual void update(double dt) = 0;
  virtual void draw() = 0;
};

// The right stick's position while it is out of its dead zone.
struct PanVector {
  double x = 0, y = 0;
  bool operator==(const PanVector&) const = default;
};

// Gamepad and joystick input turned into key names, with the held
// directions the stage screen polls each frame.
class ControllerSeam {
public:
  virtual ~ControllerSeam() = default;
  virtual void update(double dt) = 0;
  virtual void pressed(const std::string& button) = 0;
  virtual void released(const std::string& button) = 0;
  virtual void movementaxis(double x, double y) = 0;
  virtual void panaxis(double x, double y) = 0;
  virtual void dpadaxis(bool up, bool down, bool left, bool right) = 0;
  virtual void setGamepad(bool isgamepad) = 0;
  // Forgets held directions (the gamepad setting was switched off).
  virtual void clear() {}
  // "up", "down", "left" or "right" while the stick, or the pad, is held
  // that way; nothing otherwise. A controller that holds nothing answers
  // nothing.
  virtual std::optional<std::string> direction() const { return std::nullopt; }
  virtual std::optional<std::string> dpadDirection() const { return std::nullopt; }
  virtual std::optional<PanVector> panDirection() const { return std::nullopt; }
  // Forgets the pan vector until the stick moves again; the stage screen
  // calls it after each recorded move.
  virtual void clearPan() {}
};

// Mouse and touch input turned into pointer events for game.on().
class GestureSeam {
public:
  virtual ~GestureSeam() = default;
  virtual void touch(long long id, double x, double y) = 0;
  virtual void touchmoved(long long id, double x, double y) = 0;
  virtual void touchreleased(long long id, double x, double y) = 0;
  // The record of a touch that is still down, or none. A widget holding a
  // touch asks whether it lives, as a release can be lost on its way.
  virtual std::shared_ptr<const TouchRecord> record(long long /*id*/) const { return nullptr; }
};

// The player's settings by name ("enabled", "disabled", a volume, a language).
class SettingsSeam {
public:
  virtual ~SettingsSeam() = default;
  virtual std::optional<std::string> get(const std::string& name) const = 0;
};

// The top level of the save data.
class SaveFlags {
public:
  virtual ~SaveFlags() = default;
  virtual void setFlag(const std::string& key, bool value) = 0;
  virtual bool getFlag(const std::string& key) const = 0;
  virtual std::vector<std::string> topLevelKeys() const = 0;
};

// The music side of the sound registry.
class MusicDeck {
public:
  virtual ~MusicDeck() = default;
  virtual Track darkness() const = 0;
  virtual Track bossfight() const = 0;
  virtual Track current() const = 0;
  virtual void setCurrent(Track track) = 0;
  virtual double currmusicvolume() const = 0;
  virtual double bossfightmultiplier() const = 0;
  virtual void fade(const Track& track, double target, double seconds) = 0;
  // Sets the volume at once and ends the track's fade, leaving it playing.
  virtual void setVolume(const Track& track, double volume) = 0;
  virtual void update(double dt) = 0;
};

// Store achievements (desktop store or phone bridge).
class Integration {
public:
  virtual ~Integration() = default;
  virtual void award(const std::string& id) = 0;
  virtual void update() = 0;
  virtual void shutdown() = 0;
};

struct JoinInfo {
  std::string username;
  std::string token;
};

// An established chat connection.
class ChatConnection {
public:
  virtual ~ChatConnection() = default;
  virtual void join(const std::string& channel) = 0;
  // Reads and handles pending lines without blocking; throws when the link is lost.
  virtual void poll() = 0;
  virtual void close() = 0;
};

// A chat connection whose registration is pending.
class PendingChat {
public:
  virtual ~PendingChat() = default;
  // True once the server accepted the registration; may throw.
  virtual bool connectUpdate(double dt) = 0;
  virtual const JoinInfo& joinInfo() const = 0;
  // The connection itself, handed over once registered.
  virtual std::shared_ptr<ChatConnection> connection() = 0;
};

enum class Move;
using MoveList = std::vector<Move>;

// A viewer's move list as the twitch object hands it out: the list (one
// shared handle) with the viewer's names.
struct ViewerSolution {
  std::shared_ptr<MoveList> moves;
  std::string username, nickname;
};

// The run's one twitch object.
class TwitchLink {
public:
  virtual ~TwitchLink() = default;
  virtual void setClientID(const std::string& id) = 0;
  virtual void auth(const std::string& username, const std::string& token) = 0;
  virtual void update(double dt) = 0;
  virtual void onScreenChange(const std::shared_ptr<Screen>& screen) = 0;
  // A list not used yet, drawn at random with the viewers' weights; none
  // when there is none.
  virtual std::optional<ViewerSolution> popSolution() { return std::nullopt; }
  // Drops every list received: none was made for the stage from a new flag.
  virtual void discardSolutions() {}
};
