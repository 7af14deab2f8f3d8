// What a backend draws. The core walks the running scene and calls these in draw order;
// the headless backend draws nothing, the desktop backend draws through SDL.
#pragma once

#include <string>
#include <vector>

#include "engine/core/types.h"

namespace eng {

struct ParticleQuad {
    Vec2 position;  // in the emitter's coordinates
    float size = 0;
    float rotation = 0;
    Color color;
};

class Renderer {
  public:
    virtual ~Renderer() = default;

    // The picture's part `crop` (in its own pixels, origin lower left) drawn with `world`,
    // which maps the picture's content coordinates (origin lower left) to design space.
    virtual void drawPicture(const std::string& picture, const Affine& world, Size contentSize,
                             Rect crop, std::uint8_t opacity) = 0;
    // A clockwise sweep from 12 o'clock over `percent` of the full turn.
    virtual void drawRadial(const std::string& picture, const Affine& world, Size contentSize,
                            float percent, std::uint8_t opacity) = 0;
    virtual void drawText(const std::string& font, float fontSize, const std::string& text,
                          const Affine& world, Size contentSize, std::uint8_t opacity) = 0;
    virtual void drawParticles(const std::string& texture, const Affine& world,
                               const std::vector<ParticleQuad>& particles) = 0;
    // A black veil over everything, 0 (clear) to 1 (black).
    virtual void drawVeil(float alpha) = 0;
};

}  // namespace eng
