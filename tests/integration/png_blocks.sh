#!/bin/bash
# The PNG coder on a page that takes more than one block (fixture
# busy_page at 600 dpi, rules in a pseudo-random pattern): the file,
# decoded by Python's zlib, holds the page's bitmap exactly as bwrender's
# PBM file of the same page, its checksums hold, and its data comes in
# more than one IDAT chunk (one a block).
. "$(dirname "$0")/lib.sh"
need_fixtures
command -v python3 >/dev/null || { echo "no python3"; exit $SKIP; }
fresh_work
dvi=$FIXTURES/dvi/busy_page.dvi
for art in png pbm; do
    "$BWRENDER" --out "seite%d.$art" -- -q -zr600 -zs600 "$dvi" 2>"$art.log" || fail "$art: exit status $?"
done
python3 - seite1.png seite1.pbm <<'PY' || fail "the PNG file is not the page"
import struct
import sys
import zlib

png = open(sys.argv[1], "rb").read()
pbm = open(sys.argv[2], "rb").read()
assert png[:8] == b"\x89PNG\r\n\x1a\n", "no PNG signature"
i, chunks = 8, []
while i < len(png):
    (n,) = struct.unpack(">I", png[i:i + 4])
    typ, inhalt = png[i + 4:i + 8], png[i + 8:i + 8 + n]
    (crc,) = struct.unpack(">I", png[i + 8 + n:i + 12 + n])
    assert zlib.crc32(typ + inhalt) == crc, "CRC of %r" % typ
    chunks.append((typ, inhalt))
    i += 12 + n
assert chunks[0][0] == b"IHDR" and chunks[-1][0] == b"IEND"
w, h, tiefe, farbe = struct.unpack(">IIBB", chunks[0][1][:10])
assert (tiefe, farbe) == (1, 3), "not a 1-bit palette image"
plte = [c for t, c in chunks if t == b"PLTE"][0]
assert plte == b"\xff\xff\xff\x00\x00\x00", "palette: index 1 is not black"
idat = [c for t, c in chunks if t == b"IDAT"]
assert len(idat) >= 2, "%d IDAT chunk: the page took one block" % len(idat)
z = zlib.decompressobj()
roh = z.decompress(b"".join(idat)) + z.flush()
assert z.eof and not z.unused_data, "the zlib stream does not end where the data does"
zeile = (w + 7) // 8
assert len(roh) == h * (zeile + 1), "%d bytes for %d rows" % (len(roh), h)

# PBM: P4, width, height, one white space, rows of whole bytes, 1 = black.
felder, p = [], 0
while len(felder) < 3:
    while pbm[p:p + 1].isspace():
        p += 1
    if pbm[p:p + 1] == b"#":
        p = pbm.index(b"\n", p)
        continue
    q = p
    while not pbm[q:q + 1].isspace():
        q += 1
    felder.append(pbm[p:q])
    p = q
p += 1
assert felder[0] == b"P4" and (int(felder[1]), int(felder[2])) == (w, h), "PBM %r, PNG %dx%d" % (felder, w, h)
rest = 8 * zeile - w
maske = (0xFF << rest) & 0xFF
tinte = 0
for y in range(h):
    a = roh[y * (zeile + 1):(y + 1) * (zeile + 1)]
    b = pbm[p + y * zeile:p + (y + 1) * zeile]
    assert a[0] == 0, "row %d: filter %d" % (y, a[0])
    if a[1:-1] != b[:-1] or (a[-1] & maske) != (b[-1] & maske):
        sys.exit("row %d differs from the PBM file" % y)
    tinte += sum(bin(c).count("1") for c in b)
assert tinte > w * h // 4, "the page is not busy: %d pixels of ink" % tinte
print("%dx%d, %d IDAT chunks, %d pixels of ink: as the PBM file" % (w, h, len(idat), tinte))
PY
finish
