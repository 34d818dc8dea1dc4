"""Reads a series of raw 8-bit RGB screenshots of a screen SCREEN_WIDTH pixels
wide (FILE TIME per line on stdin) and prints, for each rectangle given as
X,Y,W,H arguments after the width, the times at which a picture change starts
there: one line per rectangle, times separated by spaces. A change is a run of
at least three screenshots that differ from the one before, with gaps of less
than half a second; a lone different screenshot (a late frame reaching the
screen) is not one."""
import hashlib
import sys

GAP = 0.5
MIN_CHANGES = 3


def digest(pixels, bytes_per_line, rect):
    x, y, w, h = rect
    d = hashlib.md5()
    for row in range(y, y + h):
        start = row * bytes_per_line + 3 * x
        d.update(pixels[start:start + 3 * w])
    return d.digest()


width = int(sys.argv[1])
rects = [tuple(int(v) for v in a.split(",")) for a in sys.argv[2:]]
samples = [line.split() for line in sys.stdin if line.strip()]
changes = [[] for _ in rects]
last = [None] * len(rects)
for path, t in samples:
    pixels = open(path, "rb").read()
    for i, r in enumerate(rects):
        h = digest(pixels, 3 * width, r)
        if last[i] is not None and h != last[i]:
            changes[i].append(float(t))
        last[i] = h
for times in changes:
    starts, run = [], []
    for t in times + [float("inf")]:
        if run and t - run[-1] >= GAP:
            if len(run) >= MIN_CHANGES:
                starts.append(run[0])
            run = []
        run.append(t)
    print(" ".join(f"{t:.2f}" for t in starts))
