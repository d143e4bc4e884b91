// The Element Library popup: one page of element tiles per library group, a
// Filled/Line switch, a search field and the way to the library folder. A
// click inserts the element through the owner and closes the popup; a click
// with Shift inserts and leaves it open.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>
#include <wx/popupwin.h>
#include <wx/weakref.h>

#include "commands/library/ElementCatalogue.h"

class qvToggleButton;
class wxAuiToolBar;
class wxBoxSizer;
class wxNotebook;
class wxScrolledWindow;
class wxSearchCtrl;
class wxStaticText;

namespace sw {

// What the popup asks of the main window. The popup holds it weakly where
// its work is queued, so a step whose window is gone does nothing.
class ElementLibraryOwner {
public:
    virtual ~ElementLibraryOwner() = default;
    // A callable that stays true while an insertion into the document as it
    // is now may go ahead; empty when nothing can be inserted now.
    virtual std::function<bool()> CaptureInsertionGuard() = 0;
    // Inserts the entry of that id (compared without regard to case) as
    // Filled (0) or Line (1); false when it did not.
    virtual bool InsertPredefinedElement(const std::string& id, int variant) = 0;
    virtual void ShowElementLibraryInExplorer() = 0;
    // The canvas takes the keyboard when it is shown.
    virtual void FocusCanvas() = 0;
    virtual void ShowStatusText(const wxString& text) = 0;
    // The main window's fonts (invalid when it has none).
    virtual wxFont HeadingFont() const { return wxFont(); }
    virtual wxFont InterfaceFont() const { return wxFont(); }
};

// The theme's panel colour, erased flat, for the popup and its pages.
void ApplyPaletteBackground(wxWindow* window);
// The native hint of the field; GTK's search field has no child text field
// to lay a label over, so the native hint is what shows there.
void SetPaletteSearchHint(wxSearchCtrl* search, const wxString& hint);

// The element's picture at 48 x 48 in the interface's ink colour, rendered
// once per file and appearance; invalid when the file cannot be read.
wxBitmap GetElementPreviewBitmap(const SwPredefinedElement& element, int variant);
// How many pictures were rendered (not taken from the cache) in this run.
std::size_t ElementPreviewRenderCount();

// A 24 x 24 round-cornered button drawing an SVG icon in the ink colour.
class PaletteIconButton : public wxPanel {
public:
    PaletteIconButton(wxWindow* parent, const wxString& iconSvg, const wxString& toolTip,
                      std::function<void()> action);

private:
    wxString m_icon;
    std::function<void()> m_action;
    bool m_hovered = false;
};

class InsertVectorElementPalette : public wxPopupTransientWindow {
public:
    class ElementTile : public wxPanel {
    public:
        ElementTile(InsertVectorElementPalette* palette, wxWindow* parent, const SwPredefinedElement& element,
                    int variant, const wxBitmap& preview);
        const SwPredefinedElement& Element() const { return m_element; }

    private:
        InsertVectorElementPalette* m_palette;
        SwPredefinedElement m_element;
        int m_variant;
        wxBitmap m_preview;
        bool m_hovered = false;
    };

    InsertVectorElementPalette(wxWindow* parent, std::shared_ptr<ElementLibraryOwner> owner);
    ~InsertVectorElementPalette() override;

    void BuildUi();
    void RebuildPages();
    // Shows the popup inside the work area of the display holding
    // `displayPoint`, as near `anchor` as fits; nothing when the owner has
    // no insertion guard to give. Closed by Escape, its Close button or a
    // click outside it, it gives the keyboard back: to `fromBar` with its
    // tool `barTool` marked when that bar's tool opened it, else to
    // `focusBefore`, the window that had the focus when it was asked for.
    void PopupAt(const wxPoint& anchor, const wxPoint& displayPoint, wxWindow* focusBefore = nullptr,
                 wxAuiToolBar* fromBar = nullptr, int barTool = wxID_NONE);
    void OnTileClicked(const SwPredefinedElement& element, bool shift);
    void Dismiss() override;

    // The process-wide Line choice.
    static bool& LineChoice();

    wxSearchCtrl* Search() const { return m_search; }
    wxNotebook* Notebook() const { return m_notebook; }
    qvToggleButton* LineSwitch() const { return m_switch; }
    const wxString& Query() const { return m_query; }
    // The tiles of the selected page, and its message when it shows one.
    std::vector<ElementTile*> SelectedTiles() const;
    wxString SelectedPageMessage() const;
    bool HasInsertGuard() const { return static_cast<bool>(m_guard); }

protected:
    void OnDismiss() override;

private:
    // Takes back what the pop-up told of its focus.
    void LetGoOfTheFocus();
    // Closes the popup and gives the keyboard back to where it came from.
    void CloseAndReturnFocus();
    void ReturnFocus();
    void LoadSelectedPage();
    void PopulatePage(const PredefinedElementGroup& group, wxScrolledWindow* page, wxBoxSizer* sizer);
    void ScheduleLoadSelectedPage();
    void ResetPages();
    void OnSearchText(wxCommandEvent& event);
    void ClearSearch();
    void OnCharHook(wxKeyEvent& event);
    // Moves the focus from `from` to the tile an arrow key points at; false
    // for any other key.
    bool MoveTileFocus(ElementTile& from, int key);
    // Tab and Shift+Tab: the next or previous of the popup's stops (the
    // switch, the folder and close buttons, the search, the group tabs and
    // the tiles of the group shown), round again after the last.
    void MoveFocusToNextStop(bool forward);
    // Ctrl+Tab and Ctrl+Page Down show the next group, with Shift or Page
    // Up the previous one.
    void ShowNextGroup(bool forward);
    // Gives the focus to the group tabs when a control of `page` holds it,
    // before the page's controls are destroyed.
    void HandFocusFrom(wxWindow* page);
    void OnLineSwitch(wxCommandEvent& event);
    void OpenLibraryFolder();
    void UpdateFooterWrap();
    std::string SelectedKey() const;

    std::shared_ptr<ElementLibraryOwner> m_owner;
    std::function<bool()> m_guard;
    qvToggleButton* m_switch = nullptr;
    PaletteIconButton* m_folderButton = nullptr;
    PaletteIconButton* m_closeButton = nullptr;
    wxNotebook* m_notebook = nullptr;
    wxSearchCtrl* m_search = nullptr;
    wxStaticText* m_footer = nullptr;
    wxString m_query;
    int m_footerWrap = -1;
    std::vector<wxScrolledWindow*> m_pages;
    std::vector<wxBoxSizer*> m_pageSizers;
    std::set<std::string> m_loadedKeys;
    bool m_lineFlag = false;
    bool m_loadScheduled = false;
    bool m_rebuilding = false;
    // The pop-up has told the toolkit it holds the keyboard, or has told
    // the bus where its focus is.
    bool m_toldFocus = false;
    bool m_announcedFocus = false;
    // Where the keyboard goes back to when the popup is closed by its keys.
    wxWeakRef<wxWindow> m_focusBefore;
    wxWeakRef<wxAuiToolBar> m_openedFromBar;
    int m_barTool = wxID_NONE;
    // Queued steps hold this weakly; it dies with the popup.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace sw
