// Desktop input: the mouse is finger 0, SDL touch fingers get their own small ids, and window
// events drive the background and foreground steps.
#pragma once

#include <cstdint>
#include <map>
#include <optional>

#include "engine/core/director.h"
#include "engine/core/types.h"

union SDL_Event;

namespace eng {

class Engine;

// A window point (origin top left; points, not pixels) to design space through the view's
// letterbox; nothing when it falls outside the design area. `pixelsPerPoint` is the drawable
// size over the window size (above 1 on high-DPI screens).
std::optional<Vec2> windowToDesign(const View& view, Vec2 point, float pixelsPerPoint);

class SdlInput {
  public:
    // The window's size in points and its drawable size in pixels.
    void setWindowSize(Size points, Size pixels);

    // Turns one event into queued engine input. The mouse events SDL makes up from touches,
    // and the touch events it makes up from the mouse, are dropped, so one press is one touch;
    // a press outside the design area is ignored until it is released. Minimising or hiding
    // the window cancels the touches held and queues the background step; showing it again
    // queues the foreground step. Returns false when the window was closed.
    bool handle(const SDL_Event& event, Engine& engine);

    bool inBackground() const { return background_; }

  private:
    // A window point in design space, inside the design area or not; nothing without a view.
    std::optional<Vec2> designPoint(Engine& engine, Vec2 point) const;
    // Where a press may begin: inside the design area only.
    std::optional<Vec2> pressPoint(Engine& engine, Vec2 point) const;
    void toBackground(Engine& engine);
    void toForeground(Engine& engine);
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
};

}  // namespace eng
