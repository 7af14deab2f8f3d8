#include "engine/core/engine.h"

#include <algorithm>
#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/particles.h"

namespace eng {

namespace {

Engine* g_current = nullptr;
// Every live engine, newest last: the newest is current.
std::vector<Engine*>& liveEngines() {
    static std::vector<Engine*> engines;
    return engines;
}

const char* boolText(bool v) {
    return v ? "true" : "false";
}

// Traces every store call, then forwards it.
class TracedStore final : public SettingsStore {
  public:
    TracedStore(SettingsStore& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    bool getBool(std::string_view key) override {
        const bool v = inner_.getBool(key);
        trace_.emit("store-get-bool", std::string(key) + " " + boolText(v));
        return v;
    }
    void setBool(std::string_view key, bool value) override {
        trace_.emit("store-set-bool", std::string(key) + " " + boolText(value));
        inner_.setBool(key, value);
    }
    int getInt(std::string_view key) override {
        const int v = inner_.getInt(key);
        trace_.emit("store-get-int", std::string(key) + " " + std::to_string(v));
        return v;
    }
    void setInt(std::string_view key, int value) override {
        trace_.emit("store-set-int", std::string(key) + " " + std::to_string(value));
        inner_.setInt(key, value);
    }
    bool flush() override {
        trace_.emit("store-flush", "");
        return inner_.flush();
    }
    // Not traced: it only decides which writes follow, and those are.
    bool lostValue(std::string_view key) override { return inner_.lostValue(key); }

  private:
    SettingsStore& inner_;
    Trace& trace_;
};

// Traces every audio call, then forwards it.
class TracedAudio final : public AudioPlayer {
  public:
    TracedAudio(AudioPlayer& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    void playMusic(const std::string& file, bool loop) override {
        trace_.emit("music-play", file + (loop ? " loop" : " once"));
        inner_.playMusic(file, loop);
    }
    void pauseMusic() override {
        trace_.emit("music-pause", "");
        inner_.pauseMusic();
    }
    void resumeMusic() override {
        trace_.emit("music-resume", "");
        inner_.resumeMusic();
    }
    void setMusicVolume(float volume) override {
        trace_.emit("music-volume", formatDecimal(volume));
        inner_.setMusicVolume(volume);
    }
    void playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) override {
        trace_.emit("effect", file);
        inner_.playEffect(file, loop, pitch, pan, gain);
    }
    void stopAllEffects() override {
        trace_.emit("effect-stop-all", "");
        inner_.stopAllEffects();
    }

  private:
    AudioPlayer& inner_;
    Trace& trace_;
};

void vlog(const char* kind, const char* format, va_list args) {
    char buf[1024];
    std::vsnprintf(buf, sizeof buf, format, args);
    if (g_current) {
        g_current->trace().emit(kind, buf);
    } else {
        std::fprintf(stderr, "%s %s\n", kind, buf);
    }
}

}  // namespace

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog("log", format, args);
    va_end(args);
}

void engineLog(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlog("engine", format, args);
    va_end(args);
}

std::string shortenedPath(std::string_view path) {
    if (path.size() <= kShortPathBytes) return std::string(path);
    constexpr std::string_view kGap = "...";
    // A third for the start, the rest for the end: the file's name is there.
    std::size_t head = (kShortPathBytes - kGap.size()) / 3;
    std::size_t tail = path.size() - (kShortPathBytes - kGap.size() - head);
    auto continues = [&](std::size_t i) {
        return (static_cast<unsigned char>(path[i]) & 0xC0) == 0x80;
    };
    while (head > 0 && continues(head))
        --head;
    while (tail < path.size() && continues(tail))
        ++tail;
    std::string out(path.substr(0, head));
    out += kGap;
    out += path.substr(tail);
    return out;
}

Engine::Engine(EngineConfig config)
    : resources_(std::move(config.assetDir)),
      store_(config.store ? std::move(config.store) : std::make_unique<MemoryStore>()),
      audio_(config.audio ? std::move(config.audio) : std::make_unique<SilentAudio>()),
      measureText_(std::move(config.measureText)),
      scheduler_([this] { return clock_; }) {
    liveEngines().push_back(this);
    g_current = this;
    trace_.setClock([this] { return clock_; });
    trace_.setSink(std::move(config.traceSink));
    trace_.setEchoToStderr(config.echoLogToStderr);
    tracedStore_ = std::make_unique<TracedStore>(*store_, trace_);
    tracedAudio_ = std::make_unique<TracedAudio>(*audio_, trace_);
    auto dispatch = [this](const std::function<void()>& fn) { scenes_.dispatch(fn); };
    scheduler_.setDispatch(dispatch);
    touches_.setDispatch(dispatch);
}

Engine::~Engine() {
    // The scenes unregister from this engine while they go, whichever engine is current.
    g_current = this;
    scenes_.end();
    std::erase(liveEngines(), this);
    g_current = liveEngines().empty() ? nullptr : liveEngines().back();
}

Engine& Engine::current() {
    assert(g_current && "no engine");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

Size Engine::measureText(const std::string& font, float size, const std::string& text) const {
    if (measureText_) return measureText_(font, size, text);
    // Without a font renderer: a fixed-width estimate, the same on every machine.
    return {0.5f * size * static_cast<float>(text.size()), size};
}

void Engine::queueTouch(TouchPhase phase, int id, Vec2 location) {
    inputQueue_.push_back({QueuedInput::Kind::Touch, phase, id, location});
}

void Engine::queueBackground() {
    inputQueue_.push_back({QueuedInput::Kind::Background, TouchPhase::Began, 0, {}});
}

void Engine::queueForeground() {
    inputQueue_.push_back({QueuedInput::Kind::Foreground, TouchPhase::Began, 0, {}});
}

void Engine::deliverInput() {
    // By index: a callback may queue more input, which this delivery takes too. The queue's
    // room is kept for the next frame.
    for (std::size_t i = 0; i < inputQueue_.size(); ++i) {
        const QueuedInput in = inputQueue_[i];
        Scene* scene = scenes_.runningScene();
        if (in.kind == QueuedInput::Kind::Touch) {
            // Stopped, or from a fade's request to its end: no touch is delivered.
            if (!scenes_.isAnimating() || scenes_.touchesBlocked() || !scene) continue;
            touches_.dispatch(*scene, in.phase, in.id, in.location);
            continue;
        }
        if (!app_) continue;
        const bool toBackground = in.kind == QueuedInput::Kind::Background;
        // The touches held now never end: the game hears them cancelled while it still runs.
        if (toBackground && scenes_.isAnimating() && scene) touches_.cancelAll(*scene);
        scenes_.dispatch([&] {
            if (toBackground) {
                app_->toBackground();
            } else {
                app_->toForeground();
            }
        });
    }
    inputQueue_.clear();
}

bool Engine::frame(Micros dt) {
    deliverInput();
    if (!scenes_.isAnimating()) return false;
    clock_ += dt;
    actions_.step(dt);
    stepParticles(dt);
    scheduler_.runPass();
    scenes_.advanceFade();
    return true;
}

const std::shared_ptr<const ParticleConfig>& Engine::particleConfig(std::string_view file) {
    auto it = particleConfigs_.find(file);
    if (it == particleConfigs_.end())
        it =
            particleConfigs_.emplace(std::string(file), loadParticleConfig(resources_, file)).first;
    return it->second;
}

void Engine::addParticles(ParticleEffect* p) {
    if (std::find(particles_.begin(), particles_.end(), p) == particles_.end())
        particles_.push_back(p);
}

void Engine::removeParticles(ParticleEffect* p) {
    std::erase(particles_, p);
    std::replace(finishedParticles_.begin(), finishedParticles_.end(), p,
                 static_cast<ParticleEffect*>(nullptr));
}

void Engine::stepParticles(Micros dt) {
    // Advancing an effect only moves its own particles: the list does not change meanwhile.
    // New particles come out of one budget for the frame, less what every effect holds.
    ParticleBudget budget;
    for (const ParticleEffect* p : particles_)
        p->holdIn(budget);
    for (ParticleEffect* p : particles_)
        p->advance(dt, budget);
    // Only live effects are listed: a finished one leaves the list and costs nothing more.
    std::erase_if(particles_, [&](ParticleEffect* p) {
        if (!p->isFinished()) return false;
        if (p->autoRemoveOnFinish()) finishedParticles_.push_back(p);
        return true;
    });
    // Removing one may destroy others of the buffer (its children): those are cleared from it
    // as they go.
    for (std::size_t i = 0; i < finishedParticles_.size(); ++i) {
        if (ParticleEffect* p = finishedParticles_[i]) p->removeFromParent();
    }
    finishedParticles_.clear();
}

}  // namespace eng
