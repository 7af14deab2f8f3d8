// The classroom: background, decorations, the girls, the boys, the player's boy, the door's
// pictures and the "more" button, as the build places them; the idle animations and the
// decorations' endless actions that the build starts.
#pragma once

#include <span>
#include <vector>

#include "levels/LevelKit.h"

namespace level {

class Classroom {
  public:
    explicit Classroom(LevelKit& kit) : kit_(kit) {}

    // The build's steps, in the order the level calls them.
    void buildRoom();          // background, decorations
    void buildPupils();        // girls, boys, the player's boy
    void buildDoorPictures();  // the table's door pictures, after the teacher group
    void buildMoreButton();    // with its endless turn
    void startIdle(const StartStep& step);

    void girlIdle(int girl);
    void playerIdle();

    eng::Sprite* girl(int girl) const { return girls_[LevelKit::slot(girl)]; }
    const std::vector<eng::Sprite*>& girls() const { return girls_; }
    const std::vector<eng::Sprite*>& boys() const { return boys_; }
    eng::Sprite* player() const { return mainCharacter_; }
    eng::Sprite* moreButton() const { return moreButton_; }
    // The boy's row a touch on pupil `pupil` stands for, or nothing.
    const Boy* boyFor(int pupil) const;
    // Puts the boy's own picture back after his refusal.
    void restoreBoy(const Boy& boy);

  private:
    void addDecorations(std::span<const Decoration> decorations);
    void runDecorationAction(const DecorationAction& action);

    LevelKit& kit_;
    std::vector<eng::Sprite*> girls_;  // one per girl of the table
    std::vector<eng::Sprite*> boys_;   // one per boy of the table
    eng::Sprite* background_ = nullptr;
    eng::Sprite* mainCharacter_ = nullptr;
    eng::Sprite* moreButton_ = nullptr;
};

}  // namespace level
