// Sound effects as every screen and level plays them.
#pragma once

#include <string_view>

// Plays `file` once at pitch 1.0, pan 0.0 and gain 1.0, only while MUSIC is 1.
void playEffect(std::string_view file);
