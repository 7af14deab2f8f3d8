/*
 * Runs the teacher's look as a chain of timed steps: a repeating warning, the warning off, the
 * look itself, and the turn back. Only Teacher_Light1 repeats; it registers the next two as
 * one-shots, so the cycle methods change that one registration and leave steps already under way
 * alone. The look reads the shared round to learn which pupil is touched, and a catch writes
 * isCaught there for the turn back to read later. build comes first, since the steps use its
 * sprites unchecked.
 */
#include "levels/TeacherWatch.h"

#include "engine/core/action.h"
#include "levels/Classroom.h"
#include "levels/Kiss.h"
#include "levels/LevelClock.h"

namespace level {

void TeacherWatch::build() {
    const LevelData& d = kit_.data;
    teacher_ = kit_.addSprite("teacher", d.notLookingPicture, d.teacherPoint);
    if (d.hasTeacherStand) {
        teacherStand_ = kit_.addSprite("teacherStand", "music_stand.png", d.teacherStandPoint);
    }
    warningSign_ = kit_.addSprite("warningSign", "Tech_warn.png", d.warningPoint);
    warningSign_->setOpacity(0);

    sideBeam_ = kit_.addSprite("sideBeam", "Teache_Light_1.png", d.sideBeamPoint);
    sideBeam_->setAnchor({1, 1});
    sideBeam_->setRotation(d.sideBeamStartAngle);
    sideBeam_->setScale(0);

    lightProbe_ = kit_.addSprite("lightProbe", "line.png", d.probePoint, 10);
    // The {1, 1} anchor keeps that corner at probePoint while lookAtGirl turns and stretches the
    // line.
    lightProbe_->setAnchor({1, 1});
    lightProbe_->setOpacity(0);
    lightProbe_->setScale(d.probeStartScale.x * kit_.sx, d.probeStartScale.y * kit_.sy);

    frontBeam_ = kit_.addSprite("frontBeam", "Teache_Light_2.png", d.frontBeamPoint);
    frontBeam_->setAnchor({0.5f, 1});
    frontBeam_->setScale(0);
}

void TeacherWatch::startCycle() {
    kit_.every("Teacher_Light1", kit_.data.teacherPeriod, this, &TeacherWatch::Teacher_Light1);
}

void TeacherWatch::toRed() {
    kit_.every("Teacher_Light1", kit_.data.redStagePeriod, this, &TeacherWatch::Teacher_Light1);
}

// Cancels the repeating step alone: a Teacher_Light that the last warning registered still runs.
void TeacherWatch::stopCycle() {
    kit_.cancel("Teacher_Light1");
}

void TeacherWatch::touchEnded() {
    const LevelData& d = kit_.data;
    lightProbe_->setRotation(0);
    if (d.resetProbeScaleAtTouchEnd) {
        lightProbe_->setScale(d.probeResetScale.x * kit_.sx, d.probeResetScale.y * kit_.sy);
    }
    if (d.teacherBackAtTouchEnd) startCycle();
}

void TeacherWatch::Teacher_Light1(float) {
    warningSign_->setOpacity(255);
    warningSign_->runAction(eng::repeatForever(eng::blink(0.5, 2)));
    kit_.after("Teacher_Light2", 1.0, this, &TeacherWatch::Teacher_Light2);
    kit_.after("Teacher_Light", 2.0, this, &TeacherWatch::Teacher_Light);
}

void TeacherWatch::Teacher_Light2(float) {
    warningSign_->setOpacity(0);
    warningSign_->stopAllActions();
}

void TeacherWatch::Teacher_Light(float) {
    const LevelData& d = kit_.data;
    const Round& round = kit_.round;
    // The level may have been completed in the 2 s since the warning, so the round is tested again
    // here.
    if (round.isLevelComplete) return;
    if (d.lookSoundFirst) LevelKit::effect(d.lookSound);
    teacher_->setPicture(d.lookingPicture);
    if (!d.lookSoundFirst) LevelKit::effect(d.lookSound);
    // 0 means that no pupil is touched. The front beam grows for 1 s and shrinks for 1 s; the
    // teacher turns back at 1 s, when the beam is at full size.
    if (round.touchedPupil == 0) {
        frontBeam_->runAction(eng::sequence(eng::scaleTo(1, kit_.sx, kit_.sy), eng::scaleTo(1, 0)));
        kit_.after("Teache_Change_Image", 1.0, this, &TeacherWatch::Teache_Change_Image);
    } else if (kit_.isGirl(round.touchedPupil)) {
        lookAtGirl(round.touchedPupil);
    }
}

void TeacherWatch::lookAtGirl(int girl) {
    const Look& look = kit_.data.looks[LevelKit::slot(girl)];
    const float sx = kit_.sx, sy = kit_.sy;
    // The beam grows for 0.1 + 0.2 + 0.3 + 0.4 + 0.5 = 1.5 s and shrinks for 0.9 s. It is display
    // only: the catch is decided below in this same call.
    sideBeam_->runAction(eng::sequence(
        eng::scaleTo(0.1, 0.2f * sx, 0.2f * sy), eng::scaleTo(0.2, 0.3f * sx, 0.3f * sy),
        eng::scaleTo(0.3, 0.5f * sx, 0.5f * sy), eng::scaleTo(0.4, 0.7f * sx, 0.7f * sy),
        eng::scaleTo(0.5, look.beamGrowth.x * sx, look.beamGrowth.y * sy), eng::scaleTo(0.9, 0)));
    kit_.after("Teache_Change_Image", look.turnBackDelay, this, &TeacherWatch::Teache_Change_Image);
    sideBeam_->setRotation(look.sideBeamAngle);
    lightProbe_->setRotation(look.probeAngle);
    lightProbe_->setScaleY(look.probeLength * sy);
    // The box is read after the line has this girl's angle and length; read earlier, it would test
    // the line's previous position.
    const bool seen = lightProbe_->boundingBox().intersects(kit_.room->player()->boundingBox());
    if (seen && !(kit_.data.catchNeedsNotCaught && kit_.round.isCaught)) catchPlayer();
}

void TeacherWatch::catchPlayer() {
    LevelKit::effect(kit_.data.catchSound);
    // Teache_Change_Image is already registered and fires later; where turnBackWhileCaught is
    // false, this flag makes it keep the looking picture.
    kit_.round.isCaught = true;
    kit_.kiss->parkBar();
    stopCycle();
    kit_.kiss->stopTick(Stage::Green);
    kit_.kiss->stopHearts();
    kit_.room->player()->stopAllActions();
    kit_.clock->gameOverIn(2.0);
}

void TeacherWatch::Teache_Change_Image(float) {
    if (kit_.data.turnBackWhileCaught || !kit_.round.isCaught) {
        teacher_->setPicture(kit_.data.notLookingPicture);
    }
}

}  // namespace level
