/*
 * Turns each ad request into one "ad" trace event on the engine current at the call, holding no
 * state between calls.
 */
#include "engine/core/services.h"

#include <string>

#include "engine/core/engine.h"

void AdsService::showBanner(int position) {
    // The position goes in as a plain decimal with no range check: -1 gives "banner -1".
    eng::Engine::current().trace().emit("ad", "banner " + std::to_string(position));
}

void AdsService::showAdMobFullscreen() {
    eng::Engine::current().trace().emit("ad", "admob-fullscreen");
}

void AdsService::showChartboostFullscreen() {
    eng::Engine::current().trace().emit("ad", "chartboost-fullscreen");
}
