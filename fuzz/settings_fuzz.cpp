// The settings loader: any bytes are read whole, in part or not at all, never crash, hang or run
// out of memory; what reads is saved within the bounds of a read and reads back whole to the
// same values and the same unknown elements, less what the save had to leave out, which a save
// writes as they stand in the text it read (never more of them), so that saving again writes the
// same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/settings_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    eng::SettingsMap values;
    std::vector<std::string> unknown;
    const eng::SettingsRead read = eng::parseSettings(text, values, unknown);
    if (read == eng::SettingsRead::Unusable) {
        if (!values.empty() || !unknown.empty()) std::abort();
        return 0;
    }
    std::size_t kept = 0;
    for (const std::string& element : unknown) {
        if (text.find(element) == std::string_view::npos) std::abort();
        kept += element.size();
    }
    if (kept > text.size()) std::abort();

    const eng::SavedSettings saved = eng::boundedSettings(values, unknown, {});
    if (!saved.fits) std::abort();
    // What the save keeps is what was read, less what it says it left out, in the same order.
    for (const auto& [key, value] : saved.values) {
        const auto it = values.find(key);
        if (it == values.end() || it->second != value) std::abort();
    }
    auto next = unknown.begin();
    for (const std::string& element : saved.unknown) {
        next = std::find(next, unknown.end(), element);
        if (next == unknown.end()) std::abort();
        ++next;
    }
    if (saved.values.size() + saved.unknown.size() + saved.leftOut !=
        values.size() + unknown.size()) {
        std::abort();
    }
    const std::string& written = saved.text;
    if (written != eng::formatSettings(saved.values, saved.unknown)) std::abort();
    eng::SettingsMap again;
    std::vector<std::string> unknownAgain;
    if (eng::parseSettings(written, again, unknownAgain) != eng::SettingsRead::Whole ||
        again != saved.values || unknownAgain != saved.unknown ||
        eng::formatSettings(again, unknownAgain) != written) {
        std::abort();
    }
    return 0;
}
