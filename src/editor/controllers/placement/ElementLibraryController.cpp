/*
 * Opens the element library popup and inserts the entry picked there into the active document. A
 * menu or palette command goes through OnCommand to ToggleLibrary, which shows or dismisses the
 * popup; the popup calls back through Owner, and InsertElementLibraryItem turns the entry into SVG
 * and submits it as a paste command. The popup is created on first use and then reused, while the
 * catalogue is rescanned at each opening. Owner is shared with the popup and cut off in the
 * destructor, so late calls find no controller.
 */
#include "editor/controllers/placement/ElementLibraryController.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>

#include <wx/aui/auibar.h>
#include <wx/event.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "commands/PasteCommand.h"
#include "commands/SpriteDuplicate.h"
#include "commands/core/Command.h"
#include "commands/library/ElementCatalogue.h"
#include "commands/library/ElementInsertion.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/placement/ElementLibraryPlacement.h"
#include "editor/panels/ElementLibraryPopup.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "ui/CanvasInfoMessage.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedIndicators.h"

namespace sw {

namespace {

// Compares byte by byte, so "Star" matches "star". The size test keeps std::equal from reading
// past the end of b, and the casts are needed because std::tolower is undefined for negative char
// values.
bool SameIdIgnoringCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// The popup's positions scale with the interface, never below one.
int LibraryScaled(int length)
{
    // At a factor of 1.5 a length of 36 becomes 54; at 0.75 it stays 36.
    const double factor = DisplayScaleFactor();
    return static_cast<int>(length * (factor > 1 ? factor : 1.0));
}

}  // namespace

// What the popup calls. The popup keeps this alive (and its queued steps
// hold it weakly), so it may outlive the controller: it then answers that
// nothing may be inserted.
class ElementLibraryController::Owner : public ElementLibraryOwner {
public:
    explicit Owner(ElementLibraryController* controller) : m_controller(controller) {}
    // After this the methods do nothing or return false, an empty function or an invalid font.
    void Forget() { m_controller = nullptr; }

    std::function<bool()> CaptureInsertionGuard() override
    {
        // An empty function is returned both when the controller is gone and when the host has no
        // guard, so the caller has to test it before calling.
        if (!m_controller || !m_controller->m_host.captureInsertionGuard)
            return {};
        return m_controller->m_host.captureInsertionGuard();
    }
    bool InsertPredefinedElement(const std::string& id, int variant) override
    {
        return m_controller && m_controller->InsertElementLibraryItem(id, variant);
    }
    void ShowElementLibraryInExplorer() override
    {
        if (m_controller && m_controller->m_host.showFolderInExplorer)
            m_controller->m_host.showFolderInExplorer(wxString::FromUTF8(GetElementLibraryFolder()));
    }
    void FocusCanvas() override
    {
        if (m_controller)
            m_controller->FocusCanvas();
    }
    void ShowStatusText(const wxString& text) override
    {
        if (m_controller && m_controller->m_host.setStatusMessage)
            m_controller->m_host.setStatusMessage(text);
    }
    wxFont HeadingFont() const override { return m_controller ? DialogHeadingFont() : wxFont(); }
    wxFont InterfaceFont() const override { return m_controller ? GetThemedUiFont() : wxFont(); }

private:
    // Not owned; null once the controller is destroyed.
    ElementLibraryController* m_controller;
};

ElementLibraryController::ElementLibraryController(Host host)
    : m_host(std::move(host)), m_owner(std::make_shared<Owner>(this))
{
}

ElementLibraryController::~ElementLibraryController()
{
    // Needed because the popup holds its own reference to the owner, which would otherwise keep a
    // dangling pointer to this controller.
    m_owner->Forget();
}

void ElementLibraryController::Bind()
{
    if (!m_host.window)
        return;
    m_host.window->Bind(wxEVT_MENU, &ElementLibraryController::OnCommand, this, kCommandElementLibrary);
    m_host.window->Bind(wxEVT_MENU, &ElementLibraryController::OnCommand, this, kCommandAddFromLibrary);
}

void ElementLibraryController::OnCommand(wxCommandEvent& event)
{
    wxAuiToolBar* palette = m_host.toolPalette ? m_host.toolPalette() : nullptr;
    // Only a click on the palette's own button counts as coming from the palette; the menu sends
    // the same id from another object.
    ToggleLibrary(palette && event.GetEventObject() == palette && event.GetId() == kCommandElementLibrary);
}

void ElementLibraryController::ToggleLibrary(bool fromPalette)
{
    // A missing canInsert counts as a refusal, while a missing explorerMenusShown counts as the
    // Explorer's menus not being shown.
    const qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if ((m_host.explorerMenusShown && m_host.explorerMenusShown()) || !document || !document->GetElementModel() ||
        !m_host.canInsert || !m_host.canInsert())
        return;
    // Done before the popup is tested, so a pen path being drawn is finished even when the command
    // only closes the popup.
    if (m_host.finishPenPath)
        m_host.finishPenPath();
    if (m_popup && m_popup->IsShown()) {
        m_popup->Dismiss();
        return;
    }
    // Taken before the pages are built, which may move the focus.
    wxWindow* focusBefore = wxWindow::FindFocus();
    if (!m_popup)
        m_popup = new InsertVectorElementPalette(m_host.window, m_owner);
    // Frozen while the pages are replaced, so that the rebuilding does not show; each Freeze needs
    // its Thaw.
    m_popup->Freeze();
    // Files added to the library folder since the last opening show now.
    GetPredefinedElementGroups(true);
    m_popup->RebuildPages();
    m_popup->Layout();
    m_popup->Thaw();

    // The fallback position, a little inside the window's top left corner, for when there is no
    // palette or its button has no area. Otherwise the popup goes beside the button: with the
    // button's right edge at 48 on screen and no scaling, the anchor is at 52, level with the
    // button's top.
    wxPoint anchor = m_host.window->ClientToScreen(wxPoint(LibraryScaled(36), LibraryScaled(36)));
    wxPoint displayPoint = anchor;
    if (wxAuiToolBar* palette = m_host.toolPalette ? m_host.toolPalette() : nullptr) {
        const wxRect button = palette->GetToolRect(kCommandElementLibrary);
        if (!button.IsEmpty()) {
            displayPoint = palette->ClientToScreen(button.GetTopLeft());
            anchor = wxPoint(palette->ClientToScreen(button.GetTopRight()).x + LibraryScaled(4), displayPoint.y);
        }
    }
    wxAuiToolBar* from = fromPalette && m_host.toolPalette ? m_host.toolPalette() : nullptr;
    m_popup->PopupAt(anchor, displayPoint, focusBefore, from, kCommandElementLibrary);
}

bool ElementLibraryController::InsertElementLibraryItem(const std::string& id, int variant)
{
    // Tested again although ToggleLibrary did so, since the document or the permission may have
    // changed while the popup was open.
    qvSvgDocument* document = m_host.activeDocument ? m_host.activeDocument() : nullptr;
    if (!m_host.canInsert || !m_host.canInsert() || !document || !document->GetElementModel())
        return false;
    // The catalogue as the popup showed it; copied, as a rescan replaces it.
    const SwPredefinedElement* found = nullptr;
    for (const PredefinedElementGroup& group : GetPredefinedElementGroups(false)) {
        for (const SwPredefinedElement& entry : group.elements)
            if (SameIdIgnoringCase(entry.id, id)) {
                // Points into the catalogue, so it holds only until the next rescan. The first
                // match wins, and the test after the inner loop ends the outer one too.
                found = &entry;
                break;
            }
        if (found)
            break;
    }
    if (!found)
        return false;
    SwPredefinedElement element = *found;
    // The entry's id names the new element; a second insertion of one entry
    // would leave two elements of one id, and references would find either.
    std::set<std::string> ids;
    CollectElementIds(document->GetElementModel()->rootElement(), ids);
    // Kept apart so that suffixes do not pile up: with "star" and "star-2" taken, the new id is
    // "star-3", not "star-2-3". Unlike the lookup above, this test is case-sensitive.
    const std::string base = element.id;
    for (int counter = 2; ids.count(element.id); ++counter)
        element.id = base + "-" + std::to_string(counter);

    LibraryPlacementRequest request;
    request.documentWidth = document->GetWidth();
    request.documentHeight = document->GetHeight();
    const std::vector<wxlunasvg::SVGElement*> selection =
        m_host.selection ? m_host.selection() : std::vector<wxlunasvg::SVGElement*>{};
    double left = 0, top = 0, right = 0, bottom = 0;
    // Three cases reach the placement: a selection with its bounds, a selection whose bounds can't
    // be had, passed as a default box, and no selection, where the field is left as it was.
    if (!selection.empty() && m_host.selectionBounds && m_host.selectionBounds(left, top, right, bottom))
        request.selection = LibraryPlacementBox{static_cast<float>(left), static_cast<float>(top),
                                                static_cast<float>(right), static_cast<float>(bottom)};
    else if (!selection.empty())
        request.selection = LibraryPlacementBox{};
    SvgCanvas* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    if (canvas) {
        const floatPoint centre = canvas->GetViewCenter();
        request.viewCentreX = centre.x;
        request.viewCentreY = centre.y;
        request.snapToGrid = canvas->IsSnapToGrid();
    } else {
        // Without a canvas the middle of the page stands in for the view: a page of 800 by 600
        // gives 400, 300.
        request.viewCentreX = request.documentWidth / 2;
        request.viewCentreY = request.documentHeight / 2;
    }
    request.strokeWidth = swstyles::CurrentDrawingOptions().strokeWidth;
    const LibraryPlacement placed = PlaceLibraryElement(request);

    // Filled from the placement's answer rather than from the request, so whatever
    // PlaceLibraryElement decided about size, page and stroke is what gets built.
    PredefinedElementPlacement placement;
    placement.centreX = placed.centreX;
    placement.centreY = placed.centreY;
    placement.size = placed.size;
    placement.documentWidth = placed.documentWidth;
    placement.documentHeight = placed.documentHeight;
    placement.strokeWidth = placed.strokeWidth;
    placement.snap = placed.snapToGrid;
    std::string svg;
    std::string error;
    if (!BuildPredefinedElementSvg(element, variant, placement, svg, error)) {
        // Nothing has been submitted at this point, so a failed build leaves the document
        // unchanged; an empty reason fails silently.
        if (!error.empty())
            ShowCanvasWarningMessage(wxString::FromUTF8(error));
        return false;
    }
    // The first selected element, or null without a selection. The host has to supply submit,
    // which is called without a test.
    wxlunasvg::SVGElement* anchor = selection.empty() ? nullptr : selection.front();
    m_host.submit(std::make_unique<PasteCommand>(wxString::FromUTF8(svg), document->GetElementModel(), anchor, false,
                                                 false, document->GetSpriteSession() != nullptr));
    // Switched only after the command was submitted, so a failed insertion keeps the current tool.
    if (m_host.runToolCommand)
        m_host.runToolCommand(kToolSelection);
    ShowCanvasInfoMessage(wxString::Format(_("Inserted %s"), wxString::FromUTF8(element.name)));
    return true;
}

void ElementLibraryController::FocusCanvas()
{
    SvgCanvas* canvas = m_host.canvas ? m_host.canvas() : nullptr;
    // A canvas that is hidden, or whose parent is, does not take the focus.
    if (canvas && canvas->IsShownOnScreen())
        canvas->SetFocus();
}

}  // namespace sw
