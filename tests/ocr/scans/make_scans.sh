#!/usr/bin/env bash
# Remakes the scan files of this folder from the old-form VAT invoice of samples/invoices, with
# Debian's own encoders (libtiff-tools, webp, libjpeg-turbo-progs), not the program's: TIFFs in
# the compressions scanners and fax software write, WebP lossy and lossless, and beside them, as
# PNG, the pictures they hold. Tests use the committed files and never run this.
#   bash tests/ocr/scans/make_scans.sh
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
djpeg -pnm "$here/../../../samples/invoices/增值税普通发票_旧版.jpg" >"$scratch/page.ppm"

# The pictures: a colour and a grey cut of the heading, and a fax-like black-and-white half page.
python3 - "$scratch" "$here" <<'PY'
import struct, sys, zlib
scratch, out = sys.argv[1], sys.argv[2]
data = open(f"{scratch}/page.ppm", "rb").read()
parts = data.split(maxsplit=4)
width, height, pixels = int(parts[1]), int(parts[2]), parts[4]

def cut(x, y, w, h):
    return [pixels[((y + r) * width + x) * 3:((y + r) * width + x + w) * 3] for r in range(h)]

def png(path, w, h, rows, colour_type, depth):
    chunk = lambda kind, body: struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\0" + r for r in rows)
    open(path, "wb").write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, depth, colour_type, 0, 0, 0))
                           + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))

def grey_of(rgb):
    return bytes((299 * rgb[i] + 587 * rgb[i + 1] + 114 * rgb[i + 2] + 500) // 1000 for i in range(0, len(rgb), 3))

def bits_of(grey, black_is_one):  # one bit a pixel, rows padded to whole bytes
    out = bytearray((len(grey) + 7) // 8)
    for i, g in enumerate(grey):
        if (g < 160) == black_is_one:
            out[i // 8] |= 0x80 >> (i % 8)
    return bytes(out)

w, h = 256, 160
colour = cut(730, 40, w, h)
open(f"{scratch}/colour.ppm", "wb").write(b"P6 %d %d 255\n" % (w, h) + b"".join(colour))
png(f"{out}/colour.png", w, h, colour, 2, 8)
grey = [grey_of(r) for r in colour]
open(f"{scratch}/grey.pgm", "wb").write(b"P5 %d %d 255\n" % (w, h) + b"".join(grey))
png(f"{out}/grey.png", w, h, grey, 0, 8)

fw, fh = 960, 560
page = [grey_of(r) for r in cut(0, 0, fw, fh)]
open(f"{scratch}/fax.pbm", "wb").write(b"P4 %d %d\n" % (fw, fh) + b"".join(bits_of(r, True) for r in page))
png(f"{out}/fax.png", fw, fh, [bits_of(r, False) for r in page], 0, 1)
PY

# Several strips where scanners write them so; fax pages black on white, at fax resolution.
ppm2tiff -c none "$scratch/grey.pgm" "$here/grey_none.tif"
ppm2tiff -c lzw:2 -r 32 "$scratch/colour.ppm" "$here/colour_lzw.tif"
ppm2tiff -c zip:2 "$scratch/colour.ppm" "$here/colour_deflate.tif"
ppm2tiff -c jpeg:90 -r 16 "$scratch/colour.ppm" "$here/colour_jpeg.tif"
ppm2tiff -c packbits "$scratch/fax.pbm" "$here/fax_packbits.tif"
ppm2tiff -c g3 -R 200 "$scratch/fax.pbm" "$here/fax_g3.tif"
ppm2tiff -c g3:2d -R 200 "$scratch/fax.pbm" "$here/fax_g3_2d.tif"
ppm2tiff -c g4 -R 200 "$scratch/fax.pbm" "$here/fax_g4.tif"
cwebp -quiet -q 80 "$here/colour.png" -o "$here/colour_lossy.webp"
cwebp -quiet -lossless "$here/colour.png" -o "$here/colour_lossless.webp"
