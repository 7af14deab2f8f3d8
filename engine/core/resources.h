// The resource folder: pictures, sounds, particle descriptions and fonts by the names the game
// uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/types.h"

namespace eng {

// The largest picture side the game loads, checked from the header before anything is decoded:
// several times any picture of ours, and a decoded picture stays within 64 MB.
inline constexpr std::uint32_t kMaxPictureSide = 4096;
// The largest picture file the game reads: over thirty times our largest (under 250 KB), room
// for any screen-sized art, and read in milliseconds.
inline constexpr std::uintmax_t kMaxPictureFileBytes = 8 << 20;

// What a PNG file's first 24 bytes (signature and IHDR) say about it, and for a file what it is.
struct PngHeader {
    enum class Status {
        Ok,
        Missing,   // no such file, or it cannot be opened
        NotPng,    // too short, no PNG signature, no IHDR first, or a side of 0
        TooLarge,  // a side above kMaxPictureSide
        // From a file only, whose header is then not read:
        FileTooLarge,  // a file of more than kMaxPictureFileBytes
        Folder,
        NotRegular,  // a fifo, a device, a socket
    };
    Status status = Status::Missing;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uintmax_t fileBytes = 0;  // the file's size, for FileTooLarge
};
PngHeader parsePngHeader(const unsigned char* bytes, std::size_t size);
// The header of the file at `path`, opened as every file the game reads (engine/core/files.h):
// whatever is at the path, nothing waits and at most 24 bytes are read.
PngHeader readPngHeader(const std::string& path);
// Width and height of a PNG the game can load; nothing for any other header.
std::optional<Size> readPngSize(const std::string& path);

// Whether a resource name stays inside the folder: relative, no "..", no empty name.
bool isSafeResourceName(std::string_view name);

class Resources {
  public:
    // The size a picture that cannot be found is given; it is drawn as a visible stand-in.
    static constexpr Size kStandInSize{64, 64};

    explicit Resources(std::string root = {}) : root_(std::move(root)) {}

    const std::string& root() const { return root_; }

    // Full path of a resource, or nothing (with one engine line) when the name would leave the
    // folder. Existence is not checked.
    std::optional<std::string> path(std::string_view name);
    // Full path of an existing resource file, or nothing with an engine line naming the file.
    std::optional<std::string> existingPath(std::string_view name);

    // A picture's size; the stand-in size, with one engine line naming what is wrong, when it is
    // missing, not a PNG, too large, too long a file, a folder or not a regular file.
    // Sizes are read once per name and cached.
    Size pictureSize(std::string_view name);
    // Whether a picture exists and its header is one the game can load (no log line).
    bool hasPicture(std::string_view name);

  private:
    struct PictureInfo {
        Size size;
        bool found = false;
    };
    const PictureInfo& picture(std::string_view name);

    // Looked up by the name as given, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };

    std::string root_;
    std::unordered_map<std::string, PictureInfo, NameHash, std::equal_to<>> pictures_;
};

}  // namespace eng
