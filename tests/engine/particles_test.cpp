// Particle effects: the description format and its checks, one description per run, a finite
// burst that finishes and is no longer stepped, bursts restarted in place of new nodes, and the
// same particles for the same run.
#include <gtest/gtest.h>

#include <initializer_list>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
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

// kBurst with more keys, each overriding an earlier one of the same name.
std::string burstWith(std::initializer_list<std::pair<std::string_view, std::string_view>> keys) {
    std::string text = kBurst;
    for (const auto& [key, value] : keys) {
        text.insert(text.find("</dict>"), "  <key>" + std::string(key) + "</key><string>" +
                                              std::string(value) + "</string>\n");
    }
    return text;
}

std::string burstWith(std::string_view key, std::string_view value) {
    return burstWith({{key, value}});
}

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

// Numbers a description may hold: the limits themselves, blanks around a number, and a worst
// frame just within the coverage (100 squares of 31.25 points, or 10000 of 3).
TEST(ParticleConfig, TakesNumbersUpToTheirLimits) {
    struct Case {
        const char* label;
        std::string text;
    };
    const Case cases[] = {
        {"maxParticles=10000 of 3 points",
         burstWith({{"maxParticles", "10000"}, {"startSize", "3"}, {"endSize", "3"}})},
        {"maxParticles=0", burstWith("maxParticles", "0")},
        {"emissionRate=100000", burstWith("emissionRate", " 100000 \n")},
        {"duration=-1", burstWith("duration", "-1")},
        {"speed=-100000", burstWith("speed", "-100000")},
        {"lifespanVariance=10000", burstWith("lifespanVariance", "10000")},
        {"endColor with blanks", burstWith("endColor", " 0 0.5\t1 1 ")},
        {"just within the coverage",
         burstWith({{"maxParticles", "100"}, {"startSize", "24"}, {"startSizeVariance", "-7.25"}})},
        {"just within by its end size",
         burstWith({{"maxParticles", "100"}, {"startSize", "1"}, {"endSize", "31.25"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        std::string problem;
        EXPECT_TRUE(eng::parseParticleConfig(c.text, &problem).has_value());
        EXPECT_EQ(problem, "");
    }
}

struct Unusable {
    const char* label;
    std::optional<std::string> text;  // nothing: no file at all
    std::string line;                 // the one engine line
};

void PrintTo(const Unusable& u, std::ostream* out) {
    *out << u.label;
}

class UnusableDescription : public test::EngineTest,
                            public ::testing::WithParamInterface<Unusable> {};

// A description the engine cannot use is reported once by name, however many bursts name it;
// each burst is still a node, draws nothing and finishes. Before these checks a huge
// maxParticles exhausted memory, an infinite rate with a lifespan of 0 never left its frame and
// an infinite variance gave NaN colours.
TEST_P(UnusableDescription, IsReportedOnceAndItsBurstsAreEmpty) {
    writePicture("heart.png", 16, 16);
    if (GetParam().text) test::writeText(assets().file("Heart.plist"), *GetParam().text);
    auto* layer = runScene();
    std::vector<eng::ParticleEffect*> bursts;
    for (int i = 0; i < 3; ++i) {
        bursts.push_back(layer->addChild(eng::ParticleEffect::create("Heart.plist"), 6));
        frames(20);
    }
    EXPECT_EQ(linesOf("engine"), std::vector<std::string>{GetParam().line});
    EXPECT_EQ(layer->children().size(), 3u);
    test::RecordingRenderer r;
    engine().scenes().render(r);
    EXPECT_TRUE(r.particles.empty());
    for (eng::ParticleEffect* burst : bursts) {
        EXPECT_EQ(burst->liveParticles(), 0u);
        EXPECT_TRUE(burst->isFinished());
        EXPECT_EQ(burst->pictureName(), "-");
    }
}

const std::string kUnusable = "unusable particle file Heart.plist: ";

INSTANTIATE_TEST_SUITE_P(
    Particles, UnusableDescription,
    ::testing::Values(Unusable{"Missing", std::nullopt, "missing resource Heart.plist"},
                      Unusable{"NotAPropertyList", "<plist><dict>",
                               "unreadable particle file Heart.plist"},
                      Unusable{"HugeMaxParticles", burstWith("maxParticles", "2147483647"),
                               kUnusable + "maxParticles 2147483647 is outside 0 to 10000"},
                      Unusable{"NegativeMaxParticles", burstWith("maxParticles", "-1"),
                               kUnusable + "maxParticles -1 is outside 0 to 10000"},
                      Unusable{"FractionalMaxParticles", burstWith("maxParticles", "12.5"),
                               kUnusable + "maxParticles is not a whole number"},
                      Unusable{"InfiniteRateWithNoLife",
                               [] {
                                   std::string t = burstWith("lifespan", "0");
                                   t.insert(t.find("</dict>"),
                                            "<key>emissionRate</key><real>inf</real>\n"
                                            "<key>lifespanVariance</key><real>0</real>\n");
                                   return t;
                               }(),
                               kUnusable + "emissionRate inf is outside 0 to 100000"},
                      Unusable{"InfiniteVariance", burstWith("lifespanVariance", "inf"),
                               kUnusable + "lifespanVariance inf is outside -10000 to 10000"},
                      Unusable{"BeyondAFloat", burstWith("startSizeVariance", "1e39"),
                               kUnusable + "startSizeVariance 1e+39 is outside -100000 to 100000"},
                      Unusable{"NaN", burstWith("speed", "nan"),
                               kUnusable + "speed nan is outside -100000 to 100000"},
                      Unusable{"LongerThanEver", burstWith("duration", "1e300"),
                               kUnusable + "duration 1e+300 is outside -10000 to 10000"},
                      Unusable{"NotANumber", burstWith("gravityY", "-50 or so"),
                               kUnusable + "gravityY is not a number"},
                      Unusable{"ColourBeyondOne", burstWith("startColor", "1 0.5 2 1"),
                               kUnusable + "startColor 2 is outside 0 to 1"},
                      Unusable{"ColourNaN", burstWith("endColor", "1 1 1 nan"),
                               kUnusable + "endColor nan is outside 0 to 1"},
                      Unusable{"ThreeChannels", burstWith("endColor", "1 1 1"),
                               kUnusable + "endColor is not four numbers"},
                      Unusable{"FiveChannels", burstWith("endColor", "1 1 1 0 0"),
                               kUnusable + "endColor is not four numbers"}),
    [](const auto& info) { return std::string(info.param.label); });

// Every number in range, but a frame of the particles would cover more than the budget (one
// such title frame took the software renderer 17.8 s), or the file is larger than any of ours.
INSTANTIATE_TEST_SUITE_P(
    Bounds, UnusableDescription,
    ::testing::Values(
        Unusable{"EndlessHugeParticles",
                 burstWith({{"maxParticles", "10000"},
                            {"duration", "-1"},
                            {"startSize", "100000"},
                            {"endSize", "100000"}}),
                 kUnusable + "maxParticles 10000 of up to 100000 points a side cover "
                             "1e+14 square points, more than 98304"},
        Unusable{"JustOverTheCoverage",
                 burstWith(
                     {{"maxParticles", "100"}, {"startSize", "24"}, {"startSizeVariance", "-7.5"}}),
                 kUnusable + "maxParticles 100 of up to 31.5 points a side cover "
                             "99225 square points, more than 98304"},
        Unusable{"JustOverByItsEndSize",
                 burstWith({{"maxParticles", "10000"}, {"startSize", "1"}, {"endSize", "3.25"}}),
                 kUnusable + "maxParticles 10000 of up to 3.25 points a side cover "
                             "105625 square points, more than 98304"},
        Unusable{"LargerThanADescriptionMayBe",
                 [] {
                     std::string t = kBurst;
                     t.insert(t.find("<plist"), "<!-- " + std::string(64 << 10, ' ') + " -->\n");
                     return t;
                 }(),
                 kUnusable + "a file of more than 65536 bytes"}),
    [](const auto& info) { return std::string(info.param.label); });

// A description made in code is checked as a file is.
TEST_F(ParticleTest, AnUnusableDescriptionInCodeEmitsNothing) {
    auto c = *eng::parseParticleConfig(kBurst);
    c.angleVariance = std::numeric_limits<float>::infinity();
    auto* effect = layer->addChild(eng::ParticleEffect::create(c, "wild"));
    frames(10);
    EXPECT_EQ(effect->liveParticles(), 0u);
    EXPECT_EQ(linesOf("engine"),
              std::vector<std::string>{
                  "unusable particle description wild: angleVariance inf is outside -10000 to "
                  "10000"});
}

// However large a frame's step, its emission is bounded by the particles an effect may hold,
// also when every particle is born dead and takes no place.
TEST_F(ParticleTest, AFrameEmitsAtMostTheParticlesAnEffectHolds) {
    auto c = *eng::parseParticleConfig(kBurst);
    c.maxParticles = eng::kMaxParticlesPerEffect;
    c.startSize = c.endSize = 3;  // so many fit the coverage only when small
    c.emissionRate = 100000;
    c.duration = -1;
    for (const float lifespan : {0.0f, 5000.0f}) {
        c.lifespan = lifespan;
        c.lifespanVariance = 0;
        auto* effect = layer->addChild(eng::ParticleEffect::create(c));
        frames(1, 3'000'000'000);  // 3000 s: 3e8 particles due
        EXPECT_EQ(effect->liveParticles(),
                  lifespan > 0 ? static_cast<std::size_t>(c.maxParticles) : 0u);
        effect->removeFromParent();
    }
}

// Every effect of one file shares the description read at the first: a later change to the
// file is not read again.
TEST_F(ParticleTest, ADescriptionIsReadOncePerRun) {
    auto* first = layer->addChild(eng::ParticleEffect::create("Heart.plist"));
    test::writeText(assets().file("Heart.plist"), "<plist><dict>");
    auto* second = layer->addChild(eng::ParticleEffect::create("Heart.plist"));
    EXPECT_EQ(&first->config(), &second->config());
    EXPECT_EQ(second->config().maxParticles, 40);
    frames(10);
    EXPECT_EQ(second->liveParticles(), 20u);
    EXPECT_TRUE(linesOf("engine").empty());
}

// A burst restarts a finished one of its description, drawn after the others at its z as a new
// node would be; it makes a node only when none has finished, and sweeps the other finished
// effects.
TEST_F(ParticleTest, ABurstRestartsAFinishedOneInPlaceOfANewNode) {
    auto* first = eng::ParticleEffect::startBurst(*layer, "Heart.plist", 6);
    auto* sibling = layer->addChild(std::make_unique<eng::Node>(), 6);
    auto* other = layer->addChild(eng::ParticleEffect::create(*eng::parseParticleConfig(kBurst)));
    runUntil(600'000);
    ASSERT_TRUE(first->isFinished());
    ASSERT_TRUE(other->isFinished());

    auto* second = eng::ParticleEffect::startBurst(*layer, "Heart.plist", 6);
    EXPECT_EQ(second, first);
    EXPECT_FALSE(second->isFinished());
    EXPECT_EQ(layer->sortedChildren(), (std::vector<eng::Node*>{sibling, second}));
    EXPECT_EQ(engine().activeParticleEffects(), 1u);
    frames(10);
    EXPECT_EQ(second->liveParticles(), 20u);

    auto* third = eng::ParticleEffect::startBurst(*layer, "Heart.plist", 6);  // second is live
    EXPECT_NE(third, second);
    EXPECT_EQ(layer->sortedChildren(), (std::vector<eng::Node*>{sibling, second, third}));
    runUntil(1'500'000);
    auto* fourth = eng::ParticleEffect::startBurst(*layer, "Heart.plist", 6);
    EXPECT_TRUE(fourth == second || fourth == third);
    EXPECT_EQ(layer->sortedChildren(), (std::vector<eng::Node*>{sibling, fourth}));
    EXPECT_EQ(engine().activeParticleEffects(), 1u);
}

// An endless description started as a burst every half second never finishes, so each burst is
// a new effect; together they hold no more than the engine's frame budget, by count for small
// particles and by covered area for large ones, and the effects started first keep theirs.
TEST_F(ParticleTest, EndlessBurstsTogetherStayWithinTheFrameBudget) {
    struct Case {
        const char* maxParticles;
        const char* size;
        std::size_t most;  // live particles at most, all effects together
    };
    const Case cases[] = {
        {"5000", "1", eng::kMaxFrameParticles},  // two bursts' worth, by count
        {"900", "10", static_cast<std::size_t>(eng::kMaxFrameParticleCoverage / 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("size ") + c.size);
        auto config = *eng::parseParticleConfig(burstWith({{"maxParticles", c.maxParticles},
                                                           {"emissionRate", "100000"},
                                                           {"duration", "-1"},
                                                           {"lifespan", "1000"},
                                                           {"startSize", c.size},
                                                           {"endSize", c.size}}));
        std::vector<eng::ParticleEffect*> bursts;
        std::size_t live = 0;
        for (int burst = 0; burst < 10; ++burst) {
            bursts.push_back(layer->addChild(eng::ParticleEffect::create(config, "endless")));
            frames(10);
            live = 0;
            for (const eng::ParticleEffect* b : bursts)
                live += b->liveParticles();
            ASSERT_LE(live, c.most) << "after burst " << burst;
        }
        EXPECT_GE(live, c.most - std::stoul(c.maxParticles));  // the budget is used, not starved
        EXPECT_EQ(bursts.front()->liveParticles(), std::stoul(c.maxParticles));
        EXPECT_EQ(bursts.back()->liveParticles(), 0u);
        for (eng::ParticleEffect* b : bursts)
            b->removeFromParent();
    }
}

TEST_F(ParticleTest, AFiniteBurstFinishesAndIsNoLongerStepped) {
    auto* effect = layer->addChild(eng::ParticleEffect::create("Heart.plist"));
    EXPECT_EQ(engine().activeParticleEffects(), 1u);
    frames(10);  // 0.1 s of emission
    EXPECT_EQ(effect->liveParticles(), 20u);
    EXPECT_FALSE(effect->isFinished());
    runUntil(600'000);  // every particle outlived
    EXPECT_TRUE(effect->isFinished());
    EXPECT_EQ(effect->liveParticles(), 0u);
    EXPECT_EQ(engine().activeParticleEffects(), 0u);
    test::RecordingRenderer r;
    engine().scenes().render(r);
    EXPECT_TRUE(r.particles.empty());
    effect->removeFromParent();
    EXPECT_EQ(engine().activeParticleEffects(), 0u);
}

TEST_F(ParticleTest, AutoRemovedWhenFinished) {
    auto* effect = layer->addChild(eng::ParticleEffect::create("Heart.plist"));
    effect->setAutoRemoveOnFinish(true);
    auto* endless = layer->addChild(eng::ParticleEffect::create(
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
    EXPECT_EQ(engine().activeParticleEffects(), 1u);
    endless->stopSystem();
    runUntil(3'000'000);
    EXPECT_TRUE(endless->isFinished());
    EXPECT_EQ(engine().activeParticleEffects(), 0u);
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
    engine.scenes().runFirstScene(std::move(built.scene));
    for (int i = 0; i < effectsBefore; ++i)
        layer->addChild(eng::ParticleEffect::create("Heart.plist"));
    auto* effect = layer->addChild(eng::ParticleEffect::create("Heart.plist"));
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

// Every particle of six bursts, 0.5 s apart with a sparkle started between two of them, drawn
// 0.15 s and 0.45 s into each: bursts restarted in place, or made anew each time.
std::vector<float> burstsOfAKiss(bool restarted) {
    test::TempDir assets;
    test::writeText(assets.file("Heart.plist"), kBurst);
    eng::EngineConfig config;
    config.assetDir = assets.path().string();
    config.echoLogToStderr = false;
    eng::Engine engine(std::move(config));
    auto built = test::makeScene("Layer");
    auto* layer = built.layer;
    engine.scenes().runFirstScene(std::move(built.scene));
    std::vector<float> out;
    for (int burst = 0; burst < 6; ++burst) {
        if (restarted) {
            eng::ParticleEffect::startBurst(*layer, "Heart.plist", 6);
        } else {
            std::vector<eng::Node*> finished;
            for (const auto& child : layer->children()) {
                auto* p = dynamic_cast<eng::ParticleEffect*>(child.get());
                if (p && p->isFinished()) finished.push_back(p);
            }
            for (eng::Node* p : finished)
                p->removeFromParent();
            layer->addChild(eng::ParticleEffect::create("Heart.plist"), 6);
        }
        if (burst == 2) layer->addChild(eng::ParticleEffect::create("Heart.plist"), 2);
        for (int frame = 1; frame <= 50; ++frame) {
            engine.frame(10'000);
            if (frame != 15 && frame != 45) continue;
            test::RecordingRenderer r;
            layer->visit(r, eng::Affine{});
            for (const auto& quads : r.particles) {
                for (const eng::ParticleQuad& q : quads) {
                    out.insert(out.end(),
                               {q.position.x, q.position.y, q.size, static_cast<float>(q.color.a)});
                }
            }
        }
    }
    return out;
}

TEST(ParticleDeterminism, ARestartedBurstGivesTheParticlesOfANewOne) {
    const std::vector<float> made = burstsOfAKiss(false);
    ASSERT_FALSE(made.empty());
    EXPECT_EQ(burstsOfAKiss(true), made);
}

TEST(ParticleDeterminism, TheSameRunGivesTheSameParticles) {
    const std::vector<float> first = burstAfterAWhile(2);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(burstAfterAWhile(2), first);
    // Each effect has its own generator: another effect's draws are not this one's.
    EXPECT_NE(burstAfterAWhile(0), first);
}

}  // namespace
