/*
 * Flips MUSIC between 1 and 0 and brings the volume, the effects and the drawn state in line with
 * it.
 */
#include "common/SoundSwitch.h"

#include "common/Progress.h"
#include "common/Sound.h"
#include "engine/core/engine.h"

namespace common {

void switchSound(ShowState when, const std::function<void(bool soundOn)>& show) {
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    const bool first = when == ShowState::BeforeVolume;
    if (MUSIC == 1) {
        // playEffect is silent once MUSIC is 0, so the click has to come before the change.
        playEffect("Otherbutton.mp3");
        MUSIC = 0;
        if (first) show(false);
        audio.setMusicVolume(0);
        audio.stopAllEffects();
        if (!first) show(false);
    } else if (MUSIC == 0) {
        MUSIC = 1;
        if (first) show(true);
        audio.setMusicVolume(1.0f);
        if (!first) show(true);
    }
}

}  // namespace common
