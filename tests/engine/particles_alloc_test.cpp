// Heart bursts as a held kiss makes them allocate nothing once warm: restarting a finished
// burst, stepping the live ones and drawing them reuse what earlier bursts left.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/core/particles.h"
#include "tests/common/alloc_count.h"
#include "tests/common/counting_renderer.h"
#include "tests/engine/support.h"

namespace {

class ParticleAllocations : public test::EngineTest {
  protected:
    ParticleAllocations() {
        writePicture("particle_heart.png", 16, 16);
        test::writeText(assets().file("Heart.plist"), test::readText(MISTLETOE_HEART_PLIST));
        layer = runScene();
    }

    // One burst, then 0.5 s of frames with the live bursts drawn every tenth.
    void burstAndPlay() {
        eng::Node* burst = eng::ParticleEffect::startBurst(*layer, "Heart.plist", 6);
        burst->setName("heartParticles");
        burst->setPosition(165, 383);
        for (int frame = 1; frame <= 50; ++frame) {
            engine().frame(10'000);
            if (frame % 10 != 0) continue;
            for (const auto& child : layer->children())
                child->draw(renderer, eng::Affine{});
        }
    }

    test::NamedLayer* layer;
    test::CountingRenderer renderer;
};

TEST_F(ParticleAllocations, AHeldKissOfBurstsAllocatesNothingOnceWarm) {
    for (int i = 0; i < 10; ++i)
        burstAndPlay();
    const std::size_t childrenWarm = layer->children().size();
    renderer.particles = 0;
    const test::AllocationScope scope;
    for (int i = 0; i < 40; ++i)
        burstAndPlay();
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_GT(renderer.particles, 0u);
    EXPECT_EQ(layer->children().size(), childrenWarm);
}

}  // namespace
