/*
 * Turns SDL events into touches and background and foreground steps queued on the engine, and
 * switches fullscreen directly on key presses. Event positions are brought to window points,
 * scaled to drawable pixels by the stored sizes, and mapped to design space by the current view.
 * New touches pass through one gate, which parks them in a list once a foreground step has been
 * queued. The caller therefore has to keep the window sizes current and release that list after
 * each turn of the frame loop.
 */
#include "engine/sdl/input.h"

#include <SDL.h>

#include "engine/core/engine.h"

namespace eng {

std::optional<Vec2> windowToDesign(const View& view, Vec2 point, float pixelsPerPoint) {
    // The view is given drawable pixels, so points are scaled first: at 2 pixels per point, (100,
    // 50) goes in as (200, 100).
    const Vec2 design = view.frameToDesign(point * pixelsPerPoint);
    if (!view.inDesignArea(design)) return std::nullopt;
    return design;
}

FullscreenKey fullscreenKey(std::int32_t keycode, std::uint16_t modifiers, bool repeat) {
    if (repeat) return FullscreenKey::None;
    if (keycode == SDLK_F11) return FullscreenKey::Toggle;
    if ((keycode == SDLK_RETURN || keycode == SDLK_KP_ENTER) && (modifiers & KMOD_ALT) != 0) {
        return FullscreenKey::Toggle;
    }
    // Enter without Alt ends up here too and gives None.
    return keycode == SDLK_ESCAPE ? FullscreenKey::Leave : FullscreenKey::None;
}

bool toggleFullscreen(SDL_Window* window) {
    if (!window) return false;
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this one test sees
    // either kind of fullscreen.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    return SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

bool leaveFullscreen(SDL_Window* window) {
    if (!window) return false;
    if ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) == 0) return true;
    return SDL_SetWindowFullscreen(window, 0) == 0;
}

void SdlInput::setWindowSize(Size points, Size pixels) {
    points_ = points;
    pixels_ = pixels;
}

std::optional<Vec2> SdlInput::designPoint(Engine& engine, Vec2 point) const {
    const View* view = engine.scenes().view();
    // A width of zero would make the ratio below divide by zero. The ratio of the widths serves
    // both axes: 1536 pixels over 768 points gives 2.
    if (!view || points_.width <= 0) return std::nullopt;
    return view->frameToDesign(point * (pixels_.width / points_.width));
}

std::optional<Vec2> SdlInput::pressPoint(Engine& engine, Vec2 point) const {
    const View* view = engine.scenes().view();
    if (!view || points_.width <= 0) return std::nullopt;
    return windowToDesign(*view, point, pixels_.width / points_.width);
}

// The smallest id from 1 up that no held finger has, as 0 belongs to the mouse. With 1 and 3 held
// the result is 2; an id is free again once its finger is erased from fingers_.
int SdlInput::freeFingerId() const {
    for (int id = 1;; ++id) {
        bool used = false;
        for (const auto& entry : fingers_)
            used = used || entry.second.id == id;
        if (!used) return id;
    }
}

void SdlInput::toBackground(Engine& engine) {
    // One minimise can bring several of these events, such as minimised and focus lost; the first
    // queues the step and the rest stop here.
    if (background_) return;
    background_ = true;
    // The touches held now never end: the game hears them cancelled.
    if (mouseDown_) queueTouch(engine, TouchPhase::Cancelled, 0, mouseLast_);
    // With the flag down, handle drops the later release of the button, so a cancelled touch gets
    // no second ending.
    mouseDown_ = false;
    for (const auto& entry : fingers_)
        queueTouch(engine, TouchPhase::Cancelled, entry.second.id, entry.second.last);
    fingers_.clear();
    // Touches still held behind a foreground step (focus gained and lost in one turn) go to
    // the engine ahead of the step, with their cancellations.
    deliverHeld(engine);
    engine.queueBackground();
}

void SdlInput::toForeground(Engine& engine) {
    // Shown and focus events of a window that has not been in the background queue nothing.
    if (!background_) return;
    background_ = false;
    engine.queueForeground();
    holding_ = true;
}

void SdlInput::queueTouch(Engine& engine, TouchPhase phase, int id, Vec2 at) {
    if (holding_) {
        held_.push_back({phase, id, at});
    } else {
        engine.queueTouch(phase, id, at);
    }
}

// Touches go out in the order they arrived, so a Began stays ahead of its Moved and Ended. With
// nothing held, only the flag is cleared.
void SdlInput::deliverHeld(Engine& engine) {
    holding_ = false;
    for (const HeldTouch& t : held_)
        engine.queueTouch(t.phase, t.id, t.at);
    held_.clear();
}

bool SdlInput::handle(const SDL_Event& e, Engine& engine) {
    switch (e.type) {
        case SDL_QUIT:
            return false;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return false;
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    toBackground(engine);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    toForeground(engine);
                    break;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            toBackground(engine);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            toForeground(engine);
            break;
        case SDL_KEYDOWN:
            switch (fullscreenKey(e.key.keysym.sym, e.key.keysym.mod, e.key.repeat != 0)) {
                case FullscreenKey::Toggle:
                    toggleFullscreen(SDL_GetWindowFromID(e.key.windowID));
                    break;
                case FullscreenKey::Leave:
                    leaveFullscreen(SDL_GetWindowFromID(e.key.windowID));
                    break;
                case FullscreenKey::None:
                    break;
            }
            break;
        case SDL_MOUSEBUTTONDOWN: {
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
            if (mouseDown_) break;
            // A press in a window that has gone to the background brings it back first.
            toForeground(engine);
            const Vec2 at{static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
            // Outside the design area mouseDown_ stays false, so the motion and release that
            // follow are dropped as well.
            if (auto p = pressPoint(engine, at)) {
                mouseDown_ = true;
                mouseLast_ = *p;
                queueTouch(engine, TouchPhase::Began, 0, *p);
            }
            break;
        }
        case SDL_MOUSEMOTION:
        case SDL_MOUSEBUTTONUP: {
            const bool up = e.type == SDL_MOUSEBUTTONUP;
            // SDL_Event is a union: `button` and `motion` are each read only for their own event
            // type.
            if ((up ? e.button.which : e.motion.which) == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            if (up && e.button.button != SDL_BUTTON_LEFT) break;
            const Vec2 at =
                up ? Vec2{static_cast<float>(e.button.x), static_cast<float>(e.button.y)}
                   : Vec2{static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
            // A held press goes on outside the design area.
            if (auto p = designPoint(engine, at)) mouseLast_ = *p;
            queueTouch(engine, up ? TouchPhase::Ended : TouchPhase::Moved, 0, mouseLast_);
            if (up) mouseDown_ = false;
            break;
        }
        case SDL_FINGERDOWN: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            if (fingers_.contains(e.tfinger.fingerId)) break;
            // Runs before the area test, so a touch on the letterbox also brings the window back.
            // If it does, holding_ is set by now and the Began below waits behind the foreground
            // step.
            toForeground(engine);
            // Touch positions come as shares of the window.
            const Vec2 at{e.tfinger.x * points_.width, e.tfinger.y * points_.height};
            if (auto p = pressPoint(engine, at)) {
                const Finger f{freeFingerId(), *p};
                fingers_.emplace(e.tfinger.fingerId, f);
                queueTouch(engine, TouchPhase::Began, f.id, *p);
            }
            break;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) break;
            const Vec2 at{e.tfinger.x * points_.width, e.tfinger.y * points_.height};
            if (auto p = designPoint(engine, at)) it->second.last = *p;
            const bool up = e.type == SDL_FINGERUP;
            queueTouch(engine, up ? TouchPhase::Ended : TouchPhase::Moved, it->second.id,
                       it->second.last);
            // Erased only after the Ended is queued, because `it` supplies the id and the last
            // position.
            if (up) fingers_.erase(it);
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace eng
