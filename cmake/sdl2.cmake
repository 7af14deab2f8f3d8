# SDL2 with its image, mixer and font libraries, found once through pkg-config: every target
# that uses SDL links PkgConfig::SDL2.
if(NOT TARGET PkgConfig::SDL2)
  find_package(PkgConfig REQUIRED)
  pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET GLOBAL sdl2 SDL2_image SDL2_mixer SDL2_ttf)
endif()
