/*
 * Counts a level's time down on a radial dial and plays out its two endings, lost and won. Control
 * enters through named timers on the layer: a tick that reaches zero calls the game over directly,
 * while a completion passes through two delayed steps before its panel shows. The round's outcome
 * is shared with the other parts through the kit, and each ending stops their timers before its
 * menus go up. The watch and the end sprites have to be built before the countdown or an ending
 * runs, since those go straight to the stored pointers.
 */
#include "levels/LevelClock.h"

#include "common/Progress.h"
#include "common/Scenes.h"
#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "levels/Classroom.h"
#include "levels/Kiss.h"
#include "levels/LevelList.h"
#include "levels/PrincipalDoor.h"
#include "levels/TeacherWatch.h"

namespace level {

namespace {
eng::Engine& engine() {
    return eng::Engine::current();
}
}  // namespace

void LevelClock::buildWatch() {
    watchFrame_ = kit_.addSprite("watchFrame", "Main_watch.png", {374, kit_.data.watchY});
    auto dial =
        eng::ProgressIndicator::create("Level_watch_progrssfill.png", eng::ProgressType::Radial);
    dial->setName("watchDial");
    dial->setMidpoint({0.5f, 0.5f});
    dial->setAnchor({0, 0});
    dial->setBarChangeRate({1, 0});
    // The percentage is simply the seconds left, so the dial is full at the starting 100 and loses
    // one percent per tick: after 25 ticks it shows 75.
    dial->setPercentage(static_cast<float>(state_.timeLeft));
    watchDial_ = watchFrame_->addChild(std::move(dial));
}

void LevelClock::buildEndSprites() {
    heartSprite_ = kit_.addSprite("heartSprite", "Level_Complete_heart.png", {383, 281});
    heartSprite_->setScale(0);
    lipsSprite_ = kit_.addSprite("lipsSprite", "Level_Complete_lips.png", {156, 721});
    lipsSprite_->setScale(0);
}

void LevelClock::startCountdown() {
    kit_.every("timer", 1.0, this, &LevelClock::timer);
}

void LevelClock::stopCountdown() {
    kit_.cancel("timer");
}

void LevelClock::gameOverIn(double seconds) {
    kit_.after("Game_Over", seconds, this, &LevelClock::Game_Over);
}

void LevelClock::completeSoon() {
    kit_.after("Level_Complete_Action", 0.5, this, &LevelClock::Level_Complete_Action);
}

void LevelClock::timer(float) {
    // Time is counted in calls, not in elapsed dt, so it is the one-second period given in
    // startCountdown that makes each unit a second.
    --state_.timeLeft;
    watchDial_->setPercentage(static_cast<float>(state_.timeLeft));
    if (state_.timeLeft == 0) Game_Over(0);
}

void LevelClock::Game_Over(float) {
    Round& round = kit_.round;
    // A won level stays won.
    if (round.isLevelComplete) return;
    round.isGameOver = true;
    kit_.cancel("Kiss_Sound");
    engine().audio().stopAllEffects();
    LevelKit::effect("Level fail.mp3");
    kit_.room->player()->setPicture("Main_Charcter_sad.png");
    // The other parts' timers run on the same layer and would carry on behind the panel, so each
    // part is told to stop its own. The hearts go on unless the level's table says otherwise.
    stopCountdown();
    kit_.kiss->stopTicks();
    kit_.watch->stopCycle();
    kit_.door->stopVisits();
    if (kit_.data.gameOverStopsHearts) kit_.kiss->stopHearts();

    auto& menus = state_.gameOverMenus;
    menus[0] = kit_.addPanelItem("gameOverMenus.panel", "Level_Complete_panel.png", {},
                                 kScreenCentre, 10000);
    menus[1] = kit_.addPanelItem("gameOverMenus.text", "Game-over_txt.png", {}, {379, 670}, 10001);
    menus[2] = kit_.addPanelItem(
        "gameOverMenus.restart", "Game_Over_Restart2.png",
        [this](eng::ImageItem*) { Restart_Method(); }, {385, 547}, 10002);
    menus[3] = kit_.addPanelItem(
        "gameOverMenus.home", "Game_Over_home.png", [this](eng::ImageItem*) { Home_Method(); },
        {385, 426}, 10003);
    Heart_Action();
    Lip_Action();
}

void LevelClock::Heart_Action() {
    // Starting at full size makes the first one-second scale-up stand still, so the heart shows at
    // once, then shrinks to nothing and regrows in a 2 s cycle.
    heartSprite_->setScale(kit_.sx, kit_.sy);
    heartSprite_->setLocalZ(10000);
    heartSprite_->runAction(
        eng::repeatForever(eng::sequence(eng::scaleTo(1, kit_.sx, kit_.sy), eng::scaleTo(1, 0))));
}

void LevelClock::Lip_Action() {
    lipsSprite_->setScale(kit_.sx, kit_.sy);
    lipsSprite_->setLocalZ(10000);
    // One cycle lasts 1.1 s against the heart's 2 s, so the two pulses drift apart.
    lipsSprite_->runAction(eng::repeatForever(
        eng::sequence(eng::scaleTo(0.5, kit_.sx, kit_.sy), eng::scaleTo(0.6, 0))));
}

void LevelClock::Level_Complete_Action(float) {
    const LevelData& d = kit_.data;
    kit_.cancel("Kiss_Sound");
    engine().audio().stopAllEffects();
    stopCountdown();
    kit_.kiss->stopHearts();
    if (d.completionStopsAllTicks) {
        kit_.kiss->stopTicks();
    } else {
        kit_.kiss->stopTick(Stage::Green);
    }
    kit_.watch->stopCycle();
    kit_.door->stopVisits();
    kit_.kiss->parkBar();
    eng::Sprite* player = kit_.room->player();
    player->setPicture("Main_Charcter_boy1_2.png");
    player->runAction(eng::easeSineOut(eng::moveTo(0.5, kit_.place(d.completeWalkTarget))));

    // The last level stores nothing: there is no level after it to open.
    const int n = d.number;
    // Progress moves only when the level just won is the one Current_Level_Int names: winning
    // level 3 at 3 stores Level 3 and Current_Level_Int 4, while replaying level 3 afterwards
    // finds 4 and stores nothing.
    if (!isLastLevel(n) && Current_Level_Int == n) {
        eng::SettingsStore& store = engine().store();
        Level = n;
        store.setInt(kGetLevelKey, Level);
        store.flush();
        Level = store.getInt(kGetLevelKey);
        eng::log("%d", Level);
        Current_Level_Int = n + 1;
        store.setInt(kGetCurrentLevelKey, Current_Level_Int);
        store.flush();
        Current_Level_Int = store.getInt(kGetCurrentLevelKey);
        eng::log("Current_Level_Int==================%d", Current_Level_Int);
    }
    // The 0.5 s walk fits inside this second, so the boy's move is over before the panel shows,
    // 1.5 s after completeSoon.
    kit_.after("Level_Complete", 1.0, this, &LevelClock::Level_Complete);
}

void LevelClock::Level_Complete(float) {
    LevelKit::effect("Level complete.mp3");
    auto& menus = state_.levelCompleteMenus;
    menus[0] = kit_.addPanelItem("levelCompleteMenus.panel", "Level_Complete_panel.png", {},
                                 kScreenCentre, 1000);
    menus[1] = kit_.addPanelItem("levelCompleteMenus.text", "Level_Complete_txt.png", {},
                                 {379, 670}, 10001);
    menus[2] = kit_.addPanelItem(
        "levelCompleteMenus.restart", "refresh.png", [this](eng::ImageItem*) { Restart_Method(); },
        {250, 540}, 10002);
    menus[3] = kit_.addPanelItem(
        "levelCompleteMenus.map", "level_screen.png", [this](eng::ImageItem*) { Home_Method(); },
        {385, 426}, 10003);
    // On the last level the fifth entry keeps its null pointers, so code that reads
    // levelCompleteMenus has to allow for a missing next button.
    if (!isLastLevel(kit_.data.number)) {
        menus[4] = kit_.addPanelItem(
            "levelCompleteMenus.next", "next.png", [this](eng::ImageItem*) { Next_Method(); },
            {502, 540}, 10004);
    }
    Heart_Action();
    Lip_Action();
}

void LevelClock::Restart_Method() {
    LevelKit::effect("Otherbutton.mp3");
    engine().scenes().replaceNow(kit_.data.createScene());
}

void LevelClock::Home_Method() {
    LevelKit::effect("Otherbutton.mp3");
    engine().scenes().replaceWithFade(common::createMapScene(), 1.0);
}

void LevelClock::Next_Method() {
    // The next level opens from the map, where the completion has just unlocked it.
    Home_Method();
}

}  // namespace level
