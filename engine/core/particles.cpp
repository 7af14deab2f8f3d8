#include "engine/core/particles.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <numbers>
#include <pugixml.hpp>
#include <sstream>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace eng {

std::optional<ParticleConfig> parseParticleConfig(std::string_view xml) {
    pugi::xml_document doc;
    if (!doc.load_buffer(xml.data(), xml.size())) return std::nullopt;
    const pugi::xml_node dict = doc.child("plist").child("dict");
    if (!dict) return std::nullopt;

    ParticleConfig c;
    auto color = [](const char* text, float(&out)[4]) {
        std::istringstream in(text);
        for (float& v : out) {
            if (!(in >> v)) return false;
        }
        return true;
    };
    for (pugi::xml_node key = dict.child("key"); key; key = key.next_sibling("key")) {
        const std::string k = key.text().get();
        const pugi::xml_node value = key.next_sibling();
        if (!value) return std::nullopt;
        const float f = value.text().as_float();
        if (k == "texture")
            c.texture = value.text().get();
        else if (k == "maxParticles")
            c.maxParticles = value.text().as_int();
        else if (k == "emissionRate")
            c.emissionRate = f;
        else if (k == "duration")
            c.duration = f;
        else if (k == "lifespan")
            c.lifespan = f;
        else if (k == "lifespanVariance")
            c.lifespanVariance = f;
        else if (k == "speed")
            c.speed = f;
        else if (k == "speedVariance")
            c.speedVariance = f;
        else if (k == "angle")
            c.angle = f;
        else if (k == "angleVariance")
            c.angleVariance = f;
        else if (k == "gravityX")
            c.gravityX = f;
        else if (k == "gravityY")
            c.gravityY = f;
        else if (k == "positionVarianceX")
            c.positionVarianceX = f;
        else if (k == "positionVarianceY")
            c.positionVarianceY = f;
        else if (k == "startSize")
            c.startSize = f;
        else if (k == "startSizeVariance")
            c.startSizeVariance = f;
        else if (k == "endSize")
            c.endSize = f;
        else if (k == "startColor") {
            if (!color(value.text().get(), c.startColor)) return std::nullopt;
        } else if (k == "endColor") {
            if (!color(value.text().get(), c.endColor)) return std::nullopt;
        }
    }
    return c;
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(std::string_view file) {
    ParticleConfig config;
    Engine& e = Engine::current();
    if (auto path = e.resources().existingPath(file)) {
        std::ifstream in(*path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        if (auto parsed = parseParticleConfig(text.str())) {
            config = *parsed;
        } else {
            engineLog("unreadable particle file %.*s", static_cast<int>(file.size()), file.data());
        }
    }
    if (!config.texture.empty()) e.resources().pictureSize(config.texture);
    return create(config, std::string(file));
}

std::unique_ptr<ParticleSystem> ParticleSystem::create(const ParticleConfig& config,
                                                       std::string file) {
    Engine& e = Engine::current();
    auto p = std::make_unique<ParticleSystem>();
    p->config_ = config;
    p->file_ = std::move(file);
    // Each effect draws from its own generator, seeded by its creation order in this engine:
    // the same run gives the same particles, and the game's logic draws nothing from it.
    p->rng_.seed(e.nextParticleSeed());
    p->particles_.reserve(static_cast<std::size_t>(std::max(0, config.maxParticles)));
    e.addParticles(p.get());
    return p;
}

ParticleSystem::~ParticleSystem() {
    if (Engine::exists()) Engine::current().removeParticles(this);
}

bool ParticleSystem::isFinished() const {
    return !active_ && particles_.empty();
}

void ParticleSystem::stopSystem() {
    active_ = false;
}

float ParticleSystem::spread(float base, float variance) {
    const double u = static_cast<double>(rng_() - std::minstd_rand::min()) /
                     static_cast<double>(std::minstd_rand::max() - std::minstd_rand::min());
    return static_cast<float>(base + variance * (u * 2 - 1));
}

void ParticleSystem::emitOne() {
    Particle p;
    p.pos = {spread(0, config_.positionVarianceX), spread(0, config_.positionVarianceY)};
    const double angle = spread(config_.angle, config_.angleVariance) * std::numbers::pi / 180;
    const float speed = spread(config_.speed, config_.speedVariance);
    p.vel = {static_cast<float>(std::cos(angle) * speed),
             static_cast<float>(std::sin(angle) * speed)};
    p.totalLife = p.life = std::max(0.0f, spread(config_.lifespan, config_.lifespanVariance));
    p.size0 = std::max(0.0f, spread(config_.startSize, config_.startSizeVariance));
    if (p.life > 0) particles_.push_back(p);
}

void ParticleSystem::advance(Micros dtMicros) {
    const auto dt = static_cast<float>(toSeconds(dtMicros));
    if (active_) {
        elapsed_ += dt;
        emitCarry_ += config_.emissionRate * dt;
        while (emitCarry_ >= 1.0 && static_cast<int>(particles_.size()) < config_.maxParticles) {
            emitOne();
            emitCarry_ -= 1.0;
        }
        if (static_cast<int>(particles_.size()) >= config_.maxParticles) emitCarry_ = 0;
        if (config_.duration >= 0 && elapsed_ >= config_.duration) active_ = false;
    }
    for (Particle& p : particles_) {
        p.life -= dt;
        p.vel = p.vel + Vec2{config_.gravityX, config_.gravityY} * dt;
        p.pos = p.pos + p.vel * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.life <= 0; });
}

void ParticleSystem::draw(Renderer& renderer, const Affine& world) const {
    if (particles_.empty()) return;
    // Kept between frames: drawing allocates nothing once it has grown.
    static thread_local std::vector<ParticleQuad> quads;
    quads.clear();
    for (const Particle& p : particles_) {
        const float age = p.totalLife > 0 ? 1 - p.life / p.totalLife : 1;
        auto mix = [&](int i) {
            const float v =
                config_.startColor[i] + (config_.endColor[i] - config_.startColor[i]) * age;
            return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f);
        };
        ParticleQuad q;
        q.position = p.pos;
        q.size = p.size0 + (config_.endSize - p.size0) * age;
        q.color = {mix(0), mix(1), mix(2), static_cast<std::uint8_t>(mix(3) * opacity() / 255)};
        quads.push_back(q);
    }
    renderer.drawParticles(config_.texture, world, quads);
}

}  // namespace eng
