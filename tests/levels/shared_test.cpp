// What every level shares, run against each level of the level list: the build against its
// tables, the catch at each girl, the pause panels, several fingers; and the sound switch from
// level 1 to level 2.
#include <gmock/gmock.h>

#include "common/Progress.h"
#include "common/Screen.h"
#include "engine/headless/runner.h"
#include "levels/Level_1.h"
#include "levels/Level_2.h"
#include "tests/levels/level_fixture.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;

namespace {

class EveryLevel : public ListedLevelTest {
  protected:
    // The centre of a panel item, in layer coordinates.
    static eng::Vec2 item(const level::PanelEntry& e) {
        return centre(e.item) + e.menu->position();
    }
    void pause() { tap(centre(level().pause().button())); }
};

TEST_P(EveryLevel, PlacesEveryRowOfItsTables) {
    const level::LevelData& d = level().data();
    auto expectAt = [&](const std::string& name, const char* picture, level::Pt p, int z) {
        const std::string line = dumpLine(name);
        EXPECT_THAT(line, HasSubstr(std::string("picture=") + picture + " pos=" +
                                    eng::formatNumber(p.x) + "," + eng::formatNumber(p.y)))
            << name;
        EXPECT_THAT(line, HasSubstr(" z=" + std::to_string(z))) << name;
    };
    for (const level::Decoration& dec : d.decorations) {
        for (std::size_t i = 0; i < dec.points.size(); ++i) {
            const std::string name =
                dec.group ? common::indexedName(dec.field, static_cast<int>(i) + 1) : dec.field;
            expectAt(name, dec.pictures.empty() ? dec.picture : dec.pictures[i], dec.points[i],
                     dec.z);
        }
    }
    for (const level::Girl& g : d.girls)
        expectAt(g.field, g.picture, g.point, 5);
    for (const level::Boy& b : d.boys)
        expectAt(b.field, b.picture, b.point, 5);
    expectAt("mainCharacter", "Main_Charcter_boy1_1.png", d.seat, 7);
    expectAt("teacher", d.notLookingPicture, d.teacherPoint, 0);
    EXPECT_THAT(dumpLine("frontBeam"), HasSubstr("scale=0,0"));
    EXPECT_THAT(dumpLine("heartSprite"), HasSubstr("pos=383,281 scale=0,0"));
    EXPECT_THAT(dumpLine("lipsSprite"), HasSubstr("pos=156,721 scale=0,0"));
    EXPECT_THAT(dumpLine("pauseButton"), HasSubstr("pos=713,860"));
    EXPECT_THAT(dumpLine("moreButton"),
                HasSubstr("pos=725,745 scale=1,1 rot=0 opacity=255 visible=1 z=10"));
}

TEST_P(EveryLevel, TheLookCatchesTheKissAtEachGirl) {
    // The teacher's cycle first runs one period after the build, and looks 2 s later.
    const double look = level().data().teacherPeriod + 2.0;
    const int girls = static_cast<int>(level().data().girls.size());
    for (int k = 1; k <= girls; ++k) {
        SCOPED_TRACE("girl " + std::to_string(k));
        start(GetParam().createScene);
        at(look - 3.5);
        down(girl(k));
        at(look - 0.01);
        EXPECT_FALSE(level().round().isCaught);
        const std::size_t from = mark();
        at(look);
        EXPECT_TRUE(level().round().isCaught);
        const level::LevelData& d = level().data();
        EXPECT_THAT(traceFrom(from, true), ElementsAre(std::string("effect ") + d.lookSound,
                                                       std::string("effect ") + d.catchSound));
        at(look + 2);
        EXPECT_TRUE(level().round().isGameOver);
        EXPECT_TRUE(traced(eng::formatClock(eng::toMicros(look + 2)) + " effect Level fail.mp3"));
    }
}

// A second pause while the panel is open stacks a second set of menus; resume moves only the
// newest set away, and the first set's buttons still work.
TEST_P(EveryLevel, ADoublePauseStacksTwoPanels) {
    pause();
    const level::PanelEntry firstResume = level().pause().state().pauseMenus[2];
    pause();
    ASSERT_NE(level().pause().state().pauseMenus[2].menu, firstResume.menu);
    tap(item(level().pause().state().pauseMenus[2]));
    EXPECT_THAT(dumpLine("pauseMenus.resume"), HasSubstr("pos=381,472"));  // the first set
    EXPECT_TRUE(level().isScheduled("timer"));
    const std::size_t from = mark();
    tap(item(firstResume));
    EXPECT_THAT(traceFrom(from, true), ElementsAre("effect Otherbutton.mp3"));
}

// Two fingers share one touched pupil: the pending kiss start acts for the later girl, and
// lifting either finger ends her kiss.
TEST_P(EveryLevel, TwoFingersShareOneTouchedPupil) {
    down(girl(1), 0);
    at(0.3);
    down(girl(2), 1);
    at(1.05);
    EXPECT_EQ(level().round().touchedPupil, 2);
    EXPECT_THAT(dumpLine("kissBarFrame"),
                HasSubstr("pos=" + eng::formatNumber(level().data().kissBarPoints[1].x)));
    up(girl(1), 0);
    wait(0.01);
    EXPECT_EQ(level().round().touchedPupil, 0);
    EXPECT_THAT(dumpLine("kissBarFrame"), HasSubstr("pos=-1000,850"));
    up(girl(2), 1);
    wait(0.01);
    EXPECT_EQ(level().round().touchedPupil, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, EveryLevel, ::testing::ValuesIn(level::levels()), levelName);

// The sound switch of one level's pause panel holds in the next level: its panel shows the
// muted picture and no effect plays.
TEST_F(LevelTest, TheSoundStaysOffAcrossLevels) {
    start(&Level_1::createScene);
    tap(centre(level().pause().button()));
    const level::PanelEntry sound = level().pause().state().pauseMenus[4];
    tap(centre(sound.item) + sound.menu->position());
    ASSERT_EQ(MUSIC, 0);

    const std::size_t from = mark();
    engine().scenes().replaceNow(Level_2::createScene());
    wait(0.1);
    tap(centre(level().pause().button()));
    EXPECT_THAT(dumpLine("pauseMenus.sound/item"), HasSubstr("picture=Pause_mute.png"));
    for (const std::string& line : traceFrom(from, true)) {
        EXPECT_THAT(line, ::testing::Not(::testing::StartsWith("effect ")));
    }
}

}  // namespace
