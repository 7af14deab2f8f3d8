/*
 * Starts SDL, then PNG and font support, and on destruction stops whatever started, in reverse
 * order. An SDL failure ends the start; the other two are only reported.
 */
#include "engine/sdl/sdl_libraries.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>

namespace eng {

SdlLibraries::SdlLibraries(std::uint32_t sdlFlags) {
    if (SDL_Init(sdlFlags) != 0) {
        std::fprintf(stderr, "SDL could not start: %s\n", SDL_GetError());
        return;
    }
    ok_ = true;
    // IMG_Init returns the formats that are ready, so the PNG bit is tested.
    image_ = (IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) != 0;
    if (!image_) std::fprintf(stderr, "SDL_image has no PNG support: %s\n", IMG_GetError());
    fonts_ = TTF_Init() == 0;
    if (!fonts_) std::fprintf(stderr, "SDL_ttf could not start: %s\n", TTF_GetError());
}

SdlLibraries::~SdlLibraries() {
    if (fonts_) TTF_Quit();
    if (image_) IMG_Quit();
    if (ok_) SDL_Quit();
}

}  // namespace eng
