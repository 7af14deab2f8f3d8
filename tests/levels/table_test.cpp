// A level's size comes from its table: a classroom with a sixth girl builds, kisses and shows
// her counters like the others.
#include <gtest/gtest.h>

#include <vector>

#include "common/Screen.h"
#include "levels/Level_7.h"
#include "tests/levels/level_fixture.h"

namespace {

// Level 7's classroom with one more girl, on a free spot of the floor.
class SixGirls : public LevelScene {
  public:
    SixGirls() : LevelScene(table()) {}
    std::string className() const override { return "SixGirls"; }
    static std::unique_ptr<SixGirls> create() { return common::create<SixGirls>(); }
    static std::unique_ptr<eng::Scene> createScene() { return common::createScene<SixGirls>(); }

  private:
    // The table is built on the first call and shared by every SixGirls scene after that. As a
    // function-local static it is complete before the base class constructor receives it, and its
    // vectors stay alive for the rest of the run.
    static const level::LevelData& table() {
        static const Tables tables;
        return tables.data;
    }
    // Owns the storage that the views and the principal pointer in data lead to. The object has to
    // stay where it was built: a copy's data would still point into the first one's members.
    struct Tables {
        std::vector<level::Girl> girls;
        std::vector<level::Walk> walks;
        std::vector<level::Pt> kissBarPoints;
        std::vector<level::Look> looks;
        std::vector<level::StagePlan> plans;
        std::vector<level::PrincipalCatch> catches;
        level::Principal principal;
        level::LevelData data;

        static constexpr level::Move kApproach[] = {level::moveToGirl(0.5f)};
        static constexpr level::Move kBack[] = {level::moveTo({241, 106}, 0.5f)};

        Tables() {
            const level::LevelData& seven = Level_7().data();
            data = seven;
            principal = *seven.principal;
            // Copies Level 7's rows into a vector owned here, adds the sixth and returns a view of
            // the result. The view is taken last because push_back may move the elements, so the
            // vector must not change afterwards.
            auto grow = [](auto& list, auto span, auto sixth) {
                list.assign(span.begin(), span.end());
                list.push_back(sixth);
                return std::span(list);
            };
            data.girls = grow(girls, seven.girls,
                              level::Girl{"girl6",
                                          "Chacter_Girl3_1.png",
                                          {530, 280},
                                          "Chacter_Girl3_%d.png",
                                          1.5f,
                                          level::kAtOnce});
            data.walks = grow(walks, seven.walks, level::Walk{kApproach, kBack});
            data.kissBarPoints = grow(kissBarPoints, seven.kissBarPoints, level::Pt{530, 380});
            data.looks = grow(looks, seven.looks, level::Look{-30, -10, 1.5f, {1, 1}, 1.5f});
            data.plans = grow(plans, seven.plans,
                              level::StagePlan{{level::bars(2), level::kAbsent, level::kAbsent},
                                               level::Refusal::Spit});
            // Grown in this object's copy of the principal, so Level 7's own stays as it was.
            principal.catches = grow(catches, seven.principal->catches, level::PrincipalCatch{});
            data.principal = &principal;
            data.createScene = &SixGirls::createScene;
        }
    };
};

class SixGirlsTest : public LevelTest {
  protected:
    void SetUp() override { start(&SixGirls::createScene); }
};

TEST_F(SixGirlsTest, TheSixthGirlKissesToTheEndOfHerPlan) {
    ASSERT_EQ(level().room().girls().size(), 6u);
    EXPECT_NE(dumpLine("girl6"), "");
    at(0.5);
    // Index 5 here is girl 6 in touchedPupil, which counts from 1. A press at 0.5 s starts the
    // kiss at 1.2 s and ends the second bar at 5.2 s, 0.1 s before the check.
    down(centre(level().room().girls()[5]));
    // 0.7 s to the kiss start, then two green bars of 2 s each.
    at(5.3);
    EXPECT_EQ(level().round().touchedPupil, 6);
    EXPECT_EQ(kissState().stageDone[5][0], true);
    EXPECT_EQ(kissState().levelProgress, 20);
    EXPECT_EQ(stateField("greenRounds"), "0,0,0,0,0,2");
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,000,100");
}

}  // namespace
