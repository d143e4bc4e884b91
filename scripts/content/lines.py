"""The line twins of the Element Library: each symbol drawn again as a line
icon, centre lines on the 24 grid that the writer strokes 2 units wide with
round caps and joins. A symbol made of bars (a check, a plus, an arrow, a
letter) becomes open strokes along the middle of its bars; a solid figure
(a circle, a star, a heart) becomes its outline, drawn half a stroke inside
the filled one so that the two cover the same ground; details inside a
figure become strokes of their own rather than cut-outs.

`line_twins(groups)` gives, for every element of the groups that have
twins, the path to stroke."""

import math

import elements  # noqa: F401  (gives Path its mirror image)
from paths import Path, circle, polygon, regular

C = 12.0
# Where the letters stand: centre lines from the cap line to the baseline,
# so that with the stroke they cover the filled letters' cap height.
CAP, BASE = 4.5, 17.5
MID = (CAP + BASE) / 2


def seg(x1, y1, x2, y2):
    return Path().move(x1, y1).line(x2, y2)


def poly(points, closed=False):
    p = Path().move(*points[0])
    for point in points[1:]:
        p.line(*point)
    return p.close() if closed else p


def dot(x, y):
    # A stroke of no length: the round caps make it a dot as wide as a line.
    return Path().move(x, y).line(x + 0.01, y)


def join(*paths):
    out = Path()
    for p in paths:
        out.extend(p)
    return out


def outline(element, scale=0.9):
    """A solid figure as its outline, pulled towards the centre by about
    half a stroke."""
    return element.path.transformed(scale=scale)


def turned(path, angle):
    return path.transformed(angle=angle)


# Letters and digits ---------------------------------------------------------

def bowl(x, top, bottom, right=True):
    """A half-round bowl from (x, top) to (x, bottom)."""
    r = (bottom - top) / 2
    return Path().move(x, top).arc(r, x, bottom, 0, 1 if right else 0)


def letters():
    L, R = 7.0, 17.0
    g = {}
    leg = lambda y: 6.0 + (BASE - y) / (BASE - CAP) * 6.0
    g["A"] = join(poly([(6.0, BASE), (C, CAP), (18.0, BASE)]), seg(leg(13.5), 13.5, 24.0 - leg(13.5), 13.5))
    g["B"] = Path().move(L, 11.0).line(12.0, 11.0).arc(3.25, 12.0, CAP, 0, 0).line(L, CAP).line(L, BASE) \
        .line(12.5, BASE).arc(3.25, 12.5, 11.0, 0, 0)
    a = math.radians(45.0)
    r = (BASE - CAP) / 2
    g["C"] = Path().move(C + r * math.cos(a), MID - r * math.sin(a)).arc(r, C + r * math.cos(a), MID + r * math.sin(a),
                                                                        1, 0)
    g["D"] = Path().move(L, CAP).line(10.0, CAP).arc(r, 10.0, BASE).line(L, BASE).close()
    g["E"] = join(poly([(R, CAP), (L, CAP), (L, BASE), (R, BASE)]), seg(L, MID, 15.0, MID))
    g["F"] = join(poly([(R, CAP), (L, CAP), (L, BASE)]), seg(L, MID, 15.0, MID))
    a = math.radians(40.0)
    g["G"] = Path().move(C + r * math.cos(a), MID - r * math.sin(a)).arc(r, C + r, MID, 1, 0).line(13.0, MID)
    g["H"] = join(seg(L, CAP, L, BASE), seg(R, CAP, R, BASE), seg(L, MID, R, MID))
    g["I"] = join(seg(C, CAP, C, BASE), seg(9.0, CAP, 15.0, CAP), seg(9.0, BASE, 15.0, BASE))
    g["J"] = Path().move(15.0, CAP).line(15.0, BASE).arc(3.75, 7.5, BASE)
    g["K"] = join(seg(L, CAP, L, BASE), seg(R, CAP, L, 12.5), seg(10.3, 10.0, R, BASE))
    g["L"] = poly([(L, CAP), (L, BASE), (16.0, BASE)])
    g["M"] = poly([(6.0, BASE), (6.0, CAP), (C, 12.5), (18.0, CAP), (18.0, BASE)])
    g["N"] = poly([(L, BASE), (L, CAP), (R, BASE), (R, CAP)])
    g["O"] = circle(C, MID, r)
    g["P"] = Path().move(L, BASE).line(L, CAP).line(12.5, CAP).arc(3.5, 12.5, 11.5).line(L, 11.5)
    g["Q"] = join(circle(C, MID, r), seg(13.5, 15.0, 18.5, 20.5))
    g["R"] = join(Path().move(L, BASE).line(L, CAP).line(12.5, CAP).arc(3.5, 12.5, 11.5).line(L, 11.5),
                  seg(12.0, 11.5, R, BASE))
    g["S"] = Path().move(16.5, 6.5).cubic(15.5, 5.0, 14.0, CAP, 12.0, CAP).cubic(9.5, CAP, 7.5, 5.8, 7.5, 7.8) \
        .cubic(7.5, 12.0, 16.5, 10.0, 16.5, 14.2).cubic(16.5, 16.2, 14.5, BASE, 12.0, BASE) \
        .cubic(10.0, BASE, 8.3, 16.8, 7.3, 15.3)
    g["T"] = join(seg(6.0, CAP, 18.0, CAP), seg(C, CAP, C, BASE))
    g["U"] = Path().move(L, CAP).line(L, 12.5).arc(5.0, R, 12.5, 0, 0).line(R, CAP)
    g["V"] = poly([(6.0, CAP), (C, BASE), (18.0, CAP)])
    g["W"] = poly([(3.5, CAP), (7.2, BASE), (C, 8.5), (16.8, BASE), (20.5, CAP)])
    g["X"] = join(seg(6.5, CAP, 17.5, BASE), seg(17.5, CAP, 6.5, BASE))
    g["Y"] = join(poly([(6.0, CAP), (C, 11.5), (18.0, CAP)]), seg(C, 11.5, C, BASE))
    g["Z"] = poly([(L, CAP), (R, CAP), (L, BASE), (R, BASE)])
    g["0"] = Path().ellipse(C, MID, 5.0, r)
    g["1"] = join(poly([(8.5, 7.0), (12.5, CAP), (12.5, BASE)]), seg(8.5, BASE, 16.5, BASE))
    g["2"] = Path().move(7.5, 8.0).cubic(7.5, 5.8, 9.5, CAP, 12.0, CAP).cubic(14.5, CAP, 16.5, 5.9, 16.5, 8.3) \
        .cubic(16.5, 11.3, 13.5, 13.0, 7.5, BASE).line(16.5, BASE)
    g["3"] = Path().move(7.5, 5.5).cubic(8.5, 4.8, 10.0, CAP, 11.8, CAP).cubic(14.5, CAP, 16.0, 5.8, 16.0, 7.7) \
        .cubic(16.0, 9.7, 14.3, 10.8, 11.5, 10.8).cubic(14.8, 10.8, 16.5, 12.1, 16.5, 14.2) \
        .cubic(16.5, 16.3, 14.6, BASE, 11.8, BASE).cubic(10.0, BASE, 8.5, 17.1, 7.3, 16.3)
    g["4"] = join(seg(14.5, BASE, 14.5, CAP), poly([(14.5, CAP), (6.5, 14.0), (17.5, 14.0)]))
    g["5"] = Path().move(16.0, CAP).line(8.5, CAP).line(7.8, 10.6).cubic(8.8, 10.1, 10.0, 9.8, 11.5, 9.8) \
        .cubic(14.5, 9.8, 16.5, 11.5, 16.5, 13.7).cubic(16.5, 16.0, 14.5, BASE, 11.7, BASE) \
        .cubic(9.9, BASE, 8.4, 17.0, 7.3, 16.1)
    six = Path().move(15.5, 5.2).cubic(14.5, 4.7, 13.4, CAP, 12.3, CAP).cubic(9.0, CAP, 7.5, 7.5, 7.5, 11.5) \
        .cubic(7.5, 15.3, 9.3, BASE, 12.0, BASE).cubic(14.7, BASE, 16.5, 15.7, 16.5, 13.5) \
        .cubic(16.5, 11.3, 14.7, 9.8, 12.2, 9.8).cubic(10.0, 9.8, 8.3, 10.8, 7.6, 12.5)
    g["6"] = six
    g["7"] = poly([(L, CAP), (R, CAP), (10.5, BASE)])
    g["8"] = join(Path().ellipse(C, 7.75, 3.75, 3.25), Path().ellipse(C, 14.25, 4.5, 3.25))
    g["9"] = six.transformed(angle=180.0, about=(C, MID))
    return g


# Shapes and symbols ---------------------------------------------------------

def arrow_line(angle=0.0, length=8.0, head=7.0):
    body = join(seg(C - length, C, C + length, C), poly([(C + length - head, C - head), (C + length, C),
                                                         (C + length - head, C + head)]))
    return turned(body, angle)


def small_arrow(angle):
    return turned(join(seg(7.5, C, 16.5, C), poly([(12.5, 8.0), (16.5, C), (12.5, 16.0)])), angle)


def ring_of(container):
    return circle(C, C, 9.5) if container == "circle" else Path().rect(3.0, 3.0, 18.0, 18.0, 2.5)


def symbol_lines(by_name):
    y = {}
    y["plus"] = join(seg(C, 5.0, C, 19.0), seg(5.0, C, 19.0, C))
    y["minus"] = seg(5.0, C, 19.0, C)
    y["multiply"] = join(seg(6.0, 6.0, 18.0, 18.0), seg(18.0, 6.0, 6.0, 18.0))
    y["divide"] = join(seg(5.0, C, 19.0, C), circle(C, 6.0, 1.0), circle(C, 18.0, 1.0))
    y["equals"] = join(seg(5.0, 9.0, 19.0, 9.0), seg(5.0, 15.0, 19.0, 15.0))
    y["check"] = poly([(4.0, 12.5), (9.5, 18.0), (20.0, 6.5)])
    small = {
        "check": poly([(8.0, 12.3), (10.8, 15.0), (16.0, 9.5)]),
        "cross": join(seg(9.0, 9.0, 15.0, 15.0), seg(15.0, 9.0, 9.0, 15.0)),
        "plus": join(seg(C, 8.0, C, 16.0), seg(8.0, C, 16.0, C)),
        "minus": seg(8.0, C, 16.0, C),
    }
    for container in ("circle", "square"):
        for mark, lines in small.items():
            y["%s-%s" % (mark, container)] = join(ring_of(container), lines)
    for name, angle in (("right", 0), ("down-right", 45), ("down", 90), ("down-left", 135), ("left", 180),
                        ("up-left", 225), ("up", 270), ("up-right", 315)):
        y["arrow-" + name] = arrow_line(angle, 7.5 if angle % 90 else 8.0)
    for name, angle in (("right", 0), ("down", 90), ("left", 180), ("up", 270)):
        y["chevron-" + name] = turned(poly([(9.0, 5.0), (16.0, C), (9.0, 19.0)]), angle)
        y["chevron-double-" + name] = turned(join(poly([(5.5, 6.0), (11.5, C), (5.5, 18.0)]),
                                                  poly([(12.5, 6.0), (18.5, C), (12.5, 18.0)])), angle)
        y["arrow-circle-" + name] = join(circle(C, C, 9.5), small_arrow(angle))
    y["play"] = polygon([(7.0, 4.5), (19.0, C), (7.0, 19.5)])
    y["pause"] = Path().rect(6.0, 4.5, 4.0, 15.0, 1.0).rect(14.0, 4.5, 4.0, 15.0, 1.0)
    y["stop"] = Path().rect(5.0, 5.0, 14.0, 14.0, 1.5)
    y["record"] = circle(C, C, 7.0)
    y["next"] = join(polygon([(5.0, 5.0), (15.0, C), (5.0, 19.0)]), seg(19.0, 5.0, 19.0, 19.0))
    y["previous"] = y["next"].mirrored()
    y["fast-forward"] = join(polygon([(3.0, 6.0), (11.5, C), (3.0, 18.0)]), polygon([(12.5, 6.0), (21.0, C), (12.5, 18.0)]))
    y["rewind"] = y["fast-forward"].mirrored()
    y["eject"] = join(polygon([(C, 4.0), (20.0, 13.0), (4.0, 13.0)]), seg(4.0, 18.5, 20.0, 18.5))
    y["alert-triangle"] = join(polygon([(C, 3.0), (21.5, 19.5), (2.5, 19.5)]), seg(C, 9.0, C, 13.5), dot(C, 16.5))
    y["alert-circle"] = join(circle(C, C, 9.5), seg(C, 7.5, C, 12.5), dot(C, 16.0))
    y["alert-octagon"] = join(polygon(regular(8, 10.0, start=-67.5)), seg(C, 7.5, C, 12.5), dot(C, 16.0))
    y["info-circle"] = join(circle(C, C, 9.5), seg(C, 11.0, C, 16.5), dot(C, 7.5))
    y["menu"] = join(seg(4.0, 6.0, 20.0, 6.0), seg(4.0, C, 20.0, C), seg(4.0, 18.0, 20.0, 18.0))
    grid = Path()
    for x, yy in ((3.5, 3.5), (13.5, 3.5), (3.5, 13.5), (13.5, 13.5)):
        grid.rect(x, yy, 7.0, 7.0, 1.0)
    y["grid"] = grid
    y["list"] = join(*[join(dot(4.5, row), seg(9.0, row, 20.0, row)) for row in (6.0, C, 18.0)])
    y["dots-horizontal"] = join(circle(5.0, C, 1.0), circle(C, C, 1.0), circle(19.0, C, 1.0))
    y["dots-vertical"] = join(circle(C, 5.0, 1.0), circle(C, C, 1.0), circle(C, 19.0, 1.0))
    y["home"] = join(poly([(3.0, 11.0), (C, 3.5), (21.0, 11.0)]), poly([(5.5, 9.0), (5.5, 20.5), (18.5, 20.5), (18.5, 9.0)]),
                     poly([(10.0, 20.5), (10.0, 15.0), (14.0, 15.0), (14.0, 20.5)]))
    y["search"] = join(circle(10.5, 10.5, 6.5), seg(15.2, 15.2, 20.5, 20.5))
    y["flag"] = join(seg(5.0, 21.0, 5.0, 3.0), poly([(5.0, 4.0), (19.0, 4.0), (15.5, 9.0), (19.0, 14.0), (5.0, 14.0)]))
    pin = Path().move(C, 21.5).cubic(8.3, 17.0, 5.5, 13.2, 5.5, 9.5).arc(6.5, 18.5, 9.5)
    pin.cubic(18.5, 13.2, 15.7, 17.0, C, 21.5).close()
    y["map-pin"] = join(pin, circle(C, 9.5, 2.5))
    y["envelope"] = join(Path().rect(3.0, 5.0, 18.0, 14.0, 2.0), poly([(3.5, 7.0), (C, 13.0), (20.5, 7.0)]))
    y["lock"] = join(Path().rect(4.5, 11.0, 15.0, 10.0, 2.0),
                     Path().move(8.0, 11.0).line(8.0, 7.5).arc(4.0, 16.0, 7.5).line(16.0, 11.0), dot(C, 16.0))
    y["user"] = join(circle(C, 7.5, 4.0), Path().move(4.0, 21.0).cubic(4.0, 16.5, 7.5, 14.0, C, 14.0)
                     .cubic(16.5, 14.0, 20.0, 16.5, 20.0, 21.0))
    y["clock"] = join(circle(C, C, 9.5), poly([(C, 6.5), (C, C), (15.5, 14.5)]))
    y["calendar"] = join(Path().rect(3.5, 5.0, 17.0, 16.0, 2.0), seg(3.5, 10.0, 20.5, 10.0), seg(8.0, 3.0, 8.0, 7.0),
                         seg(16.0, 3.0, 16.0, 7.0))
    for name, bars in (("battery-full", 4), ("battery-half", 2), ("battery-empty", 0)):
        b = join(Path().rect(3.0, 8.5, 15.5, 7.0, 1.5), seg(21.0, 10.75, 21.0, 13.25))
        for i in range(bars):
            b.extend(seg(6.25 + 3.0 * i, 11.0, 6.25 + 3.0 * i, 13.0))
        y[name] = b
    y["signal"] = join(*[seg(4.5 + 5.0 * i, 20.0, 4.5 + 5.0 * i, 16.0 - 4.0 * i) for i in range(4)])
    wifi = dot(C, 19.0)
    for radius in (6.5, 11.5):
        k = radius * math.cos(math.radians(45.0))
        wifi.extend(Path().move(C - k, 19.5 - k).arc(radius, C + k, 19.5 - k))
    y["wifi"] = wifi
    y["power"] = join(Path().move(16.0, 6.07).arc(8.0, 8.0, 6.07, 1, 1), seg(C, 3.0, C, 12.0))
    y["download"] = join(seg(C, 3.5, C, 15.0), poly([(7.0, 10.0), (C, 15.0), (17.0, 10.0)]), seg(4.5, 20.0, 19.5, 20.0))
    y["upload"] = join(seg(C, 15.0, C, 3.5), poly([(7.0, 8.5), (C, 3.5), (17.0, 8.5)]), seg(4.5, 20.0, 19.5, 20.0))
    y["trash"] = join(seg(3.5, 6.0, 20.5, 6.0), poly([(9.0, 6.0), (9.0, 3.5), (15.0, 3.5), (15.0, 6.0)]),
                      poly([(5.5, 6.0), (6.8, 21.0), (17.2, 21.0), (18.5, 6.0)]))
    y["document"] = join(poly([(6.0, 2.5), (14.0, 2.5), (18.5, 7.0), (18.5, 21.5), (6.0, 21.5)], closed=True),
                         poly([(14.0, 2.5), (14.0, 7.0), (18.5, 7.0)]), seg(9.0, 12.0, 15.5, 12.0),
                         seg(9.0, 15.5, 15.5, 15.5), seg(9.0, 18.5, 12.5, 18.5))
    y["image"] = join(Path().rect(3.0, 4.5, 18.0, 15.0, 2.0),
                      poly([(3.5, 17.0), (9.0, 11.5), (13.0, 15.5), (15.5, 13.0), (20.5, 18.0)]), circle(15.5, 9.0, 1.5))
    sun = circle(C, C, 4.0)
    for i in range(8):
        a = math.radians(45.0 * i)
        sun.extend(seg(C + 7.0 * math.cos(a), C + 7.0 * math.sin(a), C + 9.5 * math.cos(a), C + 9.5 * math.sin(a)))
    y["sun"] = sun
    # A thin figure: its outline would carry more ink than the figure, so it
    # is drawn as the stroke it stands for.
    y["lightning"] = poly([(14.0, 2.5), (6.5, 13.0), (17.0, 11.0), (9.5, 21.5)])
    y["eye"] = join(Path().move(2.5, C).quad(C, 1.5, 21.5, C).quad(C, 22.5, 2.5, C).close(), circle(C, C, 3.0))
    y["gear"] = join(gear_outline(), circle(C, C, 3.0))
    return y


def gear_outline(teeth=8, outer=9.5, inner=7.2):
    pts = []
    step = 360.0 / teeth
    for i in range(teeth):
        a = -90.0 + i * step
        for da, r in ((-step * 0.32, inner), (-step * 0.18, outer), (step * 0.18, outer), (step * 0.32, inner)):
            pts.append((C + r * math.cos(math.radians(a + da)), C + r * math.sin(math.radians(a + da))))
    return polygon(pts)


def line_twins(groups):
    """Name -> centre-line path for every element of the groups with twins;
    a solid figure without a drawing of its own gets its outline."""
    glyphs = letters()
    out = {}
    for e in groups["Letters Numbers"]:
        key = e.name.split("-", 1)[1].upper()
        out[e.name] = glyphs[key]
    thin = {"star-4": 0.8}
    for e in groups["Shapes"]:
        out[e.name] = outline(e, thin.get(e.name, 0.9))
    symbols = {e.name: e for e in groups["Symbols"]}
    drawn = symbol_lines(symbols)
    for name, e in symbols.items():
        out[name] = drawn.get(name) or outline(e)
    return out
