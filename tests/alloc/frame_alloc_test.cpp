// Steady play allocates nothing: frames of the title and of a level 2 kiss, after a warm-up,
// counted with the replaced operator new.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "app/GameApp.h"
#include "common/Progress.h"
#include "engine/core/engine.h"
#include "engine/core/particles.h"
#include "levels/LevelScene.h"
#include "levels/Level_2.h"
#include "tests/common/alloc_count.h"

namespace {

constexpr eng::Micros kFrame = 10'000;
constexpr int kMeasuredFrames = 300;
constexpr eng::Vec2 kGirl2{396, 242};

class FrameAllocationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        MUSIC = 1;
        Level = 0;
        Current_Level_Int = 1;
        eng::EngineConfig config;
        config.assetDir = MISTLETOE_ASSET_DIR;
        config.echoLogToStderr = false;
        // Counts without keeping: the sink itself must not allocate.
        config.traceSink = [this](const std::string& line) {
            ++lines_;
            if (std::string_view(line).ends_with(" effect comedy_kiss_003.mp3")) ++kissSounds_;
        };
        engine_ = std::make_unique<eng::Engine>(std::move(config));
        engine_->setApplication(&app_);
        app_.launch();
    }

    // Hearts alive in the level's bursts.
    static std::size_t liveHearts(const LevelScene& level) {
        std::size_t n = 0;
        for (const auto& child : level.children()) {
            if (const auto* burst = dynamic_cast<const eng::ParticleEffect*>(child.get()))
                n += burst->liveParticles();
        }
        return n;
    }

    void runUntil(double seconds) {
        while (engine_->now() < eng::toMicros(seconds))
            engine_->frame(kFrame);
    }

    // The title, well after its fade in: its stars, clouds, blinks and frame animations run.
    void toTitle() {
        runUntil(14.0);
        ASSERT_EQ(engine_->scenes().runningScene()->className(), "Home_Screen");
    }

    // Level 2 with girl 2 kissed and held for `warmUp` seconds: hearts, kiss sounds and the
    // stage bars filling.
    LevelScene& toLevel2Kiss(double warmUp) {
        toTitle();
        engine_->scenes().replaceNow(Level_2::createScene());
        engine_->frame(kFrame);
        engine_->queueTouch(eng::TouchPhase::Began, 0, kGirl2);
        runUntil(eng::toSeconds(engine_->now()) + warmUp);
        auto* level =
            dynamic_cast<LevelScene*>(engine_->scenes().runningScene()->children().front().get());
        EXPECT_NE(level, nullptr);
        return *level;
    }

    GameApp app_;
    std::unique_ptr<eng::Engine> engine_;
    std::size_t lines_ = 0;
    int kissSounds_ = 0;
};

TEST_F(FrameAllocationTest, TitleFramesAllocateNothing) {
    toTitle();
    const std::size_t linesBefore = lines_;
    test::AllocationScope scope;
    for (int i = 0; i < kMeasuredFrames; ++i)
        engine_->frame(kFrame);
    EXPECT_EQ(scope.allocations(), 0u);
    EXPECT_EQ(lines_, linesBefore);  // idle: nothing traced
    EXPECT_GT(engine_->activeParticleEffects(), 0u);
}

// A held kiss with everything it runs: the timers (kiss sounds, heart bursts, stage ticks,
// the countdown), the actions, the trace lines, and new heart bursts that restart finished ones.
TEST_F(FrameAllocationTest, Level2KissFramesAllocateNothing) {
    LevelScene& level = toLevel2Kiss(2.5);
    const int soundsBefore = kissSounds_;
    // Bars fill and empty as stages pass: any change of one shows the ticks ran.
    auto bars = [&] {
        return std::to_string(level.kiss().state().greenFill) + "," +
               std::to_string(level.kiss().state().orangeFill) + "," +
               std::to_string(level.kiss().state().redFill) + "," +
               std::to_string(level.kiss().state().levelProgress);
    };
    const std::string barsBefore = bars();
    test::AllocationScope scope;
    for (int i = 0; i < kMeasuredFrames; ++i)
        engine_->frame(kFrame);
    EXPECT_EQ(scope.allocations(), 0u);
    // A heart lives at most a second: hearts alive at the end came from bursts started within
    // the measured frames.
    ASSERT_GT(kMeasuredFrames * kFrame, 1'300'000);
    EXPECT_GT(liveHearts(level), 0u);
    EXPECT_GT(kissSounds_, soundsBefore);
    EXPECT_NE(bars(), barsBefore);
    EXPECT_FALSE(level.round().isGameOver);
}

}  // namespace
