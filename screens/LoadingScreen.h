// The first scene of every run: a ten-second counting bar, then a fade to the title screen.
// Its build step sends the game's only banner request.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "engine/core/widgets.h"

class LoadingScreen : public eng::Layer {
  public:
    ~LoadingScreen() override = default;
    std::string className() const override { return "LoadingScreen"; }

    static std::unique_ptr<LoadingScreen> create();
    static std::unique_ptr<eng::Scene> createScene();

    bool Scene_Setup();
    // Every 0.1 s: shows the percentage and adds 1; at 100 hands over to the title.
    void loadingProcess(float elapsed);
    // Builds the title screen and fades to it in 1 s.
    void replaceScreen(float elapsed);

    // Touches are taken and swallowed: the loading cannot be skipped.
    bool Touch_Began(eng::Touch& touch);
    void Touch_Moved(eng::Touch& touch);
    void Touch_Ended(eng::Touch& touch);

    float designScaleX = 1;
    float designScaleY = 1;
    eng::Sprite* background = nullptr;
    eng::Sprite* loadingPicture = nullptr;
    std::array<eng::Sprite*, 3> loadingDots{};
    eng::Sprite* barFrame = nullptr;
    eng::ProgressIndicator* progressBar = nullptr;  // its percentage is the loading state
    int shownPercent = 0;
    eng::Label* percentLabel = nullptr;
};
