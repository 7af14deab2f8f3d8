// The game window's habits: its size, the display check, fullscreen and the minimum size.
#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/sdl/desktop.h"
#include "engine/sdl/input.h"
#include "engine/sdl/sdl_libraries.h"
#include "tests/sdl/sdl_support.h"

namespace {

using eng::Size;

// A row's `scale` of 0 asks for a window fitted to the display, and any other value is a requested
// scale. A `usable` of 0 x 0 stands for a display whose size is unknown.
struct SizeCase {
    const char* name;
    float scale;
    Size usable;
    Size expected;
    // Checked apart from the size because that is rounded to whole pixels: at 0.88 the width
    // 675.84 becomes 676, and dividing back would give 0.8802.
    float factor;  // over the design size
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// `SizeCase`; without it a failing row would be printed as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.name;
}

// The fit is 92% of the tighter side of the free area. For 1280 x 800 that is 736 px of height,
// and 736 / 1024 = 0.71875. With no scale given the fit stops at 1 and keeps its decimals; a given
// scale that exceeds it is cut to whole hundredths: 1000 px of width gives 920 / 768 = 1.197, so
// 1.19. The floor of 0.375 (288 x 384) wins over the fit, even where the window then exceeds the
// display.
const SizeCase kSizeCases[] = {
    {"ScaleGivenIsKept", 0.5f, {4000, 4000}, {384, 512}, 0.5f},
    {"FitsALargeDisplayAtDesignSize", 0, {3000, 2000}, {768, 1024}, 1},
    {"FitsASmallDisplayWithAMargin", 0, {1280, 800}, {552, 736}, 0.71875f},
    {"UnknownDisplayGivesDesignSize", 0, {0, 0}, {768, 1024}, 1},
    {"TinyDisplayStopsAtTheMinimum", 0, {300, 200}, {288, 384}, 0.375f},
    {"ScaleBelowTheMinimumStopsThere", 0.1f, {4000, 4000}, {288, 384}, 0.375f},
    // A given scale too large for the screen comes down to the fit, to the hundredth below.
    {"ScaleTooTallIsBroughtDown", 2, {1280, 984}, {676, 901}, 0.88f},
    {"ScaleTooWideIsBroughtDown", 1.5f, {1000, 4000}, {914, 1219}, 1.19f},
    {"ScaleTooLargeOnATinyDisplayStopsAtTheMinimum", 2, {300, 200}, {288, 384}, 0.375f},
    {"ScaleThatFitsIsKept", 1.5f, {1920, 1700}, {1152, 1536}, 1.5f},
    // Filling the free area would leave no room for the frame and title bar.
    {"ScaleFillingTheScreenExactlyIsBroughtDown", 1, {768, 1024}, {707, 942}, 0.92f},
    {"ScaleJustWithinTheFitIsKept", 0.9f, {768, 1024}, {691, 922}, 0.9f},
    {"ScaleOnAnUnknownDisplayIsKept", 2, {0, 0}, {1536, 2048}, 2},
};

class WindowSize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WindowSize, FollowsScaleOrDisplayWithinTheMinimum) {
    const SizeCase& c = GetParam();
    const Size got = eng::windowSizeFor({768, 1024}, c.scale, c.usable);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_FLOAT_EQ(eng::windowScaleFor({768, 1024}, c.scale, c.usable), c.factor);
}

// The row's name becomes part of the test's name, so each must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, WindowSize, ::testing::ValuesIn(kSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// `usable` has an origin of its own, which must be added to the centring offset; without it a
// window meant for a second screen would land on the first.
TEST(WindowPosition, CentredInTheFreeAreaWithTheTopLeftInside) {
    struct Case {
        Size size;
        eng::ScreenArea usable;
        int x, y;
    };
    // Half pixels round down: in the second row (984 - 901) / 2 = 41.5, plus the panel's 40, gives
    // 81. Each axis is held to the area's origin separately, so the last row starts at x = 0,
    // being 88 px too wide, yet is still centred in height: (800 - 384) / 2 = 208.
    const Case cases[] = {
        {{552, 736}, {0, 0, 1280, 800}, 364, 32},
        {{676, 901}, {0, 40, 1280, 984}, 302, 81},      // below a top panel
        {{768, 1024}, {1920, 0, 1280, 1024}, 2176, 0},  // on a second screen
        {{800, 900}, {100, 50, 640, 480}, 100, 50},     // larger: at the top left
        {{288, 384}, {0, 0, 200, 800}, 0, 208},         // wider only
    };
    for (const Case& c : cases) {
        const eng::ScreenPoint at = eng::windowPositionFor(c.size, c.usable);
        EXPECT_EQ(at.x, c.x) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(at.y, c.y) << c.size.width << "x" << c.size.height;
    }
}

TEST(VideoDriver, OffscreenAndDummyShowAWindowOnlyWhenAskedFor) {
    struct Case {
        const char* chosen;
        const char* requested;
        bool shows;
    };
    // A chosen driver other than these two shows a window whatever was requested. For these two
    // the request must name the chosen driver, in either letter case; an empty request counts as
    // none.
    const Case cases[] = {
        {"x11", nullptr, true},           {"wayland", nullptr, true},
        {"wayland", "offscreen", true},   {"offscreen", nullptr, false},
        {"dummy", nullptr, false},        {"offscreen", "x11", false},
        {"offscreen", "offscreen", true}, {"dummy", "DUMMY", true},
        {"offscreen", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::showsWindow(c.chosen, c.requested), c.shows)
            << c.chosen << " asked " << (c.requested ? c.requested : "(unset)");
    }
}

TEST(FullscreenKey, F11OrAltEnterTogglesEscapeLeavesNoRepeat) {
    using enum eng::FullscreenKey;
    struct Case {
        SDL_Keycode key;
        Uint16 mod;
        bool repeat;
        eng::FullscreenKey does;
    };
    // A held key sends repeats, which would flip the window back and forth, so they give None for
    // F11, Alt+Enter and Escape alike. Enter needs either Alt key, while Shift makes no difference
    // to F11 or Escape.
    const Case cases[] = {
        {SDLK_F11, KMOD_NONE, false, Toggle},    {SDLK_F11, KMOD_SHIFT, false, Toggle},
        {SDLK_F11, KMOD_NONE, true, None},       {SDLK_RETURN, KMOD_LALT, false, Toggle},
        {SDLK_RETURN, KMOD_RALT, false, Toggle}, {SDLK_KP_ENTER, KMOD_LALT, false, Toggle},
        {SDLK_RETURN, KMOD_NONE, false, None},   {SDLK_RETURN, KMOD_LCTRL, false, None},
        {SDLK_RETURN, KMOD_LALT, true, None},    {SDLK_F10, KMOD_NONE, false, None},
        {SDLK_a, KMOD_LALT, false, None},        {SDLK_ESCAPE, KMOD_NONE, false, Leave},
        {SDLK_ESCAPE, KMOD_SHIFT, false, Leave}, {SDLK_ESCAPE, KMOD_NONE, true, None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::fullscreenKey(c.key, c.mod, c.repeat), c.does)
            << SDL_GetKeyName(c.key) << " mod " << c.mod << " repeat " << c.repeat;
    }
}

// A real window on SDL's offscreen driver (the tests name it on purpose).
class GameWindow : public ::testing::Test {
  protected:
    // A failed ASSERT here keeps the test body from running, so the tests can use `window_`
    // without checking it.
    void SetUp() override {
        ASSERT_TRUE(libraries_.ok());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window_ = SDL_CreateWindow("test", 0, 0, 384, 512, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }
    // GoogleTest calls this even after SetUp failed, when `window_` may still be null. It runs
    // before the fixture's members are destroyed, so the window goes before `libraries_`.
    void TearDown() override {
        if (window_) SDL_DestroyWindow(window_);
    }
    Size windowSize() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    eng::SdlLibraries libraries_{SDL_INIT_EVENTS};
    SDL_Window* window_ = nullptr;
};

TEST_F(GameWindow, NeverShrinksBelowTheMinimum) {
    eng::setWindowHabits(window_, "/nonexistent");
    int w = 0, h = 0;
    SDL_GetWindowMinimumSize(window_, &w, &h);
    EXPECT_EQ(w, 288);
    EXPECT_EQ(h, 384);
    // Both sides are below the minimum, so SDL has to raise each of them.
    SDL_SetWindowSize(window_, 160, 120);
    EXPECT_EQ(windowSize().width, 288);
    EXPECT_EQ(windowSize().height, 384);
}

TEST_F(GameWindow, TheFullscreenKeysToggleTheWindowThroughInput) {
    sdltest::EngineWithTrace env("");
    eng::SdlInput input;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    // `handle` is not given the window; the event's ID is what ties the key press to it.
    key.key.windowID = SDL_GetWindowID(window_);
    key.key.keysym.sym = SDLK_F11;
    EXPECT_TRUE(input.handle(key, *env.engine));
    EXPECT_NE(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);

    // Filling the display keeps the design area whole between bars.
    SDL_Rect display{};
    ASSERT_EQ(SDL_GetDisplayBounds(0, &display), 0);
    // Built after the switch to fullscreen, so that the view gets the display's size and not the
    // earlier 384 x 512.
    eng::View view("test", windowSize());
    view.setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
    EXPECT_EQ(windowSize().width, display.w);
    EXPECT_EQ(windowSize().height, display.h);
    const auto centre = eng::windowToDesign(view, {display.w / 2.0f, display.h / 2.0f}, 1);
    ASSERT_TRUE(centre.has_value());
    EXPECT_NEAR(centre->x, 384, 0.5);
    EXPECT_NEAR(centre->y, 512, 0.5);
    // Side bars exist only where the display is wider than the design's 3:4. On 1024 x 768 the
    // scale is 0.75, the picture 576 px wide and each bar 224 px, so x = 1 lies in the left bar
    // and has no design point.
    if (display.w * 1024 > display.h * 768) {
        EXPECT_FALSE(eng::windowToDesign(view, {1, display.h / 2.0f}, 1).has_value());
    }

    // The same event is reused: its type and window ID still hold, and its repeat field is still
    // zero.
    key.key.keysym.sym = SDLK_RETURN;
    key.key.keysym.mod = KMOD_LALT;
    EXPECT_TRUE(input.handle(key, *env.engine));
    EXPECT_EQ(SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN, 0u);
}

TEST_F(GameWindow, EscapeLeavesFullscreenAndDoesNothingInAWindow) {
    sdltest::EngineWithTrace env("");
    eng::SdlInput input;
    auto press = [&](SDL_Keycode sym) {
        SDL_Event key{};
        key.type = SDL_KEYDOWN;
        key.key.windowID = SDL_GetWindowID(window_);
        key.key.keysym.sym = sym;
        // Input must report Escape as handled even when the window is not fullscreen and nothing
        // changes.
        EXPECT_TRUE(input.handle(key, *env.engine));
    };
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains this bit, so the test holds for both of SDL's
    // fullscreen modes.
    auto fullscreen = [&] { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0; };
    press(SDLK_ESCAPE);
    EXPECT_FALSE(fullscreen());
    EXPECT_EQ(windowSize(), (Size{384, 512}));

    press(SDLK_F11);
    ASSERT_TRUE(fullscreen());
    press(SDLK_ESCAPE);
    EXPECT_FALSE(fullscreen());
    // F11 still toggles after Escape.
    press(SDLK_F11);
    EXPECT_TRUE(fullscreen());
}

// The game's own window on the offscreen driver, whose one display is 1024 x 768 and all free.
class OpenedWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(libraries_.ok());
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        SDL_Rect usable{};
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0) << SDL_GetError();
        // The positions and sizes expected below are worked out for this free area, so on any
        // other the tests are skipped, not failed.
        if (usable.x != 0 || usable.y != 0 || usable.w != 1024 || usable.h != 768) {
            GTEST_SKIP() << "the display's free area is " << usable.w << "x" << usable.h;
        }
    }
    // Opens the window for `scale`; what it said goes into `said`.
    SDL_Window* open(float scale) {
        ::testing::internal::CaptureStderr();
        // On a second call the new window is opened before reset destroys the old one, so for a
        // moment both exist.
        window_.reset(eng::openGameWindow(scale));
        said = ::testing::internal::GetCapturedStderr();
        return window_.get();
    }
    void expectAt(int x, int y, int w, int h) {
        int gotX = 0, gotY = 0, gotW = 0, gotH = 0;
        SDL_GetWindowPosition(window_.get(), &gotX, &gotY);
        SDL_GetWindowSize(window_.get(), &gotW, &gotH);
        EXPECT_EQ(gotX, x);
        EXPECT_EQ(gotY, y);
        EXPECT_EQ(gotW, w);
        EXPECT_EQ(gotH, h);
    }

    struct WindowDeleter {
        void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
    };
    eng::SdlLibraries libraries_{SDL_INIT_EVENTS};
    // Declared after `libraries_` so that it is destroyed first, while SDL is still up.
    std::unique_ptr<SDL_Window, WindowDeleter> window_;
    // Replaced by each `open`, so it holds the output of the latest call only.
    std::string said;
};

TEST_F(OpenedWindow, AScaleLargerThanTheScreenIsBroughtDownOnTheScreenInOneLine) {
    ASSERT_NE(open(2), nullptr) << SDL_GetError();
    EXPECT_EQ(said,
              "mistletoe: --scale 2 makes a 1536x2048 window, too large for the screen's 1024x768 "
              "free area; "
              "using 0.69\n");
    // 768 x 1024 times 0.69, centred in the free area.
    expectAt(247, 30, 530, 707);
}

TEST_F(OpenedWindow, AScaleThatFitsAndTheFittedWindowOpenCentredSayingNothing) {
    ASSERT_NE(open(0.5f), nullptr) << SDL_GetError();
    EXPECT_EQ(said, "");
    expectAt(320, 128, 384, 512);
    // Scale 0 ends at the same size and place as the oversized scale 2, but nothing was asked for
    // and refused, so no line is printed.
    ASSERT_NE(open(0), nullptr) << SDL_GetError();
    EXPECT_EQ(said, "");
    expectAt(247, 30, 530, 707);
}

}  // namespace
