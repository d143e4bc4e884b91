// The modeless "Source Code" window: the open icon as text in several
// formats, one read-only tab each, with optional XML indentation, a byte
// count, Copy and Close. The window produces no text itself: a generator
// given by the main window answers for every format.
#pragma once

#include <functional>

#include <wx/dialog.h>
#include <wx/string.h>

#include "editor/actions/WindowIds.h"

class wxAuiNotebook;
class wxCheckBox;
class wxStaticText;
class wxStyledTextCtrl;

namespace sw {

enum class SourceCodeFormat : int {
    SvgSprite = 0,
    Svg = 1,
    MinifiedSvg = 2,
    Xaml = 3,
    WpfGeometry = 4,
    SvgSymbol = 5,
    VueTs = 6,
    ReactTs = 7,
    Cpp = 8,
    VectorDrawable = 9,
    SwiftUi = 10,
};


class SourceCodeDialog : public wxDialog {
public:
    using Generator = std::function<wxString(SourceCodeFormat)>;
    // Called once as the window closes, with its screen position, before it
    // is destroyed; the owner forgets its pointer and remembers the place.
    using ClosedCallback = std::function<void(SourceCodeDialog*, const wxPoint&)>;

    SourceCodeDialog(wxWindow* parent, Generator generator, ClosedCallback closed = {});

    void ShowSpriteSource(bool show);
    void InvalidateOtherTabs();
    void UpdateSizeLabel();
    void GenerateCurrentTab();
    void FormatByteCount();

    // The format of a tab, or -1 for no such tab.
    int FormatOfTab(int tab) const;
    bool HasSpriteTab() const { return m_spriteView != nullptr; }
    wxAuiNotebook* Notebook() const { return m_notebook; }

    // The Indent Code choice of this run (on at start-up, not kept).
    static bool IndentCode();
    // Back to the choice the run starts with (tests that share one process
    // each start from it).
    static void ResetIndentCode();

private:
    void OnTabChanged(wxCommandEvent& event);
    void OnIndentCode(wxCommandEvent& event);
    void OnCopy(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void Dismiss();
    wxStyledTextCtrl* ViewOfTab(int tab) const;
    static void EmptyView(wxStyledTextCtrl* view);

    wxAuiNotebook* m_notebook = nullptr;
    wxStyledTextCtrl* m_spriteView = nullptr;
    wxCheckBox* m_indentCode = nullptr;
    wxStaticText* m_byteCount = nullptr;
    Generator m_generator;
    ClosedCallback m_closed;
    bool m_closing = false;
};

}  // namespace sw
