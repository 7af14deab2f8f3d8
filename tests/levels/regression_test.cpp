// The project's regression game: the kept script that wins levels 1 and 2 from a first run,
// and the same game replayed on a store where both were already won.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>

#include "app/GameApp.h"
#include "engine/headless/runner.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

std::vector<std::string> play(const char* script,
                              std::vector<std::pair<std::string, std::string>> presets) {
    const std::string path = std::string(MISTLETOE_SCRIPTS) + "/" + script;
    std::ifstream in(path);
    EXPECT_TRUE(in) << path;
    eng::RunnerOptions options;
    options.assetDir = MISTLETOE_ASSET_DIR;
    options.presets = std::move(presets);
    std::ostringstream out, err;
    GameApp app;
    EXPECT_EQ(eng::runScript(app, in, path, options, out, err), 0) << err.str();
    std::vector<std::string> lines;
    std::istringstream text(out.str());
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    return lines;
}

TEST(RegressionGame, WinsLevelsOneAndTwoAndOpensLevelThree) {
    const auto trace = play("win_levels_1_2.txt", {});
    EXPECT_THAT(trace, IsSupersetOf({
                           "26.500 store-set-int Get_Level 1",
                           "26.500 log 1",
                           "26.500 store-set-int Get_Current_Level 2",
                           "26.500 log Current_Level_Int==================2",
                           "27.500 effect Level complete.mp3",
                           "59.200 store-set-int Get_Level 2",
                           "59.200 log 2",
                           "59.200 store-set-int Get_Current_Level 3",
                           "59.200 log Current_Level_Int==================3",
                           "60.200 effect Level complete.mp3",
                       }));
    EXPECT_THAT(trace, Not(Contains(HasSubstr("derp_yell"))));
    // The map it comes back to opens level 3 and keeps level 4 locked.
    EXPECT_THAT(trace, Contains(::testing::AllOf(HasSubstr("node levelButtons.3 "),
                                                 HasSubstr("opacity=255"))));
    EXPECT_THAT(trace, Contains(::testing::AllOf(HasSubstr("node levelButtons.4 "),
                                                 HasSubstr("opacity=100"))));
}

TEST(RegressionGame, AReplayOfWonLevelsStoresNothing) {
    const auto trace =
        play("win_levels_1_2.txt",
             {{"isRunMoreThanOnce", "true"}, {"Get_Level", "2"}, {"Get_Current_Level", "3"}});
    EXPECT_THAT(trace, Contains("60.200 effect Level complete.mp3"));
    EXPECT_THAT(trace, Not(Contains(HasSubstr("store-set"))));
    EXPECT_THAT(trace,
                Not(Contains(::testing::EndsWith("log Current_Level_Int==================3"))));
}

}  // namespace
