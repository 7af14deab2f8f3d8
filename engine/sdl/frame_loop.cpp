#include "engine/sdl/frame_loop.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace eng {

Micros FrameClock::step(Micros wallNow) {
    if (!started_) {
        started_ = true;
        last_ = wallNow;
        return 0;
    }
    const Micros dt = std::clamp<Micros>(wallNow - last_, 0, kMaxStep);
    last_ = wallNow;
    return dt;
}

bool runFrame(Engine& engine, FrameClock& clock, Micros wallNow) {
    SceneManager& scenes = engine.scenes();
    if (!scenes.isAnimating()) {
        // Stopped: only input runs; a foreground step may start the loop again.
        engine.deliverInput();
        if (!scenes.isAnimating()) return false;
        clock.restart();
    }
    const Micros dt = clock.step(wallNow);
    if (engine.frame(dt)) return true;
    // The frame's input stopped the loop (to the background): its clock restarts with it.
    clock.restart();
    return false;
}

}  // namespace eng
