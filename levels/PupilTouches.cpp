/*
 * Turns touches into what the pupils and the player do. began finds what was hit and starts a walk
 * and a kiss for a girl or a refusal for a boy; ended reverses it. The two are linked by
 * round.touchedPupil, where 0 means nobody and other numbers name a girl or a boy, and which the
 * principal's door also reads. Walks come from the level's table and are played by runPath.
 */
#include "levels/PupilTouches.h"

#include <string>
#include <vector>

#include "common/Screen.h"
#include "engine/core/action.h"
#include "engine/core/services.h"
#include "levels/Classroom.h"
#include "levels/Kiss.h"
#include "levels/PauseMenu.h"
#include "levels/TeacherWatch.h"

namespace level {

bool PupilTouches::began(eng::Touch& touch) {
    const eng::Vec2 at = touch.location;
    Classroom& room = *kit_.room;
    if (common::hits(*room.moreButton(), at)) AdsService::showChartboostFullscreen();
    if (kit_.pause->buttonHit(at)) {
        kit_.pause->pauseBranch();
        return true;
    }
    const std::vector<eng::Sprite*>& girls = room.girls();
    // The first hit wins, and girls are numbered from 1: index 2 is girl 3.
    for (std::size_t i = 0; i < girls.size(); ++i) {
        if (common::hits(*girls[i], at)) {
            girlTouched(static_cast<int>(i) + 1);
            return true;
        }
    }
    const std::vector<eng::Sprite*>& boys = room.boys();
    for (std::size_t i = 0; i < boys.size(); ++i) {
        if (common::hits(*boys[i], at)) {
            boyTouched(kit_.data.boys[i], boys[i]);
            break;
        }
    }
    return true;
}

void PupilTouches::girlTouched(int girl) {
    // A negative delay marks her before the walk begins; zero or more leaves it to a one-shot.
    // Level 6 gives girl 4 a delay of 0.5, just as long as her one-move approach.
    const float markDelay = kit_.data.girls[LevelKit::slot(girl)].markDelay;
    if (markDelay < 0) kit_.round.touchedPupil = girl;
    eng::Sprite* player = kit_.room->player();
    // Ends his idle or an unfinished walk, which would otherwise compete with the new path.
    player->stopAllActions();
    kit_.room->girl(girl)->stopAllActions();
    player->setPicture("Main_Charcter_boy_back.png");
    runPath(kit_.data.walks[LevelKit::slot(girl)].approach, girl);
    if (markDelay >= 0) {
        // Charcter<k>_Touch: she counts as touched after her mark delay.
        const std::string mark = "Charcter" + std::to_string(girl) + "_Touch";
        // The callback keeps a reference to the round, so the round must outlive the layer's
        // one-shot.
        Round& round = kit_.round;
        kit_.layer.once(
            mark, [&round, girl](float) { round.touchedPupil = girl; }, markDelay);
    }
    kit_.kiss->startKiss();
}

// Marks the boy at once, with no walk and no kiss; ended puts the pictures back.
void PupilTouches::boyTouched(const Boy& boy, eng::Sprite* sprite) {
    LevelKit::effect("person_spit_003.mp3");
    kit_.round.touchedPupil = boy.pupil;
    sprite->setPicture(boy.refusalPicture);
    kit_.room->player()->setPicture("Main_Charcter_sad.png");
}

void PupilTouches::runPath(std::span<const Move> path, int girl) {
    const eng::Vec2 herPosition = kit_.room->girl(girl)->position();
    std::vector<eng::ActionPtr> moves;
    for (const Move& m : path) {
        // Her position is read from the sprite and used as it is, while table points go through
        // place first.
        const eng::Vec2 to = m.toGirl ? herPosition : kit_.place(m.to);
        eng::ActionPtr move = eng::moveTo(m.seconds, to);
        if (m.ease == Ease::SineIn) move = eng::easeSineIn(std::move(move));
        if (m.ease == Ease::SineOut) move = eng::easeSineOut(std::move(move));
        moves.push_back(std::move(move));
    }
    // The moves run one after another, so their times add up: 0.1 + 0.2 + 0.5 = 0.8 s to girl 1 in
    // level 6. An empty path starts nothing.
    if (!moves.empty()) kit_.room->player()->runAction(eng::sequence(std::move(moves)));
}

void PupilTouches::moved(eng::Touch& touch) {
    common::logTouchMove(kit_.layer, touch);
}

void PupilTouches::ended(eng::Touch&) {
    Round& round = kit_.round;
    Classroom& room = *kit_.room;
    if (kit_.isGirl(round.touchedPupil) && !round.isCaught && !round.isLevelComplete) {
        // Copied because touchedPupil is cleared below, before girlIdle needs the number.
        const int girl = round.touchedPupil;
        kit_.kiss->endKiss();
        kit_.watch->touchEnded();
        kit_.kiss->stopTicksAndHearts();
        eng::Sprite* player = room.player();
        player->setPicture("Main_Charcter_boy1_1.png");
        // Has to precede playerIdle and runPath, whose new actions it would stop as well.
        player->stopAllActions();
        room.playerIdle();
        runPath(kit_.data.walks[LevelKit::slot(girl)].back, girl);
        round.touchedPupil = 0;
        room.girlIdle(girl);
    } else if (const Boy* boy = room.boyFor(round.touchedPupil)) {
        round.touchedPupil = 0;
        room.player()->setPicture("Main_Charcter_boy1_1.png");
        room.restoreBoy(*boy);
    }
}

}  // namespace level
