// The principal at the classroom door, run against every level that has him: the door group as
// built, a visit with nobody or a boy touched, a tick once
// the level is complete, the watchers' clock orders. Level 7's own rules follow: the marks, the
// single kiss sound per touch and girl 5's plan.
#include <gmock/gmock.h>

#include "common/Progress.h"
#include "engine/headless/runner.h"
#include "levels/Level_7.h"
#include "levels/Level_8.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

namespace {

class DoorLevel : public LevelTest {
  protected:
    eng::Vec2 boy() const { return centre(level().room().boys().front()); }
    static eng::Vec2 item(const level::PanelEntry& e) {
        return centre(e.item) + e.menu->position();
    }
    std::string kissBarAt(int k) const {
        const level::Pt p = level().data().kissBarPoints[static_cast<std::size_t>(k - 1)];
        return "pos=" + eng::formatNumber(p.x) + "," + eng::formatNumber(p.y) + " ";
    }
    double now() const { return eng::toSeconds(engine().now()); }
    void expectDoorShut() const {
        EXPECT_THAT(dumpLine("doorClosed"), HasSubstr("scale=1,1 rot=0 opacity=255 visible=1"));
        EXPECT_THAT(dumpLine("doorLight"),
                    HasSubstr("picture=door_light1.png pos=54,722 scale=1,1 rot=0 opacity=255 "
                              "visible=1"));
        for (const char* hidden : {"doorOpen", "doorFrame", "principal"})
            EXPECT_THAT(dumpLine(hidden), HasSubstr("scale=0,0")) << hidden;
    }
    void expectDoorOpen() const {
        EXPECT_THAT(dumpLine("doorClosed"), HasSubstr("opacity=0 "));
        EXPECT_THAT(dumpLine("doorLight"), HasSubstr("opacity=0 "));
        for (const char* shown : {"doorOpen", "doorFrame", "principal"})
            EXPECT_THAT(dumpLine(shown), HasSubstr("scale=1,1")) << shown;
    }
};

struct LevelCase {
    const char* name;
    std::unique_ptr<eng::Scene> (*createScene)();
    int number;
    const char* doorPoint;
    const char* beamPoint;
    const char* beamStartAngle;
    bool resumeTeacherFirst;
    friend void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }
};

// clang-format off
const LevelCase kDoorLevels[] = {
    //  level                            door       beam      beam angle  resume teacher first
    {"Level_7", &Level_7::createScene, 7, "101,653", "83,677", "-20",       true},
    {"Level_8", &Level_8::createScene, 8, "101,663", "44,671", "-25",       false},
};
// clang-format on

class DoorVisits : public DoorLevel, public ::testing::WithParamInterface<LevelCase> {
  protected:
    void SetUp() override { start(GetParam().createScene); }
};

TEST_P(DoorVisits, BuildsTheDoorShutAfterTheTeacher) {
    const std::vector<std::string> paths = topLevelPaths();
    const auto from = std::find(paths.begin(), paths.end(), "frontBeam");
    ASSERT_NE(from, paths.end());
    EXPECT_THAT(std::vector<std::string>(from, from + 8),
                ElementsAre("frontBeam", "doorOpen", "principal", "doorFrame", "doorClosed",
                            "principalBeam", "doorLight", "levelBarFrame"));
    const LevelCase& c = GetParam();
    const std::string door = std::string(" pos=") + c.doorPoint + " ";
    EXPECT_THAT(dumpLine("doorOpen"), HasSubstr("picture=open.png" + door + "scale=0,0"));
    EXPECT_THAT(dumpLine("principal"), HasSubstr("picture=Princeplal_1.png pos=51,644 scale=0,0"));
    EXPECT_THAT(dumpLine("doorFrame"), HasSubstr("picture=frame.png" + door + "scale=0,0"));
    EXPECT_THAT(dumpLine("doorClosed"), HasSubstr("picture=close.png" + door + "scale=1,1"));
    EXPECT_THAT(dumpLine("principalBeam"),
                HasSubstr(std::string("picture=Teache_Light_1.png pos=") + c.beamPoint +
                          " scale=0,0 rot=" + c.beamStartAngle + " "));
    expectDoorShut();
    EXPECT_THAT(dumpLine("levelBarFrame"), HasSubstr("pos=384,850"));
    EXPECT_THAT(dumpLine("watchFrame"), HasSubstr("pos=374,895"));
}

// Nobody touched: the lamp blinks for 2 s, the door opens on the principal, who starts his
// eased walk off to the left, and shuts 2 s later. The visit stops the teacher's cycle until a
// girl's touch ends.
TEST_P(DoorVisits, AVisitWithNobodyTouched) {
    at(19.99);
    EXPECT_TRUE(level().isScheduled("Teacher_Light1"));
    const std::size_t from = mark();
    at(20.0);
    EXPECT_FALSE(level().isScheduled("Teacher_Light1"));
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light_2.png"));
    at(20.1);
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("visible=0"));
    at(20.3);
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("visible=1"));
    at(21.5);  // the teacher's warning was due at 21 s
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0 "));
    EXPECT_THAT(dumpLine("doorClosed"), HasSubstr("opacity=255 "));

    at(22.0);
    expectDoorOpen();
    EXPECT_THAT(dumpLine("principal"), HasSubstr("picture=Princeplal_1.png pos=51,644 "));
    at(23.3);  // the eased wait is not over yet
    EXPECT_FLOAT_EQ(level().door().principal()->position().x, 51);
    at(24.0);  // shut with him about halfway out
    expectDoorShut();
    EXPECT_NEAR(level().door().principal()->position().x, -26.5, 1.0);
    at(30.0);  // his walk goes on unseen to its end
    EXPECT_THAT(dumpLine("principal"), HasSubstr("pos=-100,644 scale=0,0"));
    EXPECT_FALSE(level().round().isCaught);
    for (const std::string& line : traceFrom(from, true))
        EXPECT_THAT(line, ::testing::Not(::testing::StartsWith("effect"))) << line;

    EXPECT_FALSE(level().isScheduled("Teacher_Light1"));
    down(girl(2));
    at(30.5);
    up();
    at(37.49);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0 "));
    at(37.5);  // one teacher period after the touch end
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255 "));
}

// A boy touched at the opening keeps the door open; the next tick's warning stays unseen under
// the open door, and the next opening with nobody touched shuts it.
TEST_P(DoorVisits, ABoyAtTheOpeningKeepsTheDoorOpen) {
    at(21.0);
    down(boy());
    at(22.0);
    expectDoorOpen();
    EXPECT_FALSE(level().round().isCaught);
    at(23.0);
    up();
    at(38.0);
    expectDoorOpen();
    EXPECT_FALSE(level().round().isCaught);
    at(40.3);
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light_2.png"));
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("opacity=0 "));
    at(42.0);
    expectDoorOpen();
    at(44.0);
    expectDoorShut();
}

// Once the level is complete a tick does nothing: no warning, no opening, the teacher's cycle
// left to the completion, which stops every tick, the principal's included, and stores the
// progress.
TEST_P(DoorVisits, ATickOnceTheLevelIsCompleteDoesNothing) {
    const int n = GetParam().number;
    Current_Level_Int = n;
    kissState().levelProgress = 90;
    at(17.0);
    down(girl(2));
    at(19.7);  // her one green bar completes the level and starts her orange tick
    ASSERT_TRUE(level().round().isLevelComplete);
    EXPECT_TRUE(level().isScheduled("Orange_Progress_update"));
    at(20.0);
    EXPECT_TRUE(level().isScheduled("Teacher_Light1"));
    EXPECT_FALSE(level().isScheduled("Principle_Light1"));
    EXPECT_THAT(dumpLine("doorLight"), HasSubstr("picture=door_light1.png"));
    at(20.2);
    for (const char* stopped : {"Orange_Progress_update", "Red_Progress_update", "Principle_Light",
                                "Teacher_Light1", "Heart_Particls"})
        EXPECT_FALSE(level().isScheduled(stopped)) << stopped;
    const std::string N = std::to_string(n), next = std::to_string(n + 1);
    EXPECT_THAT(traceFrom(0),
                IsSupersetOf({"20.200 store-set-int Get_Level " + N,
                              "20.200 store-set-int Get_Current_Level " + next,
                              "20.200 log Current_Level_Int==================" + next}));
    at(25.0);
    expectDoorShut();
    EXPECT_FALSE(level().round().isCaught);
    EXPECT_THAT(dumpLine("levelCompleteMenus.next/item"), HasSubstr("picture=next.png"));
}

// Completed during the door's warning: the opening still catches the girl, but a won level
// stays won, so the game over that follows does nothing.
TEST_P(DoorVisits, ACompletionDuringTheWarningStaysWon) {
    kissState().levelProgress = 90;
    at(18.0);
    down(girl(2));
    at(20.7);
    ASSERT_TRUE(level().round().isLevelComplete);
    at(22.0);
    EXPECT_TRUE(level().round().isCaught);
    EXPECT_TRUE(traced("22.000 effect derp_yell.mp3"));
    at(24.0);
    EXPECT_FALSE(level().round().isGameOver);
    EXPECT_FALSE(traced("23.000 effect Level fail.mp3"));
    EXPECT_EQ(level().clock().state().gameOverMenus[0].menu, nullptr);
    EXPECT_TRUE(traced("22.200 effect Level complete.mp3"));
}

// At 100 s the principal's fifth tick and the countdown's zero fall due together. The build
// started his clock first, so the visit is on its way when the game over stops his clock: the
// opening still catches the girl, and a second game over follows.
TEST_P(DoorVisits, TheTimeOutCannotStopAVisitDueWithIt) {
    at(99.5);
    down(girl(1));
    at(100.0);
    EXPECT_TRUE(level().round().isGameOver);
    EXPECT_TRUE(level().isScheduled("Principle_Light1"));
    at(103.0);
    EXPECT_TRUE(traced("102.000 effect derp_yell.mp3"));
    EXPECT_EQ(count("100.000 effect Level fail.mp3"), 1);
    EXPECT_EQ(count("103.000 effect Level fail.mp3"), 1);
}

// The resume registers both watchers afresh, each level in its own order. With the teacher on
// the red-stage period his fourth cycle start falls due with the principal's tick: registered
// first, the teacher still warns; registered second, the tick stops him first.
TEST_P(DoorVisits, TheResumeRegistersTheWatchersInTheLevelsOrder) {
    kissState().stageDone[1] = {true, true, false};  // girl 2's next kiss is red
    at(1.0);
    tap(centre(level().pause().button()));
    tap(item(level().pause().state().pauseMenus[2]));
    const double resumed = now() - 0.01;
    at(resumed + 0.5);
    down(girl(2), 0);
    at(resumed + 1.5);  // her kiss start put the teacher on the red-stage period
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    down(boy(), 1);  // the boy takes the touch, so no look finds the girl
    at(resumed + 2.0);
    up(boy(), 1);
    at(resumed + 15.0);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255 "));
    at(resumed + 19.99);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0 "));
    at(resumed + 20.0);
    EXPECT_FALSE(level().isScheduled("Teacher_Light1"));
    EXPECT_THAT(dumpLine("warningSign"),
                HasSubstr(GetParam().resumeTeacherFirst ? "opacity=255 " : "opacity=0 "));
    EXPECT_FALSE(level().round().isCaught);
}

INSTANTIATE_TEST_SUITE_P(Levels, DoorVisits, ::testing::ValuesIn(kDoorLevels),
                         [](const auto& info) { return std::string(info.param.name); });

class Level7 : public DoorLevel {
  protected:
    void SetUp() override { start(&Level_7::createScene); }
};

TEST_F(Level7, BuildsTheClassroomInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",    "lightDecoration", "musicStands.1", "musicStands.2", "musicStands.3",
        "musicStands.4", "musicStands.5",   "musicStands.6", "musicStands.7", "kissBarFrame",
        "teacher",       "warningSign",     "sideBeam",      "frontBeam",     "doorOpen",
        "principal",     "doorFrame",       "doorClosed",    "principalBeam", "doorLight",
        "levelBarFrame", "watchFrame",      "heartSprite",   "lipsSprite",    "pauseButton",
        "girl1",         "girl2",           "girl3",         "girl4",         "girl5",
        "boy1",          "mainCharacter",   "lightProbe",    "moreButton"};
    EXPECT_THAT(paths, ElementsAreArray(expected));
    EXPECT_THAT(dumpLine("lightProbe"),
                HasSubstr("pos=527,667 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"));
    EXPECT_THAT(dumpLine("sideBeam"), HasSubstr("pos=527,667 scale=0,0 rot=-20"));
    EXPECT_THAT(dumpLine("frontBeam"), HasSubstr("pos=501,670 scale=0,0"));
    EXPECT_THAT(dumpLine("kissBarFrame/redBar"), HasSubstr("percent=0"));
    EXPECT_EQ(stateField("greenRounds"), "0,0,0,0,0");
    // Girl 5's idle animation runs from the build too.
    at(2.5);
    EXPECT_THAT(dumpLine("girl5"), HasSubstr("picture=Chacter_Girl2_2.png"));
    at(6.99);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0 "));
    at(7.0);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255 "));
}

// Girls 1 to 3 are marked by a 0 s one-shot, girl 4 after 0.1 s, girl 5 at once. A finger
// lifted before the mark finds nobody, and the kiss then runs on with no finger down.
TEST_F(Level7, EachGirlIsMarkedInHerOwnTime) {
    struct Case {
        int girl;
        int afterSameFrameTap;  // down and up in one frame
        int afterTap;           // down, one frame, up
    };
    for (const Case c :
         {Case{1, 1, 0}, Case{2, 2, 0}, Case{3, 3, 0}, Case{4, 4, 4}, Case{5, 0, 0}}) {
        SCOPED_TRACE("girl " + std::to_string(c.girl));
        start(&Level_7::createScene);
        down(girl(c.girl));
        up(girl(c.girl));
        at(0.2);
        EXPECT_EQ(level().round().touchedPupil, c.afterSameFrameTap);

        start(&Level_7::createScene);
        tap(girl(c.girl));
        at(0.2);
        EXPECT_EQ(level().round().touchedPupil, c.afterTap);
        at(1.0);
        EXPECT_EQ(kissState().greenFill, c.afterTap ? 15 : 0);
    }
}

// One kiss sound a second after the touch, however long the kiss lasts; a second touch while
// it is pending gives no second sound, a touch after it has played gives a new one.
TEST_F(Level7, EachTouchGivesOneKissSound) {
    down(girl(2), 0);
    at(0.5);
    down(girl(3), 1);
    at(4.0);
    EXPECT_TRUE(traced("1.000 effect comedy_kiss_003.mp3"));
    int sounds = 0;
    for (const std::string& line : traceFrom(0, true))
        sounds += line == "effect comedy_kiss_003.mp3";
    EXPECT_EQ(sounds, 1);
    down(girl(1), 2);
    at(5.0);
    EXPECT_TRUE(traced("5.000 effect comedy_kiss_003.mp3"));
}

// Girl 5: two green bars, then her red stage with the teacher on the red-stage period; each
// kiss gives one red bar, then her bar goes away, and no flag ever closes her red stage.
TEST_F(Level7, GirlFiveGivesOneRedBarPerKiss) {
    down(girl(5));
    at(2.7);
    EXPECT_EQ(kissState().greenRounds[4], 1);
    at(4.7);  // her second green bar
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,100");
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    EXPECT_FALSE(level().isScheduled("Green_Progress_update"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(kissBarAt(5)));
    at(4.99);
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=0 "));
    at(5.0);  // the cycle started at the build, now on 5 s
    EXPECT_THAT(dumpLine("warningSign"), HasSubstr("opacity=255 "));
    EXPECT_FALSE(level().isScheduled("Orange_Progress_update"));
    at(6.7);  // her red bar
    EXPECT_FALSE(level().isScheduled("Red_Progress_update"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,100");
    EXPECT_EQ(kissState().levelProgress, 30);
    at(6.8);
    up();
    at(14.1);  // the look at 14 s found nobody
    down(girl(5));
    at(14.8);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr(kissBarAt(5)));
    EXPECT_THAT(dumpLine("kissBarFrame/redBar"), HasSubstr("percent=0"));
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    at(16.8);
    EXPECT_FALSE(level().isScheduled("Red_Progress_update"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    EXPECT_EQ(kissState().levelProgress, 40);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000,100");
    up();
    at(17.0);
    EXPECT_FALSE(level().round().isCaught);
}

TEST_F(Level7, TheBoyRefusesUntilTheFingerIsLifted) {
    down(boy());
    wait(0.01);
    EXPECT_TRUE(traced("0.000 effect person_spit_003.mp3"));
    EXPECT_EQ(level().round().touchedPupil, 6);
    EXPECT_THAT(dumpLine("boy1"), HasSubstr("picture=Chacter_Boy1_1.png"));
    up();
    wait(0.01);
    EXPECT_EQ(level().round().touchedPupil, 0);
    EXPECT_THAT(dumpLine("boy1"), HasSubstr("picture=Chacter_Boy1.png"));
}

}  // namespace
