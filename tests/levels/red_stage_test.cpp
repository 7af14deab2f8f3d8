// The teacher's clock after a red stage that starts late, in every level with red stages: girl 2
// kissed from her green and orange bars into her red stage more than a red-stage period after the
// build, so the warning comes at the next frame; the finger lifted 0.3 s later. The next warning
// then comes one teacher period after that late one (not after the missed due time), each look
// 2 s after its warning. In levels 7 to 10 the principal's first visit stops the cycle.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "levels/Level_10.h"
#include "levels/Level_2.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "levels/Level_5.h"
#include "levels/Level_6.h"
#include "levels/Level_7.h"
#include "levels/Level_8.h"
#include "levels/Level_9.h"
#include "tests/levels/level_fixture.h"

namespace {

struct RedStageCase {
    const char* label;
    std::unique_ptr<eng::Scene> (*createScene)();
    double touch;  // girl 2 touched; her red stage starts 0.7 s (kiss start) + her bars later
    double lift;
    double until;
    std::vector<double> looks;  // every look from the build to `until`
};
void PrintTo(const RedStageCase& c, std::ostream* os) {
    *os << c.label;
}

// Girl 2's plan is one green and one orange bar of 2 s each before her endless red stage (two
// green bars in level 3). Teacher period / red-stage period: level 2 10/6 s, levels 3 to 5 8/6 s,
// levels 6 to 8 7/5 s, levels 9 and 10 6/4 s; the principal's first visit at 20 s (15 s in
// level 10) cancels the teacher's cycle.
const RedStageCase kCases[] = {
    // red at 7.7 (due since 6): warning 7.71; lifted, next 7.71 + 10
    {"Level2", &Level_2::createScene, 3.0, 8.0, 32, {9.71, 19.71, 29.71}},
    // red at 7.2 (two green bars): warning 7.21, then every 8 s
    {"Level3", &Level_3::createScene, 0.5, 7.5, 28, {9.21, 17.21, 25.21}},
    {"Level4", &Level_4::createScene, 2.5, 7.5, 28, {9.21, 17.21, 25.21}},
    {"Level5", &Level_5::createScene, 2.5, 7.5, 28, {9.21, 17.21, 25.21}},
    // red at 6.7 (due since 5): warning 6.71, then every 7 s
    {"Level6", &Level_6::createScene, 2.0, 7.0, 25, {8.71, 15.71, 22.71}},
    // as level 6, the third warning (20.71) cancelled by the principal at 20
    {"Level7", &Level_7::createScene, 2.0, 7.0, 26, {8.71, 15.71}},
    {"Level8", &Level_8::createScene, 2.0, 7.0, 26, {8.71, 15.71}},
    // red at 5.7 (due since 4): warning 5.71, then every 6 s until the principal at 20
    {"Level9", &Level_9::createScene, 1.0, 6.0, 26, {7.71, 13.71, 19.71}},
    // the principal at 15: no warning at 17.71
    {"Level10", &Level_10::createScene, 1.0, 6.0, 22, {7.71, 13.71}},
};

class RedStageClock : public LevelTest, public ::testing::WithParamInterface<RedStageCase> {};

TEST_P(RedStageClock, NextWarningCountsFromTheLateOne) {
    const RedStageCase& c = GetParam();
    start(c.createScene);
    const LevelScene& scene = level();
    const std::string looking = scene.data().lookingPicture;
    std::vector<eng::Micros> warnings, looks;
    bool touched = false, lifted = false;
    const eng::Vec2 girl2 = centre(scene.room().girls()[1]);
    while (engine().now() < eng::toMicros(c.until)) {
        if (!touched && engine().now() >= eng::toMicros(c.touch)) {
            down(girl2);
            touched = true;
        }
        if (!lifted && engine().now() >= eng::toMicros(c.lift)) {
            up(girl2);
            lifted = true;
        }
        const bool warned = scene.watch().warningSign()->opacity() == 255;
        const bool lookedBefore = scene.watch().teacher()->pictureName() == looking;
        engine().frame(10'000);
        if (!warned && scene.watch().warningSign()->opacity() == 255)
            warnings.push_back(engine().now());
        if (!lookedBefore && scene.watch().teacher()->pictureName() == looking) {
            looks.push_back(engine().now());
        }
    }
    EXPECT_EQ(scene.round().isCaught, false);
    std::vector<eng::Micros> expectedLooks, expectedWarnings;
    for (double t : c.looks) {
        expectedLooks.push_back(eng::toMicros(t));
        expectedWarnings.push_back(eng::toMicros(t - 2));
    }
    EXPECT_EQ(looks, expectedLooks);
    EXPECT_EQ(warnings, expectedWarnings);
}

INSTANTIATE_TEST_SUITE_P(Levels, RedStageClock, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The cases above are worked out by hand from each level's periods; every level of the level
// list whose girl 2 has a red stage has one, and no other level.
TEST_F(LevelTest, EveryLevelWhereGirlTwoReachesARedStageHasItsCase) {
    for (const level::LevelEntry& entry : level::levels()) {
        start(entry.createScene);
        const auto& plans = level().data().plans;
        const bool red = plans.size() >= 2 && plans[1].stages[2].rule != level::StageRule::Absent;
        const bool listed =
            std::any_of(std::begin(kCases), std::end(kCases),
                        [&](const RedStageCase& c) { return c.createScene == entry.createScene; });
        EXPECT_EQ(listed, red) << "Level_" << entry.number
                               << (red ? ": girl 2 has a red stage but no case in kCases"
                                       : ": a case in kCases but girl 2 has no red stage")
                               << " (tests/levels/red_stage_test.cpp)";
    }
}

}  // namespace
