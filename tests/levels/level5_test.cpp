// Levels 5 and 6 share their stage plans: girl 4 rests 5 s after two green bars and is closed
// by girl 1's release; every finished girl spits. Level 5's own rules follow: girls marked by a
// 0 s one-shot, and the teacher who keeps looking after a catch.
#include <gmock/gmock.h>

#include "common/Progress.h"
#include "engine/headless/runner.h"
#include "levels/Level_5.h"
#include "levels/Level_6.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

namespace {

// Helpers for the four-girl classrooms.
class FourGirls : public LevelTest {
  protected:
    // The trace lines stamped `clock`, without the stamp.
    std::vector<std::string> linesAt(const std::string& clock) const {
        std::vector<std::string> out;
        for (const std::string& line : traceFrom(0)) {
            if (line.rfind(clock + " ", 0) == 0) out.push_back(line.substr(clock.size() + 1));
        }
        return out;
    }
    bool anyTick() const {
        return level().isScheduled("Green_Progress_update") ||
               level().isScheduled("Orange_Progress_update") ||
               level().isScheduled("Red_Progress_update");
    }
    std::string kissBarAt(int k) const {
        const level::Pt p = level().data().kissBarPoints[static_cast<std::size_t>(k - 1)];
        return "pos=" + eng::formatNumber(p.x) + "," + eng::formatNumber(p.y) + " ";
    }
};

struct LevelCase {
    const char* name;
    std::unique_ptr<eng::Scene> (*createScene)();
    int number;
    const char* completeWalkTarget;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

const LevelCase kRestingGirlLevels[] = {
    {"Level_5", &Level_5::createScene, 5, "382,465"},
    {"Level_6", &Level_6::createScene, 6, "198,606"},
};

class RestingGirl : public FourGirls, public ::testing::WithParamInterface<LevelCase> {
  protected:
    void SetUp() override { start(GetParam().createScene); }
};

TEST_P(RestingGirl, GirlFourRestsFiveSecondsAfterHerGreenStage) {
    kissState().greenRounds[3] = 1;
    down(girl(4));
    at(2.7);  // kiss start at 0.7: her second green bar ends her plan
    EXPECT_EQ(stateField("stageDone"), "000,000,000,100");
    EXPECT_EQ(kissState().levelProgress, 10);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    EXPECT_FALSE(anyTick());
    up();
    at(3.0);
    down(girl(4));
    at(3.8);  // resting: a spit at the kiss start, no bar
    EXPECT_THAT(linesAt("3.700"), ElementsAre("effect-stop-all", "effect person_spit_003.mp3"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    up();
    at(7.69);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,100");
    EXPECT_EQ(kissState().greenRounds[3], 2);
    at(7.7);  // her release, 5 s after her last bar
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000");
    EXPECT_EQ(kissState().greenRounds[3], 0);
    down(girl(4));
    at(8.5);  // kiss start at 8.4, one tick
    EXPECT_EQ(kissState().greenFill, 5);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(kissBarAt(4)));
    up();
}

TEST_P(RestingGirl, GirlOnesLastBarClosesGirlFourAndReopensGirlTwo) {
    kissState().stageDone[0] = {true, true, false};
    kissState().stageDone[1] = {true, true, false};
    kissState().redRounds = 1;
    down(girl(1));
    at(2.7);  // her second red bar ends her plan
    EXPECT_EQ(stateField("stageDone"), "111,110,000,000");
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    up();
    at(7.69);
    EXPECT_EQ(stateField("stageDone"), "111,110,000,000");
    EXPECT_EQ(kissState().redRounds, 2);
    at(7.7);
    EXPECT_EQ(stateField("stageDone"), "111,100,000,100");
    EXPECT_EQ(kissState().redRounds, 0);
    // Closed: no release of hers is pending, so she refuses from now on.
    at(8.0);
    down(girl(4));
    at(8.8);
    EXPECT_THAT(linesAt("8.700"), ElementsAre("effect-stop-all", "effect person_spit_003.mp3"));
    up();
    at(20.0);
    EXPECT_EQ(stateField("stageDone"), "111,100,000,100");
}

// Girls 1 and 3 refuse after the kiss start has cleared the bars and shown the frame; girl 4's
// bare refusal touches neither the bars nor the frame.
TEST_P(RestingGirl, EveryFinishedGirlSpits) {
    struct Case {
        int girl;
        std::array<bool, level::kStages> flags;
        bool bare;
    };
    for (const Case c : {Case{1, {true, true, true}, false}, Case{3, {true, true, true}, false},
                         Case{4, {true, false, false}, true}}) {
        SCOPED_TRACE("girl " + std::to_string(c.girl));
        start(GetParam().createScene);
        kissState().stageDone[static_cast<std::size_t>(c.girl - 1)] = c.flags;
        kissState().greenFill = 35;  // left by an earlier kiss
        level().kiss().greenBar()->setPercentage(35);
        down(girl(c.girl));
        at(0.7);
        EXPECT_THAT(linesAt("0.700"), ElementsAre("effect-stop-all", "effect person_spit_003.mp3"));
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
        EXPECT_FALSE(level().isScheduled("Heart_Particls"));
        EXPECT_FALSE(level().isScheduled("Kiss_Sound"));
        EXPECT_FALSE(anyTick());
        EXPECT_EQ(kissState().greenFill, c.bare ? 35 : 0);
        EXPECT_THAT(dumpLine("kissBarFrame/greenBar"),
                    HasSubstr(c.bare ? "percent=35" : "percent=0"));
        at(2.0);
        EXPECT_FALSE(traced("1.000 effect comedy_kiss_003.mp3"));
        EXPECT_EQ(kissState().levelProgress, 0);
    }
}

// After a catch the teacher keeps looking: the turn back does nothing, and a look after resume
// catches again and brings a second game over.
TEST_P(RestingGirl, TheTeacherKeepsLookingAfterACatch) {
    const double look = level().data().teacherPeriod + 2;
    at(look - 3.5);
    down(girl(1));
    at(look);
    ASSERT_TRUE(level().round().isCaught);
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_2.png"));
    up();
    at(look + 2.5);  // the turn back was due at look + 2, with the game over
    EXPECT_TRUE(level().round().isGameOver);
    EXPECT_EQ(level().round().touchedPupil, 1);
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_2.png"));

    tap(centre(level().pause().button()));
    const level::PanelEntry resume = level().pause().state().pauseMenus[2];
    tap(centre(resume.item) + resume.menu->position());
    const double resumed = eng::toSeconds(engine().now()) - 0.01;
    at(resumed + level().data().teacherPeriod + 2 + 2.01);
    int catches = 0, fails = 0;
    for (const std::string& line : traceFrom(0, true)) {
        catches += line == "effect derp_yell.mp3";
        fails += line == "effect Level fail.mp3";
    }
    EXPECT_EQ(catches, 2);
    EXPECT_EQ(fails, 2);
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_2.png"));
}

// The tenth bar completes the level: the progress write opens the next level, the boy walks to
// the front, and the panel has its next button.
TEST_P(RestingGirl, TheTenthBarCompletesTheLevelAndOpensTheNext) {
    const int n = GetParam().number;
    Current_Level_Int = n;
    kissState().levelProgress = 90;
    down(girl(2));
    at(2.7);
    ASSERT_TRUE(level().round().isLevelComplete);
    at(4.2);
    const std::string N = std::to_string(n), next = std::to_string(n + 1);
    const std::vector<std::string> expected = {
        "3.200 store-set-int Get_Level " + N,
        "3.200 log " + N,
        "3.200 store-set-int Get_Current_Level " + next,
        "3.200 log Current_Level_Int==================" + next,
        "4.200 effect Level complete.mp3",
    };
    EXPECT_THAT(traceFrom(0), IsSupersetOf(expected));
    EXPECT_EQ(Current_Level_Int, n + 1);
    EXPECT_THAT(dumpLine("mainCharacter"),
                HasSubstr(std::string("picture=Main_Charcter_boy1_2.png pos=") +
                          GetParam().completeWalkTarget + " "));
    EXPECT_THAT(dumpLine("levelCompleteMenus.next/item"), HasSubstr("picture=next.png"));
    // The teacher's next look does nothing once the level is complete.
    at(level().data().teacherPeriod + 2.5);
    EXPECT_FALSE(level().round().isCaught);
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_1.png"));
}

INSTANTIATE_TEST_SUITE_P(Levels, RestingGirl, ::testing::ValuesIn(kRestingGirlLevels),
                         [](const auto& info) { return std::string(info.param.name); });

class Level5 : public FourGirls {
  protected:
    void SetUp() override { start(&Level_5::createScene); }
};

TEST_F(Level5, BuildsTheClassroomInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",    "treeLeft",      "treeRight",     "stars.1",       "stars.2",
        "stars.3",       "stars.4",       "stars.5",       "stars.6",       "stars.7",
        "bells.1",       "bells.2",       "bells.3",       "bells.4",       "bells.5",
        "bells.6",       "bells.7",       "giftsSprite",   "musicStands.1", "musicStands.2",
        "musicStands.3", "musicStands.4", "musicStands.5", "kissBarFrame",  "teacher",
        "teacherStand",  "warningSign",   "sideBeam",      "frontBeam",     "levelBarFrame",
        "watchFrame",    "heartSprite",   "lipsSprite",    "pauseButton",   "girl1",
        "girl2",         "girl3",         "girl4",         "mainCharacter", "lightProbe",
        "moreButton"};
    EXPECT_EQ(paths, expected);
    EXPECT_THAT(dumpLine("teacherStand"), HasSubstr("picture=music_stand.png pos=399,541"));
    EXPECT_THAT(dumpLine("lightProbe"),
                HasSubstr("pos=398,711 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("pos=402,708 scale=0,0 rot=-25"));
    EXPECT_THAT(dumpLine("levelBarFrame"), HasSubstr("pos=384,850"));
    EXPECT_THAT(dumpLine("watchFrame"), HasSubstr("pos=374,895"));
    EXPECT_THAT(dumpLine("kissBarFrame/redBar"), HasSubstr("percent=0"));
    // The stars and bells move from the build on: star 1 is shrinking after its 0.5 s delay.
    at(0.75);
    EXPECT_THAT(dumpLine("stars.1"), HasSubstr("scale=0.5,0.5"));
    EXPECT_THAT(dumpLine("bells.4"), HasSubstr("rot=7 "));
}

// A girl is marked by a one-shot of 0 s, which runs in the timer pass of the frame that
// delivered the touch: only a finger lifted in that same frame ends before the mark.
TEST_F(Level5, AGirlIsMarkedInTheFrameOfTheTouch) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(&Level_5::createScene);
        down(girl(k));
        up(girl(k));
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, k);  // the end came first and found nobody
        at(1.0);
        EXPECT_EQ(kissState().greenFill, 15);  // the kiss runs on with no finger down
        EXPECT_TRUE(traced("1.000 effect comedy_kiss_003.mp3"));

        start(&Level_5::createScene);
        tap(girl(k));  // down, one frame, up: she is marked when the finger lifts
        EXPECT_EQ(level().round().touchedPupil, 0);
        EXPECT_FALSE(level().isScheduled("Kiss_Sound"));
        at(1.0);
        EXPECT_EQ(kissState().greenFill, 0);
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    }
}

TEST_F(Level5, TheTouchEndSetsTheSightLineBackToTheFullScale) {
    down(girl(3));
    at(1.0);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("scale=0.5,0.5 rot=0"));
    up();
    wait(0.01);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("scale=1,1 rot=0"));
    EXPECT_EQ(kissState().greenFill, 15);  // the fills wait for the next kiss start
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
}

}  // namespace
