// The one classroom level design that every level shares: the build, touches and walks, the
// kiss and its bars, the teacher's watch, the clock, the end panels and the pause menu.
// A level supplies its LevelData; the member families carry the names the game uses.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "engine/core/widgets.h"
#include "levels/LevelData.h"

class LevelScene : public eng::Layer {
  public:
    // Girls are 1..N; boys take the values their rows give.
    static constexpr int kMaxGirls = 5;

    explicit LevelScene(const level::LevelData& data) : data_(data) {}
    ~LevelScene() override = default;

    const level::LevelData& data() const { return data_; }

    // The build step: false only when the layer's own set-up fails.
    bool Scene_Setup();
    bool Touch_Began(eng::Touch& touch);
    void Touch_Moved(eng::Touch& touch);
    void Touch_Ended(eng::Touch& touch);
    void Touch_Cancelled(eng::Touch& touch);

    void describeState(eng::StateFields& out) const override;

    // --- state ---
    int timeLeft = 0;
    int touchedPupil = 0;
    int greenFill = 0;
    int orangeFill = 0;
    int redFill = 0;
    std::array<int, kMaxGirls> greenRounds{};
    int redRounds = 0;
    std::array<std::array<bool, level::kStages>, kMaxGirls> stageDone{};
    int levelProgress = 0;
    bool isCaught = false;
    bool isLevelComplete = false;
    // The level is lost: set by the game over. A level ends lost or won, never both.
    bool isGameOver = false;

    eng::Size visibleSize;
    float designScaleX = 1;
    float designScaleY = 1;

    // --- nodes (owned by the tree) ---
    eng::Sprite* background = nullptr;
    std::array<eng::Sprite*, kMaxGirls> girls{};
    std::vector<eng::Sprite*> boys;
    eng::Sprite* mainCharacter = nullptr;
    eng::Sprite* kissBarFrame = nullptr;
    eng::ProgressTimer* greenBar = nullptr;
    eng::ProgressTimer* orangeBar = nullptr;
    eng::ProgressTimer* redBar = nullptr;
    eng::Sprite* teacher = nullptr;
    eng::Sprite* teacherStand = nullptr;
    eng::Sprite* warningSign = nullptr;
    eng::Sprite* sideBeam = nullptr;
    eng::Sprite* lightProbe = nullptr;
    eng::Sprite* frontBeam = nullptr;
    eng::Sprite* levelBarFrame = nullptr;
    eng::ProgressTimer* levelBar = nullptr;
    eng::Sprite* watchFrame = nullptr;
    eng::ProgressTimer* watchDial = nullptr;
    eng::Sprite* heartSprite = nullptr;
    eng::Sprite* lipsSprite = nullptr;
    eng::Sprite* pauseButton = nullptr;
    eng::Sprite* moreButton = nullptr;
    eng::Node* heartParticles = nullptr;
    // The door group of the levels with the principal.
    eng::Sprite* doorOpen = nullptr;
    eng::Sprite* principal = nullptr;
    eng::Sprite* doorFrame = nullptr;
    eng::Sprite* doorClosed = nullptr;
    eng::Sprite* principalBeam = nullptr;
    eng::Sprite* doorLight = nullptr;

    // A panel item and the one-item menu that holds it.
    struct PanelEntry {
        eng::MenuItemImage* item = nullptr;
        eng::Menu* menu = nullptr;
    };
    std::array<PanelEntry, 4> gameOverMenus{};
    std::array<PanelEntry, 5> levelCompleteMenus{};
    std::array<PanelEntry, 6> pauseMenus{};
    eng::MenuItemImage* soundItem = nullptr;

    // Where the kiss-bar frame is parked out of sight.
    static constexpr level::Pt kOffScreen{-1000, 850};

    // --- member families ---
    void Teacher_Light1(float);
    void Teacher_Light2(float);
    void Teacher_Light(float);
    void Teache_Change_Image(float);
    void Principle_Light(float);
    void Principle_Light1(float);
    void Principle_Light2(float);
    void Progrss_Load(float);
    void Green_Progress_update(float);
    void Orange_Progress_update(float);
    void Red_Progress_update(float);
    void Heart_Particls(float);
    void Kiss_Sound(float);
    void timer(float);
    void Game_Over(float);
    void Level_Complete_Action(float);
    void Level_Complete(float);
    void Pause_Btn_Click();
    void Resume_Method();
    void Sound_Method();
    void Restart_Method();
    void Home_Method();
    void Next_Method();
    void Heart_Action();
    void Lip_Action();
    void scale_Effects(eng::Node* sprite);

  protected:
    const level::LevelData& data_;

  private:
    // Full orange bars per girl, for plans whose orange stage takes more than one.
    std::array<int, kMaxGirls> orangeRounds_{};

    using Family = void (LevelScene::*)(float);
    // Timers named after the family they run.
    void every(const char* name, double period, Family fn) {
        schedule(
            name, [this, fn](float dt) { (this->*fn)(dt); }, period);
    }
    void after(const char* name, double delay, Family fn) {
        scheduleOnce(
            name, [this, fn](float dt) { (this->*fn)(dt); }, delay);
    }
    eng::Vec2 place(level::Pt p) const { return {p.x * designScaleX, p.y * designScaleY}; }
    eng::Sprite* addSprite(const char* name, const char* picture, level::Pt at, int z = 0);
    eng::ProgressTimer* addBar(eng::Node* frame, const char* name, const char* picture);
    void addDecorations(std::span<const level::Decoration> decorations);
    void buildTeacher();
    void buildPrincipalDoor(const level::Principal& p);
    void startClocks();
    void startCountdownAndCycle();
    void startIdle(const level::StartStep& step);
    void girlIdle(int girl);
    void playerIdle();
    void runDecorationAction(const level::DecorationAction& action);

    // The array slot of girl 1..N.
    static std::size_t slot(int girl) { return static_cast<std::size_t>(girl - 1); }
    bool isGirl(int pupil) const;
    // Levels with stage plans have the orange and red bars, the flags and the counters.
    bool hasStages() const { return !data_.plans.empty(); }
    const level::Boy* boyFor(int pupil) const;
    void girlTouched(int girl);
    void boyTouched(const level::Boy& boy, eng::Sprite* sprite);
    void pauseBranch();
    void runPath(std::span<const level::Move> path, int girl);
    void moveKissBar(level::Pt to);

    void startTick(level::Stage stage);
    void stopTick(level::Stage stage);
    void stopTicks();
    void fillTick(level::Stage stage);
    // A full bar of `stage` for `girl`: her plan's step, before the full-bar steps.
    void stageBarDone(level::Stage stage, int girl, const level::StagePlan& plan);
    void fullBar(level::Stage stage);
    const level::StagePlan* planOf(int girl) const;
    // The first stage of her plan not yet done; nothing when her plan is finished.
    std::optional<level::Stage> openStage(int girl) const;
    void teacherToRed();
    void refuse(int girl);
    void registerRelease(const char* name);
    void runRelease(const level::Release& r);
    void lookAtGirl(int girl);
    void catchPlayer();

    int& fill(level::Stage stage);
    eng::ProgressTimer* bar(level::Stage stage) const;
    PanelEntry addPanelItem(const std::string& name, const char* picture,
                            eng::MenuItemImage::Callback callback, level::Pt at, int z);
    void effect(const char* file) const;
};
