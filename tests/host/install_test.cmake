# Installs the build tree into PREFIX and checks the installed game: its files in place, its
# desktop entry valid, its icon at every size and as SVG, its AppStream metainfo valid and naming
# the desktop entry and the project's VERSION as its newest release, its manual page formatting
# without warnings, and a kept script played from another folder giving the same trace as the
# build tree's binary GAME. The checkers are the programs of Debian's desktop-file-utils
# (DESKTOP_VALIDATE), appstream (APPSTREAMCLI), groff-base (GROFF) and librsvg2-bin (RSVG).
# cmake -DBUILD_DIR=.. -DPREFIX=.. -DGAME=.. -DSCRIPT=.. -DICON_SIZES=16,32 -DVERSION=1.0.0
#       -DDESKTOP_VALIDATE=.. -DAPPSTREAMCLI=.. -DGROFF=.. -DRSVG=.. -P install_test.cmake
function(fail)
  message(FATAL_ERROR ${ARGN})
endfunction()

foreach(checker DESKTOP_VALIDATE:desktop-file-utils APPSTREAMCLI:appstream GROFF:groff-base
                RSVG:librsvg2-bin)
  string(REPLACE ":" ";" checker ${checker})
  list(GET checker 0 variable)
  list(GET checker 1 package)
  if(NOT ${variable})
    fail("${variable} not found: install Debian's ${package} (tools/packages.txt)")
  endif()
endforeach()

file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  fail("cmake --install failed: ${errors}")
endif()

foreach(file bin/mistletoe share/mistletoe/loading_portrait.png share/mistletoe/fonts/arial.ttf
             "share/mistletoe/BG music.mp3" share/mistletoe/Heart.plist
             share/applications/mistletoe.desktop share/icons/hicolor/scalable/apps/mistletoe.svg
             share/man/man6/mistletoe.6)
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

execute_process(COMMAND ${DESKTOP_VALIDATE} ${PREFIX}/share/applications/mistletoe.desktop
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  fail("the desktop entry does not validate: ${said}")
endif()

# The scalable icon is the filled picture, not its template, and draws.
set(icon ${PREFIX}/share/icons/hicolor/scalable/apps/mistletoe.svg)
file(READ ${icon} svg)
if(NOT svg MATCHES "^<svg " OR svg MATCHES "{{")
  fail("${icon} is no filled SVG picture")
endif()
execute_process(COMMAND ${RSVG} --width 48 --height 48 --output ${PREFIX}/icon-48.png ${icon}
                RESULT_VARIABLE status ERROR_VARIABLE said)
if(NOT status EQUAL 0)
  fail("${icon} does not draw: ${said}")
endif()

# One metainfo file, named after its component's ID, valid on its own and in the installed
# tree (where its launchable must be an installed desktop entry).
file(GLOB metainfo ${PREFIX}/share/metainfo/*)
list(LENGTH metainfo count)
if(NOT count EQUAL 1)
  fail("share/metainfo holds ${count} files, not the one metainfo file: ${metainfo}")
endif()
get_filename_component(name ${metainfo} NAME)
file(READ ${metainfo} xml)
string(REGEX MATCH "<id>([^<]*)</id>" id "${xml}")
if(NOT name STREQUAL "${CMAKE_MATCH_1}.metainfo.xml")
  fail("the metainfo file ${name} is not named after its ID '${CMAKE_MATCH_1}'")
endif()
if(NOT xml MATCHES "<launchable type=\"desktop-id\">mistletoe.desktop</launchable>")
  fail("the metainfo names no launchable mistletoe.desktop")
endif()
if(NOT xml MATCHES "<content_rating type=\"oars-[0-9.]+\">")
  fail("the metainfo has no content rating")
endif()
if(NOT xml MATCHES "<release version=\"([^\"]*)\" date=\"[0-9]+-[0-9]+-[0-9]+\"")
  fail("the metainfo has no dated release")
elseif(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  fail("the metainfo's newest release is ${CMAKE_MATCH_1}, the project's version ${VERSION}: "
       "add a <release> for it on top")
endif()
foreach(validate "validate;${metainfo}" "validate-tree;${PREFIX}")
  execute_process(COMMAND ${APPSTREAMCLI} ${validate} --no-net
                  RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
  if(NOT status EQUAL 0)
    list(JOIN validate " " command)
    fail("appstreamcli ${command} --no-net fails: ${said}")
  endif()
endforeach()

# The manual page formats without a warning.
execute_process(COMMAND ${GROFF} -man -Tutf8 -ww -z ${PREFIX}/share/man/man6/mistletoe.6
                RESULT_VARIABLE status OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT status EQUAL 0 OR NOT said STREQUAL "")
  fail("the manual page does not format cleanly: ${said}")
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
