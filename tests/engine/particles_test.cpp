// Particle effects: the description format, a finite burst that finishes and is no longer
// stepped, and the same particles for the same run.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/particles.h"
#include "tests/engine/support.h"

namespace {

constexpr const char* kBurst = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0">
<dict>
  <key>texture</key><string>heart.png</string>
  <key>maxParticles</key><integer>40</integer>
  <key>emissionRate</key><real>200</real>
  <key>duration</key><real>0.1</real>
  <key>lifespan</key><real>0.3</real>
  <key>lifespanVariance</key><real>0.1</real>
  <key>speed</key><real>100</real>
  <key>speedVariance</key><real>30</real>
  <key>angle</key><real>90</real>
  <key>angleVariance</key><real>40</real>
  <key>gravityY</key><real>-50</real>
  <key>startSize</key><real>20</real>
  <key>endSize</key><real>4</real>
  <key>startColor</key><string>1 0.2 0.3 1</string>
  <key>endColor</key><string>1 1 1 0</string>
</dict>
</plist>
)";

class ParticleTest : public test::EngineTest {
  protected:
    ParticleTest() {
        writePicture("heart.png", 16, 16);
        test::writeText(assets().file("Heart.plist"), kBurst);
        layer = runScene();
    }
    test::NamedLayer* layer;
};

TEST(ParticleConfig, ReadsThePropertyList) {
    const auto c = eng::parseParticleConfig(kBurst);
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->texture, "heart.png");
    EXPECT_EQ(c->maxParticles, 40);
    EXPECT_FLOAT_EQ(c->emissionRate, 200);
    EXPECT_FLOAT_EQ(c->duration, 0.1f);
    EXPECT_FLOAT_EQ(c->angleVariance, 40);
    EXPECT_FLOAT_EQ(c->gravityY, -50);
    EXPECT_FLOAT_EQ(c->startColor[1], 0.2f);
    EXPECT_FLOAT_EQ(c->endColor[3], 0);
    EXPECT_FALSE(eng::parseParticleConfig("<plist><dict>").has_value());
    EXPECT_FALSE(eng::parseParticleConfig("<settings/>").has_value());
    EXPECT_FALSE(
        eng::parseParticleConfig("<plist><dict><key>startColor</key><string>1 2</string></dict>"
                                 "</plist>")
            .has_value());
}

TEST_F(ParticleTest, AFiniteBurstFinishesAndIsNoLongerStepped) {
    auto* effect = layer->addChild(eng::ParticleSystem::create("Heart.plist"));
    EXPECT_EQ(engine().activeParticleSystems(), 1u);
    frames(10);  // 0.1 s of emission
    EXPECT_EQ(effect->liveParticles(), 20u);
    EXPECT_FALSE(effect->isFinished());
    runUntil(600'000);  // every particle outlived
    EXPECT_TRUE(effect->isFinished());
    EXPECT_EQ(effect->liveParticles(), 0u);
    EXPECT_EQ(engine().activeParticleSystems(), 0u);
    test::RecordingRenderer r;
    engine().director().render(r);
    EXPECT_TRUE(r.particles.empty());
    effect->removeFromParent();
    EXPECT_EQ(engine().activeParticleSystems(), 0u);
}

TEST_F(ParticleTest, AutoRemovedWhenFinished) {
    auto* effect = layer->addChild(eng::ParticleSystem::create("Heart.plist"));
    effect->setAutoRemoveOnFinish(true);
    auto* endless = layer->addChild(eng::ParticleSystem::create(
        [] {
            auto c = *eng::parseParticleConfig(kBurst);
            c.duration = -1;
            return c;
        }(),
        "endless"));
    runUntil(2'000'000);
    EXPECT_EQ(layer->children().size(), 1u);
    EXPECT_EQ(layer->children().front().get(), endless);
    EXPECT_FALSE(endless->isFinished());
    EXPECT_EQ(engine().activeParticleSystems(), 1u);
    endless->stopSystem();
    runUntil(3'000'000);
    EXPECT_TRUE(endless->isFinished());
    EXPECT_EQ(engine().activeParticleSystems(), 0u);
}

// Positions and sizes of the particles of a new burst after 0.15 s, in a fresh engine.
std::vector<float> burstAfterAWhile(int effectsBefore) {
    test::TempDir assets;
    test::writeText(assets.file("Heart.plist"), kBurst);
    eng::EngineConfig config;
    config.assetDir = assets.path().string();
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    auto built = test::makeScene("Layer");
    auto* layer = built.layer;
    engine.director().runWithScene(std::move(built.scene));
    for (int i = 0; i < effectsBefore; ++i)
        layer->addChild(eng::ParticleSystem::create("Heart.plist"));
    auto* effect = layer->addChild(eng::ParticleSystem::create("Heart.plist"));
    for (int i = 0; i < 15; ++i)
        engine.frame(10'000);
    std::vector<float> out;
    test::RecordingRenderer r;
    effect->visit(r, eng::Affine{});
    for (const auto& quads : r.particles) {
        for (const eng::ParticleQuad& q : quads) {
            out.push_back(q.position.x);
            out.push_back(q.position.y);
            out.push_back(q.size);
        }
    }
    return out;
}

TEST(ParticleDeterminism, TheSameRunGivesTheSameParticles) {
    const std::vector<float> first = burstAfterAWhile(2);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(burstAfterAWhile(2), first);
    // Each effect has its own generator: another effect's draws are not this one's.
    EXPECT_NE(burstAfterAWhile(0), first);
}

}  // namespace
