// Scenes: replacing at once from inside a callback, the fade (both scenes run, touches are
// dropped, the old scene goes at the end), nothing left behind by scene changes, and the frame
// loop stopping and starting again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/touch.h"
#include "engine/core/widgets.h"
#include "tests/engine/support.h"

namespace {

using eng::Micros;
using eng::TouchPhase;

// What the probe scenes report.
struct World {
    // Kept in the order things happen, so one comparison checks ticks, touches, taps and
    // destruction against each other.
    std::vector<std::string> events;
    // True while a callback that asks for a scene change is on the stack; the layer's destructor
    // reads it to show whether a scene was ended too early.
    bool inCallback = false;
    int alive = 0;
};

// A layer that counts itself, ticks every 0.1 s, hears touches and holds one menu item at
// (200, 300) - (300, 350) whose callback is chosen by the test.
class ProbeLayer : public test::NamedLayer {
  public:
    // Registers one of everything a scene can leave behind: a timer, touch listeners and a running
    // action. They start with the construction, before the layer belongs to a running scene, so a
    // layer built at 0.26 s ticks first at 0.36 s.
    ProbeLayer(const std::string& cls, World& world) : NamedLayer(cls), world_(world) {
        ++world_.alive;
        every(
            "tick",
            [this](float) {
                world_.events.push_back(className() + " tick " +
                                        eng::formatClock(eng::Engine::current().now()));
            },
            0.1);
        auto listener = std::make_unique<eng::TouchListener>();
        // Returning true claims the touch. A touch on the menu item does not get this far, because
        // the menu at z 1 takes it first; that is why the tests expect no "A touch" for taps on
        // the button.
        listener->began = [this](eng::Touch&) {
            world_.events.push_back(className() + " touch " +
                                    eng::formatClock(eng::Engine::current().now()));
            return true;
        };
        addTouchListener(std::move(listener));
        auto item = eng::ImageItem::create("button.png", "button.png", [this](eng::ImageItem*) {
            world_.inCallback = true;
            // May ask for a change that ends this very scene. The lines after it still use the
            // layer's members, so the change has to wait until the callback has returned.
            if (onTap) onTap();
            // Still this scene's code: it must be alive.
            world_.events.push_back(className() + " tapped");
            world_.inCallback = false;
        });
        item->setPosition(250, 325);
        addChild(eng::Menu::create(std::move(item)), 1);
        // Moves at 1000 / 10 = 100 units a second, so the x position tells how long the action has
        // been running. At 10 s it is far longer than any of these tests.
        runAction(eng::moveTo(10, {1000, 0}));
    }
    // The suffix makes early destruction visible: the tests compare the whole string, so "A
    // destroyed at 0.260 inside a callback" would fail against "A destroyed at 0.260".
    ~ProbeLayer() override {
        world_.events.push_back(className() + " destroyed at " +
                                eng::formatClock(eng::Engine::current().now()) +
                                (world_.inCallback ? " inside a callback" : ""));
        --world_.alive;
    }

    std::function<void()> onTap;

  private:
    // A reference, so the World has to outlive the layer, whose destructor still writes to it.
    World& world_;
};

class SceneTest : public test::EngineTest {
  protected:
    SceneTest() { writePicture("button.png", 100, 50); }
    // The probe scenes report to `world`: end them while it exists.
    ~SceneTest() override { engine().scenes().end(); }

    // The pointer handed back through `layer` does not own anything; the scene does, and the
    // pointer is dangling once that scene has been destroyed.
    std::unique_ptr<eng::Scene> build(const std::string& cls, ProbeLayer** layer = nullptr) {
        auto scene = std::make_unique<eng::Scene>();
        auto* l = scene->addChild(std::make_unique<ProbeLayer>(cls, world));
        if (layer) *layer = l;
        return scene;
    }
    // The touch is delivered at the start of the frame, at the clock reading before the 10 ms
    // step. After runUntil(250'000), the first call is handled at 0.25 s and the next at 0.26 s.
    void touch(TouchPhase phase, float x, float y) {
        engine().queueTouch(phase, 0, {x, y});
        engine().frame(10'000);
    }
    // Matches by the start of the text, so "A" collects everything layer A reported and "A tick"
    // narrows it to the ticks.
    std::vector<std::string> eventsOf(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& e : world.events) {
            if (e.rfind(prefix, 0) == 0) out.push_back(e);
        }
        return out;
    }

    World world;
};

TEST_F(SceneTest, ReplaceAtOnceFromAMenuCallback) {
    ProbeLayer* a = nullptr;
    engine().scenes().runFirstScene(build("A", &a));
    a->onTap = [&] { engine().scenes().replaceNow(build("B")); };
    runUntil(250'000);
    touch(TouchPhase::Began, 250, 325);
    touch(TouchPhase::Ended, 250, 325);  // delivered at 0.26 s: the callback runs then
    runUntil(500'000);

    EXPECT_EQ(linesOf("scene-run"), std::vector<std::string>{"A"});
    EXPECT_EQ(linesOf("scene-replace"), std::vector<std::string>{"B"});
    // "A tapped" before the destruction, at the same 0.260 and without the suffix, shows that the
    // change was held until the callback ended and then made within the same frame.
    EXPECT_EQ(eventsOf("A"), (std::vector<std::string>{"A tick 0.100", "A tick 0.200", "A tapped",
                                                       "A destroyed at 0.260"}));
    // The new scene's timers count from its build.
    EXPECT_EQ(eventsOf("B"), (std::vector<std::string>{"B tick 0.360", "B tick 0.460"}));
    EXPECT_EQ(engine().scenes().runningScene()->className(), "B");
    EXPECT_EQ(world.alive, 1);
}

TEST_F(SceneTest, ReplaceFromATimerCallbackWaitsForTheCallbackToReturn) {
    ProbeLayer* a = nullptr;
    engine().scenes().runFirstScene(build("A", &a));
    a->once(
        "leave",
        [&](float) {
            world.inCallback = true;
            engine().scenes().replaceNow(build("B"));
            // Asked right after the request, still inside the timer callback: A must remain the
            // running scene.
            EXPECT_EQ(engine().scenes().runningScene()->className(), "A");
            world.inCallback = false;
        },
        0.15);
    runUntil(300'000);
    EXPECT_EQ(eventsOf("A"), (std::vector<std::string>{"A tick 0.100", "A destroyed at 0.150"}));
    EXPECT_EQ(eventsOf("B"), (std::vector<std::string>{"B tick 0.250"}));
}

TEST_F(SceneTest, TheLaterRequestOfOneCallbackWins) {
    ProbeLayer* a = nullptr;
    engine().scenes().runFirstScene(build("A", &a));
    a->onTap = [&] {
        // B is fully built and then dropped without having run. The count of 1 at the end shows
        // that both A and the replaced request are gone.
        engine().scenes().replaceNow(build("B"));
        engine().scenes().replaceNow(build("C"));
    };
    touch(TouchPhase::Began, 250, 325);
    touch(TouchPhase::Ended, 250, 325);
    EXPECT_EQ(engine().scenes().runningScene()->className(), "C");
    EXPECT_EQ(world.alive, 1);
}

TEST_F(SceneTest, FadeRunsBothScenesDropsTouchesAndEndsTheOldOneAfterASecond) {
    ProbeLayer* a = nullptr;
    engine().scenes().runFirstScene(build("A", &a));
    a->once(
        "leave", [&](float) { engine().scenes().replaceWithFade(build("B"), 1.0); }, 0.5);
    runUntil(500'000);
    EXPECT_EQ(lines.back(), "0.500 scene-fade B 1.0");
    EXPECT_TRUE(engine().scenes().isFading());

    // Taken at the start of the fade, to show later that the old scene's move has gone on.
    const float xBefore = a->position().x;
    runUntil(1'000'000);
    touch(TouchPhase::Began, 10, 10);  // during the fade: dropped
    touch(TouchPhase::Ended, 10, 10);
    EXPECT_GT(a->position().x, xBefore);  // the old scene's actions go on
    runUntil(1'490'000);
    EXPECT_EQ(world.alive, 2);
    // The touch is dropped at 1.49 s, and then the same frame moves the clock to 1.5 s and ends
    // the fade. That is why the next touch, with no time between, is the first one B hears.
    touch(TouchPhase::Began, 10, 10);  // delivered at 1.49 s, still within the fade
    EXPECT_EQ(engine().now(), 1'500'000);
    EXPECT_EQ(world.alive, 1);
    EXPECT_FALSE(engine().scenes().isFading());
    touch(TouchPhase::Began, 10, 10);  // at 1.5 s: the fade is over
    runUntil(1'600'000);

    const std::vector<std::string> aEvents = eventsOf("A");
    ASSERT_FALSE(aEvents.empty());
    EXPECT_EQ(aEvents.back(), "A destroyed at 1.500");
    // In the last frame of the fade the timers run before the old scene is removed, so the tick at
    // 1.500 comes just before the destruction at 1.500.
    EXPECT_EQ(aEvents[aEvents.size() - 2], "A tick 1.500");  // ticking to the end
    EXPECT_EQ(eventsOf("B touch"), std::vector<std::string>{"B touch 1.500"});
    EXPECT_EQ(eventsOf("B tick").front(), "B tick 0.600");
    // Both ends count: 0.6, 0.7 and so on up to 1.6 make eleven ticks.
    EXPECT_EQ(eventsOf("B tick").size(), 11u);  // 0.6 s to 1.6 s
}

TEST_F(SceneTest, TouchesAfterTheFadeRequestInTheSameFrameAreDropped) {
    ProbeLayer* a = nullptr;
    engine().scenes().runFirstScene(build("A", &a));
    a->onTap = [&] { engine().scenes().replaceWithFade(build("B"), 1.0); };
    touch(TouchPhase::Began, 250, 325);
    // Queued together with the next touch and handled by one frame() call, so the fade request
    // falls between two touches of the same batch.
    engine().queueTouch(TouchPhase::Ended, 0, {250, 325});  // runs the callback
    engine().queueTouch(TouchPhase::Began, 1, {10, 10});    // after the request: dropped
    engine().frame(10'000);
    EXPECT_EQ(linesOf("scene-fade"), std::vector<std::string>{"B 1.0"});
    // The point (10, 10) is outside the button, so A's own listener would have reported the second
    // touch had it been let through.
    EXPECT_TRUE(eventsOf("A touch").empty());
    EXPECT_TRUE(eventsOf("B touch").empty());
}

TEST_F(SceneTest, FadeShowsTheOldSceneThenTheNewOneUnderAVeil) {
    writePicture("old.png", 8, 8);
    writePicture("new.png", 8, 8);
    auto old = test::makeScene("Old");
    old.layer->addChild(eng::Sprite::create("old.png"));
    engine().scenes().runFirstScene(std::move(old.scene));
    auto next = test::makeScene("New");
    next.layer->addChild(eng::Sprite::create("new.png"));
    engine().scenes().replaceWithFade(std::move(next.scene), 1.0);
    std::vector<std::string> shown;
    std::vector<float> veil;
    // Samples the middle of each half and the end. In the first 0.5 s the veil grows, 0.25 / 0.5 =
    // 0.5; in the second it shrinks, 1 - 0.25 / 0.5 = 0.5. At 1.0 s no veil is drawn, recorded as
    // -1.
    for (Micros t : {250'000, 750'000, 1'000'000}) {
        runUntil(t);
        test::RecordingRenderer r;
        engine().scenes().render(r);
        shown.push_back(r.pictures.empty() ? "-" : r.pictures.back());
        veil.push_back(r.veils.empty() ? -1 : r.veils.back());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"old.png", "new.png", "new.png"}));
    EXPECT_NEAR(veil[0], 0.5f, 1e-4);
    EXPECT_NEAR(veil[1], 0.5f, 1e-4);
    EXPECT_EQ(veil[2], -1);
}

TEST_F(SceneTest, AChangeDuringAFadeEndsThatFadeFirst) {
    engine().scenes().runFirstScene(build("A"));
    engine().scenes().replaceWithFade(build("B"), 1.0);
    runUntil(300'000);
    EXPECT_EQ(world.alive, 2);
    // Called outside any callback, so it takes effect at once, without a frame. First the fade
    // finishes and A goes, then C replaces B: one layer is left of the three.
    engine().scenes().replaceNow(build("C"));
    EXPECT_EQ(world.alive, 1);
    EXPECT_FALSE(engine().scenes().isFading());
    EXPECT_EQ(eventsOf("A destroyed"), std::vector<std::string>{"A destroyed at 0.300"});
}

TEST_F(SceneTest, SceneChangesLeaveNothingBehind) {
    engine().scenes().runFirstScene(build("First"));
    // The counts with a single probe scene are the baseline, since every later scene registers the
    // same set. Any excess at the end is a leftover of a scene that has gone.
    const std::size_t timers = engine().scheduler().size();
    const std::size_t listeners = engine().touches().size();
    const std::size_t actions = engine().actions().size();
    for (int i = 0; i < 20; ++i) {
        const std::string cls = "S" + std::to_string(i);
        if (i % 2) {
            engine().scenes().replaceWithFade(build(cls), 0.05);
        } else {
            engine().scenes().replaceNow(build(cls));
        }
        frames(3);
    }
    // The last change, i = 19, is a fade of 0.05 s; 0.2 s more lets it end before the counts are
    // compared.
    runUntil(engine().now() + 200'000);
    EXPECT_EQ(world.alive, 1);
    EXPECT_EQ(engine().scheduler().size(), timers);
    EXPECT_EQ(engine().touches().size(), listeners);
    EXPECT_EQ(engine().actions().size(), actions);
    // Shut down in the middle of a fade: both scenes go with the engine.
    engine().scenes().replaceWithFade(build("Last"), 1.0);
    frames(2);
}

// --- the frame loop ---

class PausingApp : public eng::Application {
  public:
    bool launch() override { return true; }
    void toBackground() override { eng::Engine::current().scenes().stopFrameLoop(); }
    void toForeground() override { eng::Engine::current().scenes().startFrameLoop(); }
};

TEST_F(SceneTest, StoppedFrameLoopRunsNothingAndRestartsWithoutABurst) {
    PausingApp app;
    // The background and foreground events reach the engine's application, and this one stops and
    // starts the loop; the engine is not told to stop by the test itself.
    engine().setApplication(&app);
    ProbeLayer* a = nullptr;
    engine().scenes().runFirstScene(build("A", &a));
    runUntil(250'000);
    engine().queueBackground();
    // The queued event is handled inside this call, which then returns false because no frame was
    // run.
    EXPECT_FALSE(engine().frame(10'000));
    const float x = a->position().x;
    // Five seconds' worth of frames while stopped. If that time were saved up, the restart would
    // fire some fifty ticks at once.
    for (int i = 0; i < 500; ++i)
        EXPECT_FALSE(engine().frame(10'000));
    EXPECT_EQ(engine().now(), 250'000);
    EXPECT_EQ(a->position().x, x);
    EXPECT_EQ(eventsOf("A tick").size(), 2u);

    engine().queueForeground();
    // The loop starts again at the beginning of this call, and the same call then runs one normal
    // step, from 0.25 s to 0.26 s.
    EXPECT_TRUE(engine().frame(10'000));
    EXPECT_EQ(engine().now(), 260'000);
    runUntil(400'000);
    EXPECT_EQ(eventsOf("A tick"), (std::vector<std::string>{"A tick 0.100", "A tick 0.200",
                                                            "A tick 0.300", "A tick 0.400"}));
    EXPECT_NEAR(a->position().x, 40, 1e-3);  // 1000 over 10 s, 0.4 s of running time
    EXPECT_EQ(linesOf("frame-loop"), (std::vector<std::string>{"stop", "start"}));
    // Both lines carry 0.250: the stopped time has left no mark on the clock, and the restart is
    // traced before the clock moves.
    EXPECT_EQ(lines[lines.size() - 2], "0.250 frame-loop stop");
    EXPECT_EQ(lines.back(), "0.250 frame-loop start");
}

TEST_F(SceneTest, StoppingTwiceIsOneStop) {
    engine().scenes().runFirstScene(build("A"));
    // A second stop or start in a row changes nothing and traces nothing, so stops are not counted
    // and a single start is enough to undo them.
    engine().scenes().stopFrameLoop();
    engine().scenes().stopFrameLoop();
    engine().scenes().startFrameLoop();
    engine().scenes().startFrameLoop();
    EXPECT_EQ(linesOf("frame-loop"), (std::vector<std::string>{"stop", "start"}));
}

}  // namespace

namespace {

// Engines need not end in the order they began: the newest live one stays current, and each
// one's scenes unregister from their own engine.
TEST(EngineLifetime, AnOlderEngineCanEndFirst) {
    auto first = std::make_unique<eng::Engine>();
    first->scenes().runFirstScene(std::make_unique<eng::Scene>());
    // Gives the first engine's scene a timer that has to be unregistered when that scene is
    // destroyed.
    first->scenes().runningScene()->every(
        "tick", [](float) {}, 1.0);
    auto second = std::make_unique<eng::Engine>();
    EXPECT_EQ(&eng::Engine::current(), second.get());
    // The second engine is current at this point. A scene that unregistered through
    // Engine::current() would reach the wrong scheduler, so it has to keep to the engine it was
    // made under.
    first.reset();
    EXPECT_EQ(&eng::Engine::current(), second.get());
    EXPECT_EQ(second->scheduler().size(), 0u);
    second.reset();
    EXPECT_FALSE(eng::Engine::exists());
}

}  // namespace
