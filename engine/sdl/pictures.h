// Pictures decoded for drawing, by libpng with bounds on everything a file can make it do:
// - a file of more than kMaxPictureFileBytes, or whose header claims more than kMaxPictureSide
//   pixels a side, is refused before anything is decoded;
// - no chunk other than the image data may hold more than a megabyte, nor may more than a few
//   dozen ancillary chunks be kept (libpng's own limits), and what libpng calls a benign error
//   is an error here;
// - decoding stops at the last row: image data that goes on past it is refused, never
//   inflated (a small file can hold a stream that inflates to gigabytes).
// So a picture file costs at most its bounded read, one row of extra inflation and its
// decoded pixels. Whether every pixel is opaque is found once here, so the renderer can copy
// opaque pictures without blending.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct SDL_Surface;

namespace eng {

struct SdlSurfaceDeleter {
    void operator()(SDL_Surface* surface) const;
};
using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlSurfaceDeleter>;

struct DecodedPicture {
    SdlSurfacePtr surface;    // 8-bit RGBA; null when the picture could not be decoded
    std::uint32_t width = 0;  // the decoded size
    std::uint32_t height = 0;
    bool opaque = false;  // every pixel has alpha 255
    std::string error;    // why it could not be decoded
};

// Decodes the PNG file `bytes` holds, or the one at `path`: opened as every file the game reads
// (engine/core/files.h), so a fifo, a device or a folder is refused without waiting, and read
// in pieces, never past the cap.
DecodedPicture decodePng(const unsigned char* bytes, std::size_t size);
DecodedPicture loadPng(const std::string& path);

// Whether every pixel of `surface` has alpha 255 (a colour key counts as transparency).
bool isOpaque(SDL_Surface& surface);

}  // namespace eng
