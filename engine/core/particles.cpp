/*
 * Turns plist descriptions of particle effects into range-checked configs, then simulates and
 * draws the effects. Parsing and the check of configs built in code share one table of ranges, so
 * later arithmetic can rely on finite, bounded numbers. An effect takes its config on creation,
 * and restart() clears it, reseeds it and lists it with the engine. Each advance() emits within
 * the particle limit and a coverage budget, then ages and moves the particles; draw() derives size
 * and colour from their age.
 */
#include "engine/core/particles.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <pugixml.hpp>

#include "engine/core/engine.h"
#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"

namespace eng {

namespace {

// The numbers of a description with the range each must lie in. The ranges are far beyond any
// effect we draw and far below what overflows a float over a particle's life.
struct NumberField {
    const char* key;
    // A member pointer lets one table serve both the parser, which writes the field, and
    // particleConfigProblem, which reads it.
    float ParticleConfig::*field;
    double low, high;
};
constexpr double kTime = 1e4;     // seconds
constexpr double kLength = 1e5;   // design points, per second, per second squared
constexpr double kDegrees = 1e4;  // angles
constexpr double kRate = 1e5;     // particles per second
// Variances may be negative, since spread() reaches equally far to both sides of the base; start
// and end sizes may not.
constexpr NumberField kNumbers[] = {
    {"emissionRate", &ParticleConfig::emissionRate, 0, kRate},
    {"duration", &ParticleConfig::duration, -kTime, kTime},
    {"lifespan", &ParticleConfig::lifespan, 0, kTime},
    {"lifespanVariance", &ParticleConfig::lifespanVariance, -kTime, kTime},
    {"speed", &ParticleConfig::speed, -kLength, kLength},
    {"speedVariance", &ParticleConfig::speedVariance, -kLength, kLength},
    {"angle", &ParticleConfig::angle, -kDegrees, kDegrees},
    {"angleVariance", &ParticleConfig::angleVariance, -kDegrees, kDegrees},
    {"gravityX", &ParticleConfig::gravityX, -kLength, kLength},
    {"gravityY", &ParticleConfig::gravityY, -kLength, kLength},
    {"positionVarianceX", &ParticleConfig::positionVarianceX, -kLength, kLength},
    {"positionVarianceY", &ParticleConfig::positionVarianceY, -kLength, kLength},
    {"startSize", &ParticleConfig::startSize, 0, kLength},
    {"startSizeVariance", &ParticleConfig::startSizeVariance, -kLength, kLength},
    {"endSize", &ParticleConfig::endSize, 0, kLength},
};

std::string formatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", v);
    return text;
}

// "speed inf is outside -100000 to 100000", or nothing when `v` lies in [low, high] (NaN never
// does).
std::optional<std::string> outsideRange(std::string_view key, double v, double low, double high) {
    if (v >= low && v <= high) return std::nullopt;
    return std::string(key) + " " + formatNumber(v) + " is outside " + formatNumber(low) + " to " +
           formatNumber(high);
}

std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The whole text (blanks around it aside) as one number.
template <class T>
bool readNumber(std::string_view text, T& out) {
    // from_chars skips no blanks, hence the trim, and stops at the first character it cannot use,
    // hence the test against `end`: "12abc" is refused. It does accept "inf" and "nan" for a
    // double, so callers must still check the range.
    text = trimmed(text);
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, out);
    return !text.empty() && error == std::errc{} && stop == end;
}

// Four numbers 0 to 1 separated by blanks; `problem` says why not.
bool readColor(std::string_view key, std::string_view text, float (&out)[4], std::string& problem) {
    for (float& channel : out) {
        text = trimmed(text);
        // With no blank left, find_first_of gives npos and the minimum takes the rest of the text.
        // For "1 0.5 0" the fourth pass gets an empty piece, which readNumber refuses. Channels
        // read before a failure stay written in `out`.
        const std::size_t stop = std::min(text.find_first_of(" \t\r\n"), text.size());
        double v = 0;
        if (!readNumber(text.substr(0, stop), v)) {
            problem = std::string(key) + " is not four numbers";
            return false;
        }
        if (auto range = outsideRange(key, v, 0, 1)) {
            problem = *range;
            return false;
        }
        channel = static_cast<float>(v);
        text.remove_prefix(stop);
    }
    if (!trimmed(text).empty()) {
        problem = std::string(key) + " is not four numbers";
        return false;
    }
    return true;
}

// A colour channel 0 to 1 as a byte; NaN gives 0, so no cast sees a value a byte cannot hold.
std::uint8_t channelByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    // Adding a half rounds to the nearest byte: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<std::uint8_t>(v * 255 + 0.5f);
}

// "maxParticles 10000 of up to 100000 points a side cover 1e+14 square points, more than
// 3145728", or nothing when the worst frame stays within kMaxParticleCoverage. The numbers are
// in range, so the product is finite.
std::optional<std::string> coverageProblem(const ParticleConfig& c) {
    // The worst case takes every particle at its largest at once: 100 particles with a side of 50
    // cover 250000 square points.
    const double side = largestParticleSide(c);
    const double covered = c.maxParticles * side * side;
    if (covered <= kMaxParticleCoverage) return std::nullopt;
    return "maxParticles " + std::to_string(c.maxParticles) + " of up to " + formatNumber(side) +
           " points a side cover " + formatNumber(covered) + " square points, more than " +
           formatNumber(kMaxParticleCoverage);
}

}  // namespace

double largestParticleSide(const ParticleConfig& c) {
    // A size moves in a straight line from its start to endSize, so the larger of the two ends
    // bounds it. A start size of 20 with a variance of -5 can reach 25, hence the absolute value.
    return std::max(static_cast<double>(c.startSize) + std::fabs(c.startSizeVariance),
                    static_cast<double>(c.endSize));
}

// Checks a config that did not come through the parser. The coverage comes last because its
// product counts on every number being in range.
std::optional<std::string> particleConfigProblem(const ParticleConfig& c) {
    if (auto range = outsideRange("maxParticles", c.maxParticles, 0, kMaxParticlesPerEffect))
        return range;
    for (const NumberField& n : kNumbers) {
        if (auto range = outsideRange(n.key, c.*n.field, n.low, n.high)) return range;
    }
    for (int i = 0; i < 4; ++i) {
        if (auto range = outsideRange("startColor", c.startColor[i], 0, 1)) return range;
        if (auto range = outsideRange("endColor", c.endColor[i], 0, 1)) return range;
    }
    return coverageProblem(c);
}

// Gives nothing for a description that cannot be used. `problem` is filled only when a value is at
// fault; for broken XML, a missing dict or a key without a value it is left untouched, and
// loadParticleConfig tells the two cases apart by that.
std::optional<ParticleConfig> parseParticleConfig(std::string_view xml, std::string* problem) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return std::nullopt;
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return std::nullopt;

    ParticleConfig c;
    std::string why;
    auto unusable = [&](std::string reason) -> std::optional<ParticleConfig> {
        if (problem) *problem = std::move(reason);
        return std::nullopt;
    };
    // A plist dict lists keys and values as alternating siblings, so the step goes to the next
    // "key" and the value is the sibling in between. Keys that are absent keep the defaults of
    // ParticleConfig, and a repeated key overwrites the earlier value.
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string_view k = key.text().get();
        const pugi::xml_node value = key.next_sibling();
        if (!value) return std::nullopt;
        const std::string_view text = value.text().get();
        if (k == "texture") {
            c.texture = text;
        } else if (k == "maxParticles") {
            // Read wider than an int, so a count such as 3000000000 meets the range check instead
            // of being changed by the cast.
            long long n = 0;
            if (!readNumber(text, n)) return unusable("maxParticles is not a whole number");
            if (auto range = outsideRange(k, static_cast<double>(n), 0, kMaxParticlesPerEffect))
                return unusable(*range);
            c.maxParticles = static_cast<int>(n);
        } else if (k == "startColor") {
            if (!readColor(k, text, c.startColor, why)) return unusable(why);
        } else if (k == "endColor") {
            if (!readColor(k, text, c.endColor, why)) return unusable(why);
        } else {
            const auto field = std::find_if(std::begin(kNumbers), std::end(kNumbers),
                                            [&](const NumberField& n) { return k == n.key; });
            if (field == std::end(kNumbers)) continue;  // a key we do not use
            double v = 0;
            if (!readNumber(text, v)) return unusable(std::string(k) + " is not a number");
            // Checked as read: a double beyond a float's range must not be converted.
            if (auto range = outsideRange(k, v, field->low, field->high)) return unusable(*range);
            c.*field->field = static_cast<float>(v);
        }
    }
    // Coverage combines the count with three sizes, and keys may come in any order, so it can be
    // judged only after the loop.
    if (auto covered = coverageProblem(c)) return unusable(*covered);
    return c;
}

// Never returns null: whatever goes wrong, the caller gets a default config. A file that could not
// be opened or read has an empty text, which fails to parse and is logged as unreadable.
std::shared_ptr<const ParticleConfig> loadParticleConfig(Resources& resources,
                                                         std::string_view file) {
    auto config = std::make_shared<ParticleConfig>();
    // "%.*s" takes its length as an int, and a string_view need not end in a zero byte.
    const auto name = static_cast<int>(file.size());
    if (auto path = resources.existingPath(file)) {
        const WholeFile read = readWholeFile(*path, kMaxParticleFileBytes);
        std::string problem;
        if (read.status == WholeFile::Status::TooLarge) {
            engineLog("unusable particle file %.*s: a file of more than %zu bytes", name,
                      file.data(), kMaxParticleFileBytes);
        } else if (auto parsed = parseParticleConfig(read.text, &problem)) {
            *config = std::move(*parsed);
        } else if (problem.empty()) {
            engineLog("unreadable particle file %.*s", name, file.data());
        } else {
            engineLog("unusable particle file %.*s: %s", name, file.data(), problem.c_str());
        }
    }
    if (!config->texture.empty()) resources.pictureSize(config->texture);
    return config;
}

std::unique_ptr<ParticleEffect> ParticleEffect::create(std::string_view file) {
    auto p = std::make_unique<ParticleEffect>();
    p->config_ = Engine::current().particleConfig(file);
    p->file_ = file;
    // Emission stops at maxParticles, so this room is enough for the effect's whole life and the
    // vector never reallocates.
    p->particles_.reserve(static_cast<std::size_t>(p->config_->maxParticles));
    p->restart();
    return p;
}

std::unique_ptr<ParticleEffect> ParticleEffect::create(const ParticleConfig& config,
                                                       std::string file) {
    auto p = std::make_unique<ParticleEffect>();
    // A refused description still yields an effect, one with the default config. Either way the
    // config is this effect's own object, so startBurst, which compares config pointers, will not
    // reuse the effect.
    if (auto problem = particleConfigProblem(config)) {
        engineLog("unusable particle description %s: %s", file.c_str(), problem->c_str());
        p->config_ = std::make_shared<const ParticleConfig>();
    } else {
        p->config_ = std::make_shared<const ParticleConfig>(config);
    }
    p->file_ = std::move(file);
    p->particles_.reserve(static_cast<std::size_t>(p->config_->maxParticles));
    p->restart();
    return p;
}

// Starts an effect under `parent`, reusing a finished one with the same config and removing the
// other finished effects among its direct children. With finished A and B of this file and C of
// another, the passes keep A, remove B, then remove C. Effects still running are left alone.
ParticleEffect* ParticleEffect::startBurst(Node& parent, std::string_view file, int z) {
    const std::shared_ptr<const ParticleConfig>& config = Engine::current().particleConfig(file);
    ParticleEffect* reused = nullptr;
    // One finished effect per pass goes, as each removal changes the children walked.
    for (;;) {
        ParticleEffect* extra = nullptr;
        for (const auto& child : parent.children()) {
            auto* p = dynamic_cast<ParticleEffect*>(child.get());
            if (!p || p == reused || !p->isFinished()) continue;
            if (!reused && p->config_ == config) {
                reused = p;
            } else {
                extra = p;
                break;
            }
        }
        if (!extra) break;
        extra->removeFromParent();
    }
    if (!reused) return parent.addChild(create(file), z);
    reused->restart();
    // Sets a fresh arrival rank too, so a reused effect draws after its siblings at that z, as a
    // newly added one would.
    reused->setLocalZ(z);
    return reused;
}

ParticleEffect::~ParticleEffect() {
    // The engine lists effects by plain pointer, so a destroyed one must leave the list; during
    // late teardown there may be no engine to tell.
    if (Engine::exists()) Engine::current().removeParticles(this);
}

bool ParticleEffect::isFinished() const {
    // Both parts are needed: an effect that has stopped emitting still has to play out its living
    // particles.
    return !active_ && particles_.empty();
}

void ParticleEffect::stopSystem() {
    active_ = false;
}

void ParticleEffect::restart() {
    Engine& e = Engine::current();
    particles_.clear();
    elapsed_ = 0;
    emitCarry_ = 0;
    active_ = true;
    // Each restart takes the next seed, so a replayed effect differs from its last showing, yet
    // the same sequence of restarts repeats exactly.
    rng_.seed(e.nextParticleSeed());
    // A finished effect is no longer listed for stepping, so a restart has to list it again.
    e.addParticles(this);
}

// Draws evenly from base - |variance| to base + |variance|: for 10 and 3, u = 0 gives 7, 0.5 gives
// 10 and 1 gives 13. Each call uses up one random number, even when the variance is 0.
float ParticleEffect::spread(float base, float variance) {
    const double u = static_cast<double>(rng_() - std::minstd_rand::min()) /
                     static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    return static_cast<float>(base + variance * (u * 2 - 1));
}

// The order of the six draws is part of the result: moving one gives every particle other values
// for the same seed. The lifespan is tested after all draws, so a particle born dead uses as many
// numbers as a living one.
bool ParticleEffect::emitOne() {
    const ParticleConfig& c = *config_;
    Particle p;
    p.pos = {spread(0, c.positionVarianceX), spread(0, c.positionVarianceY)};
    const double angle = spread(c.angle, c.angleVariance) * std::numbers::pi / 180;
    const float speed = spread(c.speed, c.speedVariance);
    p.vel = {static_cast<float>(std::cos(angle) * speed),
             static_cast<float>(std::sin(angle) * speed)};
    p.totalLife = p.life = std::max(0.0f, spread(c.lifespan, c.lifespanVariance));
    p.size0 = std::max(0.0f, spread(c.startSize, c.startSizeVariance));
    if (p.life <= 0) return false;
    particles_.push_back(p);
    return true;
}

// Charges the living particles at the largest side the config permits, not at their present size,
// so their growth cannot exceed what was taken.
void ParticleEffect::holdIn(ParticleBudget& budget) const {
    const double side = largestParticleSide(*config_);
    budget.take(particles_.size(), side * side);
}

void ParticleEffect::advance(Micros dt) {
    ParticleBudget budget;
    holdIn(budget);
    advance(dt, budget);
}

// Takes only new particles from the budget, so those already living must have been entered through
// holdIn() first, as the overload above does.
void ParticleEffect::advance(Micros dtMicros, ParticleBudget& budget) {
    const ParticleConfig& c = *config_;
    const auto dt = static_cast<float>(toSeconds(dtMicros));
    if (active_) {
        elapsed_ += dt;
        // The fraction of a particle left over waits for the next frame: at 10 per second and
        // steps of 0.25 s, 2.5 emits two and keeps 0.5, then 3.0 emits three.
        emitCarry_ += c.emissionRate * dt;
        const double side = largestParticleSide(c);
        const double square = side * side;
        // Particles born dead (a lifespan of 0) take no place, so the attempts are bounded too.
        for (int attempts = 0;
             emitCarry_ >= 1.0 && attempts < c.maxParticles &&
             static_cast<int>(particles_.size()) < c.maxParticles && budget.allows(square);
             ++attempts) {
            if (emitOne()) budget.take(1, square);
            emitCarry_ -= 1.0;
        }
        // When the effect is full, or the budget or the attempts ran out, the backlog is dropped;
        // kept, it would burst out as soon as places came free.
        if (static_cast<int>(particles_.size()) >= c.maxParticles || emitCarry_ >= 1.0)
            emitCarry_ = 0;
        // A negative duration emits until stopSystem(); a duration of 0 emits during one step
        // only.
        if (c.duration >= 0 && elapsed_ >= c.duration) active_ = false;
    }
    // Particles born in this step are moved and aged with the rest. Velocity changes before
    // position: from rest, a gravity of -100 over 0.5 s gives a speed of -50 and a move of -25.
    for (Particle& p : particles_) {
        p.life -= dt;
        p.vel = p.vel + Vec2{c.gravityX, c.gravityY} * dt;
        p.pos = p.pos + p.vel * dt;
    }
    // Removed before anything is drawn, so draw() meets only particles with life left.
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
}

void ParticleEffect::draw(Renderer& renderer, const Affine& world) const {
    if (particles_.empty()) return;
    const ParticleConfig& c = *config_;
    quads_.clear();
    for (const Particle& p : particles_) {
        // Age runs from 0 at birth towards 1 at death: with 0.5 s left of 2 s it is 0.75, and a
        // channel going from 1 to 0 stands at 0.25, byte 64.
        const float age = p.totalLife > 0 ? 1 - p.life / p.totalLife : 1;
        auto mix = [&](int i) {
            return channelByte(c.startColor[i] + (c.endColor[i] - c.startColor[i]) * age);
        };
        ParticleQuad q;
        q.position = p.pos;
        q.size = p.size0 + (c.endSize - p.size0) * age;
        // The node's opacity scales alpha alone, in whole numbers and multiplied before the
        // division: 200 * 128 / 255 gives 100.
        q.color = {mix(0), mix(1), mix(2), static_cast<std::uint8_t>(mix(3) * opacity() / 255)};
        quads_.push_back(q);
    }
    renderer.drawParticles(c.texture, world, quads_);
}

}  // namespace eng
