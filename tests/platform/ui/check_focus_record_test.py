#!/usr/bin/env python3
"""The focus-record rule (scripts/check-focus-record.py) against small
sources: each form of a mark or state drawn from the toolkit's focus record
is refused on its line, and the uses that decide where the keys go stay
allowed."""
import importlib.util
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
_spec = importlib.util.spec_from_file_location("check_focus_record",
                                               os.path.join(ROOT, "scripts", "check-focus-record.py"))
rule = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(rule)

# (what, source, the lines refused)
CASES = [
    ("an accessible state", "    item.state.focused = m_tree.HasFocus() && row == current;\n", [1]),
    ("a flag a ring follows", "    const bool focused = enabled && HasFocus();\n", [1]),
    ("a flag from FindFocus", "    const bool focused = wxWindow::FindFocus() == m_gallery;\n", [1]),
    ("a ring in a block", "    if (HasFocus()) {\n        DrawFocusRing(*this, dc, rect, ground);\n    }\n", [1]),
    ("a state bit on its own line", "    if (wxWindow::FindFocus() == m_toolBar)\n        flags |= kStateFocused;\n",
     [1]),
    ("a renderer's focused look", "    if (FindFocus() == m_editor)\n        flags |= wxCONTROL_FOCUSED;\n", [1]),
    ("a dotted mark under a condition over two lines",
     "    if (IsEnabled() &&\n        HasFocus()) {\n        dc.SetPen(wxPen(ink, 1, wxPENSTYLE_DOT));\n    }\n", [1]),
    ("a return before the mark",
     "void DrawMark(wxWindow& w, wxDC& dc)\n{\n    if (wxWindow::FindFocus() != &w)\n        return;\n"
     "    dc.SetPen(wxPen(*wxBLACK, 1, wxPENSTYLE_DOT));\n}\n", [3]),
    ("the combo control's own test", "    if (ShouldDrawFocus())\n        flags |= wxODCB_PAINTING_SELECTED;\n",
     [1]),
    # Where the keys go: the toolkit's business.
    ("giving the keys", "    if (!HasFocus())\n        SetFocus();\n", []),
    ("a window that holds them", "    const wxWindow* focused = FindFocus();\n    Route(focused);\n", []),
    ("a key routed", "    if (wxWindow::FindFocus() == m_canvas) {\n        MoveFocusInCycle(*this, true);\n"
     "        return;\n    }\n", []),
    ("a return with nothing drawn after",
     "void Take()\n{\n    if (FindFocus() != this)\n        return;\n    SelectAll();\n}\n", []),
    ("the desktop's record", "    const bool focused = HoldsKeyboardFocus(*this);\n    if (focused)\n"
     "        DrawFocusRing(*this, dc, rect, ground);\n", []),
    ("a comment naming the record", "    // HasFocus() would leave the ring drawn: state.focused = ...\n", []),
]


def main():
    failures = 0
    for what, source, wanted in CASES:
        found = sorted(int(line.split(":")[1]) for line in rule.faults(os.path.join(ROOT, "case.cpp"), source))
        if found != wanted:
            failures += 1
            print("FAIL: %s: refused lines %s, wanted %s" % (what, found, wanted))
    print("%d of %d cases failed" % (failures, len(CASES)) if failures else "all %d cases passed" % len(CASES))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
