#include "engine/sdl/desktop.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/core/engine.h"
#include "engine/core/trace.h"
#include "engine/sdl/audio.h"
#include "engine/sdl/fonts.h"
#include "engine/sdl/frame_loop.h"
#include "engine/sdl/input.h"
#include "engine/sdl/pictures.h"
#include "engine/sdl/renderer.h"
#include "engine/sdl/sdl_libraries.h"

namespace eng {

namespace {

constexpr Size kDesignSize{768, 1024};
constexpr const char* kTitle = "Mistletoe";
// Share of the display's free area the window may take when it is fitted.
constexpr float kFitShare = 0.92f;

struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};

Micros wallClock() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Window size in points and drawable size in pixels.
void windowSizes(SDL_Window* window, SDL_Renderer* renderer, Size& points, Size& pixels) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    points = {static_cast<float>(w), static_cast<float>(h)};
    if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) w = 0;
    pixels = w > 0 ? Size{static_cast<float>(w), static_cast<float>(h)} : points;
}

}  // namespace

float windowScaleFor(Size design, float scale, Size usable) {
    const bool known = usable.width > 0 && usable.height > 0;
    const float fit = known ? std::min(usable.width * kFitShare / design.width,
                                       usable.height * kFitShare / design.height)
                            : 1;
    float s = scale;
    if (s <= 0) {
        s = std::min(1.0f, fit);
    } else if (known && s > fit) {
        // Above the fit the frame and title bar would not fit beside it: brought down to it. The
        // margin keeps a fit of exactly 0.69 from rounding down to 0.68.
        s = std::floor(fit * 100 + 1e-3f) / 100;
    }
    return std::max(s, kMinWindowScale);
}

Size windowSizeFor(Size design, float scale, Size usable) {
    const float s = windowScaleFor(design, scale, usable);
    return {std::round(design.width * s), std::round(design.height * s)};
}

ScreenPoint windowPositionFor(Size size, ScreenArea usable) {
    const auto place = [](int start, int room, float length) {
        return start + std::max(0, (room - static_cast<int>(length)) / 2);
    };
    return {place(usable.x, usable.width, size.width), place(usable.y, usable.height, size.height)};
}

std::string programFolder() {
    char* base = SDL_GetBasePath();
    if (!base) return {};
    std::string folder = base;
    SDL_free(base);
    return folder;
}

bool showsWindow(std::string_view chosen, const char* requested) {
    const std::string name(chosen);
    const bool unseen = SDL_strcasecmp(name.c_str(), "offscreen") == 0 ||
                        SDL_strcasecmp(name.c_str(), "dummy") == 0;
    return !unseen || (requested && SDL_strcasecmp(requested, name.c_str()) == 0);
}

void refuseToStart(const std::string& message) {
    std::fprintf(stderr, "mistletoe: %s\n", message.c_str());
    // A driver that shows no window asked for by name (tests, CI) shows no box either.
    if (const char* requested = SDL_getenv("SDL_VIDEODRIVER");
        requested && !showsWindow(requested, nullptr)) {
        return;
    }
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, kTitle, message.c_str(), nullptr);
}

namespace {

// Starts SDL's video; without a display to show the window on, says so in one line.
bool startVideo() {
    constexpr const char* kTryHeadless =
        "the scripted game runs without one: --headless --script FILE";
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "mistletoe: no display to open the window on (%s); %s\n",
                     SDL_GetError(), kTryHeadless);
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!showsWindow(driver ? driver : "", SDL_getenv("SDL_VIDEODRIVER"))) {
        std::fprintf(stderr,
                     "mistletoe: no display to open the window on (only SDL's %s driver); %s\n",
                     driver ? driver : "", kTryHeadless);
        return false;
    }
    return true;
}

}  // namespace

void setWindowHabits(SDL_Window* window, const std::string& assetDir) {
    const Size smallest = windowSizeFor(kDesignSize, kMinWindowScale, {});
    SDL_SetWindowMinimumSize(window, static_cast<int>(smallest.width),
                             static_cast<int>(smallest.height));
    // Decoded like any picture, within the same bounds.
    const DecodedPicture icon = loadPng(assetDir + "/" + kWindowIconFile);
    if (icon.surface) SDL_SetWindowIcon(window, icon.surface.get());
}

SDL_Window* openGameWindow(float scale) {
    SDL_Rect usable{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 0, 0};
    const Size room{static_cast<float>(usable.w), static_cast<float>(usable.h)};
    const float used = windowScaleFor(kDesignSize, scale, room);
    const Size size = windowSizeFor(kDesignSize, used, {});  // no free area: `used` as it is
    if (scale > 0 && used < scale) {
        std::fprintf(stderr,
                     "mistletoe: --scale %s makes a %.0fx%.0f window, too large for the "
                     "screen's %dx%d free area; using %s\n",
                     formatNumber(scale).c_str(), std::round(kDesignSize.width * scale),
                     std::round(kDesignSize.height * scale), usable.w, usable.h,
                     formatNumber(used).c_str());
    }
    // Without a known free area SDL centres the window on the display.
    ScreenPoint at{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED};
    if (usable.w > 0 && usable.h > 0) {
        at = windowPositionFor(size, {usable.x, usable.y, usable.w, usable.h});
    }
    return SDL_CreateWindow(kTitle, at.x, at.y, static_cast<int>(size.width),
                            static_cast<int>(size.height),
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
}

int runDesktop(Application& app, DesktopOptions options) {
    SdlLibraries libraries(SDL_INIT_EVENTS);
    if (!libraries.ok()) return 1;
    if (!startVideo()) return 1;
    // A click that gives the window its focus back reaches the game too.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // One press is one touch: SDL makes up no mouse events from touches, nor the other way.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");

    std::unique_ptr<SDL_Window, WindowDeleter> window(openGameWindow(options.scale));
    if (!window) {
        std::fprintf(stderr, "mistletoe: no window: %s\n", SDL_GetError());
        return 1;
    }
    std::unique_ptr<SDL_Renderer, RendererDeleter> target(
        SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC));
    if (!target) target.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!target) {
        std::fprintf(stderr, "mistletoe: no renderer: %s\n", SDL_GetError());
        return 1;
    }
    // After the renderer, which may make the window anew (for OpenGL) without its size limits.
    setWindowHabits(window.get(), options.assetDir);

    FontCache fonts;
    auto audio = std::make_unique<SdlAudio>();
    SdlAudio* sound = audio.get();
    EngineConfig config;
    config.assetDir = options.assetDir;
    config.store = std::move(options.store);
    config.audio = std::move(audio);
    config.measureText = makeTextMeasure(fonts, options.assetDir);
    Engine engine(std::move(config));
    sound->open(engine.resources());

    Size points, pixels;
    windowSizes(window.get(), target.get(), points, pixels);
    SdlInput input;
    input.setWindowSize(points, pixels);
    // The launch step finds the view; the app may set its own design resolution.
    auto view = std::make_unique<View>(kTitle, pixels);
    view->setDesignResolution(kDesignSize.width, kDesignSize.height, ResolutionPolicy::ShowAll);
    engine.scenes().setView(std::move(view));

    SdlRenderer renderer(target.get(), engine.resources(), fonts);
    engine.setApplication(&app);
    app.setSurfaceAttributes();
    bool launched = true;
    engine.scenes().dispatch([&] { launched = app.launch(); });

    FrameClock clock;
    bool open = launched;
    auto handle = [&](const SDL_Event& event) {
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            windowSizes(window.get(), target.get(), points, pixels);
            input.setWindowSize(points, pixels);
            if (View* v = engine.scenes().view()) v->setFrameSize(pixels);
        }
        open = input.handle(event, engine) && open;
    };
    while (open) {
        const Micros started = wallClock();
        SDL_Event event;
        // While the frame loop is stopped nothing runs: wait for the window to come back.
        if (!engine.scenes().isAnimating() && SDL_WaitEventTimeout(&event, 100)) handle(event);
        while (open && SDL_PollEvent(&event))
            handle(event);
        if (!open) break;
        const bool ran = runFrame(engine, clock, wallClock());
        // A foreground step queued with these events has been delivered: the touches held
        // behind it follow in the next frame.
        input.deliverHeld(engine);
        if (!ran) continue;
        renderer.renderFrame(engine.scenes());
        SDL_RenderPresent(target.get());
        // Vsync paces the loop; without it, wait out the rest of the frame's interval.
        const Micros interval = toMicros(engine.scenes().animationInterval());
        const Micros spent = wallClock() - started;
        if (spent < interval) SDL_Delay(static_cast<Uint32>((interval - spent) / 1000));
    }
    engine.store().flush();
    return launched ? 0 : 1;
}

}  // namespace eng
