// Where the game's files are: its resource folder, found from the binary's folder by one rule
// for the build tree and the installed tree, and the place of the stored progress.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

// The files every launch loads; a folder without one of them is not the game's.
extern const char* const kGameFiles[4];

// The first of kGameFiles that `dir` lacks (as a regular file), or nothing when it holds them.
std::optional<std::string> missingGameFile(const std::filesystem::path& dir);

// The folders that may hold the resources of a binary in `binDir`, in the order they are
// tried: `binDir/assets` (the build tree), then `binDir/<installedRelative>` (the installed
// tree: the data directory's mistletoe folder seen from the binary directory).
std::vector<std::filesystem::path> resourceCandidates(const std::filesystem::path& binDir,
                                                      const std::string& installedRelative);

// The first candidate that holds the game's files, or nothing.
std::optional<std::filesystem::path> findResourceFolder(const std::filesystem::path& binDir,
                                                        const std::string& installedRelative);

}  // namespace host
