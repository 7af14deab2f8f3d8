// Level 9 end to end (the classroom and its door, the teacher whose look yells, the completion
// that opens level 10), and what levels 9 and 10 share: the plans of girls 1 and 4.
#include <gmock/gmock.h>

#include "common/Progress.h"
#include "engine/headless/runner.h"
#include "levels/Level_10.h"
#include "levels/Level_9.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;

namespace {

class ClassroomTest : public LevelTest {
  protected:
    // The trace lines stamped `clock`, without the stamp.
    std::vector<std::string> linesAt(double seconds) const {
        const std::string clock = eng::formatClock(eng::toMicros(seconds));
        std::vector<std::string> out;
        for (const std::string& line : traceFrom(0)) {
            if (line.rfind(clock + " ", 0) == 0) out.push_back(line.substr(clock.size() + 1));
        }
        return out;
    }
};

// --- levels 9 and 10 ---

struct PrincipalCase {
    const char* name;
    std::unique_ptr<eng::Scene> (*createScene)();
    friend void PrintTo(const PrincipalCase& c, std::ostream* os) { *os << c.name; }
};

// The levels whose girls 1 and 4 kiss by the shared plans with the teacher's first look at 8 s,
// chosen by hand: a new level that shares them belongs here.
const PrincipalCase kLevelsNineAndTen[] = {
    {"Level_9", &Level_9::createScene},
    {"Level_10", &Level_10::createScene},
};

class LevelsNineAndTen : public ClassroomTest, public ::testing::WithParamInterface<PrincipalCase> {
  protected:
    void SetUp() override { start(GetParam().createScene); }
};

// Girl 4 gives two green bars, rests 5 s (refused without her bar) and is open again; girl 1's
// last bar closes her for good and reopens girl 2's orange stage.
TEST_P(LevelsNineAndTen, GirlFourRestsUntilGirlOneClosesHer) {
    std::string done;  // the girls after girl 4, untouched
    for (std::size_t k = 4; k < level().data().girls.size(); ++k)
        done += ",000";
    kissState().greenRounds[3] = 1;
    down(girl(4));
    at(2.7);
    EXPECT_EQ(stateField("stageDone"), "000,000,000,100" + done);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    up();
    at(3.0);
    down(girl(4));
    at(3.7);
    EXPECT_THAT(linesAt(3.7), ElementsAre("effect-stop-all", "effect person_spit_003.mp3"));
    up();
    at(7.7);  // her release
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000" + done);
    EXPECT_EQ(kissState().greenRounds[3], 0);

    kissState().stageDone[0] = {true, true, false};
    kissState().stageDone[1] = {true, true, false};
    kissState().redRounds = 1;
    at(8.1);  // after the teacher's look
    down(girl(1));
    at(10.8);  // her second red bar ends her plan
    EXPECT_EQ(stateField("stageDone"), "111,110,000,000" + done);
    up();
    at(15.8);
    EXPECT_EQ(stateField("stageDone"), "111,100,000,100" + done);
    EXPECT_EQ(kissState().redRounds, 0);
    down(girl(1));  // finished: a spit with the bar away
    at(16.5);
    EXPECT_THAT(linesAt(16.5), ElementsAre("effect-stop-all", "effect person_spit_003.mp3"));
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    up();
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelsNineAndTen, ::testing::ValuesIn(kLevelsNineAndTen),
                         [](const auto& info) { return std::string(info.param.name); });

// --- level 9 ---

class Level9 : public ClassroomTest {
  protected:
    void SetUp() override { start(&Level_9::createScene); }
};

TEST_F(Level9, BuildsTheClassroomAndTheShutDoorInDrawOrder) {
    const std::vector<std::string> paths = topLevelPaths();
    const std::vector<std::string> expected = {
        "background",    "giftsSprite", "pcs.1",       "pcs.2",         "pcs.3",
        "pcs.4",         "pcs.5",       "pcs.6",       "pcGifts.1",     "pcGifts.2",
        "pcGifts.3",     "pcGifts1.1",  "pcGifts1.2",  "pcGifts1.3",    "kissBarFrame",
        "teacher",       "warningSign", "sideBeam",    "frontBeam",     "doorOpen",
        "principal",     "doorFrame",   "doorClosed",  "principalBeam", "doorLight",
        "levelBarFrame", "watchFrame",  "heartSprite", "lipsSprite",    "pauseButton",
        "girl1",         "girl2",       "girl3",       "girl4",         "boy2",
        "mainCharacter", "lightProbe",  "moreButton"};
    EXPECT_EQ(paths, expected);
    // clang-format off
    const std::pair<const char*, const char*> rows[] = {
        {"background",    "picture=Level_9_BG.png pos=384,512 scale=1,1"},
        {"giftsSprite",   "picture=Level_9_gifts.png pos=62,638 scale=1,1"},
        {"pcs.6",         "picture=Level_9_pc.png pos=653,141"},
        {"pcGifts.3",     "picture=Level_9_pc_gift.png pos=491,97"},
        {"pcGifts1.3",    "picture=Level_9_pc_gift1.png pos=755,77"},
        {"teacher",       "picture=Teacher4_1.png pos=370,661 scale=1,1"},
        {"warningSign",   "picture=Tech_warn.png pos=209,712 scale=1,1 rot=0 opacity=0"},
        {"sideBeam",      "picture=Teache_Light_1.png pos=384,693 scale=0,0 rot=-25"},
        {"lightProbe",    "picture=line.png pos=383,689 scale=0.5,0.5 rot=0 opacity=0 visible=1 z=10"},
        {"frontBeam",     "picture=Teache_Light_2.png pos=362,693 scale=0,0"},
        {"doorOpen",      "picture=open.png pos=105,806 scale=0,0"},
        {"principal",     "picture=Princeplal_1.png pos=51,798 scale=0,0"},
        {"doorFrame",     "picture=frame.png pos=105,806 scale=0,0"},
        {"doorClosed",    "picture=close.png pos=105,806 scale=1,1 rot=0 opacity=255"},
        {"principalBeam", "picture=Teache_Light_1.png pos=83,830 scale=0,0 rot=-20"},
        {"doorLight",     "picture=door_light1.png pos=59,847 scale=1,1 rot=0 opacity=255"},
        {"boy2",          "picture=Chacter_Boy2.png pos=90,408 scale=1,1"},
        {"mainCharacter", "picture=Main_Charcter_boy1_1.png pos=387,161"},
        {"levelBarFrame", "pos=384,850"},
        {"watchFrame",    "pos=374,895"},
    };
    // clang-format on
    for (const auto& [path, text] : rows)
        EXPECT_THAT(dumpLine(path), HasSubstr(text)) << path;
    EXPECT_EQ(stateField("stageDone"), "000,000,000,000");
    EXPECT_TRUE(level().isScheduled("Principle_Light"));
}

// The teacher's look yells: with nobody touched he plays it, looks and turns back 1 s later.
TEST_F(Level9, TheLookYells) {
    at(7.99);
    const std::size_t from = mark();
    at(8.0);
    EXPECT_THAT(traceFrom(from, true), ElementsAre("effect derp_yell.mp3"));
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teacher4_2.png"));
    at(9.0);
    EXPECT_THAT(dumpLine("teacher"), HasSubstr("picture=Teacher4_1.png"));
}

// The tenth bar completes level 9: the progress opens level 10, the panel has its next button,
// and the red stage started by the completing orange bar dies with the completion.
TEST_F(Level9, TheTenthBarOpensLevelTen) {
    Current_Level_Int = 9;
    kissState().levelProgress = 80;
    down(girl(2));
    at(4.7);
    ASSERT_TRUE(level().round().isLevelComplete);
    EXPECT_TRUE(level().isScheduled("Red_Progress_update"));
    at(6.2);
    const std::vector<std::string> expected = {
        "5.200 store-set-int Get_Level 9",
        "5.200 log 9",
        "5.200 store-set-int Get_Current_Level 10",
        "5.200 log Current_Level_Int==================10",
        "6.200 effect Level complete.mp3",
    };
    EXPECT_THAT(traceFrom(0), IsSupersetOf(expected));
    EXPECT_EQ(Current_Level_Int, 10);
    EXPECT_FALSE(level().isScheduled("Red_Progress_update"));
    EXPECT_THAT(dumpLine("levelCompleteMenus.next/item"), HasSubstr("picture=next.png"));
    up();
}

}  // namespace
