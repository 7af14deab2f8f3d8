// Sound through SDL2_mixer, with SDL's dummy audio driver; without a device the game stays
// silent and running.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "engine/core/engine.h"
#include "engine/sdl/audio.h"
#include "tests/sdl/sdl_support.h"

namespace {

// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) old_ = old;
        setenv(name, value, 1);
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

class Audio : public ::testing::Test {
  protected:
    Audio() {
        sdltest::writeWav(dir_.file("tune.wav"));
        sdltest::writeWav(dir_.file("bell.wav"));
        env_ = std::make_unique<sdltest::EngineWithTrace>(dir_.path().string());
    }
    sdltest::TempDir dir_;
    std::unique_ptr<sdltest::EngineWithTrace> env_;
};

TEST_F(Audio, WithoutADeviceTheGameRunsSilentWithOneLogLine) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    eng::SdlAudio audio;
    EXPECT_FALSE(audio.open(env_->engine->resources()));
    audio.setMusicVolume(0.5f);
    audio.playMusic("tune.wav", true);
    audio.pauseMusic();
    audio.resumeMusic();
    audio.playEffect("bell.wav", false, 1, 0, 1);
    audio.stopAllEffects();
    const auto lines = env_->lines("engine");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("no audio device", 0), 0u) << lines[0];
    EXPECT_TRUE(audio.currentMusic().empty());
}

TEST_F(Audio, MusicAndEffectsReachTheMixer) {
    eng::SdlAudio audio;
    ASSERT_TRUE(audio.open(env_->engine->resources())) << SDL_GetError();

    audio.setMusicVolume(0.5f);
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    audio.setMusicVolume(7);  // clamped
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME);

    audio.playMusic("tune.wav", true);
    EXPECT_EQ(audio.currentMusic(), "tune.wav");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    audio.pauseMusic();
    EXPECT_EQ(Mix_PausedMusic(), 1);
    audio.resumeMusic();
    EXPECT_EQ(Mix_PausedMusic(), 0);

    // A looped effect plays until every effect is stopped; the music plays on.
    audio.playEffect("bell.wav", true, 1, -0.5f, 0.8f);
    audio.playEffect("bell.wav", true, 1, 0, 1);
    EXPECT_EQ(Mix_Playing(-1), 2);
    audio.stopAllEffects();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 1);

    // A missing sound is reported once, however often it is asked for.
    audio.playEffect("nowhere.wav", false, 1, 0, 1);
    audio.playEffect("nowhere.wav", false, 1, 0, 1);
    EXPECT_EQ(env_->lines("engine"), (std::vector<std::string>{"missing resource nowhere.wav"}));
}

}  // namespace
