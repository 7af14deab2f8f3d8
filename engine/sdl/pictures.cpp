#include "engine/sdl/pictures.h"

#include <SDL.h>
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <vector>

#include "engine/core/files.h"
#include "engine/core/resources.h"

namespace eng {

void SdlSurfaceDeleter::operator()(SDL_Surface* surface) const {
    SDL_FreeSurface(surface);
}

namespace {

// The largest chunk other than image data: ours hold a few bytes; an ICC profile a few hundred
// KB. libpng allocates a chunk whole, so a header claiming 2 GiB must not get that far.
constexpr png_alloc_size_t kMaxChunkBytes = 1 << 20;
// Text, palette-suggestion and unknown chunks libpng keeps: ours have none.
constexpr png_uint_32 kMaxKeptChunks = 64;
// A file is read and decoded in pieces of this size.
constexpr std::size_t kReadPiece = 64 << 10;

// What the first bytes of a file say against decoding it; empty when nothing does.
std::string headerProblem(const unsigned char* bytes, std::size_t size) {
    switch (parsePngHeader(bytes, size).status) {
        case PngHeader::Status::Ok:
            return {};
        case PngHeader::Status::TooLarge:
            return "larger than " + std::to_string(kMaxPictureSide) + " pixels a side";
        default:
            return "not a PNG";
    }
}

std::string overTheSizeCap() {
    return "a file of more than " + std::to_string(kMaxPictureFileBytes) + " bytes";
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

// One decode through libpng's progressive reader, fed the file piece by piece: it hands over
// each row as it is inflated, and after the last one it inflates at most one row more before
// it reports data beyond (the sequential reader inflates all of it first). Every pixel layout
// becomes 8-bit RGBA, as SDL_image made it: palettes and grey expanded, 16-bit channels cut to
// their high byte, no gamma applied.
//
// libpng reports errors by longjmp out of its callbacks: the callbacks below keep what they
// make in members and hold no object with a destructor where libpng may jump.
class PngDecoder {
  public:
    PngDecoder() {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, this, onError, onWarning);
        if (png_) info_ = png_create_info_struct(png_);
        if (!png_ || !info_) {
            error_ = "out of memory";
            failed_ = true;
            return;
        }
        png_set_user_limits(png_, kMaxPictureSide, kMaxPictureSide);
        png_set_chunk_malloc_max(png_, kMaxChunkBytes);
        png_set_chunk_cache_max(png_, kMaxKeptChunks);
        png_set_benign_errors(png_, 0);
        png_set_progressive_read_fn(png_, this, onInfo, onRow, nullptr);
    }
    ~PngDecoder() { png_destroy_read_struct(&png_, &info_, nullptr); }
    PngDecoder(const PngDecoder&) = delete;
    PngDecoder& operator=(const PngDecoder&) = delete;

    // Decodes the next bytes of the file; false once decoding has failed.
    bool feed(const unsigned char* bytes, std::size_t size) {
        if (failed_) return false;
        if (setjmp(png_jmpbuf(png_))) {
            failed_ = true;
            return false;
        }
        png_process_data(png_, info_, const_cast<png_bytep>(bytes), size);
        return true;
    }

    // The picture, once the file has been fed whole.
    DecodedPicture finish() {
        DecodedPicture out;
        if (!failed_ && !rowsDone_) error_ = "the image data ends before its last row";
        if (!error_.empty()) {
            out.error = error_;
            return out;
        }
        out.surface = std::move(surface_);
        out.width = static_cast<std::uint32_t>(out.surface->w);
        out.height = static_cast<std::uint32_t>(out.surface->h);
        out.opaque = !mayBeTransparent_ || allAlphaOpaque(*out.surface);
        return out;
    }

  private:
    static PngDecoder& of(png_structp png) {
        return *static_cast<PngDecoder*>(png_get_progressive_ptr(png));
    }

    static void onError(png_structp png, png_const_charp message) {
        auto& self = *static_cast<PngDecoder*>(png_get_error_ptr(png));
        if (self.error_.empty()) self.error_ = message;
        png_longjmp(png, 1);
    }

    // Past the last row, a warning about the image data means the stream goes on (or is
    // damaged after the rows): the picture is refused there, before anything more is read.
    // Other warnings (an ancillary chunk's bad CRC, a known faulty colour profile) are let
    // pass, as they always were.
    static void onWarning(png_structp png, png_const_charp message) {
        const auto& self = *static_cast<PngDecoder*>(png_get_error_ptr(png));
        if (self.rowsDone_ && std::strstr(message, "IDAT")) {
            png_error(png, "image data goes on past its rows");
        }
    }

    static void onInfo(png_structp png, png_infop info) {
        PngDecoder& self = of(png);
        const png_uint_32 width = png_get_image_width(png, info);
        const png_uint_32 height = png_get_image_height(png, info);
        const int colorType = png_get_color_type(png, info);
        const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
        self.mayBeTransparent_ = transparency || (colorType & PNG_COLOR_MASK_ALPHA) != 0;
        png_set_expand(png);  // palette to RGB, grey to 8 bits, tRNS to alpha
        png_set_strip_16(png);
        if ((colorType & PNG_COLOR_MASK_COLOR) == 0) png_set_gray_to_rgb(png);
        if (!self.mayBeTransparent_) png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        if (png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4) {
            png_error(png, "unexpected pixel layout");
        }
        // With interlace handling every pass calls back for every row: the image is whole at
        // the last row of the last pass that holds pixels.
        self.lastPass_ = 0;
        for (int pass = passes - 1; pass > 0; --pass) {
            if (PNG_PASS_ROWS(height, pass) > 0 && PNG_PASS_COLS(width, pass) > 0) {
                self.lastPass_ = pass;
                break;
            }
        }
        self.height_ = height;
        self.surface_.reset(SDL_CreateRGBSurfaceWithFormat(
            0, static_cast<int>(width), static_cast<int>(height), 32, SDL_PIXELFORMAT_RGBA32));
        if (!self.surface_) png_error(png, "out of memory");
    }

    static void onRow(png_structp png, png_bytep row, png_uint_32 number, int pass) {
        PngDecoder& self = of(png);
        if (number >= self.height_) return;
        auto* pixels = static_cast<png_bytep>(self.surface_->pixels);
        png_progressive_combine_row(
            png, pixels + static_cast<std::ptrdiff_t>(number) * self.surface_->pitch, row);
        if (pass == self.lastPass_ && number + 1 == self.height_) self.rowsDone_ = true;
    }

    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    SdlSurfacePtr surface_;
    std::string error_;
    png_uint_32 height_ = 0;
    int lastPass_ = 0;
    bool mayBeTransparent_ = true;
    bool rowsDone_ = false;
    bool failed_ = false;
};

DecodedPicture refused(std::string why) {
    DecodedPicture out;
    out.error = std::move(why);
    return out;
}

}  // namespace

bool isOpaque(SDL_Surface& surface) {
    if (SDL_HasColorKey(&surface)) return false;
    // Without an alpha channel or a palette no pixel can be transparent; palette colours carry an
    // alpha of their own, so those surfaces are scanned.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface.format->format) && !surface.format->palette) return true;
    return allAlphaOpaque(surface);
}

DecodedPicture decodePng(const unsigned char* bytes, std::size_t size) {
    if (std::string problem = headerProblem(bytes, size); !problem.empty()) return refused(problem);
    if (size > kMaxPictureFileBytes) return refused(overTheSizeCap());
    PngDecoder decoder;
    decoder.feed(bytes, size);
    return decoder.finish();
}

DecodedPicture loadPng(const std::string& path) {
    const OpenedFile opened = openRegularFile(path, kMaxPictureFileBytes);
    switch (opened.status) {
        case OpenedFile::Status::Open:
            break;
        case OpenedFile::Status::CannotOpen:
        case OpenedFile::Status::CannotRead:
            return refused(std::strerror(opened.error));
        case OpenedFile::Status::Folder:
            return refused("a folder");
        case OpenedFile::Status::NotRegular:
            return refused("not a regular file");
        case OpenedFile::Status::TooLarge:
            return refused(overTheSizeCap());
    }
    std::vector<unsigned char> piece(kReadPiece);
    std::ptrdiff_t got = opened.file.read(piece.data(), piece.size());
    if (got < 0) return refused(std::strerror(errno));
    if (std::string problem = headerProblem(piece.data(), static_cast<std::size_t>(got));
        !problem.empty()) {
        return refused(problem);
    }
    PngDecoder decoder;
    std::size_t total = 0;
    while (got > 0) {
        total += static_cast<std::size_t>(got);
        // The file may have grown since it was opened.
        if (total > kMaxPictureFileBytes) return refused(overTheSizeCap());
        if (!decoder.feed(piece.data(), static_cast<std::size_t>(got))) break;
        got = opened.file.read(piece.data(), piece.size());
    }
    if (got < 0) return refused(std::strerror(errno));
    return decoder.finish();
}

}  // namespace eng
