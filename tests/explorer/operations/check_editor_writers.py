#!/usr/bin/env python3
"""Another program saves an icon while the editor's Optimize SVG Files
rewrites 2,000 icons in place through the bridge's apply.

Usage: check_editor_writers.py EDITOR POINT, run under tests/gui-run.sh
--window-manager. POINT is how many of the batch's second names (".backup")
must exist in the folder before the writer acts: the first, the middle one
or one near the last. The writer watches the folder's names (no timer) and,
once that many second names are there, saves the icon of the newest one by
an atomic replace (a new file renamed over it), as an editor does.

The apply must not answer "completed": its status is failed and a diagnostic
names the icon. Every byte the writer saved is under the icon's name or under
a visible name beside it, the other icons all hold their old bytes or all
their new ones, and no hidden file of the batch is left. Exit 0 on success,
1 on a failed check, 77 when no display is there.
"""

import json
import os
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "dispatch"))
sys.path.insert(0, os.path.join(HERE, "..", "..", "mcp", "server"))
from check_bridge import check, wait_until  # noqa: E402
from check_tools import prepare_scratch, refuse_to_start, run_checks  # noqa: E402
from check_editor_kills import make_spaced_icons, sha256  # noqa: E402

ICONS = 2000
POINTS = {"first": 1, "middle": ICONS // 2, "late": ICONS - 100}
THEIRS = ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24">'
          '<path d="M1 1 L23 23" stroke="#000"/><!-- saved by another program --></svg>\n').encode()


def backups(folder):
    return [n for n in os.listdir(folder) if n.startswith(".") and n.endswith(".backup")]


def write_when(folder, count, done):
    """Waits (on the folder's names) for `count` second names, then saves the
    icon of one of them by an atomic replace; its name, into `done`."""
    while True:
        names = backups(folder)
        if len(names) >= count:
            break
        if done.get("stop"):
            return
    # ".<icon>.shapewright-<plan>-<index>.backup": the newest is the one
    # with the highest index.
    newest = max(names, key=lambda n: int(n.rsplit("-", 1)[1].split(".")[0]))
    icon = newest[1:newest.index(".shapewright-")]
    temporary = os.path.join(folder, ".their-editor.tmp")
    with open(temporary, "wb") as f:
        f.write(THEIRS)
    os.rename(temporary, os.path.join(folder, icon))
    done["icon"] = icon


def body_for(point, scratch):
    def body(bridge, _editor):
        folder = os.path.join(scratch, "icons")
        os.makedirs(folder)
        digests = make_spaced_icons(folder, ICONS)
        bridge.ok("explorer_open_folder", {"path": folder})
        check(wait_until(lambda: bridge.ok("explorer_get_state").get("refresh", {}).get("state") == "completed", 60),
              "the folder's scan completes")
        tool = "explorer_batch_optimize_svg_files"
        planned = bridge.ok(tool, {"mode": "plan", "paths": [os.path.join(folder, n) for n in sorted(digests)]})
        check(planned.get("can_apply") is True, "the batch plans: %s" % json.dumps(planned)[:300])
        done = {}
        writer = threading.Thread(target=write_when, args=(folder, POINTS[point], done))
        writer.start()
        reply = bridge.call(tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
        done["stop"] = True
        writer.join()
        icon = done.get("icon")
        check(icon is not None, "the writer acted at second name %d" % POINTS[point])
        if icon is None:
            return
        text = json.dumps(reply)
        data = reply.get("result", {}).get("data", {}) or reply.get("error", {}).get("data", {})
        check(data.get("status") not in ("completed", "completed_with_diagnostics"),
              "the apply does not say it completed: %s" % text[:400])
        check(icon in text, "the result names %s: %s" % (icon, text[:600]))
        # Every byte they saved, where they can see it.
        visible = [n for n in os.listdir(folder) if not n.startswith(".")]
        holding = [n for n in visible if open(os.path.join(folder, n), "rb").read() == THEIRS]
        check(holding and (icon in holding or any(n.startswith(icon[:-4] + " (kept") for n in holding)),
              "%s's save is under its name or beside it: %r" % (icon, holding))
        hidden = [n for n in os.listdir(folder) if n.startswith(".")]
        check(hidden == [], "no hidden file is left: %r" % hidden[:5])
        others = [n for n in sorted(digests) if n != icon]
        old = sum(1 for n in others if sha256(os.path.join(folder, n)) == digests[n])
        check(old in (0, len(others)), "the other icons are all old or all new: %d of %d old" % (old, len(others)))
    return body


def main():
    refused = refuse_to_start(2, __doc__)
    if refused is not None:
        return refused
    point = sys.argv[2]
    scratch, runtime, _settings = prepare_scratch("sw-writers-", True)
    return run_checks(sys.argv[1], scratch, runtime, body_for(point, scratch))


if __name__ == "__main__":
    sys.exit(main())
