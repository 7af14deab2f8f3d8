// Mouse and touch events become engine touches in design coordinates through the letterbox.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/engine.h"
#include "engine/core/touch.h"
#include "engine/sdl/input.h"
#include "tests/sdl/sdl_support.h"

namespace {

using eng::Size;
using eng::TouchPhase;
using eng::Vec2;

struct MapCase {
    const char* name;
    Size window;  // points
    float pixelsPerPoint;
    Vec2 point;
    std::optional<Vec2> design;
};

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
    eng::View view("test", {c.window.width * c.pixelsPerPoint, c.window.height * c.pixelsPerPoint});
    view.setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
    const auto got = eng::windowToDesign(view, c.point, c.pixelsPerPoint);
    ASSERT_EQ(got.has_value(), c.design.has_value());
    if (got) {
        EXPECT_NEAR(got->x, c.design->x, 0.01);
        EXPECT_NEAR(got->y, c.design->y, 0.01);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, WindowToDesign, ::testing::ValuesIn(kMapCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- events to touches, heard by a listener on the running scene ---

struct Heard {
    TouchPhase phase;
    int id;
    Vec2 at;
};

class Input : public ::testing::Test {
  protected:
    Input() : env_("") {
        auto view = std::make_unique<eng::View>("test", Size{1000, 1024});
        view->setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
        director().setView(std::move(view));
        input_.setWindowSize({1000, 1024}, {1000, 1024});
        auto scene = std::make_unique<eng::Scene>();
        auto* layer = scene->addChild(std::make_unique<eng::Layer>());
        auto listener = std::make_unique<eng::TouchListener>();
        listener->began = [this](eng::Touch& t) { return hear(TouchPhase::Began, t), true; };
        listener->moved = [this](eng::Touch& t) { hear(TouchPhase::Moved, t); };
        listener->ended = [this](eng::Touch& t) { hear(TouchPhase::Ended, t); };
        listener->cancelled = [this](eng::Touch& t) { hear(TouchPhase::Cancelled, t); };
        layer->addTouchListener(std::move(listener));
        director().runWithScene(std::move(scene));
    }

    eng::Director& director() { return env_.engine->director(); }
    void hear(TouchPhase phase, const eng::Touch& t) {
        heard_.push_back({phase, t.id, t.location});
    }

    void send(const SDL_Event& e) {
        EXPECT_TRUE(input_.handle(e, *env_.engine));
        env_.engine->frame(10'000);
    }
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
    ASSERT_EQ(heard.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(heard[i].phase, want[i].phase) << "touch " << i;
        EXPECT_EQ(heard[i].id, want[i].id) << "touch " << i;
        EXPECT_NEAR(heard[i].at.x, want[i].at.x, 0.01) << "touch " << i;
        EXPECT_NEAR(heard[i].at.y, want[i].at.y, 0.01) << "touch " << i;
    }
}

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

TEST_F(Input, PressesInTheBarsAreIgnoredUntilReleased) {
    send(mouse(SDL_MOUSEBUTTONDOWN, 50, 500));
    send(mouse(SDL_MOUSEMOTION, 216, 500));
    send(mouse(SDL_MOUSEBUTTONUP, 216, 500));
    send(finger(SDL_FINGERDOWN, 9, 0.95f, 0.5f));
    send(finger(SDL_FINGERMOTION, 9, 0.5f, 0.5f));
    send(finger(SDL_FINGERUP, 9, 0.5f, 0.5f));
    EXPECT_TRUE(heard_.empty());
}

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

    EXPECT_FALSE(input_.handle(window(SDL_WINDOWEVENT_CLOSE), *env_.engine));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input_.handle(quit, *env_.engine));
}

}  // namespace
