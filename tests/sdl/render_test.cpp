// The SDL renderer draws every node kind where and how the scene says, checked on pixels of an
// offscreen canvas.
#include <sys/stat.h>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>

#include "engine/core/engine.h"
#include "engine/core/particles.h"
#include "engine/core/widgets.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/pictures.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_libraries.h"
#include "tests/common/heap_peak.h"
#include "tests/sdl/sdl_support.h"

namespace {

using eng::Color;
using eng::Vec2;
using sdltest::near;

constexpr Color kWhite{255, 255, 255, 255};
constexpr Color kBlack{0, 0, 0, 255};
constexpr Color kRed{255, 0, 0, 255};
constexpr Color kGreen{0, 255, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kYellow{255, 255, 0, 255};
constexpr Color kCyan{0, 255, 255, 255};

// Shared ground for the pixel tests: small pictures in a temporary folder that serves as the
// engine's assets, and a running scene with one layer to add nodes to. A test fills layer_, calls
// draw() and reads colours back with at(), which takes design points. Neither a canvas nor a
// renderer exists before the first draw(), so at() and drawAgain() have to come after it.
class Render : public ::testing::Test {
  protected:
    Render() {
        sdltest::writeSolidPng(dir_.file("white.png"), 16, 16, kWhite);
        sdltest::writeSolidPng(dir_.file("red.png"), 100, 100, kRed);
        sdltest::writeSolidPng(dir_.file("blue.png"), 40, 40, kBlue);
        sdltest::writeSolidPng(dir_.file("dial.png"), 200, 200, kRed);
        // 100 x 60, its top left 20 x 20 green.
        sdltest::writePng(dir_.file("corner.png"), 100, 60,
                          [](int x, int y) { return x < 20 && y < 20 ? kGreen : kBlue; });
        // 200 x 40, left half yellow, right half cyan.
        sdltest::writePng(dir_.file("halves.png"), 200, 40,
                          [](int x, int) { return x < 100 ? kYellow : kCyan; });
        env_ = std::make_unique<sdltest::EngineWithTrace>(dir_.path().string());
        // layer_ is a plain pointer into the scene. Moving scene_ to the scene manager on the next
        // line hands over ownership only, so the pointer stays good while that scene lives.
        layer_ = newScene();
        scenes().runFirstScene(std::move(scene_));
    }

    eng::SceneManager& scenes() { return env_->engine->scenes(); }

    // A scene with one layer and a white backdrop filling the design area below everything.
    eng::Layer* newScene() {
        // The new scene waits in scene_ until the test moves it to the scene manager. layer_ is
        // not touched: it still names the first scene's layer, so a test that switches scenes uses
        // the returned pointer.
        scene_ = std::make_unique<eng::Scene>();
        eng::Layer* layer = scene_->addChild(std::make_unique<eng::Layer>());
        auto backdrop = eng::Sprite::create("white.png");
        backdrop->setPosition(384, 512);
        // 16 px times 48 and 64 is 768 x 1024, the whole design area. The backdrop is the layer's
        // first child, and the tests that need another ground find it through children().front()
        // to hide it.
        backdrop->setScale(48, 64);
        layer->addChild(std::move(backdrop), -10);
        return layer;
    }

    void draw(int width = 384, int height = 512) {
        // The old renderer goes before the canvas it draws on is replaced. Each draw() therefore
        // starts with a fresh renderer that has no pictures loaded, while drawAgain() keeps the
        // renderer and what it has cached.
        renderer_.reset();
        canvas_ = std::make_unique<eng::Canvas>(width, height);
        ASSERT_TRUE(canvas_->ok()) << SDL_GetError();
        renderer_ = std::make_unique<eng::SdlRenderer>(canvas_->renderer(),
                                                       env_->engine->resources(), fonts_);
        renderer_->renderFrame(scenes());
    }
    void drawAgain() { renderer_->renderFrame(scenes()); }

    // The canvas pixel under a design point (origin lower left).
    Color at(Vec2 design) const {
        // A View of the canvas's size with the ShowAll policy gives the scale and the letterbox
        // offset. On the default 384 x 512 canvas the scale is 0.5, so design point (200, 300) is
        // pixel (100, 362). Canvas rows run downwards, hence 1024 - y; a point at y = 0 would land
        // one row below the canvas, so probes stay above it.
        eng::View view(
            "", {static_cast<float>(canvas_->width()), static_cast<float>(canvas_->height())});
        view.setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
        const float s = view.viewScale();
        const Vec2 o = view.viewOffset();
        return canvas_->pixel(static_cast<int>(std::floor(o.x + design.x * s)),
                              static_cast<int>(std::floor(o.y + (1024 - design.y) * s)));
    }

    // Members are destroyed in reverse order, and this order relies on it: the renderer goes
    // first, then its canvas, the engine whose resources it reads and the fonts, and the SDL
    // libraries last of all.
    eng::SdlLibraries libraries_{0};
    sdltest::TempDir dir_;
    eng::FontCache fonts_;
    std::unique_ptr<sdltest::EngineWithTrace> env_;
    std::unique_ptr<eng::Scene> scene_;
    eng::Layer* layer_ = nullptr;
    std::unique_ptr<eng::Canvas> canvas_;
    std::unique_ptr<eng::SdlRenderer> renderer_;
};

// --- every node kind, as a table: what the layer holds, and the colours at design points ---

struct Probe {
    Vec2 at;
    Color want;
};

// One row of the table: build adds nodes to the layer that already holds the white backdrop, so a
// probe that wants kWhite says that nothing was drawn there.
struct DrawCase {
    const char* name;
    std::function<void(eng::Layer&)> build;
    std::vector<Probe> probes;
};

// Places the node before handing it to the layer, since the move leaves the unique_ptr empty. The
// returned pointer is for further setup only; the layer owns the node.
template <class T>
T* put(eng::Layer& layer, std::unique_ptr<T> node, Vec2 at, int z = 0) {
    node->setPosition(at);
    return layer.addChild(std::move(node), z);
}

// A half-full bar whose 200 px picture spans x 284 to 484, yellow up to 384 and cyan from there.
// The change rate {1, 0} shortens it in width only, and the midpoint decides which end stays put,
// so the colour left over tells which half was kept.
eng::ProgressIndicator* bar(eng::Layer& layer, Vec2 midpoint) {
    auto* p = put(layer, eng::ProgressIndicator::create("halves.png", eng::ProgressType::Bar),
                  {384, 200});
    p->setMidpoint(midpoint);
    p->setBarChangeRate({1, 0});
    p->setPercentage(50);
    return p;
}

// The picture is 200 px wide, so probes at radius 60 or 80 lie well inside it, and white there can
// only come from the sweep.
eng::ProgressIndicator* dial(eng::Layer& layer, float percent) {
    auto* p = put(layer, eng::ProgressIndicator::create("dial.png", eng::ProgressType::Radial),
                  {384, 700});
    p->setPercentage(percent);
    return p;
}

// A point `radius` from the dial's centre, `degrees` clockwise from 12 o'clock.
Vec2 onDial(float degrees, float radius) {
    // Sine goes to x and cosine to y because the angle starts at the top and runs clockwise with y
    // up: 0 degrees is straight above the centre, 90 degrees straight to its right.
    const float a = degrees * std::numbers::pi_v<float> / 180;
    return {384 + radius * std::sin(a), 700 + radius * std::cos(a)};
}

const DrawCase kDrawCases[] = {
    {"SpriteAtItsPlaceWithYUp",
     [](eng::Layer& l) {
         // The 100 px square covers x 150 to 250 and y 250 to 350. The white probe at y 724 is
         // 1024 - 300, where the square would turn up if y were not flipped.
         put(l, eng::Sprite::create("red.png"), {200, 300});
     },
     {{{200, 300}, kRed}, {{155, 345}, kRed}, {{200, 724}, kWhite}, {{260, 300}, kWhite}}},
    {"AnchorAtTheLowerLeft",
     [](eng::Layer& l) {
         // With the anchor in the corner the picture covers 500 to 540 by 100 to 140. Centred on
         // its position it would start at (480, 80) and colour the probe at (494, 94).
         put(l, eng::Sprite::create("blue.png"), {500, 100})->setAnchor({0, 0});
     },
     {{{510, 110}, kBlue}, {{535, 135}, kBlue}, {{494, 94}, kWhite}, {{546, 146}, kWhite}}},
    {"ScalePerAxis",
     [](eng::Layer& l) {
         // 40 px becomes 80 wide and 20 high: x 344 to 424, y 502 to 522. The probe at x 420 is
         // blue only if the width grew, and the one at y 528 is white only if the height shrank.
         put(l, eng::Sprite::create("blue.png"), {384, 512})->setScale(2, 0.5f);
     },
     {{{420, 512}, kBlue}, {{384, 528}, kWhite}, {{430, 512}, kWhite}}},
    {"ZBeforeArrivalThenArrival",
     [](eng::Layer& l) {
         // At x 384 red is added first but has the higher z, so it must cover blue. At x 600 both
         // have z 0, and the one added later must be on top.
         put(l, eng::Sprite::create("red.png"), {384, 512}, 1);
         put(l, eng::Sprite::create("blue.png"), {384, 512}, 0);
         put(l, eng::Sprite::create("red.png"), {600, 512});
         put(l, eng::Sprite::create("blue.png"), {600, 512});
     },
     {{{384, 512}, kRed}, {{600, 512}, kBlue}}},
    {"OpacityBlendsOverWhatLiesBelow",
     [](eng::Layer& l) {
         // Over white, green and blue keep 255 * (1 - 128 / 255) = 127, while red is 255 in both
         // the picture and the backdrop and stays 255.
         put(l, eng::Sprite::create("red.png"), {384, 512})->setOpacity(128);
     },
     {{{384, 512}, {255, 127, 127, 255}}}},
    {"HiddenNodeHidesItsChildren",
     [](eng::Layer& l) {
         auto* parent = put(l, eng::Sprite::create("red.png"), {384, 512});
         // A child's position counts from its parent's lower left corner, so (50, 50) is the
         // middle of the 100 px parent. The probe at (384, 512) lies on both, and white there
         // means that neither was drawn.
         parent->addChild(eng::Sprite::create("blue.png"))->setPosition(50, 50);
         parent->setVisible(false);
     },
     {{{384, 512}, kWhite}}},
    {"RotationTurnsTheTopLeftCornerClockwiseToTheTopRight",
     [](eng::Layer& l) {
         // A quarter turn makes the 100 x 60 picture 60 wide and 100 high: x 370 to 430, y 450 to
         // 550. Its green corner moves to x 410 to 430, y 530 to 550. Turned the other way it
         // would end up at the lower left.
         put(l, eng::Sprite::create("corner.png"), {400, 500})->setRotation(90);
     },
     {{{420, 540}, kGreen}, {{380, 540}, kBlue}, {{420, 460}, kBlue}, {{350, 520}, kWhite}}},
    {"BarAtHalfCropsFromTheLeft",
     [](eng::Layer& l) {
         // Keeps x 284 to 384, the yellow half. The probes at 375 and 395 stand close on both
         // sides of the cut, so a bar squeezed to half its width instead of cropped would show
         // cyan at 375.
         bar(l, {0, 0});
     },
     {{{300, 200}, kYellow}, {{375, 200}, kYellow}, {{395, 200}, kWhite}, {{470, 200}, kWhite}}},
    {"BarAtHalfCropsTowardTheRight",
     [](eng::Layer& l) {
         bar(l, {1, 0});
     },
     {{{300, 200}, kWhite}, {{375, 200}, kWhite}, {{395, 200}, kCyan}, {{470, 200}, kCyan}}},
    {"RadialAtAQuarterShowsTheTopRight",
     [](eng::Layer& l) { dial(l, 25); },
     {{onDial(45, 60), kRed},
      {onDial(135, 60), kWhite},
      {onDial(225, 60), kWhite},
      {onDial(315, 60), kWhite}}},
    {"RadialAtThreeQuartersLeavesTheTopLeft",
     [](eng::Layer& l) { dial(l, 75); },
     {{onDial(45, 60), kRed},
      {onDial(135, 60), kRed},
      {onDial(225, 60), kRed},
      {onDial(315, 60), kWhite}}},
    {"RadialEndsWhereTheSweepEnds",
     [](eng::Layer& l) { dial(l, 40); },  // 144 degrees
     {{onDial(100, 60), kRed}, {onDial(135, 80), kRed}, {onDial(155, 80), kWhite}}},
    {"RadialTurnsWithItsNode",
     [](eng::Layer& l) { dial(l, 25)->setRotation(90); },
     {{onDial(135, 60), kRed}, {onDial(45, 60), kWhite}, {onDial(225, 60), kWhite}}},
    {"MenuItemShowsItsSelectedPictureWhilePressed",
     [](eng::Layer& l) {
         // Two menus with the same pair of pictures, of which only the first is marked selected.
         // The second shows that the pressed picture belongs to that one item and not to its file
         // names.
         auto menu = eng::Menu::create(eng::ImageItem::create("red.png", "blue.png"));
         menu->item()->setPosition(384, 512);
         menu->item()->setSelected(true);
         l.addChild(std::move(menu));
         auto idle = eng::Menu::create(eng::ImageItem::create("red.png", "blue.png"));
         idle->item()->setPosition(600, 512);
         l.addChild(std::move(idle));
     },
     {{{384, 512}, kBlue}, {{600, 512}, kRed}}},
    {"ParticlesAreTintedSquaresAroundTheEmitter",
     [](eng::Layer& l) {
         // Red and green are zeroed at the start and the end of a particle's life, so the white
         // texture can come out only blue. The size stays 40 px throughout, which puts the square
         // at the emitter between y 280 and 320: the probe at 316 is inside, the one at 330
         // outside.
         eng::ParticleConfig c;
         c.texture = "white.png";
         c.maxParticles = 20;
         c.emissionRate = 1000;
         c.duration = -1;
         c.lifespan = 10;
         c.startSize = c.endSize = 40;
         c.startColor[0] = c.startColor[1] = c.endColor[0] = c.endColor[1] = 0;
         auto* p = put(l, eng::ParticleEffect::create(c), {384, 300});
         // The test draws without running an engine frame, so the effect is stepped by hand. In
         // 0.05 s a rate of 1000 a second calls for 50 particles, more than the limit of 20, and
         // with a lifespan of 10 s none has died yet.
         p->advance(eng::toMicros(0.05));
     },
     {{{384, 300}, kBlue}, {{400, 316}, kBlue}, {{384, 330}, kWhite}}},
};

// GoogleTest finds this overload by the argument's type and uses it in failure messages. Without
// it a parameter that it cannot print is shown as raw bytes.
void PrintTo(const DrawCase& c, std::ostream* out) {
    *out << c.name;
}

// Render already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class DrawsNodeKind : public Render, public ::testing::WithParamInterface<DrawCase> {};

TEST_P(DrawsNodeKind, ColoursAtDesignPoints) {
    GetParam().build(*layer_);
    draw();
    for (const Probe& p : GetParam().probes) {
        EXPECT_TRUE(near(at(p.at), p.want)) << "at " << p.at.x << "," << p.at.y;
    }
}

// The case name becomes part of the test's name, so names in the table must be unique and made of
// letters, digits and underscores only. The other tables in this file follow the same rule.
INSTANTIATE_TEST_SUITE_P(Table, DrawsNodeKind, ::testing::ValuesIn(kDrawCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the frame around the scene ---

TEST_F(Render, LetterboxBarsStayBlackAndTheFadeVeilDarkensTheScene) {
    // A sprite reaching far past the design area's left edge.
    put(*layer_, eng::Sprite::create("red.png"), {0, 512})->setScale(3, 1);
    // The scale is 400 / 1024, about 0.39, and 768 design units take 300 px. The red sprite runs
    // from design x -150 to 150, so unclipped it would begin left of pixel 0 and colour column 25;
    // only column 50 onwards may show it.
    draw(400, 400);  // design area 300 x 400, bars 50 px wide
    EXPECT_TRUE(near(canvas_->pixel(25, 200), kBlack));
    EXPECT_TRUE(near(canvas_->pixel(375, 200), kBlack));
    EXPECT_TRUE(near(canvas_->pixel(52, 200), kRed));
    EXPECT_TRUE(near(canvas_->pixel(200, 100), kWhite));

    // A quarter into a 1 s fade the old scene is half veiled.
    newScene();
    // The veil goes from clear to black in the first half of the fade, so 0.25 s into a 1 s fade
    // white is down to about 128. The bars must be black all the same.
    scenes().replaceWithFade(std::move(scene_), 1.0);
    env_->engine->frame(eng::toMicros(0.25));
    drawAgain();
    EXPECT_TRUE(near(canvas_->pixel(200, 100), {128, 128, 128, 255}, 3));
    EXPECT_TRUE(near(canvas_->pixel(25, 200), kBlack));
}

TEST_F(Render, AScreenSizedPictureKeepsItsDetailInPlace) {
    // A red 60 x 60 square 40 px below the top right corner of a blue full-screen picture.
    sdltest::writePng(dir_.file("screen.png"), 768, 1024,
                      [](int x, int y) { return x >= 708 && y >= 40 && y < 100 ? kRed : kBlue; });
    // On a 768 x 1024 canvas one design unit is one pixel. The red square covers design x 708 to
    // 768 and y 924 to 984, so the four red probes sit 2 px from its corners and three of the blue
    // ones 2 to 4 px beyond its edges.
    put(*layer_, eng::Sprite::create("screen.png"), {384, 512});
    draw(768, 1024);
    for (const Probe& p : std::vector<Probe>{{{710, 982}, kRed},
                                             {{766, 982}, kRed},
                                             {{710, 926}, kRed},
                                             {{766, 926}, kRed},
                                             {{704, 960}, kBlue},
                                             {{740, 922}, kBlue},
                                             {{740, 986}, kBlue},
                                             {{20, 20}, kBlue}}) {
        EXPECT_TRUE(near(at(p.at), p.want)) << "at " << p.at.x << "," << p.at.y;
    }
}

TEST_F(Render, MissingPictureDrawsAMagentaCheckerOfTheStandInSize) {
    put(*layer_, eng::Sprite::create("nowhere.png"), {384, 512});
    draw(768, 1024);
    // Each bool adds 0 or 1 to its count. Inside the box a lower bound is enough, as a checker is
    // magenta in part only; outside it not one sample may be magenta.
    int magenta = 0, outside = 0;
    for (int y = 0; y < 1024; y += 2) {
        for (int x = 0; x < 768; x += 2) {
            const Color c = canvas_->pixel(x, y);
            const bool isMagenta = c.r > 200 && c.g < 50 && c.b > 200;
            const bool inBox = std::abs(x - 384) <= 33 && std::abs(y - 512) <= 33;
            magenta += isMagenta && inBox;
            outside += isMagenta && !inBox;
        }
    }
    EXPECT_GT(magenta, 32 * 32 / 4 / 2);  // about half the sampled box
    EXPECT_EQ(outside, 0);
}

TEST_F(Render, LabelsDrawTheirTextInTheFontTheyName) {
    // The font comes from the machine the test runs on, so the test is skipped where it is absent.
    // It is copied under the name the label uses, because labels find their font in the asset
    // folder.
    if (!std::filesystem::exists(MISTLETOE_TEST_FONT)) GTEST_SKIP() << "no test font";
    std::filesystem::copy_file(MISTLETOE_TEST_FONT, dir_.file("font.ttf"));
    // The desktop measure: the text's own size, wider for more text.
    const eng::TextMeasure measure = eng::makeTextMeasure(fonts_, dir_.path().string());
    const eng::Size one = measure("font.ttf", 40, "M");
    const eng::Size four = measure("font.ttf", 40, "MMMM");
    EXPECT_GT(one.width, 10);
    // Four equal letters should be four times as wide as one; the tolerance of 4 leaves room for
    // whole-pixel rounding of each width.
    EXPECT_NEAR(four.width, 4 * one.width, 4);
    EXPECT_GT(one.height, 30);

    // With the first child, the backdrop, hidden, the canvas stays black. A red channel of 128 or
    // more then means a pixel of the white text.
    layer_->children().front()->setVisible(false);  // white text on black
    put(*layer_, eng::Label::create("MMMM", "font.ttf", 80), {384, 512});
    draw(768, 1024);
    int inked = 0, stray = 0;
    for (int y = 0; y < 1024; y += 2) {
        for (int x = 0; x < 768; x += 2) {
            if (canvas_->pixel(x, y).r < 128) continue;
            // A box of 400 x 120 around the label's position. Ink inside it shows that the text is
            // drawn, and no ink outside shows that it is centred and about the size asked for.
            const bool inBox = std::abs(x - 384) < 200 && std::abs(y - 512) < 60;
            inked += inBox;
            stray += !inBox;
        }
    }
    EXPECT_GT(inked, 500);
    EXPECT_EQ(stray, 0);
}

TEST_F(Render, PicturesNoLiveSceneUsesAreReleased) {
    put(*layer_, eng::Sprite::create("red.png"), {200, 200});
    // Shown once, then hidden: the running scene still uses it.
    auto* hidden = put(*layer_, eng::Sprite::create("blue.png"), {400, 200});
    draw();
    // blue.png was drawn once, so it is loaded by now. From here on no frame draws it, and it may
    // stay cached only because a node of the running scene still names it.
    hidden->setVisible(false);
    // Runs for more than twice kKeepFrames, so a picture that was due for release would be gone by
    // the checks below.
    for (std::uint64_t i = 0; i < 2 * eng::SdlRenderer::kKeepFrames + 1; ++i)
        drawAgain();
    EXPECT_TRUE(renderer_->isCached("red.png"));
    EXPECT_TRUE(renderer_->isCached("blue.png"));

    eng::Layer* next = newScene();
    put(*next, eng::Sprite::create("dial.png"), {384, 512});
    // From here on the old scene is no longer the running one, so layer_ and hidden are not used
    // again. white.png appears in both scenes through the backdrop and must stay cached, while
    // red.png and blue.png are named by none of the new nodes.
    scenes().replaceNow(std::move(scene_));
    for (std::uint64_t i = 0; i < 2 * eng::SdlRenderer::kKeepFrames + 1; ++i)
        drawAgain();
    EXPECT_FALSE(renderer_->isCached("red.png"));
    EXPECT_FALSE(renderer_->isCached("blue.png"));
    EXPECT_TRUE(renderer_->isCached("dial.png"));
    EXPECT_TRUE(renderer_->isCached("white.png"));
}

// --- pictures as large as a picture may be, drawn as triangles ---

// SDL's software blitter multiplies a texel coordinate by a triangle's area in 32 bits: a quarter
// of a 1025-texel sweep wrapped it and read outside the texture (or drew the wrong texels). The
// pieces the renderer cuts such triangles into show the picture's own texels.
struct LargeCase {
    const char* name;
    int side;  // texels
    enum Kind { Sprite, Radial, Bar } kind;
    float rotation, scaleX;
    int canvasWidth, canvasHeight;
};

// The sides run from 1025 to 4096, the largest the renderer accepts. Turned and mirrored pictures
// give triangles with slanted edges and both winding orders, and the double window draws at scale
// 2, so a triangle covers four times the pixels.
const LargeCase kLargeCases[] = {
    {"RadialOf1025", 1025, LargeCase::Radial, 0, 1, 768, 1024},
    {"RadialOf2048", 2048, LargeCase::Radial, 0, 1, 768, 1024},
    {"RadialOf4096", 4096, LargeCase::Radial, 0, 1, 768, 1024},
    {"TurnedOf1025", 1025, LargeCase::Sprite, 30, 1, 768, 1024},
    {"TurnedOf2048", 2048, LargeCase::Sprite, 30, 1, 768, 1024},
    {"TurnedOf4096", 4096, LargeCase::Sprite, 30, 1, 768, 1024},
    {"TurnedAndMirroredOf1025", 1025, LargeCase::Sprite, 30, -1, 768, 1024},
    {"TurnedAndMirroredOf4096", 4096, LargeCase::Sprite, 30, -1, 768, 1024},
    {"TurnedBarOf1025", 1025, LargeCase::Bar, 30, 1, 768, 1024},
    {"TurnedBarOf2048", 2048, LargeCase::Bar, 30, 1, 768, 1024},
    {"TurnedBarOf4096", 4096, LargeCase::Bar, 30, 1, 768, 1024},
    {"RadialOf1025InADoubleWindow", 1025, LargeCase::Radial, 0, 1, 1536, 2048},
    {"TurnedOf4096InADoubleWindow", 4096, LargeCase::Sprite, 30, 1, 1536, 2048},
};

void PrintTo(const LargeCase& c, std::ostream* out) {
    *out << c.name;
}

// Every channel changes smoothly across the picture, so a texel from elsewhere shows.
Color largePaint(int side, int x, int y) {
    // For v below side the result is 0 to 254. One step takes about 4 texels at side 1025 and
    // about 16 at side 4096, so a small rounding shift stays within the colour tolerance while a
    // texel from far away does not.
    const auto level = [side](int v) { return static_cast<std::uint8_t>(v * 255 / side); };
    return {level(x), level(y), static_cast<std::uint8_t>(255 - level((x + y) / 2)), 255};
}

class DrawsALargePicture : public Render, public ::testing::WithParamInterface<LargeCase> {};

TEST_P(DrawsALargePicture, WithItsOwnTexels) {
    const LargeCase& c = GetParam();
    sdltest::writePng(dir_.file("large.png"), c.side, c.side,
                      [&](int x, int y) { return largePaint(c.side, x, y); });
    const float side = static_cast<float>(c.side);
    // Texels of room each way for where SDL snaps corners and edges: nearer than that to an
    // edge, a point is not checked.
    static constexpr float kRoom = 3;
    // Unsure marks points too close to an edge for a certain answer; the grid loop skips them and
    // compares no colour.
    enum class Seen { Picture, Backdrop, Unsure };
    // What the content point shows, within the picture.
    std::function<Seen(Vec2)> seen;
    eng::Node* node = nullptr;
    if (c.kind == LargeCase::Sprite) {
        // Its lower left corner on the screen, where the corners of both its triangles meet.
        node =
            put(*layer_, eng::Sprite::create("large.png"), {c.scaleX > 0 ? 150.0f : 618.0f, 100});
        // Turning and mirroring pivot on the anchor, so this corner stays at its position on the
        // screen. The mirrored picture extends to the left, which is why it starts at 618, as far
        // from the right edge as 150 is from the left.
        node->setAnchor({0, 0});
        seen = [](Vec2) { return Seen::Picture; };
    } else if (c.kind == LargeCase::Radial) {
        auto* dial =
            put(*layer_, eng::ProgressIndicator::create("large.png", eng::ProgressType::Radial),
                {384, 512});
        dial->setPercentage(62.5f);  // to 225 degrees clockwise from 12 o'clock
        node = dial;
        seen = [side](Vec2 p) {
            // Content coordinates start at the lower left with y up. Giving dx to atan2 first
            // makes the angle run clockwise from the top: dx = dy = -1 yields -135, which becomes
            // 225 below.
            const float dx = p.x - side / 2, dy = p.y - side / 2;
            const float reach = std::hypot(dx, dy);
            const float degrees = std::atan2(dx, dy) * 180 / std::numbers::pi_v<float>;
            const float angle = degrees < 0 ? degrees + 360 : degrees;
            // The room in texels as an angle at this distance from the centre: 300 texels out, 3
            // texels are about 0.57 degrees. The max keeps the division from reaching zero at the
            // centre, where the result stops at one radian.
            const float room = kRoom / std::max(reach, kRoom) * 180 / std::numbers::pi_v<float>;
            // The sweep has two edges, one at 0 degrees, which is also 360, and one at 225, and
            // points near either are left out.
            if (angle < room || angle > 360 - room || std::fabs(angle - 225) < room) {
                return Seen::Unsure;
            }
            return angle < 225 ? Seen::Picture : Seen::Backdrop;
        };
    } else {
        auto* b = put(*layer_, eng::ProgressIndicator::create("large.png", eng::ProgressType::Bar),
                      {384, 512});
        // The left end stays and half the width is cut, so the bar's one inner edge is at side /
        // 2. The rotation set further down turns this edge with the node.
        b->setMidpoint({0, 0});
        b->setBarChangeRate({1, 0});
        b->setPercentage(50);  // the left half
        node = b;
        seen = [side](Vec2 p) {
            if (std::fabs(p.x - side / 2) < kRoom) return Seen::Unsure;
            return p.x < side / 2 ? Seen::Picture : Seen::Backdrop;
        };
    }
    node->setRotation(c.rotation);
    node->setScaleX(c.scaleX);
    draw(c.canvasWidth, c.canvasHeight);

    // A grid over the design area, each point's texel found through the node's transform.
    const eng::Affine toContent = node->nodeToWorld().inverse();
    // The grid has 32 columns and 43 rows, 1376 points. Counting those that fall on the picture
    // keeps the test from passing when nearly all of them are backdrop or unsure.
    int pictureSeen = 0;
    for (float y = 8; y < 1024; y += 24) {
        for (float x = 8; x < 768; x += 24) {
            const Vec2 p = toContent.apply({x, y});
            Seen s = seen(p);
            // The outline overrides what seen() said, since seen() judges only points within the
            // picture. A point more than kRoom outside is backdrop, and one within kRoom of the
            // outline on either side is unsure.
            if (p.x < -kRoom || p.y < -kRoom || p.x > side + kRoom || p.y > side + kRoom) {
                s = Seen::Backdrop;
            } else if (p.x < kRoom || p.y < kRoom || p.x > side - kRoom || p.y > side - kRoom) {
                s = Seen::Unsure;
            }
            if (s == Seen::Unsure) continue;
            // The picture was painted with rows from the top down while content y runs up, so the
            // texel's row is side - p.y.
            const Color want = s == Seen::Picture ? largePaint(c.side, static_cast<int>(p.x),
                                                               static_cast<int>(side - p.y))
                                                  : kWhite;
            pictureSeen += s == Seen::Picture;
            EXPECT_TRUE(near(at({x, y}), want))
                << "at " << x << "," << y << " (texel " << p.x << "," << side - p.y << ")";
        }
    }
    EXPECT_GT(pictureSeen, 300);
}

INSTANTIATE_TEST_SUITE_P(Table, DrawsALargePicture, ::testing::ValuesIn(kLargeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- pictures that cannot be drawn as they are ---

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

struct BadPicture {
    // Null for the rows that set place; the test calls one or the other, never both.
    const char* name;
    // The file's bytes, from a good 100 x 100 picture's.
    std::string (*make)(const std::string& good);
    const char* report;  // in the one engine line about it
    eng::Size size;      // the sprite's size: the stand-in's unless the header is usable
    // Makes what is at the path in place of a file of `make`'s bytes.
    void (*place)(const std::string& path) = nullptr;
};

std::string withSides(const std::string& good, std::uint32_t w, std::uint32_t h) {
    std::string s = good;
    // A PNG has 8 bytes of signature, then the header chunk's 4-byte length and 4-byte type, so
    // the width begins at byte 16 and the height at byte 20, highest byte first. 4097 is 0x1001
    // and is stored as 00 00 10 01. No other byte changes, the chunk's CRC included.
    for (int i = 0; i < 4; ++i) {
        s[16 + i] = static_cast<char>(w >> (24 - 8 * i));
        s[20 + i] = static_cast<char>(h >> (24 - 8 * i));
    }
    return s;
}

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (24 - 8 * i));
}

// One chunk: its length (the data's, unless `claimed` says otherwise), type, data and CRC.
std::string pngChunk(const char* type, const std::string& data, std::uint32_t claimed = 0) {
    std::string chunk;
    appendBigEndian(chunk, claimed ? claimed : static_cast<std::uint32_t>(data.size()));
    // PNG's CRC covers the type and the data but not the length in front of them, so the length is
    // written separately.
    const std::string body = type + data;
    chunk += body;
    appendBigEndian(chunk, SDL_crc32(0, body.data(), body.size()));
    return chunk;
}

// It contains no zero byte, so it can be joined to strings as a plain C string.
constexpr const char* kSignature = "\x89PNG\r\n\x1a\n";

// A 3 x 3 palette picture with a transparency chunk, cut inside that chunk.
std::string paletteCutInItsTransparency(const std::string&) {
    // The chunk data is built with explicit lengths because it contains zero bytes, at which a
    // string made from the bare literal would end.
    const std::string png =
        kSignature + pngChunk("IHDR", std::string("\0\0\0\x03\0\0\0\x03\x08\x03\0\0\0", 13)) +
        pngChunk("PLTE", std::string("\xff\0\0\0\xff\0\0\0\xff", 9)) +
        pngChunk("tRNS", std::string("\xff\0\x80", 3));
    // The last chunk takes 15 bytes: length 4, type 4, data 3 and CRC 4. Dropping 5 removes the
    // CRC and the last data byte, so the file ends inside the chunk's data.
    return png.substr(0, png.size() - 5);
}

// The signature and header of `good`, then a text chunk whose length says 2^31 - 1 bytes: 141
// bytes in all (fuzz/regressions/picture keeps one). libpng allocated the claim whole.
std::string claimingAHugeChunk(const std::string& good) {
    // 33 bytes are the signature (8) and the whole header chunk (4 + 4 + 13 + 4). Length, type,
    // keyword and its closing zero bring the file to 49, and 92 more bytes of text fill it up to
    // 141, far short of the length claimed.
    std::string png = good.substr(0, 33);
    appendBigEndian(png, 0x7fffffff);
    png += "tEXtComment";
    png += '\0';
    return png + std::string(141 - png.size(), 'x');
}

// `good`'s signature and header (8-bit RGBA), then image data that holds its rows and goes on
// with `extra` more zero bytes: a few KB per MB inflated, which the decoder once inflated whole.
std::string imageDataGoingOn(const std::string& good, std::size_t extra) {
    // Reads four bytes, highest first. Each goes through unsigned char because plain char may be
    // signed, and a byte of 0x80 or more would then spread ones over the higher bits.
    const auto be32 = [&](std::size_t at) {
        return (std::uint32_t{static_cast<unsigned char>(good[at])} << 24) |
               (std::uint32_t{static_cast<unsigned char>(good[at + 1])} << 16) |
               (std::uint32_t{static_cast<unsigned char>(good[at + 2])} << 8) |
               std::uint32_t{static_cast<unsigned char>(good[at + 3])};
    };
    EXPECT_EQ(good[24], 8) << "8-bit channels";
    EXPECT_EQ(good[25], 6) << "RGBA";
    // Each row is one filter byte followed by 4 bytes a pixel. For the 100 x 100 picture that is
    // 100 * 401 = 40100 bytes, and whatever is inflated after them belongs to no row.
    const std::size_t rows = std::size_t{be32(20)} * (std::size_t{be32(16)} * 4 + 1);
    std::vector<Bytef> zeros(rows + extra, 0);
    std::vector<Bytef> packed(compressBound(static_cast<uLong>(zeros.size())));
    // compress2 takes the buffer's capacity in size and leaves the compressed length there, so the
    // chunk loop below copies only what was written and not the whole of packed.
    uLongf size = static_cast<uLongf>(packed.size());
    EXPECT_EQ(compress2(packed.data(), &size, zeros.data(), static_cast<uLong>(zeros.size()), 9),
              Z_OK);
    std::string png = good.substr(0, 33);
    // In chunks of 64 KB, as encoders write them: none is longer than its picture needs.
    for (uLongf at = 0; at < size; at += 65536) {
        png += pngChunk("IDAT", std::string(reinterpret_cast<const char*>(packed.data()) + at,
                                            std::min<uLongf>(65536, size - at)));
    }
    return png + pngChunk("IEND", "");
}

std::string overTheSizeCap(const std::string& good) {
    // Fills the file up to exactly one byte over the cap. The picture at its start is still whole,
    // so only the file's size can be the ground for refusing it.
    return good + std::string(eng::kMaxPictureFileBytes + 1 - good.size(), '\0');
}

// The expected size shows how far reading got. Where the header is usable the sprite keeps the
// header's sides, even 100 x 90 or 3 x 3, and the checker fills them; where the header or the file
// is refused the size is 64 x 64.
const BadPicture kBadPictures[] = {
    {"HeaderClaiming65536Square",
     [](const std::string& g) { return withSides(g, 65536, 65536); },
     "is too large (65536x65536, at most 4096x4096): drawn as a 64x64 stand-in",
     {64, 64}},
    {"OneSideOverTheLimit",
     [](const std::string& g) { return withSides(g, 4097, 16); },
     "is too large (4097x16",
     {64, 64}},
    {"CutInItsPixels",
     [](const std::string& g) { return g.substr(0, g.size() * 6 / 10); },
     "is corrupt (",
     {100, 100}},
    {"PixelsOverwritten",
     [](const std::string& g) {
         std::string s = g;
         // Leaves the first 60 bytes, signature and header among them, and the last 20 in place,
         // so the size is still read from the header and the trouble lies in the data between.
         for (std::size_t i = 60; i < s.size() - 20; ++i)
             s[i] = static_cast<char>(i * 7);
         return s;
     },
     "is corrupt (",
     {100, 100}},
    {"SidesDifferingFromItsPixels",
     [](const std::string& g) { return withSides(g, 100, 90); },
     "is corrupt (",
     {100, 90}},
    {"CutInsideAChunk", paletteCutInItsTransparency, "is corrupt (", {3, 3}},
    {"ChunkClaiming2GiB",
     claimingAHugeChunk,
     "is corrupt (tEXt: chunk data is too large)",
     {100, 100}},
    {"ImageDataGoingOnPastItsRows",
     [](const std::string& g) { return imageDataGoingOn(g, 16 << 20); },
     "is corrupt (image data goes on past its rows)",
     {100, 100}},
    {"FileOverTheSizeCap",
     overTheSizeCap,
     "is too large a file (8388609 bytes, at most 8388608): drawn as a 64x64 stand-in",
     {64, 64}},
    {"NotAPictureAtAll",
     [](const std::string&) { return std::string("<svg>not a PNG, though named one</svg>"); },
     "is not a readable PNG: drawn as a 64x64 stand-in",
     {64, 64}},
    // Never opened to wait on nor read: a fifo without a writer would hang the game.
    {"AFifo",
     nullptr,
     "is not a regular file: drawn as a 64x64 stand-in",
     {64, 64},
     [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0); }},
    {"ADeviceThroughASymlink",
     nullptr,
     "is not a regular file: drawn as a 64x64 stand-in",
     {64, 64},
     [](const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }},
    {"AFolder",
     nullptr,
     "is a folder: drawn as a 64x64 stand-in",
     {64, 64},
     [](const std::string& path) { std::filesystem::create_directory(path); }},
};

void PrintTo(const BadPicture& c, std::ostream* out) {
    *out << c.name;
}

class BadPictureFile : public Render, public ::testing::WithParamInterface<BadPicture> {};

TEST_P(BadPictureFile, IsReportedByNameAndDrawnAsAStandInOfASafeSize) {
    // Noise, so the pixel data is long enough to cut.
    sdltest::writePng(dir_.file("good.png"), 100, 100, [](int x, int y) {
        // The remainder by 251 keeps the value within a byte, and the x * y term breaks up repeats
        // that would compress to almost nothing.
        const auto v = static_cast<std::uint8_t>((x * 131 + y * 71 + x * y) % 251);
        return Color{v, static_cast<std::uint8_t>(255 - v), 90, 255};
    });
    // place creates its own kind of entry at the path, so no file may be written there first.
    if (GetParam().place) {
        GetParam().place(dir_.file("bad.png"));
    } else {
        writeBytes(dir_.file("bad.png"), GetParam().make(readBytes(dir_.file("good.png"))));
    }

    auto* sprite = put(*layer_, eng::Sprite::create("bad.png"), {384, 512});
    // Checked before anything is drawn: the size is settled when the sprite is created, so a
    // layout built on it does not shift later.
    EXPECT_EQ(sprite->contentSize(), GetParam().size);
    draw(768, 1024);
    // A second frame, so that a report made once per frame would show up as a second engine line.
    drawAgain();
    const std::vector<std::string> lines = env_->lines("engine");
    ASSERT_EQ(lines.size(), 1u) << ::testing::PrintToString(lines);
    EXPECT_EQ(lines[0].find("picture bad.png "), 0u) << lines[0];
    EXPECT_NE(lines[0].find(GetParam().report), std::string::npos) << lines[0];
    EXPECT_EQ(lines[0].find("missing"), std::string::npos) << lines[0];

    // The magenta checker fills the sprite's box and nothing else.
    const float halfW = GetParam().size.width / 2, halfH = GetParam().size.height / 2;
    EXPECT_TRUE(near(at({384 - halfW + 2, 512 + halfH - 2}), {255, 0, 255, 255}));
    EXPECT_TRUE(near(at({384 - halfW - 2, 512}), kWhite));
    EXPECT_TRUE(near(at({384 + halfW + 2, 512}), kWhite));
    EXPECT_TRUE(near(at({384, 512 + halfH + 2}), kWhite));

    // Decoded by path, as the window's icon is, it is refused too; what is not a file, in the
    // line's words.
    const eng::DecodedPicture decoded = eng::loadPng(dir_.file("bad.png"));
    EXPECT_EQ(decoded.surface, nullptr);
    EXPECT_FALSE(decoded.error.empty());
    if (GetParam().place) {
        // The loader's error has to be the middle of the report: "a folder" gives "is a folder: ",
        // with which the expected text begins. A find result of 0 means a match at the very start.
        EXPECT_EQ(std::string(GetParam().report).find("is " + decoded.error + ": "), 0u)
            << decoded.error;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, BadPictureFile, ::testing::ValuesIn(kBadPictures),
                         [](const auto& info) { return std::string(info.param.name); });

// A hostile picture costs no more memory than its decoded pixels would: a claimed chunk is not
// allocated, image data past the rows is not inflated, a file over the cap is not read.
TEST(HostilePicture, IsRefusedWithinBoundedMemory) {
    if (!test::HeapPeak::measured()) GTEST_SKIP() << "heap measured under AddressSanitizer only";
    eng::SdlLibraries libraries{0};
    sdltest::TempDir dir;
    sdltest::writeSolidPng(dir.file("good.png"), 100, 100, kRed);
    const std::string good = readBytes(dir.file("good.png"));
    struct Case {
        const char* label;
        std::string bytes;
    };
    // All inputs are built before the loop starts measuring. The one over the size cap alone takes
    // more than 8 MB and would break the 1 MiB limit if it were made while heap is counting.
    const Case cases[] = {
        {"a chunk claiming 2 GiB", claimingAHugeChunk(good)},
        {"image data inflating to 64 MB", imageDataGoingOn(good, 64 << 20)},
        {"a file over the size cap", overTheSizeCap(good)},
    };
    for (const Case& c : cases) {
        const test::HeapPeak heap;
        const eng::DecodedPicture picture =
            eng::decodePng(reinterpret_cast<const unsigned char*>(c.bytes.data()), c.bytes.size());
        EXPECT_EQ(picture.surface, nullptr) << c.label;
        EXPECT_FALSE(picture.error.empty()) << c.label;
        // libpng's state and one picture of 100 x 100 (40 KB), with room to spare.
        EXPECT_LT(heap.bytes(), 1u << 20) << c.label;
    }
}

// Every pixel layout decodes to the pixels SDL_image gave it (the picture seeds cover each
// colour type, 16-bit channels, transparency chunks and interlacing), but for grey with one
// transparent shade, which SDL_image read as 16-bit RGB garbage: that one is checked by hand.
TEST(PictureDecoder, GivesTheSamePixelsAsSdlImageForEveryLayout) {
    eng::SdlLibraries libraries{0};
    const std::filesystem::path seeds = MISTLETOE_PICTURE_SEEDS;
    const eng::DecodedPicture grey = eng::loadPng((seeds / "gray_trns_4x1.png").string());
    ASSERT_NE(grey.surface, nullptr) << grey.error;
    EXPECT_FALSE(grey.opaque);
    const auto* g = static_cast<const Uint8*>(grey.surface->pixels);
    // Four pixels of four bytes. Only the shade 50 has alpha 0, and it keeps its colour; the other
    // three are opaque.
    EXPECT_EQ(std::vector<int>(g, g + 16), (std::vector<int>{0, 0, 0, 255, 50, 50, 50, 0, 100, 100,
                                                             100, 255, 150, 150, 150, 255}));

    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(seeds)) {
        if (entry.path().filename() != "gray_trns_4x1.png") files.push_back(entry.path());
    }
    // An empty or half-filled seed folder has to fail here, since the loop below would otherwise
    // pass with little or nothing compared.
    ASSERT_GE(files.size(), 9u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.filename().string());
        const eng::DecodedPicture ours = eng::loadPng(file.string());
        ASSERT_NE(ours.surface, nullptr) << ours.error;
        eng::SdlSurfacePtr theirs(IMG_Load(file.c_str()));
        ASSERT_NE(theirs, nullptr) << IMG_GetError();
        EXPECT_EQ(ours.opaque, eng::isOpaque(*theirs));
        // RGBA32 means the bytes R, G, B, A in memory order on any machine, which lets the loop
        // compare the two pictures byte by byte whatever format SDL_image chose.
        eng::SdlSurfacePtr rgba(SDL_ConvertSurfaceFormat(theirs.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_NE(rgba, nullptr);
        ASSERT_EQ(ours.surface->w, rgba->w);
        ASSERT_EQ(ours.surface->h, rgba->h);
        int differing = 0;
        // Rows are found through each surface's own pitch, because a row may be padded and the two
        // surfaces may be padded differently.
        for (int y = 0; y < rgba->h; ++y) {
            const auto* a =
                static_cast<const Uint8*>(ours.surface->pixels) + y * ours.surface->pitch;
            const auto* b = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
            for (int x = 0; x < rgba->w * 4; x += 4) {
                // A transparent pixel's colour is never seen.
                const bool seen = b[x + 3] != 0;
                // Alpha is compared for every pixel, colour only where the reference's alpha is
                // not 0. The whole condition is one bool, so a pixel counts once however many
                // channels differ.
                differing +=
                    a[x + 3] != b[x + 3] ||
                    (seen && (a[x] != b[x] || a[x + 1] != b[x + 1] || a[x + 2] != b[x + 2]));
            }
        }
        EXPECT_EQ(differing, 0);
    }
}

// --- opaque pictures are copied, everything else blended: the pixels are the blended ones ---

struct BlendCase {
    const char* name;
    const char* picture;
    float scaleX, scaleY;
    std::uint8_t opacity;
    // Worked out by hand from the scale: 40 * 1.55 = 62 wide and 40 * 0.7 = 28 high, centred on
    // (384, 512), gives a left edge of 353 and a top edge of 498. A new row needs its own numbers
    // here.
    SDL_FRect dst;  // where it lands on a 768 x 1024 canvas (rows top down)
    int flip;
};

// 40 x 40 pictures at design point (384, 512).
const BlendCase kBlendCases[] = {
    {"OpaqueAtItsSize", "opaque.png", 1, 1, 255, {364, 492, 40, 40}, SDL_FLIP_NONE},
    {"OpaqueStretched", "opaque.png", 1.55f, 0.7f, 255, {353, 498, 62, 28}, SDL_FLIP_NONE},
    {"OpaqueFlipped", "opaque.png", -1, 1, 255, {364, 492, 40, 40}, SDL_FLIP_HORIZONTAL},
    {"OpaqueHalfFaded", "opaque.png", 1, 1, 128, {364, 492, 40, 40}, SDL_FLIP_NONE},
    {"HalfTransparent", "glass.png", 1, 1, 255, {364, 492, 40, 40}, SDL_FLIP_NONE},
    {"HalfTransparentStretched", "glass.png", 1.55f, 0.7f, 200, {353, 498, 62, 28}, SDL_FLIP_NONE},
};

void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class DrawsOverABackground : public Render, public ::testing::WithParamInterface<BlendCase> {};

TEST_P(DrawsOverABackground, GivesTheBlendedPixels) {
    const BlendCase& c = GetParam();
    // Detail in every corner, so a shifted or flipped copy shows.
    auto paint = [](std::uint8_t alpha) {
        // Colour rises along both axes, up to 39 * 6 = 234, and only the top left 8 x 8 block has
        // full blue, so no flip or shift of the picture looks like the picture itself.
        return [alpha](int x, int y) {
            return Color{static_cast<std::uint8_t>(x * 6), static_cast<std::uint8_t>(y * 6),
                         static_cast<std::uint8_t>(x < 8 && y < 8 ? 255 : 40), alpha};
        };
    };
    sdltest::writePng(dir_.file("opaque.png"), 40, 40, paint(255));
    sdltest::writePng(dir_.file("glass.png"), 40, 40, paint(128));
    sdltest::writeSolidPng(dir_.file("ground.png"), 16, 16, {30, 120, 200, 255});
    // The white backdrop makes way for a ground of one colour that the reference canvas can match
    // with a plain clear.
    layer_->children().front()->setVisible(false);
    auto ground = eng::Sprite::create("ground.png");
    ground->setPosition(384, 512);
    ground->setScale(48, 64);
    layer_->addChild(std::move(ground), -5);
    auto* sprite = put(*layer_, eng::Sprite::create(c.picture), {384, 512});
    sprite->setScale(c.scaleX, c.scaleY);
    sprite->setOpacity(c.opacity);
    draw(768, 1024);

    // The same picture blended by SDL itself over the same background.
    eng::Canvas reference(768, 1024);
    SDL_Renderer* r = reference.renderer();
    SDL_SetRenderDrawColor(r, 30, 120, 200, 255);
    SDL_RenderClear(r);
    SDL_Texture* t = IMG_LoadTexture(r, dir_.file(c.picture).c_str());
    ASSERT_NE(t, nullptr) << IMG_GetError();
    // The reference always blends, also for opaque pictures. Whatever quicker way the renderer
    // takes for those must end in the same pixels.
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureAlphaMod(t, c.opacity);
    SDL_RenderCopyExF(r, t, nullptr, &c.dst, 0, nullptr, static_cast<SDL_RendererFlip>(c.flip));
    int differing = 0;
    // The window takes in the widest picture, x 353 to 415, and the tallest, y 492 to 532, with 12
    // px or more around them, so a pixel drawn past an edge is counted too.
    for (int y = 480; y < 544; ++y) {
        for (int x = 340; x < 428; ++x) {
            const Color a = canvas_->pixel(x, y), b = reference.pixel(x, y);
            differing += a.r != b.r || a.g != b.g || a.b != b.b || a.a != b.a;
        }
    }
    // The texture belongs to the reference canvas's renderer, so it is destroyed while that canvas
    // still exists.
    SDL_DestroyTexture(t);
    EXPECT_EQ(differing, 0);
    EXPECT_FALSE(near(at({384, 512}), {30, 120, 200, 255}, 10)) << "the picture is drawn";
}

INSTANTIATE_TEST_SUITE_P(Table, DrawsOverABackground, ::testing::ValuesIn(kBlendCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Opacity, IsFoundOnceFromThePixelsWhenAPictureIsDecoded) {
    eng::SdlLibraries libraries{0};
    sdltest::TempDir dir;
    struct Case {
        const char* label;
        Color (*paint)(int x, int y);
        bool opaque;
    };
    const Case cases[] = {
        {"every pixel opaque",
         [](int x, int) {
             return Color{static_cast<std::uint8_t>(x), 0, 0, 255};
         },
         true},
        {"one pixel at 254",
         [](int x, int y) {
             // A single pixel just one step below full alpha must be enough to make the whole
             // picture count as not opaque.
             return Color{0, 0, 0, static_cast<std::uint8_t>(x == 9 && y == 7 ? 254 : 255)};
         },
         false},
        {"fully transparent",
         [](int, int) {
             return Color{255, 255, 255, 0};
         },
         false},
    };
    for (const Case& c : cases) {
        sdltest::writePng(dir.file("p.png"), 10, 8, c.paint);
        const eng::DecodedPicture p = eng::loadPng(dir.file("p.png"));
        ASSERT_NE(p.surface, nullptr) << c.label << ": " << p.error;
        EXPECT_EQ(p.opaque, c.opaque) << c.label;
    }

    // Pixels without alpha are opaque, unless a colour key makes one transparent.
    eng::SdlSurfacePtr rgb(SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 24, SDL_PIXELFORMAT_RGB24));
    ASSERT_NE(rgb, nullptr);
    EXPECT_TRUE(eng::isOpaque(*rgb));
    // SDL creates the surface filled with zeros, so all its pixels are black and a black colour
    // key makes them transparent, although the format has no alpha channel.
    SDL_SetColorKey(rgb.get(), SDL_TRUE, SDL_MapRGB(rgb->format, 0, 0, 0));
    EXPECT_FALSE(eng::isOpaque(*rgb));
}

// --- screenshots ---

class Screenshots : public Render {
  protected:
    // A scene of pictures and a half-faded one, over the white backdrop.
    void buildScene() {
        put(*layer_, eng::Sprite::create("corner.png"), {200, 300});
        put(*layer_, eng::Sprite::create("halves.png"), {500, 700})->setOpacity(140);
        put(*layer_, eng::Sprite::create("red.png"), {384, 512})->setRotation(30);
    }
    // Only names the path. A test that expects a picture there creates the shots folder first, as
    // save() fails when the folder is absent.
    std::string shot(const std::string& name) { return dir_.file("shots/" + name); }
};

TEST_F(Screenshots, HoldTheCanvasPixelsExactly) {
    buildScene();
    std::filesystem::create_directories(dir_.file("shots"));
    eng::ScreenshotCamera camera(fonts_);
    // The camera draws the engine's current scenes by itself, with no draw() before it. The
    // fixture's canvas is drawn afterwards at the same 768 x 1024, with no engine frame between,
    // so both show the same moment.
    ASSERT_TRUE(camera.save(*env_->engine, shot("a.png")));
    draw(768, 1024);  // the same frame on a canvas of the test's own

    eng::SdlSurfacePtr saved(IMG_Load(shot("a.png").c_str()));
    ASSERT_NE(saved, nullptr) << IMG_GetError();
    ASSERT_EQ(saved->w, 768);
    ASSERT_EQ(saved->h, 1024);
    eng::SdlSurfacePtr rgba(SDL_ConvertSurfaceFormat(saved.get(), SDL_PIXELFORMAT_RGBA32, 0));
    ASSERT_NE(rgba, nullptr);
    int differing = 0;
    for (int y = 0; y < 1024; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch;
        for (int x = 0; x < 768; ++x) {
            const Color c = canvas_->pixel(x, y);
            const Uint8* p = row + x * 4;
            differing += p[0] != c.r || p[1] != c.g || p[2] != c.b || p[3] != c.a;
        }
    }
    EXPECT_EQ(differing, 0);
}

TEST_F(Screenshots, OfOneSceneDecodeItsPicturesOnceAndKeepTheReleaseRule) {
    buildScene();
    std::filesystem::create_directories(dir_.file("shots"));
    eng::ScreenshotCamera camera(fonts_);
    ASSERT_TRUE(camera.save(*env_->engine, shot("0.png")));
    const std::uint64_t loads = camera.renderer()->loads();
    EXPECT_EQ(loads, 4u);  // the backdrop and three pictures
    // Time moves on between shots, so each one is a new frame of the same scene. An unchanged load
    // count shows that the camera keeps its renderer and pictures from one shot to the next.
    for (std::uint64_t i = 0; i < 2 * eng::SdlRenderer::kKeepFrames + 1; ++i) {
        env_->engine->frame(10'000);
        ASSERT_TRUE(camera.save(*env_->engine, shot("n.png")));
    }
    EXPECT_EQ(camera.renderer()->loads(), loads);

    // Another scene: its pictures are decoded, those no live scene names are released.
    eng::Layer* next = newScene();
    put(*next, eng::Sprite::create("dial.png"), {384, 512});
    scenes().replaceNow(std::move(scene_));
    for (std::uint64_t i = 0; i < 2 * eng::SdlRenderer::kKeepFrames + 1; ++i)
        ASSERT_TRUE(camera.save(*env_->engine, shot("n.png")));
    // Only dial.png is new. The new scene's white.png was cached from the old one's backdrop, so
    // one more load is all that the change of scene may cost.
    EXPECT_EQ(camera.renderer()->loads(), loads + 1);
    EXPECT_TRUE(camera.renderer()->isCached("dial.png"));
    EXPECT_FALSE(camera.renderer()->isCached("corner.png"));
}

TEST_F(Screenshots, ThatCannotBeWrittenFailAndLeaveNoFile) {
    eng::ScreenshotCamera camera(fonts_);
    EXPECT_FALSE(camera.save(*env_->engine, dir_.file("no such folder/a.png")));
    EXPECT_FALSE(std::filesystem::exists(dir_.file("no such folder/a.png")));
    // A folder where the file should be.
    std::filesystem::create_directories(dir_.file("taken.png"));
    // The path exists but is a folder. The save has to report failure and must not remove or
    // replace what is there.
    EXPECT_FALSE(camera.save(*env_->engine, dir_.file("taken.png")));
    EXPECT_TRUE(std::filesystem::is_directory(dir_.file("taken.png")));
}

TEST(CanvasPng, ReadsBackAsTheSamePixelsAtAnySize) {
    eng::SdlLibraries libraries{0};
    sdltest::TempDir dir;
    struct Case {
        int width, height;
    };
    // Fewer rows than compressed strips, odd sizes, and a screen.
    for (const Case c : {Case{1, 1}, Case{7, 3}, Case{33, 17}, Case{768, 1024}}) {
        eng::Canvas canvas(c.width, c.height);
        ASSERT_TRUE(canvas.ok());
        SDL_Renderer* r = canvas.renderer();
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                // The casts wrap the values at 256, so neighbouring pixels differ and a row or
                // column out of place changes the picture.
                SDL_SetRenderDrawColor(r, static_cast<Uint8>(x * 37 + y),
                                       static_cast<Uint8>(y * 11), static_cast<Uint8>((x ^ y) * 5),
                                       255);
                // Canvases under 100 px wide get every point. On the screen-sized one only each
                // third point is drawn, which saves time; the rest keep what the canvas already
                // held.
                if ((x + y) % 3 == 0 || c.width < 100) SDL_RenderDrawPoint(r, x, y);
            }
        }
        const std::string file = dir.file("c.png");
        std::string error;
        ASSERT_TRUE(canvas.savePng(file, &error)) << error;
        eng::SdlSurfacePtr saved(IMG_Load(file.c_str()));
        ASSERT_NE(saved, nullptr) << c.width << "x" << c.height << ": " << IMG_GetError();
        eng::SdlSurfacePtr rgba(SDL_ConvertSurfaceFormat(saved.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_EQ(rgba->w, c.width);
        ASSERT_EQ(rgba->h, c.height);
        int differing = 0;
        for (int y = 0; y < c.height; ++y) {
            for (int x = 0; x < c.width; ++x) {
                const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
                // The expected colour is read back from the canvas and not worked out again, so
                // the test compares the file with the canvas and does not depend on how SDL drew
                // the points.
                const Color want = canvas.pixel(x, y);
                differing += p[0] != want.r || p[1] != want.g || p[2] != want.b || p[3] != want.a;
            }
        }
        EXPECT_EQ(differing, 0) << c.width << "x" << c.height;
    }
}

}  // namespace
