// Level 4 end to end: the build with its door, girls marked at once, two boys, girl 4's green
// stages with their rest, the refusals that spit, girl 1's release, and the sight line that
// keeps its scale at the touch end. Then what levels 3 and 4 each store on completion.
#include <gmock/gmock.h>

#include "common/Progress.h"
#include "engine/headless/runner.h"
#include "levels/Level_3.h"
#include "levels/Level_4.h"
#include "tests/levels/level_fixture.h"

using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

namespace {

class Level4 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_4::createScene); }
};

TEST_F(Level4, BuildsTheClassroomWithItsDoorAfterTheTeacher) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",    "giftsSprite",   "boardBell",      "benches.1",      "benches.2",
        "benches.3",     "benches.4",     "smallBenches.1", "smallBenches.2", "giftBenches.1",
        "giftBenches.2", "giftBenches.3", "giftBenches.4",  "giftBenches.5",  "giftBenches.6",
        "giftBenches.7", "kissBarFrame",  "teacher",        "warningSign",    "sideBeam",
        "frontBeam",     "doorClosed",    "doorLight",      "levelBarFrame",  "watchFrame",
        "heartSprite",   "lipsSprite",    "pauseButton",    "girl1",          "girl2",
        "girl3",         "girl4",         "boy1",           "boy2",           "mainCharacter",
        "lightProbe",    "moreButton"};
    EXPECT_EQ(paths, expected);

    EXPECT_THAT(
        dumpLine("doorClosed"),
        HasSubstr("picture=close.png pos=101,663 scale=1,1 rot=0 opacity=255 visible=1 z=0"));
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light1.png pos=54,722 scale=1,1"));
    EXPECT_THAT(dumpLine("levelBarFrame"), HasSubstr("pos=384,871"));
    EXPECT_THAT(dumpLine("watchFrame"), HasSubstr("pos=374,924"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("pos=395,797 scale=0,0 rot=-25"));
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("pos=391,794 scale=0.5,0.5 rot=0 opacity=0"));
    EXPECT_THAT(dumpLine("girl4"), HasSubstr("picture=Chacter_Girl3_1.png pos=494,420"));
}

// Each girl counts as touched in the touch itself; a tap shorter than the kiss start walks the
// boy back at once, and the kiss start then does nothing.
TEST_F(Level4, AGirlCountsAsTouchedAtOnceAndAShortTapStartsNoKiss) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(&Level_4::createScene);
        down(girl(k));
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, k);
        up();
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, 0);
        at(0.8);
        EXPECT_FALSE(level().isScheduled("Heart_Particls"));
        EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 "));
    }
}

TEST_F(Level4, EachBoyRefusesWithHisOwnPicture) {
    struct Case {
        std::size_t boy;
        int pupil;
        const char* refusal;
        const char* setUp;
    };
    for (const Case c : {Case{0, 5, "Chacter_Boy1_1.png", "Chacter_Boy1.png"},
                         Case{1, 6, "Chacter_Boy2_1.png", "Chacter_Boy2.png"}}) {
        SCOPED_TRACE(c.pupil);
        start(&Level_4::createScene);
        const std::string field = level().room().boys()[c.boy]->name();
        down(centre(level().room().boys()[c.boy]));
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, c.pupil);
        EXPECT_TRUE(traced("0.000 effect person_spit_003.mp3"));
        EXPECT_THAT(dumpLine(field), HasSubstr(std::string("picture=") + c.refusal));
        EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_sad.png"));
        up();
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, 0);
        EXPECT_THAT(dumpLine(field), HasSubstr(std::string("picture=") + c.setUp));
    }
}

// Girl 4 gives a green stage of two bars, then rests: a kiss start within 5 s of her second bar
// is refused bare; her release then opens a new green stage.
TEST_F(Level4, GirlFourRestsFiveSecondsAfterEachGreenStage) {
    down(girl(4));
    at(2.7);
    EXPECT_EQ(kissState().greenRounds[3], 1);
    at(4.7);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,100");
    EXPECT_EQ(kissState().levelProgress, 20);
    EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
    EXPECT_FALSE(level().isScheduled("Orange_Progress_update"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 "));
    EXPECT_TRUE(level().isScheduled("Heart_Particls"));  // the hearts go on until the lift
    at(5.0);
    up();
    at(6.0);
    down(girl(4));
    at(6.7);
    EXPECT_TRUE(traced("6.700 effect-stop-all"));
    EXPECT_TRUE(traced("6.700 effect person_spit_003.mp3"));
    EXPECT_FALSE(level().isScheduled("Heart_Particls"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 "));
    at(7.0);
    up();
    at(9.69);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,100");
    at(9.7);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000");
    EXPECT_EQ(kissState().greenRounds[3], 0);
    at(10.5);  // after the look at 10, which saw nobody
    down(girl(4));
    at(11.3);
    EXPECT_EQ(kissState().greenFill, 5);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=509,512 "));
}

// Girls 1 and 3 spit and stop the hearts when finished; girl 4, resting, spits without the kiss
// start touching the bars.
TEST_F(Level4, AFinishedGirlSpitsAndStopsTheHearts) {
    struct Case {
        int girl;
        int greenFill;  // set before the touch, read after the refusal
    };
    for (const Case c : {Case{1, 0}, Case{3, 0}, Case{4, 35}}) {
        SCOPED_TRACE("girl " + std::to_string(c.girl));
        start(&Level_4::createScene);
        kissState().stageDone[static_cast<std::size_t>(c.girl - 1)] = {true, c.girl != 4,
                                                                       c.girl != 4};
        kissState().greenFill = 35;
        down(girl(c.girl));
        at(0.7);
        EXPECT_TRUE(traced("0.700 effect-stop-all"));
        EXPECT_TRUE(traced("0.700 effect person_spit_003.mp3"));
        EXPECT_EQ(kissState().greenFill, c.greenFill);
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 "));
        EXPECT_FALSE(level().isScheduled("Heart_Particls"));
        at(1.5);
        EXPECT_FALSE(traced("1.000 effect comedy_kiss_003.mp3"));
        EXPECT_EQ(kissState().levelProgress, 0);
    }
}

// Girl 1's last bar: 5 s later girl 4 is closed for good and girl 2's orange stage reopens.
TEST_F(Level4, GirlOnesReleaseClosesGirlFourAndReopensGirlTwosOrange) {
    kissState().stageDone[0] = {true, true, false};
    kissState().stageDone[1] = {true, true, false};
    kissState().redRounds = 1;
    down(girl(1));
    at(2.7);
    EXPECT_EQ(stateField("stageDone"), "111,110,000,000");
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 "));
    at(3.0);
    up();
    at(7.69);
    EXPECT_EQ(stateField("stageDone"), "111,110,000,000");
    at(7.7);
    EXPECT_EQ(stateField("stageDone"), "111,100,000,100");
    EXPECT_EQ(kissState().redRounds, 0);
    down(girl(4));
    at(8.4);
    EXPECT_TRUE(traced("8.400 effect person_spit_003.mp3"));
}

// The teacher of picture set 3 calls "hey" at a catch and turns back while the player is caught.
TEST_F(Level4, TheCatchCallsHeyAndTheTeacherStillTurnsBack) {
    at(6.5);
    down(girl(1));
    at(10.0);
    EXPECT_TRUE(level().round().isCaught);
    EXPECT_TRUE(traced("10.000 effect cartoon_voice_saying_hey_.mp3"));
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teacher3_2.png"));
    at(12.0);
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teacher3_1.png"));
}

// ---------------------------------------------------------------------------------------------
// Levels 3 and 4 side by side

struct TeacherLevel {
    const char* name;
    std::unique_ptr<eng::Scene> (*createScene)();
    int girl;                 // a girl whose look misses the boy near his seat
    double touchAt;           // just early enough for her to count as touched at the look
    const char* probeAtLook;  // the sight line as that look leaves it
    const char* probeAfter;   // and after the touch end
    const char* walkTarget;   // where the boy stands after the completion walk
    friend void PrintTo(const TeacherLevel& c, std::ostream* os) { *os << c.name; }
};

// clang-format off
const TeacherLevel kTeacherLevels[] = {
    // level    scene                   girl  touch  at the look               after the touch end     walk target
    {"Level_3", &Level_3::createScene, 2,    9.89,  "scale=0.5,2 rot=30",    "scale=1,1 rot=0",      "pos=578,624 "},
    {"Level_4", &Level_4::createScene, 4,    9.99,  "scale=0.5,1.5 rot=-20", "scale=0.5,1.5 rot=0",  "pos=382,465 "},
};
// clang-format on

class TeacherLevels : public LevelTest, public ::testing::WithParamInterface<TeacherLevel> {
  protected:
    void SetUp() override { start(GetParam().createScene); }
};

// A look at a girl touched just before it stretches the sight line; the touch end turns it
// back, and level 4 leaves its scale as the look left it.
TEST_P(TeacherLevels, TheTouchEndTurnsTheSightLineBack) {
    const int k = GetParam().girl;
    at(GetParam().touchAt);
    down(centre(level().room().girls()[static_cast<std::size_t>(k - 1)]));
    at(10.0);  // the look, with the boy just leaving his seat
    ASSERT_FALSE(level().round().isCaught);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr(GetParam().probeAtLook));
    up();
    wait(0.01);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr(GetParam().probeAfter));
}

TEST_P(TeacherLevels, TheCompletionStoresTheNextLevelAndWalksTheBoyToTheFront) {
    const int n = level().data().number;
    Current_Level_Int = n;
    kissState().levelProgress = 90;
    down(centre(level().room().girls()[1]));  // girl 2: one green bar completes the level
    at(2.7);
    EXPECT_TRUE(level().round().isLevelComplete);
    up();
    const std::size_t from = mark();
    at(4.3);
    const std::string N = std::to_string(n), next = std::to_string(n + 1);
    const std::vector<std::string> expected = {
        "store-set-int Get_Level " + N,
        "log " + N,
        "store-set-int Get_Current_Level " + next,
        "log Current_Level_Int==================" + next,
        "effect Level complete.mp3",
    };
    EXPECT_THAT(traceFrom(from, true), IsSupersetOf(expected));
    EXPECT_EQ(Current_Level_Int, n + 1);
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr(GetParam().walkTarget));
}

INSTANTIATE_TEST_SUITE_P(Levels, TeacherLevels, ::testing::ValuesIn(kTeacherLevels),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
