// The desktop game: a resizable, high-DPI window showing the 768 x 1024 design area whole
// (letterboxed), played with the mouse or a touch screen, with sound through SDL2_mixer.
// The window never gets smaller than kMinWindowScale of the design size, carries the game's
// icon, and is refused, in one line, when SDL finds no display to show it on.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/core/scene_manager.h"
#include "engine/core/services.h"

struct SDL_Window;

namespace eng {

struct DesktopOptions {
    std::string assetDir;
    std::unique_ptr<SettingsStore> store;  // default: a fresh store in memory
    float scale = 0;                       // window size over the design size; 0 fits the display
};

// The smallest window over the design size (288 x 384 points): the smallest buttons are still
// 22 points wide there.
inline constexpr float kMinWindowScale = 0.375f;

// The window's size over the design size. When `scale` is 0: the largest that fits `usable`
// (the display's free area) with a margin for the window's frame and title bar, never above the
// design size. A `scale` given above that fit (its window and frame would not fit `usable`) is
// brought down to it, to the hundredth below so that a message can name it exactly; with no
// `usable` known it is kept. Never below the minimum.
float windowScaleFor(Size design, float scale, Size usable);
// The window's size for a design size: the design size times windowScaleFor, in whole points.
Size windowSizeFor(Size design, float scale, Size usable);

// A display's free area in screen coordinates (origin top left, y down).
struct ScreenArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
struct ScreenPoint {
    int x = 0;
    int y = 0;
};
// Where a window of `size` opens: centred in `usable`, its top left corner never left of or above
// it, so that the title bar above that corner stays on the screen.
ScreenPoint windowPositionFor(Size size, ScreenArea usable);

// The folder of the running binary, ending in '/'; empty when SDL cannot tell.
std::string programFolder();

// Whether the video driver SDL chose shows a window someone can see: any driver but the
// offscreen and dummy ones, which count only when `requested` (SDL_VIDEODRIVER) names them.
bool showsWindow(std::string_view chosen, const char* requested);

// Says why the window game cannot start: one line on standard error ("mistletoe: " and
// `message`) and a message box where a display can show one, before the video is started. A box
// that cannot be shown is left out; SDL_VIDEODRIVER naming the offscreen or dummy driver shows
// none.
void refuseToStart(const std::string& message);

// The file of the window's icon in a resource folder.
inline constexpr const char* kWindowIconFile = "icons/mistletoe_64.png";

// What every game window gets: its minimum size and the icon from `assetDir` (a window without
// the icon file keeps the desktop's default).
void setWindowHabits(SDL_Window* window, const std::string& assetDir);

// Opens the window titled "Mistletoe" on the first display, sized by windowSizeFor for its free
// area and placed inside it by windowPositionFor. A `scale` too large for the free area is
// brought down, with one line on standard error saying so. Nothing when SDL refused (SDL_GetError
// says why).
SDL_Window* openGameWindow(float scale);

// Opens the window titled "Mistletoe" and its view before the launch step, then runs the frame
// loop until the window is closed; the store is flushed on the way out. Returns the exit status.
int runDesktop(Application& app, DesktopOptions options);

}  // namespace eng
