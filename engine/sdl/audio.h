// Sound through SDL2_mixer: one music track (looped or once) and effects on mixer channels.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/resources.h"
#include "engine/core/services.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlAudio final : public AudioPlayer {
  public:
    SdlAudio() = default;
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    // Opens the audio device, reading sounds from `resources`. Without a device the game stays
    // silent and running; that is reported once as an engine line.
    bool open(Resources& resources);
    bool isOpen() const { return open_; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    // 0 to 1, kept for the tracks that follow.
    void setMusicVolume(float volume) override;
    // Pitch is not supported by the mixer and is ignored; pan runs -1 (left) to 1 (right).
    void playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;

    // The track last asked for, while it plays or is paused.
    const std::string& currentMusic() const { return musicFile_; }

  private:
    struct MusicDeleter {
        void operator()(_Mix_Music* m) const;
    };
    struct ChunkDeleter {
        void operator()(Mix_Chunk* c) const;
    };
    Mix_Chunk* chunk(std::string_view file);
    void close();

    Resources* resources_ = nullptr;
    bool subsystem_ = false;
    bool open_ = false;
    std::unique_ptr<_Mix_Music, MusicDeleter> music_;
    std::string musicFile_;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept {
            return std::hash<std::string_view>{}(s);
        }
    };
    // Effects loaded once; null for a file that could not be loaded (reported once).
    std::unordered_map<std::string, std::unique_ptr<Mix_Chunk, ChunkDeleter>, NameHash,
                       std::equal_to<>>
        chunks_;
};

}  // namespace eng
