#!/usr/bin/env python3
"""Refuses an #include that the layer table (cmake/Layers.txt) does not allow.

Every file under src/ belongs to the library of the deepest table folder that
holds it. A source may include its own library and the libraries its table
line names; a header only its own library and the PUBLIC ones, since whoever
includes the header must be able to use what it includes. A test under
tests/<folder>/ may include the library of src/<folder>/, the libraries of its
"tests/<folder>" table line, and everything below them; a benchmark the libraries its table line names and everything below them.
The table itself must be free of cycles, and so must the includes between
the files of src/ (a header that, through the headers it includes, comes back
to itself), within a library as across libraries.

Usage: check-layers.py [--print]   (--print lists libraries with their layer)
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def library_name(folder):
    return "sw_" + folder.replace("/", "_")


def read_table():
    libs, benches, tests, errors = {}, {}, {}, []
    with open(os.path.join(ROOT, "cmake", "Layers.txt"), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            if "|" not in line:
                errors.append(f"cmake/Layers.txt:{number}: no '|' between PUBLIC and PRIVATE lists")
                continue
            head, private = line.split("|", 1)
            head = head.split()
            entry = (head[1:], private.split())
            if head[0].startswith("bench/"):
                benches[head[0]] = entry
            elif head[0].startswith("tests/"):
                tests[head[0][len("tests/"):]] = entry
            else:
                libs[head[0]] = entry
    for name, (public, private) in list(libs.items()) + list(benches.items()) + list(tests.items()):
        for dep in public + private:
            if dep not in libs:
                errors.append(f"cmake/Layers.txt: {name} names unknown library folder {dep}")
    return libs, benches, tests, errors


def layers(libs):
    """Layer of each library (0 for none below it); raises on a cycle."""
    layer, visiting = {}, set()

    def visit(folder, path):
        if folder in layer:
            return layer[folder]
        if folder in visiting:
            raise ValueError("cycle in cmake/Layers.txt: " + " -> ".join(path + [folder]))
        visiting.add(folder)
        public, private = libs[folder]
        value = 1 + max((visit(d, path + [folder]) for d in public + private), default=-1)
        visiting.discard(folder)
        layer[folder] = value
        return value

    for folder in libs:
        visit(folder, [])
    return layer


def closure(libs, roots):
    seen, todo = set(), list(roots)
    while todo:
        folder = todo.pop()
        if folder in seen:
            continue
        seen.add(folder)
        todo.extend(libs[folder][0] + libs[folder][1])
    return seen


def owner(libs, relative_dir):
    """The table folder that holds a folder under src/, or None."""
    best = None
    for folder in libs:
        if relative_dir == folder or relative_dir.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def sources(top):
    for base, dirs, files in os.walk(os.path.join(ROOT, top)):
        dirs.sort()
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp", ".cc")):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def includes(path):
    with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as f:
        text = f.read()
    for match in INCLUDE.finditer(text):
        yield text.count("\n", 0, match.start()) + 1, match.group(1)


def include_circles(paths):
    """Circles of includes among the files of src/, each once, as lists of
    paths from src/ that start and end with the same file."""
    graph = {}
    for path in paths:
        node = os.path.relpath(path, "src")
        graph[node] = sorted({include for _, include in includes(path)
                              if include != node and os.path.isfile(os.path.join(ROOT, "src", include))})
    circles, state, stack = [], {}, []

    # Depth first without recursion: 1 on the stack, 2 done.
    for start in sorted(graph):
        if start in state:
            continue
        state[start] = 1
        stack.append((start, iter(graph.get(start, ()))))
        trail = [start]
        while stack:
            node, children = stack[-1]
            child = next(children, None)
            if child is None:
                state[node] = 2
                stack.pop()
                trail.pop()
            elif state.get(child) == 1:
                circles.append(trail[trail.index(child):] + [child])
            elif child not in state:
                state[child] = 1
                stack.append((child, iter(graph.get(child, ()))))
                trail.append(child)
    return circles


def main():
    libs, benches, test_extras, errors = read_table()
    try:
        layer = layers(libs)
    except ValueError as e:
        errors.append(str(e))
        layer = {}
    if "--print" in sys.argv[1:] and layer:
        for folder in sorted(libs, key=lambda f: (layer[f], f)):
            public, private = libs[folder]
            below = " ".join(sorted(public + private)) or "-"
            print(f"L{layer[folder]}  {('src/' + folder + '/'):22} {library_name(folder):22} {below}")
        for name, (public, private) in benches.items():
            print(f"    {name + '.cpp':22} {'':22} {' '.join(public + private)}")

    def target_of(include):
        """Library folder of an include that names a file under src/."""
        if os.path.isfile(os.path.join(ROOT, "src", include)):
            return owner(libs, os.path.dirname(include)) or "?"
        return None

    def check(path, allowed, what):
        for line, include in includes(path):
            target = target_of(include)
            if target is None or target in allowed:
                continue
            errors.append(f"{path}:{line}: {what} may not include \"{include}\" "
                          f"(library {library_name(target) if target != '?' else 'none'})")

    for path in sources("src"):
        relative_dir = os.path.dirname(os.path.relpath(path, "src"))
        folder = owner(libs, relative_dir)
        if folder is None:
            errors.append(f"{path}: in no library of cmake/Layers.txt")
            continue
        public, private = libs[folder]
        header = path.endswith((".h", ".hpp"))
        allowed = {folder, *public} if header else {folder, *public, *private}
        check(path, allowed, f"{'a header of ' if header else ''}{library_name(folder)}")

    for circle in include_circles(list(sources("src"))):
        errors.append("src/" + circle[0] + ": include circle " + " -> ".join(circle))

    for path in sources("tests"):
        relative_dir = os.path.dirname(os.path.relpath(path, "tests"))
        folder = owner(libs, relative_dir)
        if folder is None:
            errors.append(f"{path}: mirrors no library folder of src/")
            continue
        extra = test_extras.get(folder, ([], []))
        check(path, closure(libs, [folder] + extra[0] + extra[1]), f"the tests of {library_name(folder)}")

    for path in sources("bench"):
        if path.startswith("bench/support/"):
            # Shared by benchmarks of different lines: no library header.
            check(path, set(), "bench support")
            continue
        name = os.path.splitext(path)[0]
        if name not in benches:
            errors.append(f"{path}: benchmark without a line in cmake/Layers.txt")
            continue
        public, private = benches[name]
        check(path, closure(libs, public + private), name)

    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"layer check: {len(errors)} problem(s)", file=sys.stderr)
        return 1
    print("layer check: every include is allowed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
