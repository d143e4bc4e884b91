"""Reading the accessibility tree while the program changes it.

A window or a row may go between the moment its parent's child count is read
and the moment the child itself is asked for: pyatspi then raises IndexError
(or a D-Bus error) for an index the count still promised. Every walk of the
checks reads children through this module, so that a child that goes is
simply not there, as it would be a moment later.
"""


def children(node):
    """The children node has now, without the ones that went while they were read."""
    found = []
    if node is None:
        return found
    try:
        count = node.childCount
    except Exception:  # the node itself has gone
        return found
    for i in range(count):
        try:
            child = node.getChildAtIndex(i)
        except Exception:  # gone since the count was read
            continue
        if child is not None:
            found.append(child)
    return found


def child_names(node):
    """The names of the children node has now, without the ones that went
    between being found and being asked for their name."""
    names = []
    for child in children(node):
        try:
            names.append(child.name)
        except Exception:  # gone since it was found
            continue
    return names
