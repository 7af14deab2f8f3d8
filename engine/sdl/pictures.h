// Pictures decoded for drawing. The header's size is checked before anything is decoded, so a
// file claiming a huge picture costs nothing; whether every pixel is opaque is found once here,
// so the renderer can copy opaque pictures without blending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;
struct SDL_RWops;

namespace eng {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

struct DecodedPicture {
    SdlSurfacePtr surface;    // null when the picture could not be decoded
    std::uint32_t width = 0;  // the decoded size
    std::uint32_t height = 0;
    bool opaque = false;  // every pixel has alpha 255
    std::string error;    // why it could not be decoded
};

// Decodes the PNG `source` holds (closed afterwards in every case).
DecodedPicture decodePng(SDL_RWops* source);
DecodedPicture decodePng(const unsigned char* bytes, std::size_t size);
DecodedPicture loadPng(const std::string& path);

// Whether every pixel of `surface` has alpha 255 (a colour key counts as transparency).
bool isOpaque(SDL_Surface& surface);

}  // namespace eng
