# zxing-cpp, the QR code reader, as the product links it: the target `zxing`.
#
# Both platforms compile Debian trixie's zxing-cpp 2.3.0 source, so a page's QR code reads alike
# on Linux and on Windows. On Windows it is the dependency prefix's static library; on Linux its
# core is compiled here from the per-machine source cache (scripts/setup/fetch_sources.sh). The old
# writer is built too: the tests and the varied pages' generator draw their QR codes with it; the
# product never links it in.

if(WIN32)
  pkg_check_modules(ZXING_PREFIX REQUIRED IMPORTED_TARGET zxing)
  add_library(zxing INTERFACE)
  target_link_libraries(zxing INTERFACE PkgConfig::ZXING_PREFIX)
  return()
endif()

set(TESSAVEL_ZXING_SOURCE_DIR "${TESSAVEL_SRC_CACHE}/src/zxing-cpp-2.3.0"
    CACHE PATH "Debian trixie's zxing-cpp source (scripts/setup/fetch_sources.sh)")
if(NOT EXISTS "${TESSAVEL_ZXING_SOURCE_DIR}/core/CMakeLists.txt")
  message(FATAL_ERROR "zxing-cpp 2.3.0 source missing in ${TESSAVEL_ZXING_SOURCE_DIR}: run scripts/setup/fetch_sources.sh")
endif()

set(ZXING_READERS ON)
set(ZXING_WRITERS OLD)
set(_shared_before "${BUILD_SHARED_LIBS}")
set(BUILD_SHARED_LIBS OFF)
add_subdirectory("${TESSAVEL_ZXING_SOURCE_DIR}/core" "${CMAKE_BINARY_DIR}/zxing" EXCLUDE_FROM_ALL SYSTEM)
set(BUILD_SHARED_LIBS "${_shared_before}")
# Third-party code: its warnings are not ours to mend. In the fuzz tree it is built plain:
# clang's coverage instrumentation cannot assemble one of its readers, and the fuzzers look
# for faults in our code, not in the reader of codes.
if(TESSAVEL_FUZZ)
  get_target_property(_zxing_options ZXing COMPILE_OPTIONS)
  list(FILTER _zxing_options EXCLUDE REGEX "^-f(no-)?sanitize")
  set_property(TARGET ZXing PROPERTY COMPILE_OPTIONS ${_zxing_options})
endif()
target_compile_options(ZXing PRIVATE -w)

add_library(zxing INTERFACE)
target_link_libraries(zxing INTERFACE ZXing::ZXing)
