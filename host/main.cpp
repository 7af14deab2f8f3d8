// The game's one binary: the desktop game, or with --headless --script FILE the scripted runner.
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "app/GameApp.h"
#include "engine/core/engine.h"
#include "engine/headless/runner.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/desktop.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/sdl_libraries.h"
#include "host/command_line.h"
#include "host/places.h"

namespace {

constexpr int kCannotRun = 1;
// The same status as a refused command line, so a wrong folder, store or script ends the process
// in the same way.
constexpr int kUsageError = 2;

// Whether what went to standard output reached it, as any tool checks: help or a version lost to
// a full disk or a closed descriptor is a failure, said on standard error. std::cout is synced
// with stdio, so its text waits in stdout's buffer until this flush.
bool standardOutputWritten() {
    errno = 0;
    std::cout.flush();
    const int error = errno;
    if (std::cout && std::ferror(stdout) == 0) return true;
    std::fprintf(stderr, "mistletoe: write error: %s\n", std::strerror(error != 0 ? error : EIO));
    return false;
}

// The resource folder: --assets as given, else the first place beside the binary that holds
// the game's files. A folder without them is refused here, before anything starts.
bool chooseAssetDir(std::string& assetDir) {
    // A folder named by the user is checked but never replaced: if it lacks a file, the launch
    // ends instead of falling back to the places beside the binary.
    if (!assetDir.empty()) {
        if (auto missing = host::missingGameFile(assetDir)) {
            std::fprintf(stderr, "mistletoe: %s is not the game's resource folder (no %s)\n",
                         assetDir.c_str(), missing->c_str());
            return false;
        }
        return true;
    }
    const std::string binDir = eng::programFolder();
    if (auto found = host::findResourceFolder(binDir, MISTLETOE_INSTALLED_DATA)) {
        assetDir = found->string();
        return true;
    }
    // The message indexes two entries, so resourceCandidates must go on returning at least two.
    const auto tried = host::resourceCandidates(binDir, MISTLETOE_INSTALLED_DATA);
    std::fprintf(stderr,
                 "mistletoe: the game's resource folder is neither %s nor %s; name it with "
                 "--assets DIR\n",
                 tried[0].c_str(), tried[1].c_str());
    return false;
}

// The desktop game's store: the settings file (by default the usual place), claimed for this
// game, with the presets. Returns 0, or the exit status when the game cannot start.
int desktopStore(const eng::RunnerOptions& options, std::unique_ptr<eng::SettingsStore>& out) {
    std::vector<eng::Preset> presets;
    if (std::string error; !eng::parsePresets(options.presets, presets, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return kUsageError;
    }
    std::string path = options.settingsPath;
    if (path.empty()) {
        const std::optional<std::string> usual = eng::FileStore::defaultPath();
        if (!usual) {
            std::fprintf(stderr,
                         "mistletoe: neither XDG_DATA_HOME nor HOME is set, so the progress has "
                         "no place; name its file with --settings FILE\n");
            return kUsageError;
        }
        path = *usual;
    }
    auto store = std::make_unique<eng::FileStore>(path);
    if (std::string why; !store->claim(&why)) {
        eng::refuseToStart(why);
        return kCannotRun;
    }
    eng::applyPresets(*store, presets);
    out = std::move(store);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A save that would pass the file size limit (ulimit -f) then fails with EFBIG and is
    // reported like any failed save, instead of the signal killing the game in the middle of it.
    std::signal(SIGXFSZ, SIG_IGN);
    host::CommandLine line;
    if (auto status = host::parseCommandLine(argc, argv, line, std::cout, std::cerr)) {
        return standardOutputWritten() ? *status : kCannotRun;
    }
    eng::RunnerOptions options;
    options.frameStep = line.frameStep;
    options.settingsPath = line.settingsPath;
    options.presets = line.presets;
    options.assetDir = line.assetDir;
    if (!chooseAssetDir(options.assetDir)) return kUsageError;

    if (!line.headless) {
        eng::DesktopOptions desktop;
        desktop.assetDir = options.assetDir;
        if (const int status = desktopStore(options, desktop.store)) return status;
        desktop.scale = line.scale;
        GameApp app;
        return eng::runDesktop(app, std::move(desktop));
    }
    std::string text;
    if (std::string error; !eng::readScriptFile(line.scriptPath, text, error)) {
        std::fprintf(stderr, "mistletoe: %s\n", error.c_str());
        return kUsageError;
    }
    std::istringstream script(std::move(text));

    // Screenshots draw through the desktop renderer offscreen: no display needed. Text keeps the
    // engine's fixed-width measure, so traces stay the same on every machine.
    eng::SdlLibraries libraries(0);
    eng::FontCache fonts;
    eng::ScreenshotCamera camera(fonts);
    options.screenshot = [&camera](eng::Engine& engine, const std::string& file) {
        return camera.save(engine, file);
    };
    if (line.shotPeriod > 0) {
        const std::string shotDir = line.shotDir;
        std::error_code ec;
        std::filesystem::create_directories(shotDir, ec);
        const eng::Micros period = std::max<eng::Micros>(1, eng::toMicros(line.shotPeriod));
        options.onFrame = [&camera, shotDir, period,
                           next = eng::Micros{0}](eng::Engine& engine) mutable {
            if (engine.now() < next) return;
            while (next <= engine.now())
                next += period;
            char name[32];
            std::snprintf(name, sizeof name, "%08.3f.png", eng::toSeconds(engine.now()));
            const std::string file = (std::filesystem::path(shotDir) / name).string();
            if (!camera.save(engine, file)) {
                std::fprintf(stderr, "screenshot %s could not be saved\n", file.c_str());
            }
        };
    }
    GameApp app;
    return eng::runScript(app, script, line.scriptPath, options, std::cout, std::cerr);
}
