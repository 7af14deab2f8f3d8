// printf-style logging: one line per call, traced as "log" (the game's) or "engine" (ours).
// A line is cut at 1023 bytes, so a message names a path through shortenedPath and keeps its
// reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void engineLog(const char* format, ...);

// The longest path a message quotes whole.
inline constexpr std::size_t kShortPathBytes = 200;

// `path` as a message quotes it: whole up to kShortPathBytes, else its start and its end (where
// the file's name is) with "..." between, at most kShortPathBytes in all and never cut inside a
// UTF-8 character.
std::string shortenedPath(std::string_view path);

}  // namespace eng
