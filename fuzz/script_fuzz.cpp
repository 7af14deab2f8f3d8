// The runner's script parser on any bytes: it never crashes, and what it accepts is in range.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/headless/runner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<eng::ScriptCommand> commands;
    std::string error;
    if (!eng::parseScript(text, commands, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    for (const eng::ScriptCommand& c : commands) {
        if (c.time < 0 || c.time > eng::toMicros(eng::kMaxScriptSeconds)) std::abort();
        if (!std::isfinite(c.point.x) || !std::isfinite(c.point.y)) std::abort();
    }
    return 0;
}
