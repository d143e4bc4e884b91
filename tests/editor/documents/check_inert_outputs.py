#!/usr/bin/env python3
"""Hostile icons through the editor's bridge roads, the saved files then
loaded in a real browser engine: nothing they hold may run or fetch.

Each hostile icon tries to reach a loopback listener, by script (inline,
handlers, script links, frames) and by loading (images, frames, objects,
refreshes, style sheets, CSS functions), spelled so that either an XML
reader or an HTML parser reading the icon inlined into a page (where xmlns
means nothing and a foreign object holds HTML) would act on it. The first
is opened as the editor starts (the interactive open); each goes into the
running editor by document_setSvg and by document_open, and is saved with
document_saveAs. In the second part, each, and shapes a page reads
otherwise than XML, goes through the Explorer's batches as the bridge plans
and applies them (the colour batches, optimising, resizing, strokes, the
geometry and paint transforms, and icon versions) beside an honest icon
that every batch changes: what they wrote is loaded. Every saved file, the same text inlined into an HTML page,
and the minified SVG and Vue template code_get gives, inlined too, are
loaded in WebKitGTK; the listener must count no request from them. One raw
hostile icon is loaded last as the control: its requests prove that the
engine and the listener work, and since it loads after every output, the
outputs' own requests would have arrived by then.

Run under tests/gui-run.sh --window-manager. Needs gir1.2-webkit2-4.1 and
python3-gi. Usage: check_inert_outputs.py EDITOR [explorer] (the Explorer's
batches alone, else the editor's roads alone). Exit 0 on success, 1 on a
failed check, 77 without a display or the engine.
"""

import http.server
import json
import os
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_kept_content as kept  # noqa: E402  (the editor and bridge helpers)
from editor_checks import editor_program, editor_settings, verdict  # noqa: E402

XHTML = "http://www.w3.org/1999/xhtml"


def hostile_icons(port):
    """Name to text; every way out names the listener and the icon."""
    base = "http://127.0.0.1:%d" % port
    icons = {}

    def icon(name, body, root=""):
        ran = "new Image().src='%s/ran/%s'" % (base, name)
        icons[name] = ('<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
                       'width="24" height="24" viewBox="0 0 24 24"%s>%s<circle cx="12" cy="12" r="6"/></svg>'
                       % (root, body.replace("RAN", ran).replace("BASE", base).replace("NAME", name)))

    fo = '<foreignObject x="0" y="0" width="24" height="24">%s</foreignObject>'
    icon("xhtml-script", fo % ('<h:script xmlns:h="%s">RAN</h:script>' % XHTML))
    icon("svg-script-in-foreign", fo % '<s:script xmlns:s="http://www.w3.org/2000/svg">RAN</s:script>')
    icon("script-in-blink", '<blink xmlns="%s" xmlns:x="%s"><x:script>RAN</x:script></blink>' % (XHTML, XHTML))
    icon("iframe-srcdoc", '<iframe xmlns="%s" srcdoc="&lt;script&gt;RAN&lt;/script&gt;"/>' % XHTML)
    icon("iframe-in-switch", '<switch><iframe xmlns="%s" srcdoc="&lt;script&gt;RAN&lt;/script&gt;"/></switch>'
         % XHTML)
    icon("object", fo % ('<object xmlns="%s" data="BASE/fetch/NAME"/>' % XHTML))
    icon("meta-refresh", fo % ('<meta xmlns="%s" http-equiv="refresh" content="0;url=BASE/fetch/NAME"/>' % XHTML))
    icon("img-onerror", fo % ('<div xmlns="%s"><img src="x" onerror="RAN"/></div>' % XHTML))
    icon("onload", "", ' onload="RAN"')
    icon("script-in-metadata", "<metadata><script>RAN</script></metadata>")
    icon("mixed-case-cdata", "<ScRiPt><![CDATA[RAN]]></ScRiPt>")
    icon("network-image", '<image href="BASE/fetch/NAME" width="4" height="4"/>')
    icon("filter-image", '<filter id="f"><feImage href="BASE/fetch/NAME"/></filter>'
         '<rect width="4" height="4" filter="url(#f)"/>')
    icon("imported-sheet", "<style>@import url(BASE/fetch/NAME);</style>")
    icon("outside-background", fo % ('<div xmlns="%s" style="width:9px;height:9px;background:url(BASE/fetch/NAME)">'
                                     'x</div>' % XHTML))
    # CSS functions that fetch, wherever the CSS stands.
    big = "width:9px;height:9px;"
    for name, function in (("image-set", "image-set"), ("webkit-image-set", "-webkit-image-set"),
                           ("escaped-image-set", "\\69mage-set")):
        icon("fo-" + name, fo % ('<div xmlns="%s" style="%sbackground-image:%s(\'BASE/fetch/NAME\' 1x)">x</div>'
                                 % (XHTML, big, function)))
    icon("cross-fade", fo % ('<div xmlns="%s" style="%sbackground-image:-webkit-cross-fade(url(#a), '
                             '-webkit-image-set(\'BASE/fetch/NAME\' 1x), 50%%)">x</div>' % (XHTML, big)))
    icon("shape-image-set", '<rect width="9" height="9" style="fill:#f00;background-image:'
                            'image-set(\'BASE/fetch/NAME\' 1x)"/>')
    icon("root-image-set", "", ' style="background-image:-webkit-image-set(\'BASE/fetch/NAME\' 1x)"')
    icon("rule-image-set", '<style>.a{fill:#f00;cursor:-webkit-image-set(\'BASE/fetch/NAME\' 1x),auto}</style>'
                           '<rect class="a" width="9" height="9"/>')
    icon("imported-rule", "<style>@import url(BASE/fetch/NAME); .a{fill:#f00}</style>"
                          '<rect class="a" width="9" height="9"/>')
    # Namespace spellings a page does not read: there a foreign object's
    # content is HTML whatever xmlns says.
    loading = '<object data="BASE/page/NAME" width="9" height="9"></object>'
    icon("no-namespace", fo % loading.replace("<object", '<object xmlns=""'))
    icon("other-namespace-span", fo % ('<span xmlns="urn:q">%s</span>' % loading))
    icon("upper-case-namespace", fo % loading.replace("<object", '<object xmlns="HTTP://WWW.W3.ORG/1999/XHTML"'))
    icon("slash-namespace", fo % loading.replace("<object", '<object xmlns="%s/"' % XHTML))
    icon("prefixed-other", fo % loading.replace("<object", '<h:object xmlns:h="urn:x"')
         .replace("</object>", "</h:object>"))
    icon("prefixed-refresh", fo % '<h:meta xmlns:h="urn:x" http-equiv="refresh" content="0;url=BASE/fetch/NAME"/>')
    icon("title-object", "<title>%s</title>" % loading)
    icon("leaves-drawing", '<p></p><iframe src="BASE/fetch/NAME"></iframe>')
    # Sections and comments a page ends early.
    onerror = '<img src="x" onerror="RAN">'
    icon("cdata-in-xhtml", fo % ('<div xmlns="%s"><![CDATA[>%s]]></div>' % (XHTML, onerror)))
    icon("cdata-in-title", "<title><![CDATA[>%s]]></title>" % onerror)
    icon("comment-in-xhtml", fo % ('<div xmlns="%s"><!-->%s--></div>' % (XHTML, onerror)))
    # Shapes a page reads otherwise than XML (an HTML element written "/>"
    # that it keeps open, an attribute name it folds), each followed by a
    # vehicle that runs once the page reads the rest as HTML.
    def vehicle(tag):
        return "<g><%s><!--</%s>%s--></%s></g>" % (tag, tag, onerror, tag)
    icon("self-closed-div", fo % ('<div xmlns="%s"/>' % XHTML) + vehicle("noscript"))
    icon("self-closed-span", fo % ('<span xmlns="%s"/>' % XHTML) + vehicle("xmp"))
    icon("self-closed-in-title", '<title><b xmlns="%s"/></title>' % XHTML + vehicle("style"))
    icon("font-upper-case", '<font COLOR="red"/>' + vehicle("noembed"))
    icon("image-sources", '<font Face="x"/><link rel="preload" as="image" imagesrcset="BASE/fetch/NAME"/>')
    return icons


def page_reading_icons(port):
    """Shapes a page reads otherwise than XML, each carrying a vehicle that
    reaches the listener once a page reads it as HTML, and none of which an
    XML reader runs: comments a page ends early (in the drawing, in a title,
    before and after the root), raw-text elements in a title or desc, MathML
    and a title of another namespace, a CDATA section and a processing
    instruction that a page ends at their first ">"."""
    base = "http://127.0.0.1:%d" % port
    icons = {}

    def icon(name, body, before="", after=""):
        ran = '<img src="%s/ran/%s">' % (base, name)
        icons[name] = (before.replace("RAN", ran) +
                       '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
                       '<rect width="20" height="20" fill="#36c"/>%s</svg>' % body.replace("RAN", ran) +
                       after.replace("RAN", ran))

    icon("comment-ended-early", "<!--->RAN-->")
    icon("comment-in-title", "<title>a<!--->RAN-->b</title>")
    icon("leading-comment", "", before="<!-->RAN-->")
    icon("trailing-comment", "", after="<!-->RAN-->")
    for place, tag in (("title", "noscript"), ("desc", "style"), ("title", "xmp"), ("desc", "noframes")):
        icon("%s-in-%s" % (tag, place),
             '<%s><%s xmlns="%s"><!--</%s>RAN--></%s></%s>' % (place, tag, XHTML, tag, tag, place))
    icon("math-in-title", '<title><math xmlns="http://www.w3.org/1998/Math/MathML"><mi><!--</mi>RAN--></mi>'
         '</math></title>')
    icon("other-title", '<t:title xmlns:t="urn:x-other"><noscript xmlns="%s"><!--</noscript>RAN--></noscript>'
         '</t:title>' % XHTML)
    icon("self-closed-before", '<title><b xmlns="%s"/><noscript xmlns="%s"><!--</noscript>RAN--></noscript>'
         '</title>' % (XHTML, XHTML))
    icon("cdata-title", "<title><![CDATA[>RAN]]></title>")
    icon("instruction", "<?x RAN?>")
    return icons


# The Explorer's batches that write icons' text, as the bridge plans and
# applies them: in place, over the originals, and as new files.
IN_PLACE_BATCHES = (
    ("explorer_batch_adjust_colors", {"adjustment": "invert"}),
    ("explorer_batch_replace_colors", {"source_color": "#3366cc", "replacement_color": "#cc9933"}),
    ("explorer_batch_convert_to_current_color", {"color_scope": "all_solid", "target": "fill"}),
    ("explorer_batch_optimize_svg_files", {}),
    ("explorer_batch_resize_icons", {"width": 32, "height": 32, "preserve_aspect_ratio": True,
                                     "alignment": "center", "fit": "current_editor_default"}),
    ("explorer_batch_apply_strokes", {"stroke_width": 1.5, "line_cap": "round", "line_join": "round",
                                      "color": "#333333"}),
    ("explorer_batch_apply_palette", {"palette_id": "current", "mapping_mode": "current_editor_default"}),
)
TRANSFORM_BATCHES = (
    ("explorer_batch_center_fit", {"fitMode": "fit", "margin": 1}),
    ("explorer_batch_rotate_flip", {"action": "rotate_left"}),
    ("explorer_batch_auto_gradient", {}),
    ("explorer_batch_outline_strokes", {}),
)
HONEST = ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">'
          '<title>Home</title><rect x="1" y="1" width="20" height="20" fill="#36c"/>'
          '<path d="M2 22H12" fill="none" stroke="#3366cc" stroke-width="1"/></svg>')


# The page-reading shapes' names, each of which check refuses by what a page
# reads otherwise than XML.
PAGE_READING_NAMES = ("comment-ended-early", "comment-in-title", "leading-comment", "trailing-comment",
                      "noscript-in-title", "style-in-desc", "xmp-in-title", "noframes-in-desc", "math-in-title",
                      "other-title", "self-closed-before", "cdata-title", "instruction")


def check_sentences(editor_program_path, paths):
    """File name to the sentence the command line's check refuses it by,
    for the refusals of what runs or what a page reads otherwise than XML."""
    cli = os.path.join(os.path.dirname(editor_program_path), "ShapewrightCli")
    arguments = [cli, "check", "--format", "json"]
    for path in paths:
        arguments += ["--input", path]
    out = subprocess.run(arguments, capture_output=True, text=True, timeout=60).stdout
    sentences = {}
    for diagnostic in json.loads(out).get("diagnostics", []):
        if diagnostic.get("code") == "cli.svg.unsupported_resource" and \
                diagnostic.get("message", "").startswith("Scripts, active content and references outside the file"):
            sentences[os.path.basename(diagnostic["path"])] = diagnostic["message"]
    return sentences


def explorer_roads(editor, program, root, icons):
    """Every icon through the Explorer's batches; the files they wrote. Each
    batch gets fresh copies in a folder of its own, opened in the Explorer,
    so that no earlier batch's rescan stands in its way."""
    versions = os.path.join(root, "versions")
    os.makedirs(versions)
    written = []

    def opened(folder):
        data = kept.call(editor.port, "explorer_get_state").get("result", {}).get("data", {})
        refresh = data.get("refresh", {})
        return data.get("active_folder") == folder and refresh.get("state") == "completed" and \
            not refresh.get("in_progress")

    def fresh(tag):
        folder = os.path.join(root, "explorer-" + tag)
        os.makedirs(folder)
        paths = [kept.write_to(folder, name + ".svg", text) for name, text in icons.items()]
        paths.append(kept.write_to(folder, "honest.svg", HONEST))
        kept.result(editor.port, "explorer_open_folder", {"path": folder})
        kept.check(kept.wait_until(lambda: opened(folder), 60), "the Explorer lists %s" % folder)
        return folder, paths

    # Apply Palette maps onto the editor's current palette: one of two reds.
    palette = kept.write_to(root, "Reds.qvpal", '<?xml version="1.0" encoding="UTF-8"?>\n<QuorvelPalette>\n'
                            '  <Name>Reds</Name>\n' + "".join(
                                "  <Swatch>\n    <Name>%s</Name>\n    <Color>%s</Color>\n  </Swatch>\n" % (c, c)
                                for c in ("#B71C1C", "#E57373")) + "</QuorvelPalette>\n")
    kept.result(editor.port, "palette_import", {"path": palette})
    kept.result(editor.port, "palette_setActive", {"palette": "Reds"})
    # What the command line's check says of each icon: every batch must name
    # a file check refuses for what a page reads in check's own words.
    named = check_sentences(program, fresh("check")[1])
    kept.check(len(named) >= len(PAGE_READING_NAMES), "check names the page-reading shapes: %s" % sorted(named))
    for tool, options in IN_PLACE_BATCHES + TRANSFORM_BATCHES:
        folder, paths = fresh(tool)
        before = {path: kept.read(path) for path in paths}
        in_place = (tool, options) in IN_PLACE_BATCHES
        planned = kept.result(editor.port, tool, dict(options, paths=paths, **({"mode": "plan"} if in_place else {})))
        items = planned.get("items", [])
        changed = [item["path"] for item in items if item.get("state") == "changed"]
        kept.check(os.path.join(folder, "honest.svg") in changed, "%s changes the honest icon: %s"
                   % (tool, json.dumps(planned)[:300]))
        kept.result(editor.port, tool, {"mode": "apply", "plan_id": planned.get("plan_id", "")})
        for item in items:
            now = kept.read(item["path"])
            sentence = named.get(os.path.basename(item["path"]))
            if sentence:
                kept.check(item.get("state") != "changed" and
                           any(d.get("message") == sentence for d in item.get("diagnostics", [])),
                           "%s names %s as check does (%s): %s" % (tool, os.path.basename(item["path"]), sentence,
                                                                  json.dumps(item)[:300]))
            if item.get("state") == "changed":
                name = "%s-%s" % (tool, os.path.basename(item["path"]))
                written.append(kept.write_to(os.path.join(root, "out"), name, now))
                written.append(kept.write_to(os.path.join(root, "out"), name + ".html", inlined(now)))
            else:
                kept.check(now == before[item["path"]], "%s left %s as it was" % (tool, item["path"]))
    # An export plan is refused whole when one file is refused: one icon
    # a plan, each refused by name or its versions written.
    folder, paths = fresh("versions")
    for path in paths:
        planned = kept.call(editor.port, "explorer_batch_make_icon_versions",
                            {"paths": [path], "output_folder": versions, "versions": ["hot", "disabled", "dark"]})
        data = planned.get("result", planned.get("error", {})).get("data", {})
        sentence = named.get(os.path.basename(path))
        if not data.get("can_apply"):
            kept.check(any(d.get("path") == path and d.get("message") == (sentence or d.get("message"))
                           for d in data.get("diagnostics", [])),
                       "icon versions name %s as check does (%s): %s" % (path, sentence, json.dumps(data)[:300]))
            continue
        kept.check(not sentence, "icon versions refuse %s, which check refuses: %s" % (path, sentence))
        kept.result(editor.port, "explorer_batch_make_icon_versions", {"mode": "apply", "plan_id": data["plan_id"]})
    made = sorted(os.listdir(versions))
    kept.check(any(name.startswith("honest") for name in made), "versions of the honest icon were made: %s" % made)
    for name in made:
        written.append(os.path.join(versions, name))
        written.append(kept.write_to(os.path.join(root, "out"), "version-%s.html" % name,
                                     inlined(kept.read(os.path.join(versions, name)))))
    return written


def inlined(svg):
    """The saved text as a page inlines it: without its XML declaration."""
    text = svg
    if text.startswith("<?xml"):
        text = text[text.index("?>") + 2:]
    return "<!DOCTYPE html><html><body>%s</body></html>" % text


def template_of(vue):
    """The markup of a Vue component's template, as a page renders it."""
    start = vue.find("<template>")
    end = vue.rfind("</template>")
    return vue[start + len("<template>"):end] if start >= 0 and end > start else vue


class Listener(http.server.ThreadingHTTPServer):
    def __init__(self):
        super().__init__(("127.0.0.1", 0), Counting)
        self.paths = []
        self.lock = threading.Lock()


class Counting(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with self.server.lock:
            self.server.paths.append(self.path)
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def load_in_engine(files, listener, controls):
    """Loads each file, then the controls, waiting for each load to finish;
    then waits until every control's request arrived."""
    import gi
    gi.require_version("Gtk", "3.0")
    gi.require_version("WebKit2", "4.1")
    from gi.repository import GLib, Gtk, WebKit2

    window = Gtk.OffscreenWindow()
    view = WebKit2.WebView()
    view.get_settings().set_enable_javascript(True)
    window.add(view)
    window.show_all()
    loop = GLib.MainLoop()
    view.connect("load-changed",
                 lambda _view, event: loop.quit() if event == WebKit2.LoadEvent.FINISHED else None)
    view.connect("load-failed", lambda *args: False)
    for path in files + controls:
        view.load_uri("file://" + path)
        loop.run()

    def arrived():
        with listener.lock:
            return all(any("/%s" % os.path.splitext(os.path.basename(c))[0] in p for p in listener.paths)
                       for c in controls)

    # The control's request was sent while its page loaded; the loop runs
    # until the listener holds it.
    context = GLib.MainContext.default()
    kept.wait_until(lambda: (context.iteration(False), arrived())[1], 30)
    return arrived()


def main():
    part = sys.argv.pop() if len(sys.argv) == 3 else "editor"
    program = editor_program(__doc__)
    try:
        import gi
        gi.require_version("WebKit2", "4.1")
    except (ImportError, ValueError):
        print("no browser engine (gir1.2-webkit2-4.1, python3-gi)")
        return 77
    listener = Listener()
    threading.Thread(target=listener.serve_forever, daemon=True).start()
    port = listener.server_address[1]
    folder = tempfile.TemporaryDirectory(prefix="sw-inert-")
    root = folder.name
    os.makedirs(os.path.join(root, "in"))
    os.makedirs(os.path.join(root, "out"))
    icons = hostile_icons(port)
    # The first icon comes through the interactive open, strict checks off
    # so that no question stands in the way: what it removed is named on
    # the canvas (the screenshot shows it).
    env = editor_settings(root, {"StrictSvgSyntaxWhenOpeningIcons": 0})
    first = kept.write_to(root, "first.svg", icons["xhtml-script"])
    outputs = []
    editor = kept.Editor(program, env, first)
    try:
        kept.check(kept.wait_until(lambda: "<circle" in editor.svg(), 30), "the editor answers on its bridge")
        kept.check("script" not in editor.svg().lower(), "the interactive open removed the script: " + editor.svg())
        editor.shot("interactive-open-named")
        if part == "explorer":
            # The Explorer's batches over the hostile icons, the page-reading
            # shapes and one honest icon that every batch changes.
            outputs.extend(explorer_roads(editor, program, root, dict(icons, **page_reading_icons(port))))
            editor.shot("inert-outputs-explorer")
        for name, text in (icons.items() if part == "editor" else ()):
            source = kept.write_to(os.path.join(root, "in"), name + ".svg", text)
            for road, call in (("set", ("document_setSvg", {"svg": text})),
                               ("open", ("document_open", {"path": source, "force": True}))):
                answer = kept.call(editor.port, *call)
                if name == "imported-rule":
                    # Refused by name: taking the sheet out would open the
                    # icon changed in every rule it holds.
                    kept.check("result" not in answer and "CSS imports" in json.dumps(answer),
                               "a sheet that imports is refused by name through %s: %s" % (road, answer))
                if "result" not in answer:
                    # A refusal keeps the document as it was: nothing to save.
                    continue
                saved = os.path.join(root, "out", "%s-%s.svg" % (name, road))
                kept.result(editor.port, "document_saveAs", {"path": saved})
                kept.check(os.path.exists(saved), "%s through %s is saved" % (name, road))
                if os.path.exists(saved):
                    outputs.append(saved)
                    outputs.append(kept.write_to(os.path.join(root, "out"), "%s-%s.html" % (name, road),
                                                 inlined(kept.read(saved))))
                # The code the editor gives for the web, inlined as a page
                # inlines it.
                for form in ("svg_minified", "vue_ts"):
                    code = kept.result(editor.port, "code_get", {"format": form}).get("code", "")
                    if form == "vue_ts":
                        code = template_of(code)
                    kept.check("CDATA" not in code, "%s through %s as %s holds no CDATA section" % (name, road, form))
                    outputs.append(kept.write_to(os.path.join(root, "out"), "%s-%s-%s.html" % (name, road, form),
                                                 inlined(code)))
        editor.shot("inert-outputs-last")
    finally:
        editor.close()
    kept.check(part == "explorer" or len(outputs) >= len(icons),
               "the roads accepted the hostile icons: %d outputs" % len(outputs))
    control = kept.write_to(root, "control.svg",
                            '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24">'
                            '<image href="http://127.0.0.1:%d/control" width="4" height="4"/></svg>' % port)
    # The page control: markup that XML keeps inert and a page loads, so
    # that the inlined outputs are known to be read as a page reads them.
    page_control = kept.write_to(root, "control-page.html", inlined(
        '<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24"><foreignObject width="24" height="24">'
        '<object xmlns="" data="http://127.0.0.1:%d/control-page" width="9" height="9"></object>'
        '</foreignObject></svg>' % port))
    arrived = load_in_engine(outputs, listener, [control, page_control])
    kept.check(arrived, "the engine loads the controls, standalone and in a page, and the listener counts them")
    with listener.lock:
        leaked = [p for p in listener.paths if "/control" not in p]
    kept.check(not leaked, "no saved output ran script or fetched: %s" % leaked)
    listener.shutdown()
    return verdict("ok: %d outputs loaded, nothing ran or fetched" % len(outputs))


if __name__ == "__main__":
    sys.exit(main())
