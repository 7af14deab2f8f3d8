// The title screen: the game's title, animated figures, drifting clouds, a blinking tree, and
// the play, sound and "more" buttons. Its build step is the only place that starts the music.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/particles.h"
#include "engine/core/touch.h"

class Home_Screen : public eng::Layer {
  public:
    ~Home_Screen() override = default;
    std::string className() const override { return "Home_Screen"; }

    static std::unique_ptr<Home_Screen> create();
    static std::unique_ptr<eng::Scene> createScene();

    bool Scene_Setup();
    // The four endless ambient actions, started by the build step.
    void Home_Light_Action();
    void Home_Santa_Action();
    void Home_Cloud_Action();
    void Home_beer_Action();

    // Tests the sound switch, play and "more", each on its own, and takes every touch.
    bool Touch_Began(eng::Touch& touch);
    void Touch_Moved(eng::Touch& touch);
    void Touch_Ended(eng::Touch& touch);
    void Touch_Cancelled(eng::Touch& touch);

    eng::Size visibleSize;
    eng::Sprite* background = nullptr;
    eng::Sprite* titleWord1 = nullptr;
    eng::Sprite* upperCloud = nullptr;
    eng::Sprite* lowerCloud = nullptr;
    eng::Sprite* santaFigure = nullptr;
    eng::Sprite* hatPicture = nullptr;
    eng::Sprite* titleWord2 = nullptr;
    eng::Sprite* titleWord3Second = nullptr;
    eng::Sprite* titleWord3 = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Sprite* beerSprite = nullptr;
    eng::ParticleEffect* starParticles = nullptr;
    eng::Sprite* girlFigure = nullptr;
    eng::Sprite* boyFigure = nullptr;
    eng::Sprite* titleTree = nullptr;
    eng::Sprite* treeLight = nullptr;
    eng::Sprite* treeGlow = nullptr;
    eng::Sprite* playButton = nullptr;
    eng::Sprite* soundToggle = nullptr;  // "sound1.png" while MUSIC is 1, "mute.png" while 0
    float designScaleX = 1;
    float designScaleY = 1;

  private:
    eng::Vec2 at(float x, float y) const { return {x * designScaleX, y * designScaleY}; }
    eng::Sprite* addScaled(eng::Sprite*& field, const char* name, const char* picture,
                           eng::Vec2 position);
};
