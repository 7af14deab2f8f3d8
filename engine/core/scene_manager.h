// The view, the scene manager and the application base.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/types.h"

namespace eng {

class Renderer;

enum class ResolutionPolicy { ShowAll };

struct SurfaceAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

// The drawing surface: its frame size in pixels and the design resolution shown on it.
class View {
  public:
    explicit View(std::string title, Size frameSize = {768, 1024})
        : title_(std::move(title)), frameSize_(frameSize), designSize_(frameSize) {}

    const std::string& title() const { return title_; }
    Size frameSize() const { return frameSize_; }
    void setFrameSize(Size s) { frameSize_ = s; }
    void setDesignResolution(float width, float height, ResolutionPolicy policy);
    Size designSize() const { return designSize_; }
    // Show-all: the whole design area is visible, so the visible size is the design size.
    Size visibleSize() const { return designSize_; }
    Vec2 visibleOrigin() const { return {0, 0}; }
    // Uniform scale and offset of the design area inside the frame (bars where it differs).
    float viewScale() const;
    Vec2 viewOffset() const;
    // A frame pixel (origin top left) to design space (origin lower left).
    Vec2 frameToDesign(Vec2 pixel) const;
    bool inDesignArea(Vec2 design) const;

  private:
    std::string title_;
    Size frameSize_;
    Size designSize_;
    ResolutionPolicy policy_ = ResolutionPolicy::ShowAll;
};

class Application {
  public:
    virtual ~Application() = default;
    virtual bool launch() = 0;
    virtual void toBackground() = 0;
    virtual void toForeground() = 0;
    virtual void setAnimationInterval(double seconds);
    virtual void setSurfaceAttributes() {}
};

// One running scene, no stack. Scene changes asked for inside a callback are applied when
// that callback's dispatch returns; a fade lets both scenes run and drops touches.
class SceneManager {
  public:
    View* view() const { return view_.get(); }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
    Size visibleSize() const { return view_ ? view_->visibleSize() : Size{768, 1024}; }
    Vec2 visibleOrigin() const { return view_ ? view_->visibleOrigin() : Vec2{}; }
    void setFrameRateOverlay(bool on) { frameRateOverlay_ = on; }
    bool frameRateOverlay() const { return frameRateOverlay_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double animationInterval() const { return animationInterval_; }
    void setSurfaceAttributes(SurfaceAttributes a) { surface_ = a; }
    SurfaceAttributes surfaceAttributes() const { return surface_; }

    void runFirstScene(std::unique_ptr<Scene> scene);
    void replaceNow(std::unique_ptr<Scene> scene);
    void replaceWithFade(std::unique_ptr<Scene> scene, double seconds);

    Scene* runningScene() const { return running_.get(); }
    // The scene fading out, while a fade runs.
    Scene* leavingScene() const { return leaving_.get(); }
    // The scene a frame draws: during a fade's first half the leaving one, else the running one.
    const Scene* shownScene() const;
    bool isFading() const { return leaving_ != nullptr || pendingKind_ == Change::Fade; }
    // True from a fade's request to its end.
    bool touchesBlocked() const { return isFading(); }

    // The frame loop.
    void stopFrameLoop();
    void startFrameLoop();
    bool isAnimating() const { return animating_; }

    // Runs `fn` as one callback dispatch; a scene change it asked for is applied afterwards.
    void dispatch(const std::function<void()>& fn);
    // Advances a running fade to the clock's reading; at its end (its length after the clock
    // reading of its request) the old scene is destroyed.
    void advanceFade();
    // The fade's progress 0..1, or -1 when none runs.
    float fadeProgress() const;
    void render(Renderer& renderer) const;
    // Destroys every scene (engine shutdown).
    void end();

  private:
    enum class Change { None, Replace, Fade };
    void request(Change kind, std::unique_ptr<Scene> scene, double seconds);
    void applyPending();

    std::unique_ptr<View> view_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> leaving_;
    std::unique_ptr<Scene> pending_;
    Change pendingKind_ = Change::None;
    Micros pendingFadeLength_ = 0;
    Micros fadeLength_ = 0;
    Micros fadeStart_ = 0;
    Micros fadeElapsed_ = 0;
    int depth_ = 0;
    bool animating_ = true;
    bool frameRateOverlay_ = false;
    double animationInterval_ = 1.0 / 60;
    SurfaceAttributes surface_;
};

}  // namespace eng
