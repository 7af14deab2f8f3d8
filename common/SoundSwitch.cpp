#include "common/SoundSwitch.h"

#include "common/Progress.h"
#include "common/Sound.h"
#include "engine/core/engine.h"

namespace common {

void switchSound(const std::function<void(bool soundOn)>& show) {
    eng::AudioPlayer& audio = eng::Engine::current().audio();
    if (MUSIC == 1) {
        playEffect("Otherbutton.mp3");
        MUSIC = 0;
        show(false);
        audio.setMusicVolume(0);
        audio.stopAllEffects();
    } else if (MUSIC == 0) {
        MUSIC = 1;
        show(true);
        audio.setMusicVolume(1.0f);
    }
}

}  // namespace common
