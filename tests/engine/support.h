// Shared helpers of the engine tests: a scratch folder, tiny PNG files written on the spot,
// and a fixture that owns an engine whose trace lines are collected in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/renderer.h"
#include "tests/common/png_file.h"
#include "tests/common/temp_dir.h"

namespace test {

void writeText(const std::string& path, std::string_view text);
std::string readText(const std::string& path);

// Remembers what it was asked to draw, in order.
class RecordingRenderer : public eng::Renderer {
  public:
    void drawPicture(const std::string& picture, const eng::Affine&, eng::Size, eng::Rect,
                     std::uint8_t) override {
        pictures.push_back(picture);
    }
    void drawRadial(const std::string& picture, const eng::Affine&, eng::Size, float,
                    std::uint8_t) override {
        pictures.push_back(picture);
    }
    void drawText(const std::string&, float, const std::string& text, const eng::Affine&, eng::Size,
                  std::uint8_t) override {
        pictures.push_back("text:" + text);
    }
    void drawParticles(const std::string&, const eng::Affine&,
                       const std::vector<eng::ParticleQuad>& quads) override {
        particles.push_back(quads);
    }
    void drawVeil(float alpha) override { veils.push_back(alpha); }

    std::vector<std::string> pictures;
    std::vector<std::vector<eng::ParticleQuad>> particles;
    std::vector<float> veils;
};

// A layer whose class name is chosen by the test (scene traces name it).
class NamedLayer : public eng::Layer {
  public:
    explicit NamedLayer(std::string className) : className_(std::move(className)) {}
    std::string className() const override { return className_; }

  private:
    std::string className_;
};

// A scene holding one NamedLayer.
struct BuiltScene {
    std::unique_ptr<eng::Scene> scene;
    NamedLayer* layer = nullptr;
};
BuiltScene makeScene(const std::string& layerClass);

// Owns an engine (frame step 10 ms) with its asset folder in a TempDir and its trace in `lines`.
class EngineTest : public ::testing::Test {
  protected:
    EngineTest();
    ~EngineTest() override;

    eng::Engine& engine() { return *engine_; }
    // Runs a first scene with one layer and returns the layer.
    NamedLayer* runScene(const std::string& layerClass = "Test_Layer");
    // Runs `n` frames of `dt` microseconds.
    void frames(int n, eng::Micros dt = 10'000);
    // Runs frames of `dt` until the clock reads at least `t`.
    void runUntil(eng::Micros t, eng::Micros dt = 10'000);
    // Trace lines of one kind ("engine", "log", ...), without the time stamp and kind.
    std::vector<std::string> linesOf(std::string_view kind) const;
    void writePicture(std::string_view name, std::uint32_t w, std::uint32_t h) const {
        writePng(assets_.file(name), w, h);
    }
    const TempDir& assets() const { return assets_; }

    std::vector<std::string> lines;

  private:
    TempDir assets_;
    std::unique_ptr<eng::Engine> engine_;
};

}  // namespace test
