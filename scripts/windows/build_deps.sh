#!/usr/bin/env bash
# Cross-builds every Windows (x86_64-w64-mingw32) dependency of Tessavel from Debian bookworm's
# source packages into one prefix, and puts the ONNX Runtime DLL the Wine tests run beside it.
#
#   bash scripts/windows/build_deps.sh            build what is missing (J parallel jobs, default 10)
#   bash scripts/windows/build_deps.sh --prefix   print the prefix folder and exit
#   bash scripts/windows/build_deps.sh --keys     print each step's key and exit
#   bash scripts/windows/build_deps.sh --plan     print the steps a run would build and exit
#
# The prefix lives in a per-machine cache outside any clone (TESSAVEL_WIN_CACHE, default
# /var/cache/tessavel-win64), so every clone on the machine reuses a finished one. Each step has
# a key: a hash of its own commands, the pinned sources and installed packages it is built from,
# its patches, the helpers it calls, what every step shares (toolchain file, cross compiler) and
# the keys of the steps it builds on. The prefix is named after all the keys. A new prefix starts
# as a copy of the one that shares the most keys, and only the steps whose key changed are built
# again: a changed step costs itself and the steps built on it, not the whole set. Older prefixes
# stay as they are (clones of older revisions use them); delete one by hand when none does.
# Sources come from `apt-get source` under a private apt configuration (the system's sources are
# never touched) and are unpacked only after their .dsc matches the pinned checksum; dpkg-source
# then checks every file the .dsc names. nlohmann-json, header-only, is copied from its installed
# Debian package. Needs the Windows packages of scripts/setup/apt-packages.txt (scripts/setup.sh).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cache="${TESSAVEL_WIN_CACHE:-/var/cache/tessavel-win64}"
J="${J:-10}"
X=x86_64-w64-mingw32
S="$cache/src"
B="$cache/build"
TC="$here/toolchain-mingw64.cmake"
# shellcheck source=../setup/debian_sources.sh
source "$here/../setup/debian_sources.sh"

# Source package, version, sha256 of its .dsc (bookworm main).
read -r -d '' SOURCES <<'EOF' || true
qt6-base      6.4.2+dfsg-10             1b4b5c8610a553d4211fa81e268b1a3b0a6339ae5444fdb7e60d7616da651970
icu           72.1-3+deb12u1            8fd50a21664422b2dd5df4e20175dce3396c89a3a85363db26dd4529bba62a92
mupdf         1.21.1+ds2-1+deb12u1      2de3d44d33bca18e22f0d560eb1511b57fa85c58d914190efc3fa1f5c3870866
opencv        4.6.0+dfsg-12             66d014c59f65ed670ee05d5695e5c0a500fa7ce2539a32bfa15ef5a9da2a4ffd
libjpeg-turbo 1:2.1.5-2                 d718ead0dfbcbc8523665c02a7f7152e31039ded641d022868722623bb3b486d
libpng1.6     1.6.39-2+deb12u5          7b86211030a34deb6b0a2cd7e1d9db0fe92443fd30cab537fb89b1e7f7c9f188
libzip        1.7.3-1                   2b905c3e6277bb4ae62c4464c5c7bbbd6661715d5b3c0f94523c34df6d1f4d1e
pugixml       1.13-0.2                  f0ef481b50b6d01b04269fe109a2cace8d9dad6f6eb089f1c9aac5a0913aa7c2
libxlsxwriter 1.1.4-2                   8e53fa5625ec415e16f62411036de83eed6ec93a3499c4e159d5b119dbbc81ba
freetype      2.12.1+dfsg-5+deb12u4     eead829b4bc79107e8e79c4da006110dffe264f9d48b3ba02f76cf7e84b64389
harfbuzz      6.0.0+dfsg-3              a03b89402656feb6e9b1439f69b55f3cfbd7b1c70a71e18819f0396d1a6fd607
jbig2dec      0.19-3                    385ca90653b6f984212c9198cc92c7a8c4dd3fa062e59f879abecfcdcc56da6d
openjpeg2     2.5.0-2+deb12u3           f570a7c10d36f2d5b2553941e7821ed88d1cf7a93f9c49e7f6099e53f4491f47
googletest    1.12.1-0.2                cc90251040c145be18d5090787d9ec79e48217c6cef3ae78eb20f0e31551404c
tiff          4.5.0-6+deb12u4           b32082304d725936078d687303fcf771c9ecf738b505f9a66a29e8ba282c8615
libwebp       1.2.4-0.2+deb12u1         d9ed0b59e2010f255c28d0869fd15b31f9b08aed757bfc91862d43aa9ec1aa99
EOF
# gumbo-parser (MuPDF's HTML5 parser): bookworm's archives are gone from the mirror and so is
# trixie's .dsc; trixie's orig tarball is fetched by apt, which checks it against the signed
# Sources index, and then against this pin.
GUMBO_VERSION="0.13.0+dfsg-2"
GUMBO_ORIG="gumbo-parser_0.13.0+dfsg.orig.tar.xz"
GUMBO_ORIG_SHA256="1d01316617df9cefcd3f43235b519f606a5465a526a768734714fcc51ccb79e4"
# ONNX Runtime for Windows: the last CPU-only DLL, which also runs under Wine 8 (later ones hang
# or need DirectX pieces Wine lacks). Packed from npm, never installed.
ORT_NPM="onnxruntime-node@1.21.1"
ORT_NPM_SHA256="94c8c061f889e88894888666af226d92e7d3f84593c30b98bf881b6404d99a17"
ORT_DLL_SHA256="253cdf35f87692394205b01d8b6430f7926479bde557200f98d08193e8160a82"

# The steps in build order: what each is built from (source packages pinned here, deb:NAME for
# an installed Debian package, * for every pinned source) and the steps whose files it uses.
read -r -d '' STEPS <<'EOF' || true
zlib      deb:libz-mingw-w64-dev                    -
jpeg      libjpeg-turbo                             -
png       libpng1.6                                 zlib
pugixml   pugixml                                   -
libzip    libzip                                    zlib
xlsx      libxlsxwriter                             zlib
freetype  freetype                                  zlib
harfbuzz  harfbuzz                                  freetype
openjpeg  openjpeg2                                 -
jbig2dec  jbig2dec                                  -
gumbo     gumbo-parser                              -
mupdf     mupdf,deb:fonts-urw-base35,deb:fonts-droid-fallback,deb:afdko-bin  harfbuzz,freetype,openjpeg,jbig2dec,gumbo,jpeg,zlib
tiff      tiff                                      jpeg,zlib
webp      libwebp                                   -
opencv    opencv                                    png,jpeg,zlib,tiff,webp
icu       icu                                       -
icu_trim  -                                         icu
gtest     googletest                                -
json      deb:nlohmann-json3-dev                    -
notices   *                                         -
qt        qt6-base                                  -
ort       onnxruntime-node                          -
EOF


fetch_sources() {
  fetch_debian_sources "$cache" "$S" "$L" <<<"$SOURCES"

  if ! sha256sum --check --status <<<"$GUMBO_ORIG_SHA256  $S/$GUMBO_ORIG" 2>/dev/null; then
    local t; t="$(private_apt "$cache" trixie)"
    apt-get $t update -q >"$L/apt-update-trixie.log" 2>&1
    # The .dsc and the Debian tarball 404; apt still fetches and checks the orig tarball.
    (cd "$S" && apt-get $t source --download-only -q "gumbo-parser=$GUMBO_VERSION" >>"$L/apt-source.log" 2>&1) || true
    if ! sha256sum --check --status <<<"$GUMBO_ORIG_SHA256  $S/$GUMBO_ORIG"; then
      echo "build_deps: $GUMBO_ORIG missing or not matching its pinned checksum" >&2; exit 1
    fi
  fi
  [[ -d "$S/gumbo-parser" ]] || (cd "$S" && mkdir gumbo-parser && tar -xJf "$GUMBO_ORIG" -C gumbo-parser --strip-components=1)
}

MZ="-DZLIB_LIBRARY=/usr/$X/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/$X/include"   # Debian's libz-mingw-w64-dev

# Each step works in a folder of its own, W, named after its key (run_step makes it empty).
cm() {  # name source-dir cmake-options...: configure, build and install one CMake project
  local n=$1 s=$2; shift 2
  cmake -S "$s" -B "$W/$n" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$TC" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
    -DBUILD_SHARED_LIBS=OFF -DCMAKE_PREFIX_PATH="$P" "$@" >"$L/$n-configure.log" 2>&1
  ninja -C "$W/$n" -j"$J" >"$L/$n-build.log" 2>&1
  ninja -C "$W/$n" install >"$L/$n-install.log" 2>&1
}

write_pc() {  # name libs [requires [cflags]]: a pkg-config file for a library installed without one
  local cflags='-I${includedir}'
  [[ -z "${4:-}" ]] || cflags="$4"
  mkdir -p "$P/lib/pkgconfig"
  cat >"$P/lib/pkgconfig/$1.pc" <<EOF
prefix=$P
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $1 (static, x86_64-w64-mingw32)
Version: 0
Requires: ${3:-}
Libs: -L\${libdir} $2
Cflags: $cflags
EOF
}

static_pc() {  # every library here is static: what a .pc keeps private must be linked too
  local f
  for f in "$P"/lib/pkgconfig/*.pc; do
    awk '/^Libs.private:/ { priv = priv " " substr($0, 15); next }
         /^Requires.private:/ { rpriv = rpriv " " substr($0, 19); next }
         { lines[++n] = $0 }
         END { for (i = 1; i <= n; i++) {
                 l = lines[i]
                 if (l ~ /^Libs:/) l = l priv
                 if (l ~ /^Requires:/) { l = l (rpriv != "" && l != "Requires:" ? "," : "") rpriv; req = 1 }
                 print l }
               if (!req && rpriv != "") print "Requires:" rpriv }' "$f" >"$f.tmp"
    mv "$f.tmp" "$f"
  done
}

# Debian's libz-mingw-w64-dev has zlib as a DLL and as a static library; -lz would take the DLL.
zlib()     { install -D -m644 /usr/$X/lib/libz.a "$P/lib/libz.a"; }
jpeg()     { cm libjpeg-turbo "$S/libjpeg-turbo-2.1.5" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=ON \
               -DWITH_SIMD=ON -DCMAKE_ASM_NASM_COMPILER=nasm; }
png()      { cm libpng "$S/libpng1.6-1.6.39" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF $MZ; }
pugixml()  { cm pugixml "$S/pugixml-1.13" -DPUGIXML_BUILD_TESTS=OFF; }
libzip()   { cm libzip "$S/libzip-1.7.3" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_COMMONCRYPTO=OFF \
               -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF -DENABLE_WINDOWS_CRYPTO=ON -DBUILD_TOOLS=OFF \
               -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF $MZ; }
xlsx() {
  local src="$W/libxlsxwriter-src"
  cp -r "$S/libxlsxwriter-1.1.4" "$src"
  patch -d "$src" -p1 <"$here/patches/libxlsxwriter-wide-paths.patch" >"$L/libxlsxwriter-patch.log"
  cm libxlsxwriter "$src" -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF -DUSE_SYSTEM_MINIZIP=OFF $MZ
  [[ -f "$P/lib/pkgconfig/xlsxwriter.pc" ]] || write_pc xlsxwriter "-lxlsxwriter -lz"
}
freetype() { cm freetype "$S/freetype-2.12.1+dfsg" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
               -DFT_DISABLE_BROTLI=ON -DFT_REQUIRE_ZLIB=ON $MZ; }
harfbuzz() { cm harfbuzz "$S/harfbuzz-6.0.0+dfsg" -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF \
               -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF; }
openjpeg() { cm openjpeg "$S/openjpeg2-2.5.0" -DBUILD_CODEC=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_TESTING=OFF; }
# Scans come as TIFF: uncompressed, LZW, Deflate, PackBits, JPEG and CCITT G3/G4 fax (built in).
tiff()     { cm libtiff "$S/tiff-4.5.0" -Dtiff-tools=OFF -Dtiff-tests=OFF -Dtiff-contrib=OFF -Dtiff-docs=OFF -Dcxx=OFF \
               -Dzlib=ON -Djpeg=ON -Dold-jpeg=ON -Djpeg12=OFF -Dlibdeflate=OFF -Djbig=OFF -Dlerc=OFF -Dlzma=OFF -Dzstd=OFF \
               -Dwebp=OFF -Dsphinx=OFF -Dtiff-opengl=OFF -DJPEG_LIBRARY="$P/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$P/include" $MZ; }
# WebP, lossy and lossless; the library alone, without its tools.
webp()     { cm libwebp "$S/libwebp-1.2.4" -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF -DWEBP_BUILD_DWEBP=OFF \
               -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF \
               -DWEBP_BUILD_LIBWEBPMUX=OFF -DWEBP_BUILD_WEBPMUX=OFF -DWEBP_BUILD_EXTRAS=OFF; }
gtest()    { cm googletest "$S/googletest-1.12.1" -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF; }

jbig2dec() {
  cp -r "$S/jbig2dec-0.19" "$W/jbig2dec"
  (cd "$W/jbig2dec"
   echo '#include <stdint.h>' >config_types.h; : >config.h
   # jbig2.h defines inline away unless it is already a macro.
   make -f Makefile.unix -j"$J" CC=$X-gcc-posix CFLAGS="-O2 -DHAVE_CONFIG_H -Dinline=inline" libjbig2dec.a >"$L/jbig2dec-build.log" 2>&1
   $X-ranlib libjbig2dec.a
   install -D -m644 libjbig2dec.a "$P/lib/libjbig2dec.a"; install -D -m644 -t "$P/include" jbig2.h)
}

gumbo() {
  (cd "$W"
   for f in "$S"/gumbo-parser/src/*.c; do echo "$f"; done |
     xargs -P"$J" -I{} sh -c "$X-gcc-posix -O2 -std=gnu99 -c {} -o \$(basename {} .c).o"
   $X-ar rcs libgumbo.a ./*.o
   install -D -m644 libgumbo.a "$P/lib/libgumbo.a"
   install -m644 "$S/gumbo-parser/src/gumbo.h" "$S/gumbo-parser/src/tag_enum.h" "$P/include/")
}

mupdf() {
  cp -r "$S/mupdf-1.21.1+ds2" "$W/mupdf"
  (cd "$W/mupdf"
   # Debian strips the embedded fonts: Base14 from URW's Type 1 fonts (converted to CFF by afdko's
   # tx, as upstream does) and DroidSansFallback for CJK, from Debian's font packages.
   ln -sf /usr/share/fonts-droid-fallback/truetype/DroidSansFallback.ttf resources/fonts/droid/DroidSansFallback.ttf
   (cd resources/fonts/urw && mkdir -p input
    for f in /usr/share/fonts/type1/urw-base35/*; do ln -sf "$f" "input/$(basename "$f")"; done
    mv input/D050000L.afm input/Dingbats.afm; mv input/D050000L.t1 input/Dingbats.t1
    PATH=$PATH:/usr/libexec/afdko bash tocff.sh >"$L/mupdf-tocff.log" 2>&1; mv D050000L.cff Dingbats.cff 2>/dev/null || true)
   make -j"$J" OS=MINGW build=release verbose=yes libs \
     CC=$X-gcc-posix CXX=$X-g++-posix AR=$X-ar RANLIB=$X-ranlib LD=$X-ld WINDRES=$X-windres CC_FOR_BUILD=cc \
     USE_SYSTEM_LIBS=yes USE_SYSTEM_LCMS2=yes USE_SYSTEM_MUJS=yes USE_SYSTEM_JPEGXR=no HAVE_JPEGXR=no \
     HAVE_X11=no HAVE_GLUT=no HAVE_CURL=no HAVE_LIBCRYPTO=no HAVE_TESSERACT=no HAVE_LEPTONICA=no \
     SYS_FREETYPE_CFLAGS="-I$P/include/freetype2" SYS_HARFBUZZ_CFLAGS="-I$P/include/harfbuzz" \
     SYS_GUMBO_CFLAGS="-I$P/include" SYS_LIBJPEG_CFLAGS="-I$P/include" SYS_JBIG2DEC_CFLAGS="-I$P/include" \
     SYS_OPENJPEG_CFLAGS="-I$P/include/openjpeg-2.5 -DOPJ_STATIC" SYS_ZLIB_CFLAGS="" \
     SYS_LCMS2_CFLAGS="" SYS_LCMS2_LIBS="" SYS_MUJS_CFLAGS="" SYS_MUJS_LIBS="" \
     XCFLAGS="-DFZ_ENABLE_ICC=0 -DFZ_ENABLE_JS=0 -DTOFU_NOTO -DTOFU_SIL -DTOFU_CJK_EXT -DOPJ_STATIC" >"$L/mupdf-build.log" 2>&1
   install -m644 build/release/libmupdf.a build/release/libmupdf-third.a "$P/lib/"
   rm -rf "$P/include/mupdf"; cp -r include/mupdf "$P/include/")
  write_pc mupdf "-lmupdf -lmupdf-third -lharfbuzz -lfreetype -lopenjp2 -ljbig2dec -lgumbo -ljpeg -lz"
}

opencv() {
  cm opencv "$S/opencv-4.6.0+dfsg" -DBUILD_LIST=core,imgproc,imgcodecs -DHAVE_PTHREAD=1 -DWITH_PTHREADS_PF=ON \
    -DWITH_PNG=ON -DBUILD_PNG=OFF -DPNG_LIBRARY="$P/lib/libpng16.a" -DPNG_PNG_INCLUDE_DIR="$P/include" \
    -DWITH_JPEG=ON -DBUILD_JPEG=OFF -DJPEG_LIBRARY="$P/lib/libjpeg.a" -DJPEG_INCLUDE_DIR="$P/include" -DBUILD_ZLIB=OFF $MZ \
    -DWITH_TIFF=ON -DBUILD_TIFF=OFF -DTIFF_LIBRARY="$P/lib/libtiff.a" -DTIFF_INCLUDE_DIR="$P/include" \
    -DWITH_WEBP=ON -DBUILD_WEBP=OFF -DWEBP_LIBRARY="$P/lib/libwebp.a" -DWEBP_INCLUDE_DIR="$P/include" -DWITH_OPENJPEG=OFF -DWITH_JASPER=OFF -DWITH_OPENEXR=OFF -DWITH_IMGCODEC_HDR=OFF \
    -DWITH_IMGCODEC_SUNRASTER=OFF -DWITH_IMGCODEC_PXM=ON -DWITH_IMGCODEC_PFM=OFF -DWITH_IPP=OFF -DWITH_ITT=OFF -DWITH_PROTOBUF=OFF \
    -DWITH_EIGEN=OFF -DWITH_OPENCL=OFF -DWITH_LAPACK=OFF -DWITH_FFMPEG=OFF -DWITH_GSTREAMER=OFF -DWITH_DSHOW=OFF -DWITH_MSMF=OFF \
    -DWITH_WIN32UI=OFF -DWITH_QT=OFF -DWITH_VTK=OFF -DWITH_ADE=OFF -DWITH_DIRECTX=OFF -DWITH_OPENCLAMDFFT=OFF -DWITH_OPENCLAMDBLAS=OFF \
    -DWITH_VA=OFF -DWITH_GDAL=OFF -DWITH_QUIRC=OFF -DWITH_1394=OFF -DWITH_GPHOTO2=OFF -DBUILD_TESTS=OFF -DBUILD_PERF_TESTS=OFF \
    -DBUILD_opencv_apps=OFF -DBUILD_JAVA=OFF -DBUILD_opencv_python3=OFF -DBUILD_opencv_python2=OFF -DBUILD_DOCS=OFF -DBUILD_EXAMPLES=OFF \
    -DCV_TRACE=OFF
  # A codec OpenCV does not find is left out without an error; its summary names those it has.
  local codec
  for codec in PNG JPEG TIFF WEBP; do
    grep -qE "^--\s+$codec:\s+$P/lib/" "$L/opencv-configure.log" || { echo "build_deps: OpenCV found no $codec" >&2; exit 1; }
  done
  # OpenCV writes its pkg-config file only for Unix.
  write_pc opencv4 "-lopencv_imgcodecs460 -lopencv_imgproc460 -lopencv_core460 -ltiff -lwebp -lpng16 -ljpeg -lz" "" \
    "-I\${includedir}/opencv4"
}

icu() {
  local src="$S/icu-72.1/source"
  mkdir -p "$W/native" "$W/win"
  # The data and its tools are made by a native build, which the cross build then uses.
  (cd "$W/native" && "$src/configure" --disable-tests --disable-samples --disable-extras --disable-icuio --disable-layoutex \
     >"$L/icu-native-configure.log" 2>&1 && make -j"$J" >"$L/icu-native-build.log" 2>&1)
  (cd "$W/win" && "$src/configure" --host=$X --with-cross-build="$W/native" CC=$X-gcc-posix CXX=$X-g++-posix \
     --prefix="$P" --enable-shared --disable-static --disable-tests --disable-samples --disable-extras --disable-layoutex \
     >"$L/icu-win-configure.log" 2>&1 && make -j"$J" >"$L/icu-win-build.log" 2>&1 && make install >"$L/icu-win-install.log" 2>&1)
}

icu_trim() {  # the zip's ICU data: the program reads Chinese and English text only
  # The trimmed data is made by ICU's own build, in the icu step's folder (built again if gone).
  local icu_work; icu_work="$(work_of icu)"
  [[ -f "$icu_work/win/data/Makefile" ]] || (W="$icu_work"; mkdir -p "$W"; icu)
  local native="$icu_work/native" out="$W"
  local icupkg=(env LD_LIBRARY_PATH="$native/lib" "$native/bin/icupkg")
  local full="$S/icu-72.1/source/data/in/icudt72l.dat"
  # Locale data of other languages (coll/de, coll/es and rbnf/yue stay: the Chinese data uses
  # them) and converters other than the Chinese and Windows ones. The break dictionaries stay:
  # the root break rules name them.
  "${icupkg[@]}" -l "$full" | awk '
    /\.res$/ { n = $0; sub(/^.*\//, "", n); sub(/\.res$/, "", n)
               if (n ~ /^[a-z][a-z][a-z]?(_[A-Za-z0-9]+)*$/ && n !~ /^(en|zh|yue)(_|$)/ &&
                   $0 !~ /^(coll\/de|coll\/es|rbnf\/yue)\.res$/) print; next }
    /\.cnv$/ { if ($0 !~ /^(gb18030|windows-936|ibm-1386|ibm-5348|ibm-1252)/) print }' >"$out/remove.txt"
  "${icupkg[@]}" -r "$out/remove.txt" "$full" "$out/icudt72l.dat" >"$L/icu_trim.log" 2>&1
  rm -rf "$icu_work/win/data/out" "$icu_work/win/lib/icudt72.dll"
  make -C "$icu_work/win/data" ICUDATA_SOURCE_ARCHIVE="$out/icudt72l.dat" >>"$L/icu_trim.log" 2>&1
  install -D -m644 "$icu_work/win/lib/icudt72.dll" "$P/bin/trimmed/icudt72.dll"
}

qt() {
  cmake -G Ninja -S "$S/qt6-base-6.4.2+dfsg" -B "$W/qt6" \
    -DCMAKE_TOOLCHAIN_FILE="$TC" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P/qt6" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF -DFEATURE_vulkan=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_opengl_desktop=OFF -DFEATURE_opengl_dynamic=OFF -DFEATURE_opengles2=OFF -DINPUT_opengl=no \
    -DFEATURE_xml=OFF -DFEATURE_testlib=ON -DFEATURE_concurrent=ON -DFEATURE_icu=OFF -DFEATURE_direct2d=OFF -DFEATURE_sql_odbc=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF \
    -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF -DFEATURE_style_windowsvista=ON -DFEATURE_style_fusion=ON \
    >"$L/qt-configure.log" 2>&1
  ninja -C "$W/qt6" -j"$J" >"$L/qt-build.log" 2>&1
  ninja -C "$W/qt6" install >"$L/qt-install.log" 2>&1
}

notices() {  # each shipped component's licence, for the zip's notice file
  local n="$P/share/notices"
  mkdir -p "$n"
  local pkg ver sum dir
  while read -r pkg ver sum; do
    [[ "$pkg" == googletest ]] && continue   # tests only, never shipped
    dir="$S/${pkg}-${ver#*:}"; dir="${dir%-*}"
    { echo "Debian source package $pkg $ver"; echo; cat "$dir/debian/copyright"; } >"$n/$pkg.txt"
  done <<<"$SOURCES"
  { echo "gumbo-parser ${GUMBO_VERSION%-*} (Debian's orig tarball). Copyright 2010-2013 Google Inc.,"
    echo "licensed under the Apache License, Version 2.0:"; echo; cat /usr/share/common-licenses/Apache-2.0; } >"$n/gumbo-parser.txt"
  local doc
  for doc in libz-mingw-w64-dev gcc-mingw-w64-x86-64-posix-runtime mingw-w64-x86-64-dev fonts-urw-base35 fonts-droid-fallback; do
    { echo "Debian package $doc $(dpkg-query -W -f='${Version}' "$doc")"; echo; cat "/usr/share/doc/$doc/copyright"; } >"$n/$doc.txt"
  done
}

json() {  # header-only: Debian's own headers and CMake package, copied into the prefix
  rm -rf "$P/include/nlohmann" "$P/share/cmake/nlohmann_json"
  mkdir -p "$P/share/cmake"
  cp -r /usr/include/nlohmann "$P/include/"
  cp -r /usr/share/cmake/nlohmann_json "$P/share/cmake/"
}

ort() {
  local dir="$W"
  (cd "$dir" && npm pack --silent "$ORT_NPM" >"$L/ort-pack.log" 2>&1)
  sha256sum --check --status <<<"$ORT_NPM_SHA256  $(ls "$dir"/*.tgz)" ||
    { echo "build_deps: $ORT_NPM does not match its pinned checksum" >&2; exit 1; }
  tar -xzf "$dir"/*.tgz -C "$dir" package/bin/napi-v3/win32/x64/onnxruntime.dll
  install -D -m644 "$dir/package/bin/napi-v3/win32/x64/onnxruntime.dll" "$P/bin/onnxruntime.dll"
  mkdir -p "$P/share/notices"
  cat >"$P/share/notices/onnxruntime.txt" <<EOF
ONNX Runtime 1.21.1 (onnxruntime.dll of the npm package $ORT_NPM)

MIT License

Copyright (c) Microsoft Corporation

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files (the "Software"), to deal
in the Software without restriction, including without limitation the rights
to use, copy, modify, merge, publish, distribute, sublicense, and/or sell
copies of the Software, and to permit persons to whom the Software is
furnished to do so, subject to the following conditions:

The above copyright notice and this permission notice shall be included in all
copies or substantial portions of the Software.

THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND, EXPRESS OR
IMPLIED, INCLUDING BUT NOT LIMITED TO THE WARRANTIES OF MERCHANTABILITY,
FITNESS FOR A PARTICULAR PURPOSE AND NONINFRINGEMENT. IN NO EVENT SHALL THE
AUTHORS OR COPYRIGHT HOLDERS BE LIABLE FOR ANY CLAIM, DAMAGES OR OTHER
LIABILITY, WHETHER IN AN ACTION OF CONTRACT, TORT OR OTHERWISE, ARISING FROM,
OUT OF OR IN CONNECTION WITH THE SOFTWARE OR THE USE OR OTHER DEALINGS IN THE
SOFTWARE.
EOF
  sha256sum --check --status <<<"$ORT_DLL_SHA256  $P/bin/onnxruntime.dll" ||
    { echo "build_deps: onnxruntime.dll does not match its pinned checksum" >&2; exit 1; }
}

# --- Keys -------------------------------------------------------------------------------------

pin_of() {  # one entry of the STEPS table's "built from" column -> the text that pins it
  case "$1" in
    -) ;;
    \*) echo "$SOURCES $GUMBO_VERSION $GUMBO_ORIG_SHA256" ;;
    deb:*) echo "$1 $(dpkg-query -W -f='${Version}' "${1#deb:}" 2>/dev/null || echo missing)" ;;
    gumbo-parser) echo "$GUMBO_VERSION $GUMBO_ORIG_SHA256" ;;
    onnxruntime-node) echo "$ORT_NPM $ORT_NPM_SHA256 $ORT_DLL_SHA256" ;;
    *) grep -E "^$1 " <<<"$SOURCES" || { echo "build_deps: no pinned source $1" >&2; exit 1; } ;;
  esac
}

# What every step shares: the toolchain file, the cross compilers, and the rewrite of the
# pkg-config files once all steps are done.
shared_key="$( { cat "$TC"
                 dpkg-query -W gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix mingw-w64-x86-64-dev 2>/dev/null
                 declare -f static_pc; } | sha256sum | cut -c1-16)"
helpers_of() {  # step -> the helpers and settings its commands use, as they are written here
  local body h
  body="$(declare -f "$1")"
  for h in cm write_pc; do
    [[ "$body" =~ (^|[[:space:]\;\(])$h[[:space:]] ]] && declare -f "$h"
  done
  [[ "$body" != *'$MZ'* ]] || echo "$MZ"
}
declare -A KEY
step_names=()
while read -r step from on; do
  step_names+=("$step")
  IFS=, read -r -a froms <<<"$from"
  IFS=, read -r -a ons <<<"$on"
  KEY[$step]="$( {
    echo "$shared_key"; declare -f "$step"; helpers_of "$step"
    for f in "${froms[@]}"; do
      pin_of "$f"
      [[ "$f" == [-*]* || "$f" == deb:* ]] || cat "$here/patches/$f"-*.patch 2>/dev/null || true
    done
    for d in "${ons[@]}"; do [[ "$d" == - ]] || echo "$d ${KEY[$d]:?step $step is listed before $d}"; done
  } | sha256sum | cut -c1-16)"
done <<<"$STEPS"
P="$cache/prefix-$(for s in "${step_names[@]}"; do echo "$s ${KEY[$s]}"; done | sha256sum | cut -c1-16)"
L="$P/logs"
work_of() { echo "$B/$1-${KEY[$1]}"; }

stamp_matches() {  # prefix step -> whether that prefix built the step as its key now says
  [[ -f "$1/.done/$2" && "$(cat "$1/.done/$2")" == "${KEY[$2]}" ]]
}

best_seed() {  # -> the other prefix that shares the most steps, if any shares one
  local best="" best_n=0 other n s
  # An unfinished prefix counts too: a step's stamp is written only once the step succeeded.
  for other in "$cache"/prefix-*; do
    [[ -d "$other" && "$(basename "$other")" != *.* && "$other" != "$P" ]] || continue
    n=0
    for s in "${step_names[@]}"; do stamp_matches "$other" "$s" && n=$((n + 1)); done
    ((n > best_n)) && { best="$other"; best_n=$n; }
  done
  echo "$best"
}

plan() {  # -> the steps a run would build, one a line
  local from="$P" s
  [[ -d "$P" ]] || from="$(best_seed)"
  for s in "${step_names[@]}"; do [[ -n "$from" ]] && stamp_matches "$from" "$s" || echo "$s"; done
}

case "${1:-}" in
  --prefix) echo "$P"; exit 0 ;;
  --keys) for s in "${step_names[@]}"; do echo "$s ${KEY[$s]}"; done; exit 0 ;;
  --plan) [[ -f "$P/.complete" ]] || plan; exit 0 ;;
esac
if [[ -f "$P/.complete" ]]; then
  echo "build_deps: Windows dependencies in place ($P)"
  exit 0
fi

# --- Building ---------------------------------------------------------------------------------

mkdir -p "$cache"
# One build at a time on the machine: the work folders and the source tree are shared.
exec 9>"$cache/.build.lock"
flock 9

seed_prefix() {  # a new prefix starts as a copy of the one that shares the most steps
  local best s
  best="$(best_seed)"
  [[ -n "$best" ]] || return 0
  echo "build_deps: starting from $best ($(plan | wc -l) of ${#step_names[@]} steps to build)"
  local tmp="$P.seeding"
  rm -rf "$tmp"
  cp -a --reflink=auto "$best" "$tmp"
  rm -f "$tmp/.complete"
  rm -rf "$tmp/logs"; mkdir -p "$tmp/logs"
  # Installed files name their prefix (pkg-config, CMake packages, Qt's configuration, a path
  # compiled into OpenCV). Both names have the same length, so binaries stay intact.
  grep -rlZF -- "$best" "$tmp" | xargs -0 -r perl -pi -e "s|\Q$best\E|$P|g"
  local link target
  find "$tmp" -type l -lname "$best/*" -print0 | while IFS= read -r -d '' link; do
    target="$(readlink "$link")"; ln -sfn "$P${target#"$best"}" "$link"
  done
  for s in "${step_names[@]}"; do stamp_matches "$tmp" "$s" || rm -f "$tmp/.done/$s"; done
  mv "$tmp" "$P"
}

[[ -d "$P" ]] || seed_prefix
mkdir -p "$S" "$B" "$P/.done" "$L"
export TESSAVEL_WIN_PREFIX="$P"
fetch_sources
t_all=$(date +%s)
for s in "${step_names[@]}"; do
  stamp_matches "$P" "$s" && continue
  t0=$(date +%s); echo "build_deps: $s"
  W="$(work_of "$s")"
  rm -rf "$W"; mkdir -p "$W"
  # A subshell of its own, not a condition: inside an if, bash ignores set -e.
  set +e
  (set -e; $s)
  rc=$?
  set -e
  if ((rc != 0)); then echo "build_deps: step $s failed, see $L/$s*.log" >&2; exit 1; fi
  echo "$s $(( $(date +%s) - t0 ))s" >>"$L/times.txt"
  echo "${KEY[$s]}" >"$P/.done/$s"
  # ICU's build folder is kept: icu_trim makes the trimmed data with it.
  [[ "$s" == icu ]] || rm -rf "$W"
done
static_pc
touch "$P/.complete"
echo "build_deps: Windows dependencies built in $(( $(date +%s) - t_all ))s ($P)"
