# Installs the build into a scratch prefix and checks what a desktop needs:
# the program and its two modules, a valid desktop entry named after the
# identifier, and the icons in the hicolor theme under that name.
#   cmake -DBUILD_DIR=... -DPREFIX=... -DAPP_ID=... -P desktop_install_check.cmake
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
  RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${installed})")
endif()

set(entry "${PREFIX}/share/applications/${APP_ID}.desktop")
foreach(path
    "${PREFIX}/bin/tovri-merovane"
    "${entry}"
    "${PREFIX}/share/icons/hicolor/32x32/apps/${APP_ID}.png"
    "${PREFIX}/share/icons/hicolor/128x128/apps/${APP_ID}.png"
    "${PREFIX}/share/icons/hicolor/256x256/apps/${APP_ID}.png"
    "${PREFIX}/share/icons/hicolor/512x512/apps/${APP_ID}.png"
    "${PREFIX}/share/icons/hicolor/scalable/apps/${APP_ID}.svg")
  if(NOT EXISTS "${path}")
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
if(NOT IS_DIRECTORY "${PREFIX}/bin" OR IS_DIRECTORY "${PREFIX}/bin/tovri-merovane")
  message(FATAL_ERROR "the program is not a file")
endif()

# The program file itself loads nothing but the C++ runtime: its parts'
# libraries come with their modules.
execute_process(COMMAND readelf -d "${PREFIX}/bin/tovri-merovane"
  RESULT_VARIABLE read OUTPUT_VARIABLE dynamic ERROR_VARIABLE dynamic)
if(NOT read EQUAL 0)
  message(FATAL_ERROR "readelf failed: ${dynamic}")
endif()
string(REGEX MATCHALL "Shared library: \\[[^]]+\\]" needed "${dynamic}")
foreach(library ${needed})
  if(NOT library MATCHES "\\[(libstdc\\+\\+|libgcc_s|libc|libm|ld-linux[^.]*)\\.so")
    message(FATAL_ERROR "the program file links ${library}")
  endif()
endforeach()

# The installed program finds its installed sign-in module: with no bus to
# reach, the state mode reports signed out.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent "HOME=${PREFIX}"
    "${PREFIX}/bin/tovri-merovane" --tovri-signin-state
  RESULT_VARIABLE state OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 30)
if(NOT state EQUAL 0 OR NOT said MATCHES "shared sign-in: signed out")
  message(FATAL_ERROR "the installed program did not run its sign-in mode: ${said}")
endif()

# The installed program finds its installed desktop module: without a
# display it gets as far as the window system.
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    "${PREFIX}/bin/tovri-merovane"
  RESULT_VARIABLE started OUTPUT_VARIABLE said ERROR_VARIABLE said TIMEOUT 30)
if(NOT said MATCHES "error while running tovri desktop shell: cannot open the display")
  message(FATAL_ERROR "the installed program did not start its desktop part: ${said}")
endif()

execute_process(COMMAND desktop-file-validate "${entry}"
  RESULT_VARIABLE valid OUTPUT_VARIABLE said ERROR_VARIABLE said)
if(NOT valid EQUAL 0 OR said MATCHES "error")
  message(FATAL_ERROR "desktop-file-validate: ${said}")
endif()

# The entry starts the installed program with the address it is given, and
# names the application in English and Persian.
file(STRINGS "${entry}" lines ENCODING UTF-8)
foreach(expected "Exec=tovri-merovane %u" "Name=Merovane" "Name[fa]=مروانه" "Icon=${APP_ID}")
  list(FIND lines "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "the entry lacks the line ${expected}")
  endif()
endforeach()
