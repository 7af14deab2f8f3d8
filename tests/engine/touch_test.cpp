// Touches: scene-graph priority, swallowing, one-item menus before their layer, item callbacks
// only for a touch that ends inside the same item, and fingers reported one by one.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/touch.h"
#include "engine/core/widgets.h"
#include "tests/engine/support.h"

namespace {

using eng::TouchPhase;

// Fixture for the touch tests. GoogleTest builds a new object for each test, so each one starts
// with an empty log and its own scene. Tests hang listeners and menus on the layer, feed touches
// through the engine's queue, and compare the log with the exact lines expected, so an extra call
// fails a test just as a missing one does.
class TouchTest : public test::EngineTest {
  protected:
    // Both pictures are 100 by 50. An item placed at (250, 325) therefore reaches 50 to each side
    // and 25 up and down, which gives the bounds the tests rely on. A different picture size would
    // shift every "inside" and "outside" point below.
    TouchTest() {
        writePicture("button.png", 100, 50);
        writePicture("button_on.png", 100, 50);
        layer = runScene();
    }

    // A listener on `owner` that claims every touch and writes "NAME PHASE ID" lines.
    eng::TouchListener* listen(eng::Node* owner, const std::string& name, bool swallow = false,
                               bool claim = true) {
        auto l = std::make_unique<eng::TouchListener>();
        l->swallow = swallow;
        // The return value decides whether this listener hears the rest of the touch. With claim
        // false it logs "began" and gets no later phase of that finger.
        l->began = [this, name, claim](eng::Touch& t) {
            seen.push_back(name + " began " + std::to_string(t.id));
            return claim;
        };
        l->moved = [this, name](eng::Touch& t) {
            seen.push_back(name + " moved " + std::to_string(t.id));
        };
        l->ended = [this, name](eng::Touch& t) {
            seen.push_back(name + " ended " + std::to_string(t.id));
        };
        l->cancelled = [this, name](eng::Touch& t) {
            seen.push_back(name + " cancelled " + std::to_string(t.id));
        };
        // The node takes ownership; the returned pointer lets a test swap single callbacks
        // afterwards while the others keep logging.
        return owner->addTouchListener(std::move(l));
    }

    // A one-item menu whose item lies at (200, 300) - (300, 350).
    eng::ImageItem* addMenu(const std::string& name, bool withCallback = true) {
        eng::ImageItem::Callback cb;
        // Without this the callback stays an empty std::function, which the item must accept.
        if (withCallback) cb = [this, name](eng::ImageItem*) { seen.push_back(name + " tap"); };
        auto item = eng::ImageItem::create("button.png", "button_on.png", cb);
        item->setPosition(250, 325);
        // Taken before the move below, which leaves the unique_ptr null.
        auto* raw = item.get();
        // Z 1 draws the menu above the layer, so the menu is asked before the layer's own
        // listener.
        layer->addChild(eng::Menu::create(std::move(item)), 1);
        return raw;
    }

    // Queues one phase and runs one frame, so its callbacks have run when this returns. Tests that
    // need several phases in the same frame call queueTouch themselves.
    void touch(TouchPhase phase, int id, float x, float y) {
        engine().queueTouch(phase, id, {x, y});
        engine().frame(10'000);
    }
    // Press and release of finger 0 at one point, in two separate frames.
    void tap(float x, float y) {
        touch(TouchPhase::Began, 0, x, y);
        touch(TouchPhase::Ended, 0, x, y);
    }

    test::NamedLayer* layer;
    // Shared log in call order. Listeners, item callbacks and the App of the last test all append
    // here, so one comparison checks both who was called and when.
    std::vector<std::string> seen;
};

TEST_F(TouchTest, MenuFirstAndSwallowingATouchOutsideReachesTheLayer) {
    listen(layer, "layer");
    addMenu("menu");
    tap(250, 325);  // on the item
    EXPECT_EQ(seen, std::vector<std::string>{"menu tap"});
    seen.clear();
    // x 400 is past the item's right edge at 300, so the menu lets the touch go and the layer gets
    // both phases.
    tap(400, 325);  // beside it
    EXPECT_EQ(seen, (std::vector<std::string>{"layer began 0", "layer ended 0"}));
}

TEST_F(TouchTest, TheItemsEdgesBelongToIt) {
    listen(layer, "layer");
    addMenu("menu");
    // Three corners of the item's rectangle, so the lowest and highest x and y all count as
    // inside. The first pair is spelled out to give the braced ones their type.
    for (auto [x, y] : {std::pair{200.0f, 300.0f}, {300.0f, 350.0f}, {200.0f, 350.0f}}) {
        seen.clear();
        tap(x, y);
        EXPECT_EQ(seen, std::vector<std::string>{"menu tap"}) << x << "," << y;
    }
}

TEST_F(TouchTest, AnItemWithoutCallbackStillTakesTheTouch) {
    listen(layer, "layer");
    auto* item = addMenu("menu", false);
    touch(TouchPhase::Began, 0, 250, 325);
    // The press alone selects the item and switches its picture; the release undoes the selection.
    EXPECT_TRUE(item->isSelected());
    EXPECT_EQ(item->pictureName(), "button_on.png");
    touch(TouchPhase::Ended, 0, 250, 325);
    EXPECT_FALSE(item->isSelected());
    // The layer logged nothing, so the item claimed and swallowed the touch although it had no
    // callback to run.
    EXPECT_TRUE(seen.empty());
}

// One route of finger 0 and the complete log it should leave. An empty expected list means that no
// callback fired and that the layer heard nothing either.
struct PathCase {
    const char* label;
    std::vector<std::pair<TouchPhase, eng::Vec2>> path;
    std::vector<std::string> expected;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PathCase. A failing case then prints its label.
void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.label;
}

class MenuPath : public TouchTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(MenuPath, CallbackOnlyWhenTheTouchEndsInsideTheSameItem) {
    listen(layer, "layer");
    addMenu("menu");
    // A second menu, its item at (400, 300) - (500, 350).
    auto item = eng::ImageItem::create("button.png", "button_on.png",
                                       [this](eng::ImageItem*) { seen.push_back("other tap"); });
    // The items cover x 200 to 300 and 400 to 500. The gap between them lets a path at x 350 be
    // outside both.
    item->setPosition(450, 325);
    layer->addChild(eng::Menu::create(std::move(item)), 1);
    for (const auto& [phase, p] : GetParam().path)
        touch(phase, 0, p.x, p.y);
    EXPECT_EQ(seen, GetParam().expected);
}

// The menu that took the press keeps the touch until it ends. In EndsOnAnotherItem the release at
// x 450 lies in the second item, yet neither callback runs. In MovesAwayAndBack x 350 is outside
// and 260 inside again, so leaving the item for a while does not lose the tap. Labels become test
// names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, MenuPath,
    ::testing::Values(
        PathCase{"EndsInside",
                 {{TouchPhase::Began, {250, 325}}, {TouchPhase::Ended, {290, 310}}},
                 {"menu tap"}},
        PathCase{"MovesAwayAndEndsOutside",
                 {{TouchPhase::Began, {250, 325}},
                  {TouchPhase::Moved, {350, 325}},
                  {TouchPhase::Ended, {350, 325}}},
                 {}},
        PathCase{"MovesAwayAndBack",
                 {{TouchPhase::Began, {250, 325}},
                  {TouchPhase::Moved, {350, 325}},
                  {TouchPhase::Moved, {260, 325}},
                  {TouchPhase::Ended, {260, 325}}},
                 {"menu tap"}},
        PathCase{"EndsOnAnotherItem",
                 {{TouchPhase::Began, {250, 325}}, {TouchPhase::Ended, {450, 325}}},
                 {}},
        PathCase{"Cancelled",
                 {{TouchPhase::Began, {250, 325}}, {TouchPhase::Cancelled, {250, 325}}},
                 {}},
        // Begun beside the items, the touch stays the layer's even when it ends on one.
        PathCase{"BegunOnTheLayer",
                 {{TouchPhase::Began, {350, 325}}, {TouchPhase::Ended, {250, 325}}},
                 {"layer began 0", "layer ended 0"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(TouchTest, AHiddenMenuTakesNothing) {
    listen(layer, "layer");
    auto* item = addMenu("menu");
    // The item's parent is the menu built in addMenu. Only the menu is hidden; the item's own flag
    // is left alone, so the hidden parent has to be enough.
    item->parent()->setVisible(false);
    tap(250, 325);
    EXPECT_EQ(seen, (std::vector<std::string>{"layer began 0", "layer ended 0"}));
}

TEST_F(TouchTest, TopNodeFirstLayerLastSwallowStopsTheRest) {
    auto* low = layer->addChild(std::make_unique<eng::Node>(), 1);
    auto* high = layer->addChild(std::make_unique<eng::Node>(), 2);
    auto* below = layer->addChild(std::make_unique<eng::Node>(), -1);
    listen(layer, "layer");
    listen(low, "low");
    listen(high, "high");
    listen(below, "below");
    touch(TouchPhase::Began, 0, 10, 10);
    // No swallowing: every listener is asked, top first; the layer comes after its children
    // drawn above it and before those drawn below it.
    EXPECT_EQ(seen, (std::vector<std::string>{"high began 0", "low began 0", "layer began 0",
                                              "below began 0"}));
    seen.clear();
    touch(TouchPhase::Ended, 0, 10, 10);
    // All four listeners claimed the press without swallowing, so each one gets the release. Only
    // the count is checked here.
    EXPECT_EQ(seen.size(), 4u);

    seen.clear();
    // A second listener on the same node is asked after the first. It claims and swallows, so the
    // layer and the node below it never hear finger 1.
    listen(low, "low-swallow", true);
    touch(TouchPhase::Began, 1, 10, 10);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"high began 1", "low began 1", "low-swallow began 1"}));
}

// Nested nodes are asked in reverse draw order at every depth: a node's children drawn below it
// come after it, those drawn above it before it; a new z puts a node after its new equals.
struct NestedCase {
    const char* label;
    // Both nodes then share z 1, and b counts as the later one.
    bool raiseB;  // b moved to z 1, after a
    std::vector<std::string> expected;
};
void PrintTo(const NestedCase& c, std::ostream* os) {
    *os << c.label;
}

class TouchNested : public TouchTest, public ::testing::WithParamInterface<NestedCase> {};

// Built as b (z 0), a (z 1) and c (z -1) under the layer. The draw order is c, layer, b, b1, a1,
// a, a2; read backwards it gives the AsBuilt list. A child at z 0, such as b1, is drawn after its
// parent and so asked before it.
TEST_P(TouchNested, AsksEveryDepthInReverseDrawOrder) {
    auto* b = layer->addChild(std::make_unique<eng::Node>(), 0);
    auto* a = layer->addChild(std::make_unique<eng::Node>(), 1);
    auto* c = layer->addChild(std::make_unique<eng::Node>(), -1);
    auto* a2 = a->addChild(std::make_unique<eng::Node>(), 2);
    auto* a1 = a->addChild(std::make_unique<eng::Node>(), -1);
    auto* b1 = b->addChild(std::make_unique<eng::Node>(), 0);
    // The explicit pair type turns the layer's pointer into a plain Node pointer, so it can share
    // the list with the others.
    for (auto [node, name] : {std::pair<eng::Node*, const char*>{layer, "layer"},
                              {a, "a"},
                              {a1, "a1"},
                              {a2, "a2"},
                              {b, "b"},
                              {b1, "b1"},
                              {c, "c"}}) {
        listen(node, name);
    }
    // Done after the listeners are attached, so the order has to follow the z of the moment and
    // not the order of registration.
    if (GetParam().raiseB) b->setLocalZ(1);
    touch(TouchPhase::Began, 0, 10, 10);
    std::vector<std::string> expected;
    for (const std::string& name : GetParam().expected)
        expected.push_back(name + " began 0");
    EXPECT_EQ(seen, expected);
}

// In BRaised, b and its child move ahead of a's whole group, while the order inside each group
// stays the same.
INSTANTIATE_TEST_SUITE_P(
    Trees, TouchNested,
    ::testing::Values(NestedCase{"AsBuilt", false, {"a2", "a", "a1", "b1", "b", "layer", "c"}},
                      NestedCase{"BRaised", true, {"b1", "b", "a2", "a", "a1", "layer", "c"}}),
    [](const auto& info) { return std::string(info.param.label); });

// From a fade's request on no touch is delivered: not even to the listeners after the one that
// asked for it, in the same touch.
TEST_F(TouchTest, AFadeAskedForByAListenerEndsTheTouchThere) {
    auto* top = layer->addChild(std::make_unique<eng::Node>(), 1);
    listen(layer, "layer");
    eng::TouchListener* asker = listen(top, "top");
    // Returns false, so it neither claims nor swallows. The layer's silence can then come only
    // from the fade.
    asker->began = [this](eng::Touch& t) {
        seen.push_back("top began " + std::to_string(t.id));
        engine().scenes().replaceWithFade(std::make_unique<eng::Scene>(), 1.0);
        return false;
    };
    tap(10, 10);
    // The single line covers two things: the layer is not asked in the same press, and the release
    // in the next frame reaches nobody.
    EXPECT_EQ(seen, (std::vector<std::string>{"top began 0"}));
}

TEST_F(TouchTest, AListenerThatDeclinesDoesNotSwallow) {
    auto* top = layer->addChild(std::make_unique<eng::Node>(), 1);
    listen(layer, "layer");
    // Swallowing is on but the claim is refused, so the layer is still asked, and "top" gets no
    // "ended" line.
    listen(top, "top", true, false);
    tap(10, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"top began 0", "layer began 0", "layer ended 0"}));
}

TEST_F(TouchTest, EachFingerIsReportedByItself) {
    listen(layer, "layer");
    std::vector<eng::Vec2> locations;
    auto* l = listen(layer, "where");
    // Replaces the logging callback, which is why no "where moved" line appears in the log below.
    l->moved = [&](eng::Touch& t) {
        locations.push_back(t.previousLocation);
        locations.push_back(t.location);
    };
    // Two fingers down in one frame, then moved and lifted one at a time.
    engine().queueTouch(TouchPhase::Began, 0, {10, 10});
    engine().queueTouch(TouchPhase::Began, 1, {20, 20});
    engine().frame(10'000);
    touch(TouchPhase::Moved, 1, 25, 25);
    touch(TouchPhase::Ended, 1, 25, 25);
    touch(TouchPhase::Moved, 0, 15, 15);
    touch(TouchPhase::Ended, 0, 15, 15);
    touch(TouchPhase::Ended, 7, 0, 0);  // a finger that never came down: nothing
    EXPECT_EQ(seen, (std::vector<std::string>{"layer began 0", "where began 0", "layer began 1",
                                              "where began 1", "layer moved 1", "layer ended 1",
                                              "where ended 1", "layer moved 0", "layer ended 0",
                                              "where ended 0"}));
    // Pairs of previous and new location. Finger 0 still starts from (10, 10) after finger 1 has
    // moved, so the previous location is kept for each finger.
    EXPECT_EQ(locations, (std::vector<eng::Vec2>{{20, 20}, {25, 25}, {10, 10}, {15, 15}}));
}

TEST_F(TouchTest, ARemovedNodesListenerHearsNoMore) {
    auto* n = layer->addChild(std::make_unique<eng::Node>(), 1);
    listen(n, "n");
    listen(layer, "layer");
    touch(TouchPhase::Began, 0, 10, 10);
    // The node has already claimed the finger, so this checks that a claim held by a removed node
    // is dropped while the layer's claim carries on.
    n->removeFromParent();
    touch(TouchPhase::Ended, 0, 10, 10);
    EXPECT_EQ(seen, (std::vector<std::string>{"n began 0", "layer began 0", "layer ended 0"}));
    EXPECT_EQ(engine().touches().size(), 1u);
}

TEST_F(TouchTest, AMenuRemovedByItsOwnCallbackIsSafe) {
    listen(layer, "layer");
    auto item = eng::ImageItem::create("button.png", "button_on.png", [this](eng::ImageItem* it) {
        seen.push_back("tap");
        // Takes away the menu that holds this very item while the release is still being
        // delivered. It is the last statement, so the item is not used afterwards.
        it->parent()->removeFromParent();
    });
    item->setPosition(250, 325);
    layer->addChild(eng::Menu::create(std::move(item)));
    tap(250, 325);
    // The menu is gone, so the same point now belongs to the layer.
    tap(250, 325);
    EXPECT_EQ(seen, (std::vector<std::string>{"tap", "layer began 0", "layer ended 0"}));
}

// The background step, seen by the touches: every finger still down is cancelled, at its last
// location, while the loop still runs; touches that come while it is stopped are dropped; the
// foreground step and a touch after it in the same frame deliver that touch.
TEST_F(TouchTest, TheBackgroundCancelsHeldFingersAndDropsTouchesUntilTheForeground) {
    // Writes into the fixture's log, which shows where the application steps fall between the
    // touch callbacks.
    class App : public eng::Application {
      public:
        explicit App(std::vector<std::string>& seen) : seen_(seen) {}
        bool launch() override { return true; }
        void toBackground() override {
            seen_.push_back("background");
            eng::Engine::current().scenes().stopFrameLoop();
        }
        void toForeground() override {
            seen_.push_back("foreground");
            eng::Engine::current().scenes().startFrameLoop();
        }

      private:
        std::vector<std::string>& seen_;
    } app(seen);
    engine().setApplication(&app);
    auto* l = listen(layer, "layer");
    std::vector<eng::Vec2> where;
    l->cancelled = [&](eng::Touch& t) {
        seen.push_back("layer cancelled " + std::to_string(t.id));
        where.push_back(t.location);
    };
    // Finger 3 comes down before finger 1, so the cancel order below is shown to follow the order
    // of arrival and not the ids.
    touch(TouchPhase::Began, 3, 10, 10);
    touch(TouchPhase::Began, 1, 20, 20);
    touch(TouchPhase::Moved, 3, 15, 15);
    seen.clear();
    // One frame's input: the loop stops in its middle.
    engine().queueTouch(TouchPhase::Began, 2, {30, 30});
    engine().queueBackground();
    // These two follow the background step. Finger 1 has been cancelled by then and gets no
    // "ended", and finger 4 is never announced.
    engine().queueTouch(TouchPhase::Ended, 1, {20, 20});
    engine().queueTouch(TouchPhase::Began, 4, {40, 40});
    // The frame reports false because the loop was stopped during it.
    EXPECT_FALSE(engine().frame(10'000));
    EXPECT_EQ(seen,
              (std::vector<std::string>{"layer began 2", "layer cancelled 3", "layer cancelled 1",
                                        "layer cancelled 2", "background"}));
    // Finger 3 is cancelled at (15, 15), where its move took it, and not at (10, 10), where it
    // began.
    EXPECT_EQ(where, (std::vector<eng::Vec2>{{15, 15}, {20, 20}, {30, 30}}));
    seen.clear();
    // Queued ahead of the foreground step, so it is dropped; finger 5, queued after that step, is
    // delivered in the same frame.
    engine().queueTouch(TouchPhase::Ended, 4, {40, 40});
    engine().queueForeground();
    engine().queueTouch(TouchPhase::Began, 5, {50, 50});
    EXPECT_TRUE(engine().frame(10'000));
    EXPECT_EQ(seen, (std::vector<std::string>{"foreground", "layer began 5"}));
}

}  // namespace
