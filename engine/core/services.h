// Platform services: the audio player and the ads bridge (the settings store has its own
// header, included here since every engine has one of each).
#pragma once

#include <string>
#include <string_view>

#include "engine/core/settings_store.h"

namespace eng {

class AudioPlayer {
  public:
    virtual ~AudioPlayer() = default;
    // Asking for the track that is already playing keeps it playing.
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume) = 0;
    virtual void playEffect(std::string_view file, bool loop, float pitch, float pan,
                            float gain) = 0;
    virtual void stopAllEffects() = 0;
};

// Plays nothing (the headless backend; the trace records every call).
class SilentAudio : public AudioPlayer {
  public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    void playEffect(std::string_view, bool, float, float, float) override {}
    void stopAllEffects() override {}
};

}  // namespace eng

// The host's ads bridge. Ours logs each request; no ad is shown and no result is read.
class AdsService {
  public:
    static void showBanner(int position);
    static void showAdMobFullscreen();
    static void showChartboostFullscreen();
};
