/*
 * Opens fonts on demand, keeps them for reuse and builds the engine's text measure on that cache.
 * The measure turns a font name and size into a path and pixel size, gets the font and lets
 * SDL_ttf size the text, or returns an estimate when a step fails. It refers to the cache, which
 * must outlive it.
 */
#include "engine/sdl/fonts.h"

#include <SDL_ttf.h>

#include <cmath>
#include <filesystem>

#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace eng {

FontCache::~FontCache() {
    clear();
}

TTF_Font* FontCache::get(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = nullptr;
    if (TTF_WasInit()) {
        font = TTF_OpenFont(path.c_str(), pixelSize);
        // A missing font file is reported by the label that asks for it; only report files
        // that exist but do not open.
        std::error_code ec;
        if (!font && std::filesystem::is_regular_file(path, ec)) {
            engineLog("font %s could not be opened: %s", path.c_str(), TTF_GetError());
        }
    }
    // Null is stored too, so a font that failed is neither tried nor reported again until clear().
    fonts_.emplace(key, font);
    return font;
}

void FontCache::clear() {
    for (auto& [key, font] : fonts_) {
        if (font) TTF_CloseFont(font);
    }
    fonts_.clear();
}

TextMeasure makeTextMeasure(FontCache& fonts, std::string assetDir) {
    return [&fonts, root = std::move(assetDir)](const std::string& font, float size,
                                                const std::string& text) -> Size {
        // Counts bytes, not characters: 10 bytes at size 20 give 100 by 20.
        const Size estimate{0.5f * size * static_cast<float>(text.size()), size};
        if (!isSafeResourceName(font) || size <= 0) return estimate;
        const std::string path =
            root.empty() ? font : (std::filesystem::path(root) / font).string();
        // SDL_ttf gets a whole size: 17.6 becomes 18, and 0.3 is raised to 1.
        TTF_Font* f = fonts.get(path, std::max(1, static_cast<int>(std::lround(size))));
        if (!f) return estimate;
        int w = 0, h = 0;
        if (!text.empty() && TTF_SizeUTF8(f, text.c_str(), &w, &h) != 0) return estimate;
        // Empty text is 0 wide but keeps the font's height.
        if (text.empty()) h = TTF_FontHeight(f);
        return {static_cast<float>(w), static_cast<float>(h)};
    };
}

}  // namespace eng
