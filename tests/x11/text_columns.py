# SPDX-License-Identifier: MIT
"""Where text shows in screenshots of a strip of the window (binary PPM files, as `import ...
ppm:FILE` writes them). For each file prints one line: the strip's background, its most common
colour, as RRGGBB, then the first and the last column that holds a pixel of another colour, or
"none" when there is no such pixel.

    text_columns.py FILE...
"""

import collections
import sys

# Antialiased edges blend into the background; a pixel this far from it in some channel is text.
MIN_DIFFERENCE = 60


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    fields = data.split(maxsplit=4)
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: not an 8-bit binary PPM")
    width, height = int(fields[1]), int(fields[2])
    pixels = fields[4]
    rows = [
        [tuple(pixels[(y * width + x) * 3 : (y * width + x) * 3 + 3]) for x in range(width)]
        for y in range(height)
    ]
    return width, rows


def describe(path):
    width, rows = read_ppm(path)
    background = collections.Counter(p for row in rows for p in row).most_common(1)[0][0]
    differs = lambda p: max(abs(a - b) for a, b in zip(p, background)) >= MIN_DIFFERENCE
    columns = [x for x in range(width) if any(differs(row[x]) for row in rows)]
    colour = "".join(f"{c:02x}" for c in background)
    return f"{colour} {columns[0]} {columns[-1]}" if columns else f"{colour} none"


if __name__ == "__main__":
    for path in sys.argv[1:]:
        print(describe(path))
