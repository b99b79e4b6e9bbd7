# Sourced: the Wine environment of the Windows build's tests, screenshots and figures.
# Needs $build (the Windows build folder).
export WINEPREFIX="${TESSAVEL_WINEPREFIX:-$build/wine}"
export WINEDEBUG=-all
# No Mono or Gecko installer dialogs: nothing here needs .NET or a browser engine.
export WINEDLLOVERRIDES="mscoree,mshtml="
# Wine keeps the QT_ variables of the Unix environment for itself: a Windows program is given
# those named WINEQT_ instead, under their QT_ names.
# Qt's offscreen platform on Windows finds no fonts of its own.
export WINEQT_QPA_FONTDIR="Z:/usr/share/fonts/truetype/wqy"

wine_prefix_ready() {
  if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    mkdir -p "$WINEPREFIX"
    timeout 120 wineboot -i >/dev/null 2>&1
    # Wine draws window frames itself: give its title bars a CJK font and the caption glyphs.
    cp /usr/share/fonts/truetype/wqy/wqy-zenhei.ttc /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    # Windows brings SimSun and its kin, which OFD pages fall back to; Wine has none: Debian's
    # Noto CJK collections stand in, under their own names (the program knows both).
    cp /usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc /usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc \
      "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
    local face
    for face in Tahoma "MS Shell Dlg" "MS Shell Dlg 2" "Microsoft Sans Serif"; do
      timeout 60 wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontLink\SystemLink' \
        /v "$face" /t REG_MULTI_SZ /d 'wqy-zenhei.ttc,WenQuanYi Zen Hei' /f >/dev/null 2>&1
    done
    timeout 60 wineserver -w || true
  fi
}
