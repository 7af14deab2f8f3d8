// Placement: bounding boxes of placed, anchored, scaled and turned nodes, edge hits and
// edge-sharing intersection, coordinate conversion, and the draw order of z and arrival.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/support.h"

namespace {

using eng::Rect;

// Sides are compared one by one with an absolute tolerance of 0.001, as turned boxes come from
// float sines and cosines and the wanted values are written to four decimals. EXPECT, not ASSERT,
// lets one failure show all four differences.
void expectRect(const Rect& got, const Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3);
    EXPECT_NEAR(got.y, want.y, 1e-3);
    EXPECT_NEAR(got.width, want.width, 1e-3);
    EXPECT_NEAR(got.height, want.height, 1e-3);
}

struct BoxCase {
    const char* label;
    // A fraction of the content size: {0, 0} is the lower left corner, {1, 1} the upper right.
    // This point lands on the position, and scale and rotation act about it.
    eng::Vec2 anchor;
    float scaleX, scaleY;
    float rotation;  // degrees, clockwise
    Rect expected;   // a 100 x 50 node placed at (200, 300)
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase;
// without it a failure prints the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.label;
}

class BoundingBox : public test::EngineTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoundingBox, InTheParentsCoordinates) {
    const BoxCase& c = GetParam();
    eng::Node n;
    n.setContentSize({100, 50});
    n.setPosition(200, 300);
    n.setAnchor(c.anchor);
    n.setScale(c.scaleX, c.scaleY);
    n.setRotation(c.rotation);
    // With the anchor at the upper right and a turn of 40, the lower left corner is farthest left,
    // at 200 - (100 cos 40 + 50 sin 40) = 91.256, and the lower right is lowest, at 300 - 50 cos
    // 40 = 261.698. Turned back by 40, other corners take these places, so the pair of cases fixes
    // the direction of the turn.
    expectRect(n.boundingBox(), c.expected);
}

// Scale applies before rotation. In CentreAnchorTurned30Scaled, 100 x 50 first becomes 150 x 25;
// its turned box is 150 cos 30 + 25 sin 30 = 142.40 wide and 150 sin 30 + 25 cos 30 = 96.65 high.
// A negative scale flips the node about its anchor but the width stays positive: Mirrored spans x
// from 100 to 200.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBox,
    ::testing::Values(BoxCase{"CentreAnchor", {0.5f, 0.5f}, 1, 1, 0, {150, 275, 100, 50}},
                      BoxCase{"LowerLeftAnchor", {0, 0}, 1, 1, 0, {200, 300, 100, 50}},
                      BoxCase{"UpperRightAnchor", {1, 1}, 1, 1, 0, {100, 250, 100, 50}},
                      BoxCase{"ScaledPerAxis", {0.5f, 0.5f}, 2, 0.5f, 0, {100, 287.5f, 200, 25}},
                      BoxCase{"Mirrored", {0, 0}, -1, 1, 0, {100, 300, 100, 50}},
                      // Clockwise: the node's right edge turns downwards.
                      BoxCase{"LowerLeftAnchorTurned90", {0, 0}, 1, 1, 90, {200, 200, 50, 100}},
                      BoxCase{"UpperRightAnchorTurned40",
                              {1, 1},
                              1,
                              1,
                              40,
                              {91.2562f, 261.6978f, 108.7438f, 102.5810f}},
                      BoxCase{"UpperRightAnchorTurnedBack40",
                              {1, 1},
                              1,
                              1,
                              -40,
                              {123.3956f, 197.4190f, 108.7438f, 102.5810f}},
                      BoxCase{"UpperRightAnchorTurned40Scaled2",
                              {1, 1},
                              2,
                              2,
                              40,
                              {-17.4876f, 223.3956f, 217.4876f, 205.1620f}},
                      BoxCase{"CentreAnchorTurned40",
                              {0.5f, 0.5f},
                              1,
                              1,
                              40,
                              {145.6281f, 248.7095f, 108.7438f, 102.5810f}},
                      BoxCase{"CentreAnchorTurned30Scaled",
                              {0.5f, 0.5f},
                              1.5f,
                              0.5f,
                              30,
                              {128.7981f, 251.6747f, 142.4038f, 96.6506f}}),
    [](const auto& info) { return std::string(info.param.label); });

class Geometry : public test::EngineTest {};

TEST_F(Geometry, ASpriteTakesItsPicturesSize) {
    writePicture("pupil 1.png", 40, 20);
    auto* layer = runScene();
    auto* s = layer->addChild(eng::Sprite::create("pupil 1.png"));
    s->setPosition(100, 100);
    s->setAnchor({1, 1});
    s->setRotation(40);
    EXPECT_EQ(s->contentSize(), (eng::Size{40, 20}));
    // Cosine and sine of 40 degrees, written out so that the expectation does not lean on the
    // engine's own trigonometry.
    const float c = 0.76604444f, sn = 0.64278761f;
    // The anchored upper right corner stays at (100, 100) and the box reaches left and down from
    // it, but also up, as the left side rises: about {56.50, 84.68, 43.50, 41.03}.
    expectRect(s->boundingBox(),
               {100 - (40 * c + 20 * sn), 100 - 20 * c, 40 * c + 20 * sn, 20 * c + 40 * sn});
}

TEST_F(Geometry, AChildsBoxIsInItsParentsCoordinates) {
    auto* layer = runScene();
    auto* parent = layer->addChild(std::make_unique<eng::Node>());
    parent->setContentSize({200, 200});
    parent->setPosition(500, 600);
    parent->setRotation(30);
    parent->setScale(2);
    auto* child = parent->addChild(std::make_unique<eng::Node>());
    child->setContentSize({20, 10});
    child->setPosition(30, 40);
    // The child's centre is on (30, 40), so its box starts at 30 - 10 = 20 and 40 - 5 = 35. The
    // parent's turn and scale must not enter.
    expectRect(child->boundingBox(), {20, 35, 20, 10});
    // Moving the parent must leave the child's box as it was.
    parent->setPosition(0, 0);
    expectRect(child->boundingBox(), {20, 35, 20, 10});
}

TEST_F(Geometry, WorldAndNodeSpaceConvertBothWays) {
    auto* layer = runScene();
    auto* parent = layer->addChild(std::make_unique<eng::Node>());
    parent->setAnchor({0, 0});
    parent->setPosition(100, 200);
    parent->setScale(2);
    auto* child = parent->addChild(std::make_unique<eng::Node>());
    child->setAnchor({0, 0});
    child->setPosition(10, 10);
    child->setRotation(90);
    // Child point (5, 0) turns clockwise to (0, -5), scaled by 2 and moved.
    const eng::Vec2 world = child->nodeToWorld().apply({5, 0});
    // The turned point (0, -5) plus the child's position gives (10, 5); doubled by the parent and
    // moved by (100, 200) it is (120, 210). Applying the parent before the child would give
    // another point.
    EXPECT_NEAR(world.x, 120, 1e-4);
    EXPECT_NEAR(world.y, 210, 1e-4);
    // The inverse has to undo both nodes, not just the child.
    const eng::Vec2 back = child->toNodeSpace(world);
    EXPECT_NEAR(back.x, 5, 1e-4);
    EXPECT_NEAR(back.y, 0, 1e-4);
}

TEST_F(Geometry, LayersIgnoreTheirAnchorAndFillTheVisibleSize) {
    auto* layer = runScene();
    layer->setAnchor({0.5f, 0.5f});
    // An ordinary node of this size with a centre anchor would have its box start at (-384, -512).
    expectRect(layer->boundingBox(), {0, 0, 768, 1024});
}

// The rectangle is closed on all four sides: x from 10 to 40 and y from 20 to 60, limits included.
// The near misses leave no room for a tolerance: 9.999 is already outside.
TEST(Rects, PointsOnTheEdgeHit) {
    const Rect r{10, 20, 30, 40};
    struct Case {
        eng::Vec2 p;
        bool inside;
    };
    const Case cases[] = {
        {{10, 20}, true},      {{40, 60}, true},      {{10, 60}, true},
        {{25, 20}, true},      {{40, 40}, true},      {{9.999f, 30}, false},
        {{40.01f, 30}, false}, {{25, 60.01f}, false}, {{25, 19.99f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
}

// Touching counts as a hit, even in a single corner point, while a gap of 0.01 does not. "around"
// matters because none of b's corners lies in a, so testing those corners alone would miss it.
TEST(Rects, BoxesThatShareAnEdgeIntersect) {
    const Rect a{0, 0, 10, 10};
    struct Case {
        const char* label;
        Rect b;
        bool hit;
    };
    const Case cases[] = {
        {"shared right edge", {10, 0, 5, 10}, true},
        {"shared top edge", {2, 10, 3, 3}, true},
        {"shared corner", {10, 10, 1, 1}, true},
        {"inside", {2, 2, 1, 1}, true},
        {"around", {-5, -5, 20, 20}, true},
        {"overlap", {5, 5, 10, 10}, true},
        {"a hair to the right", {10.01f, 0, 5, 5}, false},
        {"a hair above", {0, 10.01f, 5, 5}, false},
        {"left", {-6, 0, 5, 5}, false},
        {"below", {0, -6, 5, 5}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(a.intersects(c.b), c.hit) << c.label;
        // The relation must be symmetric, whichever box is asked.
        EXPECT_EQ(c.b.intersects(a), c.hit) << c.label << " (swapped)";
    }
}

TEST(View, ShowAllLetterboxMapsFramePixelsToDesignPoints) {
    struct Case {
        const char* label;
        eng::Size frame;
        eng::Vec2 pixel;  // origin top left
        eng::Vec2 design;
        float scale;
    };
    // The scale is the smaller of the two frame-to-design ratios, and the rest is split into equal
    // bars. For "tall and small" it is min(384 / 768, 1024 / 1024) = 0.5: the picture is 512
    // pixels high with bars of 256, so pixel row 768 is its lower edge, design y 0. Frame y runs
    // down, design y up.
    const Case cases[] = {
        {"same size, top left", {768, 1024}, {0, 0}, {0, 1024}, 1},
        {"same size, bottom right", {768, 1024}, {768, 1024}, {768, 0}, 1},
        {"half size", {384, 512}, {192, 256}, {384, 512}, 0.5f},
        {"wide: bars left and right", {1536, 1024}, {384, 0}, {0, 1024}, 1},
        {"tall: bars above and below", {768, 2048}, {0, 512}, {0, 1024}, 1},
        {"tall and small", {384, 1024}, {384, 768}, {768, 0}, 0.5f},
    };
    for (const Case& c : cases) {
        eng::View v("test", c.frame);
        v.setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
        const eng::Vec2 d = v.frameToDesign(c.pixel);
        EXPECT_NEAR(d.x, c.design.x, 1e-3) << c.label;
        EXPECT_NEAR(d.y, c.design.y, 1e-3) << c.label;
        EXPECT_FLOAT_EQ(v.viewScale(), c.scale) << c.label;
        // The visible size stays in design points, whatever the frame or its bars.
        EXPECT_EQ(v.visibleSize(), (eng::Size{768, 1024})) << c.label;
    }
    eng::View wide("test", {1536, 1024});
    wide.setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
    // The bar is 384 pixels wide, so pixel 100 maps to x = 100 - 384 = -284, outside the design
    // area, and pixel 400 maps to 16.
    EXPECT_FALSE(wide.inDesignArea(wide.frameToDesign({100, 500})));  // on the bar
    EXPECT_TRUE(wide.inDesignArea(wide.frameToDesign({400, 500})));
}

TEST_F(Geometry, DrawOrderFollowsZThenArrival) {
    for (const char* name : {"a.png", "b.png", "c.png", "d.png", "e.png", "p.png"})
        writePicture(name, 4, 4);
    auto* layer = runScene();
    auto* parent = layer->addChild(eng::Sprite::create("p.png"));
    auto* a = parent->addChild(eng::Sprite::create("a.png"), 1);
    parent->addChild(eng::Sprite::create("b.png"), -1);
    parent->addChild(eng::Sprite::create("c.png"), 1);
    parent->addChild(eng::Sprite::create("d.png"), 0);
    auto* hidden = parent->addChild(eng::Sprite::create("e.png"), 5);
    // Its z is the highest, so it would be drawn last if visibility were ignored.
    hidden->setVisible(false);
    a->setLocalZ(1);  // a fresh arrival: it now draws after c
    test::RecordingRenderer r;
    engine().scenes().render(r);
    // Children with a negative z go before their parent's own picture, the others after it.
    // Without the repeated setLocalZ, a would precede c, having been added first.
    EXPECT_EQ(r.pictures, (std::vector<std::string>{"b.png", "p.png", "d.png", "c.png", "a.png"}));
}

}  // namespace
