// printf-style logging: one line per call, traced as "log" (the game's) or "engine" (ours).
#pragma once

namespace eng {

[[gnu::format(printf, 1, 2)]] void log(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void engineLog(const char* format, ...);

}  // namespace eng
