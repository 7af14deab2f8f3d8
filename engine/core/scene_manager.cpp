/*
 * Maps frame pixels to design coordinates and hands over from one scene to the next. Replace and
 * fade requests fill a single pending slot, which applyPending empties at once or, inside a
 * dispatch, when the outermost callback returns. A fade keeps the old scene in leaving_ until
 * advanceFade finds its length used up on the engine clock. What is drawn follows from that
 * progress alone.
 */
#include "engine/core/scene_manager.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/renderer.h"

namespace eng {

void View::setDesignResolution(float width, float height, ResolutionPolicy policy) {
    designSize_ = {width, height};
    policy_ = policy;
}

float View::viewScale() const {
    if (designSize_.width <= 0 || designSize_.height <= 0) return 1;
    // The smaller ratio fits both sides: a 500 by 250 design in a 1000 by 1000 frame gives min(2,
    // 4) = 2, and viewOffset then leaves bars of 250 above and below.
    return std::min(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Vec2 View::viewOffset() const {
    const float s = viewScale();
    return {(frameSize_.width - designSize_.width * s) / 2,
            (frameSize_.height - designSize_.height * s) / 2};
}

Vec2 View::frameToDesign(Vec2 pixel) const {
    const float s = viewScale();
    const Vec2 o = viewOffset();
    // The y axis flips here. With that same frame and design, pixel y 250 becomes 250 - 0 = 250,
    // the top edge, and pixel y 750 becomes 0.
    return {(pixel.x - o.x) / s, designSize_.height - (pixel.y - o.y) / s};
}

bool View::inDesignArea(Vec2 d) const {
    return d.x >= 0 && d.y >= 0 && d.x <= designSize_.width && d.y <= designSize_.height;
}

void Application::setAnimationInterval(double seconds) {
    Engine::current().scenes().setAnimationInterval(seconds);
}

void SceneManager::runFirstScene(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    Engine::current().trace().emit("scene-run", scene->className());
    // With a scene already running this becomes a replacement, so a call from inside a callback
    // does not destroy the scene whose code is executing.
    if (running_) {
        request(Change::Replace, std::move(scene), 0);
        return;
    }
    running_ = std::move(scene);
}

void SceneManager::replaceNow(std::unique_ptr<Scene> scene) {
    if (!scene) return;
    Engine::current().trace().emit("scene-replace", scene->className());
    request(Change::Replace, std::move(scene), 0);
}

void SceneManager::replaceWithFade(std::unique_ptr<Scene> scene, double seconds) {
    if (!scene) return;
    Engine::current().trace().emit("scene-fade", scene->className() + " " + formatDecimal(seconds));
    request(Change::Fade, std::move(scene), seconds);
}

void SceneManager::request(Change kind, std::unique_ptr<Scene> scene, double seconds) {
    // A later request in the same dispatch wins; the earlier scene is dropped.
    pending_ = std::move(scene);
    pendingKind_ = kind;
    pendingFadeLength_ = toMicros(seconds);
    if (kind == Change::Fade) Engine::current().touches().resetClaims();
    if (depth_ == 0) applyPending();
}

void SceneManager::applyPending() {
    if (pendingKind_ == Change::None) return;
    const Change kind = pendingKind_;
    std::unique_ptr<Scene> next = std::move(pending_);
    pendingKind_ = Change::None;
    // A change during a fade ends that fade first.
    leaving_.reset();
    Engine::current().touches().resetClaims();
    // A fade with no running scene or a zero length falls through to a plain replacement.
    // Otherwise running_ is empty after the move and nothing is destroyed below.
    if (kind == Change::Fade && running_ && pendingFadeLength_ > 0) {
        leaving_ = std::move(running_);
        fadeLength_ = pendingFadeLength_;
        fadeStart_ = Engine::current().now();
        fadeElapsed_ = 0;
    }
    // The old scene is destroyed only once running_ holds the new one, so teardown code that asks
    // for the running scene never gets the dying one.
    std::unique_ptr<Scene> old = std::move(running_);
    running_ = std::move(next);
    old.reset();
}

// Dispatches may nest; the depth count holds a change back until the outermost one ends.
void SceneManager::dispatch(const std::function<void()>& fn) {
    ++depth_;
    fn();
    --depth_;
    if (depth_ == 0) applyPending();
}

void SceneManager::advanceFade() {
    if (!leaving_) return;
    // Measured on the clock: a fade asked for by a timer (after this frame's clock step) lasts
    // as long as one asked for by a touch (before it).
    fadeElapsed_ = Engine::current().now() - fadeStart_;
    if (fadeElapsed_ >= fadeLength_) {
        leaving_.reset();
        fadeElapsed_ = 0;
        fadeLength_ = 0;
    }
}

float SceneManager::fadeProgress() const {
    if (!leaving_ || fadeLength_ <= 0) return -1;
    return static_cast<float>(fadeElapsed_) / static_cast<float>(fadeLength_);
}

const Scene* SceneManager::shownScene() const {
    const float f = fadeProgress();
    return f >= 0 && f < 0.5f ? leaving_.get() : running_.get();
}

void SceneManager::render(Renderer& renderer) const {
    // A fade shows the old scene darkening for its first half, then the new one brightening.
    const float f = fadeProgress();
    if (const Scene* shown = shownScene()) shown->visit(renderer, Affine{});
    // The veil peaks at 1 halfway, hiding the switch of scenes; progress 0.25 and 0.75 both give
    // 0.5.
    if (f >= 0) renderer.drawVeil(f < 0.5f ? f * 2 : (1 - f) * 2);
}

void SceneManager::stopFrameLoop() {
    if (!animating_) return;
    animating_ = false;
    Engine::current().trace().emit("frame-loop", "stop");
}

void SceneManager::startFrameLoop() {
    if (animating_) return;
    animating_ = true;
    Engine::current().trace().emit("frame-loop", "start");
}

void SceneManager::end() {
    pending_.reset();
    pendingKind_ = Change::None;
    leaving_.reset();
    running_.reset();
}

}  // namespace eng
