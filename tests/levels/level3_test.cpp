// Level 3 end to end: the build, the touch marks per girl, the stage plans with their three
// kinds of refusal, the release that girl 1 and girl 4 start, and the game over that stops
// the heart bursts.
#include <gmock/gmock.h>

#include "engine/headless/runner.h"
#include "levels/Level_3.h"
#include "tests/levels/level_fixture.h"

using ::testing::HasSubstr;

namespace {

class Level3 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_3::createScene); }
    std::string kissBarAt(int k) const {
        const level::Pt p = level().data().kissBarPoints[static_cast<std::size_t>(k - 1)];
        return "pos=" + eng::formatNumber(p.x) + "," + eng::formatNumber(p.y) + " ";
    }
};

TEST_F(Level3, BuildsTheClassroomInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {"background",    "christmasDecoration",
                                               "benches.1",     "benches.2",
                                               "benches.3",     "benches.4",
                                               "benches.5",     "benches.6",
                                               "flowerBells.1", "flowerBells.2",
                                               "flowerBells.3", "flowerBells.4",
                                               "flowerBells.5", "flowerBells.6",
                                               "kissBarFrame",  "teacher",
                                               "warningSign",   "sideBeam",
                                               "frontBeam",     "levelBarFrame",
                                               "watchFrame",    "heartSprite",
                                               "lipsSprite",    "pauseButton",
                                               "girl1",         "girl2",
                                               "girl3",         "girl4",
                                               "boy1",          "mainCharacter",
                                               "lightProbe",    "moreButton"};
    EXPECT_EQ(paths, expected);

    EXPECT_THAT(dumpLine("flowerBells.6"), HasSubstr("picture=flawer_bell.png pos=637,121"));
    EXPECT_THAT(dumpLine("kissBarFrame/redBar"), HasSubstr("percent=0"));
    EXPECT_THAT(dumpLine("levelBarFrame"), HasSubstr("pos=384,874"));
    EXPECT_THAT(dumpLine("watchFrame"), HasSubstr("pos=374,926"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("pos=395,763 scale=0,0 rot=-20"));
    EXPECT_THAT(dumpLine("lightProbe"),
                HasSubstr("pos=398,749 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"));
    EXPECT_THAT(dumpLine("frontBeam"), HasSubstr("pos=382,754 scale=0,0"));
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000");
    // The first warning comes one 8 s period after the build.
    at(7.99);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0"));
    at(8.0);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255"));
}

TEST_F(Level3, EachGirlCountsAsTouchedAfterHerOwnMarkDelay) {
    const double marks[] = {0.3, 0.1, 0.3, 0.3};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(&Level_3::createScene);
        const double mark = marks[k - 1];
        down(girl(k));
        at(mark - 0.01);
        EXPECT_EQ(level().round().touchedPupil, 0);
        at(mark);
        EXPECT_EQ(level().round().touchedPupil, k);
    }
}

// Every girl's green stage takes two bars; girl 1's plan ends there, the others go on to
// their orange bar.
TEST_F(Level3, EveryGreenStageTakesTwoBarsAndEndsGirlOnesPlan) {
    const char* flagsAfter[] = {"100,000,000,000", "000,100,000,000", "000,000,100,000",
                                "000,000,000,100"};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(&Level_3::createScene);
        const auto g = static_cast<std::size_t>(k - 1);
        down(girl(k));
        at(2.7);  // kiss start at 0.7, the first green bar
        EXPECT_EQ(kissState().greenRounds[g], 1);
        EXPECT_EQ(stateField("stageDone"), "000,000,000,000");
        at(4.7);
        EXPECT_EQ(stateField("stageDone"), flagsAfter[g]);
        EXPECT_EQ(kissState().levelProgress, 20);
        EXPECT_EQ(level().isScheduled("Orange_Progress_update"), k != 1);
        EXPECT_EQ(level().isScheduled("Relese_Charcter4"), k == 1);
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(k == 1 ? "pos=-1000,850 " : kissBarAt(k)));
    }
}

// A kiss runs on at girl 2 after a short tap; a finished girl touched meanwhile is refused at
// her own kiss start, each in her own way: girl 1 leaves the running fill and its bar alone,
// girl 3 stops everything, girl 4 hides the bar, keeps the fill ticking and starts her release.
TEST_F(Level3, AFinishedGirlRefusesInHerOwnWay) {
    struct Case {
        int girl;
        int greenFill;  // right after the refusal at 1.7
        bool tickGoesOn;
        const char* kissBar;
        bool releasePending;
    };
    for (const Case c :
         {Case{1, 50, true, "pos=123,207 ", false}, Case{3, 0, false, "pos=-1000,850 ", false},
          Case{4, 0, true, "pos=-1000,850 ", true}}) {
        SCOPED_TRACE("girl " + std::to_string(c.girl));
        start(&Level_3::createScene);
        const auto g = static_cast<std::size_t>(c.girl - 1);
        kissState().stageDone[g] = {true, c.girl != 1, c.girl != 1};
        kissState().greenRounds[g] = 2;
        tap(girl(2));  // girl 2 counts as touched at 0.1, after the finger has gone
        at(1.0);
        ASSERT_EQ(kissState().greenFill, 15);
        down(girl(c.girl));  // counts at 1.3; her kiss start at 1.7
        at(1.7);
        EXPECT_TRUE(traced("1.700 effect-stop-all"));
        EXPECT_TRUE(traced("1.700 effect person_spit_003.mp3"));
        EXPECT_EQ(kissState().greenFill, c.greenFill);
        EXPECT_EQ(level().isScheduled("Green_Progress_update"), c.tickGoesOn);
        EXPECT_FALSE(level().isScheduled("Heart_Particls"));
        EXPECT_FALSE(level().isScheduled("Kiss_Sound"));
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(c.kissBar));
        EXPECT_EQ(level().isScheduled("Relese_Charcter4"), c.releasePending);
        at(2.0);
        EXPECT_FALSE(traced("2.000 effect comedy_kiss_003.mp3"));
    }
}

// A tick that runs on for a girl whose green stage has already ended only gives bars: her
// count passes two and her plan does not end a second time.
TEST_F(Level3, ARunOnTickGivesBarsForAGirlWhoseGreenStageHasEnded) {
    kissState().stageDone[0] = {true, false, false};
    kissState().greenRounds[0] = 2;
    tap(girl(2));
    at(1.0);
    down(girl(1));
    at(2.7);  // the green bar that girl 2's kiss began ends on girl 1
    EXPECT_EQ(kissState().greenRounds[0], 3);
    EXPECT_EQ(kissState().levelProgress, 10);
    EXPECT_TRUE(level().isScheduled("Green_Progress_update"));
    EXPECT_FALSE(level().isScheduled("Relese_Charcter4"));
}

TEST_F(Level3, GirlOnesPlanEndLetsAGirlFourNeverKissedStartWithHerOrangeBar) {
    down(girl(1));
    at(4.7);  // girl 1's second green bar ends her plan
    up();
    at(9.69);
    EXPECT_EQ(stateField("stageDone"), "100,000,000,000");
    at(9.7);
    EXPECT_EQ(stateField("stageDone"), "100,000,000,100");
    at(10.5);  // after the look at 10, which saw nobody
    down(girl(4));
    at(11.3);
    EXPECT_EQ(kissState().orangeFill, 5);
    EXPECT_EQ(kissState().greenFill, 0);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(kissBarAt(4)));
}

// Girl 4's last red bar starts her release; a refusal inside the next 5 s registers it again,
// which keeps its first due time. The release reopens her orange stage and clears redRounds.
TEST_F(Level3, GirlFoursPlanEndAndARefusalGiveOneReleaseFiveSecondsAfterThePlanEnd) {
    kissState().stageDone[3] = {true, true, false};
    kissState().redRounds = 1;
    down(girl(4));
    at(2.7);  // kiss start at 0.7: her second red bar
    EXPECT_EQ(stateField("stageDone"), "000,000,000,111");
    EXPECT_EQ(kissState().redRounds, 2);
    EXPECT_FALSE(level().isScheduled("Red_Progress_update"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 "));
    at(3.0);
    up();
    at(4.0);
    down(girl(4));
    at(4.7);
    EXPECT_TRUE(traced("4.700 effect person_spit_003.mp3"));
    at(5.0);
    up();
    at(7.69);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,111");
    at(7.7);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,101");
    EXPECT_EQ(kissState().redRounds, 0);
    EXPECT_FALSE(level().isScheduled("Relese_Charcter4"));
    at(8.0);
    down(girl(4));
    at(8.8);
    EXPECT_EQ(kissState().orangeFill, 5);
}

// Unlike the levels before it, a game over by time-out stops the hearts of a kiss in progress;
// the bar frame stays at the girl and the player is not caught.
TEST_F(Level3, ATimeOutStopsTheHeartBursts) {
    down(girl(2));
    at(1.5);
    ASSERT_TRUE(level().isScheduled("Heart_Particls"));
    clockState().timeLeft = 1;
    at(2.0);
    EXPECT_TRUE(level().round().isGameOver);
    EXPECT_FALSE(level().round().isCaught);
    EXPECT_FALSE(level().isScheduled("Heart_Particls"));
    EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(kissBarAt(2)));
}

}  // namespace
