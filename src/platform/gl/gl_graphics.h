// The OpenGL 3.3 core drawing back end. Made once the window's context is
// current (the platform's graphics factory), freed before the context goes.
#pragma once

#include "platform/gfx.h"
#include "platform/gl/batcher.h"
#include "platform/gl/install.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct SDL_Window;
union SDL_Event;

namespace platform::gfx {
class AtlasPage;
}

namespace platform::gl {

// "stored greater than value" is GL's "reference less than stored".
GLenum stencilFunction(gfx::StencilCompare compare);

class GLGraphics : public gfx::Graphics {
public:
  // window: whose drawable size is the window target's (followed on resize);
  // none keeps the size given by setWindowSize.
  explicit GLGraphics(SDL_Window* window);
  ~GLGraphics() override;

  // Lives while this back end does; GL objects whose owner is gone are not
  // deleted (their context is gone or going).
  struct Token {};

protected:
  void submit(const gfx::DrawCall& call) override;
  void flushBatch() override;
  void clearTarget(gfx::Color color) override;
  gfx::Pixels readTarget(gfx::IntRect rect) override;
  gfx::Result<gfx::Canvas> makeCanvas(int w, int h, gfx::Wrap wrap, const std::string& name) override;
  gfx::Result<gfx::Shader> makeShader(const std::string& name, const std::string& source) override;
  void beginStencilWrite() override;
  void onStateChanged() override { stateDirty_ = true; }

private:
  class GLShader;
  struct TextureRef {
    GLuint id = 0;
    std::shared_ptr<gfx::BackendTexture> keep;
  };
  TextureRef textureOf(const gfx::Texture* texture);
  TextureRef pageTexture(const gfx::AtlasPage& page);
  void bindTarget();
  void applyState();
  static int onEvent(void* self, SDL_Event* event);

  SDL_Window* window_ = nullptr;
  std::shared_ptr<Token> token_;
  std::unique_ptr<Batcher> batcher_;
  std::shared_ptr<gfx::Shader> defaultShader_;
  std::shared_ptr<const gfx::Image> white_;
  TextureRef batchTexture_;
  bool batchIsPage_ = false;
  std::vector<std::pair<int, GLuint>> samplerBindings_;
  bool stateDirty_ = true;
};

} // namespace platform::gl
