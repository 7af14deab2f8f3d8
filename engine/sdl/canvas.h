// An offscreen picture drawn by SDL's software renderer: screenshots with no display.
#pragma once

#include <memory>
#include <string>

#include "engine/core/types.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

class Engine;
class FontCache;
class Resources;
class SdlRenderer;

class Canvas {
  public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    bool ok() const { return renderer_ != nullptr; }
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const;
    int height() const;
    // The colour at a pixel (origin top left), after every queued drawing is done.
    Color pixel(int x, int y) const;
    // Writes the canvas as an 8-bit RGBA PNG, unfiltered rows at zlib's fastest level in strips
    // compressed side by side, framed by libpng. False, with the reason in `error` and no file
    // left behind, when that failed.
    bool savePng(const std::string& file, std::string* error = nullptr) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Screenshots of a run: one canvas at the design resolution and one renderer kept from shot to
// shot, so the pictures a live scene names are decoded once (the renderer's release rule counts
// shots as frames). A new canvas and renderer are made only when the engine or the design size
// changes.
class ScreenshotCamera {
  public:
    explicit ScreenshotCamera(FontCache& fonts);
    ~ScreenshotCamera();
    ScreenshotCamera(const ScreenshotCamera&) = delete;
    ScreenshotCamera& operator=(const ScreenshotCamera&) = delete;

    // Draws the running scene offscreen, through the same renderer as the window, and saves it
    // as a PNG. False (with the reason on standard error) when that failed.
    bool save(Engine& engine, const std::string& file);
    // The renderer of the last shot; null before the first.
    const SdlRenderer* renderer() const { return renderer_.get(); }

  private:
    FontCache& fonts_;
    const Resources* resources_ = nullptr;  // of the engine the renderer draws for
    std::unique_ptr<Canvas> canvas_;
    std::unique_ptr<SdlRenderer> renderer_;
};

// One screenshot with a camera of its own (every picture decoded again).
bool saveScreenshot(Engine& engine, FontCache& fonts, const std::string& file);

}  // namespace eng
