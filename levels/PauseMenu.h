// The pause button and its panel. A touch on the button cancels the kiss sound, the clock, the
// watchers and the ticks, and shows the panel; Resume_Method registers the clock and the
// watchers again and parks the panel off screen. The panel also holds home, restart and the
// sound switch.
#pragma once

#include <array>

#include "levels/LevelKit.h"

namespace level {

class PauseMenu {
  public:
    struct State {
        std::array<PanelEntry, 6> pauseMenus{};  // panel, picture, resume, home, sound, restart
    };

    explicit PauseMenu(LevelKit& kit) : kit_(kit) {}

    void build();  // the pause button
    bool buttonHit(eng::Vec2 at) const;
    // A touch on the pause button.
    void pauseBranch();

    const State& state() const { return state_; }
    eng::Sprite* button() const { return pauseButton_; }

    // From the pause branch: the panel and its items.
    void Pause_Btn_Click();
    // The resume item: registers the clock and the watchers again.
    void Resume_Method();
    // The sound item: the sound switch.
    void Sound_Method();
    // The press effect on a button.
    void scale_Effects(eng::Node* sprite);

  private:
    LevelKit& kit_;
    State state_;
    eng::Sprite* pauseButton_ = nullptr;
    eng::ImageItem* soundItem_ = nullptr;
};

}  // namespace level
