"""Checks a screenshot of the full-screen demo in its opening scene on a display of
WIDTH x HEIGHT. The 640x480 screen is scaled by the largest factor that fits,
f = min(WIDTH / 640, HEIGHT / 480), so each work pixel is a block 2f screen pixels wide:
- the picture (every pixel that is not black) fills exactly the centred rectangle of
  640f x 480f, so everything outside it is black;
- sampled rows across it are sharp: each change of colour lies less than one screen pixel
  from a block's edge, as nearest-neighbour scaling places it (blocks of 4 and 5 pixels
  for f = 2.25), never inside a block, where a smoothing scaler draws its ramps, and all
  edges follow one rounding, so that blocks differ by at most one pixel;
- the block centres show the opening scene (rows of the towers picture).
With --unscaled, f is 1: the screen is shown in the middle as it is, as classic SDL 1.2
does where it cannot change the display's mode.
Usage: check_fullscreen.py [--unscaled] SHOT.rgb WIDTH HEIGHT TOWERS.rgb"""
import sys

from towers_rows import check_tower_rows

unscaled = sys.argv[1] == "--unscaled"
arguments = sys.argv[2:] if unscaled else sys.argv[1:]
shot = open(arguments[0], "rb").read()
W, H = int(arguments[1]), int(arguments[2])
towers = open(arguments[3], "rb").read()
assert len(shot) == W * H * 3, "the screenshot is not %dx%d" % (W, H)

f = 1 if unscaled else min(W / 640, H / 480)
want_w, want_h = round(640 * f), round(480 * f)
want_left, want_top = (W - want_w) // 2, (H - want_h) // 2
block = 2 * f

rows = [shot[3 * W * y:3 * W * (y + 1)] for y in range(H)]
lit = [y for y in range(H) if rows[y].strip(b"\0")]
if not lit:
    sys.exit("the screen is black")
left = min((len(rows[y]) - len(rows[y].lstrip(b"\0"))) // 3 for y in lit)
right = max((len(rows[y].rstrip(b"\0")) - 1) // 3 for y in lit)
got = (left, lit[0], right - left + 1, lit[-1] - lit[0] + 1)
want = (want_left, want_top, want_w, want_h)
print("picture at %d,%d size %dx%d; expected %d,%d size %dx%d" % (got + want))
if got != want:
    sys.exit("the picture is not the centred %dx%d rectangle" % (want_w, want_h))


def px(x, y):
    return rows[y][3 * x:3 * x + 3]


offsets = []
for work_y in range(8, 240, 16):
    y = want_top + int(block * work_y + f)
    line = [px(want_left + x, y) for x in range(want_w)]
    for x in range(1, want_w):
        if line[x] != line[x - 1]:
            offsets.append(x - block * round(x / block))
            if abs(offsets[-1]) >= 1:
                sys.exit("screen row %d changes colour at x = %d, inside a block %.2f wide: "
                         "the blocks are smoothed" % (y, want_left + x, block))
print("colour changes in the sampled rows, all at block edges: %d" % len(offsets))
if len(offsets) < 100:
    sys.exit("too few colour changes to tell sharp blocks from smoothed ones")
# One rounding rule for every edge: then each block is the whole or the next whole
# number of pixels wide, and no two blocks differ by more than one pixel.
if max(offsets) - min(offsets) >= 1:
    sys.exit("block edges lie %.2f to %.2f pixels from their places: blocks differ by more "
             "than one pixel" % (min(offsets), max(offsets)))

check_tower_rows(lambda x, y: px(want_left + int(block * x + f), want_top + int(block * y + f)),
                 towers)
