#include "engine/sdl/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <climits>

#include "engine/core/resources.h"

namespace eng {

void SdlSurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

namespace {

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

bool allAlphaOpaque(SDL_Surface& s) {
    // Read as RGBA32 so every layout is scanned alike.
    SdlSurfacePtr converted;
    SDL_Surface* rgba = &s;
    if (s.format->format != SDL_PIXELFORMAT_RGBA32) {
        converted.reset(SDL_ConvertSurfaceFormat(&s, SDL_PIXELFORMAT_RGBA32, 0));
        if (!converted) return false;
        rgba = converted.get();
    }
    if (SDL_MUSTLOCK(rgba) && SDL_LockSurface(rgba) != 0) return false;
    bool opaque = true;
    for (int y = 0; y < rgba->h && opaque; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            if (row[x * 4 + 3] != 255) {
                opaque = false;
                break;
            }
        }
    }
    if (SDL_MUSTLOCK(rgba)) SDL_UnlockSurface(rgba);
    return opaque;
}

}  // namespace

bool isOpaque(SDL_Surface& surface) {
    if (SDL_HasColorKey(&surface)) return false;
    if (!SDL_ISPIXELFORMAT_ALPHA(surface.format->format) && !surface.format->palette) return true;
    return allAlphaOpaque(surface);
}

DecodedPicture decodePng(SDL_RWops* source) {
    DecodedPicture out;
    std::unique_ptr<SDL_RWops, RwCloser> rw(source);
    if (!rw) {
        out.error = SDL_GetError();
        return out;
    }
    std::array<unsigned char, 24> head{};
    const std::size_t got = SDL_RWread(rw.get(), head.data(), 1, head.size());
    const PngHeader header = parsePngHeader(head.data(), got);
    if (header.status == PngHeader::Status::TooLarge) {
        out.error = "larger than " + std::to_string(kMaxPictureSide) + " pixels a side";
        return out;
    }
    if (header.status != PngHeader::Status::Ok) {
        out.error = "not a PNG";
        return out;
    }
    if (SDL_RWseek(rw.get(), -static_cast<Sint64>(got), RW_SEEK_CUR) < 0) {
        out.error = SDL_GetError();
        return out;
    }
    out.surface.reset(IMG_LoadTyped_RW(rw.get(), 0, "PNG"));
    if (!out.surface) {
        out.error = IMG_GetError();
        return out;
    }
    out.width = static_cast<std::uint32_t>(out.surface->w);
    out.height = static_cast<std::uint32_t>(out.surface->h);
    if (out.width != header.width || out.height != header.height) {
        out.surface.reset();
        out.width = out.height = 0;
        out.error = "decoded size differs from its header";
        return out;
    }
    out.opaque = isOpaque(*out.surface);
    return out;
}

DecodedPicture decodePng(const unsigned char* bytes, std::size_t size) {
    if (size > static_cast<std::size_t>(INT_MAX)) {
        DecodedPicture out;
        out.error = "too large a file";
        return out;
    }
    return decodePng(SDL_RWFromConstMem(bytes, static_cast<int>(size)));
}

DecodedPicture loadPng(const std::string& path) {
    return decodePng(SDL_RWFromFile(path.c_str(), "rb"));
}

}  // namespace eng
