// Platform services: the settings store, the audio player and the ads bridge.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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

// The settings file's text. Parsing fills `values` and, in file order, the root's elements the
// store does not know (as read, to be written back); it is false, saying why, for content that
// does not parse (then the outputs hold whatever was read before the fault).
bool parseSettings(std::string_view text, SettingsMap& values, std::vector<std::string>& unknown,
                   std::string* why = nullptr);
std::string formatSettings(const SettingsMap& values, const std::vector<std::string>& unknown);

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

// One small XML file: <bool> and <int> elements (key, value) under <settings>.
// - The file is read at the first access. A missing file is a first run. Content that does not
//   parse is renamed aside (never deleted), reported once, and read as empty.
// - A file that exists but cannot be opened or read (permissions, a directory, a device, a loop
//   of links) is reported once and left exactly as it is: every flush then reports and writes
//   nothing.
// - An element inside <settings> the store does not know is read past and written back at
//   every save.
// - The file is the one the path resolves to, so a symlinked settings file is updated through its
//   link. A flush writes a new temporary file beside it (created exclusively, never through a
//   link), fsyncs it, renames it over the file and fsyncs the folder; a failed flush removes its
//   temporary file. Flushes on one file, from any number of stores and processes, take turns on
//   an advisory lock of "<file>.lock" beside it, and the holder removes the temporaries a killed
//   save left behind.
// - A get after a set returns the set value whatever a flush did.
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
    // The default place: $XDG_DATA_HOME/mistletoe/settings.xml (an absolute XDG_DATA_HOME),
    // else ~/.local/share/mistletoe/settings.xml (a non-empty HOME); nothing without either.
    static std::optional<std::string> defaultPath();
    // Test hook: fail a flush after the temporary file is written, before the rename; the
    // temporary is removed, as for any failed save.
    void failBeforeRenameForTest(bool on) { failBeforeRename_ = on; }

  private:
    void load();
    bool readFile(const std::string& file);
    std::string path_;
    bool loaded_ = false;
    bool failBeforeRename_ = false;
    // Why the file found at the first access is left alone; empty when it is not.
    std::string leftAlone_;
    // The elements the store does not know, as read, in file order.
    std::vector<std::string> unknown_;
};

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
