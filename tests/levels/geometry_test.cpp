// The picture sizes against the table of every level of the level list: the rules the classroom
// geometry relies on.
#include <gmock/gmock.h>

#include <cmath>

#include "tests/levels/level_fixture.h"

namespace {

class LevelGeometry : public ListedLevelTest {};

TEST_P(LevelGeometry, NoTwoPupilsOverlap) {
    std::vector<eng::Node*> pupils;
    for (eng::Node* g : level().room().girls()) {
        // The list of girls can hold null entries, which are left out.
        if (g) pupils.push_back(g);
    }
    for (eng::Node* b : level().room().boys())
        pupils.push_back(b);
    for (std::size_t i = 0; i < pupils.size(); ++i) {
        // Starting at i + 1 compares each pair once and no pupil with itself.
        for (std::size_t j = i + 1; j < pupils.size(); ++j) {
            const eng::Rect a = pupils[i]->boundingBox(), b = pupils[j]->boundingBox();
            // The comparisons are strict, so boxes that only share an edge do not overlap: one
            // ending at x 100 and one starting there pass.
            const bool overlap = a.maxX() > b.minX() && b.maxX() > a.minX() &&
                                 a.maxY() > b.minY() && b.maxY() > a.minY();
            EXPECT_FALSE(overlap) << pupils[i]->name() << " and " << pupils[j]->name();
        }
    }
}

// Each girl's look catches the boy standing at her, at every width the sight line can have.
TEST_P(LevelGeometry, EachLookCatchesTheBoyAtThatGirl) {
    LevelScene& l = level();
    const auto& d = l.data();
    std::vector<float> widths = {0.5f};
    // Only levels that reset the sight line when a touch ends can have this second width.
    if (d.resetProbeScaleAtTouchEnd) widths.push_back(d.probeResetScale.x);
    for (std::size_t k = 0; k < d.girls.size(); ++k) {
        // The girl's node, her entry in the level data and her look share the index k, so the
        // three lists have to keep the same order.
        l.room().player()->setPosition(l.room().girls()[k]->position());
        for (float width : widths) {
            l.watch().sightLine()->setRotation(d.looks[k].probeAngle);
            // Width and length are in design units and need the same scaling as the scene before
            // the boxes are compared.
            l.watch().sightLine()->setScale(width * l.designScaleX(),
                                            d.looks[k].probeLength * l.designScaleY());
            EXPECT_TRUE(
                l.watch().sightLine()->boundingBox().intersects(l.room().player()->boundingBox()))
                << "girl " << k + 1 << " at sight-line width " << width;
        }
    }
}

TEST_P(LevelGeometry, ThePauseButtonLiesOutsideThePausePanelAndClearOfTheMoreButton) {
    LevelScene& l = level();
    // The panel has to be up before its entries are looped over.
    l.Pause_Btn_Click();
    const eng::Rect pause = l.pause().button()->boundingBox();
    for (const level::PanelEntry& e : l.pause().state().pauseMenus) {
        eng::Rect item = e.item->boundingBox();
        // An item's box is relative to its menu. Adding the menu's position puts it in the pause
        // button's coordinates: x 10 in a menu at 300 becomes 310.
        item.x += e.menu->position().x;
        item.y += e.menu->position().y;
        EXPECT_FALSE(item.intersects(pause)) << e.menu->name();
    }
    // The "more" button turns and pulses; no angle brings its box onto the pause button.
    eng::Node* more = l.room().moreButton();
    const float m = (l.designScaleX() + l.designScaleY()) / 2;
    more->setScale(m);
    // A turned picture's box is larger between the right angles than at them, so a few chosen
    // angles would not be enough.
    for (int deg = 0; deg < 360; ++deg) {
        more->setRotation(static_cast<float>(deg));
        EXPECT_FALSE(more->boundingBox().intersects(pause)) << deg << " degrees";
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelGeometry, ::testing::ValuesIn(level::levels()), levelName);

}  // namespace
