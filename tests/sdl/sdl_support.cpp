/*
 * Makes the fixtures that the desktop tests run on: image and sound files built in memory or byte
 * by byte, and an engine whose trace goes into a vector. The SDL driver variables are set by a
 * static initialiser, so they are in place before a test body starts SDL. Solid pictures go
 * through the general PNG writer with a constant painter.
 */
#include "tests/sdl/sdl_support.h"

#include <SDL.h>
#include <SDL_image.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>

namespace sdltest {

namespace {

// No display in CI: SDL's offscreen and dummy drivers unless the caller chose others.
const bool kDriversChosen = [] {
    // The final 0 tells setenv to leave an existing value alone, which is how a caller's own
    // driver survives.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return true;
}();

}  // namespace

void writePng(const std::string& path, int width, int height,
              const std::function<eng::Color(int x, int y)>& paint) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr) << SDL_GetError();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const eng::Color c = paint(x, y);
            const Uint32 v = SDL_MapRGBA(s->format, c.r, c.g, c.b, c.a);
            // Rows are found by pitch, since SDL may pad them beyond width * 4 bytes.
            std::memcpy(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4, &v, sizeof v);
        }
    }
    const int rc = IMG_SavePNG(s, path.c_str());
    // Freed before the check, because a failing ASSERT returns from the function at once.
    SDL_FreeSurface(s);
    ASSERT_EQ(rc, 0) << IMG_GetError();
}

void writeSolidPng(const std::string& path, int width, int height, eng::Color colour) {
    writePng(path, width, height, [colour](int, int) { return colour; });
}

void writeWav(const std::string& path) {
    const std::uint32_t rate = 22050, samples = rate;
    const std::uint32_t dataBytes = samples * 2;
    std::ofstream out(path, std::ios::binary);
    // WAV numbers are little-endian, so bytes go out lowest first whatever the host's order.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    // The RIFF size leaves out its own 8-byte header: 36 header bytes follow it, plus 44100 of
    // data, giving 44136.
    u32(36 + dataBytes);
    out << "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    out << "data";
    u32(dataBytes);
    for (std::uint32_t i = 0; i < dataBytes; ++i)
        out.put(0);
}

EngineWithTrace::EngineWithTrace(const std::string& assetDir) {
    eng::EngineConfig config;
    config.assetDir = assetDir;
    config.echoLogToStderr = false;
    // The sink holds this object's address, so the object must stay in place while the engine
    // lives. The trace is declared before the engine and therefore outlives it on destruction.
    config.traceSink = [this](const std::string& line) { trace.push_back(line); };
    engine = std::make_unique<eng::Engine>(std::move(config));
}

// With kind "engine", "0.5 engine start" yields "start" and "0.5 engine" yields an empty string,
// while "0.5 engineer x" is skipped because no space follows the prefix.
std::vector<std::string> EngineWithTrace::lines(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& line : trace) {
        const auto space = line.find(' ');
        if (space == std::string::npos) continue;
        const std::string rest = line.substr(space + 1);
        if (rest.rfind(kind, 0) != 0) continue;
        if (rest.size() == kind.size()) {
            out.emplace_back();
        } else if (rest[kind.size()] == ' ') {
            out.push_back(rest.substr(kind.size() + 1));
        }
    }
    return out;
}

::testing::AssertionResult near(eng::Color actual, eng::Color expected, int tolerance) {
    // A difference equal to the tolerance still passes: with 4, 100 matches 104 but not 105. Alpha
    // takes no part.
    auto off = [&](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b)) {
        return ::testing::AssertionFailure() << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace sdltest
