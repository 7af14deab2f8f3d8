// An offscreen picture drawn by SDL's software renderer: screenshots with no display.
#pragma once

#include <string>

#include "engine/core/types.h"

struct SDL_Surface;
struct SDL_Renderer;

namespace eng {

class Engine;
class FontCache;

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
    bool savePng(const std::string& file) const;

  private:
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

// Draws the running scene at the design resolution offscreen, through the same renderer as the
// window, and saves it as a PNG. False (with the reason on standard error) when that failed.
bool saveScreenshot(Engine& engine, FontCache& fonts, const std::string& file);

}  // namespace eng
