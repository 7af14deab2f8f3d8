#include "engine/sdl/canvas.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <cmath>
#include <csetjmp>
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

namespace {

struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// Rows of 8-bit RGBA to `out`; false with `error` set when libpng gave up.
bool writeRows(std::FILE* out, const SDL_Surface& s, std::string& error) {
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, out);
    // The fastest zlib level on unfiltered rows: a run takes many shots, and on the game's
    // flat art this is also smaller than filtered rows at that level.
    png_set_compression_level(w.png, 1);
    png_set_filter(w.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(s.w), static_cast<png_uint_32>(s.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(w.png, w.info);
    const auto* pixels = static_cast<const png_byte*>(s.pixels);
    for (int y = 0; y < s.h; ++y)
        png_write_row(w.png, pixels + static_cast<std::ptrdiff_t>(y) * s.pitch);
    png_write_end(w.png, nullptr);
    return true;
}

}  // namespace

bool Canvas::savePng(const std::string& file, std::string* error) const {
    std::string reason;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!renderer_) return fail("no canvas");
    SDL_RenderFlush(renderer_);
    // The surface is RGBA32: bytes R, G, B, A in memory, as PNG wants them.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fail(std::strerror(errno));
    const bool written = writeRows(out, *surface_, reason);
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    std::remove(file.c_str());
    return fail(written ? std::string(std::strerror(errno)) : reason);
}

ScreenshotCamera::ScreenshotCamera(FontCache& fonts) : fonts_(fonts) {}

ScreenshotCamera::~ScreenshotCamera() = default;

bool ScreenshotCamera::save(Engine& engine, const std::string& file) {
    const View* view = engine.director().view();
    const Size design = view ? view->designSize() : Size{768, 1024};
    const int width = static_cast<int>(std::lround(design.width));
    const int height = static_cast<int>(std::lround(design.height));
    if (!canvas_ || !renderer_ || resources_ != &engine.resources() || canvas_->width() != width ||
        canvas_->height() != height) {
        renderer_.reset();
        canvas_ = std::make_unique<Canvas>(width, height);
        if (!canvas_->ok()) {
            std::fprintf(stderr, "screenshot: no offscreen renderer: %s\n", SDL_GetError());
            canvas_.reset();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(canvas_->renderer(), engine.resources(), fonts_);
        resources_ = &engine.resources();
    }
    renderer_->renderFrame(engine.director());
    std::string error;
    if (!canvas_->savePng(file, &error)) {
        std::fprintf(stderr, "screenshot %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

bool saveScreenshot(Engine& engine, FontCache& fonts, const std::string& file) {
    ScreenshotCamera camera(fonts);
    return camera.save(engine, file);
}

}  // namespace eng
