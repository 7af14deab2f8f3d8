/*
 * Runs each visit as a chain of one-shots hung on a repeating timer. The outcome rests on
 * round.touchedPupil at the moment the door opens, and a catch is passed on through round.isCaught
 * and the clock. The sprites are built once and reused: scale 0 hides the open door, frame,
 * principal and beam, while opacity hides the closed door and the lamp.
 */
#include "levels/PrincipalDoor.h"

#include "engine/core/action.h"
#include "levels/LevelClock.h"
#include "levels/TeacherWatch.h"

namespace level {

// Dereferences the table's principal, so present() must be true.
void PrincipalDoor::build() {
    const Principal& p = *kit_.data.principal;
    doorOpen_ = kit_.addSprite("doorOpen", "open.png", p.doorPoint);
    doorOpen_->setScale(0);
    principal_ = kit_.addSprite("principal", "Princeplal_1.png", p.point);
    principal_->setScale(0);
    doorFrame_ = kit_.addSprite("doorFrame", "frame.png", p.doorPoint);
    doorFrame_->setScale(0);
    doorClosed_ = kit_.addSprite("doorClosed", "close.png", p.doorPoint);
    principalBeam_ = kit_.addSprite("principalBeam", "Teache_Light_1.png", p.beamPoint);
    // Pins the top right corner to beamPoint, so the beam turns and grows from there.
    principalBeam_->setAnchor({1, 1});
    principalBeam_->setRotation(p.beamStartAngle);
    principalBeam_->setScale(0);
    doorLight_ = kit_.addSprite("doorLight", "door_light1.png", p.lightPoint);
}

void PrincipalDoor::startVisits() {
    kit_.every("Principle_Light", kit_.data.principal->period, this,
               &PrincipalDoor::Principle_Light);
}

void PrincipalDoor::stopVisits() {
    kit_.cancel("Principle_Light");
}

void PrincipalDoor::Principle_Light(float) {
    if (kit_.round.isLevelComplete) return;
    // Every visit stops the teacher's cycle; its pending one-shots still run.
    kit_.watch->stopCycle();
    doorLight_->setPicture("door_light_2.png");
    // One blink per half second gives about four before the door opens.
    doorLight_->runAction(eng::repeatForever(eng::blink(0.5, 1)));
    kit_.after("Principle_Light1", 2.0, this, &PrincipalDoor::Principle_Light1);
}

void PrincipalDoor::Principle_Light1(float) {
    const Principal& p = *kit_.data.principal;
    const int pupil = kit_.round.touchedPupil;
    doorLight_->stopAllActions();
    doorLight_->setOpacity(0);
    doorClosed_->setOpacity(0);
    for (eng::Node* shown : {doorFrame_, doorOpen_, principal_})
        shown->setScale(kit_.sx, kit_.sy);
    // Undoes the last visit, which slid him towards x = -100.
    principal_->setPosition(kit_.place(p.point));
    if (kit_.isGirl(pupil)) {
        // The catch: it stops nothing; the game over a second later does.
        const PrincipalCatch& row = p.catches[LevelKit::slot(pupil)];
        if (row.yells) LevelKit::effect("derp_yell.mp3");
        if (row.angry) principal_->setPicture("Princeplal_2.png");
        // Keeps PupilTouches::ended from walking the boy back when the finger lifts.
        kit_.round.isCaught = true;
        principalBeam_->setRotation(row.beamRotation);
        const float sx = kit_.sx, sy = kit_.sy;
        // 0.1 + 0.2 + 0.3 = 0.6 s, so the beam is full before the game over at 1 s.
        principalBeam_->runAction(eng::sequence(
            eng::scaleTo(0.1, 0.2f * sx, 0.2f * sy), eng::scaleTo(0.2, 0.3f * sx, 0.3f * sy),
            eng::scaleTo(0.3, row.beamScale.x * sx, row.beamScale.y * sy)));
        kit_.clock->gameOverIn(1.0);
    } else if (pupil == 0) {
        // He leaves to the left: the easing covers the whole sequence, the wait included.
        principal_->runAction(eng::easeBackOut(
            eng::sequence(eng::delay(5), eng::moveTo(3, kit_.place({-100, p.point.y})))));
        // Closes the door 4 s after the lamp. Scale 0 hides him although his 8 s action is still
        // running; it ends well before the next visit of a 20 s period.
        kit_.after("Principle_Light2", 2.0, this, &PrincipalDoor::Principle_Light2);
    }
}

void PrincipalDoor::Principle_Light2(float) {
    doorLight_->stopAllActions();
    doorLight_->setPicture("door_light1.png");
    doorLight_->setOpacity(255);
    doorClosed_->setOpacity(255);
    for (eng::Node* hidden : {doorFrame_, doorOpen_, principal_})
        hidden->setScale(0);
}

}  // namespace level
