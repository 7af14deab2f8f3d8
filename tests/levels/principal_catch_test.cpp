// The principal's catch at each girl of every level with him: the opening finds her touched,
// he yells or not, looks angry or not, turns and grows his beam by her row; he stops nothing,
// the game over a second later stops the kiss, and the door stays open.
#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>

#include "engine/headless/runner.h"
#include "levels/Level_10.h"
#include "levels/Level_7.h"
#include "levels/Level_8.h"
#include "levels/Level_9.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

namespace {

// The principal's catch at one girl, as the level's table gives it.
struct CatchRow {
    bool yells;
    bool angry;
    const char* rotation;
    const char* finalScale;
};

struct DoorLevel {
    const char* name;
    std::unique_ptr<eng::Scene> (*createScene)();
    double opening;                 // the first door opening: two seconds after the first tick
    std::vector<CatchRow> catches;  // girl 1 first
    friend void PrintTo(const DoorLevel& c, std::ostream* os) { *os << c.name; }
};

// clang-format off
const DoorLevel kDoorLevels[] = {
    {"Level_7", &Level_7::createScene, 22.0, {
        // yells  angry  rotation  final scale
        {true,  true,  "-80",     "1,1.1"},  // girl 1
        {true,  false, "-20",     "1,1"},    // girl 2
        {false, true,  "-50",     "1,1.2"},  // girl 3
        {true,  true,  "-70",     "1,1"},    // girl 4
        {true,  true,  "-25",     "1,0.8"},  // girl 5
    }},
    {"Level_8", &Level_8::createScene, 22.0, {
        {true,  true,  "-90",     "1,1"},    // girl 1
        {true,  false, "-70",     "1,1.2"},  // girl 2
        {true,  true,  "-25",     "1,1.2"},  // girl 3
        {true,  true,  "-70",     "1,1"},    // girl 4
    }},
    {"Level_9", &Level_9::createScene, 22.0, {
        {true,  true,  "-80",     "1,1"},    // girl 1
        {true,  false, "-60",     "1,1.5"},  // girl 2
        {true,  true,  "-25",     "1,1.2"},  // girl 3
        {true,  true,  "-60",     "1,1"},    // girl 4
    }},
    {"Level_10", &Level_10::createScene, 17.0, {
        {true,  true,  "-85",     "1,1"},    // girl 1
        {true,  false, "-20",     "1,1"},    // girl 2
        {true,  true,  "-40",     "1,1"},    // girl 3
        {true,  true,  "-70",     "1,1.2"},  // girl 4
        {true,  true,  "-55",     "1,1.5"},  // girl 5
    }},
};
// clang-format on

class PrincipalCatch : public LevelTest, public ::testing::WithParamInterface<DoorLevel> {
  protected:
    void SetUp() override { start(GetParam().createScene); }
    std::string kissBarAt(int k) const {
        const level::Pt p = level().data().kissBarPoints[static_cast<std::size_t>(k - 1)];
        return "pos=" + eng::formatNumber(p.x) + "," + eng::formatNumber(p.y) + " ";
    }
};

TEST_P(PrincipalCatch, CatchesEachGirlByHerRow) {
    const double opening = GetParam().opening;
    const std::vector<CatchRow>& rows = GetParam().catches;
    ASSERT_EQ(rows.size(), level().data().girls.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const int k = static_cast<int>(i) + 1;
        const CatchRow& row = rows[i];
        SCOPED_TRACE("girl " + std::to_string(k));
        start(GetParam().createScene);
        at(opening - 0.8);  // after the teacher's last look: her kiss starts just before the door
        down(girl(k));
        at(opening - 0.01);
        ASSERT_TRUE(level().isScheduled("Green_Progress_update"));
        EXPECT_FALSE(level().round().isCaught);
        std::size_t from = mark();
        at(opening);
        EXPECT_TRUE(level().round().isCaught);
        if (row.yells) {
            EXPECT_THAT(traceFrom(from, true), ElementsAre("effect derp_yell.mp3"));
        } else {
            EXPECT_THAT(traceFrom(from, true), IsEmpty());
        }
        EXPECT_THAT(dumpLine("principal"),
                    HasSubstr(row.angry ? "picture=Princeplal_2.png" : "picture=Princeplal_1.png"));
        EXPECT_THAT(dumpLine("principalBeam"), HasSubstr(std::string("rot=") + row.rotation + " "));
        at(opening + 0.6);
        EXPECT_THAT(dumpLine("principalBeam"),
                    HasSubstr(std::string("scale=") + row.finalScale + " rot=" + row.rotation));
        // He stops nothing: the kiss runs on at her until the game over.
        EXPECT_TRUE(level().isScheduled("Green_Progress_update"));
        EXPECT_TRUE(level().isScheduled("Heart_Particls"));
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(kissBarAt(k)));
        at(opening + 0.99);
        EXPECT_FALSE(level().round().isGameOver);
        from = mark();
        at(opening + 1);
        EXPECT_TRUE(level().round().isGameOver);
        EXPECT_THAT(traceFrom(from, true), ElementsAre("effect-stop-all", "effect Level fail.mp3"));
        EXPECT_FALSE(level().isScheduled("Heart_Particls"));
        EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
        EXPECT_FALSE(level().isScheduled("Principle_Light"));
        at(opening + 3);  // no closing after a catch
        EXPECT_THAT(dumpLine("doorClosed"), HasSubstr("opacity=0 "));
        for (const char* shown : {"doorOpen", "doorFrame", "principal"}) {
            EXPECT_THAT(dumpLine(shown), HasSubstr("scale=1,1")) << shown;
        }
        up();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, PrincipalCatch, ::testing::ValuesIn(kDoorLevels),
                         [](const auto& info) { return std::string(info.param.name); });

// The rows above are written by hand from each level's catch table; every level of the level
// list with the principal at the door has them, and no other level.
TEST_F(LevelTest, EveryLevelWithThePrincipalHasItsCatchRows) {
    for (const level::LevelEntry& entry : level::levels()) {
        start(entry.createScene);
        const bool listed =
            std::any_of(std::begin(kDoorLevels), std::end(kDoorLevels),
                        [&](const DoorLevel& c) { return c.createScene == entry.createScene; });
        EXPECT_EQ(listed, level().data().principal != nullptr)
            << "Level_" << entry.number
            << (listed ? ": rows in kDoorLevels but no principal"
                       : ": the principal at the door but no rows in kDoorLevels")
            << " (tests/levels/principal_catch_test.cpp)";
    }
}

}  // namespace
