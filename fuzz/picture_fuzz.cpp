// Any bytes as a picture file: the header reader never accepts a size past the limit, and the
// decoder never returns a picture the header refused or of another size than the header's.
#include <cstddef>
#include <cstdint>

#include "engine/core/resources.h"
#include "engine/sdl/pictures.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const eng::PngHeader header = eng::parsePngHeader(data, size);
    const bool ok = header.status == eng::PngHeader::Status::Ok;
    if (ok && (header.width == 0 || header.height == 0 || header.width > eng::kMaxPictureSide ||
               header.height > eng::kMaxPictureSide)) {
        __builtin_trap();
    }
    const eng::DecodedPicture picture = eng::decodePng(data, size);
    if (picture.surface) {
        if (!ok || picture.width != header.width || picture.height != header.height) {
            __builtin_trap();
        }
    } else if (picture.error.empty()) {
        __builtin_trap();
    }
    return 0;
}
