// Every file the game loads is one the resource folder holds: playing the kept scripts, no
// picture, particle file or font is missing, and every sound the trace names exists.
#include <gmock/gmock.h>

#include <filesystem>
#include <sstream>

#include "tests/levels/level_fixture.h"

namespace {

class LoadedNames : public ::testing::TestWithParam<const char*> {};

TEST_P(LoadedNames, AreAllInTheResourceFolder) {
    for (const std::string& line : playScript(GetParam())) {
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

INSTANTIATE_TEST_SUITE_P(KeptScripts, LoadedNames,
                         ::testing::Values("tour.txt", "win_levels_1_2.txt"), [](const auto& info) {
                             std::string name = info.param;
                             return name.substr(0, name.find('.')) == "tour" ? std::string("Tour")
                                                                             : std::string("Win");
                         });

}  // namespace
