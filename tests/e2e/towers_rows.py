"""The opening scene's check shared by the screen tests: the outer left band of nearly every
work row is a row of the towers picture (the parallax scroll; the grain darkens a few pixels
a frame)."""
import sys

BAND = 100


def check_tower_rows(work_px, towers):
    """work_px(x, y) gives the screenshot's RGB bytes of work pixel (x, y); exits with a
    message when fewer than 220 of the 240 rows match a row of towers (320x240 RGB)."""
    assert len(towers) == 320 * 240 * 3, "towers is not 320x240"
    tower_rows = [towers[3 * 320 * r:3 * 320 * r + 3 * BAND] for r in range(240)]
    exact = set(tower_rows)
    matched = 0
    for y in range(240):
        work = b"".join(work_px(x, y) for x in range(BAND))
        if work in exact:
            matched += 1
            continue
        best = min(sum(work[3 * k:3 * k + 3] != row[3 * k:3 * k + 3] for k in range(BAND))
                   for row in tower_rows)
        if best <= 3:
            matched += 1
    print("rows matching the towers picture: %d of 240" % matched)
    if matched < 220:
        sys.exit("too few rows match")
