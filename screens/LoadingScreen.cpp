/*
 * Shows a counting bar driven by a timer, then fades to the title screen. Scene_Setup creates the
 * label and the bar before it registers loadingProcess, which uses both. The bar's own percentage
 * is the counter: each tick reads it and adds to it, and at 100 the tick cancels itself and
 * registers replaceScreen. The count follows the timer alone and measures no loading work.
 */
#include "screens/LoadingScreen.h"

#include <cstdio>

#include "common/Screen.h"
#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/services.h"
#include "screens/Home_Screen.h"

namespace {

struct DotBlink {
    float x;
    double shownAfter;  // seconds into the 1.5 s cycle
    double hiddenAfter;
};
// The dots appear at 0.5, 0.8 and 1.0 s and vanish together at 1.5 s. hiddenAfter counts from the
// moment the dot is shown, so each row must add up to the same 1.5 s or the dots drift apart.
constexpr DotBlink kDots[] = {
    {568, 0.5, 1.0},  // first dot
    {588, 0.8, 0.7},  // second dot
    {610, 1.0, 0.5},  // third dot
};
constexpr float kDotsY = 615;

// `format` must hold exactly one %d. snprintf cuts longer text to 31 characters and the closing
// zero.
std::string percentText(const char* format, int percent) {
    char text[32];
    std::snprintf(text, sizeof text, format, percent);
    return text;
}

}  // namespace

std::unique_ptr<LoadingScreen> LoadingScreen::create() {
    return common::create<LoadingScreen>();
}

std::unique_ptr<eng::Scene> LoadingScreen::createScene() {
    return common::createScene<LoadingScreen>();
}

bool LoadingScreen::Scene_Setup() {
    eng::Engine& engine = eng::Engine::current();
    shownPercent = 0;
    const eng::Size visible = engine.scenes().visibleSize();
    eng::log("%3.0f", visible.width);

    AdsService::showBanner(1);

    // The design is 768 by 1024 units; a visible width of 1536 gives a horizontal scale of 2.
    designScaleX = visible.width / 768;
    designScaleY = visible.height / 1024;
    auto at = [this](float x, float y) { return eng::Vec2{x * designScaleX, y * designScaleY}; };
    const eng::Vec2 centre{visible.width / 2, visible.height / 2};

    background =
        common::addSprite(*this, "background", "Main_BG.png", centre, designScaleX, designScaleY);
    loadingPicture = common::addSprite(*this, "loadingPicture", "loading_portrait.png", centre,
                                       designScaleX, designScaleY);

    for (std::size_t i = 0; i < loadingDots.size(); ++i) {
        // The loop runs over loadingDots, so kDots needs a row for each of its entries.
        const DotBlink& dot = kDots[i];
        eng::Sprite* sprite =
            common::addSprite(*this, common::indexedName("loadingDots", static_cast<int>(i)),
                              "Loadinddot.png", at(dot.x, kDotsY), designScaleX, designScaleY);
        // Hidden at once, since the cycle begins with a delay and the dot would otherwise show
        // through the first one.
        sprite->runAction(eng::hide());
        sprite->runAction(eng::repeatForever(eng::sequence(
            eng::delay(dot.shownAfter), eng::show(), eng::delay(dot.hiddenAfter), eng::hide())));
        loadingDots[i] = sprite;
    }

    // Placed in design units but drawn at its own font size.
    auto label = eng::Label::create(percentText("%d  %%", shownPercent), "fonts/arial.ttf", 30);
    label->setName("percentLabel");
    label->setPosition(at(392, 540));
    percentLabel = addChild(std::move(label));

    barFrame = common::addSprite(*this, "barFrame", "Loadindbar_1.png", at(392, 455), designScaleX,
                                 designScaleY);

    // Grows from its left edge to the right, 4 design units right of the frame's centre.
    auto bar = eng::ProgressIndicator::create("Loadindbar_2.png", eng::ProgressType::Bar);
    bar->setName("progressBar");
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setScale(designScaleX, designScaleY);
    bar->setPercentage(0);
    bar->setPosition(at(396, 455));
    progressBar = addChild(std::move(bar));

    every(
        "loadingProcess", [this](float dt) { loadingProcess(dt); }, 0.1);

    common::listenToTouches(*this, /*swallow=*/true);
    return true;
}

void LoadingScreen::loadingProcess(float) {
    // The percentage starts at 0 and grows by whole ones, so it meets 100 exactly. A hundred ticks
    // fill the bar and the next one ends the count.
    if (progressBar->percentage() == 100) {
        // Cancelled first, so that no later tick registers replaceScreen again.
        cancel("loadingProcess");
        once(
            "replaceScreen", [this](float dt) { replaceScreen(dt); }, 0);
        return;
    }
    // The label takes the value from before this tick's step: when the bar goes from 41 to 42, the
    // text says 41.
    shownPercent = static_cast<int>(progressBar->percentage());
    percentLabel->setText(percentText("%d %%", shownPercent));
    progressBar->setPercentage(progressBar->percentage() + 1);
}

void LoadingScreen::replaceScreen(float) {
    eng::Engine::current().scenes().replaceWithFade(Home_Screen::createScene(), 1.0);
}

bool LoadingScreen::Touch_Began(eng::Touch&) {
    return true;
}

// Logs the location as the touch gives it, without converting it to this layer's coordinates.
void LoadingScreen::Touch_Moved(eng::Touch& touch) {
    eng::log("%3.0f %3.0f", touch.location.x, touch.location.y);
}

void LoadingScreen::Touch_Ended(eng::Touch&) {}
