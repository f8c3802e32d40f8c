#!/usr/bin/env python3
"""Counts how the thin black lines of a screenshot step: reads a binary PPM (P6) of the drawing area
and, column by column, the runs of black pixels from 1 to `longest` pixels long with white above and
below; a run that continues one in the column before it, moved by exactly one pixel, is a one-pixel
step, moved by more (up to `longest`) a block step. Prints "single N block M"."""
import sys


def read_ppm(path):
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    i = 0
    while len(fields) < 4:
        while data[i:i + 1].isspace():
            i += 1
        if data[i:i + 1] == b"#":
            while data[i:i + 1] not in (b"\n", b""):
                i += 1
            continue
        j = i
        while not data[j:j + 1].isspace():
            j += 1
        fields.append(data[i:j])
        i = j
    i += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise SystemExit("not an 8-bit P6 picture")
    return int(fields[1]), int(fields[2]), data[i:]


def main():
    path, longest = sys.argv[1], int(sys.argv[2])
    width, height, pixels = read_ppm(path)

    def black(x, y):
        o = (y * width + x) * 3
        return pixels[o] < 40 and pixels[o + 1] < 40 and pixels[o + 2] < 40

    previous = []
    single = block = 0
    for x in range(width):
        runs = []
        y = 0
        while y < height:
            if black(x, y):
                start = y
                while y < height and black(x, y):
                    y += 1
                if y - start <= longest and start > 0 and y < height:
                    runs.append((start, y - start))
            else:
                y += 1
        for start, length in runs:
            moves = [start - s for s, n in previous if n == length and abs(start - s) <= longest]
            if 0 in moves or not moves:
                continue
            if any(abs(m) == 1 for m in moves):
                single += 1
            else:
                block += 1
        previous = runs
    print(f"single {single} block {block}")


main()
