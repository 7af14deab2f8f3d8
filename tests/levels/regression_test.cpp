// The project's regression game: the kept script that wins levels 1 and 2 from a first run,
// and the same game replayed on a store where both were already won.
#include <gmock/gmock.h>

#include "tests/levels/level_fixture.h"

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

TEST(RegressionGame, WinsLevelsOneAndTwoAndOpensLevelThree) {
    const auto trace = playScript("win_levels_1_2.txt", {});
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
        playScript("win_levels_1_2.txt",
                   {{"isRunMoreThanOnce", "true"}, {"Get_Level", "2"}, {"Get_Current_Level", "3"}});
    EXPECT_THAT(trace, Contains("60.200 effect Level complete.mp3"));
    EXPECT_THAT(trace, Not(Contains(HasSubstr("store-set"))));
    EXPECT_THAT(trace,
                Not(Contains(::testing::EndsWith("log Current_Level_Int==================3"))));
}

}  // namespace

namespace {

// With every level open, each of the ten opens from the map and leaves through its pause
// panel's home button.
TEST(RegressionGame, EveryLevelOpensFromTheMapAndLeavesThroughItsPausePanel) {
    const auto trace = playScript(
        "every_level.txt",
        {{"isRunMoreThanOnce", "true"}, {"Get_Level", "9"}, {"Get_Current_Level", "10"}});
    std::vector<std::string> changes;
    for (const std::string& line : trace) {
        if (line.find(" scene-fade ") != std::string::npos) {
            changes.push_back(line.substr(line.find("scene-fade ") + 11));
        }
    }
    std::vector<std::string> expected = {"Home_Screen 1.0", "Level_Screen 1.0"};
    for (int n = 1; n <= 10; ++n) {
        expected.push_back("Level_" + std::to_string(n) + " 1.0");
        expected.push_back("Level_Screen 1.0");
    }
    EXPECT_EQ(changes, expected);
}

}  // namespace
