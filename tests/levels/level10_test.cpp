// Level 10: the classroom and its door, twenty bars to win, the completion's walk and panel, and
// girl 5's unseen red stage.
#include <gmock/gmock.h>

#include "engine/headless/runner.h"
#include "levels/Level_10.h"
#include "tests/levels/level_fixture.h"

using ::testing::HasSubstr;

namespace {

class Level10 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_10::createScene); }
};

TEST_F(Level10, BuildsTheClassroomAndTheShutDoorInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",      "drawingBoards.1", "drawingBoards.2", "drawingBoards.3",
        "drawingBoards.4", "drawingBoards.5", "drawingBoards.6", "kissBarFrame",
        "teacher",         "warningSign",     "sideBeam",        "frontBeam",
        "doorOpen",        "principal",       "doorFrame",       "doorClosed",
        "principalBeam",   "doorLight",       "levelBarFrame",   "watchFrame",
        "heartSprite",     "lipsSprite",      "pauseButton",     "girl1",
        "girl2",           "girl3",           "girl4",           "girl5",
        "mainCharacter",   "lightProbe",      "moreButton"};
    EXPECT_EQ(paths, expected);
    // clang-format off
    const std::pair<const char*, const char*> rows[] = {
        {"background",    "picture=Level_10_BG.png pos=384,512 scale=1,1"},
        {"teacher",       "picture=Teacher2_1.png pos=370,661 scale=1,1"},
        {"warningSign",   "picture=Tech_warn.png pos=209,712 scale=1,1 rot=0 opacity=0"},
        {"sideBeam",      "picture=Teache_Light_1.png pos=371,741 scale=0,0 rot=-20"},
        {"lightProbe",    "picture=line.png pos=364,729 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"},
        {"frontBeam",     "picture=Teache_Light_2.png pos=363,729 scale=0,0"},
        {"doorOpen",      "picture=open.png pos=101,764 scale=0,0"},
        {"principal",     "picture=Princeplal_1.png pos=50,766 scale=0,0"},
        {"doorFrame",     "picture=frame.png pos=101,764 scale=0,0"},
        {"doorClosed",    "picture=close.png pos=101,764 scale=1,1 rot=0 opacity=255"},
        {"principalBeam", "picture=Teache_Light_1.png pos=83,802 scale=0,0 rot=-20"},
        {"doorLight",     "picture=door_light1.png pos=54,816 scale=1,1 rot=0 opacity=255"},
        {"girl5",         "picture=Chacter_Girl1_1.png pos=633,136 scale=1,1"},
        {"mainCharacter", "picture=Main_Charcter_boy1_1.png pos=130,146"},
        {"levelBarFrame", "pos=384,850"},
        {"watchFrame",    "pos=374,895"},
    };
    // clang-format on
    for (const auto& [path, text] : rows)
        EXPECT_THAT(dumpLine(path), HasSubstr(text)) << path;
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("z=0"));
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("z=0"));
    EXPECT_TRUE(level().room().boys().empty());
    EXPECT_EQ(stateField("greenRounds"), "0,0,0,0,0");
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,000");
    // Girl 5's idle frames, started last: her second frame after 2 s.
    at(2.05);
    EXPECT_THAT(dumpLine("girl5"), HasSubstr("picture=Chacter_Girl1_2.png"));
    EXPECT_THAT(dumpLine("girl2"), HasSubstr("picture=Chacter_Girl1_2.png"));
}

// The principal comes every 15 s: the lamp blinks at 15, the door opens at 17.
TEST_F(Level10, ThePrincipalComesEveryFifteenSeconds) {
    at(14.99);
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light1.png"));
    at(15.0);
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light_2.png"));
    EXPECT_FALSE(level().isScheduled("Teacher_Light1"));
    at(17.0);
    EXPECT_THAT(dumpLine("doorOpen"), HasSubstr("scale=1,1"));
    EXPECT_THAT(dumpLine("principal"), HasSubstr("pos=50,766 scale=1,1"));
    at(19.0);
    EXPECT_THAT(dumpLine("doorOpen"), HasSubstr("scale=0,0"));
    at(30.0);
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light_2.png"));
}

// Each full bar adds 5: the nineteenth leaves the level open, the twentieth completes it. The
// red stage that the completing orange bar started dies with the completion half a second on.
TEST_F(Level10, TheTwentiethBarCompletesTheLevel) {
    kissState().levelProgress = 90;  // eighteen bars given
    down(girl(2));
    at(2.7);  // her green bar
    EXPECT_EQ(kissState().levelProgress, 95);
    EXPECT_THAT(dumpLine("levelBarFrame/levelBar"), HasSubstr("percent=95"));
    EXPECT_FALSE(level().round().isLevelComplete);
    at(4.7);  // her orange bar
    EXPECT_EQ(kissState().levelProgress, 100);
    EXPECT_TRUE(level().round().isLevelComplete);
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    at(5.2);
    EXPECT_FALSE(level().isScheduled("Red_Progress_update"));
    const int red = kissState().redFill;
    at(6.0);
    EXPECT_EQ(kissState().redFill, red);
    EXPECT_EQ(kissState().levelProgress, 100);
    up();
}

// The completion walks the boy to the front, and its panel comes up a second later. (What the
// last level's completion stores and offers is tested on the level list's last row.)
TEST_F(Level10, TheCompletionWalksTheBoyToTheFrontAndShowsThePanel) {
    kissState().levelProgress = 95;
    down(girl(2));
    at(2.7);
    ASSERT_TRUE(level().round().isLevelComplete);
    at(4.2);
    EXPECT_TRUE(traced("4.200 effect Level complete.mp3"));
    EXPECT_THAT(dumpLine("mainCharacter"),
                HasSubstr("picture=Main_Charcter_boy1_2.png pos=198,606 "));
    EXPECT_THAT(dumpLine("levelCompleteMenus.map/item"), HasSubstr("picture=level_screen.png"));
    up();
}

// Girl 5: one green bar ends her green stage, hides the bar and puts the teacher on 4 s; every
// later kiss shows the red bar until its first full bar, then fills on unseen.
TEST_F(Level10, GirlFiveFillsHerRedStageUnseen) {
    const std::string atHer = "pos=627,233 ";
    const std::string away = "pos=-1000,850 ";
    down(girl(5));
    at(0.75);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(atHer));
    at(2.7);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,100");
    EXPECT_EQ(kissState().levelProgress, 5);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(away));
    EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    at(4.0);  // the teacher's clock now runs on 4 s from the build: a warning at 4, not 6
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255"));
    at(4.7);  // a red bar, still unseen; the fill goes on
    EXPECT_EQ(kissState().levelProgress, 10);
    at(4.8);
    EXPECT_EQ(kissState().redFill, 5);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(away));
    up();  // before the look at 6
    at(6.1);
    ASSERT_FALSE(level().round().isCaught);

    down(girl(5));
    at(6.85);  // her next kiss starts in red, the bar shown
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(atHer));
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
    at(8.8);
    EXPECT_EQ(kissState().levelProgress, 15);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(away));
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,100");  // no red flag, ever
    EXPECT_EQ(level().round().touchedPupil, 5);
    up();
}

}  // namespace
