#!/usr/bin/env python3
"""A small emTeX font library writer for the tests.

    flib_write.py OUT [--version N] DPI:NAME=PKFILE ...

Writes the library OUT with one size entry per DPI (in the order first
named) holding the fonts given for it: header "FLIB", version, directory
length, number of sizes and fonts, an empty comment, the directory, then
the fonts' PK data one after the other. All numbers big-endian.
"""
import struct
import sys


def main(argv):
    out = argv[1]
    version = 2
    eintraege = []
    i = 2
    while i < len(argv):
        if argv[i] == "--version":
            version = int(argv[i + 1])
            i += 2
            continue
        dpi, rest = argv[i].split(":", 1)
        name, pfad = rest.split("=", 1)
        with open(pfad, "rb") as f:
            eintraege.append((int(dpi), name.encode(), f.read()))
        i += 1
    groessen = []
    for dpi, _, _ in eintraege:
        if dpi not in groessen:
            groessen.append(dpi)
    kommentar = b""
    # Directory length first, then the offsets of the data behind it.
    def verzeichnis(start):
        d = b""
        pos = start
        for dpi in groessen:
            fonts = b""
            n = 0
            for g, name, daten in eintraege:
                if g != dpi:
                    continue
                fonts += struct.pack(">IIB", len(daten), pos, len(name)) + name
                pos += len(daten)
                n += 1
            d += struct.pack(">HHI", len(fonts), n, dpi * 65536) + fonts
        return d
    laenge = len(verzeichnis(0))
    start = 14 + len(kommentar) + laenge
    d = verzeichnis(start)
    kopf = b"FLIB" + struct.pack(">BBHHHH", version, 0, len(d), len(groessen), len(eintraege), len(kommentar))
    with open(out, "wb") as f:
        f.write(kopf + kommentar + d)
        for dpi in groessen:
            for g, _, daten in eintraege:
                if g == dpi:
                    f.write(daten)


if __name__ == "__main__":
    main(sys.argv)
