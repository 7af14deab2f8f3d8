#include "app/GameApp.h"

#include <memory>
#include <string>

#include "common/Progress.h"
#include "common/Scenes.h"
#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "levels/LevelList.h"
#include "screens/Level_Screen.h"
#include "screens/LoadingScreen.h"

bool GameApp::launch() {
    eng::Engine& engine = eng::Engine::current();
    eng::SceneManager& scenes = engine.scenes();

    common::setMapScene(&Level_Screen::createScene);

    // A host that made its own window already handed its view to the scene manager. The title
    // "My Game" and the stats switch are set because the launch step sets them; our hosts
    // show neither.
    if (!scenes.view()) scenes.setView(std::make_unique<eng::View>("My Game"));
    scenes.view()->setDesignResolution(768, 1024, eng::ResolutionPolicy::ShowAll);
    scenes.setFrameRateOverlay(false);

    // Built before the store is read: its build step requests the banner and starts the bar.
    std::unique_ptr<eng::Scene> loading = LoadingScreen::createScene();

    eng::SettingsStore& store = engine.store();
    if (!store.getBool(kRunMoreThanOnceKey)) {
        // The game writes the flag only as true, together with the progress: a flag whose stored
        // value was damaged is no first run, and the progress stored beside it stays.
        const bool damaged = store.lostValue(kRunMoreThanOnceKey);
        store.setBool(kRunMoreThanOnceKey, true);
        if (!damaged) {
            store.setInt(kGetLevelKey, Default_Level);
            store.setInt(kGetCurrentLevelKey, Current_Level);
        }
        store.flush();
    }
    Level = store.getInt(kGetLevelKey);
    eng::log("Get_Level============================================%d", Level);
    Current_Level_Int = store.getInt(kGetCurrentLevelKey);
    eng::log("Current_Level_Int========================================%d", Current_Level_Int);
    // Progress the game never writes (a kill between a completion's two saves, a store with the
    // flag alone, an edited file) would strand the player: it is read as what the game writes,
    // and the flush below saves that.
    const StoredProgress found{Level, Current_Level_Int};
    const bool levelLost = store.lostValue(kGetLevelKey);
    if (const StoredProgress mended = mendedProgress(found, level::kLevelCount, levelLost);
        mended != found || levelLost) {
        eng::engineLog(
            "stored progress Get_Level %s, Get_Current_Level %d is read as %d levels completed, "
            "level %d next",
            levelLost ? "(unreadable)" : std::to_string(found.level).c_str(), found.currentLevel,
            mended.level, mended.currentLevel);
        Level = mended.level;
        Current_Level_Int = mended.currentLevel;
        store.setInt(kGetLevelKey, Level);
        store.setInt(kGetCurrentLevelKey, Current_Level_Int);
    }
    store.flush();

    scenes.runFirstScene(std::move(loading));
    return true;
}

void GameApp::toBackground() {
    eng::Engine& engine = eng::Engine::current();
    engine.scenes().stopFrameLoop();
    engine.audio().pauseMusic();
}

void GameApp::toForeground() {
    eng::Engine& engine = eng::Engine::current();
    engine.scenes().startFrameLoop();
    engine.audio().resumeMusic();
}

void GameApp::setSurfaceAttributes() {
    eng::SurfaceAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    eng::Engine::current().scenes().setSurfaceAttributes(attributes);
}
