// Every file the game loads is one the resource folder holds: playing the kept scripts, no
// picture, particle file or font is missing, and every sound the trace names exists.
#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "tests/levels/level_fixture.h"

namespace {

struct KeptScript {
    const char* name;  // the test's name
    const char* file;
    bool allLevelsOpen;
    friend void PrintTo(const KeptScript& s, std::ostream* os) { *os << s.file; }
};

const KeptScript kScripts[] = {
    {"Tour", "tour.txt", false},
    {"Win", "win_all_levels.txt", false},
    {"EveryLevel", "every_level.txt", true},
};

class LoadedNames : public ::testing::TestWithParam<KeptScript> {};

TEST_P(LoadedNames, AreAllInTheResourceFolder) {
    std::vector<std::pair<std::string, std::string>> presets;
    if (GetParam().allLevelsOpen) {
        presets = everyLevelOpen();
    }
    for (const std::string& line : playScript(GetParam().file, presets)) {
        EXPECT_THAT(line, ::testing::Not(::testing::HasSubstr(" engine missing")));
        std::istringstream words(line);
        std::string time, kind;
        words >> time >> kind;
        if (kind != "effect" && kind != "music-play") continue;
        std::string file;
        std::getline(words >> std::ws, file);
        if (kind == "music-play") file = file.substr(0, file.rfind(' '));  // " loop"
        EXPECT_TRUE(
            std::filesystem::is_regular_file(std::filesystem::path(MISTLETOE_ASSET_DIR) / file))
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(KeptScripts, LoadedNames, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
