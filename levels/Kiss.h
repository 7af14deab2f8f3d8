// The kiss and its bars. A touch on a girl registers Progrss_Load (the kiss start, after the
// level's delay) and Kiss_Sound. The kiss start registers Heart_Particls and the tick of her
// first open stage (Green_, Orange_ or Red_Progress_update, every 0.1 s), or refuses her once
// her plan is over. Each tick fills its bar by 5; a full bar is a step of her stage plan (the
// next stage's tick, a release registered 5 s on) and a step of the level bar, which at 100
// registers the completion. The touch end, the catch, the game over and the completion cancel
// what they name.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "engine/core/widgets.h"
#include "levels/LevelKit.h"

namespace level {

class Kiss {
  public:
    struct State {
        int greenFill = 0;
        int orangeFill = 0;
        int redFill = 0;
        std::vector<int> greenRounds;  // full green bars per girl, for plans of several
        std::vector<int> orangeRounds;
        int redRounds = 0;
        std::vector<std::array<bool, kStages>> stageDone;  // per girl: green, orange, red
        int levelProgress = 0;
    };

    explicit Kiss(LevelKit& kit);

    void buildKissBar();   // the frame parked off screen, the bars of the level's stages
    void buildLevelBar();  // the level bar under the clock

    // The touch on a girl: the kiss start and the kiss sound registered.
    void startKiss();
    // The touch end: the kiss sound and effects stopped, the bar frame parked.
    void endKiss();
    void stopTick(Stage stage);
    void stopTicks();
    void stopHearts();
    void stopTicksAndHearts();
    void parkBar();

    const State& state() const { return state_; }
    eng::ProgressIndicator* greenBar() const { return greenBar_; }
    eng::ProgressIndicator* levelBar() const { return levelBar_; }

    // From a touch on a girl, after the kiss-start delay: hearts and her open stage's tick.
    void Progrss_Load(float);
    // Every 0.1 s from the kiss start or the stage before: +5; a full bar steps her plan
    // (next tick, release) and the level bar (completion).
    void Green_Progress_update(float);
    void Orange_Progress_update(float);
    void Red_Progress_update(float);
    // Every burst period from the kiss start: a new heart burst at her; registers nothing.
    void Heart_Particls(float);
    // From a touch on a girl, once or every kiss-sound period: the kiss sound.
    void Kiss_Sound(float);

  private:
    friend struct ::LevelInspector;

    void startTick(Stage stage);
    void fillTick(Stage stage);
    // A full bar of `stage` for `girl`: her plan's step, before the full-bar steps.
    void stageBarDone(Stage stage, int girl, const StagePlan& plan);
    void fullBar(Stage stage);
    const StagePlan* planOf(int girl) const;
    // The first stage of her plan not yet done; nothing when her plan is finished.
    std::optional<Stage> openStage(int girl) const;
    void refuse(int girl);
    void registerRelease(const char* name);
    void runRelease(const Release& r);
    int& fill(Stage stage);
    eng::ProgressIndicator* bar(Stage stage) const;
    eng::ProgressIndicator* addBar(eng::Node* frame, const char* name, const char* picture);
    void moveBar(Pt to);

    LevelKit& kit_;
    State state_;
    eng::Sprite* kissBarFrame_ = nullptr;
    eng::ProgressIndicator* greenBar_ = nullptr;
    eng::ProgressIndicator* orangeBar_ = nullptr;
    eng::ProgressIndicator* redBar_ = nullptr;
    eng::Sprite* levelBarFrame_ = nullptr;
    eng::ProgressIndicator* levelBar_ = nullptr;
};

}  // namespace level
