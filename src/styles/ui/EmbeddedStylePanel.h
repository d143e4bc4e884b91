// The This Icon page of the Styles tab: the class rules of the open icon's
// embedded style sheet, one row per rule with a swatch, its user count and
// its status, and the actions that create, edit, assign and remove them.
//
// The panel holds no document state. Everything it shows comes from its
// host through the callbacks, and every change goes back to the host as one
// EditRequest that the host applies as one undoable command. Selecting a row
// never changes the artwork selection; the list follows the artwork
// selection the other way, selecting the one rule every selected element
// uses.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <wx/bitmap.h>
#include <wx/dialog.h>
#include <wx/panel.h>

#include "styles/embedded/PanelQueries.h"
#include "styles/embedded/StyleEditCommand.h"
#include "styles/ui/StylesInteraction.h"

class wxAuiToolBar;
class wxDialog;
class wxListCtrl;

namespace swstylesui {

enum class EmbeddedStyleAction : int {
    RemoveEmbeddedStyles = 0,
    NewStyle = 1,
    EditStyle = 2,
    AssignToSelection = 3,
    SelectUsers = 4,
    RenameStyle = 5,
    DuplicateStyle = 6,
    DeleteStyle = 7,
    ShowSourceCode = 8,
    StylesMenu = 9,
};
inline constexpr int kEmbeddedStyleActionCount = 10;

// What the host reports of the editor; before the host fills it every flag
// is false except selectionEditable, and both document words are zero.
struct SvgEmbeddedStylePanelAvailability {
    bool hasDocument = false;
    bool hasSelection = false;
    bool blocked = false;
    bool hasStyleSheet = false;
    bool canRemoveStyles = false;
    bool selectionEditable = true;
    // Identify the open icon's element-model document; they change when
    // another icon becomes current or its document object is replaced.
    std::uintptr_t documentId = 0;
    std::uint64_t documentGeneration = 0;
};

struct SvgEmbeddedStylePanelState {
    SvgEmbeddedStylePanelAvailability availability;
    swsvgstyles::EmbeddedStyleOverview usage;
};

// Any member may be empty; a missing member disables what needs it.
struct SvgEmbeddedStylePanelCallbacks {
    // Fills the whole state for the open icon; with no icon it answers true
    // with hasDocument false. Empty counts as a failure.
    std::function<bool(SvgEmbeddedStylePanelState&, swsvgstyles::Diagnostic&)> queryState;
    // Overwrites every availability field; the toolbar is the asking window
    // or null.
    std::function<void(SvgEmbeddedStylePanelAvailability&, wxAuiToolBar*)> updateAvailability;
    // One undoable change, or false with the reason and nothing changed.
    std::function<bool(swsvgstyles::EditRequest, swsvgstyles::Diagnostic&)> submitEdit;
    std::function<bool(const std::string& identity, swsvgstyles::Diagnostic&)> selectUsers;
    // Checks without applying and gives the icon's text as the edit would
    // leave it. Empty counts as success.
    std::function<bool(const swsvgstyles::EditRequest&, std::string& preview, swsvgstyles::Diagnostic&)>
        previewEdit;
    std::function<void()> showSourceCode;
    std::function<void(wxWindow*)> returnFocus;
    std::function<void()> removeEmbeddedStyles;
    std::function<void(wxAuiToolBar&)> configureToolbar;
};

class SvgEmbeddedStylePanel : public wxPanel {
public:
    SvgEmbeddedStylePanel(wxWindow* parent, SvgEmbeddedStylePanelCallbacks callbacks);
    ~SvgEmbeddedStylePanel() override;

    void RefreshList();
    void RefreshControls();
    // New Icon Style as from a menu.
    void NewIconStyle();

    // The boxes and the class name prompt; the default shows the desktop's.
    void SetInteraction(StylesInteraction interaction);
    // Runs the icon style editor modally; tests put a script in its place.
    std::function<int(wxDialog&)> RunEditorDialog = [](wxDialog& dialog) { return dialog.ShowModal(); };

    int ActionId(EmbeddedStyleAction action) const;
    bool IsActionEnabled(EmbeddedStyleAction action) const;
    const SvgEmbeddedStylePanelState& State() const;
    // The rule of the list's selected row, or null.
    const swsvgstyles::EmbeddedStyleRow* SelectedRule() const;
    wxListCtrl* List() const;
    wxAuiToolBar* ToolBar() const;
    bool IsBusy() const;

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

// The row image: a checkerboard with a square filled in the rule's fill and
// outlined in its stroke, or "-" when neither is a colour. Colours are read
// as the icon renders them (CSS names, hex, rgb and hsl forms).
wxBitmap MakeRuleSwatch(wxWindow* window, const swsvgstyles::EmbeddedStyleRow& rule);

}  // namespace swstylesui
