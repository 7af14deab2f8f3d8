// Level 2 end to end: the girls' stage plans, the red stage's faster teacher, refusals, the
// release, and a short tap whose kiss runs on.
#include <gmock/gmock.h>

#include "engine/headless/runner.h"
#include "levels/Level_2.h"
#include "tests/levels/level_fixture.h"

using ::testing::HasSubstr;

namespace {

class Level2 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_2::createScene); }
};

TEST_F(Level2, GirlTwoGoesThroughGreenAndOrangeIntoAnEndlessRedStage) {
    down(girl(2));
    at(0.19);
    EXPECT_EQ(level().round().touchedPupil, 0);
    at(0.2);
    EXPECT_EQ(level().round().touchedPupil, 2);
    at(2.7);  // kiss start at 0.7, one green bar
    EXPECT_EQ(stateField("stageDone"), "000,100,000");
    EXPECT_EQ(kissState().levelProgress, 10);
    at(4.7);  // one orange bar: the red stage starts and the teacher's cycle becomes 6 s
    EXPECT_EQ(stateField("stageDone"), "000,110,000");
    EXPECT_EQ(kissState().levelProgress, 20);
    // Registered at 0 with 10 s, re-timed to 6 s: it keeps its elapsed time and starts at 6.
    at(5.99);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0"));
    at(6.0);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255"));
    at(6.7);
    EXPECT_EQ(kissState().levelProgress, 30);
    EXPECT_EQ(stateField("stageDone"), "000,110,000");
}

TEST_F(Level2, AFinishedGirlRefusesAtHerKissStart) {
    struct Case {
        int girl;
        bool spits;
        bool heartsGoOn;
    };
    for (const Case c : {Case{1, false, true}, Case{3, true, false}}) {
        SCOPED_TRACE("girl " + std::to_string(c.girl));
        start(&Level_2::createScene);
        kissState().stageDone[static_cast<std::size_t>(c.girl - 1)] = {true, true, true};
        down(girl(c.girl));
        at(0.7);
        EXPECT_TRUE(traced("0.700 effect-stop-all"));
        EXPECT_EQ(traced("0.700 effect person_spit_003.mp3"), c.spits);
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
        at(2.0);
        EXPECT_FALSE(traced("1.000 effect comedy_kiss_003.mp3"));
        EXPECT_EQ(kissState().levelProgress, 0);
        EXPECT_EQ(level().isScheduled("Heart_Particls"), c.heartsGoOn);
    }
}

TEST_F(Level2, GirlOnesLastBarReopensGirlTwosOrangeStageFiveSecondsLater) {
    kissState().stageDone[0] = {true, true, false};
    kissState().stageDone[1] = {true, true, false};
    kissState().redRounds = 1;
    down(girl(1));
    at(2.7);  // red bar: girl 1's plan ends
    EXPECT_EQ(stateField("stageDone"), "111,110,000");
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    up();
    at(7.69);
    EXPECT_EQ(stateField("stageDone"), "111,110,000");
    at(7.7);
    EXPECT_EQ(stateField("stageDone"), "111,100,000");
    EXPECT_EQ(kissState().redRounds, 0);
}

TEST_F(Level2, ATapShorterThanTheMarkLeavesTheKissRunningUntilTheNextTouchEnds) {
    tap(girl(1));
    wait(0.1);
    EXPECT_EQ(level().round().touchedPupil, 0);
    at(2.7);
    EXPECT_EQ(level().round().touchedPupil, 1);
    EXPECT_EQ(kissState().levelProgress, 10);
    EXPECT_TRUE(traced("1.000 effect comedy_kiss_003.mp3"));
    tap({5, 5});
    wait(0.1);
    EXPECT_EQ(level().round().touchedPupil, 0);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    EXPECT_FALSE(level().isScheduled("Kiss_Sound"));
}

TEST_F(Level2, TheTouchEndResetsTheSightLineButKeepsTheFills) {
    down(girl(3));
    at(1.2);
    EXPECT_EQ(kissState().greenFill, 25);
    up();
    wait(0.01);
    EXPECT_EQ(kissState().greenFill, 25);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("scale=1,1 rot=0"));
    down(girl(3));
    wait(0.8);  // the next kiss start clears the bars
    EXPECT_EQ(kissState().greenFill, 5);
}

}  // namespace

namespace {

// A kiss under the pause panel bursts hearts for as long as the scene stays; finished bursts
// are swept, so the scene does not grow without bound.
TEST_F(Level2, HeartBurstsUnderThePauseDoNotPileUp) {
    down(girl(2));
    at(1.0);
    // The pause finger is cancelled, not lifted: a lifted finger would end the kiss.
    down(centre(level().pause().button()), 1);
    wait(0.01);
    engine().queueTouch(eng::TouchPhase::Cancelled, 1, centre(level().pause().button()));
    at(120.0);
    int bursts = 0;
    for (const std::string& line : eng::dumpScene(*engine().scenes().runningScene())) {
        if (line.rfind("node heartParticles ", 0) == 0) ++bursts;
    }
    EXPECT_TRUE(level().isScheduled("Heart_Particls"));
    EXPECT_GT(bursts, 0);
    EXPECT_LE(bursts, 10);
}

}  // namespace
