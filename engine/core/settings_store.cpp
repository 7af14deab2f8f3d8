#include "engine/core/settings_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <pugixml.hpp>
#include <sstream>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/log.h"

namespace eng {

namespace fs = std::filesystem;

bool MemoryStore::getBool(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return false;
    if (const bool* b = std::get_if<bool>(&it->second)) return *b;
    return std::get<int>(it->second) != 0;
}

void MemoryStore::setBool(std::string_view key, bool value) {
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

std::optional<std::string> FileStore::defaultPath() {
    fs::path base;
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

// Why a file over kMaxSettingsBytes is unusable.
constexpr const char* kTooLarge = "larger than 1 MiB";

// Text from the file quoted in a message: shortened, control bytes shown as '?', so that the
// message stays one short line.
std::string inQuotes(std::string_view text) {
    std::string out = shortenedPath(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return '"' + out + '"';
}

// Appends `code` (a character's number, U+10FFFF at most) in UTF-8.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
        return;
    }
    static constexpr unsigned kLead[] = {0, 0xC0, 0xE0, 0xF0};  // by the bytes that follow
    const int tail = code < 0x800 ? 1 : code < 0x10000 ? 2 : 3;
    out += static_cast<char>(kLead[tail] | (code >> (6 * tail)));
    for (int k = tail - 1; k >= 0; --k)
        out += static_cast<char>(0x80 | ((code >> (6 * k)) & 0x3F));
}

// `raw` with its character references (&lt; &#10; &#x41; ...) replaced; false for a reference to
// a character a string cannot hold (NUL, a surrogate, beyond U+10FFFF). An '&' that starts no
// reference stays as it is.
bool decodeReferences(std::string_view raw, std::string& out) {
    static constexpr std::pair<std::string_view, char> kNamed[] = {
        {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
    out.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
        // A reference is short: looking further would make a long value cost its square.
        const std::size_t near =
            raw[i] == '&' ? raw.substr(i, 32).find(';') : std::string_view::npos;
        const std::size_t semi = near == std::string_view::npos ? near : i + near;
        if (semi == std::string_view::npos) {
            out += raw[i];
            continue;
        }
        const std::string_view name = raw.substr(i + 1, semi - i - 1);
        bool replaced = false;
        for (const auto& [entity, c] : kNamed) {
            if (name == entity) {
                out += c;
                replaced = true;
            }
        }
        if (!replaced && name.size() >= 2 && name[0] == '#') {
            const bool hex = name[1] == 'x';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t code = 0;
            const char* end = digits.data() + digits.size();
            const auto [ptr, ec] = std::from_chars(digits.data(), end, code, hex ? 16 : 10);
            if (!digits.empty() && ec != std::errc::invalid_argument && ptr == end) {
                if (ec != std::errc{} || code == 0 || code > 0x10FFFF ||
                    (code >= 0xD800 && code <= 0xDFFF)) {
                    return false;
                }
                appendUtf8(out, code);
                replaced = true;
            }
        }
        if (replaced) {
            i = semi;
        } else {
            out += raw[i];
        }
    }
    return true;
}

// One past the end of the element whose start tag begins at text[start], or npos. The text is
// one pugixml parsed, so a plain scan finds it: markup starts at '<', quoted attribute values may
// hold '<', '>' and '/', and comments, CDATA sections and processing instructions run to their own
// closers.
std::size_t elementEnd(std::string_view text, std::size_t start) {
    constexpr std::size_t npos = std::string_view::npos;
    int depth = 0;
    for (std::size_t i = start; (i = text.find('<', i)) != npos;) {
        const std::string_view rest = text.substr(i);
        std::size_t close = npos;
        if (rest.starts_with("<!--")) {
            close = text.find("-->", i + 4);
            i = close == npos ? npos : close + 3;
        } else if (rest.starts_with("<![CDATA[")) {
            close = text.find("]]>", i + 9);
            i = close == npos ? npos : close + 3;
        } else if (rest.starts_with("<?")) {
            close = text.find("?>", i + 2);
            i = close == npos ? npos : close + 2;
        } else if (rest.starts_with("</")) {
            close = text.find('>', i);
            if (close == npos) return npos;
            i = close + 1;
            if (--depth == 0) return i;
        } else {
            char quote = 0;
            std::size_t j = i + 1;
            for (; j < text.size(); ++j) {
                const char c = text[j];
                if (quote) {
                    if (c == quote) quote = 0;
                } else if (c == '"' || c == '\'') {
                    quote = c;
                } else if (c == '>') {
                    break;
                }
            }
            if (j == text.size()) return npos;
            const bool empty = text[j - 1] == '/';
            i = j + 1;
            if (!empty) {
                ++depth;
            } else if (depth == 0) {
                return i;
            }
        }
        if (i == npos || depth < 0) return npos;
    }
    return npos;
}

// Whether any element of `doc` is nested deeper than kMaxSettingsDepth (a walk without recursion).
bool nestedTooDeep(pugi::xml_document& doc) {
    struct Walker : pugi::xml_tree_walker {
        bool tooDeep = false;
        bool for_each(pugi::xml_node& node) override {
            // The document's own children are at depth 0.
            tooDeep = node.type() == pugi::node_element && depth() + 1 > kMaxSettingsDepth;
            return !tooDeep;
        }
    } walker;
    doc.traverse(walker);
    return walker.tooDeep;
}

// One <bool> or <int> entry into `out`; false, saying why in `fault`, for one the store cannot
// hold.
bool readEntry(pugi::xml_node n, bool isBool, SettingsMap& out, std::string& fault,
               std::string& key) {
    const pugi::xml_attribute keyAttribute = n.attribute("key");
    const pugi::xml_attribute valueAttribute = n.attribute("value");
    key.clear();
    if (!keyAttribute) {
        fault = "an entry has no key";
        return false;
    }
    if (!decodeReferences(keyAttribute.value(), key)) {
        key.clear();
        fault = "an entry's key holds a character no key can";
        return false;
    }
    std::string v;
    if (!valueAttribute) {
        fault = inQuotes(key) + " has no value";
        return false;
    }
    if (!decodeReferences(valueAttribute.value(), v)) {
        fault = inQuotes(key) + " holds a character no value can";
        return false;
    }
    if (isBool) {
        if (v != "true" && v != "false") {
            fault = inQuotes(key) + " holds " + inQuotes(v) + ", not true or false";
            return false;
        }
        out.insert_or_assign(std::move(key), v == "true");
        return true;
    }
    char* end = nullptr;
    errno = 0;
    const long i = std::strtol(v.c_str(), &end, 10);
    if (v.empty() || *end != '\0' || errno != 0 || i < INT32_MIN || i > INT32_MAX) {
        fault = inQuotes(key) + " holds " + inQuotes(v) + ", not an int";
        return false;
    }
    out.insert_or_assign(std::move(key), static_cast<int>(i));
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
        path = (target.is_absolute() ? target : fs::path(path).parent_path() / target).string();
    }
    return path;
}

// The path of the file named siblingName(file's name, suffix, prefix) in the folder of `file`.
std::string besideFile(const std::string& file, std::string_view suffix,
                       std::string_view prefix = {}) {
    const fs::path p(file);
    const std::string name = siblingName(p.filename().string(), suffix, prefix);
    return p.has_parent_path() ? (p.parent_path() / name).string() : name;
}

std::string folderOf(const std::string& file) {
    const fs::path p(file);
    return p.has_parent_path() ? p.parent_path().string() : ".";
}

// The temporaries of `file` are hidden names with a marker of ours, made from this template
// (mkostemp fills the six X with letters and digits), so that no file a person names is taken
// for one.
constexpr std::string_view kTempPrefix = ".";
constexpr std::string_view kTempSuffix = ".mistletoe-save-XXXXXX";
constexpr std::size_t kTempRandomLength = 6;

bool isLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the temporaries a killed save left: regular files named exactly as mkostemp names
// them from the template. Only the holder of the lock may call it.
void removeLeftTemporaries(const std::string& file) {
    std::string pattern = besideFile(file, kTempSuffix, kTempPrefix);
    pattern = fs::path(pattern).filename().string();
    const std::string_view prefix(pattern.data(), pattern.size() - kTempRandomLength);
    std::error_code ec;
    for (fs::directory_iterator it(folderOf(file), ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != pattern.size() || !name.starts_with(prefix) ||
            !std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                         isLetterOrDigit)) {
            continue;
        }
        if (struct stat st{}; ::lstat(it->path().c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
            ::unlink(it->path().c_str());
        }
    }
}

// Writes all of `data` to `fd`; false, with errno, on any failure.
bool writeAll(int fd, std::string_view data) {
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void syncFolder(const std::string& file) {
    if (const int fd = ::open(folderOf(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Makes the missing folders of `file` (a first run may have none) 0700, as a folder of an
// application's data is its user's alone; folders that exist are left as they are.
void makeFolder(const std::string& file) {
    std::vector<fs::path> missing;
    std::error_code ec;
    for (fs::path dir = fs::path(file).parent_path(); !dir.empty(); dir = dir.parent_path()) {
        if (fs::exists(fs::status(dir, ec)) || dir == dir.parent_path()) break;
        missing.push_back(dir);
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it)
        ::mkdir(it->c_str(), 0700);
}

// Whether `path` still names the file open as `fd` (not deleted, nor replaced by another).
bool stillNamed(int fd, const std::string& path) {
    struct stat held {};
    struct stat now {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

// Opens the lock file `lock` and flocks it without waiting, then checks that the path still
// names the file locked: one deleted or replaced between the open and the flock would lock
// nothing, so the claim starts again. The descriptor, or -1 with errno (EWOULDBLOCK: another
// holder).
int takeLock(const std::string& lock) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) return -1;
        int locked = 0;
        while ((locked = ::flock(fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            errno = error;
            return -1;
        }
        if (stillNamed(fd, lock)) return fd;
        ::close(fd);
    }
    errno = EBUSY;  // replaced at every try
    return -1;
}

// Copies the file `from` to the new file `to` (never through a link) and makes it durable.
bool copyFile(const std::string& from, const std::string& to) {
    const int in = ::open(from.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    bool ok = out >= 0;
    char buffer[65536];
    while (ok) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = n == 0 && ::fsync(out) == 0;
            break;
        }
        ok = writeAll(out, std::string_view(buffer, static_cast<std::size_t>(n)));
    }
    const int error = errno;
    ::close(in);
    if (out >= 0) {
        ::close(out);
        if (!ok) ::unlink(to.c_str());
    }
    errno = error;
    return ok;
}

}  // namespace

std::string siblingName(std::string_view name, std::string_view suffix, std::string_view prefix) {
    constexpr std::size_t kNameMax = NAME_MAX;
    const std::size_t room = kNameMax - prefix.size() - suffix.size();
    if (name.size() <= room) {
        return std::string(prefix) + std::string(name) + std::string(suffix);
    }
    // FNV-1a of the whole name, as eight hex digits.
    std::uint32_t hash = 2166136261u;
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619u;
    }
    char mark[10];
    std::snprintf(mark, sizeof mark, "~%08x", hash);
    std::size_t keep = room - (sizeof mark - 1);
    // Cut on a character's first byte, not inside a UTF-8 character.
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
        --keep;
    return std::string(prefix) + std::string(name.substr(0, keep)) + mark + std::string(suffix);
}

SettingsRead parseSettings(std::string_view text, SettingsMap& values,
                           std::vector<std::string>& unknown, std::string* why,
                           std::vector<std::string>* skipped) {
    auto unusable = [&](const std::string& reason) {
        values.clear();
        unknown.clear();
        if (skipped) skipped->clear();
        if (why) *why = reason;
        return SettingsRead::Unusable;
    };
    if (text.size() > kMaxSettingsBytes) return unusable(kTooLarge);
    pugi::xml_document doc;
    // Character references are decoded here, so that one to NUL is seen; unknown elements are
    // taken from the text as it stands, which needs offsets into it: no encoding conversion.
    const pugi::xml_parse_result parsed = doc.load_buffer(
        text.data(), text.size(), pugi::parse_default & ~pugi::parse_escapes, pugi::encoding_utf8);
    if (!parsed) return unusable(parsed.description());
    const pugi::xml_node root = doc.child("settings");
    if (!root) return unusable("no <settings> element");
    if (nestedTooDeep(doc)) {
        return unusable("elements nested deeper than " + std::to_string(kMaxSettingsDepth));
    }
    int entries = 0;
    for (pugi::xml_node n = root.first_child(); n; n = n.next_sibling())
        entries += n.type() == pugi::node_element;
    if (entries > kMaxSettingsEntries) {
        return unusable("more than " + std::to_string(kMaxSettingsEntries) + " entries");
    }

    std::string firstFault;
    int faults = 0;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        const bool isBool = std::strcmp(n.name(), "bool") == 0;
        if (isBool || std::strcmp(n.name(), "int") == 0) {
            std::string fault, key;
            if (readEntry(n, isBool, values, fault, key)) continue;
            if (faults++ == 0) firstFault = fault;
            if (skipped && !key.empty()) skipped->push_back(std::move(key));
            continue;
        }
        // Kept as it stands in the text, for the next save to write back.
        const std::ptrdiff_t name = n.offset_debug();
        const std::size_t at = name > 0 ? static_cast<std::size_t>(name) - 1 : 0;
        const std::size_t end =
            name > 0 && text[at] == '<' && text.substr(at + 1).starts_with(n.name())
                ? elementEnd(text, at)
                : std::string_view::npos;
        if (end == std::string_view::npos) return unusable("unexpected content");
        unknown.emplace_back(text.substr(at, end - at));
    }
    if (faults == 0) return SettingsRead::Whole;
    if (why) {
        *why = firstFault;
        if (faults > 1) *why += " and " + std::to_string(faults - 1) + " more";
    }
    return SettingsRead::Partial;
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
    std::ostringstream out;
    if (unknown.empty()) {
        doc.save(out, "  ");
        return out.str();
    }
    // The known entries as the document writes them, then the unknown elements as read: written
    // through the document they would be indented anew, growing with their depth.
    out << "<?xml version=\"1.0\"?>\n<settings>\n";
    for (pugi::xml_node n : root.children())
        n.print(out, "  ", pugi::format_default, pugi::encoding_utf8, 1);
    for (const std::string& element : unknown)
        out << "  " << element << '\n';
    out << "</settings>\n";
    return out.str();
}

namespace {

// The bytes `entry` takes in formatSettings' text (a line of its own).
std::size_t entryBytes(const SettingsMap::value_type& entry) {
    SettingsMap one;
    one.insert(entry);
    static const std::size_t frame = formatSettings({}, {"x"}).size() - 4;  // "  x\n"
    return formatSettings(one, {"x"}).size() - 4 - frame;
}

}  // namespace

SavedSettings boundedSettings(const SettingsMap& values, const std::vector<std::string>& unknown,
                              const KeySet& kept) {
    SavedSettings out;
    out.text = formatSettings(values, unknown);
    out.values = values;
    out.unknown = unknown;
    std::size_t bytes = out.text.size();
    std::size_t entries = values.size() + unknown.size();
    const auto over = [&] {
        return bytes > kMaxSettingsBytes || entries > std::size_t{kMaxSettingsEntries};
    };
    if (over()) {
        // Left out, the largest first (the fewest things lost), the later of equals first:
        // unknown elements and the entries nobody asked for.
        struct Candidate {
            std::size_t bytes;
            const std::string* key;  // null: the unknown element `element`
            std::size_t element;
        };
        std::vector<Candidate> candidates;
        for (std::size_t i = 0; i < unknown.size(); ++i)
            candidates.push_back({unknown[i].size() + 3, nullptr, i});  // "  ", it, '\n'
        for (const auto& entry : values) {
            if (!kept.contains(entry.first))
                candidates.push_back({entryBytes(entry), &entry.first, 0});
        }
        std::reverse(candidates.begin(), candidates.end());
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const Candidate& x, const Candidate& y) { return x.bytes > y.bytes; });
        std::vector<bool> dropped(unknown.size(), false);
        for (const Candidate& c : candidates) {
            if (!over()) break;
            bytes -= c.bytes;
            --entries;
            ++out.leftOut;
            if (c.key) {
                out.values.erase(*c.key);
            } else {
                dropped[c.element] = true;
            }
        }
        out.unknown.clear();
        for (std::size_t i = 0; i < unknown.size(); ++i) {
            if (!dropped[i]) out.unknown.push_back(unknown[i]);
        }
        out.text = formatSettings(out.values, out.unknown);
    }
    // What is written must read back whole as what was meant (a key no attribute can carry,
    // say, would not).
    SettingsMap read;
    std::vector<std::string> readUnknown;
    if (parseSettings(out.text, read, readUnknown) != SettingsRead::Whole || read != out.values ||
        readUnknown != out.unknown) {
        out.text.clear();
        out.fits = false;
    }
    return out;
}

FileStore::~FileStore() {
    if (lockFd_ >= 0) ::close(lockFd_);
}

bool FileStore::holdLock(const std::string& file, int& error) {
    const std::string lock = besideFile(file, ".lock");
    if (lockFd_ >= 0) {
        if (stillNamed(lockFd_, lock)) return true;
        // The lock file was deleted or replaced: a lock on the old one keeps no other game out.
        ::close(lockFd_);
        lockFd_ = -1;
    }
    lockFd_ = takeLock(lock);
    if (lockFd_ < 0) error = errno;
    return lockFd_ >= 0;
}

bool FileStore::claim(std::string* why) {
    const std::string file = followLinks(path_);
    makeFolder(file);
    int error = 0;
    if (holdLock(file, error) || error != EWOULDBLOCK) return true;
    if (why) *why = shortenedPath(path_) + " is in use by another running game";
    return false;
}

void FileStore::touch(std::string_view key) {
    if (!touched_.contains(key)) touched_.emplace(key);
}

bool FileStore::getBool(std::string_view key) {
    load();
    touch(key);
    return MemoryStore::getBool(key);
}

void FileStore::setBool(std::string_view key, bool value) {
    load();
    touch(key);
    MemoryStore::setBool(key, value);
}

int FileStore::getInt(std::string_view key) {
    load();
    touch(key);
    return MemoryStore::getInt(key);
}

void FileStore::setInt(std::string_view key, int value) {
    load();
    touch(key);
    MemoryStore::setInt(key, value);
}

void FileStore::load() {
    if (loaded_) return;
    loaded_ = true;
    // A file replaced by another game while this one took the lock to set it aside is read
    // again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (readFile(followLinks(path_))) return;
    }
    // Still changing under us: another game is saving it. Writing over it would lose its save.
    leftAlone_ = "it kept changing while being read";
    engineLog("settings file %s could not be read (%s); progress will not be saved",
              shortenedPath(path_).c_str(), leftAlone_.c_str());
}

bool FileStore::keepAside(const std::string& file, std::string_view stem, std::string& aside) {
    struct stat kept {};
    if (::lstat(file.c_str(), &kept) != 0) return false;
    for (int i = 1;; ++i) {
        aside = besideFile(file, std::string(stem) + std::to_string(i));
        if (struct stat st{}; ::lstat(aside.c_str(), &st) == 0) {
            // Linked aside already, by a launch killed before its save replaced the file.
            if (st.st_dev == kept.st_dev && st.st_ino == kept.st_ino) return true;
            continue;
        }
        // A second name for the same bytes, else a copy (a file system without hard links).
        if (!linksFailForTest_ && ::link(file.c_str(), aside.c_str()) == 0) break;
        if (!linksFailForTest_ && errno == EEXIST) continue;
        if (copyFile(file, aside)) break;
        if (errno == EEXIST) continue;
        return false;
    }
    syncFolder(file);
    return true;
}

bool FileStore::readFile(const std::string& file) {
    const std::string shown = shortenedPath(path_);
    // A pipe at the path cannot hang the game: nothing is read from one.
    WholeFile content = readWholeFile(file, kMaxSettingsBytes);
    switch (content.status) {
        case WholeFile::Status::CannotOpen:
            if (content.error == ENOENT || content.error == ENOTDIR) return true;  // a first run
            leftAlone_ = std::strerror(content.error);
            break;
        case WholeFile::Status::CannotRead:
            leftAlone_ = std::strerror(content.error);
            break;
        case WholeFile::Status::Folder:
            leftAlone_ = "a folder";
            break;
        case WholeFile::Status::NotRegular:
            leftAlone_ = "not a regular file";
            break;
        case WholeFile::Status::Read:
        case WholeFile::Status::TooLarge:
            break;
    }
    if (!leftAlone_.empty()) {
        engineLog(
            "settings file %s could not be opened (%s); it is left as it is and progress "
            "will not be saved",
            shown.c_str(), leftAlone_.c_str());
        return true;
    }

    SettingsMap loaded;
    std::vector<std::string> unknown;
    std::string why;
    std::vector<std::string> lost;
    SettingsRead read = SettingsRead::Unusable;
    if (content.status == WholeFile::Status::TooLarge) {
        why = kTooLarge;
    } else {
        read = parseSettings(content.text, loaded, unknown, &why, &lost);
    }
    left_ = content.stamp;
    if (read == SettingsRead::Whole) {
        values_ = std::move(loaded);
        unknown_ = std::move(unknown);
        leftText_ = std::move(content.text);
        return true;
    }
    // What reads is used; a copy of the file is kept for inspection, and the file stays in its
    // place until a save replaces it, so that a kill at any instant leaves a whole file there.
    // Under the lock, so that a save of another game cannot land between the check and the copy.
    const char* couldNot =
        read == SettingsRead::Partial ? "could not be read whole" : "could not be read";
    int error = 0;
    if (!holdLock(file, error)) {
        leftAlone_ = error == EWOULDBLOCK
                         ? std::string("it is in use by another running game")
                         : std::string("it could not be locked: ") + std::strerror(error);
        engineLog("settings file %s %s (%s) and is left as it is: %s", shown.c_str(), couldNot,
                  why.c_str(), leftAlone_.c_str());
    } else {
        struct stat now {};
        if (::lstat(file.c_str(), &now) != 0 || stampOf(now) != content.stamp) return false;
        std::string aside;
        if (!keepAside(file, ".unreadable-", aside)) {
            // No copy: no save may write over the only one.
            leftAlone_ = std::string("no copy of it could be kept: ") + std::strerror(errno);
            engineLog("settings file %s %s (%s) and is left as it is: %s", shown.c_str(), couldNot,
                      why.c_str(), leftAlone_.c_str());
        } else {
            keptAside_ = true;
            engineLog("settings file %s %s (%s); a copy is kept as %s%s", shown.c_str(), couldNot,
                      why.c_str(), shortenedPath(aside).c_str(),
                      read == SettingsRead::Partial ? ", the other entries are used" : "");
        }
    }
    if (read == SettingsRead::Partial) {
        values_ = std::move(loaded);
        unknown_ = std::move(unknown);
        lost_ = std::move(lost);
    }
    return true;
}

bool FileStore::lostValue(std::string_view key) {
    load();
    return !values_.contains(key) && std::find(lost_.begin(), lost_.end(), key) != lost_.end();
}

bool FileStore::flush() {
    load();
    const std::string shown = shortenedPath(path_);
    if (!leftAlone_.empty()) {
        engineLog("settings file %s not saved: it is left as it is (%s)", shown.c_str(),
                  leftAlone_.c_str());
        return false;
    }
    SavedSettings saved = boundedSettings(values_, unknown_, touched_);
    if (!saved.fits) {
        engineLog("settings file %s not saved: its entries would not be read back whole",
                  shown.c_str());
        return false;
    }
    const std::string file = followLinks(path_);
    makeFolder(file);

    if (int error = 0; !holdLock(file, error)) {
        if (error == EWOULDBLOCK) {
            engineLog("settings file %s not saved: it is in use by another running game",
                      shown.c_str());
        } else {
            engineLog("settings file %s could not be locked: %s", shown.c_str(),
                      std::strerror(error));
        }
        return false;
    }
    struct stat old {};
    const bool exists = ::lstat(file.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
        engineLog("settings file %s not saved: it is not a regular file", shown.c_str());
        return false;
    }
    // Another game that got in while the lock was gone, an editor, a restore from a backup: what
    // is there now is not what this game read or wrote, and writing over it would lose it. A
    // file gone from the path loses nothing.
    if (exists && stampOf(old) != left_) {
        engineLog(
            "settings file %s not saved: it was changed since this game read it, and is left as "
            "it is",
            shown.c_str());
        return false;
    }
    if (exists && saved.text == leftText_) return true;  // nothing to write

    if (saved.leftOut > 0) {
        std::string aside;
        if (exists && !keptAside_ && !keepAside(file, ".too-large-", aside)) {
            engineLog("settings file %s not saved: no copy of it could be kept: %s", shown.c_str(),
                      std::strerror(errno));
            return false;
        }
        engineLog(
            "settings file %s: %zu of its entries are left out of the save, to keep it "
            "within what the game reads%s%s",
            shown.c_str(), saved.leftOut, aside.empty() ? "" : "; the whole file is kept as ",
            shortenedPath(aside).c_str());
        keptAside_ = keptAside_ || !aside.empty();
    }
    removeLeftTemporaries(file);

    std::string tmp = besideFile(file, kTempSuffix, kTempPrefix);
    // Created exclusively: a link or file already at the name is never written through.
    const int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    // The file's own name in the message: the temporary's is random, and the trace must not be.
    if (fd < 0) {
        engineLog("settings file %s could not be written: %s", shown.c_str(), std::strerror(errno));
        return false;
    }
    struct stat written {};
    // The file keeps the mode it had (a new one is its user's alone).
    const bool ok = ::fchmod(fd, exists ? old.st_mode & 0777 : 0600) == 0 &&
                    writeAll(fd, saved.text) && ::fsync(fd) == 0 && ::fstat(fd, &written) == 0;
    const int error = errno;
    if (::close(fd) != 0 || !ok) {
        engineLog("settings file %s could not be written: %s", shown.c_str(),
                  std::strerror(ok ? errno : error));
        ::unlink(tmp.c_str());
        return false;
    }
    if (failBeforeRename_) {
        ::unlink(tmp.c_str());
        return false;
    }
    if (::rename(tmp.c_str(), file.c_str()) != 0) {
        engineLog("settings file %s could not be replaced: %s", shown.c_str(),
                  std::strerror(errno));
        ::unlink(tmp.c_str());
        return false;
    }
    syncFolder(file);  // makes the rename itself durable
    left_ = stampOf(written);
    leftText_ = std::move(saved.text);
    // What was left out is in the copy kept aside, not in this store.
    values_ = std::move(saved.values);
    unknown_ = std::move(saved.unknown);
    return true;
}

}  // namespace eng
