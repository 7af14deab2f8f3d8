/*
 * Draws frames off screen in memory and saves them as PNG files. A camera keeps a canvas and a
 * renderer bound to it, draws the engine's scenes there and has the canvas write its pixels. For
 * the file, the rows are split into strips, compressed on several threads and joined into one zlib
 * stream, which libpng only frames in chunks. Draw calls may still be batched in the renderer, so
 * the pixels are read only after a flush.
 */
#include "engine/sdl/canvas.h"

#include <SDL.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

#include "engine/core/engine.h"
#include "engine/sdl/renderer.h"

namespace eng {

// If either step fails, renderer_ stays unset, and pixel() and savePng() test for that.
Canvas::Canvas(int width, int height) {
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
}

Canvas::~Canvas() {
    // The renderer draws into the surface, so it goes first.
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
}

int Canvas::width() const {
    return surface_ ? surface_->w : 0;
}

int Canvas::height() const {
    return surface_ ? surface_->h : 0;
}

Color Canvas::pixel(int x, int y) const {
    // Outside the canvas, or without one, the answer is transparent black.
    if (!renderer_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return {0, 0, 0, 0};
    SDL_RenderFlush(renderer_);
    Uint32 value = 0;
    // Rows are `pitch` bytes apart, which may be more than 4 * width, so the offset is built from
    // the pitch.
    std::memcpy(&value, static_cast<const Uint8*>(surface_->pixels) + y * surface_->pitch + x * 4,
                sizeof value);
    Color c;
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

namespace {

// Frees the libpng structures on each way out of writeChunks, the jump after an error included.
struct PngWriter {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngWriter() { png_destroy_write_struct(&png, &info); }
};

// libpng requires that an error handler does not return. The message is stored first, then control
// jumps to the setjmp in writeChunks.
void onPngError(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    if (error) *error = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The image data of rows [first, last), each with filter byte 0, as raw deflate at the fastest
// level, ending on a byte boundary (or finished, for the last strip), with its Adler-32.
struct Strip {
    std::vector<Bytef> bytes;
    uLong adler = 0;
    uLong length = 0;  // uncompressed bytes
    bool ok = false;
};

void compressStrip(const SDL_Surface& s, int first, int last, bool final, Strip& out) {
    z_stream z{};
    // Window bits of -15 mean raw deflate, without zlib's header and checksum; those may appear
    // only once around all strips and are added later. On failure `ok` stays false.
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return;
    const auto rowBytes = static_cast<uInt>(s.w) * 4;
    // Each row counts one filter byte more than its pixels: at width 768 that is 3073 bytes, so
    // 256 rows make 786'688.
    out.length = static_cast<uLong>(rowBytes + 1) * static_cast<uLong>(last - first);
    // The 64 bytes on top leave room for the marker that a sync flush adds.
    out.bytes.resize(deflateBound(&z, out.length) + 64);
    z.next_out = out.bytes.data();
    z.avail_out = static_cast<uInt>(out.bytes.size());
    Bytef noFilter = 0;
    out.adler = adler32(0, nullptr, 0);
    bool ok = true;
    for (int y = first; y < last && ok; ++y) {
        // The cast is there because zlib's input pointer may be non-const; deflate only reads from
        // it.
        auto* row = const_cast<Bytef*>(static_cast<const Bytef*>(s.pixels) +
                                       static_cast<std::ptrdiff_t>(y) * s.pitch);
        out.adler = adler32(out.adler, &noFilter, 1);
        out.adler = adler32(out.adler, row, rowBytes);
        // The filter byte and the row go in as two inputs, which saves copying rows into a buffer.
        // The checksum above takes them in the same order.
        z.next_in = &noFilter;
        z.avail_in = 1;
        ok = deflate(&z, Z_NO_FLUSH) == Z_OK;
        z.next_in = row;
        z.avail_in = rowBytes;
        ok = ok && deflate(&z, Z_NO_FLUSH) == Z_OK;
    }
    // Only the last strip may finish the stream, since a decoder stops at the final block. The
    // others end with a sync flush, which fills up the last byte so that the next strip can
    // follow.
    const int end = ok ? deflate(&z, final ? Z_FINISH : Z_SYNC_FLUSH) : Z_STREAM_ERROR;
    out.ok = ok && z.avail_in == 0 && (final ? end == Z_STREAM_END : end == Z_OK);
    out.bytes.resize(out.bytes.size() - z.avail_out);
    deflateEnd(&z);
}

// The canvas as one zlib stream made of strips compressed side by side: deflate at its fastest
// level is most of a shot's cost. Byte-aligned strips joined end to end are one valid stream.
bool compressImage(const SDL_Surface& s, std::vector<Strip>& strips) {
    // hardware_concurrency() may return 0 when the number is unknown; the clamp makes that 1.
    const int count = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4);
    // No more strips than rows, so none is empty. The list keeps its size from here on, as the
    // threads hold references into it.
    strips.assign(static_cast<std::size_t>(std::min(count, s.h)), Strip{});
    const int n = static_cast<int>(strips.size());
    auto run = [&](int i) {
        // Neighbours share their bound, so no row is lost or doubled: 10 rows in 4 strips split at
        // 0, 2, 5, 7 and 10.
        compressStrip(s, s.h * i / n, s.h * (i + 1) / n, i == n - 1,
                      strips[static_cast<std::size_t>(i)]);
    };
    std::vector<std::thread> helpers;
    for (int i = 1; i < n; ++i)
        helpers.emplace_back(run, i);
    // The calling thread does the first strip itself. The results are read only after the joins.
    run(0);
    for (std::thread& t : helpers)
        t.join();
    return std::all_of(strips.begin(), strips.end(), [](const Strip& st) { return st.ok; });
}

// Signature, header, the image data as one IDAT chunk and the end chunk, framed by libpng.
bool writeChunks(std::FILE* out, const SDL_Surface& s, const std::vector<Strip>& strips,
                 const Bytef (&tail)[4], png_uint_32 length, std::string& error) {
    static const Bytef kHead[2] = {0x78, 0x01};  // zlib's header for the fastest level
    static const png_byte kIdat[5] = "IDAT";
    static const png_byte kIend[5] = "IEND";
    PngWriter w;
    w.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    if (!w.png) return false;
    w.info = png_create_info_struct(w.png);
    if (!w.info) return false;
    // Errors in the libpng calls below come back here with the message already in `error`. `w` is
    // built before this point, so it is still cleaned up.
    if (setjmp(png_jmpbuf(w.png))) return false;
    png_init_io(w.png, out);
    png_set_IHDR(w.png, w.info, static_cast<png_uint_32>(s.w), static_cast<png_uint_32>(s.h), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    png_write_info(w.png, w.info);
    // The length stands in front of the data in a PNG chunk, so the caller adds it up beforehand,
    // and the pieces written below must match it exactly.
    png_write_chunk_start(w.png, kIdat, length);
    png_write_chunk_data(w.png, kHead, sizeof kHead);
    for (const Strip& st : strips)
        png_write_chunk_data(w.png, st.bytes.data(), st.bytes.size());
    png_write_chunk_data(w.png, tail, sizeof tail);
    png_write_chunk_end(w.png);
    png_write_chunk(w.png, kIend, nullptr, 0);
    return true;
}

// The canvas (8-bit RGBA rows) to `out`; false with `error` set when that failed.
bool writeRows(std::FILE* out, const SDL_Surface& s, std::string& error) {
    std::vector<Strip> strips;
    if (!compressImage(s, strips)) {
        error = "could not compress the picture";
        return false;
    }
    // The zlib header, the strips, and the Adler-32 of the whole image data.
    std::size_t length = 2 + 4;
    uLong adler = strips[0].adler;
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (i > 0) {
            // Joins two checksums without reading the data again. It needs the uncompressed length
            // of the second part, and the strips must come in image order.
            adler = adler32_combine(adler, strips[i].adler, static_cast<z_off_t>(strips[i].length));
        }
        length += strips[i].bytes.size();
    }
    // PNG limits the length of a chunk to 31 bits.
    if (length > PNG_UINT_31_MAX) {
        error = "too large a picture";
        return false;
    }
    // zlib stores the checksum with its highest byte first.
    const Bytef tail[4] = {static_cast<Bytef>(adler >> 24), static_cast<Bytef>(adler >> 16),
                           static_cast<Bytef>(adler >> 8), static_cast<Bytef>(adler)};
    return writeChunks(out, s, strips, tail, static_cast<png_uint_32>(length), error);
}

}  // namespace

// Writes the file in place and removes it again after a failure, so no partial picture is left.
// `error` may be null when the caller wants no reason.
bool Canvas::savePng(const std::string& file, std::string* error) const {
    std::string reason;
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    if (!renderer_) return fail("no canvas");
    SDL_RenderFlush(renderer_);
    // The surface is RGBA32: bytes R, G, B, A in memory, as PNG wants them.
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (!out) return fail(std::strerror(errno));
    const bool written = writeRows(out, *surface_, reason);
    // Buffered data may reach the disk only now, so a full disk can show up here; the file counts
    // as saved only if closing worked too.
    const bool closed = std::fclose(out) == 0;
    if (written && closed) return true;
    std::remove(file.c_str());
    return fail(written ? std::string(std::strerror(errno)) : reason);
}

ScreenshotCamera::ScreenshotCamera(FontCache& fonts) : fonts_(fonts) {}

ScreenshotCamera::~ScreenshotCamera() = default;

bool ScreenshotCamera::save(Engine& engine, const std::string& file) {
    const View* view = engine.scenes().view();
    // Without a view the picture falls back to 768 by 1024.
    const Size design = view ? view->designSize() : Size{768, 1024};
    const int width = static_cast<int>(std::lround(design.width));
    const int height = static_cast<int>(std::lround(design.height));
    // Canvas and renderer are reused between shots, and rebuilt when the size changes or another
    // engine's resources are in use.
    if (!canvas_ || !renderer_ || resources_ != &engine.resources() || canvas_->width() != width ||
        canvas_->height() != height) {
        // The old renderer draws through the old canvas, so it has to go before the canvas is
        // replaced.
        renderer_.reset();
        canvas_ = std::make_unique<Canvas>(width, height);
        if (!canvas_->ok()) {
            std::fprintf(stderr, "screenshot: no offscreen renderer: %s\n", SDL_GetError());
            // Dropped so that the next call tries to build it again.
            canvas_.reset();
            return false;
        }
        renderer_ = std::make_unique<SdlRenderer>(canvas_->renderer(), engine.resources(), fonts_);
        resources_ = &engine.resources();
    }
    renderer_->renderFrame(engine.scenes());
    std::string error;
    if (!canvas_->savePng(file, &error)) {
        std::fprintf(stderr, "screenshot %s: %s\n", file.c_str(), error.c_str());
        return false;
    }
    return true;
}

// Builds a camera for a single shot; for repeated shots a kept ScreenshotCamera saves setting up
// canvas and renderer each time.
bool saveScreenshot(Engine& engine, FontCache& fonts, const std::string& file) {
    ScreenshotCamera camera(fonts);
    return camera.save(engine, file);
}

}  // namespace eng
