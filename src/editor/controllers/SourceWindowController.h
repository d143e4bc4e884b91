// The source code window (F3): opens and closes it beside the main window,
// remembers where the user left it, and produces the texts of its tabs from
// the active document.
#pragma once

#include <functional>

#include <wx/gdicmn.h>
#include <wx/string.h>

class qvSvgDocument;
class wxWindow;

namespace sw {

class SourceCodeDialog;
enum class SourceCodeFormat : int;

class SourceWindowController {
public:
    using ActiveDocument = std::function<qvSvgDocument*()>;
    SourceWindowController(wxWindow* parent, ActiveDocument activeDocument);

    // Opens the window, or closes it when it is open; nothing without a
    // document that has an element model.
    void Toggle();
    // Brings the open window in line with the document.
    void Refresh();
    // After a save: the saved text may differ from what the window showed
    // (the save's own formatting), so its tabs are made again.
    void NoteSaved();
    SourceCodeDialog* Window() const { return m_window; }
    // The same window as a plain window, for callers that only compare it.
    wxWindow* PlainWindow() const;
    // The text of a tab; empty without a document or for a format that
    // cannot be produced.
    wxString Text(SourceCodeFormat format) const;

private:
    wxWindow* m_parent;
    ActiveDocument m_activeDocument;
    SourceCodeDialog* m_window = nullptr;
    wxPoint m_position{-1, -1};
};

}  // namespace sw
