// A value field of the colours panel: a borderless text control inside a
// native text-box frame the host paints itself, so that the frame's inside
// can take the host's background colour (the panel tints it for an invalid
// entry). A click on the frame focuses the text; focusing it selects all.
#pragma once

#include <wx/control.h>

class wxTextCtrl;
class wxFocusEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxSizeEvent;

namespace sw {

// Where the editor goes inside a host of client size width x height, with
// `dip` the host's one device-independent pixel and `editorHeight` the
// editor's natural height: centred vertically, the odd pixel above.
wxRect PlaceValueEditor(int width, int height, int dip, int editorHeight);

class ColorsValueEditorHost : public wxControl {
public:
    explicit ColorsValueEditorHost(wxWindow* parent);
    ~ColorsValueEditorHost() override;

    wxTextCtrl* Editor() const { return m_editor; }
    // The frame itself never holds the keyboard: Tab passes from one editor
    // to the next, not to the frame around it.
    bool AcceptsFocus() const override { return false; }
    // Counts focus changes of the editor; a queued select-all runs only
    // while it still holds the value it was queued with.
    unsigned FocusGeneration() const { return m_focusGeneration; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnEditorSetFocus(wxFocusEvent& event);
    void OnEditorKillFocus(wxFocusEvent& event);

    wxTextCtrl* m_editor = nullptr;
    int m_editorHeight = 0;
    unsigned m_focusGeneration = 0;
};

}  // namespace sw
