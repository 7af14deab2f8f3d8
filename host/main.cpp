// The game's one binary: the desktop game, or with --headless --script FILE the scripted runner.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/GameApp.h"
#include "engine/core/engine.h"
#include "engine/headless/runner.h"
#include "engine/sdl/canvas.h"
#include "engine/sdl/desktop.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/sdl_libraries.h"

namespace {

void usage() {
    std::fprintf(
        stderr,
        "usage: mistletoe [--scale F] [--settings FILE] [--set KEY=VALUE]... [--assets DIR]\n"
        "       mistletoe --headless --script FILE [--dt-ms N] [--settings FILE]\n"
        "                 [--set KEY=VALUE]... [--assets DIR]\n"
        "                 [--screenshot-every SECONDS DIR]\n");
}

// The resource folder beside the binary.
std::string defaultAssetDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}

// A positive finite number, or nothing.
bool parsePositive(const char* text, double& out) {
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(out) && out > 0;
}

// The desktop game's store: the settings file (by default the usual place) with the presets.
std::unique_ptr<eng::SettingsStore> desktopStore(const eng::RunnerOptions& options) {
    std::vector<eng::Preset> presets;
    if (std::string error; !eng::parsePresets(options.presets, presets, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return nullptr;
    }
    auto store = std::make_unique<eng::FileStore>(
        options.settingsPath.empty() ? eng::FileStore::defaultPath() : options.settingsPath);
    eng::applyPresets(*store, presets);
    return store;
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string scriptPath;
    eng::RunnerOptions options;
    options.assetDir = defaultAssetDir();
    double scale = 0;
    double shotPeriod = 0;
    std::string shotDir;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--headless") {
            headless = true;
        } else if (arg == "--scale") {
            const char* v = value();
            if (!v || !parsePositive(v, scale) || scale < 0.1 || scale > 8) {
                std::fprintf(stderr, "--scale needs a window size factor (0.1-8)\n");
                return 2;
            }
        } else if (arg == "--screenshot-every") {
            const char* period = value();
            const char* dir = value();
            if (!period || !dir || !parsePositive(period, shotPeriod)) {
                std::fprintf(stderr, "--screenshot-every needs SECONDS (above 0) and DIR\n");
                return 2;
            }
            shotDir = dir;
        } else if (arg == "--script" || arg == "--dt-ms" || arg == "--settings" || arg == "--set" ||
                   arg == "--assets") {
            const char* v = value();
            if (!v) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                return 2;
            }
            if (arg == "--script") {
                scriptPath = v;
            } else if (arg == "--dt-ms") {
                char* end = nullptr;
                const long ms = std::strtol(v, &end, 10);
                if (*end != '\0' || ms <= 0 || ms > 1000) {
                    std::fprintf(stderr, "--dt-ms needs a whole number of milliseconds (1-1000)\n");
                    return 2;
                }
                options.frameStep = ms * 1000;
            } else if (arg == "--settings") {
                options.settingsPath = v;
            } else if (arg == "--assets") {
                options.assetDir = v;
            } else {
                const char* eq = std::strchr(v, '=');
                if (!eq || eq == v) {
                    std::fprintf(stderr, "--set needs KEY=VALUE\n");
                    return 2;
                }
                options.presets.emplace_back(std::string(v, eq), std::string(eq + 1));
            }
        } else if (arg == "--help" || arg == "-h") {
            usage();
            return 0;
        } else {
            std::fprintf(stderr, "unknown option %s\n", arg.c_str());
            usage();
            return 2;
        }
    }

    if (!headless) {
        eng::DesktopOptions desktop;
        desktop.assetDir = options.assetDir;
        desktop.store = desktopStore(options);
        if (!desktop.store) return 2;
        desktop.scale = static_cast<float>(scale);
        GameApp app;
        return eng::runDesktop(app, std::move(desktop));
    }
    if (scriptPath.empty()) {
        std::fprintf(stderr, "--headless needs --script FILE\n");
        return 2;
    }
    std::ifstream script(scriptPath);
    if (!script) {
        std::fprintf(stderr, "cannot read script %s\n", scriptPath.c_str());
        return 2;
    }

    // Screenshots draw through the desktop renderer offscreen: no display needed. Text keeps the
    // engine's fixed-width measure, so traces stay the same on every machine.
    eng::SdlLibraries libraries(0);
    eng::FontCache fonts;
    eng::ScreenshotCamera camera(fonts);
    options.screenshot = [&camera](eng::Engine& engine, const std::string& file) {
        return camera.save(engine, file);
    };
    if (shotPeriod > 0) {
        std::error_code ec;
        std::filesystem::create_directories(shotDir, ec);
        const eng::Micros period = std::max<eng::Micros>(1, eng::toMicros(shotPeriod));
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
    return eng::runScript(app, script, scriptPath, options, std::cout, std::cerr);
}
