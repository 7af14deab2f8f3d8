#include "app/GameApp.h"

#include "engine/core/engine.h"

// The screens come with the start-up issue; until then the app runs an empty scene.
bool GameApp::launch() {
    eng::Engine::current().director().runWithScene(std::make_unique<eng::Scene>());
    return true;
}

void GameApp::toBackground() {
    eng::Engine::current().director().stopAnimation();
}

void GameApp::toForeground() {
    eng::Engine::current().director().startAnimation();
}

void GameApp::setSurfaceAttributes() {}
