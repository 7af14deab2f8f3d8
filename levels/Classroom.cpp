/*
 * Places a classroom's sprites from the level's table and starts their endless actions. The build
 * steps fill the girl and boy lists in table order, and later lookups rely on that order to get
 * from a pupil to a sprite. Decorations are found again by name instead, so the names given at
 * placement must match those the actions look up. The idle and decoration actions need their
 * sprites to be built first.
 */
#include "levels/Classroom.h"

#include "common/Screen.h"
#include "engine/core/action.h"

namespace level {

void Classroom::buildRoom() {
    background_ = kit_.addSprite("background", kit_.data.backgroundPicture, kScreenCentre);
    addDecorations(kit_.data.decorations);
}

void Classroom::buildPupils() {
    for (const Girl& g : kit_.data.girls)
        girls_.push_back(kit_.addSprite(g.field, g.picture, g.point, 5));
    for (const Boy& b : kit_.data.boys)
        boys_.push_back(kit_.addSprite(b.field, b.picture, b.point, 5));
    mainCharacter_ = kit_.addSprite("mainCharacter", "Main_Charcter_boy1_1.png", kit_.data.seat, 7);
}

void Classroom::buildDoorPictures() {
    addDecorations(kit_.data.door);
}

void Classroom::buildMoreButton() {
    moreButton_ = kit_.addSprite("moreButton", "more.png", {725, 745}, 10);
    // The mean of the two scale factors gives one uniform size for the pulse. A round lasts 2 +
    // 0.5 + 0.5 + 0.2 + 0.2 = 3.4 s, and its two half turns bring the picture back upright.
    const float m = (kit_.sx + kit_.sy) / 2;
    moreButton_->runAction(eng::repeatForever(
        eng::sequence(eng::delay(2), eng::rotateBy(0.5, 180), eng::rotateBy(0.5, 180),
                      eng::scaleTo(0.2, 0.9f * m), eng::scaleTo(0.2, m))));
}

void Classroom::addDecorations(std::span<const Decoration> decorations) {
    for (const Decoration& d : decorations) {
        for (std::size_t i = 0; i < d.points.size(); ++i) {
            // Group members are numbered from 1, the same scheme runDecorationAction uses to find
            // them.
            const std::string name =
                d.group ? common::indexedName(d.field, static_cast<int>(i) + 1) : d.field;
            // When a picture list is given, it needs an entry for each point.
            const char* picture = d.pictures.empty() ? d.picture : d.pictures[i];
            eng::Sprite* sprite = kit_.addSprite(name.c_str(), picture, d.points[i], d.z);
            sprite->setAnchor({d.anchor.x, d.anchor.y});
        }
    }
}

void Classroom::startIdle(const StartStep& step) {
    switch (step.kind) {
        // The table counts from 0 and girlIdle from 1, so index 0 starts girl 1.
        case StartKind::GirlIdle:
            girlIdle(step.index + 1);
            break;
        case StartKind::PlayerIdle:
            playerIdle();
            break;
        case StartKind::Decoration:
            runDecorationAction(kit_.data.decorationActions[static_cast<std::size_t>(step.index)]);
            break;
    }
}

void Classroom::girlIdle(int girl) {
    const Girl& g = kit_.data.girls[LevelKit::slot(girl)];
    this->girl(girl)->runAction(
        eng::repeatForever(eng::animate(g.idlePattern, 1, 2, g.idleSeconds)));
}

void Classroom::playerIdle() {
    mainCharacter_->runAction(eng::repeatForever(
        eng::animate(kit_.data.playerIdlePattern, 1, 2, kit_.data.playerIdleSeconds)));
}

// The number of delays sets how many group members are animated. The wait is part of the repeated
// sequence, so a star with 0.5 s has a round of 1.5 s and one with 0.7 s a round of 1.7 s, and
// they drift apart.
void Classroom::runDecorationAction(const DecorationAction& action) {
    for (std::size_t i = 0; i < action.delays.size(); ++i) {
        eng::Node* sprite =
            kit_.layer.findChild(common::indexedName(action.group, static_cast<int>(i) + 1));
        if (!sprite) continue;
        const double wait = action.delays[i];
        if (action.motion == DecorationMotion::Twinkle) {
            sprite->runAction(eng::repeatForever(eng::sequence(
                eng::delay(wait), eng::scaleTo(0.5, 0), eng::scaleTo(0.5, kit_.sx, kit_.sy))));
        } else {
            // These are absolute angles, so the swing stays between 10 and -10 degrees however
            // long it runs.
            sprite->runAction(eng::repeatForever(
                eng::sequence(eng::delay(wait), eng::rotateTo(0.5, 10), eng::rotateTo(0.5, -10))));
        }
    }
}

const Boy* Classroom::boyFor(int pupil) const {
    for (const Boy& b : kit_.data.boys) {
        if (b.pupil == pupil) return &b;
    }
    return nullptr;
}

void Classroom::restoreBoy(const Boy& boy) {
    for (std::size_t i = 0; i < boys_.size(); ++i) {
        // Rows are matched by address: pass a row of this table, such as boyFor returns, because a
        // copy would match nothing.
        if (&kit_.data.boys[i] == &boy) boys_[i]->setPicture(boy.picture);
    }
}

}  // namespace level
