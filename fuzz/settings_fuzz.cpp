// The settings loader: any bytes either parse or are refused, never crash or hang; what parses is
// written out and reads back to the same values and the same unknown elements.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::SettingsMap values;
    std::vector<std::string> unknown;
    if (!eng::parseSettings(text, values, unknown)) return 0;

    const std::string written = eng::formatSettings(values, unknown);
    eng::SettingsMap again;
    std::vector<std::string> unknownAgain;
    if (!eng::parseSettings(written, again, unknownAgain) || again != values ||
        unknownAgain != unknown) {
        std::abort();
    }
    return 0;
}
