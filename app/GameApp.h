// The application object: start-up, stored progress, background and foreground.
#pragma once

#include "engine/core/scene_manager.h"

class GameApp : public eng::Application {
  public:
    ~GameApp() override = default;
    // Registers the level map for the levels, sets the design size, builds the loading scene, makes
    // sure the stored progress exists, copies it into the progress globals and runs the loading
    // scene. Always true.
    bool launch() override;
    // Stops the frame loop, then pauses the music.
    void toBackground() override;
    // Restarts the frame loop, then resumes the music (inaudible while the volume is 0).
    void toForeground() override;
    // 8 bits each of red, green, blue and alpha, 24 of depth, 8 of stencil: asked for because
    // the launch sequence asks; our renderers draw 32-bit colour and use neither buffer.
    void setSurfaceAttributes() override;
};
