/*
 * Builds the title screen and keeps it moving with endless actions, without a timer step of its
 * own. Scene_Setup measures the screen first, because at() and addScaled multiply by the design
 * scales it stores; then it adds the sprites, sets the sound from MUSIC and starts the ambient
 * actions, which need their sprites to exist. From then on touches decide what happens:
 * Touch_Began switches the sound, fades to the level map or asks for an ad.
 */
#include "screens/Home_Screen.h"

#include "common/Progress.h"
#include "common/Screen.h"
#include "common/Sound.h"
#include "common/SoundSwitch.h"
#include "engine/core/action.h"
#include "engine/core/engine.h"
#include "engine/core/services.h"
#include "screens/Level_Screen.h"

namespace {

// The title "Kiss Under Mistletoe" under a Santa hat; the third word comes in two pictures,
// "Mistle" and the pulsing "toe".
constexpr const char* kHatPicture = "Main_title_hat.png";
constexpr const char* kTitleWord1Picture = "Main_title_word1.png";
constexpr const char* kTitleWord2Picture = "Main_title_word2.png";
constexpr const char* kTitleWord3SecondPicture = "Main_title_word3_1.png";
constexpr const char* kTitleWord3Picture = "Main_title_word3_2.png";

constexpr float kUpperCloudY = 782;
constexpr float kLowerCloudY = 682;
// Both clouds share these ends, in design units: 900 units crossed in 5 s, or 180 a second.
constexpr float kCloudStartX = -100;
constexpr float kCloudEndX = 800;

}  // namespace

std::unique_ptr<Home_Screen> Home_Screen::create() {
    return common::create<Home_Screen>();
}

std::unique_ptr<eng::Scene> Home_Screen::createScene() {
    return common::createScene<Home_Screen>();
}

// Stores the new sprite in `field` and returns it too, so that the caller can chain a scale or an
// action onto the same line.
eng::Sprite* Home_Screen::addScaled(eng::Sprite*& field, const char* name, const char* picture,
                                    eng::Vec2 position) {
    field = common::addSprite(*this, name, picture, position, designScaleX, designScaleY);
    return field;
}

bool Home_Screen::Scene_Setup() {
    eng::Engine& engine = eng::Engine::current();
    const common::ScreenScales scales = common::measureScreen();
    visibleSize = scales.visibleSize;
    designScaleX = scales.designScaleX;
    designScaleY = scales.designScaleY;
    const float W = visibleSize.width;
    const float H = visibleSize.height;

    common::listenToTouches(*this, /*swallow=*/false);

    // One factor for both axes keeps a button's proportions when the two design scales differ: 1.0
    // and 1.5 give 1.25. It replaces the separate scales that addScaled has just set.
    const float m = (designScaleX + designScaleY) / 2;  // the buttons' mean design scale

    addScaled(background, "background", "Main_BG.png", {W / 2, H / 2});

    auto stars = eng::ParticleEffect::create("star_effct_particls.plist");
    stars->setName("starParticles");
    stars->setPosition(at(512, 624));
    stars->setScale(designScaleX, designScaleY);
    // addChild takes over the effect; the field keeps only a plain pointer to it.
    starParticles = addChild(std::move(stars));

    addScaled(upperCloud, "upperCloud", "Main_cloud.png", at(kCloudStartX, kUpperCloudY));
    addScaled(lowerCloud, "lowerCloud", "Main_cloud.png", at(kCloudStartX, kLowerCloudY));
    addScaled(hatPicture, "hatPicture", kHatPicture, at(34, 873));
    addScaled(titleWord1, "titleWord1", kTitleWord1Picture, at(230, 822));
    addScaled(santaFigure, "santaFigure", "Main_Santa_1.png", at(508, 814));
    addScaled(titleWord2, "titleWord2", kTitleWord2Picture, at(438, 702));
    addScaled(titleWord3Second, "titleWord3Second", kTitleWord3SecondPicture, at(210, 623));
    // scaleTo sets an absolute scale, so both ends of the pulse carry the design scales; a bare
    // 1.1 and 1 would undo the fit to the screen.
    addScaled(titleWord3, "titleWord3", kTitleWord3Picture, at(427, 614))
        ->runAction(eng::repeatForever(
            eng::sequence(eng::scaleTo(0.5, 1.1f * designScaleX, 1.1f * designScaleY),
                          eng::scaleTo(0.7, designScaleX, designScaleY))));

    addScaled(playButton, "playButton", "Play.png", at(319, 463))->setScale(m);
    // Spins once, shrinks away and grows back; meanwhile spins again every 4.3 s.
    playButton->runAction(eng::sequence(eng::rotateBy(0.5, 180), eng::rotateBy(0.5, 180),
                                        eng::scaleTo(0.6, 0), eng::scaleTo(0.7, m)));
    // Runs beside the entrance above, which lasts 0.5 + 0.5 + 0.6 + 0.7 = 2.3 s. The 2 s delay
    // lets the first spin begin 0.3 s before the entrance ends, but by then the entrance only
    // scales; this action's own scaling starts at 3 s, so the two never scale at once.
    playButton->runAction(eng::repeatForever(
        eng::sequence(eng::delay(2), eng::rotateBy(0.5, 180), eng::rotateBy(0.5, 180),
                      eng::scaleTo(0.6, 0.9f * m), eng::scaleTo(0.7, m))));

    addScaled(moreButton, "moreButton", "more.png", at(325, 313))->setScale(m);
    // The cycle lasts 2 + 1 + 0.4 = 3.4 s against the play button's 4.3 s, so the two buttons do
    // not stay in step.
    moreButton->runAction(eng::repeatForever(
        eng::sequence(eng::delay(2), eng::rotateBy(0.5, 180), eng::rotateBy(0.5, 180),
                      eng::scaleTo(0.2, 0.9f * m), eng::scaleTo(0.2, m))));

    // The three tree pictures share one point so that they lie exactly over each other; move them
    // together. Only the glow blinks.
    addScaled(titleTree, "titleTree", "Main_tree.png", at(107, 304));
    addScaled(treeLight, "treeLight", "Main_tree_light.png", at(107, 304));
    addScaled(treeGlow, "treeGlow", "Main_tree_glow.png", at(107, 304));
    addScaled(beerSprite, "beerSprite", "Main_beer_1.png", {W / 2, 105 * designScaleY});
    addScaled(soundToggle, "soundToggle", "sound1.png", at(61, 51));
    addScaled(boyFigure, "boyFigure", "Main_boy.png", at(674, 299));
    addScaled(girlFigure, "girlFigure", "Main_girl.png", at(488, 284));

    eng::AudioPlayer& audio = engine.audio();
    // With MUSIC at 0 the volume is set to 0 and the track is not started here. Any other value
    // but 1 leaves the sprite's first picture and the audio as they are.
    if (MUSIC == 1) {
        soundToggle->setPicture("sound1.png");
        audio.setMusicVolume(1.0f);
        audio.playMusic("BG music.mp3", true);
    } else if (MUSIC == 0) {
        soundToggle->setPicture("mute.png");
        audio.setMusicVolume(0);
        audio.stopAllEffects();
    }

    Home_Light_Action();
    Home_Santa_Action();
    Home_Cloud_Action();
    Home_beer_Action();
    return true;
}

void Home_Screen::Home_Light_Action() {
    treeGlow->runAction(eng::repeatForever(eng::blink(2, 1)));
}

void Home_Screen::Home_Santa_Action() {
    santaFigure->runAction(eng::repeatForever(eng::animate("Main_Santa_%d.png", 1, 2, 1.5)));
}

// The upper cloud's cycle is 5 + 1 + 2 = 8 s and the lower one's 4 + 5 + 1 = 10 s. At first the
// upper crosses from 0 to 5 s and the lower from 4 to 9 s; the shared pattern comes round again
// every 40 s.
void Home_Screen::Home_Cloud_Action() {
    // Each cloud crosses the screen shown and goes back hidden to where it started.
    upperCloud->runAction(eng::repeatForever(
        eng::sequence(eng::show(), eng::moveTo(5, at(kCloudEndX, kUpperCloudY)), eng::hide(),
                      eng::moveTo(1, at(kCloudStartX, kUpperCloudY)), eng::delay(2))));
    lowerCloud->runAction(eng::repeatForever(
        eng::sequence(eng::delay(4), eng::show(), eng::moveTo(5, at(kCloudEndX, kLowerCloudY)),
                      eng::hide(), eng::moveTo(1, at(kCloudStartX, kLowerCloudY)))));
}

void Home_Screen::Home_beer_Action() {
    beerSprite->runAction(eng::repeatForever(eng::animate("Main_beer_%d.png", 1, 6, 0.3)));
}

bool Home_Screen::Touch_Began(eng::Touch& touch) {
    eng::Engine& engine = eng::Engine::current();
    // The buttons' boxes are tested in this layer's coordinates, so the touch is converted once
    // for all three tests.
    const eng::Vec2 p = toNodeSpace(touch.location);

    // The three tests are independent: a touch inside two boxes acts twice.
    if (common::hits(*soundToggle, p)) {
        // The picture is set only in the callback, from the state it is handed, so this code never
        // works out the new state itself.
        common::switchSound(common::ShowState::AfterVolume, [this](bool on) {
            soundToggle->setPicture(on ? "sound1.png" : "mute.png");
        });
    }
    if (common::hits(*playButton, p)) {
        playEffect("playbtn.mp3");
        // The map scene is built here, before the 1 s fade starts, so its build step's work falls
        // at the moment of the touch.
        engine.scenes().replaceWithFade(Level_Screen::createScene(), 1.0);
    }
    if (common::hits(*moreButton, p)) {
        AdsService::showChartboostFullscreen();
    }
    return true;
}

void Home_Screen::Touch_Moved(eng::Touch& touch) {
    common::logTouchMove(*this, touch);
}

// Buttons act when the finger lands, so a lifted or cancelled touch has nothing to finish or undo.
void Home_Screen::Touch_Ended(eng::Touch&) {}

void Home_Screen::Touch_Cancelled(eng::Touch&) {}
