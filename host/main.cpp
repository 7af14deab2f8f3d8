// The game's one binary: the desktop game, or with --headless --script FILE the scripted runner.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/GameApp.h"
#include "engine/headless/runner.h"

namespace {

void usage() {
    std::fprintf(stderr,
                 "usage: mistletoe [--headless --script FILE] [--dt-ms N] [--settings FILE]\n"
                 "                 [--set KEY=VALUE]... [--assets DIR]\n");
}

// The resource folder beside the binary.
std::string defaultAssetDir() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return "assets";
    return (exe.parent_path() / "assets").string();
}

}  // namespace

int main(int argc, char** argv) {
    bool headless = false;
    std::string scriptPath;
    eng::RunnerOptions options;
    options.assetDir = defaultAssetDir();

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        if (arg == "--headless") {
            headless = true;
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
        std::fprintf(stderr, "the desktop window is not built yet; use --headless --script FILE\n");
        return 2;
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
    GameApp app;
    return eng::runScript(app, script, scriptPath, options, std::cout, std::cerr);
}
