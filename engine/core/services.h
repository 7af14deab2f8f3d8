// Platform services: the settings store, the audio player and the ads bridge.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace eng {

// Key-value store of bools and ints; missing keys read as false and 0.
class SettingsStore {
  public:
    virtual ~SettingsStore() = default;
    virtual bool getBool(std::string_view key) = 0;
    virtual void setBool(std::string_view key, bool value) = 0;
    virtual int getInt(std::string_view key) = 0;
    virtual void setInt(std::string_view key, int value) = 0;
    // Makes the values durable; false when that failed (the values stay readable).
    virtual bool flush() = 0;
};

using SettingValue = std::variant<bool, int>;
using SettingsMap = std::map<std::string, SettingValue, std::less<>>;

// Values in memory; flush keeps them (the runner's default store).
class MemoryStore : public SettingsStore {
  public:
    bool getBool(std::string_view key) override;
    void setBool(std::string_view key, bool value) override;
    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    bool flush() override { return true; }
    const SettingsMap& values() const { return values_; }

  protected:
    SettingsMap values_;
};

// One small XML file, written atomically (temporary file, fsync, rename) on flush. A file that
// cannot be read is renamed aside (never deleted), reported once, and read as empty.
class FileStore : public MemoryStore {
  public:
    // The file is read at the first access, so its report reaches the trace.
    explicit FileStore(std::string path) : path_(std::move(path)) {}
    bool getBool(std::string_view key) override;
    void setBool(std::string_view key, bool value) override;
    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    bool flush() override;
    const std::string& path() const { return path_; }
    // The default place: $XDG_DATA_HOME/mistletoe/settings.xml, else
    // ~/.local/share/mistletoe/settings.xml.
    static std::string defaultPath();
    // Test hook: stop a flush after the temporary file is written, before the rename.
    void failBeforeRenameForTest(bool on) { failBeforeRename_ = on; }

  private:
    void load();
    std::string path_;
    bool loaded_ = false;
    bool failBeforeRename_ = false;
};

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;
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
class SilentAudio : public AudioEngine {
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
