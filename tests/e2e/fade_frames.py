"""Reads a series of raw 8-bit RGB screenshots of a WIDTH x HEIGHT screen (FILE
TIME per line on stdin) and prints "pictures P blends B": P counts the pictures
that stood still on the screen (two equal screenshots in a row, not one flat
colour), B the screenshots taken between two such pictures that differ from
both and lie, channel by channel, between them (the frames of a fade)."""
import sys

STEP = 97          # bytes sampled: every STEP-th
TOLERANCE = 2      # a blended channel may lie this far outside its two ends
INSIDE = 0.99      # share of sampled channels that must lie between the ends

width, height = int(sys.argv[1]), int(sys.argv[2])
frames = []
for line in sys.stdin:
    if line.strip():
        data = open(line.split()[0], "rb").read()
        frames.append(data[: width * height * 3 : STEP])


def flat(f):
    return max(f) - min(f) < 8


# Pictures: runs of equal screenshots; keep the index of each run's first frame.
pictures = []
for i in range(1, len(frames)):
    if frames[i] == frames[i - 1] and not flat(frames[i]):
        if not pictures or frames[pictures[-1]] != frames[i]:
            pictures.append(i)
blends = 0
for a, b in zip(pictures, pictures[1:]):
    A, B = frames[a], frames[b]
    for f in frames[a + 1 : b]:
        if f == A or f == B:
            continue
        inside = sum(1 for x, y, z in zip(A, B, f) if min(x, y) - TOLERANCE <= z <= max(x, y) + TOLERANCE)
        if inside >= INSIDE * len(f):
            blends += 1
print(f"pictures {len(pictures)} blends {blends}")
