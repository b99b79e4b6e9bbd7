# Sourced by build_deps.sh: the recipe of each step of deps.txt, one function a step named after
# it, with the helpers they share. A recipe runs in its own work folder W and installs into the
# prefix P, logging into L; S holds the unpacked sources, J the parallel jobs, TC the toolchain.
# Each function's text, as bash prints it, is part of its step's key (step_cache.sh): editing a
# recipe builds that step again, and the steps built on it.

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
  done <<<"$SOURCES"$'\n'"$TRIXIE_SOURCES"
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

# The DLL and its licence for the zip's notices. The licence text stays written out here, not in
# a notices/ file: it is part of this recipe's text, so of the step's key, and moving it would
# change that key and with it the prefix's name. It moves when this recipe changes anyway (the
# next runtime pin).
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

# The QR code reader, its core alone; the old writer too, which the tests draw their codes with.
zxing() {
  cm zxing "$S/zxing-cpp-2.3.0" -DZXING_READERS=ON -DZXING_WRITERS=OLD -DZXING_EXAMPLES=OFF -DZXING_BLACKBOX_TESTS=OFF \
    -DZXING_UNIT_TESTS=OFF -DZXING_PYTHON_MODULE=OFF -DZXING_C_API=OFF -DZXING_DEPENDENCIES=LOCAL
}
