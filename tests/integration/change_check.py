#!/usr/bin/env python3
"""What bwrender --compare must print, worked out afresh from the page
bitmaps of the two versions (PBM files OLD_DIR/pN.pbm and NEW_DIR/pN.pbm,
N from 1): the pixels set in one page and not in the other, their areas
(pixels touching across an edge or a corner), each area's box, and boxes
merged while the gap between two is at most a tenth of an inch across and
down. Prints one line per page that differs, as bwrender does.

    change_check.py DPI OLD_DIR NEW_DIR            the expected lines
    change_check.py --frames DPI NEW_DIR/pN.pbm FRAMED.pbm LINE
        checks a page written by --compare --out: the new page with a frame
        a hundredth of an inch wide around each box, one frame width
        outside it, and nothing else.
"""
import os
import re
import sys


def read_pbm(path):
    with open(path, 'rb') as f:
        data = f.read()
    m = re.match(rb'P4\s+(\d+)\s+(\d+)\s', data)
    w, h = int(m.group(1)), int(m.group(2))
    row = (w + 7) // 8
    body = data[m.end():]
    rows = [int.from_bytes(body[y * row:(y + 1) * row], 'big') for y in range(h)]
    return w, h, rows


def pages(folder):
    n = 0
    while os.path.exists(os.path.join(folder, 'p%d.pbm' % (n + 1))):
        n += 1
    return n


def runs_of(value, width):
    """Runs of set pixels in a row, as (first, last) columns."""
    bits = bin(value)[2:].zfill(width)
    return [(m.start(), m.end() - 1) for m in re.finditer('1+', bits)]


def areas(old, new):
    w = max(old[0], new[0])
    h = max(old[1], new[1])
    parent = []  # by run number
    box = []

    def root(a):
        while parent[a] != a:
            a = parent[a]
        return a

    above = []  # (first, last, run number) of the row above, left to right
    for y in range(h):
        a = old[2][y] << (w - old[0]) if y < old[1] else 0
        b = new[2][y] << (w - new[0]) if y < new[1] else 0
        here = []
        j = 0
        for x0, x1 in runs_of(a ^ b, w):
            k = len(parent)
            parent.append(k)
            box.append((x0, y, x1, y))
            here.append((x0, x1, k))
            while j < len(above) and above[j][1] < x0 - 1:
                j += 1
            i = j
            while i < len(above) and above[i][0] <= x1 + 1:
                ra, rb = root(k), root(above[i][2])
                if ra != rb:
                    parent[ra] = rb
                i += 1
        above = here
    boxes = {}
    for k, (x0, y0, x1, y1) in enumerate(box):
        r = root(k)
        if r in boxes:
            b = boxes[r]
            boxes[r] = (min(b[0], x0), min(b[1], y0), max(b[2], x1), max(b[3], y1))
        else:
            boxes[r] = (x0, y0, x1, y1)
    return list(boxes.values())


def merged(boxes, d):
    """Grows each box by everything within the gap until nothing is near;
    two boxes are near when neither starts more than d pixels after the
    other ends, across and down."""
    rest = set(boxes)
    done = set()
    while rest:
        x0, y0, x1, y1 = rest.pop()
        while True:
            near = [b for b in rest | done
                    if b[0] <= x1 + d and x0 <= b[2] + d and b[1] <= y1 + d and y0 <= b[3] + d]
            if not near:
                break
            for b in near:
                rest.discard(b)
                done.discard(b)
                x0, y0, x1, y1 = min(x0, b[0]), min(y0, b[1]), max(x1, b[2]), max(y1, b[3])
        done.add((x0, y0, x1, y1))
    return sorted(done, key=lambda b: (b[1], b[0]))


def expected(dpi, old_dir, new_dir):
    d = dpi // 10
    n_old, n_new = pages(old_dir), pages(new_dir)
    lines = []
    for n in range(1, max(n_old, n_new) + 1):
        if n > n_old:
            lines.append('%d added' % n)
        elif n > n_new:
            lines.append('%d removed' % n)
        else:
            boxes = merged(areas(read_pbm('%s/p%d.pbm' % (old_dir, n)), read_pbm('%s/p%d.pbm' % (new_dir, n))), d)
            if boxes:
                lines.append(' '.join([str(n)] + ['%d %d %d %d' % b for b in boxes]))
    return lines


def check_frames(dpi, new_pbm, framed_pbm, line):
    w, h, rows = read_pbm(new_pbm)
    t = max(1, dpi // 100)
    nums = [int(v) for v in line.split()[1:]]
    rows = list(rows)
    for i in range(0, len(nums), 4):
        x0, y0, x1, y1 = nums[i] - 2 * t, nums[i + 1] - 2 * t, nums[i + 2] + 2 * t, nums[i + 3] + 2 * t
        for y in range(max(0, y0), min(h - 1, y1) + 1):
            for x in range(max(0, x0), min(w - 1, x1) + 1):
                if x < x0 + t or x > x1 - t or y < y0 + t or y > y1 - t:
                    rows[y] |= 1 << (w - 1 - x)
    fw, fh, frows = read_pbm(framed_pbm)
    bad = [y for y in range(h) if (fw, fh) != (w, h) or frows[y] != rows[y]]
    if bad:
        print('framed page differs from the page with its frames in %d rows, first %d' % (len(bad), bad[0]))
        return 1
    return 0


if __name__ == '__main__':
    if sys.argv[1] == '--frames':
        sys.exit(check_frames(int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]))
    print('\n'.join(expected(int(sys.argv[1]), sys.argv[2], sys.argv[3])))
