"""Path data built from geometry: polygons, stars, arcs and curves in
absolute coordinates, which can be moved, turned and scaled as a whole and
written as SVG path data with two decimals at most."""

import math


def number(value):
    text = "%.2f" % value
    text = text.rstrip("0").rstrip(".")
    return "0" if text in ("-0", "") else text


class Path:
    def __init__(self):
        self.commands = []

    # Building ------------------------------------------------------------
    def move(self, x, y):
        self.commands.append(("M", (x, y)))
        return self

    def line(self, x, y):
        self.commands.append(("L", (x, y)))
        return self

    def quad(self, cx, cy, x, y):
        self.commands.append(("Q", (cx, cy), (x, y)))
        return self

    def cubic(self, ax, ay, bx, by, x, y):
        self.commands.append(("C", (ax, ay), (bx, by), (x, y)))
        return self

    def arc(self, r, x, y, large=0, sweep=1, ry=None, turn=0.0):
        self.commands.append(("A", r, r if ry is None else ry, turn, large, sweep, (x, y)))
        return self

    def close(self):
        self.commands.append(("Z",))
        return self

    def extend(self, other):
        self.commands.extend(other.commands)
        return self

    def polygon(self, points):
        self.move(*points[0])
        for p in points[1:]:
            self.line(*p)
        return self.close()

    def circle(self, cx, cy, r, clockwise=True):
        s = 1 if clockwise else 0
        self.move(cx - r, cy)
        self.arc(r, cx + r, cy, 1, s)
        self.arc(r, cx - r, cy, 1, s)
        return self.close()

    def ellipse(self, cx, cy, rx, ry, clockwise=True):
        s = 1 if clockwise else 0
        self.move(cx - rx, cy)
        self.arc(rx, cx + rx, cy, 1, s, ry)
        self.arc(rx, cx - rx, cy, 1, s, ry)
        return self.close()

    def rect(self, x, y, w, h, r=0.0, clockwise=True):
        if r <= 0:
            pts = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
            return self.polygon(pts if clockwise else pts[::-1])
        r = min(r, w / 2, h / 2)
        if clockwise:
            self.move(x + r, y).line(x + w - r, y).arc(r, x + w, y + r)
            self.line(x + w, y + h - r).arc(r, x + w - r, y + h)
            self.line(x + r, y + h).arc(r, x, y + h - r)
            self.line(x, y + r).arc(r, x + r, y)
        else:
            self.move(x + r, y).arc(r, x, y + r, 0, 0).line(x, y + h - r)
            self.arc(r, x + r, y + h, 0, 0).line(x + w - r, y + h)
            self.arc(r, x + w, y + h - r, 0, 0).line(x + w, y + r)
            self.arc(r, x + w - r, y, 0, 0)
        return self.close()

    # Transforming --------------------------------------------------------
    def transformed(self, scale=1.0, angle=0.0, dx=0.0, dy=0.0, about=(12.0, 12.0)):
        """Scaled and turned (degrees, clockwise on screen) about a point,
        then moved."""
        c, s = math.cos(math.radians(angle)), math.sin(math.radians(angle))
        ox, oy = about

        def point(p):
            x, y = (p[0] - ox) * scale, (p[1] - oy) * scale
            return (ox + x * c - y * s + dx, oy + x * s + y * c + dy)

        out = Path()
        for command in self.commands:
            kind = command[0]
            if kind == "A":
                _, rx, ry, turn, large, sweep, end = command
                out.commands.append(("A", rx * abs(scale), ry * abs(scale), turn + angle, large, sweep, point(end)))
            elif kind == "Z":
                out.commands.append(command)
            else:
                out.commands.append((kind,) + tuple(point(p) for p in command[1:]))
        return out

    # Writing -------------------------------------------------------------
    def data(self):
        parts = []
        for command in self.commands:
            kind = command[0]
            if kind == "Z":
                parts.append("Z")
            elif kind == "A":
                _, rx, ry, turn, large, sweep, end = command
                parts.append("A%s %s %s %d %d %s %s" % (number(rx), number(ry), number(turn % 360), large, sweep,
                                                        number(end[0]), number(end[1])))
            else:
                parts.append(kind + " ".join("%s %s" % (number(p[0]), number(p[1])) for p in command[1:]))
        return "".join(parts)


def regular(n, r, cx=12.0, cy=12.0, start=-90.0):
    return [(cx + r * math.cos(math.radians(start + 360.0 * i / n)),
             cy + r * math.sin(math.radians(start + 360.0 * i / n))) for i in range(n)]


def star(n, outer, inner, cx=12.0, cy=12.0, start=-90.0):
    points = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.radians(start + 180.0 * i / n)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return points


def polygon(points):
    return Path().polygon(points)


def circle(cx, cy, r, clockwise=True):
    return Path().circle(cx, cy, r, clockwise)


def annulus_sector(cx, cy, r_out, r_in, a0, a1):
    """A thick arc between two angles (degrees, clockwise from +x)."""
    def at(r, a):
        return (cx + r * math.cos(math.radians(a)), cy + r * math.sin(math.radians(a)))
    large = 1 if (a1 - a0) % 360 > 180 else 0
    p = Path().move(*at(r_out, a0)).arc(r_out, *at(r_out, a1), large, 1)
    p.line(*at(r_in, a1)).arc(r_in, *at(r_in, a0), large, 0)
    return p.close()
