// The engine context: the clock, the frame, and every subsystem, reachable from game code
// through Engine::current() (the newest live engine).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/action.h"
#include "engine/core/resources.h"
#include "engine/core/scene_manager.h"
#include "engine/core/scheduler.h"
#include "engine/core/services.h"
#include "engine/core/touch.h"
#include "engine/core/trace.h"

namespace eng {

class ParticleEffect;
struct ParticleConfig;

using TextMeasure =
    std::function<Size(const std::string& font, float size, const std::string& text)>;

struct EngineConfig {
    std::string assetDir;
    std::unique_ptr<SettingsStore> store;  // default: a fresh store in memory
    std::unique_ptr<AudioPlayer> audio;    // default: silent
    Trace::Sink traceSink;                 // receives every trace line
    bool echoLogToStderr = true;
    TextMeasure measureText;  // default: a fixed-width estimate
};

class Engine {
  public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& current();
    static bool exists();

    Micros now() const { return clock_; }
    Trace& trace() { return trace_; }
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    TouchDispatcher& touches() { return touches_; }
    SceneManager& scenes() { return scenes_; }
    Resources& resources() { return resources_; }
    // Every call is traced ("store-set-int Get_Level 3").
    SettingsStore& store() { return *tracedStore_; }
    SettingsStore& rawStore() { return *store_; }
    // Every call is traced ("effect playbtn.mp3").
    AudioPlayer& audio() { return *tracedAudio_; }
    Size measureText(const std::string& font, float size, const std::string& text) const;

    void setApplication(Application* app) { app_ = app; }
    Application* application() const { return app_; }

    // Input waits in one queue and is delivered at the start of the next frame, touches and
    // life-cycle events in the order they came.
    void queueTouch(TouchPhase phase, int id, Vec2 location);
    void queueBackground();
    void queueForeground();
    bool hasQueuedInput() const { return !inputQueue_.empty(); }
    // Delivers the queued input in arrival order. A touch that comes while the frame loop is
    // stopped is dropped; before the background step every touch still down is cancelled, so
    // no touch callback runs while the loop stands still.
    void deliverInput();

    // One frame: input, clock + dt, actions, timers, fade. Nothing but input runs while the
    // frame loop is stopped. Returns whether the clock advanced.
    bool frame(Micros dt);

    // The description of a particle file, read and parsed on the first call for that name and
    // shared from then on; a missing or unusable file gives an empty description (reported once).
    const std::shared_ptr<const ParticleConfig>& particleConfig(std::string_view file);
    // Particle effects advance each frame after the actions, in the order they were (re)started.
    // Adding an effect already listed changes nothing.
    void addParticles(ParticleEffect* p);
    void removeParticles(ParticleEffect* p);
    // Effects still stepped each frame (a finished one is not).
    std::size_t activeParticleEffects() const { return particles_.size(); }
    // Seeds effects by their creation order in this engine: the same run, the same particles.
    std::uint32_t nextParticleSeed() { return particleSeed_++; }

  private:
    struct QueuedInput {
        enum class Kind { Touch, Background, Foreground };
        Kind kind = Kind::Touch;
        TouchPhase phase = TouchPhase::Began;
        int id = 0;
        Vec2 location;
    };
    void stepParticles(Micros dt);

    Micros clock_ = 0;
    Trace trace_;
    Resources resources_;
    std::unique_ptr<SettingsStore> store_;
    std::unique_ptr<SettingsStore> tracedStore_;
    std::unique_ptr<AudioPlayer> audio_;
    std::unique_ptr<AudioPlayer> tracedAudio_;
    TextMeasure measureText_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::map<std::string, std::shared_ptr<const ParticleConfig>, std::less<>> particleConfigs_;
    std::vector<ParticleEffect*> particles_;
    std::vector<ParticleEffect*> finishedParticles_;  // stepParticles' buffer, kept between frames
    std::uint32_t particleSeed_ = 0x5eed;
    Application* app_ = nullptr;
    // Drained at each frame's start; its room is kept for the next.
    std::vector<QueuedInput> inputQueue_;
    // Last: scenes go first, while the subsystems they unregister from still exist.
    SceneManager scenes_;
};

}  // namespace eng
