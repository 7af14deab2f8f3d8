// The settings store: a key-value store of bools and ints, in memory or in one small XML file.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/files.h"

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
    // Whether the store's file held an entry for `key` whose value it could not read (so the
    // key reads as missing although something was stored under it).
    virtual bool lostValue(std::string_view /*key*/) { return false; }
};

using SettingValue = std::variant<bool, int>;
using SettingsMap = std::map<std::string, SettingValue, std::less<>>;

// What the store reads is bounded: our files are under 1 KB.
inline constexpr std::size_t kMaxSettingsBytes = std::size_t{1} << 20;
inline constexpr int kMaxSettingsDepth = 32;      // elements nested, <settings> counting as 1
inline constexpr int kMaxSettingsEntries = 4096;  // elements directly under <settings>

// How much of a settings file's text the store can use.
enum class SettingsRead {
    Whole,     // every entry
    Partial,   // the entries that read; the others (a value no bool or int, no key) are skipped
    Unusable,  // nothing: not XML, another root element, or beyond the bounds above
};

// The settings file's text. Parsing fills `values` and, in file order, the root's elements the
// store does not know (their text as it stands in the file, to be written back). `why` says what
// could not be used: the reason for Unusable (the outputs are then empty), the first entry
// skipped for Partial (named by its key); `skipped`, the keys of the entries skipped. Only UTF-8
// is read.
SettingsRead parseSettings(std::string_view text, SettingsMap& values,
                           std::vector<std::string>& unknown, std::string* why = nullptr,
                           std::vector<std::string>* skipped = nullptr);
// The known entries one to a line, then the unknown elements as they were read.
std::string formatSettings(const SettingsMap& values, const std::vector<std::string>& unknown);

using KeySet = std::set<std::string, std::less<>>;

// What a save writes: formatSettings' text, within the bounds above so that parseSettings reads
// it back whole.
struct SavedSettings {
    std::string text;
    // What the text holds: the entries and the unknown elements kept, in their order.
    SettingsMap values;
    std::vector<std::string> unknown;
    std::size_t leftOut = 0;  // entries and unknown elements left out
    bool fits = true;         // false: no text is read back whole as the entries in `kept` (empty)
};
// A text beyond the bounds leaves out unknown elements and entries not in `kept`, the largest
// first (the later of equals first), until it is within them. The text is checked to read back
// whole as what it was made from.
SavedSettings boundedSettings(const SettingsMap& values, const std::vector<std::string>& unknown,
                              const KeySet& kept);

// The name of a file kept beside the file named `name` (its lock, a temporary, a copy set aside):
// `prefix`, `name` then `suffix`, with `name` cut where they would not fit a folder entry
// (NAME_MAX bytes). A cut name ends in "~" and a hash of the whole name, so that every game
// derives the same name and names cut alike still differ.
std::string siblingName(std::string_view name, std::string_view suffix,
                        std::string_view prefix = {});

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
// - One running game per file. A game claims the file before its launch: an exclusive flock of
//   "<file>.lock" beside the file, taken without waiting and held for the store's life (the
//   kernel drops it when the game dies). The lock file may be deleted or replaced under a running
//   game: a claim checks after the flock that the path still names the file it locked, and starts
//   again if not, and before each save the holder checks that its lock is still the one at the
//   path and claims it again, without waiting, if not. Another holder refuses a claim at once; a
//   save that finds one writes nothing and says so. A store that did not claim takes the lock at
//   its first save or set-aside.
// - The file is read at the first access, at most kMaxSettingsBytes of it. A missing file is a
//   first run. Content the store cannot wholly use is reported once and set aside: a second
//   name for it (a hard link, or a copy where links fail) is kept beside it, never deleted, and
//   the file stays in its place until a save replaces it, so a kill at any instant leaves a
//   whole file at the path. An entry whose value cannot be read costs that entry alone, the
//   others are used; content that is unusable (see SettingsRead) is read as empty.
// - A file that exists but cannot be opened or read (permissions, a directory, a device, a loop
//   of links) is reported once and left exactly as it is: every flush then reports and writes
//   nothing.
// - An element inside <settings> the store does not know is read past and written back, as it
//   was read, at every save.
// - A save never writes over a file that changed since this store read or wrote it (another
//   game that got in while the lock was gone, an editor, a restore from a backup): the store
//   remembers the FileStamp of what it left and, finding another, writes nothing and says so, at
//   every save. A file gone from the path loses nothing: the save writes it anew.
// - What a save writes reads back whole: beyond the bounds of a read, unknown elements and
//   entries this store neither read nor wrote are left out (see boundedSettings), the file that
//   holds them set aside first and the line saying so once.
// - A save whose bytes equal the file's writes nothing. Otherwise it writes a new hidden
//   temporary beside the file (created exclusively, never through a link) with the file's mode,
//   fsyncs it, renames it over the file and fsyncs the folder; a failed flush removes its
//   temporary. The holder of the lock removes the temporaries a killed save left: regular files
//   named exactly as the store names them, never another file.
// - The file is the one the path resolves to, so a symlinked settings file is updated through its
//   link. Every file beside it is named by siblingName, so any name the folder takes works. The
//   folders it makes for the file are made 0700; folders that exist are left as they are.
// - A get after a set returns the set value whatever a flush did.
// - Its messages quote the path through shortenedPath.
class FileStore : public MemoryStore {
  public:
    // The file is read at the first access, so its report reaches the trace.
    explicit FileStore(std::string path) : path_(std::move(path)) {}
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;
    // Takes the file for this game, making its folder first. False, with a one-line reason
    // naming the file in `why`, only when another running game holds it; a lock that cannot be
    // taken for any other reason (a read-only folder) is no refusal, and the saves report it.
    bool claim(std::string* why = nullptr);
    bool getBool(std::string_view key) override;
    void setBool(std::string_view key, bool value) override;
    int getInt(std::string_view key) override;
    void setInt(std::string_view key, int value) override;
    bool flush() override;
    bool lostValue(std::string_view key) override;
    const std::string& path() const { return path_; }
    // The default place: $XDG_DATA_HOME/mistletoe/settings.xml (an absolute XDG_DATA_HOME),
    // else ~/.local/share/mistletoe/settings.xml (a non-empty HOME); nothing without either.
    static std::optional<std::string> defaultPath();
    // Test hook: fail a flush after the temporary file is written, before the rename; the
    // temporary is removed, as for any failed save.
    void failBeforeRenameForTest(bool on) { failBeforeRename_ = on; }
    // Test hook: a file system without hard links, where a file set aside is copied.
    void linksFailForTest(bool on) { linksFailForTest_ = on; }

  private:
    void load();
    bool readFile(const std::string& file);
    void touch(std::string_view key);
    // Keeps the file as it is under a new name beside it, `stem` and the first free number, in
    // `aside`; false, with errno, when neither a link nor a copy could be made.
    bool keepAside(const std::string& file, std::string_view stem, std::string& aside);
    // Holds the lock of `file` (taking it without waiting if it is not held yet); false, with
    // the errno in `error` (EWOULDBLOCK: another holder), when it cannot be taken.
    bool holdLock(const std::string& file, int& error);
    std::string path_;
    bool loaded_ = false;
    bool failBeforeRename_ = false;
    bool linksFailForTest_ = false;
    // The held lock file's descriptor; -1 until it is taken.
    int lockFd_ = -1;
    // Why the file found at the first access is left alone; empty when it is not.
    std::string leftAlone_;
    // The elements the store does not know, as read, in file order.
    std::vector<std::string> unknown_;
    // The keys of the entries read past for a value the store cannot hold.
    std::vector<std::string> lost_;
    // The keys read or written through this store: a save keeps them whatever it leaves out.
    KeySet touched_;
    // What this store last found at the path or wrote there: no file (a first run), or the
    // file's stamp and its bytes when they were read whole.
    std::optional<FileStamp> left_;
    std::string leftText_;
    // Whether the file at the path has a copy set aside already.
    bool keptAside_ = false;
};

}  // namespace eng
