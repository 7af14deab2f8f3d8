// The project's regression game: the kept script that wins every level of the level list in
// order from a first run, each by its own plan between the watchers' looks, and the same game
// replayed on a store where every level was already won; and the kept script that opens every
// level from the map.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "levels/LevelList.h"
#include "tests/levels/level_fixture.h"

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

namespace {

// When each level's completion step runs (the walk, and in every level but the last the progress
// write, 0.5 s after the last bar) and when its panel comes up with the completion sound. Each
// follows from the level's plan in the script, so any change to a level's timing moves one of
// them or ends the game early.
struct Win {
    int level;
    const char* completion;
    const char* panel;
};
constexpr Win kWins[] = {
    {1, "26.500", "27.500"},    {2, "59.200", "60.200"},   {3, "94.200", "95.200"},
    {4, "129.500", "130.500"},  {5, "164.500", "165.500"}, {6, "196.000", "197.000"},
    {7, "231.300", "232.300"},  {8, "268.900", "269.900"}, {9, "304.400", "305.400"},
    {10, "378.300", "379.300"},
};
static_assert(std::size(kWins) == level::kLevelCount,
              "one row of kWins per level of the level list: its plan in win_all_levels.txt sets "
              "its completion and panel times");

std::vector<std::string> linesWith(const std::vector<std::string>& trace, const std::string& part) {
    std::vector<std::string> found;
    std::copy_if(trace.begin(), trace.end(), std::back_inserter(found),
                 [&](const std::string& line) { return line.find(part) != std::string::npos; });
    return found;
}

TEST(RegressionGame, WinsEveryLevelInOrderAndStoresEachWinOnce) {
    const auto trace = playScript("win_all_levels.txt", {});

    // Every level but the last stores its win once, both keys at the completion; the last level
    // stores nothing. The first-run defaults at launch come before.
    std::vector<std::string> expectedWrites = {"0.000 store-set-bool isRunMoreThanOnce true",
                                               "0.000 store-set-int Get_Level 0",
                                               "0.000 store-set-int Get_Current_Level 1"};
    for (const Win& win : kWins) {
        if (level::isLastLevel(win.level)) continue;
        const std::string t = win.completion;
        expectedWrites.push_back(t + " store-set-int Get_Level " + std::to_string(win.level));
        expectedWrites.push_back(t + " store-set-int Get_Current_Level " +
                                 std::to_string(win.level + 1));
    }
    EXPECT_EQ(linesWith(trace, " store-set-"), expectedWrites);

    for (const Win& win : kWins) {
        SCOPED_TRACE("level " + std::to_string(win.level));
        const std::string t = win.completion;
        EXPECT_THAT(trace, Contains(win.panel + std::string(" effect Level complete.mp3")));
        if (!level::isLastLevel(win.level)) {
            EXPECT_THAT(trace, Contains(t + " log " + std::to_string(win.level)));
            EXPECT_THAT(trace, Contains(t + " log Current_Level_Int==================" +
                                        std::to_string(win.level + 1)));
        }
    }
    EXPECT_EQ(linesWith(trace, " effect Level complete.mp3").size(), std::size(kWins))
        << "win_all_levels.txt wins every level of the level list, in order";

    // No watcher caught the player and no level was lost: every level's state, printed just
    // after its last bar, reads complete and not caught.
    EXPECT_EQ(linesWith(trace, "state isCaught false").size(), std::size(kWins));
    EXPECT_EQ(linesWith(trace, "state isLevelComplete true").size(), std::size(kWins));
    EXPECT_THAT(trace, Not(Contains(HasSubstr("Level fail.mp3"))));
    EXPECT_THAT(trace, Not(Contains(HasSubstr("isGameOver true"))));

    // Every level is reached from the map and left for it.
    std::vector<std::string> changes;
    for (const std::string& line : linesWith(trace, " scene-fade "))
        changes.push_back(line.substr(line.find("scene-fade ") + 11));
    std::vector<std::string> expectedChanges = {"Home_Screen 1.0", "Level_Screen 1.0"};
    for (int n = 1; n <= level::kLevelCount; ++n) {
        expectedChanges.push_back("Level_" + std::to_string(n) + " 1.0");
        expectedChanges.push_back("Level_Screen 1.0");
    }
    EXPECT_EQ(changes, expectedChanges);

    // The map it ends on has every level open.
    for (int n = 1; n <= level::kLevelCount; ++n) {
        EXPECT_THAT(trace,
                    Contains(AllOf(StartsWith("node levelButtons." + std::to_string(n) + " "),
                                   HasSubstr("opacity=255"))))
            << "level " << n;
    }
    EXPECT_THAT(
        trace,
        Not(Contains(AllOf(StartsWith("node levelButtons."), Not(HasSubstr("opacity=255"))))));
}

TEST(RegressionGame, AReplayOfWonLevelsStoresNothing) {
    const auto trace = playScript("win_all_levels.txt", everyLevelOpen());
    for (const Win& win : kWins)
        EXPECT_THAT(trace, Contains(win.panel + std::string(" effect Level complete.mp3")));
    EXPECT_THAT(trace, Not(Contains(HasSubstr("store-set"))));
    // The completion's read-back log (the launch logs the same name with a longer rule).
    EXPECT_THAT(trace, Not(Contains(ContainsRegex("log Current_Level_Int={18}[0-9]+$"))));
}

}  // namespace

namespace {

// With every level open, each level of the list opens from the map and leaves through its pause
// panel's home button, the last one too.
TEST(RegressionGame, EveryLevelOpensFromTheMapAndLeavesThroughItsPausePanel) {
    const auto trace = playScript("every_level.txt", everyLevelOpen());
    std::vector<std::string> changes;
    for (const std::string& line : trace) {
        if (line.find(" scene-fade ") != std::string::npos) {
            changes.push_back(line.substr(line.find("scene-fade ") + 11));
        }
    }
    std::vector<std::string> expected = {"Home_Screen 1.0", "Level_Screen 1.0"};
    for (int n = 1; n <= level::kLevelCount; ++n) {
        expected.push_back("Level_" + std::to_string(n) + " 1.0");
        expected.push_back("Level_Screen 1.0");
    }
    EXPECT_EQ(changes, expected) << "every_level.txt opens every level of the level list in order "
                                    "and goes back to the map from each";
}

}  // namespace
