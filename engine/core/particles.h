// Particle effects from our small XML property-list description.
//
// - A description is read, parsed and checked once per engine, the first time a file is named,
//   and then shared, unchanged, by every effect made from it.
// - A description is usable only when every number is finite and within its field's range, the
//   effect holds at most kMaxParticlesPerEffect particles and its worst frame covers at most
//   kMaxParticleCoverage, and its file is at most kMaxParticleFileBytes. A missing, unreadable
//   or unusable description is reported once by name; its effects still exist but emit nothing.
// - An effect makes at most maxParticles emission attempts per frame, whatever the rate, the
//   lifespan and the step, so a frame's work stays bounded. All the live effects of an engine
//   together hold at most kMaxFrameParticles particles covering kMaxFrameParticleCoverage: past
//   that a frame's effects emit nothing new, so effects that never finish cannot pile up.
// - Each effect draws from its own generator, seeded by its start order in this engine: the same
//   run gives the same particles, and the game's logic draws nothing from it.
// - Once warm, stepping, drawing and restarting an effect allocate nothing.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/renderer.h"

namespace eng {

class Resources;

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

inline constexpr int kMaxParticlesPerEffect = 10000;
// What one effect's frame may cover at worst, in square design points: maxParticles times the
// largest square a particle can grow to (its start size plus its variance, or its end size).
// An eighth of a 768 x 1024 screen: nearly twice our busiest description (40 sparkles of up to
// 36 points, 51840), and what SDL's software renderer, the slowest we draw with, fills within a
// frame even as 10000 particles, which cost it nearly a microsecond each before their pixels
// (four screens of them took it over 80 ms).
inline constexpr double kMaxParticleCoverage = 768.0 * 1024 / 8;
// The largest description file read: ours are under 1 KB.
inline constexpr std::size_t kMaxParticleFileBytes = 64 << 10;

// What all the live effects of an engine may hold together: what one may, so a frame of any
// number of effects draws within the same bound as the worst single one. Ours use under half of
// it (the title's sparkles, or a kiss's overlapping bursts of hearts: at most 45360 square points
// over the kept scripts); an endless description started as a burst every half second would
// otherwise add an effect at each.
inline constexpr int kMaxFrameParticles = kMaxParticlesPerEffect;
inline constexpr double kMaxFrameParticleCoverage = kMaxParticleCoverage;

// The largest side a particle of `config` can grow to: its start size plus its variance, or its
// end size.
double largestParticleSide(const ParticleConfig& config);

// What a frame's effects may still add, in particles and in square design points.
struct ParticleBudget {
    int particles = kMaxFrameParticles;
    double coverage = kMaxFrameParticleCoverage;
    bool allows(double square) const { return particles >= 1 && coverage >= square; }
    void take(std::size_t count, double square) {
        particles -= static_cast<int>(count);
        coverage -= static_cast<double>(count) * square;
    }
};

// Why a description cannot be used ("maxParticles 2147483647 is outside 0 to 10000", or that
// its worst frame covers more than kMaxParticleCoverage), or nothing when it can.
std::optional<std::string> particleConfigProblem(const ParticleConfig& config);

// Parses and checks a description; nothing when the text is not a property list of that shape
// or a number in it is unusable. For the latter, `problem` (when given) receives why.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml,
                                                  std::string* problem = nullptr);

// Reads `file` from the resource folder and parses it; a missing, unreadable or unusable file
// gives an engine line naming it and an empty description. Engine::particleConfig caches this.
std::shared_ptr<const ParticleConfig> loadParticleConfig(Resources& resources,
                                                         std::string_view file);

class ParticleEffect : public Node {
  public:
    // An effect of the engine's shared description of `file`.
    static std::unique_ptr<ParticleEffect> create(std::string_view file);
    // An effect of its own description; an unusable one gives an engine line and an effect that
    // emits nothing.
    static std::unique_ptr<ParticleEffect> create(const ParticleConfig& config,
                                                  std::string file = {});
    // A new burst of `file` on `parent` at local z: the parent's finished effects go, except
    // one of the same description, which is restarted (and drawn after the others at z) in
    // place of a new node. A new node is made only when there is none to restart.
    static ParticleEffect* startBurst(Node& parent, std::string_view file, int z);
    ~ParticleEffect() override;

    std::string className() const override { return "ParticleEffect"; }
    const std::string& file() const { return file_; }
    const ParticleConfig& config() const { return *config_; }
    // Emission over and no live particles left.
    bool isFinished() const;
    std::size_t liveParticles() const { return particles_.size(); }
    // A finished effect removes itself from its parent at the end of the frame.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    bool autoRemoveOnFinish() const { return autoRemove_; }
    void stopSystem();
    // Starts again from nothing, exactly as a new effect made now would (the next seed),
    // keeping its particle storage.
    void restart();

    // Advances the simulation; driven by the engine each frame while the effect is alive. New
    // particles come out of `budget`, what the frame's effects may still add.
    void advance(Micros dt, ParticleBudget& budget);
    // Advances an effect on its own: the frame's whole budget, less what it holds.
    void advance(Micros dt);
    // Takes what the effect holds out of `budget`.
    void holdIn(ParticleBudget& budget) const;

    void draw(Renderer& renderer, const Affine& world) const override;
    std::string pictureName() const override {
        return config_->texture.empty() ? "-" : config_->texture;
    }

  private:
    struct Particle {
        Vec2 pos, vel;
        float life = 0, totalLife = 0;
        float size0 = 0;
    };
    bool emitOne();
    float spread(float base, float variance);

    std::shared_ptr<const ParticleConfig> config_;
    std::string file_;
    std::vector<Particle> particles_;
    mutable std::vector<ParticleQuad> quads_;  // the draw's buffer, kept between frames
    std::minstd_rand rng_;
    double elapsed_ = 0;
    double emitCarry_ = 0;
    bool active_ = true;
    bool autoRemove_ = false;
};

}  // namespace eng
