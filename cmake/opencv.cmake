# OpenCV as the product links it: the target `opencv` (core, imgproc and the image codecs).
#
# On Windows it is the dependency prefix's static OpenCV. On Linux, core and imgproc are
# Debian's own libraries, while the image codecs are compiled here from Debian's source of the
# same OpenCV (scripts/setup/fetch_sources.sh) without GDAL, GDCM, OpenEXR and JPEG 2000: Debian's
# libopencv_imgcodecs pulls in GDAL and some 120 more libraries, which every start of every
# program loaded and relocated (0.1 s of CPU before main), for formats the product refuses
# anyway. The codecs kept decode with the same system libjpeg-turbo, libpng, libtiff and libwebp
# and the same code, so every image decodes to the same pixels.

if(WIN32)
  pkg_check_modules(OPENCV REQUIRED IMPORTED_TARGET opencv4)
  add_library(opencv INTERFACE)
  target_link_libraries(opencv INTERFACE PkgConfig::OPENCV)
  return()
endif()

pkg_check_modules(OPENCV_HEADERS REQUIRED opencv4)
find_library(OPENCV_CORE_LIBRARY opencv_core REQUIRED)
find_library(OPENCV_IMGPROC_LIBRARY opencv_imgproc REQUIRED)
pkg_check_modules(IMAGE_LIBS REQUIRED IMPORTED_TARGET libjpeg libpng16 libtiff-4 libwebp zlib)

set(TESSAVEL_SRC_CACHE "$ENV{TESSAVEL_SRC_CACHE}")
if(NOT TESSAVEL_SRC_CACHE)
  set(TESSAVEL_SRC_CACHE "/var/cache/tessavel-src")
endif()
set(TESSAVEL_OPENCV_SOURCE_DIR "${TESSAVEL_SRC_CACHE}/src/opencv-${OPENCV_HEADERS_VERSION}+dfsg"
    CACHE PATH "Debian's OpenCV source of the installed version (scripts/setup/fetch_sources.sh)")
set(_codecs "${TESSAVEL_OPENCV_SOURCE_DIR}/modules/imgcodecs/src")
if(NOT EXISTS "${_codecs}/loadsave.cpp")
  message(FATAL_ERROR "OpenCV ${OPENCV_HEADERS_VERSION} source missing in ${TESSAVEL_OPENCV_SOURCE_DIR}: "
                      "run scripts/setup/fetch_sources.sh")
endif()

# What Debian's build configured for these sources (its cvconfig.h and CPU baseline), less
# the codecs left out.
set(_config "${CMAKE_BINARY_DIR}/opencv_imgcodecs_config")
file(WRITE "${_config}/cvconfig.h.new" [=[
#define CV_ENABLE_INTRINSICS
#define HAVE_JPEG
#define HAVE_LIBPNG_PNG_H
#define HAVE_PNG
#define HAVE_PTHREAD
#define HAVE_TIFF
#define OPENCV_TRACE
]=])
file(WRITE "${_config}/cv_cpu_config.h.new" [=[
#define CV_CPU_COMPILE_SSE 1
#define CV_CPU_BASELINE_COMPILE_SSE 1
#define CV_CPU_COMPILE_SSE2 1
#define CV_CPU_BASELINE_COMPILE_SSE2 1
#define CV_CPU_BASELINE_FEATURES 0, CV_CPU_SSE, CV_CPU_SSE2
#define CV_CPU_DISPATCH_FEATURES 0
]=])
foreach(_header cvconfig.h cv_cpu_config.h)
  # Rewritten only when changed, so a new configure rebuilds nothing.
  file(COPY_FILE "${_config}/${_header}.new" "${_config}/${_header}" ONLY_IF_DIFFERENT)
endforeach()

add_library(opencv_imgcodecs STATIC
  "${_codecs}/loadsave.cpp"
  "${_codecs}/utils.cpp"
  "${_codecs}/bitstrm.cpp"
  "${_codecs}/rgbe.cpp"
  "${_codecs}/exif.cpp"
  "${_codecs}/grfmt_base.cpp"
  "${_codecs}/grfmt_bmp.cpp"
  "${_codecs}/grfmt_hdr.cpp"
  "${_codecs}/grfmt_jpeg.cpp"
  "${_codecs}/grfmt_pam.cpp"
  "${_codecs}/grfmt_pfm.cpp"
  "${_codecs}/grfmt_png.cpp"
  "${_codecs}/grfmt_pxm.cpp"
  "${_codecs}/grfmt_sunras.cpp"
  "${_codecs}/grfmt_tiff.cpp"
  "${_codecs}/grfmt_webp.cpp"
)
set_target_properties(opencv_imgcodecs PROPERTIES CXX_STANDARD 11 POSITION_INDEPENDENT_CODE ON)
target_compile_definitions(opencv_imgcodecs PRIVATE __OPENCV_BUILD=1 HAVE_WEBP HAVE_IMGCODEC_HDR
                           HAVE_IMGCODEC_SUNRASTER HAVE_IMGCODEC_PXM HAVE_IMGCODEC_PFM)
# OpenCV's own flags; its warnings are not ours to fix.
target_compile_options(opencv_imgcodecs PRIVATE -w -fsigned-char -fvisibility=hidden -fvisibility-inlines-hidden)
target_include_directories(opencv_imgcodecs SYSTEM PRIVATE "${_config}" "${TESSAVEL_OPENCV_SOURCE_DIR}/modules/core/include")
target_include_directories(opencv_imgcodecs SYSTEM PUBLIC ${OPENCV_HEADERS_INCLUDE_DIRS})
target_link_libraries(opencv_imgcodecs PUBLIC "${OPENCV_IMGPROC_LIBRARY}" "${OPENCV_CORE_LIBRARY}"
                      PRIVATE PkgConfig::IMAGE_LIBS)

add_library(opencv INTERFACE)
target_link_libraries(opencv INTERFACE opencv_imgcodecs)
