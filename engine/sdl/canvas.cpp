#include "engine/sdl/canvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/engine.h"
#include "engine/sdl/renderer.h"

namespace eng {

Canvas::Canvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

Canvas::~Canvas() {
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int Canvas::width() const {
    return surface_ ? surface_->w : 0;
}

int Canvas::height() const {
    return surface_ ? surface_->h : 0;
}

Color Canvas::pixel(int x, int y) const {
    if (!renderer_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    SDL_RenderFlush(renderer_);
    Uint32 value = 0;
    std::memcpy(&value, static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4,
                sizeof value);
    Color c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

bool Canvas::savePng(const std::string& file) const {
    if (!renderer_) return false;
    SDL_RenderFlush(renderer_);
    return IMG_SavePNG(surface_, file.c_str()) == 0;
}

bool saveScreenshot(Engine& engine, FontCache& fonts, const std::string& file) {
    const View* view = engine.director().view();
    const Size design = view ? view->designSize() : Size{768, 1024};
    Canvas canvas(static_cast<int>(std::lround(design.width)),
                  static_cast<int>(std::lround(design.height)));
    if (!canvas.ok()) {
        std::fprintf(stderr, "screenshot: no offscreen renderer: %s\n", SDL_GetError());
        return false;
    }
    SdlRenderer renderer(canvas.renderer(), engine.resources(), fonts);
    renderer.renderFrame(engine.director());
    if (!canvas.savePng(file)) {
        std::fprintf(stderr, "screenshot %s: %s\n", file.c_str(), SDL_GetError());
        return false;
    }
    return true;
}

}  // namespace eng
