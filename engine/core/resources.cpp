#include "engine/core/resources.h"

#include <array>
#include <filesystem>
#include <fstream>

#include "engine/core/log.h"

namespace eng {

std::optional<Size> readPngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::array<unsigned char, 24> h{};
    if (!in.read(reinterpret_cast<char*>(h.data()), h.size())) return std::nullopt;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (h[i] != kSignature[i]) return std::nullopt;
    }
    if (h[12] != 'I' || h[13] != 'H' || h[14] != 'D' || h[15] != 'R') return std::nullopt;
    auto be32 = [&](int at) {
        return (std::uint32_t{h[at]} << 24) | (std::uint32_t{h[at + 1]} << 16) |
               (std::uint32_t{h[at + 2]} << 8) | std::uint32_t{h[at + 3]};
    };
    const std::uint32_t w = be32(16), ht = be32(20);
    if (w == 0 || ht == 0 || w > 1u << 16 || ht > 1u << 16) return std::nullopt;
    return Size{static_cast<float>(w), static_cast<float>(ht)};
}

bool isSafeResourceName(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    // No ".." component anywhere.
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

void Resources::setRoot(std::string root) {
    root_ = std::move(root);
    pictures_.clear();
}

std::optional<std::string> Resources::path(std::string_view name) {
    if (!isSafeResourceName(name)) {
        engineLog("refused resource name \"%.*s\": it would leave the resource folder",
                  static_cast<int>(name.size()), name.data());
        return std::nullopt;
    }
    if (root_.empty()) return std::string(name);
    return (std::filesystem::path(root_) / std::string(name)).string();
}

std::optional<std::string> Resources::existingPath(std::string_view name) {
    auto p = path(name);
    if (!p) return std::nullopt;
    std::error_code ec;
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
        if (auto size = readPngSize(*p)) {
            info = {*size, true};
        } else {
            engineLog("missing picture %s: drawn as a %gx%g stand-in", key.c_str(),
                      kStandInSize.width, kStandInSize.height);
        }
    }
    return pictures_.emplace(key, info).first->second;
}

Size Resources::pictureSize(std::string_view name) {
    return picture(name).size;
}

bool Resources::hasPicture(std::string_view name) {
    if (!isSafeResourceName(name)) return false;
    if (auto it = pictures_.find(name); it != pictures_.end()) return it->second.found;
    auto p = path(name);
    return p && readPngSize(*p).has_value();
}

}  // namespace eng
