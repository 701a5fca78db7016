"""Holds the powerpc program's screenshot of the opening scene to the x86 program's one.
Usage: compare_screens.py POWERPC.rgb X86.rgb   (640x480, 3 bytes a pixel)

Both shots are taken a few seconds in, but not at the same millisecond: the five column
bands of the parallax scroll by time, so each band of the powerpc shot may be moved up or
down against the x86 shot. And a screenshot may catch a window between two frames, the
top rows from one and the rest from the next (seen under load, about one shot in four),
so a band may show two shifts, one above the other. Placement is otherwise exact (the
band's columns and the 2x2 doubling), and so are the colours: a band's first shift is the
one most of its rows agree on exactly (in pieces of ten columns, so that a darkened column
spoils only its own piece), its second the one most of the other rows agree on; each row
is held to the better of the two, and every pixel must be the x86 pixel except where the
grain of either frame fell (at most one darkened column, some dots and a speck each). A
screen whose bytes are in the wrong order (two channels swapped, words reversed, alpha
shown as a colour) has almost no piece of a row equal to an x86 one and fails.
The tear between two frames may also fall inside a doubled row, between its two screen
rows or within one of them: one such pair of screen rows is allowed, and the work row is
read from the one of the two that is whole."""
import sys
from collections import Counter

W, H = 320, 240
BANDS = [(0, 99), (100, 149), (150, 169), (170, 219), (220, 319)]
# Grain of both frames: a darkened column each, up to 19 dots and a 4x4 speck each.
GRAIN = 2 * (H + 19 + 16)
PIECE = 10


def work_frame(path, check_blocks):
    """The 320x240 work frame shown doubled in a 640x480 RGB shot, as rows of pixels."""
    shot = open(path, "rb").read()
    if len(shot) != 640 * 480 * 3:
        sys.exit("%s is not a 640x480 RGB screenshot" % path)
    px = [shot[k:k + 3] for k in range(0, len(shot), 3)]
    rows = []
    torn = None
    for y in range(H):
        top, bottom = px[2 * y * 640:(2 * y + 1) * 640], px[(2 * y + 1) * 640:(2 * y + 2) * 640]
        row = top[0::2]
        if check_blocks and (top[1::2] != row or bottom[0::2] != row or bottom[1::2] != row):
            whole = [r for r in (top, bottom) if r[0::2] == r[1::2]]
            if torn is None and whole:
                torn = y   # the tear: the work row from the screen row that is whole
                row = whole[0][0::2]
            else:
                x = next(x for x in range(W)
                         if not top[2 * x] == top[2 * x + 1] == bottom[2 * x] == bottom[2 * x + 1])
                sys.exit("%s: the 2x2 block at %d,%d is not one colour" % (path, 2 * x, 2 * y))
        rows.append(row)
    return rows


ppc = work_frame(sys.argv[1], True)
x86 = work_frame(sys.argv[2], False)
failed = False
for left, right in BANDS:
    width = right - left + 1
    pieces = range(left, right + 1, PIECE)
    row_votes = [Counter() for _ in range(H)]   # per powerpc row: the shifts its pieces match
    for x in pieces:
        end = min(x + PIECE, right + 1)
        theirs = {}
        for j, row in enumerate(x86):
            theirs.setdefault(tuple(row[x:end]), []).append(j)
        for y, row in enumerate(ppc):
            row_votes[y].update((j - y) % H for j in theirs.get(tuple(row[x:end]), []))
    votes = sum(row_votes, Counter())
    if not votes:
        print("columns %d-%d: no piece of a row equals any x86 one" % (left, right))
        failed = True
        continue
    first = votes.most_common(1)[0][0]
    others = sum((v for v in row_votes if v[first] * 2 < len(pieces)), Counter())
    shifts = [first] + [shift for shift, _ in others.most_common(1)]

    def differing(y, shift):
        return sum(ppc[y][x] != x86[(y + shift) % H][x] for x in range(left, right + 1))

    differ = agreeing = 0
    rows = Counter()
    for y in range(H):
        best = min(shifts, key=lambda shift: differing(y, shift))
        rows[best] += 1
        differ += differing(y, best)
        agreeing += row_votes[y][best]
    print("columns %d-%d: moved %s, %d of %d row pieces agree, %d of %d pixels differ"
          % (left, right, " and ".join("%d rows (%d of them)" % item for item in rows.items()),
             agreeing, H * len(pieces), differ, H * width))
    if agreeing < H * len(pieces) // 2 or differ > GRAIN:
        failed = True
if failed:
    sys.exit("the powerpc screen is not the x86 screen")
print("the powerpc screen is the x86 screen, colour for colour")
