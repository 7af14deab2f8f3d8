// Particle effects from our small XML property-list description.
#pragma once

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"

namespace eng {

struct ParticleConfig {
    std::string texture;
    int maxParticles = 0;
    float emissionRate = 0;  // particles per second
    float duration = 0;      // seconds of emission; negative = endless
    float lifespan = 0, lifespanVariance = 0;
    float speed = 0, speedVariance = 0;
    float angle = 0, angleVariance = 0;  // degrees counter-clockwise from +x
    float gravityX = 0, gravityY = 0;
    float positionVarianceX = 0, positionVarianceY = 0;
    float startSize = 0, startSizeVariance = 0, endSize = 0;
    float startColor[4] = {1, 1, 1, 1};
    float endColor[4] = {1, 1, 1, 1};
};

// Parses a description; nothing when the text is not a property list of that shape.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml);

class ParticleSystem : public Node {
  public:
    // Loads the description from the resource folder; a missing or unreadable file gives an
    // engine line and an effect that emits nothing.
    static std::unique_ptr<ParticleSystem> create(std::string_view file);
    static std::unique_ptr<ParticleSystem> create(const ParticleConfig& config,
                                                  std::string file = {});
    ~ParticleSystem() override;

    std::string className() const override { return "ParticleSystem"; }
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return config_; }
    // Emission over and no live particles left.
    bool isFinished() const;
    std::size_t liveParticles() const { return particles_.size(); }
    // A finished effect removes itself from its parent at the end of the frame.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool autoRemoveOnFinish() const { return autoRemove_; }
    void stopSystem();

    // Advances the simulation; driven by the engine each frame while the effect is alive.
    void advance(Micros dt);

    void draw(Renderer& renderer, const Affine& world) const override;
    std::string pictureName() const override {
        return config_.texture.empty() ? "-" : config_.texture;
    }

  private:
    struct Particle {
        Vec2 pos, vel;
        float life = 0, totalLife = 0;
        float size0 = 0;
    };
    void emitOne();
    float spread(float base, float variance);

    ParticleConfig config_;
    std::string file_;
    std::vector<Particle> particles_;
    std::minstd_rand rng_;
    double elapsed_ = 0;
    double emitCarry_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace eng
