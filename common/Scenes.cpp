/*
 * Keeps the one factory pointer that launch sets and createMapScene calls; while it is still null,
 * the call prints a message and aborts.
 */
#include "common/Scenes.h"

#include <cstdio>
#include <cstdlib>

namespace common {

namespace {
SceneFactory g_mapScene = nullptr;
}  // namespace

void setMapScene(SceneFactory factory) {
    g_mapScene = factory;
}

std::unique_ptr<eng::Scene> createMapScene() {
    if (!g_mapScene) {
        std::fputs("mistletoe: no level map registered before a level asked for it\n", stderr);
        std::abort();
    }
    return g_mapScene();
}

}  // namespace common
