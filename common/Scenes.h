// The scenes one part of the game opens from another without including it. The levels return
// to the level map, which lives in screens/ above them: the app registers the map's factory
// at launch, so screens/ may include levels/ and never the other way round.
#pragma once

#include <memory>

#include "engine/core/node.h"

namespace common {

using SceneFactory = std::unique_ptr<eng::Scene> (*)();

void setMapScene(SceneFactory factory);
// A new level map scene; registering the factory first is the app's job.
std::unique_ptr<eng::Scene> createMapScene();

}  // namespace common
