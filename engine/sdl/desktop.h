// The desktop game: a resizable, high-DPI window showing the 768 x 1024 design area whole
// (letterboxed), played with the mouse or a touch screen, with sound through SDL2_mixer.
#pragma once

#include <memory>
#include <string>

#include "engine/core/director.h"
#include "engine/core/services.h"

namespace eng {

struct DesktopOptions {
    std::string assetDir;
    std::unique_ptr<SettingsStore> store;  // default: a fresh store in memory
    float scale = 0;                       // window size over the design size; 0 fits the display
};

// The window's size for a design size: `scale` times it, or when `scale` is 0 the largest that
// fits `usable` (the display's free area), never above the design size.
Size windowSizeFor(Size design, float scale, Size usable);

// Opens the window titled "Mistletoe" and its view before the launch step, then runs the frame
// loop until the window is closed; the store is flushed on the way out. Returns the exit status.
int runDesktop(Application& app, DesktopOptions options);

}  // namespace eng
