/*
 * Assembles a classroom level from its parts, builds their nodes in a fixed order, starts the
 * clocks and idle animations, and reports the state as text fields. The parts reach each other and
 * the shared round through the kit, whose pointers the constructor fills in. Scene_Setup measures
 * the screen before it builds anything.
 */
#include "levels/LevelScene.h"

#include <span>
#include <string>

#include "common/Screen.h"

// Members are initialised in the header's declaration order, so round_ and kit_ exist before the
// parts that take the kit. The kit's part pointers are still null at that stage, so a part's
// constructor must not follow them. The table is held by reference and has to outlive the scene.
LevelScene::LevelScene(const level::LevelData& data)
    : data_(data),
      kit_(*this, data, round_),
      room_(kit_),
      kiss_(kit_),
      watch_(kit_),
      door_(kit_),
      clock_(kit_),
      pause_(kit_),
      touches_(kit_) {
    kit_.room = &room_;
    kit_.kiss = &kiss_;
    kit_.watch = &watch_;
    kit_.door = &door_;
    kit_.clock = &clock_;
    kit_.pause = &pause_;
}

LevelScene::~LevelScene() = default;

bool LevelScene::Scene_Setup() {
    const common::ScreenScales scales = common::measureScreen();
    kit_.visibleSize = scales.visibleSize;
    // place() multiplies by these scales, so they have to be set before the first build call;
    // until then both are 1.
    kit_.sx = scales.designScaleX;
    kit_.sy = scales.designScaleY;

    common::listenToTouches(*this, false);

    // Nodes arrive in this order, which is their draw order within a z.
    room_.buildRoom();
    room_.buildPupils();
    kiss_.buildKissBar();
    watch_.build();
    room_.buildDoorPictures();
    if (door_.present()) door_.build();
    kiss_.buildLevelBar();
    clock_.buildWatch();
    clock_.buildEndSprites();
    pause_.build();

    // The clocks start before or after the "more" button, by level.
    auto startClocks = [this] {
        if (door_.present()) door_.startVisits();
        clock_.startCountdown();
        watch_.startCycle();
    };
    if (data_.clocksBeforeMore) startClocks();
    room_.buildMoreButton();
    if (!data_.clocksBeforeMore) startClocks();

    for (const level::StartStep& step : data_.startOrder)
        room_.startIdle(step);
    return true;
}

void LevelScene::describeState(eng::StateFields& out) const {
    auto join = [](auto&& values, auto&& text) {
        std::string s;
        for (const auto& v : values) {
            // The comma depends on text already being there, so none leads: 1, 0, 2 gives "1,0,2",
            // and an empty list gives an empty string.
            if (!s.empty()) s += ',';
            s += text(v);
        }
        return s;
    };
    const level::Kiss::State& kiss = kiss_.state();
    out.emplace_back("timeLeft", std::to_string(clock_.state().timeLeft));
    out.emplace_back("touchedPupil", std::to_string(round_.touchedPupil));
    out.emplace_back("greenFill", std::to_string(kiss.greenFill));
    if (kit_.hasStages()) {
        out.emplace_back("orangeFill", std::to_string(kiss.orangeFill));
        out.emplace_back("redFill", std::to_string(kiss.redFill));
        out.emplace_back("greenRounds",
                         join(kiss.greenRounds, [](int v) { return std::to_string(v); }));
        out.emplace_back("redRounds", std::to_string(kiss.redRounds));
        // Each row of flags becomes a run of digits: true, false, false reads 100.
        out.emplace_back("stageDone", join(kiss.stageDone, [](const auto& flags) {
                             std::string s;
                             for (bool f : flags)
                                 s += f ? '1' : '0';
                             return s;
                         }));
    }
    out.emplace_back("levelProgress", std::to_string(kiss.levelProgress));
    out.emplace_back("isCaught", round_.isCaught ? "true" : "false");
    out.emplace_back("isLevelComplete", round_.isLevelComplete ? "true" : "false");
    out.emplace_back("isGameOver", round_.isGameOver ? "true" : "false");
}
