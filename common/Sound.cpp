/*
 * Hands effects to the audio player and drops them unless MUSIC is 1.
 */
#include "common/Sound.h"

#include "common/Progress.h"
#include "engine/core/engine.h"

void playEffect(std::string_view file) {
    if (MUSIC != 1) return;
    eng::Engine::current().audio().playEffect(file, false, 1.0f, 0.0f, 1.0f);
}
