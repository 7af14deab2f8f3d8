# The game: the application object, the screens and the levels.
file(GLOB MISTLETOE_GAME_SOURCES CONFIGURE_DEPENDS
  ${PROJECT_SOURCE_DIR}/app/*.cpp
  ${PROJECT_SOURCE_DIR}/common/*.cpp
  ${PROJECT_SOURCE_DIR}/screens/*.cpp
  ${PROJECT_SOURCE_DIR}/levels/*.cpp)
add_library(mistletoe_game STATIC ${MISTLETOE_GAME_SOURCES})
target_include_directories(mistletoe_game PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(mistletoe_game PUBLIC engine_core)
