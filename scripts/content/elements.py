"""The Element Library's shapes and symbols, each one path on a 24 x 24
canvas, and its coloured extras. Every element is a function of plain
geometry; `holes` marks a path whose inner figures are cut out (even-odd)."""

import math

from paths import Path, annulus_sector, circle, number, polygon, regular, star

C = 12.0


class Element:
    def __init__(self, name, path, holes=False):
        self.name = name
        self.path = path
        self.holes = holes


def plus_points(arm, half, cx=C, cy=C):
    a, h = arm, half
    return [(cx - h, cy - a), (cx + h, cy - a), (cx + h, cy - h), (cx + a, cy - h), (cx + a, cy + h), (cx + h, cy + h),
            (cx + h, cy + a), (cx - h, cy + a), (cx - h, cy + h), (cx - a, cy + h), (cx - a, cy - h), (cx - h, cy - h)]


def plus(arm=9.0, half=2.0):
    return polygon(plus_points(arm, half))


def cross(arm=9.0, half=2.0):
    return plus(arm, half).transformed(angle=45)


def minus(arm=9.0, half=2.0):
    return Path().rect(C - arm, C - half, 2 * arm, 2 * half)


def check_points():
    return [(3.0, 12.5), (5.8, 9.7), (9.5, 13.4), (18.2, 4.7), (21.0, 7.5), (9.5, 19.0)]


def check(scale=1.0):
    return polygon(check_points()).transformed(scale=scale)


def arrow(angle=0.0, scale=1.0):
    # Pointing right; turned for the other directions.
    pts = [(3.0, 10.0), (12.0, 10.0), (12.0, 4.0), (21.0, 12.0), (12.0, 20.0), (12.0, 14.0), (3.0, 14.0)]
    return polygon(pts).transformed(scale=scale, angle=angle)


def chevron(angle=0.0, dx=0.0):
    pts = [(8.0, 3.5), (17.5, 12.0), (8.0, 20.5), (5.5, 18.0), (12.5, 12.0), (5.5, 6.0)]
    return polygon(pts).transformed(angle=angle, dx=dx)


def double_chevron(angle=0.0):
    left = polygon([(4.0, 4.0), (12.0, 12.0), (4.0, 20.0), (2.0, 18.0), (8.0, 12.0), (2.0, 6.0)])
    right = polygon([(12.0, 4.0), (20.0, 12.0), (12.0, 20.0), (10.0, 18.0), (16.0, 12.0), (10.0, 6.0)])
    return left.extend(right).transformed(angle=angle)


def arrow_circle(angle=0.0):
    p = circle(C, C, 10.0)
    return p.extend(arrow(0, 0.62).transformed(angle=angle)), True


def media():
    out = []
    out.append(Element("play", polygon([(6.0, 3.0), (20.0, 12.0), (6.0, 21.0)])))
    out.append(Element("pause", Path().rect(5.0, 4.0, 5.0, 16.0).rect(14.0, 4.0, 5.0, 16.0)))
    out.append(Element("stop", Path().rect(4.0, 4.0, 16.0, 16.0, 1.0)))
    out.append(Element("record", circle(C, C, 8.0)))
    out.append(Element("next", polygon([(4.0, 4.0), (16.0, 12.0), (4.0, 20.0)]).extend(Path().rect(17.0, 4.0, 3.0, 16.0))))
    out.append(Element("previous", polygon([(20.0, 4.0), (8.0, 12.0), (20.0, 20.0)]).extend(Path().rect(4.0, 4.0, 3.0, 16.0))))
    out.append(Element("fast-forward", polygon([(2.0, 5.0), (12.0, 12.0), (2.0, 19.0)]).extend(
        polygon([(12.0, 5.0), (22.0, 12.0), (12.0, 19.0)]))))
    out.append(Element("rewind", polygon([(22.0, 5.0), (12.0, 12.0), (22.0, 19.0)]).extend(
        polygon([(12.0, 5.0), (2.0, 12.0), (12.0, 19.0)]))))
    out.append(Element("eject", polygon([(12.0, 3.0), (21.0, 14.0), (3.0, 14.0)]).extend(Path().rect(3.0, 17.0, 18.0, 3.5))))
    return out


def exclamation(cx=C, top=6.0, bottom=14.0, dot=17.5, half=1.5):
    return Path().rect(cx - half, top, 2 * half, bottom - top, half).extend(circle(cx, dot, half))


def gear(teeth=8, outer=10.5, inner=8.0, hole=3.2):
    pts = []
    step = 360.0 / teeth
    for i in range(teeth):
        a = -90.0 + i * step
        for da, r in ((-step * 0.32, inner), (-step * 0.18, outer), (step * 0.18, outer), (step * 0.32, inner)):
            pts.append((C + r * math.cos(math.radians(a + da)), C + r * math.sin(math.radians(a + da))))
    return polygon(pts).extend(circle(C, C, hole))


def heart(cx=C, top=7.0, scale=1.0):
    p = Path().move(12.0, 21.0)
    p.cubic(7.0, 17.0, 2.0, 13.5, 2.0, 8.5).cubic(2.0, 5.0, 4.6, 3.0, 7.2, 3.0)
    p.cubic(9.2, 3.0, 11.0, 4.2, 12.0, 6.0).cubic(13.0, 4.2, 14.8, 3.0, 16.8, 3.0)
    p.cubic(19.4, 3.0, 22.0, 5.0, 22.0, 8.5).cubic(22.0, 13.5, 17.0, 17.0, 12.0, 21.0).close()
    return p.transformed(scale=scale)


def drop():
    p = Path().move(12.0, 2.5).cubic(15.0, 7.0, 19.0, 10.5, 19.0, 14.5)
    p.arc(7.0, 5.0, 14.5, 1, 1).cubic(5.0, 10.5, 9.0, 7.0, 12.0, 2.5).close()
    return p


def cloud():
    p = Path().move(7.0, 19.0).arc(4.5, 6.0, 10.2, 0, 1).arc(6.0, 17.6, 9.0, 0, 1)
    p.arc(5.0, 17.5, 19.0, 0, 1).close()
    return p


def crescent():
    p = Path().move(14.0, 2.5).arc(9.5, 21.5, 16.0, 1, 0).arc(8.0, 14.0, 2.5, 0, 1).close()
    return p


def shield():
    p = Path().move(12.0, 2.0).line(20.0, 5.0).line(20.0, 11.0)
    p.cubic(20.0, 16.0, 16.5, 19.8, 12.0, 22.0).cubic(7.5, 19.8, 4.0, 16.0, 4.0, 11.0).line(4.0, 5.0).close()
    return p


def bubble(tail):
    # A rounded box with a pointed tail on the side named.
    p = Path()
    if tail == "bottom-left":
        p.move(5.0, 3.0).line(19.0, 3.0).arc(2.0, 21.0, 5.0).line(21.0, 14.0).arc(2.0, 19.0, 16.0)
        p.line(10.0, 16.0).line(5.0, 21.0).line(5.0, 16.0).arc(2.0, 3.0, 14.0).line(3.0, 5.0).arc(2.0, 5.0, 3.0)
        return p.close()
    if tail == "bottom-right":
        return bubble("bottom-left").transformed(scale=1.0).mirrored()
    raise ValueError(tail)


def _mirror(self):
    out = Path()
    for command in self.commands:
        kind = command[0]
        if kind == "A":
            _, rx, ry, turn, large, sweep, end = command
            out.commands.append(("A", rx, ry, -turn, large, 1 - sweep, (24.0 - end[0], end[1])))
        elif kind == "Z":
            out.commands.append(command)
        else:
            out.commands.append((kind,) + tuple((24.0 - p[0], p[1]) for p in command[1:]))
    return out


Path.mirrored = _mirror


def round_bubble():
    p = Path().move(7.0, 18.6).arc(9.5, 12.0, 20.0, 0, 0, 8.0).arc(9.5, 12.0, 4.0, 0, 0, 8.0)
    p.arc(9.5, 6.0, 17.6, 0, 0, 8.0).line(3.0, 21.5).close()
    return p


def shapes():
    s = []
    s.append(Element("circle", circle(C, C, 10.0)))
    s.append(Element("ellipse", Path().ellipse(C, C, 10.0, 6.5)))
    s.append(Element("square", Path().rect(3.0, 3.0, 18.0, 18.0)))
    s.append(Element("square-rounded", Path().rect(3.0, 3.0, 18.0, 18.0, 4.0)))
    s.append(Element("rectangle", Path().rect(2.0, 6.0, 20.0, 12.0)))
    s.append(Element("pill", Path().rect(2.0, 7.0, 20.0, 10.0, 5.0)))
    names = {3: "triangle", 5: "pentagon", 6: "hexagon", 7: "heptagon", 8: "octagon", 10: "decagon",
             12: "dodecagon"}
    for n, name in names.items():
        r = 11.0 if n > 3 else 10.5
        cy = C + (1.8 if n == 3 else 0.0)
        s.append(Element(name, polygon(regular(n, r, cy=cy))))
    s.append(Element("triangle-down", polygon(regular(3, 10.5, cy=C - 1.8, start=90.0))))
    s.append(Element("triangle-right-angle", polygon([(3.0, 3.0), (21.0, 21.0), (3.0, 21.0)])))
    s.append(Element("diamond", polygon([(12.0, 1.5), (22.5, 12.0), (12.0, 22.5), (1.5, 12.0)])))
    s.append(Element("kite", polygon([(12.0, 1.5), (19.5, 9.0), (12.0, 22.5), (4.5, 9.0)])))
    s.append(Element("parallelogram", polygon([(7.0, 5.0), (22.0, 5.0), (17.0, 19.0), (2.0, 19.0)])))
    s.append(Element("trapezoid", polygon([(7.0, 5.0), (17.0, 5.0), (22.0, 19.0), (2.0, 19.0)])))
    for n, inner in ((4, 3.6), (5, 4.6), (6, 5.6), (8, 6.0), (12, 7.5)):
        s.append(Element("star-%d" % n, polygon(star(n, 11.0, inner, cy=C + (0.6 if n == 5 else 0.0)))))
    s.append(Element("burst-16", polygon(star(16, 11.0, 8.6))))
    s.append(Element("ring", circle(C, C, 10.0).extend(circle(C, C, 5.5)), True))
    s.append(Element("frame-square", Path().rect(2.0, 2.0, 20.0, 20.0).rect(6.0, 6.0, 12.0, 12.0), True))
    s.append(Element("frame-rounded", Path().rect(2.0, 2.0, 20.0, 20.0, 4.5).rect(6.0, 6.0, 12.0, 12.0, 1.5), True))
    s.append(Element("frame-hexagon", polygon(regular(6, 11.0)).extend(polygon(regular(6, 6.5))), True))
    s.append(Element("semicircle", Path().move(2.0, 16.0).arc(10.0, 22.0, 16.0).close()))
    s.append(Element("quarter-circle", Path().move(3.0, 21.0).line(3.0, 3.0).arc(18.0, 21.0, 21.0).close()))
    s.append(Element("pie-three-quarters", Path().move(C, C).line(C, 2.0).arc(10.0, 2.0, C, 1, 1).close()))
    s.append(Element("crescent", crescent()))
    s.append(Element("heart", heart()))
    s.append(Element("drop", drop()))
    s.append(Element("cloud", cloud()))
    s.append(Element("shield", shield()))
    s.append(Element("cross", plus(10.0, 3.5)))
    s.append(Element("arrow-block-right", arrow(0)))
    s.append(Element("arrow-block-left", arrow(180)))
    s.append(Element("arrow-block-up", arrow(-90)))
    s.append(Element("arrow-block-down", arrow(90)))
    s.append(Element("callout-box", bubble("bottom-left")))
    s.append(Element("callout-box-right", bubble("bottom-right")))
    s.append(Element("callout-round", round_bubble()))
    s.append(Element("badge-ribbon", circle(C, 9.0, 7.0).extend(
        polygon([(7.5, 14.0), (10.5, 15.5), (9.0, 22.5), (7.0, 20.5), (4.5, 21.0)])).extend(
        polygon([(16.5, 14.0), (19.5, 21.0), (17.0, 20.5), (15.0, 22.5), (13.5, 15.5)]))))
    s.append(Element("badge-seal", polygon(star(12, 11.0, 9.0)).extend(circle(C, C, 5.5)), True))
    s.append(Element("tag", Path().move(2.0, 4.0).arc(2.0, 4.0, 2.0).line(11.0, 2.0).line(22.0, 13.0)
                     .line(13.0, 22.0).line(2.0, 11.0).close().extend(circle(7.0, 7.0, 1.8)), True))
    s.append(Element("bookmark", polygon([(5.0, 2.0), (19.0, 2.0), (19.0, 22.0), (12.0, 16.5), (5.0, 22.0)])))
    s.append(Element("arch", Path().move(4.0, 22.0).line(4.0, 11.0).arc(8.0, 20.0, 11.0).line(20.0, 22.0).close()))
    return s


def symbols():
    y = []
    y.append(Element("plus", plus()))
    y.append(Element("minus", minus()))
    y.append(Element("multiply", cross()))
    y.append(Element("divide", minus().extend(circle(C, 5.0, 2.2)).extend(circle(C, 19.0, 2.2))))
    y.append(Element("equals", Path().rect(3.0, 6.5, 18.0, 4.0).rect(3.0, 13.5, 18.0, 4.0)))
    y.append(Element("check", check()))
    disc = lambda: circle(C, C, 10.5)
    box = lambda: Path().rect(2.0, 2.0, 20.0, 20.0, 3.0)
    for outer_name, outer in (("circle", disc), ("square", box)):
        y.append(Element("check-" + outer_name, outer().extend(check(0.62)), True))
        y.append(Element("cross-" + outer_name, outer().extend(cross(6.0, 1.6)), True))
        y.append(Element("plus-" + outer_name, outer().extend(plus(6.0, 1.6)), True))
        y.append(Element("minus-" + outer_name, outer().extend(minus(6.0, 1.6)), True))
    for name, angle in (("right", 0), ("down-right", 45), ("down", 90), ("down-left", 135), ("left", 180),
                        ("up-left", 225), ("up", 270), ("up-right", 315)):
        y.append(Element("arrow-" + name, arrow(angle)))
    for name, angle in (("right", 0), ("down", 90), ("left", 180), ("up", 270)):
        y.append(Element("chevron-" + name, chevron(angle)))
        y.append(Element("chevron-double-" + name, double_chevron(angle)))
        path, holes = arrow_circle(angle)
        y.append(Element("arrow-circle-" + name, path, holes))
    y.extend(media())
    warning = polygon([(12.0, 2.0), (23.0, 21.0), (1.0, 21.0)]).extend(exclamation(top=8.5, bottom=15.0, dot=18.0, half=1.4))
    y.append(Element("alert-triangle", warning, True))
    y.append(Element("alert-circle", disc().extend(exclamation()), True))
    y.append(Element("alert-octagon", polygon(regular(8, 11.0, start=-67.5)).extend(exclamation()), True))
    info = disc().extend(Path().rect(10.5, 10.0, 3.0, 9.0, 1.5)).extend(circle(C, 6.5, 1.7))
    y.append(Element("info-circle", info, True))
    y.append(Element("menu", Path().rect(3.0, 5.0, 18.0, 3.0, 1.5).rect(3.0, 10.5, 18.0, 3.0, 1.5).rect(3.0, 16.0, 18.0, 3.0, 1.5)))
    y.append(Element("grid", Path().rect(3.0, 3.0, 8.0, 8.0, 1.0).rect(13.0, 3.0, 8.0, 8.0, 1.0)
                     .rect(3.0, 13.0, 8.0, 8.0, 1.0).rect(13.0, 13.0, 8.0, 8.0, 1.0)))
    lst = Path()
    for row in (5.0, 12.0, 19.0):
        lst.extend(circle(4.5, row, 1.8)).rect(8.5, row - 1.4, 13.0, 2.8, 1.4)
    y.append(Element("list", lst))
    y.append(Element("dots-horizontal", circle(5.0, C, 2.3).extend(circle(C, C, 2.3)).extend(circle(19.0, C, 2.3))))
    y.append(Element("dots-vertical", circle(C, 5.0, 2.3).extend(circle(C, C, 2.3)).extend(circle(C, 19.0, 2.3))))
    y.append(Element("home", polygon([(12.0, 2.5), (22.0, 11.5), (19.0, 11.5), (19.0, 21.0), (14.5, 21.0), (14.5, 15.0),
                                      (9.5, 15.0), (9.5, 21.0), (5.0, 21.0), (5.0, 11.5), (2.0, 11.5)])))
    search = circle(10.0, 10.0, 7.5).extend(circle(10.0, 10.0, 4.8)).extend(
        polygon([(14.6, 16.5), (16.5, 14.6), (22.0, 20.1), (20.1, 22.0)]))
    y.append(Element("search", search, True))
    y.append(Element("heart", heart()))
    y.append(Element("star", polygon(star(5, 11.0, 4.6, cy=12.6))))
    y.append(Element("flag", Path().rect(4.0, 2.0, 2.5, 20.0).move(7.5, 3.0).line(20.0, 3.0).line(16.5, 8.0)
                     .line(20.0, 13.0).line(7.5, 13.0).close()))
    pin = Path().move(12.0, 22.5).cubic(8.0, 17.5, 4.5, 13.5, 4.5, 9.5).arc(7.5, 19.5, 9.5)
    pin.cubic(19.5, 13.5, 16.0, 17.5, 12.0, 22.5).close().extend(circle(C, 9.5, 3.0))
    y.append(Element("map-pin", pin, True))
    mail = Path().rect(2.0, 5.0, 20.0, 14.0, 1.5).extend(polygon([(4.5, 7.5), (19.5, 7.5), (12.0, 13.0)]))
    y.append(Element("envelope", mail, True))
    lock = Path().rect(4.0, 10.0, 16.0, 12.0, 2.0).move(7.0, 10.0).line(7.0, 7.0).arc(5.0, 17.0, 7.0).line(17.0, 10.0)
    lock.line(14.5, 10.0).line(14.5, 7.0).arc(2.5, 9.5, 7.0, 0, 0).line(9.5, 10.0).close()
    y.append(Element("lock", lock.extend(circle(C, 16.0, 1.8)), True))
    user = circle(C, 7.5, 4.5).extend(Path().move(3.0, 21.5).cubic(3.0, 16.0, 7.0, 13.5, 12.0, 13.5)
                                     .cubic(17.0, 13.5, 21.0, 16.0, 21.0, 21.5).close())
    y.append(Element("user", user))
    clock = disc().extend(polygon([(11.0, 5.5), (13.0, 5.5), (13.0, 11.2), (17.0, 14.0), (15.9, 15.6), (11.0, 12.3)]))
    y.append(Element("clock", clock, True))
    cal = Path().rect(3.0, 4.0, 18.0, 18.0, 2.0).rect(5.5, 9.5, 13.0, 10.0).rect(7.0, 2.0, 2.5, 4.5, 1.0).rect(14.5, 2.0, 2.5, 4.5, 1.0)
    y.append(Element("calendar", cal, True))
    for name, level in (("battery-full", 1.0), ("battery-half", 0.5), ("battery-empty", 0.0)):
        b = Path().rect(2.0, 7.0, 18.0, 10.0, 1.5).rect(4.0, 9.0, 14.0, 6.0).rect(20.5, 10.0, 2.0, 4.0)
        if level > 0:
            b.rect(5.5, 10.5, 11.0 * level, 3.0)
        y.append(Element(name, b, True))
    sig = Path()
    for i, h in enumerate((5.0, 9.0, 13.0, 17.0)):
        sig.rect(3.0 + i * 5.0, 21.0 - h, 3.5, h, 0.8)
    y.append(Element("signal", sig))
    wifi = circle(C, 19.0, 2.0)
    for r in (6.5, 11.5):
        wifi.extend(annulus_sector(C, 19.5, r + 1.2, r - 1.2, 225.0, 315.0))
    y.append(Element("wifi", wifi))
    power = annulus_sector(C, 13.0, 9.5, 7.0, 300.0, 240.0).extend(Path().rect(10.75, 1.5, 2.5, 11.0, 1.25))
    y.append(Element("power", power))
    y.append(Element("download", polygon([(10.0, 2.0), (14.0, 2.0), (14.0, 10.0), (18.5, 10.0), (12.0, 17.0), (5.5, 10.0),
                                          (10.0, 10.0)]).extend(Path().rect(3.0, 19.0, 18.0, 3.0, 1.0))))
    y.append(Element("upload", polygon([(10.0, 17.0), (14.0, 17.0), (14.0, 9.0), (18.5, 9.0), (12.0, 2.0), (5.5, 9.0),
                                        (10.0, 9.0)]).extend(Path().rect(3.0, 19.0, 18.0, 3.0, 1.0))))
    trash = Path().rect(3.0, 4.5, 18.0, 2.5, 0.8).rect(9.0, 2.0, 6.0, 2.5).extend(
        polygon([(5.0, 8.5), (19.0, 8.5), (17.5, 22.0), (6.5, 22.0)]))
    y.append(Element("trash", trash))
    y.append(Element("folder", polygon([(2.0, 4.0), (9.0, 4.0), (11.0, 6.5), (22.0, 6.5), (22.0, 20.0), (2.0, 20.0)])))
    doc = polygon([(5.0, 2.0), (14.0, 2.0), (19.0, 7.0), (19.0, 22.0), (5.0, 22.0)]).extend(
        Path().rect(8.0, 11.0, 8.0, 1.8).rect(8.0, 14.5, 8.0, 1.8).rect(8.0, 18.0, 5.0, 1.8))
    y.append(Element("document", doc, True))
    img = Path().rect(2.0, 4.0, 20.0, 16.0, 2.0).extend(polygon([(4.5, 17.5), (9.5, 10.5), (13.0, 15.0), (15.5, 12.5),
                                                               (19.5, 17.5)])).extend(circle(16.0, 8.5, 1.8))
    y.append(Element("image", img, True))
    sun = circle(C, C, 5.0)
    for i in range(8):
        a = math.radians(45.0 * i)
        sun.extend(polygon([(C + 7.0 * math.cos(a - 0.2), C + 7.0 * math.sin(a - 0.2)),
                            (C + 10.8 * math.cos(a), C + 10.8 * math.sin(a)),
                            (C + 7.0 * math.cos(a + 0.2), C + 7.0 * math.sin(a + 0.2))]))
    y.append(Element("sun", sun))
    y.append(Element("moon", crescent()))
    y.append(Element("cloud", cloud()))
    y.append(Element("lightning", polygon([(14.0, 1.5), (5.0, 13.5), (11.0, 13.5), (9.5, 22.5), (19.0, 10.0), (13.0, 10.0)])))
    y.append(Element("droplet", drop()))
    eye = Path().move(1.5, 12.0).quad(12.0, -1.0, 22.5, 12.0).quad(12.0, 25.0, 1.5, 12.0).close()
    y.append(Element("eye", eye.extend(circle(C, C, 3.5)), True))
    y.append(Element("gear", gear(), True))
    return y
