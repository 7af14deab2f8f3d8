/*
 * Recognises the game's resource folder by probing for a fixed set of files, first beside the
 * binary and then at the installed place.
 */
#include "host/places.h"

namespace host {

namespace fs = std::filesystem;

const char* const kGameFiles[4] = {"loading_portrait.png", "Main_BG.png", "fonts/arial.ttf",
                                   "BG music.mp3"};

std::optional<std::string> missingGameFile(const fs::path& dir) {
    for (const char* name : kGameFiles) {
        std::error_code ec;
        // With an error_code, a path that cannot be examined counts as missing instead of
        // throwing.
        if (!fs::is_regular_file(dir / name, ec)) return name;
    }
    return std::nullopt;
}

std::vector<fs::path> resourceCandidates(const fs::path& binDir,
                                         const std::string& installedRelative) {
    // Normalising is purely textual: "/usr/bin" with "../share/x" becomes "/usr/share/x".
    return {binDir / "assets", (binDir / installedRelative).lexically_normal()};
}

std::optional<fs::path> findResourceFolder(const fs::path& binDir,
                                           const std::string& installedRelative) {
    for (const fs::path& dir : resourceCandidates(binDir, installedRelative)) {
        if (!missingGameFile(dir)) return dir;
    }
    return std::nullopt;
}

}  // namespace host
