// One classroom level: the layer every Level_N is, built from the level's table (LevelData).
// Each concern is a part with its own state and a small interface:
//   Classroom     the room, the pupils and the player's boy, their idle animations
//   PupilTouches  what a touch on a girl, a boy or a button starts; the boy's walks
//   Kiss          the kiss: its bars, stage plans, refusals, releases, hearts, the level bar
//   TeacherWatch  the teacher's cycle, look and catch
//   PrincipalDoor the principal at the door, in the levels that have him
//   LevelClock    the countdown, the game over, the completion and their panels
//   PauseMenu     the pause button, its panel and the sound switch
// The round's outcome (Round) is the only state they share. Every timer runs on this layer,
// named after the member family it runs; the families stay reachable as the level's own.
#pragma once

#include <memory>
#include <string>

#include "engine/core/node.h"
#include "engine/core/touch.h"
#include "engine/core/widgets.h"
#include "levels/Classroom.h"
#include "levels/Kiss.h"
#include "levels/LevelClock.h"
#include "levels/LevelData.h"
#include "levels/LevelKit.h"
#include "levels/PauseMenu.h"
#include "levels/PrincipalDoor.h"
#include "levels/PupilTouches.h"
#include "levels/TeacherWatch.h"

class LevelScene : public eng::Layer {
  public:
    explicit LevelScene(const level::LevelData& data);
    ~LevelScene() override;

    const level::LevelData& data() const { return data_; }
    const level::Round& round() const { return round_; }

    // The build step: false only when the layer's own set-up fails.
    bool Scene_Setup();
    bool Touch_Began(eng::Touch& touch) { return touches_.began(touch); }
    void Touch_Moved(eng::Touch& touch) { touches_.moved(touch); }
    void Touch_Ended(eng::Touch& touch) { touches_.ended(touch); }
    void Touch_Cancelled(eng::Touch&) {}

    void describeState(eng::StateFields& out) const override;

    const level::Classroom& room() const { return room_; }
    const level::Kiss& kiss() const { return kiss_; }
    const level::TeacherWatch& watch() const { return watch_; }
    const level::PrincipalDoor& door() const { return door_; }
    const level::LevelClock& clock() const { return clock_; }
    const level::PauseMenu& pause() const { return pause_; }
    float designScaleX() const { return kit_.sx; }
    float designScaleY() const { return kit_.sy; }

    // --- the member families, by the names the game gives them ---
    void Teacher_Light1(float dt) { watch_.Teacher_Light1(dt); }
    void Teacher_Light2(float dt) { watch_.Teacher_Light2(dt); }
    void Teacher_Light(float dt) { watch_.Teacher_Light(dt); }
    void Teache_Change_Image(float dt) { watch_.Teache_Change_Image(dt); }
    void Principle_Light(float dt) { door_.Principle_Light(dt); }
    void Principle_Light1(float dt) { door_.Principle_Light1(dt); }
    void Principle_Light2(float dt) { door_.Principle_Light2(dt); }
    void Progrss_Load(float dt) { kiss_.Progrss_Load(dt); }
    void Green_Progress_update(float dt) { kiss_.Green_Progress_update(dt); }
    void Orange_Progress_update(float dt) { kiss_.Orange_Progress_update(dt); }
    void Red_Progress_update(float dt) { kiss_.Red_Progress_update(dt); }
    void Heart_Particls(float dt) { kiss_.Heart_Particls(dt); }
    void Kiss_Sound(float dt) { kiss_.Kiss_Sound(dt); }
    void timer(float dt) { clock_.timer(dt); }
    void Game_Over(float dt) { clock_.Game_Over(dt); }
    void Level_Complete_Action(float dt) { clock_.Level_Complete_Action(dt); }
    void Level_Complete(float dt) { clock_.Level_Complete(dt); }
    void Heart_Action() { clock_.Heart_Action(); }
    void Lip_Action() { clock_.Lip_Action(); }
    void Restart_Method() { clock_.Restart_Method(); }
    void Home_Method() { clock_.Home_Method(); }
    void Next_Method() { clock_.Next_Method(); }
    void Pause_Btn_Click() { pause_.Pause_Btn_Click(); }
    void Resume_Method() { pause_.Resume_Method(); }
    void Sound_Method() { pause_.Sound_Method(); }
    void scale_Effects(eng::Node* sprite) { pause_.scale_Effects(sprite); }

  private:
    friend struct LevelInspector;  // the tests' view of every part's state

    const level::LevelData& data_;
    level::Round round_;
    level::LevelKit kit_;
    level::Classroom room_;
    level::Kiss kiss_;
    level::TeacherWatch watch_;
    level::PrincipalDoor door_;
    level::LevelClock clock_;
    level::PauseMenu pause_;
    level::PupilTouches touches_;
};
