"""Glyph outlines read straight from a TrueType font file.

Only what the letters, digits and a few signs need: the tables head, cmap
(format 4), loca and glyf, simple and composite glyphs (composites by offset
only). Outlines come back as contours of (x, y, on_curve) points in font
units, y up.
"""

import struct


class Font:
    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        count = struct.unpack_from(">H", self.data, 4)[0]
        self.tables = {}
        for i in range(count):
            tag, _, offset, length = struct.unpack_from(">4sIII", self.data, 12 + 16 * i)
            self.tables[tag.decode("latin-1")] = (offset, length)
        head = self.tables["head"][0]
        self.units_per_em = struct.unpack_from(">H", self.data, head + 18)[0]
        self.long_loca = struct.unpack_from(">h", self.data, head + 50)[0] == 1
        self.glyph_count = struct.unpack_from(">H", self.data, self.tables["maxp"][0] + 4)[0]
        self.cmap = self._read_cmap()

    def _read_cmap(self):
        base = self.tables["cmap"][0]
        count = struct.unpack_from(">H", self.data, base + 2)[0]
        chosen = None
        for i in range(count):
            platform, encoding, offset = struct.unpack_from(">HHI", self.data, base + 4 + 8 * i)
            if (platform, encoding) in ((3, 1), (0, 3), (0, 4)):
                if struct.unpack_from(">H", self.data, base + offset)[0] == 4:
                    chosen = base + offset
                    break
        if chosen is None:
            raise ValueError("the font has no Unicode character map of format 4")
        segments = struct.unpack_from(">H", self.data, chosen + 6)[0] // 2
        ends = chosen + 14
        starts = ends + 2 * segments + 2
        deltas = starts + 2 * segments
        ranges = deltas + 2 * segments
        table = {}
        for s in range(segments):
            end = struct.unpack_from(">H", self.data, ends + 2 * s)[0]
            start = struct.unpack_from(">H", self.data, starts + 2 * s)[0]
            delta = struct.unpack_from(">h", self.data, deltas + 2 * s)[0]
            range_offset = struct.unpack_from(">H", self.data, ranges + 2 * s)[0]
            for code in range(start, min(end, 0xFFFE) + 1):
                if range_offset == 0:
                    glyph = (code + delta) & 0xFFFF
                else:
                    at = ranges + 2 * s + range_offset + 2 * (code - start)
                    glyph = struct.unpack_from(">H", self.data, at)[0]
                    if glyph:
                        glyph = (glyph + delta) & 0xFFFF
                if glyph:
                    table[code] = glyph
        return table

    def _glyph_range(self, index):
        loca = self.tables["loca"][0]
        if self.long_loca:
            a, b = struct.unpack_from(">II", self.data, loca + 4 * index)
        else:
            a, b = struct.unpack_from(">HH", self.data, loca + 2 * index)
            a, b = a * 2, b * 2
        glyf = self.tables["glyf"][0]
        return glyf + a, b - a

    def contours(self, character):
        glyph = self.cmap.get(ord(character))
        if glyph is None:
            raise KeyError("the font has no glyph for %r" % character)
        return self._contours(glyph, 0)

    def _contours(self, index, depth):
        if depth > 8:
            raise ValueError("composite glyphs nest too deep")
        at, length = self._glyph_range(index)
        if length == 0:
            return []
        count = struct.unpack_from(">h", self.data, at)[0]
        if count >= 0:
            return self._simple(at, count)
        return self._composite(at + 10, depth)

    def _simple(self, at, count):
        p = at + 10
        ends = list(struct.unpack_from(">%dH" % count, self.data, p))
        p += 2 * count
        instructions = struct.unpack_from(">H", self.data, p)[0]
        p += 2 + instructions
        total = ends[-1] + 1 if ends else 0
        flags = []
        while len(flags) < total:
            flag = self.data[p]
            p += 1
            flags.append(flag)
            if flag & 8:
                repeat = self.data[p]
                p += 1
                flags.extend([flag] * repeat)
        flags = flags[:total]
        xs = []
        value = 0
        for flag in flags:
            if flag & 2:
                step = self.data[p]
                p += 1
                value += step if flag & 16 else -step
            elif not flag & 16:
                value += struct.unpack_from(">h", self.data, p)[0]
                p += 2
            xs.append(value)
        ys = []
        value = 0
        for flag in flags:
            if flag & 4:
                step = self.data[p]
                p += 1
                value += step if flag & 32 else -step
            elif not flag & 32:
                value += struct.unpack_from(">h", self.data, p)[0]
                p += 2
            ys.append(value)
        result = []
        first = 0
        for end in ends:
            result.append([(xs[i], ys[i], bool(flags[i] & 1)) for i in range(first, end + 1)])
            first = end + 1
        return result

    def _composite(self, p, depth):
        result = []
        while True:
            flags, glyph = struct.unpack_from(">HH", self.data, p)
            p += 4
            if flags & 1:
                dx, dy = struct.unpack_from(">hh", self.data, p)
                p += 4
            else:
                dx, dy = struct.unpack_from(">bb", self.data, p)
                p += 2
            if not flags & 2:
                raise ValueError("composite glyphs placed by points are not read")
            if flags & 8:
                p += 2
            elif flags & 0x40:
                p += 4
            elif flags & 0x80:
                p += 8
            for contour in self._contours(glyph, depth + 1):
                result.append([(x + dx, y + dy, on) for x, y, on in contour])
            if not flags & 0x20:
                return result


def quadratic_segments(contour):
    """A closed contour of on- and off-curve points as a start point and a
    list of ('L', end) and ('Q', control, end) segments."""
    points = list(contour)
    if not points:
        return None, []
    # Start on an on-curve point; a contour of only off-curve points starts
    # at the midpoint of its first two.
    start_index = next((i for i, p in enumerate(points) if p[2]), None)
    if start_index is None:
        a, b = points[0], points[1]
        points.insert(0, ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2, True))
        start_index = 0
    points = points[start_index:] + points[:start_index]
    start = (points[0][0], points[0][1])
    segments = []
    control = None
    for x, y, on in points[1:] + [points[0]]:
        if on:
            if control is None:
                segments.append(("L", (x, y)))
            else:
                segments.append(("Q", control, (x, y)))
                control = None
        else:
            if control is not None:
                middle = ((control[0] + x) / 2, (control[1] + y) / 2)
                segments.append(("Q", control, middle))
            control = (x, y)
    return start, segments
