// Level 1 end to end: the build, a kiss to completion, the teacher's catch, the clock, the
// pause menu and the boys' refusals.
#include <gmock/gmock.h>

#include "common/Progress.h"
#include "engine/headless/runner.h"
#include "levels/Level_1.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

namespace {

// Drives a whole level on simulated time and checks what it leaves behind. The fixture opens a
// fresh level before each test; touches and time steps then move it on, and the outcome is read
// from the round, kiss and clock state, from scene dump lines and from a timestamped trace of
// sounds, log and store calls. Times given to at() count from the level's start, those given to
// wait() from the present moment. The tests lean on exact timing: girl 1's kiss starts 1 s after
// the touch, and each full bar, 2 s long, adds 20 to the progress.
class Level1 : public LevelTest {
  protected:
    void SetUp() override { start(&Level_1::createScene); }
};

TEST_F(Level1, BuildsTheClassroomInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",    "treeLeft",      "treeRight",     "stars.1",       "stars.2",
        "stars.3",       "stars.4",       "stars.5",       "stars.6",       "stars.7",
        "bells.1",       "bells.2",       "bells.3",       "bells.4",       "bells.5",
        "bells.6",       "bells.7",       "musicStands.1", "musicStands.2", "musicStands.3",
        "musicStands.4", "musicStands.5", "musicStands.6", "kissBarFrame",  "teacher",
        "teacherStand",  "warningSign",   "sideBeam",      "frontBeam",     "levelBarFrame",
        "watchFrame",    "heartSprite",   "lipsSprite",    "pauseButton",   "girl1",
        "girl2",         "girl3",         "boy1",          "boy2",          "mainCharacter",
        "lightProbe",    "moreButton"};
    // Compares the whole list in order, so adding, renaming or moving a top-level node in the
    // level needs the same edit here.
    EXPECT_EQ(paths, expected);

    // This off-screen spot is where the bar frame rests while no kiss is shown; later tests use
    // the same position to tell that a kiss has ended.
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850 scale=1,1"));
    EXPECT_THAT(dumpLine("kissBarFrame/greenBar"), HasSubstr("percent=0"));
    // An empty dump line means the node does not exist: this level's frame has a green bar but no
    // orange one.
    EXPECT_EQ(dumpLine("kissBarFrame/orangeBar"), "");
    EXPECT_THAT(dumpLine("watchFrame/watchDial"), HasSubstr("percent=100"));
    EXPECT_THAT(dumpLine("levelBarFrame/levelBar"), HasSubstr("percent=0"));
    EXPECT_THAT(dumpLine("mainCharacter"),
                HasSubstr("pos=364,110 scale=1,1 rot=0 opacity=255 visible=1 z=7"));
    EXPECT_THAT(dumpLine("lightProbe"),
                HasSubstr("pos=396,741 scale=0.5,1 rot=0 opacity=0 visible=1 z=10"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("scale=0,0 rot=-25"));
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0"));
    EXPECT_THAT(dumpLine("bells.1"), HasSubstr("picture=bell.png pos=61,734"));
    EXPECT_EQ(clockState().timeLeft, 100);
}

TEST_F(Level1, AHeldKissFillsFiveBarsAndStoresTheProgress) {
    down(girl(1));
    at(1.05);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=145,482"));
    EXPECT_EQ(level().round().touchedPupil, 1);
    at(3.0);
    EXPECT_EQ(kissState().levelProgress, 20);
    EXPECT_TRUE(traced("1.500 effect comedy_kiss_003.mp3"));
    EXPECT_TRUE(traced("3.000 effect comedy_kiss_003.mp3"));

    // Touch at 0, kiss from 1, five bars of 2 s: 1 + 5 * 2 = 11.
    at(11.0);
    EXPECT_EQ(kissState().levelProgress, 100);
    EXPECT_TRUE(level().round().isLevelComplete);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));

    const std::size_t from = mark();
    at(13.1);
    // The store calls come 0.5 s after completion and the sound 1.5 s after it. The superset match
    // ignores order and lets other entries stand between these.
    EXPECT_THAT(traceFrom(from), IsSupersetOf({
                                     "11.500 effect-stop-all",
                                     "11.500 store-set-int Get_Level 1",
                                     "11.500 store-get-int Get_Level 1",
                                     "11.500 log 1",
                                     "11.500 store-set-int Get_Current_Level 2",
                                     "11.500 store-get-int Get_Current_Level 2",
                                     "11.500 log Current_Level_Int==================2",
                                     "12.500 effect Level complete.mp3",
                                 }));
    // One flush for each of the two values set, not one for both.
    EXPECT_EQ(count("11.500 store-flush", from), 2);
    EXPECT_EQ(Level, 1);
    EXPECT_EQ(Current_Level_Int, 2);
    // The look of 13 s does nothing once the level is complete.
    EXPECT_FALSE(traced("13.000 effect cartoon_up.mp3"));
    EXPECT_THAT(dumpLine("mainCharacter"),
                HasSubstr("picture=Main_Charcter_boy1_2.png pos=254,582"));
    EXPECT_THAT(dumpLine("levelCompleteMenus.next/item"), HasSubstr("picture=next.png"));
    EXPECT_THAT(dumpLine("levelCompleteMenus.panel"), HasSubstr("z=1000"));
    EXPECT_THAT(dumpLine("heartSprite"), HasSubstr("z=10000"));
}

// Progress already beyond this level must not be lowered: with 3 and 2 in the globals, completing
// level 1 neither reads nor writes the store.
TEST_F(Level1, ReplayingACompletedLevelWritesNothing) {
    Current_Level_Int = 3;
    Level = 2;
    down(girl(2));
    at(12.0);
    // Without a completion the loop below would pass for the wrong reason, so the test stops here
    // if there is none.
    ASSERT_TRUE(level().round().isLevelComplete);
    for (const std::string& line : traceFrom(0, true))
        EXPECT_THAT(line, ::testing::Not(HasSubstr("store-")));
    EXPECT_EQ(Current_Level_Int, 3);
}

// Every girl's look catches the boy standing at her.
TEST_F(Level1, TheLookAtAKissedGirlCatchesTheBoyAtEachGirl) {
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(&Level_1::createScene);
        // A touch at 9 has the kiss running at the look of 13 s, with the level still unfinished.
        // Girl 1 touched at 0 would complete it at 11, and the look would then do nothing.
        at(9.0);
        down(girl(k));
        at(12.99);
        EXPECT_FALSE(level().round().isCaught);
        const std::size_t from = mark();
        at(13.0);
        EXPECT_TRUE(level().round().isCaught);
        // An exact match in order: the look's own sound, then the yell of the catch, and nothing
        // else at that moment.
        EXPECT_THAT(traceFrom(from, true),
                    ElementsAre("effect cartoon_up.mp3", "effect derp_yell.mp3"));
        EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
        at(15.0);
        EXPECT_TRUE(traced("15.000 effect Level fail.mp3"));
        EXPECT_THAT(dumpLine("gameOverMenus.panel"), HasSubstr("z=10000"));
        EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_1.png"));
        // After a catch the touch end changes nothing.
        up();
        // Gives the queued touch end time to be handled; otherwise the check below would prove
        // nothing.
        wait(0.1);
        EXPECT_EQ(level().round().touchedPupil, k);
    }
}

TEST_F(Level1, ALookAtNobodyShowsTheFrontBeamAndTurnsBackAfterASecond) {
    // One cycle of the teacher: the warning shows at 11 and is gone by 12, the look falls at 13,
    // she turns back at 14, and the front beam is gone by 15.
    at(11.01);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255"));
    at(12.01);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0"));
    at(13.0);
    EXPECT_TRUE(traced("13.000 effect cartoon_up.mp3"));
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_2.png"));
    at(14.0);
    EXPECT_THAT(dumpLine("frontBeam"), HasSubstr("scale=1,1"));
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teache_1_1.png"));
    at(15.0);
    EXPECT_THAT(dumpLine("frontBeam"), HasSubstr("scale=0,0"));
    EXPECT_FALSE(level().round().isCaught);
}

TEST_F(Level1, TheClockEndsTheGameAtZero) {
    at(99.99);
    EXPECT_FALSE(traced("99.000 effect Level fail.mp3"));
    at(100.0);
    EXPECT_EQ(clockState().timeLeft, 0);
    EXPECT_TRUE(traced("100.000 effect Level fail.mp3"));
    EXPECT_THAT(dumpLine("watchFrame/watchDial"), HasSubstr("percent=0"));
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_sad.png"));
    // Running out of time ends the game without counting as a catch.
    EXPECT_FALSE(level().round().isCaught);
    at(102.0);
    // The count stays at zero rather than going negative.
    EXPECT_EQ(clockState().timeLeft, 0);
}

TEST_F(Level1, PauseStopsTheClocksAndResumeRestartsThem) {
    at(5.0);
    std::size_t from = mark();
    tap(centre(level().pause().button()));
    EXPECT_THAT(traceFrom(from, true), ElementsAre("effect-stop-all", "effect Otherbutton.mp3"));
    at(20.0);
    // Five seconds had passed before the pause; the 15 paused ones do not count, so one second
    // after resuming gives 94.
    EXPECT_EQ(clockState().timeLeft, 95);
    EXPECT_FALSE(traced("13.000 effect cartoon_up.mp3"));

    from = mark();
    // The item's centre is relative to its menu, so the menu's position is added to get the point
    // to touch.
    tap(centre(level().pause().state().pauseMenus[2].item) +
        level().pause().state().pauseMenus[2].menu->position());
    EXPECT_THAT(traceFrom(from, true), ElementsAre("effect Otherbutton.mp3"));
    // Closed pause menus stay in the scene and are moved far away, so their dump lines are not
    // empty. The two y values differ by a factor of ten.
    EXPECT_THAT(dumpLine("pauseMenus.panel"), HasSubstr("pos=-10000000,-1000000"));
    EXPECT_THAT(dumpLine("pauseMenus.resume"), HasSubstr("pos=-10000000,-10000000"));
    wait(1.0);
    EXPECT_EQ(clockState().timeLeft, 94);
}

TEST_F(Level1, TheSoundSwitchMutesAndUnmutes) {
    tap(centre(level().pause().button()));
    const eng::Vec2 sound = centre(level().pause().state().pauseMenus[4].item) +
                            level().pause().state().pauseMenus[4].menu->position();
    std::size_t from = mark();
    tap(sound);
    EXPECT_THAT(traceFrom(from, true),
                ElementsAre("effect Otherbutton.mp3", "music-volume 0.0", "effect-stop-all"));
    EXPECT_EQ(MUSIC, 0);
    EXPECT_THAT(dumpLine("pauseMenus.sound/item"), HasSubstr("picture=Pause_mute.png"));
    from = mark();
    tap(sound);
    // The exact match also shows that the unmuting tap plays no button sound, unlike the muting
    // one.
    EXPECT_THAT(traceFrom(from, true), ElementsAre("music-volume 1.0"));
    EXPECT_EQ(MUSIC, 1);
}

TEST_F(Level1, ABoyRefusesUntilTheFingerIsLifted) {
    down(centre(level().room().boys()[0]));
    wait(0.1);
    EXPECT_TRUE(traced("0.000 effect person_spit_003.mp3"));
    // Pupils are numbered girls first: after girls 1 to 3, the first boy, index 0 in boys(), is 4.
    // Zero means nobody is touched.
    EXPECT_EQ(level().round().touchedPupil, 4);
    EXPECT_THAT(dumpLine("boy1"), HasSubstr("picture=Chacter_Boy1_1.png"));
    EXPECT_THAT(dumpLine("mainCharacter"), HasSubstr("picture=Main_Charcter_sad.png"));
    up();
    wait(0.01);
    EXPECT_EQ(level().round().touchedPupil, 0);
    EXPECT_THAT(dumpLine("boy1"), HasSubstr("picture=Chacter_Boy1.png"));
}

TEST_F(Level1, RestartReplacesTheLevelAtOnce) {
    at(100.0);
    wait(0.1);
    const std::size_t from = mark();
    tap(centre(level().clock().state().gameOverMenus[2].item) +
        level().clock().state().gameOverMenus[2].menu->position());
    EXPECT_THAT(traceFrom(from, true),
                IsSupersetOf({"effect Otherbutton.mp3", "scene-replace Level_1"}));
    // The old level's clock stood at 0, so 100 can only come from the new one.
    EXPECT_EQ(clockState().timeLeft, 100);
}

}  // namespace

namespace {

// A level ends lost or won, never both: the first outcome stands.
TEST_F(Level1, ATimeOutStandsAgainstALaterFullBar) {
    at(100.0);
    ASSERT_TRUE(level().round().isGameOver);
    // Girl 3 stands clear of the game-over panel, which takes the touches on its picture.
    const auto& panel = level().clock().state().gameOverMenus[0];
    // The box is in the menu's coordinates while the girl's point is in the scene's, hence the
    // shift before they are compared.
    eng::Rect box = panel.item->boundingBox();
    box.x += panel.menu->position().x;
    box.y += panel.menu->position().y;
    ASSERT_FALSE(box.contains(girl(3)));
    at(101.5);  // after the last look, pending since 99 s
    down(girl(3));
    at(113.0);
    // The bars still fill after the time-out, yet a full one no longer completes the level.
    EXPECT_EQ(kissState().levelProgress, 100);
    EXPECT_FALSE(level().round().isLevelComplete);
    for (const std::string& line : traceFrom(0, true)) {
        EXPECT_THAT(line, ::testing::Not(HasSubstr("store-set")));
        EXPECT_NE(line, "effect Level complete.mp3");
    }
}

TEST_F(Level1, ACompletionStandsAgainstTheClockReachingZero) {
    // Leaves a single bar of 20 to go, so that completion can fall 0.1 s before the clock runs
    // out.
    kissState().levelProgress = 80;
    at(96.9);
    down(girl(1));  // kiss from 97.9: the last bar is full at 99.9
    at(99.9);
    ASSERT_TRUE(level().round().isLevelComplete);
    at(102.0);
    EXPECT_EQ(clockState().timeLeft, 0);
    EXPECT_FALSE(level().round().isGameOver);
    EXPECT_FALSE(traced("100.000 effect Level fail.mp3"));
    EXPECT_TRUE(traced("101.400 effect Level complete.mp3"));
    // Empty because the game-over menus were never put into the scene.
    EXPECT_EQ(dumpLine("gameOverMenus.panel"), "");
}

TEST_F(Level1, ALostLevelCanBeLostAgain) {
    at(99.5);
    down(girl(1));  // the look of 101 s, pending since 99 s, still comes after the time-out
    at(103.0);
    // A game already lost on time does not shield the boy: the look at 101 catches him, and the
    // fail sound plays again 2 s later, at 103.
    EXPECT_TRUE(level().round().isCaught);
    EXPECT_EQ(count("100.000 effect Level fail.mp3"), 1);
    EXPECT_EQ(count("103.000 effect Level fail.mp3"), 1);
}

}  // namespace
