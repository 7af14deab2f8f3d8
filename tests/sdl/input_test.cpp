// Mouse and touch events become engine touches in design coordinates through the letterbox.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/touch.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/input.h"
#include "tests/sdl/sdl_support.h"

namespace {

using eng::Size;
using eng::TouchPhase;
using eng::Vec2;

// A row without `design` expects the point to fall in a bar. `point` has y running down from the
// window's top, `design` has y running up from the lower left.
struct MapCase {
    const char* name;
    Size window;  // points
    float pixelsPerPoint;
    Vec2 point;
    std::optional<Vec2> design;
};

// The scale is the smaller of width / 768 and height / 1024, and the space left over is split into
// two equal bars. For {384, 512} at one pixel per point the scale is 0.5, so {192, 128} gives x =
// 192 / 0.5 = 384 and y = 1024 - 128 / 0.5 = 768.
const MapCase kMapCases[] = {
    {"ExactFitTopLeftIsDesignTopLeft", {768, 1024}, 1, {0, 0}, Vec2{0, 1024}},
    {"ExactFitFlipsY", {768, 1024}, 1, {100, 1000}, Vec2{100, 24}},
    {"HalfSizeScalesUp", {384, 512}, 1, {192, 128}, Vec2{384, 768}},
    {"HighDpiHalfSizeIsExactFitInPixels", {384, 512}, 2, {50, 500}, Vec2{100, 24}},
    // 1000 x 1024: the design area is 768 wide between bars of 116.
    {"WideWindowShiftsPastTheBar", {1000, 1024}, 1, {116, 1024}, Vec2{0, 0}},
    {"WideWindowRightEdge", {1000, 1024}, 1, {884, 0}, Vec2{768, 1024}},
    {"WideWindowLeftBarIsOutside", {1000, 1024}, 1, {100, 500}, std::nullopt},
    {"WideWindowRightBarIsOutside", {1000, 1024}, 1, {900, 500}, std::nullopt},
    // 768 x 512: scale 0.5, the design area 384 wide between bars of 192.
    {"LowWindowScalesDownAndCentres", {768, 512}, 1, {384, 256}, Vec2{384, 512}},
    {"LowWindowBarIsOutside", {768, 512}, 1, {100, 256}, std::nullopt},
};

class WindowToDesign : public ::testing::TestWithParam<MapCase> {};

TEST_P(WindowToDesign, MapsThroughTheLetterbox) {
    const MapCase& c = GetParam();
    // The view is sized in pixels while the point stays in window points, so windowToDesign needs
    // the factor as well. At factor 2 the point {50, 500} is pixel {100, 1000}, which is design
    // {100, 24}.
    eng::View view("test", {c.window.width * c.pixelsPerPoint, c.window.height * c.pixelsPerPoint});
    view.setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
    const auto got = eng::windowToDesign(view, c.point, c.pixelsPerPoint);
    // Fatal on a mismatch, so the block below reads c.design only when it holds a value.
    ASSERT_EQ(got.has_value(), c.design.has_value());
    if (got) {
        EXPECT_NEAR(got->x, c.design->x, 0.01);
        EXPECT_NEAR(got->y, c.design->y, 0.01);
    }
}

// gtest builds the test names from these strings, so a row's name must be unique in its table and
// made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WindowToDesign, ::testing::ValuesIn(kMapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- events to touches, heard by a listener on the running scene ---

struct Heard {
    TouchPhase phase;
    int id;
    Vec2 at;
};

// The 1000 x 1024 window gives scale 1 and bars of 116, so window point (x, y) lands at design (x
// - 116, 1024 - y). The mouse at (216, 24) is therefore heard at (100, 1000).
class Input : public ::testing::Test {
  protected:
    Input() : env_("") {
        auto view = std::make_unique<eng::View>("test", Size{1000, 1024});
        view->setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
        scenes().setView(std::move(view));
        // Both sizes are equal, so one window point is one pixel and the expected positions need
        // no density factor.
        input_.setWindowSize({1000, 1024}, {1000, 1024});
        auto scene = std::make_unique<eng::Scene>();
        auto* layer = scene->addChild(std::make_unique<eng::Layer>());
        auto listener = std::make_unique<eng::TouchListener>();
        // The comma operator runs hear() first and then yields true as the lambda's result.
        listener->began = [this](eng::Touch& t) { return hear(TouchPhase::Began, t), true; };
        listener->moved = [this](eng::Touch& t) { hear(TouchPhase::Moved, t); };
        listener->ended = [this](eng::Touch& t) { hear(TouchPhase::Ended, t); };
        listener->cancelled = [this](eng::Touch& t) { hear(TouchPhase::Cancelled, t); };
        layer->addTouchListener(std::move(listener));
        scenes().runFirstScene(std::move(scene));
    }

    eng::SceneManager& scenes() { return env_.engine->scenes(); }
    void hear(TouchPhase phase, const eng::Touch& t) {
        heard_.push_back({phase, t.id, t.location});
    }

    // Runs one whole turn per event: handle, a 10 ms frame, then the held touches. It expects
    // handle() to return true, so events that end the loop must call handle() directly.
    void send(const SDL_Event& e) {
        EXPECT_TRUE(input_.handle(e, *env_.engine));
        env_.engine->frame(10'000);
        input_.deliverHeld(*env_.engine);
    }
    // Motion and button events use different members of the SDL_Event union, so the type decides
    // which one is filled. `which` set to SDL_TOUCH_MOUSEID marks a mouse event that SDL derived
    // from a touch.
    static SDL_Event mouse(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.which = which;
            e.motion.x = x;
            e.motion.y = y;
        } else {
            e.button.which = which;
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    // Finger positions are fractions of the window, not points: x = 0.216 is 216 of 1000, which is
    // design x 100. The default device only has to differ from SDL_MOUSE_TOUCHID.
    static SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y,
                            SDL_TouchID device = 7) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    sdltest::EngineWithTrace env_;
    eng::SdlInput input_;
    std::vector<Heard> heard_;
};

void expectHeard(const std::vector<Heard>& heard, const std::vector<Heard>& want) {
    // Fatal, because the loop indexes `heard` by the length of `want`. It leaves this helper only,
    // not the test that called it.
    ASSERT_EQ(heard.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(heard[i].phase, want[i].phase) << "touch " << i;
        EXPECT_EQ(heard[i].id, want[i].id) << "touch " << i;
        EXPECT_NEAR(heard[i].at.x, want[i].at.x, 0.01) << "touch " << i;
        EXPECT_NEAR(heard[i].at.y, want[i].at.y, 0.01) << "touch " << i;
    }
}

// The derived events are mixed in between the real press, move and release at other positions, so
// one that slipped through would add an entry or shift a position. The real move to (316, 124) is
// design (200, 900).
TEST_F(Input, TheMouseIsFingerZeroAndItsMadeUpTwinsAreDropped) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 216, 24));
    // Mouse events SDL makes up from a touch, and touch events it makes up from the mouse.
    send(mouse(SDL_MOUSEBUTTONDOWN, 300, 300, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    send(mouse(SDL_MOUSEMOTION, 316, 124));
    send(mouse(SDL_MOUSEMOTION, 320, 130, SDL_TOUCH_MOUSEID));
    send(mouse(SDL_MOUSEBUTTONUP, 300, 300, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
    send(mouse(SDL_MOUSEBUTTONUP, 316, 124));
    expectHeard(heard_, {{TouchPhase::Began, 0, {100, 1000}},
                         {TouchPhase::Moved, 0, {200, 900}},
                         {TouchPhase::Ended, 0, {200, 900}}});
}

// Where the press starts decides its whole life. The mouse goes down at x = 50, left of the bar's
// edge at 116, and the finger at 950, right of 884. Moving into the design area afterwards must
// not start a touch.
TEST_F(Input, PressesInTheBarsAreIgnoredUntilReleased) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 50, 500));
    send(mouse(SDL_MOUSEMOTION, 216, 500));
    send(mouse(SDL_MOUSEBUTTONUP, 216, 500));
    send(finger(SDL_FINGERDOWN, 9, 0.95f, 0.5f));
    send(finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f));
    send(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    EXPECT_TRUE(heard_.empty());
}

// SDL's finger ids can be large, so each finger gets the lowest free id from 1 up, 0 being the
// mouse. Finger 501 takes 1 and 777 takes 2; once 501 lifts, finger 42 takes 1 while 777 keeps 2.
// A touch that began inside is still followed into the bar, with a negative x.
TEST_F(Input, FingersGetTheirOwnSmallIdsAndAPressGoesOnOutsideTheArea) {
    send(finger(SDL_FINGERDOWN, 501, 0.216f, 0.5f));   // design (100, 512)
    send(finger(SDL_FINGERDOWN, 777, 0.416f, 0.25f));  // design (300, 768)
    send(finger(SDL_FINGERMOTION, 501, 0.05f, 0.5f));  // into the left bar: (-66, 512)
    send(finger(SDL_FINGERUP, 501, 0.05f, 0.5f));
    send(finger(SDL_FINGERDOWN, 42, 0.516f, 0.5f));  // design (400, 512): id 1 is free again
    send(finger(SDL_FINGERUP, 777, 0.416f, 0.25f));
    expectHeard(heard_, {{TouchPhase::Began, 1, {100, 512}},
                         {TouchPhase::Began, 2, {300, 768}},
                         {TouchPhase::Moved, 1, {-66, 512}},
                         {TouchPhase::Ended, 1, {-66, 512}},
                         {TouchPhase::Began, 1, {400, 512}},
                         {TouchPhase::Ended, 2, {300, 768}}});
}

TEST_F(Input, MinimisingCancelsHeldTouchesAndClosingEndsTheLoop) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 216, 24));
    send(finger(SDL_FINGERDOWN, 5, 0.216f, 0.5f));
    // Both held touches are cancelled at their last known positions, the mouse's first.
    send(window(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(input_.inBackground());
    // Nothing more comes from those presses.
    send(mouse(SDL_MOUSEBUTTONUP, 216, 24));
    send(finger(SDL_FINGERUP, 5, 0.216f, 0.5f));
    expectHeard(heard_, {{TouchPhase::Began, 0, {100, 1000}},
                         {TouchPhase::Began, 1, {100, 512}},
                         {TouchPhase::Cancelled, 0, {100, 1000}},
                         {TouchPhase::Cancelled, 1, {100, 512}}});
    send(window(SDL_WINDOWEVENT_RESTORED));
    EXPECT_FALSE(input_.inBackground());

    // Called directly because send() expects true, and here false is the wanted answer.
    EXPECT_FALSE(input_.handle(window(SDL_WINDOWEVENT_CLOSE), *env_.engine));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input_.handle(quit, *env_.engine));
}

// --- leaving and coming back: focus, minimise and hide give the same steps ---

// The game's life-cycle steps: the background stops the frame loop, the foreground starts it.
struct PausingApp : eng::Application {
    bool launch() override { return true; }
    void toBackground() override { eng::Engine::current().scenes().stopFrameLoop(); }
    void toForeground() override { eng::Engine::current().scenes().startFrameLoop(); }
};

// Each row is one way of leaving and returning; the test expects the same touches and loop steps
// from all of them.
struct AwayCase {
    const char* name;
    Uint8 leave;                  // the window event that sends the game away
    std::vector<Uint8> comeBack;  // window events on return, before the click
    bool clickAfter;              // the return event comes after the click
};

// gtest finds this overload by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const AwayCase& c, std::ostream* os) {
    *os << c.name;
}

// The first row has no return event, so the click alone has to bring the game back. The third puts
// the click ahead of the focus event.
const AwayCase kAwayCases[] = {
    {"FocusLostThenAClickOnly", SDL_WINDOWEVENT_FOCUS_LOST, {}, false},
    {"FocusLostThenFocusGainedAndClick",
     SDL_WINDOWEVENT_FOCUS_LOST,
     {SDL_WINDOWEVENT_FOCUS_GAINED},
     false},
    {"FocusLostThenClickAndFocusGained",
     SDL_WINDOWEVENT_FOCUS_LOST,
     {SDL_WINDOWEVENT_FOCUS_GAINED},
     true},
    {"MinimisedThenRestoredAndFocused",
     SDL_WINDOWEVENT_MINIMIZED,
     {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED},
     false},
    {"HiddenThenShown", SDL_WINDOWEVENT_HIDDEN, {SDL_WINDOWEVENT_SHOWN}, false},
};

// WithParamInterface adds just the parameter, since Input already brings in ::testing::Test and a
// second copy of that base would be ambiguous.
class Away : public Input, public ::testing::WithParamInterface<AwayCase> {
  protected:
    Away() { env_.engine->setApplication(&app_); }
    // One turn of the desktop loop at wall time `ms`.
    void turn(eng::Micros ms) {
        // `ms` is milliseconds of wall time and runFrame takes microseconds. clock_ lives across
        // turns, so a turn's step depends on the turns before it.
        eng::runFrame(*env_.engine, clock_, ms * 1000);
        input_.deliverHeld(*env_.engine);
    }
    // Unlike send(), this runs no frame, so a test can queue several events before the next turn
    // and check their order.
    void handle(const SDL_Event& e) { EXPECT_TRUE(input_.handle(e, *env_.engine)); }
    eng::Micros now() const { return env_.engine->now(); }

    PausingApp app_;
    eng::FrameClock clock_;
};

// Engine time reaches 32 ms and stops there. The turn at 10,000 ms restarts the loop without a
// touch or a burst of time, and the turn at 10,016 ms adds 16 ms and brings the click.
TEST_P(Away, TheClockStandsStillAndTheReturningClickFollowsTheForegroundStep) {
    const AwayCase& c = GetParam();
    turn(0);
    turn(16);
    // No release is ever sent for this press, so the Cancelled entry expected below must come from
    // leaving.
    handle(mouse(SDL_MOUSEBUTTONDOWN, 216, 24));  // held while the window goes away
    turn(32);
    handle(window(c.leave));
    turn(48);
    EXPECT_FALSE(scenes().isAnimating());
    // The turn at 48 ms carried out the stop and did not advance the clock, so the time is still
    // that of the turn at 32 ms.
    const eng::Micros left = now();
    EXPECT_EQ(left, 32'000);
    // Ten seconds away: nothing runs.
    for (eng::Micros ms = 1000; ms <= 10'000; ms += 1000)
        turn(ms);
    EXPECT_EQ(now(), left);

    if (!c.clickAfter) {
        for (Uint8 e : c.comeBack)
            handle(window(e));
    }
    handle(mouse(SDL_MOUSEBUTTONDOWN, 316, 124));
    if (c.clickAfter) {
        for (Uint8 e : c.comeBack)
            handle(window(e));
    }
    // Taken after the events but before the turn, so the check below covers both runFrame and
    // deliverHeld in that turn.
    const std::size_t heardBefore = heard_.size();
    turn(10'000);
    EXPECT_TRUE(scenes().isAnimating());
    EXPECT_EQ(heard_.size(), heardBefore) << "no touch before the foreground step ran";
    turn(10'016);
    // The click arrives on a running loop, and the clock only moved one frame: no burst.
    expectHeard(heard_, {{TouchPhase::Began, 0, {100, 1000}},
                         {TouchPhase::Cancelled, 0, {100, 1000}},
                         {TouchPhase::Began, 0, {200, 900}}});
    EXPECT_EQ(now(), left + 16'000);
    // One stop and one start, even for the row whose return consists of two window events and a
    // click.
    const auto steps = env_.lines("frame-loop");
    EXPECT_EQ(steps, (std::vector<std::string>{"stop", "start"}));
}

INSTANTIATE_TEST_SUITE_P(Table, Away, ::testing::ValuesIn(kAwayCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
