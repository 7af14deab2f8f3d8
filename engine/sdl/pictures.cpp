/*
 * Decodes a PNG from a file or from memory into an SDL surface and tells whether it is fully
 * opaque. The other entry points end in decodePng on an SDL_RWops, which checks the header before
 * decoding pixels, rewinds, and lets SDL_image read through a wrapper that pads short reads with
 * zeros. Failures come back as a text in error, with no surface.
 */
#include "engine/sdl/pictures.h"

#include <SDL.h>
#include <SDL_image.h>

#include <array>
#include <climits>
#include <cstring>

#include "engine/core/resources.h"

namespace eng {

void SdlSurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

namespace {

struct RwCloser {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

// SDL_image's PNG reader ignores short reads, so libpng goes on parsing whatever its buffer
// held: a file cut inside a chunk can loop for ever. This source reads zeros past the end, and
// libpng stops at the invalid chunk they make. (A whole file may be read past its end too.)
struct GuardedSource {
    SDL_RWops* inner = nullptr;
};

GuardedSource& guard(SDL_RWops* rw) {
    return *static_cast<GuardedSource*>(rw->hidden.unknown.data1);
}

Sint64 guardedSize(SDL_RWops* rw) {
    return SDL_RWsize(guard(rw).inner);
}

Sint64 guardedSeek(SDL_RWops* rw, Sint64 offset, int whence) {
    return SDL_RWseek(guard(rw).inner, offset, whence);
}

size_t guardedRead(SDL_RWops* rw, void* out, size_t size, size_t count) {
    GuardedSource& g = guard(rw);
    const size_t got = SDL_RWread(g.inner, out, size, count);
    if (got < count) {
        // When 8 items of 1 byte are asked for and 3 are read, this clears the 5 bytes from offset
        // 3; the caller is still told 3.
        std::memset(static_cast<unsigned char*>(out) + got * size, 0, (count - got) * size);
    }
    return got;
}

size_t guardedWrite(SDL_RWops*, const void*, size_t, size_t) {
    return 0;
}

// Frees only the wrapper; the wrapped source belongs to decodePng's rw, which closes it.
int guardedClose(SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
}

// Stops at the first pixel whose alpha is not 255. A surface that cannot be converted or locked
// gives false, so an unknown one counts as not opaque.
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
    // Without an alpha channel or a palette no pixel can be transparent; palette colours carry an
    // alpha of their own, so those surfaces are scanned.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface.format->format) && !surface.format->palette) return true;
    return allAlphaOpaque(surface);
}

DecodedPicture decodePng(SDL_RWops* source) {
    DecodedPicture out;
    // Takes ownership: the source is closed on every return from here.
    std::unique_ptr<SDL_RWops, RwCloser> rw(source);
    if (!rw) {
        out.error = SDL_GetError();
        return out;
    }
    // In a PNG, 24 bytes reach to the end of the width and height in the first chunk.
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
    // Steps back by what was read instead of seeking to 0, so a picture may start partway into the
    // source.
    if (SDL_RWseek(rw.get(), -static_cast<Sint64>(got), RW_SEEK_CUR) < 0) {
        out.error = SDL_GetError();
        return out;
    }
    GuardedSource guardedSource{rw.get()};
    SDL_RWops* guarded = SDL_AllocRW();
    if (!guarded) {
        out.error = SDL_GetError();
        return out;
    }
    guarded->type = SDL_RWOPS_UNKNOWN;
    guarded->size = guardedSize;
    guarded->seek = guardedSeek;
    guarded->read = guardedRead;
    guarded->write = guardedWrite;
    guarded->close = guardedClose;
    guarded->hidden.unknown.data1 = &guardedSource;
    // The 1 makes SDL_image close the wrapper through guardedClose, whether decoding worked or
    // not.
    out.surface.reset(IMG_LoadTyped_RW(guarded, 1, "PNG"));
    if (!out.surface) {
        out.error = IMG_GetError();
        return out;
    }
    out.width = static_cast<std::uint32_t>(out.surface->w);
    out.height = static_cast<std::uint32_t>(out.surface->h);
    // A surface of another size is dropped, so a returned picture has the size its header gave.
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
    // SDL_RWFromConstMem takes its length as an int, which a larger size would not fit.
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
