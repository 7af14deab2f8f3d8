// A renderer that draws nothing and keeps nothing: it only counts the particles it is asked to
// draw, so a caller can see that drawing ran without the renderer allocating.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/renderer.h"

namespace test {

class CountingRenderer : public eng::Renderer {
  public:
    void drawPicture(const std::string&, const eng::Affine&, eng::Size, eng::Rect,
                     std::uint8_t) override {}
    void drawRadial(const std::string&, const eng::Affine&, eng::Size, float,
                    std::uint8_t) override {}
    void drawText(const std::string&, float, const std::string&, const eng::Affine&, eng::Size,
                  std::uint8_t) override {}
    void drawParticles(const std::string&, const eng::Affine&,
                       const std::vector<eng::ParticleQuad>& quads) override {
        particles += quads.size();
    }
    void drawVeil(float) override {}

    std::size_t particles = 0;
};

}  // namespace test
