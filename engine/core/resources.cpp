#include "engine/core/resources.h"

#include <array>
#include <filesystem>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

PngHeader parsePngHeader(const unsigned char* h, std::size_t size) {
    PngHeader header;
    header.status = PngHeader::Status::NotPng;
    // 24 bytes are the signature (8), the first chunk's length and type (4 + 4) and the two sides
    // (4 + 4), so every index read below is in range.
    if (!h || size < 24) return header;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[i] != kSignature[i]) return header;
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return header;
    // PNG numbers are big-endian: bytes 00 00 03 00 give 3 * 256 = 768. Each byte is widened to
    // unsigned before the shift, since a plain byte promotes to signed int and one of 0x80 or more
    // would not fit there after << 24.
    auto be32 = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
               (std::uint32_t{h[at + 2]} << 8) | std::uint32_t{h[at + 3]};
    };
    header.width = be32(16);
    header.height = be32(20);
    if (header.width == 0 || header.height == 0) return header;
    // A side of exactly 4096 is still Ok, 4097 is not. Width and height stay filled in for
    // TooLarge because picture() logs them.
    header.status = header.width > kMaxPictureSide || header.height > kMaxPictureSide
                        ? PngHeader::Status::TooLarge
                        : PngHeader::Status::Ok;
    return header;
}

PngHeader readPngHeader(const std::string& path) {
    PngHeader header;
    const OpenedFile opened = openRegularFile(path, kMaxPictureFileBytes);
    switch (opened.status) {
        case OpenedFile::Status::Open:
            break;
        case OpenedFile::Status::CannotOpen:
            return header;
        case OpenedFile::Status::Folder:
            header.status = PngHeader::Status::Folder;
            return header;
        case OpenedFile::Status::NotRegular:
            header.status = PngHeader::Status::NotRegular;
            return header;
        case OpenedFile::Status::TooLarge:
            header.status = PngHeader::Status::FileTooLarge;
            header.fileBytes = opened.size;
            return header;
        case OpenedFile::Status::CannotRead:
            header.status = PngHeader::Status::NotPng;
            return header;
    }
    std::array<unsigned char, 24> h{};
    const std::ptrdiff_t got = opened.file.read(h.data(), h.size());
    // A failed read counts as 0 bytes and a short one as what arrived, so either ends as NotPng
    // and the array's zero filling is never taken for file content.
    return parsePngHeader(h.data(), got > 0 ? static_cast<std::size_t>(got) : 0);
}

std::optional<Size> readPngSize(const std::string& path) {
    const PngHeader h = readPngHeader(path);
    if (h.status != PngHeader::Status::Ok) return std::nullopt;
    // An Ok side is at most 4096, which a float holds exactly.
    return Size{static_cast<float>(h.width), static_cast<float>(h.height)};
}

bool isSafeResourceName(std::string_view name) {
    // A leading '/' matters because joining an absolute path with std::filesystem drops the root
    // altogether; a NUL would end the name early once it reaches a C interface.
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    // No ".." component anywhere.
    std::size_t start = 0;
    // Walks the components between slashes: "a/../b" yields "a", then ".." and is refused, while
    // "a..b" is one component and passes. With no slash left, min() turns npos into the name's
    // end. A trailing '/' gives one last empty component at start == size, which substr allows.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> Resources::path(std::string_view name) {
    if (!isSafeResourceName(name)) {
        engineLog("refused resource name \"%.*s\": it would leave the resource folder",
                  static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    // With no root, the name is used as it stands, relative to the working directory.
    if (root_.empty()) return std::string(name);
    return (std::filesystem::path(root_) / std::string(name)).string();
}

std::optional<std::string> Resources::existingPath(std::string_view name) {
    auto p = path(name);
    if (!p) return std::nullopt;
    std::error_code ec;
    // The error_code overload reports failure as false instead of throwing, so a folder or a
    // failed query is logged as missing too.
    if (!std::filesystem::is_regular_file(*p, ec)) {
        engineLog("missing resource %.*s", static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    return p;
}

const Resources::PictureInfo& Resources::picture(std::string_view name) {
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second;
    const std::string key(name);
    PictureInfo info{kStandInSize, false};
    if (auto p = path(name)) {
        const PngHeader h = readPngHeader(*p);
        const float w = kStandInSize.width, ht = kStandInSize.height;
        switch (h.status) {
            case PngHeader::Status::Ok:
                info = {{static_cast<float>(h.width), static_cast<float>(h.height)}, true};
                break;
            case PngHeader::Status::Missing:
                engineLog("missing picture %s: drawn as a %gx%g stand-in", key.c_str(), w, ht);
                break;
            case PngHeader::Status::NotPng:
                engineLog("picture %s is not a readable PNG: drawn as a %gx%g stand-in",
                          key.c_str(), w, ht);
                break;
            case PngHeader::Status::TooLarge:
                engineLog(
                    "picture %s is too large (%ux%u, at most %ux%u): drawn as a %gx%g stand-in",
                    key.c_str(), h.width, h.height, kMaxPictureSide, kMaxPictureSide, w, ht);
                break;
            case PngHeader::Status::FileTooLarge:
                engineLog(
                    "picture %s is too large a file (%ju bytes, at most %ju): drawn as a "
                    "%gx%g stand-in",
                    key.c_str(), h.fileBytes, kMaxPictureFileBytes, w, ht);
                break;
            case PngHeader::Status::Folder:
                engineLog("picture %s is a folder: drawn as a %gx%g stand-in", key.c_str(), w, ht);
                break;
            case PngHeader::Status::NotRegular:
                engineLog("picture %s is not a regular file: drawn as a %gx%g stand-in",
                          key.c_str(), w, ht);
                break;
        }
    }
    // Failures are cached as well, which keeps the log to one line per name; a file that appears
    // later is not noticed by this object. The returned reference survives later insertions, as
    // unordered_map never moves its elements.
    return pictures_.emplace(key, info).first->second;
}

Size Resources::pictureSize(std::string_view name) {
    return picture(name).size;
}

bool Resources::hasPicture(std::string_view name) {
    // Checked here first because path() would log a refused name, and this query must stay silent.
    if (!isSafeResourceName(name)) return false;
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second.found;
    auto p = path(name);
    // The answer is not stored, so until picture() has cached the name each call opens the file
    // again.
    return p && readPngSize(*p).has_value();
}

}  // namespace eng
