// The application object: start-up, stored progress, background and foreground.
#pragma once

#include "engine/core/director.h"

class GameApp : public eng::Application {
  public:
    ~GameApp() override = default;
    bool launch() override;
    void toBackground() override;
    void toForeground() override;
    void setSurfaceAttributes() override;
};
