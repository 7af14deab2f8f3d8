// TrueType fonts through SDL2_ttf, opened once per (file, pixel size).
#pragma once

#include <map>
#include <string>
#include <utility>

#include "engine/core/engine.h"
#include "engine/core/types.h"

typedef struct _TTF_Font TTF_Font;

namespace eng {

class FontCache {
  public:
    FontCache() = default;
    ~FontCache();
    FontCache(const FontCache&) = delete;
    FontCache& operator=(const FontCache&) = delete;

    // The font file at `path` in `pixelSize`; null when it cannot be opened (reported once).
    TTF_Font* get(const std::string& path, int pixelSize);
    // Closes every font (before SDL_ttf stops).
    void clear();

  private:
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
};

// A text measure for the desktop: the size SDL2_ttf gives the text in the font from the resource
// folder `assetDir`, one design unit per point. Falls back to the engine's fixed-width estimate
// when the font cannot be opened.
TextMeasure makeTextMeasure(FontCache& fonts, std::string assetDir);

}  // namespace eng
