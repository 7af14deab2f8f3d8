/*
 * Keeps boolean and integer settings in memory or in an XML file, and puts ad requests in the
 * trace. FileStore loads its file on first access and then works on the map it inherits; changed
 * values reach the disk only in flush, which writes a temporary under a lock and renames it over
 * the file. A file that exists but cannot be opened or read sets leftAlone_, and flush then
 * refuses to write. Content that does not parse is moved aside instead, and the store starts
 * empty.
 */
#include "engine/core/services.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

bool MemoryStore::getBool(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    // An int stored under the key counts as true unless it is 0, so -1 reads as true.
    return std::get<int>(it->second) != 0;
}

void MemoryStore::setBool(std::string_view key, bool value) {
    // The stored type changes with the value: a key last set as an int holds a bool from here on.
    values_.insert_or_assign(std::string(key), value);
}

int MemoryStore::getInt(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return 0;
    if (const int* i = std::get_if<int>(&it->second)) return *i;
    return std::get<bool>(it->second) ? 1 : 0;
}

void MemoryStore::setInt(std::string_view key, int value) {
    values_.insert_or_assign(std::string(key), value);
}

bool FileStore::getBool(std::string_view key) {
    load();
    return MemoryStore::getBool(key);
}

void FileStore::setBool(std::string_view key, bool value) {
    // Loading must come first: a later load would replace the whole map and lose this value.
    load();
    MemoryStore::setBool(key, value);
}

int FileStore::getInt(std::string_view key) {
    load();
    return MemoryStore::getInt(key);
}

void FileStore::setInt(std::string_view key, int value) {
    load();
    MemoryStore::setInt(key, value);
}

std::optional<std::string> FileStore::defaultPath() {
    fs::path base;
    // A relative XDG_DATA_HOME is ignored and HOME is tried instead, so the settings do not depend
    // on the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        return std::nullopt;
    }
    return (base / "mistletoe" / "settings.xml").string();
}

namespace {

// One bad element rejects the whole document, possibly after some entries were added to the
// outputs, so the caller should pass containers it can throw away.
bool readElements(const pugi::xml_document& doc, SettingsMap& out,
                  std::vector<std::string>& unknown) {
    const pugi::xml_node root = doc.child("settings");
    if (!root) return false;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        const bool isBool = std::strcmp(n.name(), "bool") == 0;
        if (!isBool && std::strcmp(n.name(), "int") != 0) {
            // Kept as read, for the next save to write back.
            std::ostringstream element;
            n.print(element, "", pugi::format_raw);
            unknown.push_back(element.str());
            continue;
        }
        const pugi::xml_attribute key = n.attribute("key");
        const pugi::xml_attribute value = n.attribute("value");
        if (!key || !value) return false;
        const std::string v = value.value();
        if (isBool) {
            if (v != "true" && v != "false") return false;
            // A key that appears twice keeps its last value, even when the two elements differ in
            // type.
            out.insert_or_assign(key.value(), v == "true");
        } else {
            char* end = nullptr;
            // strtol leaves errno alone on success, so an old error would otherwise be taken for
            // an overflow.
            errno = 0;
            const long i = std::strtol(v.c_str(), &end, 10);
            // "12x" stops at the x and is refused; an empty value needs its own test because its
            // end is already the terminator. Where long has 64 bits, 3000000000 converts without
            // an error and only the range test catches it.
            if (v.empty() || *end != '\0' || errno != 0 || i < INT32_MIN || i > INT32_MAX) {
                return false;
            }
            out.insert_or_assign(key.value(), static_cast<int>(i));
        }
    }
    return true;
}

// The file a path names once its links are followed; the last link may dangle. A loop of links
// is returned as it is, for opening it to fail.
std::string followLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) return path;
        // A relative target counts from the folder of the link: /a/s.xml pointing to b/s.xml gives
        // /a/b/s.xml.
        path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    return path;
}

// An exclusive flock on a lock file, held for the life of the object; closing releases it.
class FileLock {
  public:
    // The lock file is created when absent and is not deleted on release, so that processes taking
    // turns lock the same file. A symbolic link at its name makes the open fail.
    explicit FileLock(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600)) {
        if (fd_ < 0) {
            error_ = errno;
            return;
        }
        // Waits as long as another process holds the lock; a signal only restarts the wait.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            ::close(fd_);
            fd_ = -1;
            return;
        }
    }
    ~FileLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;
    bool held() const { return fd_ >= 0; }
    int error() const { return error_; }

  private:
    int fd_;
    int error_ = 0;
};

// The temporaries of `file` are "<file>.tmp-" and six characters (mkostemp's).
constexpr std::string_view kTempInfix = ".tmp-";
// Also the number of X characters flush appends to the template, which mkostemp requires to be
// six.
constexpr std::size_t kTempSuffixLength = 6;

// Removes the temporaries a killed save left; only the holder of the lock may call it.
void removeLeftTemporaries(const fs::path& file) {
    // Without the lock, the temporary of a save still in progress elsewhere would match too and be
    // deleted under it.
    const std::string prefix = file.filename().string() + std::string(kTempInfix);
    const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Prefix and exact length must both fit: settings.xml.tmp-aB3dE9 goes, while the .lock and
        // .unreadable-1 files stay.
        if (name.size() == prefix.size() + kTempSuffixLength && name.starts_with(prefix)) {
            ::unlink(it->path().c_str());
        }
    }
}

// Writes all of `data` to `fd` and makes it durable; closes `fd`; false on any failure.
bool writeDurably(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // write may take only part of the data, so each round continues from the bytes already
        // done.
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // close can overwrite errno, so the cause is saved across it for the caller's message.
            // A write of 0 bytes sets no errno and is reported as EIO.
            const int error = n < 0 ? errno : EIO;
            ::close(fd);
            errno = error;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    // The data must be on disk before flush renames the file, or a crash could leave the final
    // name on incomplete content.
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    const bool closed = ::close(fd) == 0;
    // A sync error takes precedence over whatever close left in errno; if only close failed, its
    // own error stands.
    if (!synced) errno = error;
    return synced && closed;
}

// Reads an open file to its end; false (errno set) on a read error.
bool readAll(int fd, std::string& out) {
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

// On failure the outputs may be partly filled, and `why`, when given, gets the parser's message or
// "unexpected content". Empty text fails as well, as it has no settings root.
bool parseSettings(std::string_view text, SettingsMap& values, std::vector<std::string>& unknown,
                   std::string* why) {
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed = doc.load_buffer(text.data(), text.size());
    if (parsed && readElements(doc, values, unknown)) return true;
    if (why) *why = parsed ? "unexpected content" : parsed.description();
    return false;
}

std::string formatSettings(const SettingsMap& values, const std::vector<std::string>& unknown) {
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : values) {
        const bool isBool = std::holds_alternative<bool>(value);
        pugi::xml_node n = root.append_child(isBool ? "bool" : "int");
        n.append_attribute("key") = key.c_str();
        if (isBool) {
            n.append_attribute("value") = std::get<bool>(value) ? "true" : "false";
        } else {
            n.append_attribute("value") = std::get<int>(value);
        }
    }
    // Elements of other kinds follow all known values, so their place among them in the file read
    // is not kept.
    for (const std::string& element : unknown)
        root.append_buffer(element.data(), element.size());
    std::ostringstream out;
    doc.save(out, "  ");
    return out.str();
}

void FileStore::load() {
    if (loaded_) return;
    // Set before reading, so a failed load is not repeated and cannot replace values set since.
    loaded_ = true;
    // A file replaced by another game while this one set it aside is read again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Links are followed anew on each attempt, as the path may lead to another file by then.
        if (readFile(followLinks(path_))) return;
    }
    // Still changing under us: another game is saving it. Writing over it would lose its save.
    leftAlone_ = "it kept changing while being read";
    engineLog("settings file %s could not be read (%s); progress will not be saved", path_.c_str(),
              leftAlone_.c_str());
}

// True means the outcome is settled, whether loaded, absent, left alone or set aside. False means
// only that the file at the path is no longer the one read, and load tries again.
bool FileStore::readFile(const std::string& file) {
    // Non-blocking, so that a pipe at the path cannot hang the game; nothing is read from one.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // leftAlone_ stays empty here, so the first flush may create the file.
        if (errno == ENOENT || errno == ENOTDIR) return true;  // nothing there: a first run
        leftAlone_ = std::strerror(errno);
    }
    struct stat st {};
    std::string content;
    if (fd >= 0) {
        // Asked of the open descriptor, so type and identity belong to the very file being read,
        // whatever happens to the path.
        if (::fstat(fd, &st) != 0) {
            leftAlone_ = std::strerror(errno);
        } else if (!S_ISREG(st.st_mode)) {
            leftAlone_ = S_ISDIR(st.st_mode) ? "a folder" : "not a regular file";
        } else if (!readAll(fd, content)) {
            leftAlone_ = std::strerror(errno);
        }
        ::close(fd);
    }
    if (!leftAlone_.empty()) {
        engineLog(
            "settings file %s could not be opened (%s); it is left as it is and progress "
            "will not be saved",
            path_.c_str(), leftAlone_.c_str());
        return true;
    }

    // Parsed into locals, so a document rejected halfway leaves the store untouched.
    SettingsMap loaded;
    std::vector<std::string> unknown;
    std::string why;
    if (parseSettings(content, loaded, unknown, &why)) {
        values_ = std::move(loaded);
        unknown_ = std::move(unknown);
        return true;
    }
    // Keep the unreadable file for inspection; start from an empty store. Under the lock, so a
    // save of another game cannot land between the check and the rename.
    const FileLock lock(file + ".lock");
    if (!lock.held()) {
        leftAlone_ = std::string("could not be locked: ") + std::strerror(lock.error());
        engineLog("settings file %s could not be read (%s) and is left as it is: it %s",
                  path_.c_str(), why.c_str(), leftAlone_.c_str());
        return true;
    }
    struct stat now {};
    // A save puts a new file in place by rename, which changes the inode. A different inode or
    // device, or no file at all, means the bad content read is not what the path now holds.
    if (::lstat(file.c_str(), &now) != 0 || now.st_dev != st.st_dev || now.st_ino != st.st_ino) {
        return false;
    }
    std::error_code ec;
    std::string aside;
    // Takes the first free number: with -1 and -2 present the file becomes -3. Link status is used
    // so that a dangling link also counts as taken.
    for (int i = 1;; ++i) {
        aside = file + ".unreadable-" + std::to_string(i);
        if (!fs::exists(fs::symlink_status(aside, ec))) break;
    }
    fs::rename(file, aside, ec);
    if (ec) {
        engineLog("settings file %s could not be read (%s) and could not be moved aside: %s",
                  path_.c_str(), why.c_str(), ec.message().c_str());
    } else {
        engineLog("settings file %s could not be read (%s); moved aside to %s", path_.c_str(),
                  why.c_str(), aside.c_str());
    }
    return true;
}

bool FileStore::flush() {
    // Without this, a flush before any access would write an empty store over the saved settings.
    load();
    if (!leftAlone_.empty()) {
        engineLog("settings file %s not saved: it is left as it is (%s)", path_.c_str(),
                  leftAlone_.c_str());
        return false;
    }
    const std::string text = formatSettings(values_, unknown_);
    // Renaming over a link would replace the link itself, so the save goes to the file it leads
    // to.
    const std::string file = followLinks(path_);
    const fs::path target(file);
    std::error_code ec;
    // The folders must exist before the lock file can be created in them; a failure here shows up
    // as a failed lock.
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

    // Held until the method returns, so clean-up, writing and rename form one turn among processes
    // that use this lock.
    const FileLock lock(file + ".lock");
    if (!lock.held()) {
        engineLog("settings file %s could not be locked: %s", path_.c_str(),
                  std::strerror(lock.error()));
        return false;
    }
    // A missing file passes, since lstat then fails. A pipe or other special file is refused
    // because the rename would replace it.
    if (struct stat st{}; ::lstat(file.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        engineLog("settings file %s not saved: it is not a regular file", path_.c_str());
        return false;
    }
    removeLeftTemporaries(target);

    // The temporary sits beside the target because rename works only within one file system.
    // mkostemp overwrites the X characters in this string, which later holds the real name.
    std::string tmp = file + std::string(kTempInfix) + std::string(kTempSuffixLength, 'X');
    // Created exclusively: a link or file already at the name is never written through.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    // The file's own name in the message: the temporary's is random, and the trace must not be.
    if (fd < 0) {
        engineLog("settings file %s could not be written: %s", path_.c_str(), std::strerror(errno));
        return false;
    }
    if (!writeDurably(fd, text)) {
        engineLog("settings file %s could not be written: %s", path_.c_str(), std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // With this flag set the save ends as if interrupted before the rename: the temporary is
    // removed, the old file stays as it was and the result is false.
    if (failBeforeRename_) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename swaps the file in one step, so a reader opening the path finds either the
    // complete old settings or the complete new ones.
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        engineLog("settings file %s could not be replaced: %s", path_.c_str(),
                  std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    // Errors are ignored here: the new file is already in place, so the save still counts as done.
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace eng

void AdsService::showBanner(int position) {
    // All this call does is emit a trace entry, with the position as given: 2 becomes "banner 2".
    eng::Engine::current().trace().emit("ad", "banner " + std::to_string(position));
}

void AdsService::showAdMobFullscreen() {
    eng::Engine::current().trace().emit("ad", "admob-fullscreen");
}

void AdsService::showChartboostFullscreen() {
    // Only the text of the entry tells this call from the AdMob one.
    eng::Engine::current().trace().emit("ad", "chartboost-fullscreen");
}
