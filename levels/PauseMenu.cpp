/*
 * Halts the level's repeating work on a touch of the pause button and starts it again from a panel
 * of menu items. pauseBranch stops the sibling parts through the kit before it builds the panel,
 * whose items call back into this class or into the clock. build has to run before buttonHit,
 * which reads pauseButton_, and the kit's parts must be set before a touch arrives.
 */
#include "levels/PauseMenu.h"

#include "common/Progress.h"
#include "common/Screen.h"
#include "common/SoundSwitch.h"
#include "engine/core/engine.h"
#include "levels/Kiss.h"
#include "levels/LevelClock.h"
#include "levels/PrincipalDoor.h"
#include "levels/TeacherWatch.h"

namespace level {

void PauseMenu::build() {
    pauseButton_ = kit_.addSprite("pauseButton", "pause_btn.png", {713, 860});
}

bool PauseMenu::buttonHit(eng::Vec2 at) const {
    return common::hits(*pauseButton_, at);
}

void PauseMenu::pauseBranch() {
    // Comes before the click sound, which it would otherwise cut off too.
    eng::Engine::current().audio().stopAllEffects();
    LevelKit::effect("Otherbutton.mp3");
    scale_Effects(pauseButton_);
    kit_.cancel("Kiss_Sound");
    kit_.clock->stopCountdown();
    kit_.door->stopVisits();
    kit_.watch->stopCycle();
    kit_.kiss->stopTicks();
    Pause_Btn_Click();
}

// The item callbacks hold this, so the PauseMenu must outlive the panel.
void PauseMenu::Pause_Btn_Click() {
    auto& menus = state_.pauseMenus;
    menus[0] = kit_.addPanelItem("pauseMenus.panel", "Pause_panel.png", {}, kScreenCentre, 10000);
    menus[1] = kit_.addPanelItem("pauseMenus.picture", "Pause_boy1.png", {}, {365, 830}, 10000);
    menus[2] = kit_.addPanelItem(
        "pauseMenus.resume", "Pause_resume.png", [this](eng::ImageItem*) { Resume_Method(); },
        {381, 472}, 10000);
    menus[3] = kit_.addPanelItem(
        "pauseMenus.home", "Pause_home.png", [this](eng::ImageItem*) { kit_.clock->Home_Method(); },
        {214, 254}, 10000);
    menus[4] = kit_.addPanelItem(
        "pauseMenus.sound", "Pause_sound.png", [this](eng::ImageItem*) { Sound_Method(); },
        {392, 254}, 10000);
    menus[5] = kit_.addPanelItem(
        "pauseMenus.restart", "Pause_refresh.png",
        [this](eng::ImageItem*) { kit_.clock->Restart_Method(); }, {561, 254}, 10000);
    // Each pause builds a new panel, so this moves to the newest item and Sound_Method changes the
    // one on show.
    soundItem_ = menus[4].item;
    const char* picture = MUSIC == 1 ? "Pause_sound.png" : "Pause_mute.png";
    // Both pictures are set, so a pressed item does not show the other state.
    soundItem_->setSelectedPicture(picture);
    soundItem_->setNormalPicture(picture);
}

void PauseMenu::Resume_Method() {
    LevelKit::effect("Otherbutton.mp3");
    kit_.clock->startCountdown();
    const Principal* p = kit_.data.principal;
    // The flag decides whether the door starts before or after the teacher, as in level 7, where
    // it is true; with no principal neither line starts him.
    if (p && !p->resumeTeacherFirst) kit_.door->startVisits();
    kit_.watch->startCycle();
    if (p && p->resumeTeacherFirst) kit_.door->startVisits();
    // The panel is not removed: its menus are parked far off screen (the panel's own menu at
    // another height than its items, as the game has it); a later pause adds a new panel.
    state_.pauseMenus[0].menu->setPosition(-10000000, -1000000);
    // Starts at 1 because entry 0, the panel itself, is parked above.
    for (std::size_t i = 1; i < state_.pauseMenus.size(); ++i) {
        state_.pauseMenus[i].menu->setPosition(-10000000, -10000000);
    }
}

void PauseMenu::Sound_Method() {
    common::switchSound(common::ShowState::BeforeVolume, [this](bool on) {
        const char* picture = on ? "Pause_sound.png" : "Pause_mute.png";
        soundItem_->setSelectedPicture(picture);
        soundItem_->setNormalPicture(picture);
    });
}

void PauseMenu::scale_Effects(eng::Node* sprite) {
    common::pressEffect(*sprite, kit_.sx, kit_.sy);
}

}  // namespace level
