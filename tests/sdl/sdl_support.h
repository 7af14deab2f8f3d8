// Shared helpers of the desktop backend's tests: a scratch resource folder with pictures and
// sounds written on the spot, an engine whose trace is kept, and colour comparison.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/types.h"
#include "tests/common/temp_dir.h"

namespace sdltest {

using TempDir = test::TempDir;

// Writes a PNG through SDL_image, each pixel's colour given by `paint(x, y)` (origin top left).
void writePng(const std::string& path, int width, int height,
              const std::function<eng::Color(int x, int y)>& paint);
void writeSolidPng(const std::string& path, int width, int height, eng::Color colour);
// Writes a second of 16-bit mono silence as a WAV file.
void writeWav(const std::string& path);

// An engine on a scratch resource folder; its trace lines are kept.
struct EngineWithTrace {
    explicit EngineWithTrace(const std::string& assetDir);
    // Trace lines of one kind ("engine"), without their time stamps and kind.
    std::vector<std::string> lines(const std::string& kind) const;

    std::vector<std::string> trace;
    std::unique_ptr<eng::Engine> engine;
};

::testing::AssertionResult near(eng::Color actual, eng::Color expected, int tolerance = 4);

}  // namespace sdltest

namespace eng {
inline std::ostream& operator<<(std::ostream& out, const Color& c) {
    return out << "rgba(" << int{c.r} << ',' << int{c.g} << ',' << int{c.b} << ',' << int{c.a}
               << ')';
}
}  // namespace eng
