#!/usr/bin/env python3
"""Outside check of Replace Colors against an independent renderer.

    check_replace_pixels.py <transform_bench> <icon folder> [--every N]

Runs `transform_bench <folder> --op replace --out <tmp>` (each file's colour
becomes its complement), renders every N-th input and its output with
rsvg-convert at 256 px and compares them: the alpha channel must be equal
everywhere, colours may change only where the input painted, and a
changed file must change some painted pixel. Replacing a colour no file
uses must leave every file byte-identical. Files the
operation did not change must be byte-identical. The last line is the
summary.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib


def decode_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos = 8
    width = height = 0
    idat = b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour != 6 or interlace != 0:
                raise ValueError("expected 8-bit RGBA without interlace")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 4
    rows = []
    previous = bytearray(stride)
    offset = 0
    for _ in range(height):
        kind = raw[offset]
        line = bytearray(raw[offset + 1:offset + 1 + stride])
        offset += 1 + stride
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up = previous[i]
            corner = previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + ((left + up) >> 1)) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                pred = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    return b"".join(rows)


def render(path):
    return decode_png(subprocess.run(["rsvg-convert", "-w", "256", "-h", "256", "-f", "png", path],
                                     check=True, capture_output=True).stdout)


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    bench, folder = sys.argv[1], sys.argv[2]
    every = int(sys.argv[sys.argv.index("--every") + 1]) if "--every" in sys.argv else 1
    with tempfile.TemporaryDirectory() as out:
        subprocess.run([bench, folder, "--op", "replace", "--out", out], check=True, capture_output=True)
        files = sorted(os.path.relpath(os.path.join(d, f), folder)
                       for d, _, names in os.walk(folder) for f in names if f.endswith(".svg"))
        identical = changed = checked = faulty = 0
        for index, name in enumerate(files):
            with open(os.path.join(folder, name), "rb") as a, open(os.path.join(out, name), "rb") as b:
                same = a.read() == b.read()
            identical += same
            changed += not same
            if same or index % every:
                continue
            before = render(os.path.join(folder, name))
            after = render(os.path.join(out, name))
            checked += 1
            bad = recoloured = 0
            for i in range(0, len(before), 4):
                if before[i + 3] != after[i + 3]:
                    bad += 1
                elif before[i:i + 3] != after[i:i + 3]:
                    if before[i + 3] == 0:
                        bad += 1
                    else:
                        recoloured += 1
            if bad or not recoloured:
                faulty += 1
                print(f"{name}: {bad} pixels changed outside the painted colour, {recoloured} recoloured")
        # A colour no file uses: every output must be the input, byte for byte.
        absent = os.path.join(out, "absent")
        subprocess.run([bench, folder, "--op", "replace=#123457", "--out", absent], check=True, capture_output=True)
        untouched = 0
        for name in files:
            with open(os.path.join(folder, name), "rb") as a, open(os.path.join(absent, name), "rb") as b:
                untouched += a.read() == b.read()
        faulty += untouched != len(files)
        print(f"{len(files)} files, {changed} changed, {identical} byte-identical, {checked} rendered pairs, "
              f"{faulty} faulty (pixels changed outside the replaced colour, or an absent colour touched a file); "
              f"absent colour: {untouched} of {len(files)} byte-identical")
    return 1 if faulty else 0


if __name__ == "__main__":
    sys.exit(main())
