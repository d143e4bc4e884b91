#!/usr/bin/env python3
"""Replace Colors through the in-place batch engine, checked from outside.

    check-batch-replace-colors.py <batch_bench> <icon folder> [--count N]
                                  [--from #rrggbb] [--to #rrggbb]

Copies the first N icons of the folder (sorted by name, default 100), runs
`batch_bench <copy> --out <engine> --replace FROM TO` (the engine's default
transform over fills and strokes), and recolours a second copy by hand: every
fill and stroke value, in attributes, style attributes and style sheets, that
spells FROM (#rgb, #rrggbb in any case, or its colour keyword) becomes TO.
Both are rendered with rsvg-convert and compared pixel by pixel: a pixel
counts as different when a channel differs by more than anti-aliasing does
(64 of 255), and a file passes when at most 0.5 % of its pixels differ.
Files without the colour must come back byte-identical. Last line:

    N files, C recoloured, P passed, F failed, U untouched byte-identical,
    R refused and unchanged

Files the colour service refuses (it names why) must come back unchanged.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

KEYWORDS = {"#ffffff": "white", "#000000": "black", "#ff0000": "red", "#0000ff": "blue", "#008000": "green"}


def decode_png(data):
    """8-bit RGBA rows of a non-interlaced 8-bit RGB or RGBA PNG, as one byte string."""
    pos, width, height, idat, bpp = 8, 0, 0, b"", 4
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height = struct.unpack(">II", body[:8])
            if body[8] != 8 or body[9] not in (2, 6) or body[12] != 0:
                raise ValueError("expected 8-bit RGB or RGBA without interlace")
            bpp = 4 if body[9] == 6 else 3
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride, out, prev, at = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(bytes(line) if bpp == 4 else
                   b"".join(bytes(line[i:i + 3]) + b"\xff" for i in range(0, stride, 3)))
        prev = line
    return width, height, b"".join(out)


def render(path):
    png = subprocess.run(["rsvg-convert", "-w", "128", "-f", "png", path], check=True, capture_output=True).stdout
    return decode_png(png)


def spellings(colour):
    """Patterns that spell the colour as a paint value."""
    hexa = colour.lower()[1:]
    forms = [re.escape("#" + hexa)]
    if hexa[0] == hexa[1] and hexa[2] == hexa[3] and hexa[4] == hexa[5]:
        forms.append(re.escape("#" + hexa[0] + hexa[2] + hexa[4]) + r"(?![0-9a-fA-F])")
    if colour.lower() in KEYWORDS:
        forms.append(KEYWORDS[colour.lower()] + r"(?![\w-])")
    return "(?:" + "|".join(forms) + ")"


def recolour_by_hand(text, source, target):
    colour = spellings(source)
    # fill="…" / stroke="…" attributes, and fill: / stroke: declarations in
    # style attributes and sheets.
    attribute = re.compile(r'(\s(?:fill|stroke)\s*=\s*["\']\s*)' + colour + r'(\s*["\'])', re.IGNORECASE)
    declaration = re.compile(r'((?:^|[;{\s"\'])(?:fill|stroke)\s*:\s*)' + colour + r'(\s*(?:!important)?\s*[;}"\'])',
                             re.IGNORECASE)
    text = attribute.sub(lambda m: m.group(1) + target + m.group(2), text)
    return declaration.sub(lambda m: m.group(1) + target + m.group(2), text)


def differing(a, b):
    (w1, h1, p1), (w2, h2, p2) = a, b
    if (w1, h1) != (w2, h2):
        return w1 * h1
    count = 0
    for i in range(0, len(p1), 4):
        if any(abs(p1[i + k] - p2[i + k]) > 64 for k in range(4)):
            count += 1
    return count


def main():
    args = sys.argv[1:]
    if len(args) < 2:
        print(__doc__)
        return 2
    bench, folder = args[0], args[1]
    count = int(args[args.index("--count") + 1]) if "--count" in args else 100
    source = args[args.index("--from") + 1] if "--from" in args else "#ffffff"
    target = args[args.index("--to") + 1] if "--to" in args else "#00aa00"
    names = sorted(n for n in os.listdir(folder) if n.endswith(".svg"))[:count]
    with tempfile.TemporaryDirectory() as work:
        original, engine, hand = (os.path.join(work, d) for d in ("original", "engine", "hand"))
        for d in (original, hand):
            os.makedirs(d)
        for name in names:
            shutil.copy(os.path.join(folder, name), os.path.join(original, name))
        run = subprocess.run([bench, original, "--out", engine, "--replace", source, target], capture_output=True,
                             text=True)
        if run.returncode != 0:
            print(run.stdout + run.stderr)
            return 1
        print(run.stdout.strip().splitlines()[-1])
        # Files the colour service refused (shared use instances, scripts...)
        # must come back as they were; they are counted apart.
        refused = {}
        for line in run.stderr.splitlines():
            fields = line.split("\t")
            if len(fields) == 4 and fields[0] == "finding" and fields[2].endswith("unsupported"):
                refused[os.path.basename(fields[1]).split("-", 1)[1]] = fields[3]
        # batch_bench numbers its copies in the order it found them.
        produced = {}
        for copy in os.listdir(engine):
            produced[copy.split("-", 1)[1]] = os.path.join(engine, copy)
        recoloured = passed = failed = untouched = skipped = 0
        for name in names:
            if name in refused:
                skipped += 1
                if open(produced[name], "rb").read() != open(os.path.join(original, name), "rb").read():
                    failed += 1
                    print("refused but changed:", name)
                continue
            text = open(os.path.join(original, name), encoding="utf-8").read()
            by_hand = recolour_by_hand(text, source, target)
            hand_path = os.path.join(hand, name)
            open(hand_path, "w", encoding="utf-8").write(by_hand)
            out = open(produced[name], encoding="utf-8").read()
            if by_hand == text:
                if out == text:
                    untouched += 1
                else:
                    failed += 1
                    print("changed without the colour:", name)
                continue
            recoloured += 1
            bad = differing(render(produced[name]), render(hand_path))
            w, h, _ = render(hand_path)
            if bad <= w * h // 200:
                passed += 1
            else:
                failed += 1
                print("%s: %d of %d pixels differ" % (name, bad, w * h))
        print("%d files, %d recoloured, %d passed, %d failed, %d untouched byte-identical, %d refused and unchanged" %
              (len(names), recoloured, passed, failed, untouched, skipped))
        return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
