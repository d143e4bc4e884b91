/*
 * Builds a panel with two pages, the saved style libraries and the open icon's own styles, and
 * keeps its tools in step with the active document. The switch between the pages is shown only
 * while the document has a style sheet; UpdateIconScopeAvailability checks this and falls back to
 * the library page when the sheet is gone. Toolbar and menu commands both arrive at ManageLibrary
 * with an Action, through ids reserved in the constructor. The Can... methods read the frame and
 * document afresh on each call, so their answers hold only for that moment.
 */
#include "styles/ui/StylesPanel.h"

#include <wx/aui/auibar.h>
#include <wx/config.h>
#include <wx/dcclient.h>
#include <wx/scrolwin.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/XmlDocumentLoad.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/window/InteractionGuard.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "platform/ui/AccessibleToolBar.h"
#include "styles/embedded/ImportMapping.h"
#include "styles/ui/StarterStyleLibraries.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "ui/InterfaceArtwork.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/QuorvelToolBarArtProvider.h"
#include "ui/ShownNote.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedIndicators.h"
#include "ui/ThemedItemControls.h"

namespace swstylesui {

namespace {

// Two upper-case hex digits per channel, alpha left out: (255, 128, 0) becomes #FF8000.
wxString HexColour(const wxColour& colour)
{
    return wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue());
}

// Works on a copy, because the icon sources are shared strings and must keep their currentColor
// marks for the next theme change.
wxString ThemedToolSvg(const wxString& svg)
{
    wxString text = svg;
    text.Replace(wxS("currentColor"), HexColour(sw::ThemeTextColour()));
    sw::ThemeIconSvg(text);
    return text;
}

// The svg member points to the shared string instead of copying it, so the table does not depend
// on that string being initialised first. The label and description are only marked for
// translation here; BuildToolbar looks them up when it adds the tools.
struct ToolIcon {
    Action action;
    const wxString* svg;
    const char* label;
    const char* description;
};

// The embed tool is not in this table because its picture and texts change with the document.
// BuildToolbar adds it separately and UpdateEmbedStylesTool maintains it.
const ToolIcon kToolIcons[] = {
    {Action::NewStyleFromSelection, &sw::SvgPanelNew, wxTRANSLATE("New Style from Selection"),
     wxTRANSLATE("Save the appearance of one selected drawable element")},
    {Action::DeleteStyle, &sw::SvgExplorerDelete, wxTRANSLATE("Delete Style"), wxTRANSLATE("Delete the selected saved style")},
    {Action::ShowLibraryMenu, &sw::SvgPanelMenu, wxTRANSLATE("Style Library Menu"), wxTRANSLATE("Manage style libraries and styles")},
};

// First is the normal image, second the disabled one. The dimmed image is made from the themed
// text, so both carry the same theme colours.
std::pair<wxBitmapBundle, wxBitmapBundle> MakeToolIconPair(const wxString& svg, int size)
{
    const wxString themed = ThemedToolSvg(svg);
    return {sw::MakeSvgBitmapBundle(themed, size, size), sw::MakeSvgBitmapBundle(MakeDimmedIconSvg(themed), size, size)};
}

}  // namespace

// A missing frame, element or layer list counts as unlocked. A group or svg element also counts as
// locked when something inside it is locked; for other kinds only the list's answer for the
// element itself matters.
bool IsStyleTargetLocked(sw::MainFrame* frame, const wxlunasvg::SVGElement* element)
{
    if (!frame || !element)
        return false;
    const sw::ElementListPanel* layers = frame->Layers().List();
    if (!layers)
        return false;
    if (layers->IsElementLocked(element))
        return true;
    const auto kind = element->id();
    if (kind == wxlunasvg::ElementID::G || kind == wxlunasvg::ElementID::Svg)
        return layers->HasLockedDescendant(element);
    return false;
}

void RefreshViewsAfterStyleEdit(sw::MainFrame* frame)
{
    if (!frame || !frame->GetCanvas())
        return;
    qvSvgDocument* document = frame->ActiveDocument();
    if (!document || !document->GetElementModel())
        return;
    // Layout and index are brought up to date first, so that the layer list, selection details and
    // canvas below are refreshed from the edited model and not from old geometry.
    document->GetElementModel()->updateLayout();
    document->RebuildIndex();
    if (sw::ElementListPanel* layers = frame->Layers().List())
        layers->Populate(document->GetElementModel());
    frame->RefreshSelectionInfo();
    frame->GetCanvas()->Refresh();
    frame->UpdateStatusText();
}

wxString MakeDimmedIconSvg(const wxString& svg)
{
    wxXmlDocument document;
    if (!sw::LoadXmlDocument(sw::ToUtf8(svg), document) || !document.GetRoot())
        return svg;
    wxXmlNode* root = document.GetRoot();
    // AddAttribute does not replace an existing attribute, so the old one has to go first or the
    // root would carry opacity twice. A root with opacity 0.8 ends at 0.3, not at the product of
    // the two. If loading or saving fails, the icon comes back undimmed.
    root->DeleteAttribute(wxS("opacity"));
    root->AddAttribute(wxS("opacity"), wxS("0.3"));
    wxStringOutputStream output;
    if (!document.Save(output, wxXML_NO_INDENTATION))
        return svg;
    return output.GetString();
}

StylesPanel::StylesPanel(wxWindow* parent, sw::MainFrame* frame, StylesPanelOptions options)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("panel")),
      m_frame(frame),
      m_store(options.stylesFolder.empty() ? swstyles::GetStylesDirectory() : options.stylesFolder),
      m_config(options.config)
{
    // Only the interaction is moved out of the options; the starter folders are still read at the
    // end of the constructor. It has to be complete before the icon page receives its copy below.
    SetInteraction(std::move(options.interaction));
    SetBackgroundColour(sw::ThemePanelBackgroundColour());
    // The cast relies on the panel's actions having the values 0 to kStylesPanelActionCount - 1.
    // The ids must exist before BuildToolbar, which looks them up for its tools and bindings.
    for (int i = 0; i < sw::kStylesPanelActionCount; ++i)
        m_actionIds[static_cast<Action>(i)] = wxWindow::NewControlId();

    auto* mainSizer = new wxBoxSizer(wxVERTICAL);
    const wxFont& uiFont = sw::GetThemedUiFont();
    const int librariesWidth = GetTextExtent(_("Libraries")).x;
    const int iconWidth = GetTextExtent(_("This Icon")).x;
    (void)uiFont;
    // The width is the sum of both captions plus fixed room, so translated texts fit. With
    // captions of 50 and 48 pixels, and 46 and 4 unscaled, it is 148.
    m_scopeSwitch =
        new qvToggleButton(this, wxID_ANY, _("Libraries"), _("This Icon"),
                           wxSize(iconWidth + librariesWidth + sw::ScaleForDpi(46) + FromDIP(4), sw::ScaleForDpi(20)));
    m_scopeSwitch->SetName(wxS("styles.scope"));
    m_scopeSwitch->SetLabelIndent(FromDIP(4));
    m_scopeSwitch->SetLabel(_("Libraries") + wxS(" / ") + _("This Icon"));
    m_scopeSwitch->SetToolTip(_("Libraries") + wxS(" / ") + _("This Icon"));
    mainSizer->Add(m_scopeSwitch, 0, wxALL, FromDIP(3));

    m_scopeBook = new wxSimplebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, wxS("styles.scopes"));
    auto* page = new wxPanel(m_scopeBook, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                             wxS("panel"));
    page->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* pageSizer = new wxBoxSizer(wxVERTICAL);
    auto* header = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
                               wxS("panel"));
    header->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    auto* headerSizer = new wxBoxSizer(wxHORIZONTAL);
    m_libraryChoice = new qvThemedChoice(header, wxID_ANY, wxDefaultPosition, wxSize(-1, sw::ScaleForDpi(22)),
                                         wxArrayString());
    sw::ApplyThemedComboItemHeight(m_libraryChoice);
    m_libraryChoice->SetBackgroundColour(sw::ThemePanelBackgroundColour());
    m_libraryChoice->SetForegroundColour(sw::ThemeTextColour());
    m_libraryChoice->SetMinSize(wxSize(FromDIP(100), sw::ScaleForDpi(22)));
    m_libraryChoice->SetName(_("Style library"));
    m_libraryChoice->SetToolTip(_("Choose a style library"));
    headerSizer->Add(m_libraryChoice, 1, wxALL | wxALIGN_CENTER_VERTICAL, FromDIP(3));
    BuildToolbar(header);
    headerSizer->Add(m_toolbar, 0, wxALIGN_CENTER_VERTICAL);
    header->SetSizer(headerSizer);
    pageSizer->Add(header, 0, wxEXPAND);

    // wxWANTS_CHARS lets the arrow keys and Enter reach the gallery's key handler instead of being
    // used for moving between controls.
    m_gallery = new wxScrolledWindow(page, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                     wxVSCROLL | wxBORDER_NONE | wxWANTS_CHARS, wxS("panel"));
    // The paint handler must draw the whole area, since with this style the background is not
    // erased beforehand.
    m_gallery->SetBackgroundStyle(wxBG_STYLE_PAINT);
    m_gallery->SetName(_("Saved styles"));
    m_galleryHelp = _("Arrow keys select a style. Enter applies it. Delete removes it after confirmation.");
    m_gallery->SetHelpText(m_galleryHelp);
    m_gallery->SetMinSize(FromDIP(wxSize(100, 48)));
    // A horizontal step of 0 means the gallery scrolls only vertically.
    m_gallery->SetScrollRate(0, FromDIP(8));
    InstallGalleryScreenReader();
    pageSizer->Add(m_gallery, 1, wxEXPAND);

    m_statusLabel = new wxStaticText(page, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END,
                                     wxS("staticText"));
    m_statusLabel->SetForegroundColour(sw::ThemeTextColour());
    // The minimum width of 1 lets a long status text be cut with an ellipsis instead of widening
    // the panel.
    m_statusLabel->SetMinSize(wxSize(1, -1));
    pageSizer->Add(m_statusLabel, 0, wxEXPAND | wxALL, FromDIP(4));
    page->SetSizer(pageSizer);
    m_scopeBook->AddPage(page, _("Libraries"), true);

    // The order of AddPage calls matters: the scope methods address the library page as 0 and this
    // page as 1.
    m_iconStyles = new SvgEmbeddedStylePanel(m_scopeBook, MakeIconStyleCallbacks());
    m_iconStyles->SetInteraction(m_interaction);
    m_scopeBook->AddPage(m_iconStyles, _("This Icon"), false);
    mainSizer->Add(m_scopeBook, 1, wxEXPAND);
    SetSizer(mainSizer);

    // The switch's state is read here as the page now wanted, whereas OnScopeSwitchKey reads it as
    // the page being left.
    m_scopeSwitch->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
        if (m_scopeSwitch->IsOn()) {
            ShowIconScope();
        } else {
            ShowLibrariesScope();
            Layout();
        }
    });
    m_scopeSwitch->Bind(wxEVT_CHAR_HOOK, &StylesPanel::OnScopeSwitchKey, this);

    UpdateIconScopeAvailability();
    m_scopeSwitch->SetOn(false);
    m_scopeSwitch->Refresh();
    // ChangeSelection sets the page without sending page change events, unlike SetSelection.
    m_scopeBook->ChangeSelection(0);
    Layout();

    m_libraryChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { SelectLibrary(event.GetSelection()); });
    m_gallery->Bind(wxEVT_PAINT, &StylesPanel::OnGalleryPaint, this);
    m_gallery->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        UpdateGalleryLayout();
        event.Skip();
    });
    m_gallery->Bind(wxEVT_LEFT_DOWN, &StylesPanel::OnGalleryLeftDown, this);
    m_gallery->Bind(wxEVT_MOTION, &StylesPanel::OnGalleryMotion, this);
    m_gallery->Bind(wxEVT_LEFT_UP, &StylesPanel::OnGalleryLeftUp, this);
    m_gallery->Bind(wxEVT_RIGHT_DOWN, &StylesPanel::OnGalleryRightDown, this);
    m_gallery->Bind(wxEVT_CONTEXT_MENU, &StylesPanel::OnGalleryContextMenu, this);
    m_gallery->Bind(wxEVT_KEY_DOWN, &StylesPanel::OnGalleryKeyDown, this);
    m_gallery->Bind(wxEVT_LEAVE_WINDOW, &StylesPanel::OnGalleryLeave, this);
    m_gallery->Bind(wxEVT_MOUSE_CAPTURE_LOST, &StylesPanel::OnGalleryCaptureLost, this);
    m_gallery->Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
        m_gallery->Refresh(false);
        event.Skip();
    });
    m_gallery->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
        m_gallery->Refresh(false);
        event.Skip();
    });
    for (const auto& [action, id] : m_actionIds) {
        // A plain copy, because a structured binding cannot be captured by a lambda before C++20.
        const Action bound = action;
        Bind(wxEVT_MENU, [this, bound](wxCommandEvent&) { ManageLibrary(bound); }, id);
    }

    // Starter libraries are installed only when a configuration was given. The id returned is
    // stored before ReloadLibraries, which runs last, when the controls and their handlers exist.
    if (m_config) {
        std::vector<std::filesystem::path> sources = options.starterFolders;
        m_activeId = InstallStarterStyleLibraries(m_store, sources, *m_config);
    }
    ReloadLibraries(false);
}

StylesPanel::~StylesPanel()
{
    // A window must not be destroyed while it holds the mouse, which can happen if the panel
    // closes in the middle of a drag.
    if (m_gallery && m_gallery->HasCapture())
        m_gallery->ReleaseMouse();
    // Gives back the ids reserved with NewControlId in the constructor, so that they can be used
    // again.
    for (const auto& [action, id] : m_actionIds)
        wxWindow::UnreserveControlId(id);
}

// Fills empty callbacks from the desktop set, so the panel can call these five without testing
// them. An empty labelledBox stays empty: AskLabelled then goes to messageBox, and a caller who
// replaces only messageBox answers the labelled questions too. The icon page gets the same set,
// which keeps both pages asking through one source.
void StylesPanel::SetInteraction(StylesInteraction interaction)
{
    const StylesInteraction desktop = DesktopStylesInteraction();
    if (!interaction.messageBox)
        interaction.messageBox = desktop.messageBox;
    if (!interaction.textEntry)
        interaction.textEntry = desktop.textEntry;
    if (!interaction.chooseImportFile)
        interaction.chooseImportFile = desktop.chooseImportFile;
    if (!interaction.chooseExportFile)
        interaction.chooseExportFile = desktop.chooseExportFile;
    if (!interaction.openFolder)
        interaction.openFolder = desktop.openFolder;
    m_interaction = std::move(interaction);
    if (m_iconStyles)
        m_iconStyles->SetInteraction(m_interaction);
}

// An action without a reserved id gives wxID_NONE, so a lookup never adds an entry to the map.
int StylesPanel::ActionId(Action action) const
{
    const auto found = m_actionIds.find(action);
    return found == m_actionIds.end() ? wxID_NONE : found->second;
}

void StylesPanel::BuildToolbar(wxWindow* header)
{
    m_toolbar = new wxAuiToolBar(header, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxAUI_TB_HORIZONTAL | wxAUI_TB_PLAIN_BACKGROUND);
    // The toolbar takes ownership of the art provider and deletes it.
    m_toolbar->SetArtProvider(new sw::QuorvelToolBarArtProvider());
    m_toolbar->SetToolPacking(0);
    m_toolbar->SetToolSeparation(0);
    for (const ToolIcon& tool : kToolIcons)
        AddToolbarAction(tool.action, *tool.svg, wxGetTranslation(tool.label), wxGetTranslation(tool.description));
    m_toolbar->AddSeparator();
    AddToolbarAction(Action::EmbedOrRemoveStyles, sw::SvgStyleEmbed, _("Embed Styles in Icon..."),
                     _("Embed shared styles from this icon's appearance"));
    // Update events come repeatedly while the program is idle, so the tool follows the document
    // without being told of changes. Variant 1 means the icon has a style sheet and the tool
    // removes it; variant 0 means the tool embeds one.
    m_toolbar->Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
            const qvSvgDocument* document = OpenIcon();
            const int variant = document && swsvgstyles::HasStyleSheet(*document) ? 1 : 0;
            UpdateEmbedStylesTool(variant, m_toolbar);
            event.Enable(variant == 1 ? CanRemoveEmbeddedStyles(m_toolbar) : CanEmbedStyles(m_toolbar));
        },
        ActionId(Action::EmbedOrRemoveStyles));
    // Realize computes the tool layout, so it comes after the last tool has been added.
    m_toolbar->Realize();
    swplatform::MakeAccessibleToolBar(*m_toolbar, _("Style tools").utf8_string());
}

void StylesPanel::AddToolbarAction(Action action, const wxString& svg, const wxString& label,
                                   const wxString& description)
{
    const auto [normal, disabled] = MakeToolIconPair(svg, 20);
    const int id = ActionId(action);
    // The tool text is left empty, so only the icon is drawn; the label serves as the short help
    // and the description as the long help.
    m_toolbar->AddTool(id, wxString(), normal, disabled, wxITEM_NORMAL, label, description, nullptr);
    // wxEVT_TOOL is the same event type as the wxEVT_MENU bound on the panel for this id. This
    // handler does not skip the event, so it stops at the toolbar and ManageLibrary runs once per
    // click.
    m_toolbar->Bind(wxEVT_TOOL, [this, action](wxCommandEvent&) { ManageLibrary(action); }, id);
}

// Brings picture, texts and enabled state of the embed tool in line with the variant, which also
// indexes m_embedToolIcons and so must be 0 or 1. It is called from the update event, so images
// are rebuilt and the bar repainted only when something has changed.
void StylesPanel::UpdateEmbedStylesTool(int variant, wxWindow* handler)
{
    if (!m_toolbar)
        return;
    wxAuiToolBarItem* tool = m_toolbar->FindTool(ActionId(Action::EmbedOrRemoveStyles));
    if (!tool)
        return;
    const bool dark = sw::EffectiveAppearance() == sw::kAppearanceDark;
    const wxColour text = sw::ThemeTextColour();
    const double scale = m_toolbar->GetDPIScaleFactor();
    bool rebuilt = false;
    bool imagesChanged = false;
    // Size, appearance, text colour and display scale together form the key of the cached images.
    // A change in one of them replaces the images of the fixed tools as well, since they are drawn
    // from the same theme.
    if (m_iconSize != 20 || m_iconDark != dark || m_iconTextColour != text || m_iconScale != scale) {
        auto embed = MakeToolIconPair(sw::SvgStyleEmbed, 20);
        auto remove = MakeToolIconPair(sw::SvgStyleRemoveEmbedded, 20);
        m_embedToolIcons[0] = {embed.first, embed.second};
        m_embedToolIcons[1] = {remove.first, remove.second};
        for (const ToolIcon& icon : kToolIcons) {
            auto pair = MakeToolIconPair(*icon.svg, 20);
            if (wxAuiToolBarItem* other = m_toolbar->FindTool(ActionId(icon.action))) {
                other->SetBitmap(pair.first);
                other->SetDisabledBitmap(pair.second);
            }
        }
        m_iconSize = 20;
        m_iconDark = dark;
        m_iconTextColour = text;
        m_iconScale = scale;
        rebuilt = true;
        // Forces the next block to run even when the variant is the same. After a theme change
        // with variant 1 still shown, the new remove images would otherwise not reach the tool.
        m_embedVariantShown = false;
    }
    if (!m_embedVariantShown || m_shownEmbedVariant != variant) {
        tool->SetBitmap(m_embedToolIcons[variant].normal);
        tool->SetDisabledBitmap(m_embedToolIcons[variant].disabled);
        m_shownEmbedVariant = variant;
        m_embedVariantShown = true;
        imagesChanged = true;
        // New images need a new layout. A mere change of variant swaps images of equal size and
        // gets by with the repaint below.
        if (rebuilt)
            m_toolbar->Realize();
    }
    const wxString label = variant == 1 ? _("Remove Embedded Styles...") : _("Embed Styles in Icon...");
    tool->SetLabel(label);
    tool->SetShortHelp(label);
    tool->SetLongHelp(variant == 1 ? _("Remove shared styles while preserving this icon's appearance")
                                   : _("Embed shared styles from this icon's appearance"));
    const bool enabled = variant == 1 ? CanRemoveEmbeddedStyles(handler) : CanEmbedStyles(handler);
    if (enabled != m_toolbar->GetToolEnabled(tool->GetId())) {
        m_toolbar->EnableTool(tool->GetId(), enabled);
        m_toolbar->Refresh(false);
    } else if (imagesChanged) {
        m_toolbar->Refresh(false);
    }
}

// Gives null without a frame, without an active document or for a document that has no element
// model, so callers need a single test before using the model.
qvSvgDocument* StylesPanel::OpenIcon() const
{
    if (!m_frame)
        return nullptr;
    qvSvgDocument* document = m_frame->ActiveDocument();
    return document && document->GetElementModel() ? document : nullptr;
}

bool StylesPanel::IsIconScopeAvailable() const
{
    const qvSvgDocument* document = OpenIcon();
    return document && swsvgstyles::HasStyleSheet(*document);
}

// Hides or shows the switch and returns whether the icon page may be used. When the style sheet is
// gone it first turns the switch off and returns to page 0, so the user is not left on a page
// whose switch is hidden.
bool StylesPanel::UpdateIconScopeAvailability()
{
    const bool available = IsIconScopeAvailable();
    bool pageChanged = false;
    if (!available) {
        if (m_scopeSwitch->IsOn()) {
            m_scopeSwitch->SetOn(false);
            m_scopeSwitch->Refresh();
        }
        if (m_scopeBook->GetSelection() != 0) {
            m_scopeBook->ChangeSelection(0);
            pageChanged = true;
        }
    }
    if (m_scopeSwitch->IsShown() != available || pageChanged) {
        GetSizer()->Show(m_scopeSwitch, available);
        // Parents cache their best size, so the caches are cleared up the chain. The test follows
        // the call, which means the top level window is included before the loop ends.
        for (wxWindow* window = this; window; window = window->GetParent()) {
            window->InvalidateBestSize();
            if (window->IsTopLevel())
                break;
        }
        Layout();
    }
    // The null handler is harmless here because both Can... methods leave their window parameter
    // unused.
    UpdateEmbedStylesTool(available ? 1 : 0, nullptr);
    return available;
}

void StylesPanel::ShowIconScope()
{
    // If the sheet has vanished since the switch was drawn, the call above has already turned the
    // switch off again, and the library page stays.
    if (!UpdateIconScopeAvailability())
        return;
    m_scopeSwitch->SetOn(true);
    m_scopeSwitch->Refresh();
    m_scopeBook->SetSelection(1);
    Layout();
    m_iconStyles->RefreshList();
}

// Does not lay out the panel itself; the button and key handlers call Layout afterwards.
void StylesPanel::ShowLibrariesScope()
{
    UpdateIconScopeAvailability();
    m_scopeSwitch->SetOn(false);
    m_scopeSwitch->Refresh();
    m_scopeBook->SetSelection(0);
}

void StylesPanel::RefreshIconScope()
{
    UpdateIconScopeAvailability();
    // A hidden list is left alone, since ShowIconScope refreshes it whenever the page is opened.
    if (IsIconScopeShown())
        m_iconStyles->RefreshList();
}

bool StylesPanel::IsIconScopeShown() const
{
    return m_iconStyles && m_scopeBook->GetSelection() == 1 && IsIconScopeAvailable();
}

// Bound to wxEVT_CHAR_HOOK, which comes before normal key handling. Enter and Space toggle, while
// Left and Right name a page outright, so pressing Right twice stays on the icon page. Other keys
// are skipped so that Tab and shortcuts go on working.
void StylesPanel::OnScopeSwitchKey(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_SPACE:
        if (m_scopeSwitch->IsOn()) {
            ShowLibrariesScope();
            Layout();
        } else {
            ShowIconScope();
        }
        break;
    case WXK_LEFT:
        ShowLibrariesScope();
        Layout();
        break;
    case WXK_RIGHT:
        ShowIconScope();
        break;
    default:
        event.Skip();
    }
}

swstyles::LockPredicate StylesPanel::LockTest() const
{
    // The predicate captures the frame and not the panel, so it may outlive the panel but not the
    // frame. A null frame makes it report everything as unlocked.
    sw::MainFrame* frame = m_frame;
    return [frame](const wxlunasvg::Element& element) { return IsStyleTargetLocked(frame, element.element()); };
}

bool StylesPanel::CanCreateStyleFromSelection() const
{
    if (!m_frame || m_busy)
        return false;
    if (!OpenIcon())
        return false;
    const std::vector<wxlunasvg::SVGElement*> selection = m_frame->Layers().Selection();
    if (selection.size() != 1)
        return false;
    const wxlunasvg::SVGElement* element = selection.front();
    // Visibility is tested on the element alone, as in SVG a child can be visible inside a hidden
    // parent. The loop below covers display, which a child cannot undo: a visible rectangle inside
    // a group with display none is refused.
    if (element->isVisibilityHidden() || !wxlunasvg::isBasicShapeKind(element->id()))
        return false;
    for (const wxlunasvg::SVGElement* node = element; node; node = node->parentElement()) {
        if (node->isDisplayNone() || wxlunasvg::isHiddenKind(node->id()) || IsStyleTargetLocked(m_frame, node))
            return false;
    }
    return true;
}

bool StylesPanel::CanAddAllStyles() const
{
    if (!m_frame || m_busy || m_pending || m_dragging)
        return false;
    if (sw::IsModalDialogShown() || m_frame->Workspaces().IsExplorerShown() || !m_frame->IsEnabled())
        return false;
    return OpenIcon() != nullptr;
}

// Needs an idle panel and a document that has no sprite session and no style sheet yet. A blank
// document is accepted even though it has no shapes. CanRemoveEmbeddedStyles asks for the opposite
// sheet state, so the two are not both true for one document.
bool StylesPanel::CanEmbedStyles(wxWindow*) const
{
    if (!m_frame || !IsIdle() || m_frame->Workspaces().IsExplorerShown() || m_frame->Guard().IsBlocked(true, nullptr))
        return false;
    const qvSvgDocument* document = OpenIcon();
    if (!document || document->GetSpriteSession() || swsvgstyles::HasStyleSheet(*document))
        return false;
    return document->HasShapes() || swsvgstyles::IsDocumentBlank(*document);
}

bool StylesPanel::CanRemoveEmbeddedStyles(wxWindow*) const
{
    if (!m_frame || !IsIdle() || m_frame->Workspaces().IsExplorerShown() || m_frame->Guard().IsBlocked(true, nullptr))
        return false;
    const qvSvgDocument* document = OpenIcon();
    return document && !document->GetSpriteSession() && swsvgstyles::HasStyleSheet(*document);
}

// Does not ask for an open icon, since libraries can be managed without one.
bool StylesPanel::CanManageLibraries() const
{
    if (!m_frame || !IsIdle() || sw::IsModalDialogShown() || m_frame->Guard().IsBlocked(true, nullptr))
        return false;
    return !m_pending;
}

// The callback is called without a test because SetInteraction has filled it. The frame is the
// parent when there is one, otherwise the panel.
int StylesPanel::Ask(const wxString& message, long style, const wxString& caption)
{
    return m_interaction.messageBox(m_frame ? static_cast<wxWindow*>(m_frame) : this, message, style, caption);
}

// An empty note is replaced by one made from the diagnostic's message. The code follows on its own
// line in brackets, so a code E1 ends the text with [E1]. The status line is set before the modal
// box opens and therefore shows the same text behind it.
void StylesPanel::ReportDiagnostic(const swstyles::Diagnostic& diagnostic, const sw::TextNote& note)
{
    const wxString text = ShownMessage(note.empty() ? swstyles::FindingNote(diagnostic.message) : note,
                                       diagnostic.message) +
                          wxS("\n[") + wxString::FromUTF8(diagnostic.code) + wxS("]");
    SetStatusText(text);
    Ask(text, wxOK | wxICON_ERROR, _("Styles"));
}

}  // namespace swstylesui
