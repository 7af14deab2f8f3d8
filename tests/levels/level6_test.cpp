// Level 6 end to end: the build with its overlay and drawing boards, the girls' mark delays,
// the boy's refusal, and the narrowed sight line after a touch end. Its stage plans, shared
// with level 5, run in level5_test.cpp.
#include <gmock/gmock.h>

#include "engine/headless/runner.h"
#include "levels/Level_6.h"
#include "tests/levels/level_fixture.h"

using ::testing::HasSubstr;

namespace {

class Level6 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_6::createScene); }
};

TEST_F(Level6, BuildsTheClassroomInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {"background",
                                               "treeOverlay",
                                               "drawingBoards.1",
                                               "drawingBoards.2",
                                               "drawingBoards.3",
                                               "drawingBoards.4",
                                               "smallDrawingBoards.1",
                                               "smallDrawingBoards.2",
                                               "kissBarFrame",
                                               "teacher",
                                               "warningSign",
                                               "sideBeam",
                                               "frontBeam",
                                               "levelBarFrame",
                                               "watchFrame",
                                               "heartSprite",
                                               "lipsSprite",
                                               "pauseButton",
                                               "girl1",
                                               "girl2",
                                               "girl3",
                                               "girl4",
                                               "boy1",
                                               "mainCharacter",
                                               "lightProbe",
                                               "moreButton"};
    EXPECT_EQ(paths, expected);
    EXPECT_THAT(dumpLine("treeOverlay"), HasSubstr("picture=Level_6_tree.png pos=384,512"));
    EXPECT_THAT(dumpLine("lightProbe"),
                HasSubstr("pos=398,749 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("pos=395,763 scale=0,0 rot=-20"));
    EXPECT_THAT(dumpLine("levelBarFrame"), HasSubstr("pos=384,876"));
    EXPECT_THAT(dumpLine("watchFrame"), HasSubstr("pos=374,926"));
    // The teacher's first warning comes after 7 s.
    at(6.99);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0"));
    at(7.0);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255"));
}

// Girls 1 to 3 count as touched after 0.1 s, girl 4 after 0.5 s; a finger lifted between her
// mark and the kiss start walks the boy back, and the kiss start then finds nobody.
TEST_F(Level6, EachGirlIsMarkedAfterHerDelay) {
    struct Case {
        int girl;
        double mark;
    };
    for (const Case c : {Case{1, 0.1}, Case{2, 0.1}, Case{3, 0.1}, Case{4, 0.5}}) {
        SCOPED_TRACE("girl " + std::to_string(c.girl));
        start(&Level_6::createScene);
        down(girl(c.girl));
        at(c.mark - 0.01);
        EXPECT_EQ(level().round().touchedPupil, 0);
        at(c.mark);
        EXPECT_EQ(level().round().touchedPupil, c.girl);
        at(0.6);
        up();
        wait(0.01);
        EXPECT_EQ(level().round().touchedPupil, 0);
        EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_boy1_1.png"));
        at(1.0);
        EXPECT_EQ(kissState().greenFill, 0);
        EXPECT_FALSE(level().isScheduled("Heart_Particls"));
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    }
}

// Every end of a touch on a girl narrows the sight line to a tenth of the design scale; a
// look stretches only its length.
TEST_F(Level6, TheTouchEndNarrowsTheSightLine) {
    at(5.0);
    down(girl(2));
    at(6.0);
    up();
    wait(0.01);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("scale=0.1,0.1 rot=0"));
    EXPECT_EQ(kissState().greenFill, 15);  // the fills wait for the next kiss start
    at(9.0);                               // a look at nobody leaves the sight line alone
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("scale=0.1,0.1 rot=0"));
    at(13.0);
    down(girl(4));  // the look at 16 s
    at(16.0);
    EXPECT_TRUE(level().round().isCaught);
    EXPECT_THAT(dumpLine("lightProbe"), HasSubstr("scale=0.1,2 rot=0"));
}

TEST_F(Level6, TheBoyRefusesUntilTheFingerIsLifted) {
    down(centre(level().room().boys()[0]));
    wait(0.01);
    EXPECT_TRUE(traced("0.000 effect person_spit_003.mp3"));
    EXPECT_EQ(level().round().touchedPupil, 5);
    EXPECT_THAT(dumpLine("boy1"), HasSubstr("picture=Chacter_Boy1_1.png"));
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_sad.png"));
    up();
    wait(0.01);
    EXPECT_EQ(level().round().touchedPupil, 0);
    EXPECT_THAT(dumpLine("boy1"), HasSubstr("picture=Chacter_Boy1.png"));
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_boy1_1.png"));
}

}  // namespace
