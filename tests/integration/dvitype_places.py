# dvitype's listing read for its pixel positions: one reader for the
# tests that compare with them.
import re


def mit_orten(listing):
    """Each line of the listing with the pixel position (hh, vv) after it;
    a page begins at (0, 0)."""
    hh = vv = 0
    for zeile in listing.splitlines():
        m = re.search(r"hh=(-?\d+),vv=(-?\d+)", zeile)
        if m:
            hh, vv = int(m.group(1)), int(m.group(2))
        m = re.search(r"hh:=(-?\d+)", zeile)
        if m:
            hh = int(m.group(1))
        m = re.search(r"vv:=(-?\d+)", zeile)
        if m:
            vv = int(m.group(1))
        yield zeile, hh, vv
        if re.match(r"\d+: beginning of page", zeile):
            hh = vv = 0
