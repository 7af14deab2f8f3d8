# Installs the build tree into PREFIX and checks the installed game: its files in place, its
# desktop entry valid, its icon at every size, and a kept script played from another folder
# giving the same trace as the build tree's binary GAME.
# cmake -DBUILD_DIR=.. -DPREFIX=.. -DGAME=.. -DSCRIPT=.. -DICON_SIZES=16,32 [-DVALIDATE=..] -P
function(fail)
  message(FATAL_ERROR ${ARGN})
endfunction()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("cmake --install failed: ${errors}")
endif()

foreach(file bin/mistletoe share/mistletoe/loading_portrait.png share/mistletoe/fonts/arial.ttf
             "share/mistletoe/BG music.mp3" share/mistletoe/Heart.plist
             share/applications/mistletoe.desktop)
  if(NOT EXISTS ${PREFIX}/${file})
    fail("not installed: ${file}")
  endif()
endforeach()

# The resource folder holds the game's files only, none of the build's own.
file(GLOB_RECURSE installed_assets RELATIVE ${PREFIX}/share/mistletoe ${PREFIX}/share/mistletoe/*)
foreach(file IN LISTS installed_assets)
  if(NOT file MATCHES "\\.(png|mp3|plist|ttf|txt)$")
    fail("share/mistletoe holds ${file}, which is no game file")
  endif()
endforeach()

# Every icon is a PNG of its size (the header's width and height, big-endian, at byte 16).
string(REPLACE "," ";" sizes "${ICON_SIZES}")
if(NOT sizes)
  fail("no icon sizes given")
endif()
foreach(size IN LISTS sizes)
  set(icon ${PREFIX}/share/icons/hicolor/${size}x${size}/apps/mistletoe.png)
  if(NOT EXISTS ${icon})
    fail("icon not installed: ${icon}")
  endif()
  file(READ ${icon} header LIMIT 24 HEX)
  string(SUBSTRING "${header}" 32 16 dimensions)
  string(SUBSTRING "${dimensions}" 0 8 w)
  string(SUBSTRING "${dimensions}" 8 8 h)
  math(EXPR w "0x${w}")
  math(EXPR h "0x${h}")
  if(NOT w EQUAL size OR NOT h EQUAL size)
    fail("${icon} is ${w} x ${h}, not ${size} x ${size}")
  endif()
endforeach()

if(VALIDATE)
  execute_process(COMMAND ${VALIDATE} ${PREFIX}/share/applications/mistletoe.desktop
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0 OR NOT said STREQUAL "")
    fail("the desktop entry does not validate: ${said}")
  endif()
endif()

# Played from the root folder, so nothing is found through the working folder.
execute_process(COMMAND ${PREFIX}/bin/mistletoe --headless --script ${SCRIPT}
                WORKING_DIRECTORY / RESULT_VARIABLE status
                OUTPUT_VARIABLE installed ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("the installed game failed (${status}): ${errors}")
endif()
execute_process(COMMAND ${GAME} --headless --script ${SCRIPT}
                RESULT_VARIABLE status OUTPUT_VARIABLE built)
if(NOT status EQUAL 0 OR NOT installed STREQUAL built)
  fail("the installed game's trace differs from the build tree's")
endif()
if(installed MATCHES "engine [^\n]*(missing|not found)")
  fail("the installed game misses files: ${CMAKE_MATCH_0}")
endif()
file(REMOVE_RECURSE ${PREFIX})
