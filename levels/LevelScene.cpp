#include "levels/LevelScene.h"

#include <cstdio>
#include <string_view>

#include "app/Progress.h"
#include "app/Sound.h"
#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/particles.h"
#include "screens/Level_Screen.h"
#include "screens/Screen.h"

using level::Stage;

namespace {

constexpr const char* kStageTick[level::kStages] = {
    "Green_Progress_update", "Orange_Progress_update", "Red_Progress_update"};
constexpr int kFillStep = 5;
constexpr double kTickSeconds = 0.1;
// The centre of the visible screen, in design units.
constexpr level::Pt kScreenCentre{384, 512};

eng::Engine& engine() {
    return eng::Engine::current();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Build

eng::Sprite* LevelScene::addSprite(const char* name, const char* picture, level::Pt at, int z) {
    eng::Sprite* sprite =
        screens::addSprite(*this, name, picture, place(at), designScaleX, designScaleY);
    if (z != 0) sprite->setLocalZ(z);
    return sprite;
}

eng::ProgressTimer* LevelScene::addBar(eng::Node* frame, const char* name, const char* picture) {
    // Grows from its left edge; its anchor point sits on the frame's lower left corner.
    auto bar = eng::ProgressTimer::create(picture, eng::ProgressType::Bar);
    bar->setName(name);
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setAnchor({0, 0.1f});
    bar->setPercentage(0);
    return frame->addChild(std::move(bar));
}

bool LevelScene::Scene_Setup() {
    timeLeft = 100;

    const screens::ScreenScales scales = screens::measureScreen();
    visibleSize = scales.visibleSize;
    designScaleX = scales.designScaleX;
    designScaleY = scales.designScaleY;

    screens::listenToTouches(*this, false);

    background = addSprite("background", data_.backgroundPicture, kScreenCentre);
    addDecorations(data_.decorations);

    for (std::size_t i = 0; i < data_.girls.size(); ++i) {
        const level::Girl& g = data_.girls[i];
        girls[i] = addSprite(g.field, g.picture, g.point, 5);
    }
    for (const level::Boy& b : data_.boys)
        boys.push_back(addSprite(b.field, b.picture, b.point, 5));

    mainCharacter = addSprite("mainCharacter", "Main_Charcter_boy1_1.png", data_.seat, 7);

    kissBarFrame = addSprite("kissBarFrame", "Level_back.png", kOffScreen);
    greenBar = addBar(kissBarFrame, "greenBar", "Level_green.png");
    if (hasStages()) {
        orangeBar = addBar(kissBarFrame, "orangeBar", "Level_orange.png");
        redBar = addBar(kissBarFrame, "redBar", "Level_red.png");
    }

    buildTeacher();
    addDecorations(data_.door);
    if (data_.principal) buildPrincipalDoor(*data_.principal);

    levelBarFrame = addSprite("levelBarFrame", "Main_back.png", {kScreenCentre.x, data_.levelBarY});
    levelBar = addBar(levelBarFrame, "levelBar", "Main_fill.png");

    watchFrame = addSprite("watchFrame", "Main_watch.png", {374, data_.watchY});
    {
        auto dial =
            eng::ProgressTimer::create("Level_watch_progrssfill.png", eng::ProgressType::Radial);
        dial->setName("watchDial");
        dial->setMidpoint({0.5f, 0.5f});
        dial->setAnchor({0, 0});
        dial->setBarChangeRate({1, 0});
        dial->setPercentage(static_cast<float>(timeLeft));
        watchDial = watchFrame->addChild(std::move(dial));
    }

    heartSprite = addSprite("heartSprite", "Level_Complete_heart.png", {383, 281});
    heartSprite->setScale(0);
    lipsSprite = addSprite("lipsSprite", "Level_Complete_lips.png", {156, 721});
    lipsSprite->setScale(0);

    pauseButton = addSprite("pauseButton", "pause_btn.png", {713, 860});

    startClocks();
    for (const level::StartStep& step : data_.startOrder)
        startIdle(step);
    return true;
}

void LevelScene::addDecorations(std::span<const level::Decoration> decorations) {
    for (const level::Decoration& d : decorations) {
        for (std::size_t i = 0; i < d.points.size(); ++i) {
            const std::string name =
                d.group ? screens::indexedName(d.field, static_cast<int>(i) + 1) : d.field;
            const char* picture = d.pictures.empty() ? d.picture : d.pictures[i];
            eng::Sprite* sprite = addSprite(name.c_str(), picture, d.points[i], d.z);
            sprite->setAnchor({d.anchor.x, d.anchor.y});
        }
    }
}

void LevelScene::buildTeacher() {
    teacher = addSprite("teacher", data_.notLookingPicture, data_.teacherPoint);
    if (data_.hasTeacherStand) {
        teacherStand = addSprite("teacherStand", "music_stand.png", data_.teacherStandPoint);
    }
    warningSign = addSprite("warningSign", "Tech_warn.png", data_.warningPoint);
    warningSign->setOpacity(0);

    sideBeam = addSprite("sideBeam", "Teache_Light_1.png", data_.sideBeamPoint);
    sideBeam->setAnchor({1, 1});
    sideBeam->setRotation(data_.sideBeamStartAngle);
    sideBeam->setScale(0);

    // The sight line is never seen: only its box matters.
    lightProbe = addSprite("lightProbe", "line.png", data_.probePoint, 10);
    lightProbe->setAnchor({1, 1});
    lightProbe->setOpacity(0);
    lightProbe->setScale(data_.probeStartScale.x * designScaleX,
                         data_.probeStartScale.y * designScaleY);

    frontBeam = addSprite("frontBeam", "Teache_Light_2.png", data_.frontBeamPoint);
    frontBeam->setAnchor({0.5f, 1});
    frontBeam->setScale(0);
}

void LevelScene::startClocks() {
    if (data_.clocksBeforeMore) startCountdownAndCycle();
    moreButton = addSprite("moreButton", "more.png", {725, 745}, 10);
    const float m = (designScaleX + designScaleY) / 2;
    moreButton->runAction(eng::repeatForever(
        eng::sequence(eng::delay(2), eng::rotateBy(0.5, 180), eng::rotateBy(0.5, 180),
                      eng::scaleTo(0.2, 0.9f * m), eng::scaleTo(0.2, m))));
    if (!data_.clocksBeforeMore) startCountdownAndCycle();
}

void LevelScene::startCountdownAndCycle() {
    if (data_.principal)
        every("Principle_Light", data_.principal->period, &LevelScene::Principle_Light);
    every("timer", 1.0, &LevelScene::timer);
    every("Teacher_Light1", data_.teacherPeriod, &LevelScene::Teacher_Light1);
}

void LevelScene::startIdle(const level::StartStep& step) {
    switch (step.kind) {
        case level::StartKind::GirlIdle:
            girlIdle(step.index + 1);
            break;
        case level::StartKind::PlayerIdle:
            playerIdle();
            break;
        case level::StartKind::Decoration:
            runDecorationAction(data_.decorationActions[static_cast<std::size_t>(step.index)]);
            break;
    }
}

void LevelScene::girlIdle(int girl) {
    const level::Girl& g = data_.girls[slot(girl)];
    girls[slot(girl)]->runAction(
        eng::repeatForever(eng::animate(g.idlePattern, 1, 2, g.idleSeconds)));
}

void LevelScene::playerIdle() {
    mainCharacter->runAction(
        eng::repeatForever(eng::animate(data_.playerIdlePattern, 1, 2, data_.playerIdleSeconds)));
}

void LevelScene::runDecorationAction(const level::DecorationAction& action) {
    for (std::size_t i = 0; i < action.delays.size(); ++i) {
        eng::Node* sprite = findChild(screens::indexedName(action.group, static_cast<int>(i) + 1));
        if (!sprite) continue;
        const double wait = action.delays[i];
        if (action.motion == level::DecorationMotion::Twinkle) {
            sprite->runAction(
                eng::repeatForever(eng::sequence(eng::delay(wait), eng::scaleTo(0.5, 0),
                                                 eng::scaleTo(0.5, designScaleX, designScaleY))));
        } else {
            sprite->runAction(eng::repeatForever(
                eng::sequence(eng::delay(wait), eng::rotateTo(0.5, 10), eng::rotateTo(0.5, -10))));
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Touches and walks

bool LevelScene::isGirl(int pupil) const {
    return pupil >= 1 && pupil <= static_cast<int>(data_.girls.size());
}

const level::Boy* LevelScene::boyFor(int pupil) const {
    for (const level::Boy& b : data_.boys) {
        if (b.pupil == pupil) return &b;
    }
    return nullptr;
}

bool LevelScene::Touch_Began(eng::Touch& touch) {
    const eng::Vec2 at = touch.location;
    if (screens::hits(*moreButton, at)) AdsService::showChartboostFullscreen();
    if (screens::hits(*pauseButton, at)) {
        pauseBranch();
        return true;
    }
    for (std::size_t i = 0; i < data_.girls.size(); ++i) {
        if (screens::hits(*girls[i], at)) {
            girlTouched(static_cast<int>(i) + 1);
            return true;
        }
    }
    for (std::size_t i = 0; i < boys.size(); ++i) {
        if (screens::hits(*boys[i], at)) {
            boyTouched(data_.boys[i], boys[i]);
            break;
        }
    }
    return true;
}

void LevelScene::girlTouched(int girl) {
    const float markDelay = data_.girls[slot(girl)].markDelay;
    if (markDelay < 0) touchedPupil = girl;
    eng::Sprite* her = girls[slot(girl)];
    mainCharacter->stopAllActions();
    her->stopAllActions();
    mainCharacter->setPicture("Main_Charcter_boy_back.png");
    runPath(data_.walks[slot(girl)].approach, girl);
    if (markDelay >= 0) {
        const std::string mark = "Charcter" + std::to_string(girl) + "_Touch";
        scheduleOnce(
            mark, [this, girl](float) { touchedPupil = girl; }, markDelay);
    }
    after("Progrss_Load", data_.kissStartDelay, &LevelScene::Progrss_Load);
    if (data_.kissSoundRepeats) {
        every("Kiss_Sound", data_.kissSoundPeriod, &LevelScene::Kiss_Sound);
    } else {
        after("Kiss_Sound", data_.kissSoundPeriod, &LevelScene::Kiss_Sound);
    }
}

void LevelScene::boyTouched(const level::Boy& boy, eng::Sprite* sprite) {
    effect("person_spit_003.mp3");
    touchedPupil = boy.pupil;
    sprite->setPicture(boy.refusalPicture);
    mainCharacter->setPicture("Main_Charcter_sad.png");
}

void LevelScene::runPath(std::span<const level::Move> path, int girl) {
    const eng::Vec2 herPosition = girls[slot(girl)]->position();
    std::vector<eng::ActionPtr> moves;
    for (const level::Move& m : path) {
        const eng::Vec2 to = m.toGirl ? herPosition : place(m.to);
        eng::ActionPtr move = eng::moveTo(m.seconds, to);
        if (m.ease == level::Ease::SineIn) move = eng::easeSineIn(std::move(move));
        if (m.ease == level::Ease::SineOut) move = eng::easeSineOut(std::move(move));
        moves.push_back(std::move(move));
    }
    if (!moves.empty()) mainCharacter->runAction(eng::sequence(std::move(moves)));
}

void LevelScene::Touch_Moved(eng::Touch& touch) {
    screens::logTouchMove(*this, touch);
}

void LevelScene::Touch_Ended(eng::Touch&) {
    if (isGirl(touchedPupil) && !isCaught && !isLevelComplete) {
        const int girl = touchedPupil;
        if (data_.resetGreenAtTouchEnd) {
            greenFill = 0;
            greenBar->setPercentage(0);
        }
        engine().audio().stopAllEffects();
        unschedule("Kiss_Sound");
        lightProbe->setRotation(0);
        if (data_.resetProbeScaleAtTouchEnd) {
            lightProbe->setScale(data_.probeResetScale.x * designScaleX,
                                 data_.probeResetScale.y * designScaleY);
        }
        moveKissBar(kOffScreen);
        if (data_.teacherBackAtTouchEnd) {
            every("Teacher_Light1", data_.teacherPeriod, &LevelScene::Teacher_Light1);
        }
        stopTicks();
        unschedule("Heart_Particls");
        mainCharacter->setPicture("Main_Charcter_boy1_1.png");
        mainCharacter->stopAllActions();
        playerIdle();
        runPath(data_.walks[slot(girl)].back, girl);
        touchedPupil = 0;
        girlIdle(girl);
    } else if (const level::Boy* boy = boyFor(touchedPupil)) {
        touchedPupil = 0;
        mainCharacter->setPicture("Main_Charcter_boy1_1.png");
        for (std::size_t i = 0; i < boys.size(); ++i) {
            if (&data_.boys[i] == boy) boys[i]->setPicture(boy->picture);
        }
    }
}

void LevelScene::Touch_Cancelled(eng::Touch&) {}

void LevelScene::moveKissBar(level::Pt to) {
    kissBarFrame->setPosition(place(to));
}

// ---------------------------------------------------------------------------------------------
// Kiss, stage bars and the level bar

int& LevelScene::fill(Stage stage) {
    switch (stage) {
        case Stage::Green:
            return greenFill;
        case Stage::Orange:
            return orangeFill;
        case Stage::Red:
            break;
    }
    return redFill;
}

eng::ProgressTimer* LevelScene::bar(Stage stage) const {
    switch (stage) {
        case Stage::Green:
            return greenBar;
        case Stage::Orange:
            return orangeBar;
        case Stage::Red:
            break;
    }
    return redBar;
}

void LevelScene::startTick(Stage stage) {
    constexpr Family kTick[level::kStages] = {&LevelScene::Green_Progress_update,
                                              &LevelScene::Orange_Progress_update,
                                              &LevelScene::Red_Progress_update};
    const auto i = static_cast<std::size_t>(stage);
    every(kStageTick[i], kTickSeconds, kTick[i]);
}

void LevelScene::stopTick(Stage stage) {
    unschedule(kStageTick[static_cast<int>(stage)]);
}

void LevelScene::stopTicks() {
    for (Stage s : {Stage::Green, Stage::Orange, Stage::Red})
        stopTick(s);
}

const level::StagePlan* LevelScene::planOf(int girl) const {
    if (!hasStages() || !isGirl(girl)) return nullptr;
    return &data_.plans[slot(girl)];
}

std::optional<Stage> LevelScene::openStage(int girl) const {
    const level::StagePlan* plan = planOf(girl);
    if (!plan) return Stage::Green;
    const auto& done = stageDone[slot(girl)];
    for (int s = 0; s < level::kStages; ++s) {
        const auto i = static_cast<std::size_t>(s);
        if (plan->stages[i].rule != level::StageRule::Absent && !done[i]) return Stage{s};
    }
    return std::nullopt;
}

void LevelScene::teacherToRed() {
    every("Teacher_Light1", data_.redStagePeriod, &LevelScene::Teacher_Light1);
}

void LevelScene::Progrss_Load(float) {
    if (!isGirl(touchedPupil)) return;
    const int girl = touchedPupil;
    const std::optional<Stage> open = openStage(girl);
    const level::StagePlan* plan = planOf(girl);
    // A bare refusal leaves the bars, the hearts and the bar frame as they are.
    if (!open && plan->refusal == level::Refusal::SpitBare) {
        refuse(girl);
        return;
    }
    if (data_.resetFillsAtKissStart) {
        for (Stage s : {Stage::Green, Stage::Orange, Stage::Red}) {
            fill(s) = 0;
            if (bar(s)) bar(s)->setPercentage(0);
        }
    }
    every("Heart_Particls", data_.heartBurstPeriod, &LevelScene::Heart_Particls);
    moveKissBar(data_.kissBarPoints[slot(girl)]);
    if (!open) {
        refuse(girl);
        return;
    }
    if (*open == Stage::Red) teacherToRed();
    startTick(*open);
}

void LevelScene::refuse(int girl) {
    const level::StagePlan& plan = *planOf(girl);
    using level::Refusal;
    if (plan.refusal == Refusal::None) return;
    engine().audio().stopAllEffects();
    unschedule("Kiss_Sound");
    if (plan.refusal != Refusal::Silent) {
        effect("person_spit_003.mp3");
        unschedule("Heart_Particls");
    }
    if (plan.refusal == Refusal::SpitBare) return;
    if (plan.refusal == Refusal::SpitRelease) {
        registerRelease(plan.release);
    } else {
        stopTicks();
    }
    moveKissBar(kOffScreen);
}

void LevelScene::Green_Progress_update(float) {
    fillTick(Stage::Green);
}
void LevelScene::Orange_Progress_update(float) {
    fillTick(Stage::Orange);
}
void LevelScene::Red_Progress_update(float) {
    fillTick(Stage::Red);
}

void LevelScene::fillTick(Stage stage) {
    if (!isGirl(touchedPupil)) return;
    const int girl = touchedPupil;
    const level::StagePlan* plan = planOf(girl);
    const auto si = static_cast<std::size_t>(stage);
    // A tick does nothing for a girl whose plan lacks its stage.
    if (plan && plan->stages[si].rule == level::StageRule::Absent) return;
    int& value = fill(stage);
    value += kFillStep;
    bar(stage)->setPercentage(static_cast<float>(value));
    if (value != 100) return;

    value = 0;
    bar(stage)->setPercentage(0);
    if (plan) stageBarDone(stage, girl, *plan);
    fullBar(stage);
}

void LevelScene::stageBarDone(Stage stage, int girl, const level::StagePlan& plan) {
    const auto g = slot(girl);
    const auto si = static_cast<std::size_t>(stage);
    const level::StageStep step = plan.stages[si];
    switch (step.rule) {
        case level::StageRule::Absent:
        case level::StageRule::Endless:
            return;
        case level::StageRule::OnePerKiss:
            stopTick(stage);
            moveKissBar(kOffScreen);
            return;
        case level::StageRule::EndlessHidden:
            moveKissBar(kOffScreen);
            return;
        case level::StageRule::Bars:
            break;
    }
    int& rounds = stage == Stage::Green ? greenRounds[g]
                  : stage == Stage::Red ? redRounds
                                        : orangeRounds_[g];
    // The stage ends at the bar that brings her count to exactly its number; a tick that
    // runs on for her once it has ended only gives bars.
    if (step.bars > 1 && ++rounds != step.bars) return;

    // The stage ends: the next one of her plan starts, or the plan is over.
    stageDone[g][si] = true;
    stopTick(stage);
    std::optional<Stage> next;
    for (int s = static_cast<int>(stage) + 1; s < level::kStages && !next; ++s) {
        if (plan.stages[static_cast<std::size_t>(s)].rule != level::StageRule::Absent)
            next = Stage{s};
    }
    if (!next) {
        moveKissBar(kOffScreen);
        registerRelease(plan.release);
        return;
    }
    if (stage == Stage::Green && plan.hideOnGreenEnd) moveKissBar(kOffScreen);
    if (*next == Stage::Red) teacherToRed();
    startTick(*next);
}

void LevelScene::fullBar(Stage stage) {
    levelProgress += data_.levelBarStep;
    levelBar->setPercentage(static_cast<float>(levelProgress));
    if (levelProgress != 100 || isCaught || isGameOver) return;
    isLevelComplete = true;
    moveKissBar(kOffScreen);
    stopTick(stage);
    after("Level_Complete_Action", 0.5, &LevelScene::Level_Complete_Action);
}

void LevelScene::registerRelease(const char* name) {
    if (!name) return;
    for (const level::Release& r : data_.releases) {
        if (std::string_view(r.name) == name) {
            const level::Release* release = &r;
            scheduleOnce(
                r.name, [this, release](float) { runRelease(*release); }, 5.0);
        }
    }
}

void LevelScene::runRelease(const level::Release& r) {
    for (const level::ReleaseStep& step : r.steps) {
        const auto g = slot(step.girl);
        switch (step.op) {
            case level::ReleaseOp::SetFlag:
                stageDone[g][static_cast<std::size_t>(step.stage)] = true;
                break;
            case level::ReleaseOp::ClearFlag:
                stageDone[g][static_cast<std::size_t>(step.stage)] = false;
                break;
            case level::ReleaseOp::ResetRedRounds:
                redRounds = 0;
                break;
            case level::ReleaseOp::ResetGreenRounds:
                greenRounds[g] = 0;
                break;
        }
    }
}

void LevelScene::Heart_Particls(float) {
    // Bursts that have finished show nothing: one is started again in place of a new node and
    // the others go, so a kiss that runs on for the life of the scene neither grows it nor
    // allocates.
    heartParticles = eng::ParticleSystem::startBurst(*this, "Heart.plist", 6);
    heartParticles->setName("heartParticles");
    heartParticles->setScale(designScaleX, designScaleY);
    heartParticles->setPosition(isGirl(touchedPupil) ? girls[slot(touchedPupil)]->position()
                                                     : eng::Vec2{});
}

void LevelScene::Kiss_Sound(float) {
    effect("comedy_kiss_003.mp3");
}

// ---------------------------------------------------------------------------------------------
// The teacher's watch

void LevelScene::Teacher_Light1(float) {
    warningSign->setOpacity(255);
    warningSign->runAction(eng::repeatForever(eng::blink(0.5, 2)));
    after("Teacher_Light2", 1.0, &LevelScene::Teacher_Light2);
    after("Teacher_Light", 2.0, &LevelScene::Teacher_Light);
}

void LevelScene::Teacher_Light2(float) {
    warningSign->setOpacity(0);
    warningSign->stopAllActions();
}

void LevelScene::Teacher_Light(float) {
    if (isLevelComplete) return;
    if (data_.lookSoundFirst) effect(data_.lookSound);
    teacher->setPicture(data_.lookingPicture);
    if (!data_.lookSoundFirst) effect(data_.lookSound);
    if (touchedPupil == 0) {
        frontBeam->runAction(
            eng::sequence(eng::scaleTo(1, designScaleX, designScaleY), eng::scaleTo(1, 0)));
        after("Teache_Change_Image", 1.0, &LevelScene::Teache_Change_Image);
    } else if (isGirl(touchedPupil)) {
        lookAtGirl(touchedPupil);
    }
}

void LevelScene::lookAtGirl(int girl) {
    const level::Look& look = data_.looks[slot(girl)];
    const float sx = designScaleX, sy = designScaleY;
    sideBeam->runAction(eng::sequence(
        eng::scaleTo(0.1, 0.2f * sx, 0.2f * sy), eng::scaleTo(0.2, 0.3f * sx, 0.3f * sy),
        eng::scaleTo(0.3, 0.5f * sx, 0.5f * sy), eng::scaleTo(0.4, 0.7f * sx, 0.7f * sy),
        eng::scaleTo(0.5, look.beamGrowth.x * sx, look.beamGrowth.y * sy), eng::scaleTo(0.9, 0)));
    after("Teache_Change_Image", look.turnBackDelay, &LevelScene::Teache_Change_Image);
    sideBeam->setRotation(look.sideBeamAngle);
    lightProbe->setRotation(look.probeAngle);
    lightProbe->setScaleY(look.probeLength * sy);
    const bool seen = lightProbe->boundingBox().intersects(mainCharacter->boundingBox());
    if (seen && !(data_.catchNeedsNotCaught && isCaught)) catchPlayer();
}

void LevelScene::catchPlayer() {
    effect(data_.catchSound);
    isCaught = true;
    moveKissBar(kOffScreen);
    unschedule("Teacher_Light1");
    stopTick(Stage::Green);
    unschedule("Heart_Particls");
    mainCharacter->stopAllActions();
    after("Game_Over", 2.0, &LevelScene::Game_Over);
}

void LevelScene::Teache_Change_Image(float) {
    if (data_.turnBackWhileCaught || !isCaught) teacher->setPicture(data_.notLookingPicture);
}

// ---------------------------------------------------------------------------------------------
// The principal at the door

void LevelScene::buildPrincipalDoor(const level::Principal& p) {
    doorOpen = addSprite("doorOpen", "open.png", p.doorPoint);
    doorOpen->setScale(0);
    principal = addSprite("principal", "Princeplal_1.png", p.point);
    principal->setScale(0);
    doorFrame = addSprite("doorFrame", "frame.png", p.doorPoint);
    doorFrame->setScale(0);
    doorClosed = addSprite("doorClosed", "close.png", p.doorPoint);
    principalBeam = addSprite("principalBeam", "Teache_Light_1.png", p.beamPoint);
    principalBeam->setAnchor({1, 1});
    principalBeam->setRotation(p.beamStartAngle);
    principalBeam->setScale(0);
    doorLight = addSprite("doorLight", "door_light1.png", p.lightPoint);
}

void LevelScene::Principle_Light(float) {
    if (isLevelComplete) return;
    // Every visit stops the teacher's cycle; its pending one-shots still run.
    unschedule("Teacher_Light1");
    doorLight->setPicture("door_light_2.png");
    doorLight->runAction(eng::repeatForever(eng::blink(0.5, 1)));
    after("Principle_Light1", 2.0, &LevelScene::Principle_Light1);
}

void LevelScene::Principle_Light1(float) {
    const level::Principal& p = *data_.principal;
    doorLight->stopAllActions();
    doorLight->setOpacity(0);
    doorClosed->setOpacity(0);
    for (eng::Node* shown : {doorFrame, doorOpen, principal})
        shown->setScale(designScaleX, designScaleY);
    principal->setPosition(place(p.point));
    if (isGirl(touchedPupil)) {
        // The catch: it stops nothing; the game over a second later does.
        const level::PrincipalCatch& row = p.catches[slot(touchedPupil)];
        if (row.yells) effect("derp_yell.mp3");
        if (row.angry) principal->setPicture("Princeplal_2.png");
        isCaught = true;
        principalBeam->setRotation(row.beamRotation);
        const float sx = designScaleX, sy = designScaleY;
        principalBeam->runAction(eng::sequence(
            eng::scaleTo(0.1, 0.2f * sx, 0.2f * sy), eng::scaleTo(0.2, 0.3f * sx, 0.3f * sy),
            eng::scaleTo(0.3, row.beamScale.x * sx, row.beamScale.y * sy)));
        after("Game_Over", 1.0, &LevelScene::Game_Over);
    } else if (touchedPupil == 0) {
        // He leaves to the left: the easing covers the whole sequence, the wait included.
        principal->runAction(eng::easeBackOut(
            eng::sequence(eng::delay(5), eng::moveTo(3, place({-100, p.point.y})))));
        after("Principle_Light2", 2.0, &LevelScene::Principle_Light2);
    }
}

void LevelScene::Principle_Light2(float) {
    doorLight->stopAllActions();
    doorLight->setPicture("door_light1.png");
    doorLight->setOpacity(255);
    doorClosed->setOpacity(255);
    for (eng::Node* hidden : {doorFrame, doorOpen, principal})
        hidden->setScale(0);
}

// ---------------------------------------------------------------------------------------------
// Countdown, game over and level complete

void LevelScene::timer(float) {
    --timeLeft;
    watchDial->setPercentage(static_cast<float>(timeLeft));
    if (timeLeft == 0) Game_Over(0);
}

LevelScene::PanelEntry LevelScene::addPanelItem(const std::string& name, const char* picture,
                                                eng::MenuItemImage::Callback callback, level::Pt at,
                                                int z) {
    auto item = eng::MenuItemImage::create(picture, picture, std::move(callback));
    item->setName("item");
    item->setScale(designScaleX, designScaleY);
    PanelEntry entry;
    entry.item = item.get();
    auto menu = eng::Menu::create(std::move(item));
    menu->setName(name);
    menu->setPosition(place(at));
    entry.menu = addChild(std::move(menu), z);
    return entry;
}

void LevelScene::Game_Over(float) {
    // A won level stays won.
    if (isLevelComplete) return;
    isGameOver = true;
    unschedule("Kiss_Sound");
    engine().audio().stopAllEffects();
    effect("Level fail.mp3");
    mainCharacter->setPicture("Main_Charcter_sad.png");
    unschedule("timer");
    stopTicks();
    unschedule("Teacher_Light1");
    unschedule("Principle_Light");
    if (data_.gameOverStopsHearts) unschedule("Heart_Particls");

    gameOverMenus[0] =
        addPanelItem("gameOverMenus.panel", "Level_Complete_panel.png", {}, kScreenCentre, 10000);
    gameOverMenus[1] =
        addPanelItem("gameOverMenus.text", "Game-over_txt.png", {}, {379, 670}, 10001);
    gameOverMenus[2] = addPanelItem(
        "gameOverMenus.restart", "Game_Over_Restart2.png",
        [this](eng::MenuItemImage*) { Restart_Method(); }, {385, 547}, 10002);
    gameOverMenus[3] = addPanelItem(
        "gameOverMenus.home", "Game_Over_home.png", [this](eng::MenuItemImage*) { Home_Method(); },
        {385, 426}, 10003);
    Heart_Action();
    Lip_Action();
}

void LevelScene::Heart_Action() {
    heartSprite->setScale(designScaleX, designScaleY);
    heartSprite->setLocalZ(10000);
    heartSprite->runAction(eng::repeatForever(
        eng::sequence(eng::scaleTo(1, designScaleX, designScaleY), eng::scaleTo(1, 0))));
}

void LevelScene::Lip_Action() {
    lipsSprite->setScale(designScaleX, designScaleY);
    lipsSprite->setLocalZ(10000);
    lipsSprite->runAction(eng::repeatForever(
        eng::sequence(eng::scaleTo(0.5, designScaleX, designScaleY), eng::scaleTo(0.6, 0))));
}

void LevelScene::Level_Complete_Action(float) {
    unschedule("Kiss_Sound");
    engine().audio().stopAllEffects();
    unschedule("timer");
    unschedule("Heart_Particls");
    if (data_.completionStopsAllTicks) {
        stopTicks();
    } else {
        stopTick(Stage::Green);
    }
    unschedule("Teacher_Light1");
    unschedule("Principle_Light");
    moveKissBar(kOffScreen);
    mainCharacter->setPicture("Main_Charcter_boy1_2.png");
    mainCharacter->runAction(eng::easeSineOut(eng::moveTo(0.5, place(data_.completeWalkTarget))));

    const int n = data_.number;
    if (data_.storesProgress && Current_Level_Int == n) {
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
    after("Level_Complete", 1.0, &LevelScene::Level_Complete);
}

void LevelScene::Level_Complete(float) {
    effect("Level complete.mp3");
    levelCompleteMenus[0] = addPanelItem("levelCompleteMenus.panel", "Level_Complete_panel.png", {},
                                         kScreenCentre, 1000);
    levelCompleteMenus[1] =
        addPanelItem("levelCompleteMenus.text", "Level_Complete_txt.png", {}, {379, 670}, 10001);
    levelCompleteMenus[2] = addPanelItem(
        "levelCompleteMenus.restart", "refresh.png",
        [this](eng::MenuItemImage*) { Restart_Method(); }, {250, 540}, 10002);
    levelCompleteMenus[3] = addPanelItem(
        "levelCompleteMenus.map", "level_screen.png",
        [this](eng::MenuItemImage*) { Home_Method(); }, {385, 426}, 10003);
    if (data_.hasNext) {
        levelCompleteMenus[4] = addPanelItem(
            "levelCompleteMenus.next", "next.png", [this](eng::MenuItemImage*) { Next_Method(); },
            {502, 540}, 10004);
    }
    Heart_Action();
    Lip_Action();
}

void LevelScene::Restart_Method() {
    effect("Otherbutton.mp3");
    engine().director().replaceScene(data_.createScene());
}

void LevelScene::Home_Method() {
    effect("Otherbutton.mp3");
    engine().director().replaceSceneWithFade(Level_Screen::createScene(), 1.0);
}

void LevelScene::Next_Method() {
    Home_Method();
}

// ---------------------------------------------------------------------------------------------
// Pause menu and sound switch

void LevelScene::pauseBranch() {
    engine().audio().stopAllEffects();
    effect("Otherbutton.mp3");
    scale_Effects(pauseButton);
    unschedule("Kiss_Sound");
    unschedule("timer");
    unschedule("Principle_Light");
    unschedule("Teacher_Light1");
    stopTicks();
    Pause_Btn_Click();
}

void LevelScene::Pause_Btn_Click() {
    pauseMenus[0] = addPanelItem("pauseMenus.panel", "Pause_panel.png", {}, kScreenCentre, 10000);
    pauseMenus[1] = addPanelItem("pauseMenus.picture", "Pause_boy1.png", {}, {365, 830}, 10000);
    pauseMenus[2] = addPanelItem(
        "pauseMenus.resume", "Pause_resume.png", [this](eng::MenuItemImage*) { Resume_Method(); },
        {381, 472}, 10000);
    pauseMenus[3] = addPanelItem(
        "pauseMenus.home", "Pause_home.png", [this](eng::MenuItemImage*) { Home_Method(); },
        {214, 254}, 10000);
    pauseMenus[4] = addPanelItem(
        "pauseMenus.sound", "Pause_sound.png", [this](eng::MenuItemImage*) { Sound_Method(); },
        {392, 254}, 10000);
    pauseMenus[5] = addPanelItem(
        "pauseMenus.restart", "Pause_refresh.png",
        [this](eng::MenuItemImage*) { Restart_Method(); }, {561, 254}, 10000);
    soundItem = pauseMenus[4].item;
    const char* picture = MUSIC == 1 ? "Pause_sound.png" : "Pause_mute.png";
    soundItem->setSelectedPicture(picture);
    soundItem->setNormalPicture(picture);
}

void LevelScene::Resume_Method() {
    effect("Otherbutton.mp3");
    every("timer", 1.0, &LevelScene::timer);
    const level::Principal* p = data_.principal;
    if (p && !p->resumeTeacherFirst)
        every("Principle_Light", p->period, &LevelScene::Principle_Light);
    every("Teacher_Light1", data_.teacherPeriod, &LevelScene::Teacher_Light1);
    if (p && p->resumeTeacherFirst)
        every("Principle_Light", p->period, &LevelScene::Principle_Light);
    pauseMenus[0].menu->setPosition(-10000000, -1000000);
    for (std::size_t i = 1; i < pauseMenus.size(); ++i) {
        pauseMenus[i].menu->setPosition(-10000000, -10000000);
    }
}

void LevelScene::Sound_Method() {
    if (MUSIC == 1) {
        effect("Otherbutton.mp3");
        MUSIC = 0;
        soundItem->setSelectedPicture("Pause_mute.png");
        soundItem->setNormalPicture("Pause_mute.png");
        engine().audio().setMusicVolume(0);
        engine().audio().stopAllEffects();
    } else if (MUSIC == 0) {
        MUSIC = 1;
        soundItem->setSelectedPicture("Pause_sound.png");
        soundItem->setNormalPicture("Pause_sound.png");
        engine().audio().setMusicVolume(1.0f);
    }
}

void LevelScene::scale_Effects(eng::Node* sprite) {
    screens::pressEffect(*sprite, designScaleX, designScaleY);
}

void LevelScene::effect(const char* file) const {
    playEffect(file);
}

// ---------------------------------------------------------------------------------------------
// The runner's `state`

void LevelScene::describeState(eng::StateFields& out) const {
    auto join = [](auto&& values, auto&& text) {
        std::string s;
        for (const auto& v : values) {
            if (!s.empty()) s += ',';
            s += text(v);
        }
        return s;
    };
    const std::size_t n = data_.girls.size();
    out.emplace_back("timeLeft", std::to_string(timeLeft));
    out.emplace_back("touchedPupil", std::to_string(touchedPupil));
    out.emplace_back("greenFill", std::to_string(greenFill));
    if (hasStages()) {
        out.emplace_back("orangeFill", std::to_string(orangeFill));
        out.emplace_back("redFill", std::to_string(redFill));
        out.emplace_back("greenRounds", join(std::span(greenRounds).first(n),
                                             [](int v) { return std::to_string(v); }));
        out.emplace_back("redRounds", std::to_string(redRounds));
        out.emplace_back("stageDone", join(std::span(stageDone).first(n), [](const auto& flags) {
                             std::string s;
                             for (bool f : flags)
                                 s += f ? '1' : '0';
                             return s;
                         }));
    }
    out.emplace_back("levelProgress", std::to_string(levelProgress));
    out.emplace_back("isCaught", isCaught ? "true" : "false");
    out.emplace_back("isLevelComplete", isLevelComplete ? "true" : "false");
    out.emplace_back("isGameOver", isGameOver ? "true" : "false");
}
