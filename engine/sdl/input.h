// Desktop input: the mouse is finger 0, SDL touch fingers get their own small ids, window
// events drive the background and foreground steps, F11 or Alt+Enter toggles fullscreen and
// Escape leaves it.
//
// The window goes to the background, as the game would on a phone, when it is minimised or
// hidden and when it loses the focus; it comes back when it is shown again or gets the focus
// back. Touches that arrive after a foreground step is queued are held until that step has
// been delivered (deliverHeld), so the click that gives the window its focus back reaches the
// game after the foreground step, on a running frame loop, instead of being dropped.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "engine/core/scene_manager.h"
#include "engine/core/touch.h"
#include "engine/core/types.h"

union SDL_Event;
struct SDL_Window;

namespace eng {

class Engine;

// A window point (origin top left; points, not pixels) to design space through the view's
// letterbox; nothing when it falls outside the design area. `pixelsPerPoint` is the drawable
// size over the window size (above 1 on high-DPI screens).
std::optional<Vec2> windowToDesign(const View& view, Vec2 point, float pixelsPerPoint);

// What a key press does to fullscreen: F11, or Enter (either) with Alt, toggles it; Escape
// leaves it (in a window it does nothing). A key repeating while held does nothing.
enum class FullscreenKey { None, Toggle, Leave };
FullscreenKey fullscreenKey(std::int32_t keycode, std::uint16_t modifiers, bool repeat);

// Makes the window fill its display, or gives it back its size; the view's letterbox follows
// the size change. Returns false when SDL refused.
bool toggleFullscreen(SDL_Window* window);
// Gives a fullscreen window back its size; a window stays as it is.
bool leaveFullscreen(SDL_Window* window);

class SdlInput {
  public:
    // The window's size in points and its drawable size in pixels.
    void setWindowSize(Size points, Size pixels);

    // Turns one event into queued engine input. The mouse events SDL makes up from touches,
    // and the touch events it makes up from the mouse, are dropped, so one press is one touch;
    // a press outside the design area is ignored until it is released. Minimising, hiding or
    // leaving the window cancels the touches held and queues the background step; showing it
    // again, focusing it or pressing in it queues the foreground step. Returns false when the
    // window was closed.
    bool handle(const SDL_Event& event, Engine& engine);

    // Queues the touches held back behind a foreground step; call once the engine has
    // delivered that step (after the frame-loop turn that followed the events).
    void deliverHeld(Engine& engine);

    bool inBackground() const { return background_; }

  private:
    // A window point in design space, inside the design area or not; nothing without a view.
    std::optional<Vec2> designPoint(Engine& engine, Vec2 point) const;
    // Where a press may begin: inside the design area only.
    std::optional<Vec2> pressPoint(Engine& engine, Vec2 point) const;
    void toBackground(Engine& engine);
    void toForeground(Engine& engine);
    void queueTouch(Engine& engine, TouchPhase phase, int id, Vec2 at);
    int freeFingerId() const;

    Size points_{768, 1024};
    Size pixels_{768, 1024};
    bool mouseDown_ = false;
    Vec2 mouseLast_;
    struct Finger {
        int id = 0;
        Vec2 last;
    };
    std::map<std::int64_t, Finger> fingers_;  // by SDL finger id
    bool background_ = false;
    bool holding_ = false;  // a foreground step is queued and not yet delivered
    struct HeldTouch {
        TouchPhase phase;
        int id;
        Vec2 at;
    };
    std::vector<HeldTouch> held_;
};

}  // namespace eng
