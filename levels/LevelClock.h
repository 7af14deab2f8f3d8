// The level's clock and its two endings. The build (and the resume) registers `timer` every
// second: it counts `timeLeft` down on the dial and calls Game_Over at 0. A catch registers
// Game_Over; the level bar's last step registers Level_Complete_Action (0.5 s), which stores
// the progress and registers Level_Complete (1 s), the panel. Both endings cancel the clock,
// the watchers and what they name. The panels' buttons restart, go to the map or go on.
#pragma once

#include <array>

#include "levels/LevelKit.h"

namespace level {

class LevelClock {
  public:
    struct State {
        int timeLeft = 100;
        std::array<PanelEntry, 4> gameOverMenus{};       // panel, text, restart, home
        std::array<PanelEntry, 5> levelCompleteMenus{};  // panel, text, restart, map, next
    };

    explicit LevelClock(LevelKit& kit) : kit_(kit) {}

    void buildWatch();       // the watch and its dial
    void buildEndSprites();  // the heart and the lips, hidden until an ending
    void startCountdown();
    void stopCountdown();
    void gameOverIn(double seconds);
    void completeSoon();

    const State& state() const { return state_; }

    // Every second from the build: the countdown; calls Game_Over at 0.
    void timer(float);
    // After a catch, or at 0 s left: the level lost and its panel; registers nothing.
    void Game_Over(float);
    // 0.5 s after the last level-bar step: progress stored; registers Level_Complete.
    void Level_Complete_Action(float);
    // 1 s after Level_Complete_Action: the level-complete panel.
    void Level_Complete(float);
    // The heart and the lips pulsing over either panel.
    void Heart_Action();
    void Lip_Action();
    // The panels' buttons: this level again at once; the map through a 1 s fade; next, which
    // leads to the map as well.
    void Restart_Method();
    void Home_Method();
    void Next_Method();

  private:
    friend struct ::LevelInspector;

    LevelKit& kit_;
    State state_;
    eng::Sprite* watchFrame_ = nullptr;
    eng::ProgressIndicator* watchDial_ = nullptr;
    eng::Sprite* heartSprite_ = nullptr;
    eng::Sprite* lipsSprite_ = nullptr;
};

}  // namespace level
