// The settings loader: any bytes are read whole, in part or not at all, never crash, hang or run
// out of memory; what reads is saved within the bounds of a read and reads back whole to the
// same values and the same unknown elements, less what the save had to leave out, which a save
// writes as they stand in the text it read (never more of them), so that saving again writes the
// same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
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
    for (const std::string& key : saved.leftOutKeys)
        values.erase(key);
    std::vector<bool> leftOut(unknown.size());
    for (const std::size_t element : saved.leftOutElements)
        leftOut.at(element) = true;
    std::vector<std::string> savedUnknown;
    for (std::size_t i = 0; i < unknown.size(); ++i) {
        if (!leftOut[i]) savedUnknown.push_back(unknown[i]);
    }
    unknown = std::move(savedUnknown);
    const std::string& written = saved.text;
    if (written != eng::formatSettings(values, unknown)) std::abort();
    eng::SettingsMap again;
    std::vector<std::string> unknownAgain;
    if (eng::parseSettings(written, again, unknownAgain) != eng::SettingsRead::Whole ||
        again != values || unknownAgain != unknown ||
        eng::formatSettings(again, unknownAgain) != written) {
        std::abort();
    }
    return 0;
}
