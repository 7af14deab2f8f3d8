// The sound switch of the title screen and of the pause menu.
#pragma once

#include <functional>

namespace common {

// Turns the sound off when MUSIC is 1 (the click plays first and is stopped at once with every
// other effect) or on when MUSIC is 0 (silently), and has `show` draw the new state: before the
// music volume changes (the pause menu) or after (the title).
enum class ShowState { BeforeVolume, AfterVolume };
void switchSound(ShowState when, const std::function<void(bool soundOn)>& show);

}  // namespace common
