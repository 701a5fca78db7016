"""Checks a 1920x1080 RGB screenshot of the full-screen demo in its opening scene: the
640x480 screen scaled by 2.25 to 1440x1080 in the middle, black bars of 240 columns on
either side. Each work pixel becomes a block of 4.5x4.5 screen pixels; its centre is read
and the outer left band of nearly every work row must be a row of the towers picture (the
parallax scroll; the grain darkens a few pixels a frame). The blocks are sharp: every screen
pixel of that band has the colour of its own block's centre or of a neighbouring block's
(a block is 4 or 5 pixels wide, and where its edge falls is the scaler's rounding), never a
mix of the two as a smoothing scaler draws."""
import sys

from towers_rows import BAND, check_tower_rows

W, H, LEFT, SIDE = 1920, 1080, 240, 1440
shot = open(sys.argv[1], "rb").read()
towers = open(sys.argv[2], "rb").read()
assert len(shot) == W * H * 3, "screenshot is not 1920x1080"

def px(x, y):
    k = 3 * (y * W + x)
    return shot[k:k + 3]

black = bytes(3 * LEFT)
for y in range(H):
    row = 3 * W * y
    if shot[row:row + 3 * LEFT] != black or shot[row + 3 * (LEFT + SIDE):row + 3 * W] != black:
        sys.exit("the bars are not black in row %d" % y)
lit = sum(px(x, y) != b"\0\0\0" for y in (0, H - 1) for x in range(LEFT, LEFT + SIDE))
if lit < SIDE:
    sys.exit("the picture does not reach the top and the bottom of the screen")

def centre(x, y):
    return px(LEFT + int(4.5 * x + 2.25), int(4.5 * y + 2.25))


check_tower_rows(centre, towers)

soft = checked = 0
for y in range(1, 239):
    for x in range(1, BAND):
        near = {centre(x + dx, y + dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)}
        for sy in range(int(4.5 * y), int(4.5 * (y + 1))):
            for sx in range(LEFT + int(4.5 * x), LEFT + int(4.5 * (x + 1))):
                checked += 1
                soft += px(sx, sy) not in near
print("screen pixels of no neighbouring block's colour: %d of %d" % (soft, checked))
if soft * 100 > checked:
    sys.exit("the blocks are smoothed, not sharp")
