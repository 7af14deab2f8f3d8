// Level 8 end to end: the build with its leaves, tables and bells, girls marked at once with a
// kiss sound every second, and the boy's refusal. The principal's visits run in level7_test.cpp
// for every level at the door.
#include <gmock/gmock.h>

#include "engine/headless/runner.h"
#include "levels/Level_8.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;

namespace {

class Level8 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_8::createScene); }
};

TEST_F(Level8, BuildsTheClassroomInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",   "lightDecoration", "leaves.1",      "leaves.2",     "leaves.3",
        "leaves.4",     "tables.1",        "tables.2",      "tables.3",     "tables.4",
        "tables.5",     "tables.6",        "tableBells.1",  "tableBells.2", "tableBells.3",
        "tableBells.4", "tableBells.5",    "tableBells.6",  "kissBarFrame", "teacher",
        "warningSign",  "sideBeam",        "frontBeam",     "doorOpen",     "principal",
        "doorFrame",    "doorClosed",      "principalBeam", "doorLight",    "levelBarFrame",
        "watchFrame",   "heartSprite",     "lipsSprite",    "pauseButton",  "girl1",
        "girl2",        "girl3",           "girl4",         "boy2",         "mainCharacter",
        "lightProbe",   "moreButton"};
    EXPECT_THAT(paths, ElementsAreArray(expected));
    // Four leaves of three pictures: the last two share one.
    EXPECT_THAT(dumpLine("leaves.1"), HasSubstr("picture=Level_8_lefe_1.png pos=661,950"));
    EXPECT_THAT(dumpLine("leaves.2"), HasSubstr("picture=Level_8_lefe_2.png pos=661,851"));
    EXPECT_THAT(dumpLine("leaves.3"), HasSubstr("picture=Level_8_lefe_3.png pos=661,771"));
    EXPECT_THAT(dumpLine("leaves.4"), HasSubstr("picture=Level_8_lefe_3.png pos=519,908"));
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teacher3_1.png pos=370,661"));
    EXPECT_THAT(dumpLine("lightProbe"),
                HasSubstr("pos=367,767 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("pos=368,773 scale=0,0 rot=-20"));
    EXPECT_THAT(dumpLine("frontBeam"), HasSubstr("pos=351,769 scale=0,0"));
    EXPECT_THAT(dumpLine("kissBarFrame/redBar"), HasSubstr("percent=0"));
}

// Every girl counts as touched in the touch's own callback, so a tap lifted a frame later
// releases her, and a held kiss sounds every second.
TEST_F(Level8, EachGirlIsMarkedAtOnce) {
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(&Level_8::createScene);
        down(girl(k));
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, k);
        at(3.0);
        for (const char* clock : {"1.000", "2.000", "3.000"})
            EXPECT_TRUE(traced(std::string(clock) + " effect comedy_kiss_003.mp3")) << clock;
        up();
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, 0);
        at(4.0);
        EXPECT_FALSE(traced("4.000 effect comedy_kiss_003.mp3"));
    }
}

TEST_F(Level8, TheBoyRefusesUntilTheFingerIsLifted) {
    down(centre(level().room().boys().front()));
    wait(0.01);
    EXPECT_TRUE(traced("0.000 effect person_spit_003.mp3"));
    EXPECT_EQ(level().round().touchedPupil, 5);
    EXPECT_THAT(dumpLine("boy2"), HasSubstr("picture=Chacter_Boy2_1.png pos=90,408"));
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_sad.png"));
    up();
    wait(0.01);
    EXPECT_EQ(level().round().touchedPupil, 0);
    EXPECT_THAT(dumpLine("boy2"), HasSubstr("picture=Chacter_Boy2.png"));
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_boy1_1.png"));
}

}  // namespace
