"""Holds the powerpc program's screenshot of the opening scene to the x86 program's one.
Usage: compare_screens.py POWERPC.rgb X86.rgb   (640x480, 3 bytes a pixel)

Both shots are taken a few seconds in, but not at the same millisecond: the five column
bands of the parallax scroll by time, so each band of the powerpc shot may be moved up or
down against the x86 shot. Placement is otherwise exact (the band's columns and the 2x2
doubling), and so are the colours: the shift of a band is the one most of its rows agree
on exactly, and at that shift every pixel must be the x86 pixel except where the grain of
either frame fell (at most one darkened column, some dots and a speck each). A screen whose
bytes are in the wrong order (two channels swapped, words reversed, alpha shown as a
colour) has almost no row equal to an x86 row and fails."""
import sys
from collections import Counter

W, H = 320, 240
BANDS = [(0, 99), (100, 149), (150, 169), (170, 219), (220, 319)]
# Grain of both frames: a darkened column each, up to 19 dots and a 4x4 speck each.
GRAIN = 2 * (H + 19 + 16)


def work_frame(path, check_blocks):
    """The 320x240 work frame shown doubled in a 640x480 RGB shot, as rows of pixels."""
    shot = open(path, "rb").read()
    if len(shot) != 640 * 480 * 3:
        sys.exit("%s is not a 640x480 RGB screenshot" % path)
    px = [shot[k:k + 3] for k in range(0, len(shot), 3)]
    rows = []
    for y in range(H):
        top, bottom = px[2 * y * 640:(2 * y + 1) * 640], px[(2 * y + 1) * 640:(2 * y + 2) * 640]
        row = top[0::2]
        if check_blocks and (top[1::2] != row or bottom[0::2] != row or bottom[1::2] != row):
            x = next(x for x in range(W)
                     if not top[2 * x] == top[2 * x + 1] == bottom[2 * x] == bottom[2 * x + 1])
            sys.exit("%s: the 2x2 block at %d,%d is not one colour" % (path, 2 * x, 2 * y))
        rows.append(row)
    return rows


ppc = work_frame(sys.argv[1], True)
x86 = work_frame(sys.argv[2], False)
failed = False
for left, right in BANDS:
    mine = [tuple(row[left:right + 1]) for row in ppc]
    theirs = {}
    for y, row in enumerate(x86):
        theirs.setdefault(tuple(row[left:right + 1]), []).append(y)
    votes = Counter((j - y) % H for y, row in enumerate(mine) for j in theirs.get(row, []))
    if not votes:
        print("columns %d-%d: no row equals any x86 row" % (left, right))
        failed = True
        continue
    shift, agreeing = votes.most_common(1)[0]
    differ = sum(mine[y][x] != x86[(y + shift) % H][left + x]
                 for y in range(H) for x in range(right - left + 1))
    print("columns %d-%d: moved %d rows, %d rows agree, %d of %d pixels differ"
          % (left, right, shift, agreeing, differ, H * (right - left + 1)))
    if agreeing < H // 2 or differ > GRAIN:
        failed = True
if failed:
    sys.exit("the powerpc screen is not the x86 screen")
print("the powerpc screen is the x86 screen, colour for colour")
