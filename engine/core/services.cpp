#include "engine/core/services.h"

#include <fcntl.h>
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

bool FileStore::getBool(std::string_view key) {
    load();
    return MemoryStore::getBool(key);
}

void FileStore::setBool(std::string_view key, bool value) {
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

std::string FileStore::defaultPath() {
    fs::path base;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home && *home) {
        base = fs::path(home) / ".local" / "share";
    } else {
        base = ".";
    }
    return (base / "mistletoe" / "settings.xml").string();
}

namespace {

bool parseInto(const pugi::xml_document& doc, SettingsMap& out) {
    const pugi::xml_node root = doc.child("settings");
    if (!root) return false;
    for (pugi::xml_node n : root.children()) {
        if (n.type() != pugi::node_element) continue;
        const pugi::xml_attribute key = n.attribute("key");
        const pugi::xml_attribute value = n.attribute("value");
        if (!key || !value) return false;
        const std::string v = value.value();
        if (std::strcmp(n.name(), "bool") == 0) {
            if (v != "true" && v != "false") return false;
            out.insert_or_assign(key.value(), v == "true");
        } else if (std::strcmp(n.name(), "int") == 0) {
            char* end = nullptr;
            errno = 0;
            const long i = std::strtol(v.c_str(), &end, 10);
            if (v.empty() || *end != '\0' || errno != 0 || i < INT32_MIN || i > INT32_MAX) {
                return false;
            }
            out.insert_or_assign(key.value(), static_cast<int>(i));
        } else {
            return false;
        }
    }
    return true;
}

// Writes all of `data` and makes it durable; false on any failure.
bool writeDurably(const std::string& path, const std::string& data) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    const bool synced = ::fsync(fd) == 0;
    return ::close(fd) == 0 && synced;
}

}  // namespace

void FileStore::load() {
    if (loaded_) return;
    loaded_ = true;
    std::error_code ec;
    if (!fs::exists(path_, ec)) return;
    pugi::xml_document doc;
    SettingsMap loaded;
    const pugi::xml_parse_result parsed = doc.load_file(path_.c_str());
    if (parsed && parseInto(doc, loaded)) {
        values_ = std::move(loaded);
        return;
    }
    // Keep the unreadable file for inspection; start from an empty store.
    std::string aside;
    for (int i = 1;; ++i) {
        aside = path_ + ".unreadable-" + std::to_string(i);
        if (!fs::exists(aside, ec)) break;
    }
    fs::rename(path_, aside, ec);
    if (ec) {
        engineLog("settings file %s could not be read (%s) and could not be moved aside: %s",
                  path_.c_str(), parsed ? "unexpected content" : parsed.description(),
                  ec.message().c_str());
    } else {
        engineLog("settings file %s could not be read (%s); moved aside to %s", path_.c_str(),
                  parsed ? "unexpected content" : parsed.description(), aside.c_str());
    }
}

bool FileStore::flush() {
    load();
    pugi::xml_document doc;
    pugi::xml_node root = doc.append_child("settings");
    for (const auto& [key, value] : values_) {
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
    doc.save(out, "  ");

    std::error_code ec;
    const fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    const std::string tmp = path_ + ".tmp";
    if (!writeDurably(tmp, out.str())) {
        engineLog("settings file %s could not be written: %s", tmp.c_str(), std::strerror(errno));
        return false;
    }
    if (failBeforeRename_) return false;
    if (::rename(tmp.c_str(), path_.c_str()) != 0) {
        engineLog("settings file %s could not be replaced: %s", path_.c_str(),
                  std::strerror(errno));
        return false;
    }
    // Make the rename itself durable.
    const std::string dir = target.has_parent_path() ? target.parent_path().string() : ".";
    if (const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

}  // namespace eng

void AdsService::showBanner(int position) {
    eng::Engine::current().trace().emit("ad", "banner " + std::to_string(position));
}

void AdsService::showAdMobFullscreen() {
    eng::Engine::current().trace().emit("ad", "admob-fullscreen");
}

void AdsService::showChartboostFullscreen() {
    eng::Engine::current().trace().emit("ad", "chartboost-fullscreen");
}
