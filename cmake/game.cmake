# The game: the application object, what the screens and levels share, the screens and the levels.
add_library(mistletoe_game STATIC
  ${PROJECT_SOURCE_DIR}/app/GameApp.cpp
  ${PROJECT_SOURCE_DIR}/common/Progress.cpp
  ${PROJECT_SOURCE_DIR}/common/Scenes.cpp
  ${PROJECT_SOURCE_DIR}/common/Screen.cpp
  ${PROJECT_SOURCE_DIR}/common/Sound.cpp
  ${PROJECT_SOURCE_DIR}/common/SoundSwitch.cpp
  ${PROJECT_SOURCE_DIR}/screens/Home_Screen.cpp
  ${PROJECT_SOURCE_DIR}/screens/Level_Screen.cpp
  ${PROJECT_SOURCE_DIR}/screens/LoadingScreen.cpp
  ${PROJECT_SOURCE_DIR}/levels/Classroom.cpp
  ${PROJECT_SOURCE_DIR}/levels/Kiss.cpp
  ${PROJECT_SOURCE_DIR}/levels/LevelClock.cpp
  ${PROJECT_SOURCE_DIR}/levels/LevelKit.cpp
  ${PROJECT_SOURCE_DIR}/levels/LevelList.cpp
  ${PROJECT_SOURCE_DIR}/levels/LevelScene.cpp
  ${PROJECT_SOURCE_DIR}/levels/PauseMenu.cpp
  ${PROJECT_SOURCE_DIR}/levels/PrincipalDoor.cpp
  ${PROJECT_SOURCE_DIR}/levels/PupilTouches.cpp
  ${PROJECT_SOURCE_DIR}/levels/TeacherWatch.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_1.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_2.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_3.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_4.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_5.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_6.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_7.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_8.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_9.cpp
  ${PROJECT_SOURCE_DIR}/levels/Level_10.cpp
)
target_include_directories(mistletoe_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mistletoe_game PUBLIC engine_core)
