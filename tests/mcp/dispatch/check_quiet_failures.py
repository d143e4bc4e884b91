#!/usr/bin/env python3
"""No bridge call leaves a window waiting for a person: every path tool run
on targets its command cannot convert (a circle beside a text) answers as
its Part says, what the command logs goes to the editor's log (standard
error) and not into a message box, and the next calls answer at once (no
lifecycle_guard refusal).

Usage: check_quiet_failures.py EDITOR, run under tests/gui-run.sh
--window-manager. Exit 0 on success, 1 on a failed check, 77 when no
display is there.
"""

import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "server"))
from check_bridge import check, free_port, wait_until, FAILURES  # noqa: E402
from check_tools import Bridge, prepare_scratch, refuse_to_start  # noqa: E402

ICON = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
        '<circle id="c" cx="6" cy="18" r="4"/><path id="p" d="M12 2h8v8h-8z"/>'
        '<text id="t" x="2" y="22" font-size="6">Ab</text></svg>')
CONVERT_LOG = "Conversion to path failed; no elements were changed."
NOTHING = "Conversion produced no elements."

# (tool, arguments, expected): expected is the reply's result data, or an
# (error code, message) pair.
CASES = [
    ("path_convertToPath", {"targets": [{"id": "c"}, {"id": "t"}]},
     {"message": "Elements converted to paths.", "data": {"ordinals": [], "count": 0}}),
    ("path_outlineStroke", {"targets": [{"id": "c"}, {"id": "t"}]}, (-32000, NOTHING)),
    ("path_makeCompound", {"targets": [{"id": "c"}, {"id": "t"}]}, (-32000, NOTHING)),
    ("path_booleanUnion", {"targets": [{"id": "c"}, {"id": "t"}]}, (-32000, NOTHING)),
    ("path_booleanExclude", {"targets": [{"id": "c"}, {"id": "t"}]}, (-32000, NOTHING)),
]


def main():
    refused = refuse_to_start(1, __doc__)
    if refused is not None:
        return refused
    scratch, runtime, _settings = prepare_scratch("sw-quiet-failures-", True)
    log_path = os.path.join(scratch, "editor.log")
    port = free_port()
    env = dict(os.environ, SHAPEWRIGHT_MCP_RUNTIME_DIR=runtime, SHAPEWRIGHT_MCP_PORT=str(port))
    with open(log_path, "wb") as log:
        editor = subprocess.Popen([sys.argv[1]], env=env, stderr=log)
    try:
        records = lambda: [n for n in (os.listdir(runtime) if os.path.isdir(runtime) else [])
                           if n.endswith(".json")]
        if not check(wait_until(lambda: len(records()) == 1, 60), "the editor publishes its record"):
            return 1
        with open(os.path.join(runtime, records()[0]), encoding="utf-8") as f:
            record = json.load(f)
        bridge = Bridge(record["actualPort"])
        other = Bridge(record["actualPort"])
        for tool, arguments, expected in CASES:
            bridge.ok("document_setSvg", {"svg": ICON})
            reply = bridge.call(tool, arguments)
            if isinstance(expected, tuple):
                error = reply.get("error", {})
                check(error.get("code") == expected[0] and error.get("message") == expected[1],
                      "%s answers %r, got %s" % (tool, expected, json.dumps(reply)[:300]))
            else:
                result = reply.get("result", {})
                check(result.get("message") == expected["message"] and
                      {k: result.get("data", {}).get(k) for k in expected["data"]} == expected["data"],
                      "%s answers %r, got %s" % (tool, expected, json.dumps(reply)[:300]))
            # The next calls, from this client and another, answer at once:
            # no box stands in the way of the guarded ones.
            check("result" in bridge.call("app_ping"), "app_ping answers after " + tool)
            info = other.call("document_getInfo")
            check("result" in info, "document_getInfo answers after %s: %s" % (tool, json.dumps(info)[:300]))
            check(bridge.ok("dom_findById", {"id": "t"}).get("ordinal") is not None,
                  "the text is still there after " + tool)
        bridge.call("app_ping")
        with open(log_path, "rb") as f:
            logged = f.read().decode("utf-8", "replace")
        check(CONVERT_LOG in logged, "the conversion's warning is in the editor's log: %r" % logged[-500:])
    finally:
        editor.kill()
        editor.wait()
        shutil.rmtree(scratch, ignore_errors=True)
    if FAILURES:
        print("%d check(s) failed" % len(FAILURES))
        return 1
    print("all checks passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
