# MinGW-w64 (posix threads, GCC 12) for 64-bit Windows, with the dependency prefix that
# scripts/windows/build_deps.sh builds. Used for every CMake dependency and for the product.
# The prefix comes from TESSAVEL_WIN_PREFIX (cache or environment); Qt's qt-cmake passes it on.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(TESSAVEL_MINGW x86_64-w64-mingw32)
set(CMAKE_C_COMPILER   ${TESSAVEL_MINGW}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TESSAVEL_MINGW}-g++-posix)
set(CMAKE_RC_COMPILER  ${TESSAVEL_MINGW}-windres)
set(CMAKE_AR           /usr/bin/${TESSAVEL_MINGW}-ar)
set(CMAKE_RANLIB       /usr/bin/${TESSAVEL_MINGW}-ranlib)

if(NOT TESSAVEL_WIN_PREFIX)
  set(TESSAVEL_WIN_PREFIX "$ENV{TESSAVEL_WIN_PREFIX}")
endif()
if(NOT TESSAVEL_WIN_PREFIX)
  message(FATAL_ERROR "TESSAVEL_WIN_PREFIX is not set: run scripts/windows/build_deps.sh and pass its prefix")
endif()
set(TESSAVEL_WIN_PREFIX "${TESSAVEL_WIN_PREFIX}" CACHE PATH "Windows dependency prefix")
# try_compile projects see only the cache variables listed here.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TESSAVEL_WIN_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${TESSAVEL_MINGW} ${TESSAVEL_WIN_PREFIX} ${TESSAVEL_WIN_PREFIX}/qt6)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_CROSSCOMPILING_EMULATOR wine)

# pkg-config sees the prefix's .pc files only, never the build machine's.
set(ENV{PKG_CONFIG_LIBDIR} "${TESSAVEL_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
set(ENV{PKG_CONFIG_SYSROOT_DIR} "")
