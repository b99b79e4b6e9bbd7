# The Windows build: every program in one folder with the DLLs and Qt plugins it loads, so that
# the programs and the tests run from the build tree (under Wine here) as from the portable zip.
# TESSAVEL_WIN_PREFIX is the prefix of scripts/windows/build_deps.sh.

set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/app")
set(TESSAVEL_WIN_RUNTIME_DIR "${CMAKE_RUNTIME_OUTPUT_DIRECTORY}")

# Static zlib: the one DLL fewer is one the zip need not carry.
set(ZLIB_LIBRARY "/usr/x86_64-w64-mingw32/lib/libz.a" CACHE FILEPATH "")
set(ZLIB_INCLUDE_DIR "/usr/x86_64-w64-mingw32/include" CACHE PATH "")
# Test discovery runs the test programs; under Wine that waits until the tests run.
set(CMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE PRE_TEST)

set(_mingw_gcc "/usr/lib/gcc/x86_64-w64-mingw32/12-posix")
set(_qt "${TESSAVEL_WIN_PREFIX}/qt6")
set(TESSAVEL_WIN_DLLS
  "${_mingw_gcc}/libstdc++-6.dll"
  "${_mingw_gcc}/libgcc_s_seh-1.dll"
  "/usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll"
  "${_qt}/bin/Qt6Core.dll"
  "${_qt}/bin/Qt6Gui.dll"
  "${_qt}/bin/Qt6Widgets.dll"
  "${_qt}/bin/Qt6Test.dll"
  "${TESSAVEL_WIN_PREFIX}/bin/onnxruntime.dll"
  "${TESSAVEL_WIN_PREFIX}/bin/icuuc72.dll"
  "${TESSAVEL_WIN_PREFIX}/bin/icuin72.dll"
  "${TESSAVEL_WIN_PREFIX}/bin/icudt72.dll")
# The window's platform (and the offscreen one of the tests) and the native Windows style.
set(TESSAVEL_WIN_PLUGINS
  "platforms/qwindows.dll"
  "platforms/qoffscreen.dll"
  "styles/qwindowsvistastyle.dll")

file(MAKE_DIRECTORY "${TESSAVEL_WIN_RUNTIME_DIR}/platforms" "${TESSAVEL_WIN_RUNTIME_DIR}/styles")
file(COPY ${TESSAVEL_WIN_DLLS} DESTINATION "${TESSAVEL_WIN_RUNTIME_DIR}")
foreach(plugin ${TESSAVEL_WIN_PLUGINS})
  get_filename_component(_dir "${plugin}" DIRECTORY)
  file(COPY "${_qt}/plugins/${plugin}" DESTINATION "${TESSAVEL_WIN_RUNTIME_DIR}/${_dir}")
endforeach()
