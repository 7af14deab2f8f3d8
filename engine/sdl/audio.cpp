/*
 * Plays one music track and a set of short effects through SDL_mixer. Nothing sounds until open()
 * has succeeded; before that the playback calls return at once, so a game without a device runs on
 * in silence. Files are found through the Resources given to open(). Effects stay loaded in a
 * cache until close(), while music keeps just the current track.
 */
#include "engine/sdl/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace eng {

namespace {

// The most effects that can sound at once.
constexpr int kChannels = 16;

// Turns a share into the mixer's scale of 0 to MIX_MAX_VOLUME (128): 0.5 gives 64, and 1.7 is
// clamped to 128.
int mixerVolume(float share) {
    return static_cast<int>(std::lround(std::clamp(share, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

void SdlAudio::MusicDeleter::operator()(_Mix_Music* m) const {
    Mix_FreeMusic(m);
}

void SdlAudio::ChunkDeleter::operator()(Mix_Chunk* c) const {
    Mix_FreeChunk(c);
}

SdlAudio::~SdlAudio() {
    close();
}

bool SdlAudio::open(Resources& resources) {
    // Set even when the device is already open, so a second call only changes where files are
    // looked up.
    resources_ = &resources;
    if (open_) return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        engineLog("no audio device (%s): the game runs silent", SDL_GetError());
        return false;
    }
    subsystem_ = true;
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        engineLog("no audio device (%s): the game runs silent", Mix_GetError());
        // open_ is still false here, so this undoes just the mixer and subsystem start.
        close();
        return false;
    }
    Mix_AllocateChannels(kChannels);
    open_ = true;
    return true;
}

// Undoes open() in reverse, guided by the two flags, so it also fits a half-finished open, and a
// second call finds nothing left to do.
void SdlAudio::close() {
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    // Sounds go before the device closes.
    chunks_.clear();
    music_.reset();
    musicFile_.clear();
    if (open_) Mix_CloseAudio();
    open_ = false;
    if (subsystem_) {
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystem_ = false;
    }
}

void SdlAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    // The same track, already sounding, plays on without a restart. If it is paused or has ended,
    // it starts again from the loaded data.
    if (music_ && file == musicFile_ && Mix_PlayingMusic() && !Mix_PausedMusic()) return;
    if (!music_ || file != musicFile_) {
        Mix_HaltMusic();
        music_.reset();
        musicFile_.clear();
        const auto path = resources_->existingPath(file);
        if (!path) return;
        music_.reset(Mix_LoadMUS(path->c_str()));
        if (!music_) {
            engineLog("music %s could not be loaded: %s", file.c_str(), Mix_GetError());
            return;
        }
        musicFile_ = file;
    }
    // For music the count is the number of plays, so 1 means once; for effects in playEffect it is
    // the number of repeats, so 0 means once.
    if (Mix_PlayMusic(music_.get(), loop ? -1 : 1) != 0) {
        engineLog("music %s could not be played: %s", file.c_str(), Mix_GetError());
    }
}

void SdlAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void SdlAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void SdlAudio::setMusicVolume(float volume) {
    if (open_) Mix_VolumeMusic(mixerVolume(volume));
}

// The cache owns the result, which stays valid until close(). A failure is stored as null, so the
// file is not looked up or loaded again.
Mix_Chunk* SdlAudio::chunk(std::string_view file) {
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second.get();
    std::unique_ptr<Mix_Chunk, ChunkDeleter> c;
    if (const auto path = resources_->existingPath(file)) {
        c.reset(Mix_LoadWAV(path->c_str()));
        if (!c) {
            engineLog("effect %.*s could not be loaded: %s", static_cast<int>(file.size()),
                      file.data(), Mix_GetError());
        }
    }
    return chunks_.emplace(std::string(file), std::move(c)).first->second.get();
}

void SdlAudio::playEffect(std::string_view file, bool loop, float /*pitch*/, float pan,
                          float gain) {
    if (!open_) return;
    Mix_Chunk* c = chunk(file);
    if (!c) return;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) return;  // every channel busy: this effect is dropped
    // Volume stays with a channel after its effect ends, so it is set for each new one.
    Mix_Volume(channel, mixerVolume(gain));
    const float p = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: pan 0.5 gives left 128 and right 255, and pan 0 leaves
    // both at 255.
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1 + p)));
    Mix_SetPanning(channel, left, right);
}

void SdlAudio::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

}  // namespace eng
