/*
 * Builds and runs the Explorer page: a folder row with a strip of shortcuts, a filter row and the
 * thumbnail grid. The controls can be made late, so setters keep their values in members, and
 * MakeContent replays those into the new controls; a new setting needs both halves. Listings come
 * in through ApplyPresentation, which updates the texts and then feeds the grid. User input goes
 * out through stored actions, and requests that concern a listing carry m_generation. The strip
 * has no scrollbar here: LayoutShortcutBar sizes its viewport, and m_shortcutOffset holds how far
 * it is scrolled.
 */
#include "explorer/ui/IconExplorerPage.h"

#include <initializer_list>
#include <optional>
#include <utility>
#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/srchctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>

#include "common/text/TextConversion.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/ui/IconExplorerDriveShortcutViewport.h"
#include "explorer/ui/IconExplorerHistoryButton.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/PanelColours.h"
#include "ui/InterfacePalette.h"
#include "ui/LongPathPrefixes.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedItemControls.h"

namespace sw {

namespace {

// The icon count is muted text on the page's own background, as muted as
// it can be and still read.
wxColour CountColour(bool dark, const wxColour& background)
{
    const wxColour muted = dark ? MutedTextColour() : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT);
    // A page without a valid background colour is treated as having the button face colour.
    return ReadableTextColour(muted, background.IsOk() ? background
                                                       : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
}

// The stroke #000000 is the exact text TintedGlyph replaces, so writing the colour another way
// would leave the arrow untinted. The folder glyph below has colours of its own and does not go
// through TintedGlyph.
const char* const kPageBackSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
    "<path d='M14.5 5L7.5 12L14.5 19' fill='none' stroke='#000000' stroke-width='2'"
    " stroke-linecap='round' stroke-linejoin='round'/></svg>";
const char* const kPageForwardSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
    "<path d='M9.5 5L16.5 12L9.5 19' fill='none' stroke='#000000' stroke-width='2'"
    " stroke-linecap='round' stroke-linejoin='round'/></svg>";
const char* const kPageFolderGlyphSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16' viewBox='0 0 16 16'>"
    "<path d='M1.5 3.5h4.5l1.5 1.5h7v8h-13z' fill='#EBB307' stroke='#B8860B' stroke-width='1'/></svg>";

// Puts the colour into the SVG text before it is rendered: (48, 48, 48) turns each "#000000" into
// "#303030". The colour is fixed from then on, so another colour needs another bundle.
wxBitmapBundle TintedGlyph(const char* svg, const wxColour& colour)
{
    wxString text = wxString::FromUTF8(svg);
    text.Replace(wxS("#000000"), wxString::Format(wxS("#%02X%02X%02X"), colour.Red(), colour.Green(), colour.Blue()));
    return MakeSvgBitmapBundle(text, 16, 16);
}

wxBitmapButton* MakeGlyphButton(wxWindow* parent, const char* svg, const wxString& name)
{
    auto* button = new wxBitmapButton(parent, wxID_ANY, TintedGlyph(svg, wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)),
                                      wxDefaultPosition, parent->FromDIP(wxSize(28, 24)), wxBORDER_NONE | wxBU_EXACTFIT,
                                      wxDefaultValidator, name);
    button->SetBitmapDisabled(TintedGlyph(svg, wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)));
    button->SetMinSize(parent->FromDIP(wxSize(28, 24)));
    button->SetToolTip(name);
    button->SetHelpText(name);
    swplatform::SetAccessibleName(*button, name.utf8_string());
    // Starts disabled; MakeContent sets the real state near its end from m_backEnabled or
    // m_forwardEnabled.
    button->Disable();
    return button;
}

// Gives a text button the same side padding as the Browse button, but at least 8 DIP. If Browse is
// 38 wide with 12 of text, the padding is 13, and a label 70 wide makes a button of 70 + 26 = 96.
int ButtonWidthFor(wxButton* button, wxButton* browse)
{
    const int text = button->GetTextExtent(button->GetLabelText()).x;
    const int browseText = browse->GetTextExtent(browse->GetLabelText()).x;
    const int padding = std::max(button->FromDIP(8), (browse->GetBestSize().x - browseText) / 2);
    return text + 2 * padding;
}

}  // namespace

IconExplorerPage::IconExplorerPage(wxWindow* parent, const wxFont& font, int choiceHeight,
                                   IconExplorerPageSettings settings, Content content)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxS("explorerPage")),
      m_settings(std::move(settings)), m_font(font), m_choiceHeight(choiceHeight)
{
    // Bound before the content exists: UpdateCompactLayout then just records whether the page is
    // narrow, and LayoutShortcutBar returns because there is no viewport yet.
    Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
        UpdateCompactLayout();
        LayoutShortcutBar();
        event.Skip();
    });
    if (content == Content::Now)
        MakeContent();
}

void IconExplorerPage::EnsureContent()
{
    if (!HasContent())
        MakeContent();
}

const IconExplorerPage& IconExplorerPage::Made() const
{
    // The controls are the page's own children: making them is not a
    // change a caller of a getter could see otherwise.
    const_cast<IconExplorerPage*>(this)->EnsureContent();
    return *this;
}

// Answers with an empty listing when none is held, so callers need no null test. A reference to a
// held listing ends when MakeContent takes that listing out, so it must not be kept.
const IconExplorerPresentation& IconExplorerPage::HeldPresentation() const
{
    static const IconExplorerPresentation none;
    return m_heldPresentation ? *m_heldPresentation : none;
}

// Makes the controls, lays them out, sets the choices from the settings, binds the events and last
// replays what the setters stored earlier. The replay has to come last because it goes through the
// same methods that callers use, and these need the finished controls. It is meant to run once;
// EnsureContent guards that.
void IconExplorerPage::MakeContent()
{
    const wxFont& font = m_font;
    const int choiceHeight = m_choiceHeight;
    // Folder row: the framed folder box, then the buttons and shortcuts.
    m_folderFrame = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    m_folderBox = new wxPanel(m_folderFrame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER);
    m_folderGlyph = new wxStaticBitmap(m_folderBox, wxID_ANY,
                                       MakeSvgBitmapBundle(wxString::FromUTF8(kPageFolderGlyphSvg), 16, 16));
    m_folderText = new wxTextCtrl(m_folderBox, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                  wxTE_PROCESS_ENTER | wxBORDER_NONE, wxDefaultValidator, wxS("Folder path"));
    m_folderText->SetHelpText(_("Folder path"));
    swplatform::SetAccessibleName(*m_folderText, _("Folder path").utf8_string());
    // This minimum counts in the folder box's sizer, which LayoutShortcutBar reads to decide how
    // much of the row the shortcuts may take.
    m_folderText->SetMinSize(wxSize(FromDIP(162), -1));
    m_historyButton = new IconExplorerHistoryButton(m_folderBox);
    auto* folderLine = new wxBoxSizer(wxHORIZONTAL);
    folderLine->Add(m_folderGlyph, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, FromDIP(4));
    folderLine->Add(m_folderText, 1, wxEXPAND | wxTOP | wxBOTTOM, FromDIP(2));
    folderLine->Add(m_historyButton, 0, wxEXPAND);
    auto* folderBoxSizer = new wxBoxSizer(wxVERTICAL);
    folderBoxSizer->Add(folderLine, 1, wxEXPAND | wxTOP, FromDIP(1));
    m_folderBox->SetSizer(folderBoxSizer);
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    // One pixel (not DIP): the frame colour shows as a hairline.
    frameSizer->Add(m_folderBox, 1, wxEXPAND | wxALL, 1);
    m_folderFrame->SetSizer(frameSizer);

    m_browseButton = new wxButton(this, wxID_ANY, wxS("..."), wxDefaultPosition, wxSize(FromDIP(38), -1),
                                  wxBU_EXACTFIT, wxDefaultValidator, wxS("button"));
    m_browseButton->SetToolTip(_("Browse for folder"));
    // The label "..." says nothing when read out, so the button is named by its tooltip, which is
    // therefore set first.
    swplatform::NameByToolTip(*m_browseButton);
    m_newFolderButton = new wxButton(this, wxID_ANY, _("New Folder"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                     wxDefaultValidator, _("New Folder"));
    m_newFolderButton->SetToolTip(_("New Folder"));
    m_newIconButton = new wxButton(this, wxID_ANY, _("New Icon"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                   wxDefaultValidator, _("New Icon"));
    m_newIconButton->SetToolTip(_("New Icon"));
    m_newIconButton->Disable();
    // The triangle belongs to the label only; the window's name stays plain.
    m_favoritesButton = new wxButton(this, wxID_ANY, _("Favorites") + wxS(" \u25BE"), wxDefaultPosition, wxDefaultSize,
                                     wxBU_EXACTFIT, wxDefaultValidator, _("Favorites"));
    m_favoritesButton->SetToolTip(_("Open and manage favorite folders"));
    m_favoritesButton->Disable();
    for (wxButton* button : {m_newFolderButton, m_newIconButton, m_favoritesButton})
        button->SetMinSize(wxSize(ButtonWidthFor(button, m_browseButton), -1));
    // The strip scrolls inside its viewport when the row leaves it less
    // width than it needs.
    m_shortcutViewport = new IconExplorerDriveShortcutViewport(this);
    m_shortcutStrip = new wxPanel(m_shortcutViewport, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER,
                                  wxS("panel"));
    m_shortcutStrip->DisableFocusFromKeyboard();
    m_shortcutSizer = new wxBoxSizer(wxHORIZONTAL);
    m_shortcutStrip->SetSizer(m_shortcutSizer);
    // The wheel scrolls the strip wherever the pointer is: over the viewport, the strip or,
    // through MakeShortcutButton, a shortcut.
    m_shortcutViewport->Bind(wxEVT_MOUSEWHEEL, &IconExplorerPage::OnShortcutMouseWheel, this);
    m_shortcutStrip->Bind(wxEVT_MOUSEWHEEL, &IconExplorerPage::OnShortcutMouseWheel, this);

    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    // The folder box alone takes the row's spare width. The gaps 8 + 2 + 2 + 2 are added up again
    // in LayoutShortcutBar, so a change here needs the same change there.
    folderRow->Add(m_folderFrame, 1, wxEXPAND | wxRIGHT, FromDIP(8));
    folderRow->Add(m_browseButton, 0, wxEXPAND | wxRIGHT, FromDIP(2));
    folderRow->Add(m_newFolderButton, 0, wxEXPAND | wxRIGHT, FromDIP(2));
    folderRow->Add(m_newIconButton, 0, wxEXPAND | wxRIGHT, FromDIP(2));
    folderRow->Add(m_favoritesButton, 0, wxEXPAND);
    folderRow->Add(m_shortcutViewport, 0, wxEXPAND);

    // Filter row: Back, Forward, the filter; the view options; the count.
    m_backButton = MakeGlyphButton(this, kPageBackSvg, _("Back"));
    m_forwardButton = MakeGlyphButton(this, kPageForwardSvg, _("Forward"));
    auto* filterLabel = new wxStaticText(this, wxID_ANY, _("&Filter:"));
    m_filterBox = new wxSearchCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER,
                                   wxDefaultValidator, wxS("searchCtrl"));
    m_filterBox->ShowCancelButton(true);
    m_filterBox->SetDescriptiveText(_("Filter filenames..."));
    m_filterBox->SetName(_("Filter filenames"));
    m_filterBox->SetHelpText(_("Filter filenames"));
    // Read out as the label beside it says, not as the toolkit's "Search".
    swplatform::TieLabel(*filterLabel, m_filterBox);
    swplatform::SetAccessibleName(*m_filterBox, swplatform::AccessibleNameFromLabel(filterLabel->GetLabel().utf8_string()));
    auto* sizeLabel = new wxStaticText(this, wxID_ANY, _("&Size:"));
    // The order has to match ExplorerThumbnailSizeIndex and ExplorerThumbnailSizeForIndex, which
    // turn a size into a position here and back. The 5 passed below is the length of this array.
    const wxString sizeItems[] = {_("64 px"), _("96 px"), _("128 px"), _("192 px"), _("256 px")};
    m_sizeChoice = new qvThemedChoice(this, wxSize(-1, choiceHeight), 5, sizeItems, wxS("choice"));
    m_sizeChoice->SetHelpText(_("Thumbnail size"));
    auto* backgroundLabel = new wxStaticText(this, wxID_ANY, _("&Background:"));
    // Here too the position is the value: the order has to match the background index helpers, and
    // the 4 below is the length.
    const wxString backgroundItems[] = {_("Light"), _("Dark"), _("Checkerboard"), _("Borderless")};
    m_backgroundChoice = new qvThemedChoice(this, wxSize(-1, choiceHeight), 4, backgroundItems, wxS("choice"));
    m_backgroundChoice->SetHelpText(_("Preview background"));
    if (font.IsOk()) {
        m_sizeChoice->SetFont(font);
        m_backgroundChoice->SetFont(font);
    }
    m_countLabel = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                    wxST_ELLIPSIZE_END, wxS("staticText"));
    m_countLabel->SetForegroundColour(CountColour(false, GetBackgroundColour()));

    auto* filterGroup = new wxBoxSizer(wxHORIZONTAL);
    filterGroup->AddSpacer(FromDIP(5));
    filterGroup->Add(m_backButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(1));
    filterGroup->Add(m_forwardButton, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    filterGroup->Add(filterLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    filterGroup->Add(m_filterBox, 1, wxEXPAND);
    auto* viewGroup = new wxBoxSizer(wxHORIZONTAL);
    viewGroup->Add(sizeLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    viewGroup->Add(m_sizeChoice, 0, wxRIGHT, FromDIP(20));
    viewGroup->Add(backgroundLabel, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, FromDIP(4));
    viewGroup->Add(m_backgroundChoice, 0);
    auto* countGroup = new wxBoxSizer(wxHORIZONTAL);
    countGroup->Add(m_countLabel, 0, wxALIGN_CENTER_VERTICAL);
    countGroup->AddSpacer(FromDIP(5));
    m_filterRow = new wxBoxSizer(wxHORIZONTAL);
    // The item is kept so that the compact layout can change its proportion. Side by side, 1 lets
    // the filter take the spare width; stacked, the same 1 would stretch it in height.
    m_filterGroupItem = m_filterRow->Add(filterGroup, 1, wxEXPAND | wxRIGHT, FromDIP(20));
    m_filterRow->Add(viewGroup, 0, wxALIGN_CENTER_VERTICAL);
    m_filterRow->Add(countGroup, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(10));

    // The status row keeps its texts current but stays hidden.
    m_statusText = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, wxST_ELLIPSIZE_END,
                                    wxS("staticText"));
    m_cancelButton = new wxButton(this, wxID_ANY, _("Cancel"));
    m_statusRow = new wxBoxSizer(wxHORIZONTAL);
    m_statusRow->Add(m_statusText, 1, wxALIGN_CENTER_VERTICAL);
    m_statusRow->Add(m_cancelButton, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, FromDIP(8));

    m_gridFrame = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxNO_BORDER | wxCLIP_CHILDREN);
    m_grid = new IconExplorerThumbnailGrid(m_gridFrame);
    auto* gridSizer = new wxBoxSizer(wxVERTICAL);
    // The same one-pixel hairline as around the folder box.
    gridSizer->Add(m_grid, 1, wxEXPAND | wxALL, 1);
    m_gridFrame->SetSizer(gridSizer);

    auto* page = new wxBoxSizer(wxVERTICAL);
    page->Add(folderRow, 0, wxEXPAND | wxALL, FromDIP(10));
    page->Add(m_filterRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(4));
    page->Add(m_statusRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(4));
    page->Add(m_gridFrame, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, FromDIP(10));
    SetSizer(page);

    // A stored size may be one the list does not offer, so it is normalized first. The grid then
    // takes its size from the selected position rather than from the setting, which keeps the grid
    // and the choice in step. The background below is handled the same way.
    const int size = NormalizeExplorerThumbnailSize(m_settings.thumbnailSize);
    m_sizeChoice->SetSelection(ExplorerThumbnailSizeIndex(size));
    m_backgroundChoice->SetSelection(
        ExplorerPreviewBackgroundIndex(NormalizeExplorerPreviewBackground(m_settings.background)));
    m_grid->SetThumbnailSize(ExplorerThumbnailSizeForIndex(m_sizeChoice->GetSelection()));
    m_grid->SetPreviewBackground(ExplorerPreviewBackgroundForIndex(m_backgroundChoice->GetSelection()));
    ApplyFrameColours();

    m_folderText->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { CommitFolderPath(); });
    // The char hook sees Escape before the text box does. It puts back the path last set, selects
    // it and ends the event there; other keys are passed on.
    m_folderText->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() != WXK_ESCAPE) {
            event.Skip();
            return;
        }
        SetFolderPathText(m_folderPathFull);
        m_folderText->SetFocus();
        m_folderText->SelectAll();
    });
    m_filterBox->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
        // m_updating is set while the page writes the box itself, so a presentation that sets the
        // filter text does not come back as a filter request.
        if (!m_updating && m_filter)
            m_filter(m_filterBox->GetValue().utf8_string());
    });
    m_filterBox->Bind(wxEVT_SEARCHCTRL_CANCEL_BTN, [this](wxCommandEvent&) { ClearFilter(); });
    m_sizeChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int chosen = ExplorerThumbnailSizeForIndex(m_sizeChoice->GetSelection());
        // The size is stored before the grid redraws with it. SelectThumbnailSize keeps the same
        // order for a size chosen from outside.
        if (m_settings.storeThumbnailSize)
            m_settings.storeThumbnailSize(chosen);
        m_grid->SetThumbnailSize(chosen);
    });
    m_backgroundChoice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { ApplyPreviewBackgroundChoice(); });
    // Runs a copy, because the action may set a new one on the page, and that would destroy the
    // function while it is still running. The other action calls that copy first do so for the
    // same reason.
    const auto call = [](const std::function<void()>& action) {
        if (action) {
            const std::function<void()> copy = action;
            copy();
        }
    };
    m_browseButton->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent&) { call(m_browse); });
    m_newFolderButton->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent&) { call(m_newFolder); });
    m_newIconButton->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent&) {
        if (m_newIconButton->IsEnabled())
            call(m_newIcon);
    });
    m_favoritesButton->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent&) {
        if (m_favoritesButton->IsEnabled())
            call(m_favorites);
    });
    m_backButton->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent&) { call(m_back); });
    m_forwardButton->Bind(wxEVT_BUTTON, [this, call](wxCommandEvent&) { call(m_forward); });
    m_historyButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { ShowRecentFoldersMenu(); });
    // RestoreFocus switches on these numbers, so both lists change together. 7 is left out here
    // because MakeShortcutButton sets it for the shortcut buttons, which come and go.
    const std::pair<wxWindow*, int> focusCodes[] = {
        {m_folderText, 1},   {m_historyButton, 2}, {m_newFolderButton, 3}, {m_newIconButton, 4},
        {m_favoritesButton, 5}, {m_browseButton, 6}, {m_backButton, 8},     {m_forwardButton, 9},
        {m_filterBox, 10},   {m_sizeChoice, 11},   {m_backgroundChoice, 12}, {m_cancelButton, 13},
        {m_grid, 14}};
    // A structured binding cannot be captured directly in C++17, hence code = code. The event is
    // skipped so that the control still does its own focus handling.
    for (const auto& [window, code] : focusCodes)
        window->Bind(wxEVT_SET_FOCUS, [this, code = code](wxFocusEvent& event) {
            m_focusCode = code;
            event.Skip();
        });
    m_grid->SetContextMenuAction([this](const wxPoint& point, const std::optional<IconExplorerEntryId>& id) {
        if (!m_contextMenuAction)
            return;
        // The entry stays empty for a click on no entry, and also for an id that the grid no
        // longer lists; the action is called in both cases.
        std::optional<ExplorerPreviewEntry> entry;
        if (id) {
            if (const std::optional<std::uint64_t> at = m_grid->PositionOf(*id))
                entry = ExplorerPreviewEntry{id->key, id->path, m_grid->Entries()[*at].displayName};
        }
        const ContextMenuAction action = m_contextMenuAction;
        action(point, entry, static_cast<std::size_t>(m_generation));
    });
    // Context-menu requests of the page's other children travel up to here.
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
        if (!m_contextMenuAction)
            return;
        wxPoint point = event.GetPosition();
        // A request from the keyboard carries no point: the page's centre.
        if (point == wxDefaultPosition)
            point = ClientToScreen(wxPoint(GetClientSize().x / 2, GetClientSize().y / 2));
        const ContextMenuAction action = m_contextMenuAction;
        action(point, std::nullopt, static_cast<std::size_t>(m_generation));
    });
    m_statusRow->ShowItems(false);

    // What was handed over before the controls existed.
    if (m_compact) {
        m_filterRow->SetOrientation(wxVERTICAL);
        m_filterGroupItem->SetProportion(0);
    }
    m_historyButton->Enable(!m_recentFolders.empty());
    m_favoritesButton->Enable(static_cast<bool>(m_favorites));
    m_backButton->Enable(m_backEnabled);
    m_forwardButton->Enable(m_forwardEnabled);
    m_newIconButton->Enable(m_newIconEnabled);
    // Passing the member to its own setter is sound because the parameter is taken by value: the
    // setter moves from a copy.
    SetActivationAction(m_activation);
    m_grid->SetInteractionAction(m_interaction);
    m_grid->SetDemandAction(m_thumbnailDemand);
    m_grid->SetStateChangedAction(m_currentEntryChanged);
    m_grid->SetDragPayloadProvider(m_dragPayload);
    m_grid->SetDropFeedbackAction(m_dropFeedback);
    m_grid->SetDropPerformAction(m_dropPerform);
    m_grid->SetDropLifecycleAction(m_dropLifecycle);
    m_grid->SetDragNavigationArmed(m_dragNavigationArmed);
    // Comes after the labels are made, because it colours the ones it finds among the page's
    // children.
    SetDarkTheme(m_darkTheme);
    // The two kinds can be built in either order, since folder shortcuts are inserted by position
    // in front of the drives.
    if (!m_folderShortcuts.empty())
        RebuildShortcutButtons(true);
    if (!m_driveShortcuts.empty())
        RebuildShortcutButtons(false);
    // The folder box shows the last path written, which a later
    // presentation's folder replaces.
    const wxString shownPath = m_folderPathFull;
    // Cleared so that ApplyPresentation sees the held folder as a change, writes the box and tells
    // the grid that the folder is new. Left as it was, the paths would be equal and the box would
    // stay empty.
    m_folderPathFull.clear();
    std::optional<IconExplorerPresentation> held;
    // Swapped out, so the held listing is no longer a member once the grid has its own. If none
    // was held, an empty presentation still puts the texts and the grid into a defined state.
    held.swap(m_heldPresentation);
    ApplyPresentation(held ? *held : IconExplorerPresentation());
    // The paths differ when SetFolderPathText was called after the held listing arrived; that
    // later path then wins.
    if (shownPath != m_folderPathFull)
        SetFolderPathText(shownPath);
    m_grid->SetOpenDocumentEntry(m_openDocument, m_openDocumentModified);
    if (GetCursor().IsOk())
        SetCursor(GetCursor());
    UpdateCompactLayout();
    LayoutShortcutBar();
    Layout();
}

// The button is enabled exactly when there is an action, so an empty one switches it off.
// MakeContent applies the same rule to an action set earlier.
void IconExplorerPage::SetFavoritesAction(std::function<void()> action)
{
    m_favorites = std::move(action);
    if (m_favoritesButton)
        m_favoritesButton->Enable(static_cast<bool>(m_favorites));
}

// The grid does not get the action itself but a wrapper that adds the generation. Without an
// action it gets an empty function instead of a wrapper that does nothing.
void IconExplorerPage::SetActivationAction(std::function<void(const IconExplorerActivationRequest&)> action)
{
    m_activation = std::move(action);
    if (!m_grid)
        return;
    if (!m_activation) {
        m_grid->SetActivationAction({});
        return;
    }
    m_grid->SetActivationAction([this](IconExplorerActivationSource source, const IconExplorerEntryId& id, bool shift) {
        if (!m_activation)
            return;
        IconExplorerActivationRequest request;
        request.source = source;
        // Read at the moment of activation, so the request names the listing shown then and not
        // the one shown when the action was set.
        request.generation = m_generation;
        request.entry = id;
        request.openInNewWindow = shift;
        const auto action = m_activation;
        action(request);
    });
}

void IconExplorerPage::SetInteractionAction(std::function<void(const IconExplorerInteractionRequest&)> action)
{
    m_interaction = std::move(action);
    if (m_grid)
        m_grid->SetInteractionAction(m_interaction);
}

void IconExplorerPage::SetThumbnailDemandAction(std::function<void(const IconExplorerThumbnailDemand&)> action)
{
    m_thumbnailDemand = std::move(action);
    if (m_grid)
        m_grid->SetDemandAction(m_thumbnailDemand);
}

void IconExplorerPage::SetCurrentEntryChangedAction(std::function<void()> action)
{
    m_currentEntryChanged = std::move(action);
    if (m_grid)
        m_grid->SetStateChangedAction(m_currentEntryChanged);
}

// Brings the page in line with a new listing: first the filter, folder and label texts, then the
// grid, then a requested scroll. It is called often for the same folder, so most steps compare
// before they write. Without controls the listing is only held, and MakeContent passes it through
// here again.
void IconExplorerPage::ApplyPresentation(const IconExplorerPresentation& presentation)
{
    if (!HasContent()) {
        // Kept whole: the grid takes it as its first listing when made.
        const wxString folder = PathBytesToWx(presentation.folderPath);
        if (folder != m_folderPathFull)
            m_folderPathFull = folder;
        m_generation = presentation.generation;
        // The newest listing replaces the one held before; there is no queue, because each
        // presentation is complete in itself.
        m_heldPresentation = presentation;
        return;
    }
    const wxString filter = wxString::FromUTF8(presentation.filterText);
    // Written only on a difference, since writing the box would move the caret while the user is
    // typing.
    if (m_filterBox->GetValue() != filter) {
        m_updating = true;
        m_filterBox->ChangeValue(filter);
        m_updating = false;
    }
    const wxString folder = PathBytesToWx(presentation.folderPath);
    bool folderChanged = false;
    if (folder != m_folderPathFull) {
        SetFolderPathText(folder);
        folderChanged = true;
    }
    // Thumbnails arrive in many presentations that change no text: labels
    // are written, and the page laid out, only when a text changed.
    bool relayout = folderChanged;
    // Label, window name and tooltip are compared one by one, and only a new label text asks for a
    // layout. An empty text removes the tooltip, so no empty one pops up.
    const auto setText = [&relayout](wxStaticText* label, const wxString& text, const wxString& name) {
        if (label->GetLabel() != text) {
            label->SetLabel(text);
            relayout = true;
        }
        if (label->GetName() != name)
            label->SetName(name);
        if (text.empty())
            label->UnsetToolTip();
        else if (!label->GetToolTip() || label->GetToolTipText() != text)
            label->SetToolTip(text);
    };
    // With no folder there is nothing to count: the label is empty, and its name falls back to a
    // fixed one so that it is never nameless.
    if (!folder.empty()) {
        const wxString count = FormatExplorerCountText(presentation);
        setText(m_countLabel, count, count);
    } else {
        setText(m_countLabel, wxString(), wxS("Icon count"));
    }
    // A refresh of the folder already shown leaves the last status text standing.
    if (!presentation.scanIsRefresh) {
        const wxString status = FormatExplorerStatusText(presentation);
        setText(m_statusText, status, status.empty() ? wxString(wxS("Explorer status")) : status);
    }
    // No value means no change: the grid keeps the text it had.
    if (const std::optional<wxString> empty = ExplorerEmptyStateText(presentation))
        m_grid->SetEmptyStateText(*empty);
    // Set before the grid gets the new listing, so a request raised while the grid takes it in
    // would already carry the new number.
    m_generation = presentation.generation;
    const std::string key = MakeExplorerPathKey(presentation.folderPath);
    if (key != m_gridFolderKey)
        m_gridFolderKey = key;

    std::vector<std::pair<IconExplorerEntryId, IconExplorerEntryId>> renames;
    // An id counts as complete with a path, a key and a token in which number or tag is not zero.
    // A rename with a half-filled id on either side is left out.
    const auto complete = [](const IconExplorerEntryId& id) {
        return (id.token.number != 0 || id.token.tag != 0) && !id.path.empty() && !id.key.empty();
    };
    for (const auto& pair : presentation.renamedEntries)
        if (complete(pair.first) && complete(pair.second))
            renames.push_back(pair);
    // The single last rename is a fallback, used only if the list gave no complete pair, so the
    // same rename is not handed over twice.
    if (renames.empty() && presentation.lastRename && complete(presentation.lastRename->first) &&
        complete(presentation.lastRename->second))
        renames.push_back(*presentation.lastRename);
    m_grid->SetCurrentFolder(presentation.folderPath, key);
    // folderChanged lets the grid tell another folder from a new listing of the same one; renames
    // pairs the old ids with the new.
    m_grid->SetPresentation(presentation.entries, presentation.selectedIds, presentation.anchorEntry,
                            presentation.revision, folderChanged, renames);
    m_grid->SetThumbnails(presentation.thumbnails);
    m_grid->SetFolderCounts(presentation.folderCounts);
    // The serial makes each reveal happen once. If 5 arrives after 4, the grid scrolls; later
    // listings that still carry 5 leave the user's scrolling alone. 0 means no request. The serial
    // is noted even if the entry is not listed, so that reveal is not tried again.
    if (presentation.revealSerial != 0 && presentation.revealSerial != m_revealSerial) {
        m_revealSerial = presentation.revealSerial;
        if (presentation.revealEntry)
            if (const std::optional<std::uint64_t> at = m_grid->PositionOf(*presentation.revealEntry)) {
                m_grid->EnsureVisible(*at);
                m_grid->RefreshEntry(*at);
            }
    }
    // Hides the row again if something has shown it since, for example by showing all of the
    // sizer's items.
    if (m_statusText->IsShown())
        m_statusRow->ShowItems(false);
    m_cancelButton->Disable();
    UpdateCompactLayout();
    if (relayout)
        Layout();
}

// Keeps the full path in m_folderPathFull and shows a shorter form without the long-path prefix.
// The two must change together, because CommitFolderPath compares the box with the shown form of
// the full path to see whether the user typed anything.
void IconExplorerPage::SetFolderPathText(const wxString& path)
{
    if (!HasContent()) {
        m_folderPathFull = path;
        return;
    }
    m_updating = true;
    const wxString shown = PathForDisplay(StripLongPathPrefix(path));
    m_folderText->ChangeValue(shown);
    m_updating = false;
    m_folderPathFull = path;
    if (shown.empty())
        m_folderText->UnsetToolTip();
    else
        m_folderText->SetToolTip(shown);
}

// Hands the folder in the box to the action when Enter is pressed. Text equal to the shown form
// counts as untouched and stands for the full path; anything else is taken as typed.
void IconExplorerPage::CommitFolderPath()
{
    if (!m_folderPath)
        return;
    wxString text = m_folderText->GetValue();
    const wxString shown = PathForDisplay(StripLongPathPrefix(m_folderPathFull));
    // Takes off one pair of quotes, as pasted paths often have: 11 characters with quotes become
    // the 9 between them. A lone quote is kept because of the length test. Untouched text is left
    // alone, so a folder whose own name has quotes at both ends still opens.
    if (text != shown && text.length() > 1 && text.StartsWith(wxS("\"")) && text.EndsWith(wxS("\""))) {
        text = text.Mid(1, text.length() - 2);
        m_updating = true;
        m_folderText->ChangeValue(text);
        m_updating = false;
    }
    // The folder shown goes back as its bytes; a typed one as UTF-8.
    const std::string chosen = text != shown ? text.utf8_string() : WxToPathBytes(m_folderPathFull);
    const PathAction action = m_folderPath;
    action(std::filesystem::path(chosen));
}

void IconExplorerPage::FocusFolderBox()
{
    EnsureContent();
    m_folderText->SetFocus();
    m_folderText->SelectAll();
}

// Empties the filter and reports it once; a filter that is already empty is not reported. Before
// the controls exist, the filter text lives in the held listing and has to be cleared there, or
// MakeContent would bring it back.
void IconExplorerPage::ClearFilter()
{
    if (!HasContent()) {
        if (!m_heldPresentation || m_heldPresentation->filterText.empty())
            return;
        m_heldPresentation->filterText.clear();
        if (m_filter)
            m_filter(std::string());
        return;
    }
    if (m_filterBox->GetValue().empty())
        return;
    // The flag keeps the box's own text event from reporting the change, so the call below is the
    // only one.
    m_updating = true;
    m_filterBox->ChangeValue(wxString());
    m_updating = false;
    if (m_filter)
        m_filter(std::string());
}

// The list can be replaced at any time. An empty one disables the button, and MakeContent repeats
// the rule for a list set earlier.
void IconExplorerPage::SetRecentFolders(std::vector<std::filesystem::path> folders)
{
    m_recentFolders = std::move(folders);
    if (m_historyButton)
        m_historyButton->Enable(!m_recentFolders.empty());
}

// Shows the menu, waits until it closes and only then runs the action for the chosen folder. It
// does nothing if the list is empty or there is no action to run.
void IconExplorerPage::ShowRecentFoldersMenu()
{
    if (m_recentFolders.empty() || !m_recentFolder)
        return;
    EnsureContent();
    wxMenu menu;
    std::vector<std::pair<int, std::filesystem::path>> items;
    for (const std::filesystem::path& folder : m_recentFolders) {
        wxString text = StripLongPathPrefix(FromUtf8Marked(folder.string()));
        // No character of a path becomes a mnemonic.
        text.Replace(wxS("&"), wxS("&&"));
        // The id is reserved here and given back after the menu closes. The folder is copied
        // beside it, so the handler needs no index into m_recentFolders.
        const int id = wxWindow::NewControlId();
        items.emplace_back(id, folder);
        menu.Append(id, text);
    }
    std::optional<std::filesystem::path> chosen;
    // Only notes the choice. The action runs after PopupMenu has returned and the ids are free, so
    // it can change the page or the recent list without disturbing the menu.
    menu.Bind(wxEVT_MENU, [&items, &chosen](wxCommandEvent& event) {
        for (const auto& [id, path] : items)
            if (id == event.GetId())
                chosen = path;
    });
    // Under the button, clear of it (GTK places the menu, keeping it on the
    // screen).
    const wxRect button = m_historyButton->GetScreenRect();
    // GetBottom is the last row inside the button: with y 100 and height 24 it is 123, so the menu
    // starts at 124.
    PopupMenu(&menu, ScreenToClient(wxPoint(button.x, button.GetBottom() + 1)));
    for (const auto& [id, path] : items)
        wxWindow::UnreserveControlId(id);
    // The action is tested again because events were handled while the menu was open, and it may
    // have been cleared meanwhile.
    if (chosen && m_recentFolder) {
        const PathAction action = m_recentFolder;
        action(*chosen);
    }
}

// An unchanged list returns at once, which keeps the buttons and with them the keyboard focus and
// any drag highlight.
void IconExplorerPage::SetFolderShortcuts(std::vector<IconExplorerFolderShortcut> shortcuts)
{
    if (shortcuts == m_folderShortcuts)
        return;
    // The hovered button is about to be replaced, so its key is forgotten even if the new list has
    // the same key; the new button starts without a highlight.
    for (const IconExplorerFolderShortcut& old : m_folderShortcuts)
        if (!m_shortcutDropHoverKey.empty() && old.key == m_shortcutDropHoverKey)
            m_shortcutDropHoverKey.clear();
    m_folderShortcuts = std::move(shortcuts);
    if (HasContent())
        RebuildShortcutButtons(true);
}

void IconExplorerPage::SetDriveShortcuts(std::vector<IconExplorerDriveShortcut> shortcuts)
{
    // Compares the three values a drive button is built from. std::equal with both ends given also
    // answers false for lists of different lengths.
    const auto same = [](const IconExplorerDriveShortcut& a, const IconExplorerDriveShortcut& b) {
        return a.root == b.root && a.key == b.key && a.label == b.label;
    };
    if (std::equal(shortcuts.begin(), shortcuts.end(), m_driveShortcuts.begin(), m_driveShortcuts.end(), same))
        return;
    for (const IconExplorerDriveShortcut& old : m_driveShortcuts)
        if (!m_shortcutDropHoverKey.empty() && old.key == m_shortcutDropHoverKey)
            m_shortcutDropHoverKey.clear();
    m_driveShortcuts = std::move(shortcuts);
    if (HasContent())
        RebuildShortcutButtons(false);
}

// Makes one button of the strip, with its click, focus, key, wheel and drop handling; the caller
// puts it in the sizer. action points at a member of the page instead of being a copy, so an
// action set later also works for buttons made earlier. path and key are copied into the handlers,
// because the shortcut lists can be replaced.
wxButton* IconExplorerPage::MakeShortcutButton(const wxString& label, const wxString& tip, PathAction* action,
                                               const std::filesystem::path& path, const std::string& key)
{
    auto* button = new wxButton(m_shortcutStrip, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT,
                                wxDefaultValidator, label);
    button->SetToolTip(tip);
    button->SetHelpText(tip);
    // Very short names still give a button 34 DIP wide, and longer ones get their best width. The
    // strip scrolls instead of squeezing its buttons.
    button->SetMinSize(wxSize(std::max(FromDIP(34), button->GetBestSize().x), -1));
    button->Bind(wxEVT_BUTTON, [action, path](wxCommandEvent&) {
        if (*action) {
            const PathAction copy = *action;
            copy(path);
        }
    });
    // Focus from the keyboard can land on a button outside the viewport, so it is scrolled into
    // view. The key is remembered rather than the button, which a rebuild would destroy.
    button->Bind(wxEVT_SET_FOCUS, [this, button, key](wxFocusEvent& event) {
        m_focusCode = 7;
        m_lastShortcutKey = key;
        ScrollShortcutIntoView(button);
        event.Skip();
    });
    // Seen before the button's own handling: the arrows step along the
    // strip instead of leaving it.
    button->Bind(wxEVT_CHAR_HOOK, [this, button](wxKeyEvent& event) { OnShortcutKey(event, button); });
    button->Bind(wxEVT_MOUSEWHEEL, &IconExplorerPage::OnShortcutMouseWheel, this);
    // A drop on a shortcut lands in its folder (a drive's: the folder last
    // shown there, as the main window resolves it).
    ExplorerDropActions drop;
    // The kind follows from which member action points at: 3 for the drive action, 4 for another.
    // A caller must therefore pass the address of the member itself.
    const std::uint8_t kind = action == &m_driveShortcut ? 3 : 4;
    // The point is ignored, since the whole button is one target.
    drop.hitTest = [path, kind](const wxPoint&) {
        IconExplorerDropTarget target;
        target.kind = kind;
        target.folderPath = path.string();
        target.folderKey = MakeExplorerPathKey(target.folderPath);
        return target;
    };
    // The page's drop actions are looked up at the time of the drag, so SetDropActions also
    // reaches buttons that already exist. Without an action the feedback is the default one, and
    // the drop below is refused.
    drop.feedback = [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload* payload,
                           IconExplorerDragModifier modifier) {
        return m_dropFeedback ? m_dropFeedback(target, payload, modifier) : IconExplorerDropFeedback{};
    };
    drop.perform = [this](const IconExplorerDropTarget& target, const IconExplorerDragPayload& payload,
                          IconExplorerDragModifier modifier) {
        return m_dropPerform && m_dropPerform(target, payload, modifier);
    };
    // The button owns its drop target, so the pointer outlives every call.
    drop.hover = [this, button, key](const IconExplorerDropTarget&, const wxPoint&, bool inside, bool accepted) {
        SetShortcutDropHover(button, key, inside, accepted);
    };
    drop.lifecycle = [this](IconExplorerNativeDropLifecycle event, const IconExplorerDropTarget* target, bool flag) {
        if (m_dropLifecycle)
            m_dropLifecycle(event, target, flag);
    };
    button->SetDropTarget(CreateExplorerDropTarget(std::move(drop)));
    return button;
}

// Replaces the buttons of one kind and leaves the other kind alone, then joins both lists again
// and lays out the strip. Each button keeps the same index as its shortcut; SetDragNavigationArmed
// relies on that to find a button by key.
void IconExplorerPage::RebuildShortcutButtons(bool folders)
{
    std::vector<wxButton*>& buttons = folders ? m_folderButtons : m_driveButtons;
    for (wxButton* button : buttons) {
        // Detached before it is destroyed, so the sizer holds no item for it while the new buttons
        // are placed.
        m_shortcutSizer->Detach(button);
        button->Destroy();
    }
    buttons.clear();
    if (folders) {
        for (const IconExplorerFolderShortcut& shortcut : m_folderShortcuts) {
            wxButton* button =
                MakeShortcutButton(shortcut.label, StripLongPathPrefix(FromUtf8Marked(shortcut.path.string())),
                                   &m_folderShortcut, shortcut.path, shortcut.key);
            // In front of the drives, in the list's order.
            m_shortcutSizer->Insert(buttons.size(), button, 0, wxEXPAND | wxLEFT, FromDIP(2));
            buttons.push_back(button);
        }
    } else {
        for (const IconExplorerDriveShortcut& drive : m_driveShortcuts) {
            // A mount point's name is its last element; "/" stands for itself.
            const std::filesystem::path root(drive.root);
            wxString text = FromUtf8Marked(root.filename().string());
            if (text.empty())
                text = FromUtf8Marked(drive.root);
            const wxString label = FromUtf8Marked(drive.label);
            // The tooltip puts the volume label before the short name: label "Backup" on
            // "/media/usb" gives "Backup (usb)". Without a label it is the short name alone.
            wxButton* button = MakeShortcutButton(text, label.empty() ? text : label + wxS(" (") + text + wxS(")"),
                                                  &m_driveShortcut, root, drive.key);
            m_shortcutSizer->Add(button, 0, wxEXPAND | wxLEFT, FromDIP(2));
            buttons.push_back(button);
        }
    }
    // Folders first, then drives, as they stand in the strip; OnShortcutKey steps through this
    // list.
    m_shortcutButtons = m_folderButtons;
    m_shortcutButtons.insert(m_shortcutButtons.end(), m_driveButtons.begin(), m_driveButtons.end());
    LayoutShortcutBar();
}

// Switches the text between bold highlight colour and normal. wxNullColour drops the colour set
// here, so the button follows the theme again.
void IconExplorerPage::EmphasizeShortcut(wxButton* button, bool emphasized)
{
    button->SetForegroundColour(emphasized ? wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT) : wxNullColour);
    wxFont font = button->GetFont();
    font.SetNumericWeight(emphasized ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    button->SetFont(font);
}

// Lights the button under a drag, but only if the drop would be accepted there. A drag that leaves
// or is refused goes through the same branch, which restores the button.
void IconExplorerPage::SetShortcutDropHover(wxButton* button, const std::string& key, bool over, bool accepted)
{
    if (!button)
        return;
    const bool lit = over && accepted;
    if (lit) {
        m_shortcutDropHoverKey = key;
        button->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT));
    } else {
        // Cleared only if the key is this button's own. If the drag has entered the next button
        // before this one hears that it left, the next button's key must survive.
        if (m_shortcutDropHoverKey == key)
            m_shortcutDropHoverKey.clear();
        button->SetBackgroundColour(wxNullColour);
    }
    // The bold text marks armed navigation, while the background marks an accepted drop. If arming
    // changes during the hover, SetDragNavigationArmed updates the text alone.
    EmphasizeShortcut(button, lit && m_dragNavigationArmed);
    button->Refresh();
}

void IconExplorerPage::SetDragNavigationArmed(bool armed)
{
    // The grid is told even when the value is the same; the early return below only spares the
    // buttons.
    if (m_grid)
        m_grid->SetDragNavigationArmed(armed);
    if (armed == m_dragNavigationArmed)
        return;
    m_dragNavigationArmed = armed;
    if (m_shortcutDropHoverKey.empty())
        return;
    // Folder shortcuts first; the first match only.
    wxButton* hovered = nullptr;
    // Both sizes are tested because the shortcuts can be set before their buttons are made. The
    // loop stops at the first match, as hovered is part of its condition.
    for (std::size_t i = 0; !hovered && i < m_folderShortcuts.size() && i < m_folderButtons.size(); ++i)
        if (m_folderShortcuts[i].key == m_shortcutDropHoverKey)
            hovered = m_folderButtons[i];
    for (std::size_t i = 0; !hovered && i < m_driveShortcuts.size() && i < m_driveButtons.size(); ++i)
        if (m_driveShortcuts[i].key == m_shortcutDropHoverKey)
            hovered = m_driveButtons[i];
    if (!hovered)
        return;
    EmphasizeShortcut(hovered, armed);
    hovered->Refresh();
}

// Divides the folder row between the folder box and the strip. On a page 900 wide at 96 DPI, 880
// is left inside the borders. If the folder box needs 200, the gaps 14 and the four buttons 298,
// then 368 remain; a strip of 500 gets a viewport of 368 and scrolls, and a strip of 300 is shown
// whole.
void IconExplorerPage::LayoutShortcutBar()
{
    if (!m_shortcutViewport || !m_shortcutSizer)
        return;
    m_shortcutStrip->Layout();
    const wxSize strip = m_shortcutSizer->GetMinSize();
    int height = 0;
    // The taller of the present and the best height is used, so the strip matches the row even
    // before the row's first layout.
    for (wxButton* button : {m_browseButton, m_newFolderButton, m_newIconButton, m_favoritesButton})
        height = std::max({height, button->GetSize().y, button->GetBestSize().y});
    // The 20 is the page's border of 10 DIP on both sides, set where the folder row is added in
    // MakeContent.
    const int avail = std::max(0, GetClientSize().x - FromDIP(20));
    const int folderMinimum = std::max(FromDIP(160), m_folderBox->GetSizer()->GetMinSize().x);
    int width = 0;
    if (!m_shortcutButtons.empty()) {
        // The buttons take what the row's sizer gives them: their own
        // minimum where it is wider than their best size (the three beside
        // Browse are made as wide as it).
        const int taken = folderMinimum + FromDIP(8 + 2 + 2 + 2) + m_browseButton->GetEffectiveMinSize().x +
                          m_newFolderButton->GetEffectiveMinSize().x + m_newIconButton->GetEffectiveMinSize().x +
                          m_favoritesButton->GetEffectiveMinSize().x;
        width = std::min(strip.x, std::max(0, avail - taken));
    }
    // Fixes the viewport at one width by setting minimum and maximum alike, and hides it at 0.
    // After the page layout the strip gets its full width by hand, even if the viewport is
    // narrower: the part that sticks out is what scrolling brings in.
    const auto apply = [&](int viewport) {
        m_shortcutViewport->SetMinSize(wxSize(viewport, height));
        m_shortcutViewport->SetMaxSize(wxSize(viewport, height));
        // The search is recursive because the viewport's item is in the nested folder row. The
        // item has a minimum of its own, which must follow the new width.
        if (wxSizerItem* item = GetSizer() ? GetSizer()->GetItem(m_shortcutViewport, true) : nullptr)
            item->SetMinSize(wxSize(viewport, height));
        m_shortcutViewport->Show(viewport > 0);
        Layout();
        m_shortcutStrip->SetSize(0, 0, std::max(0, strip.x), std::max(0, height));
        m_shortcutStrip->Layout();
    };
    apply(width);
    // The folder box keeps its minimum: what the row still lacks comes off
    // the strip's viewport.
    const int shortfall = folderMinimum - m_folderBox->GetSize().x;
    if (shortfall > 0 && width > 0) {
        width = std::max(0, width - shortfall);
        apply(width);
    }
    // The viewport or the strip may have changed width, so an offset that was in range before may
    // now lie past the end.
    PlaceShortcutStrip();
}

// Brings the offset back into range and moves the strip by it: an offset of 40 puts the strip at x
// = -40, which pushes its first 40 pixels out of view.
void IconExplorerPage::PlaceShortcutStrip()
{
    m_shortcutOffset = ClampShortcutOffset(m_shortcutOffset, m_shortcutStrip->GetSize().x,
                                           m_shortcutViewport->GetClientSize().x);
    m_shortcutStrip->Move(-m_shortcutOffset, 0);
    m_shortcutViewport->Refresh();
}

// Scrolls the strip so that the button can be seen. It does nothing while the viewport is hidden
// or for a button that is not in the sizer, as there is no place to scroll to.
void IconExplorerPage::ScrollShortcutIntoView(wxButton* button)
{
    if (!button || !HasContent() || !m_shortcutViewport->IsShown() || !m_shortcutSizer->GetItem(button))
        return;
    // This position is relative to the strip, not the viewport, so it stays the same however far
    // the strip is scrolled.
    const wxRect place = button->GetRect();
    const int target = ShortcutOffsetShowing(place.x, place.width, m_shortcutOffset, m_shortcutStrip->GetSize().x,
                                             m_shortcutViewport->GetClientSize().x);
    if (target == m_shortcutOffset)
        return;
    m_shortcutOffset = target;
    m_shortcutStrip->Move(-m_shortcutOffset, 0);
    m_shortcutViewport->Refresh();
}

void IconExplorerPage::OnShortcutMouseWheel(wxMouseEvent& event)
{
    const std::optional<int> offset = ShortcutOffsetAfterWheel(
        m_shortcutOffset, event.GetWheelRotation(), event.GetWheelDelta(),
        kShortcutWheelLinesPerStep * FromDIP(kShortcutWheelLineDip), m_shortcutStrip->GetSize().x,
        m_shortcutViewport->GetClientSize().x);
    // Without a new offset the strip has no use for the turn, and the event is passed on.
    if (!offset) {
        event.Skip();
        return;
    }
    m_shortcutOffset = *offset;
    m_shortcutStrip->Move(-m_shortcutOffset, 0);
    m_shortcutViewport->Refresh();
}

// Moves the focus along the strip with the arrows, Home and End. At the first button Left finds no
// neighbour, and at the last one Right finds none; next then stays empty and the key is passed on
// like any other key.
void IconExplorerPage::OnShortcutKey(wxKeyEvent& event, wxButton* button)
{
    // The button's place in the strip now: a rebuild of the other kind may
    // have moved it.
    const auto found = std::find(m_shortcutButtons.begin(), m_shortcutButtons.end(), button);
    if (found == m_shortcutButtons.end()) {
        event.Skip();
        return;
    }
    const std::size_t index = static_cast<std::size_t>(found - m_shortcutButtons.begin());
    const std::size_t count = m_shortcutButtons.size();
    std::optional<std::size_t> next;
    // With a modifier the key is another command's (Alt+Left goes back).
    switch (event.HasAnyModifiers() ? WXK_NONE : event.GetKeyCode()) {
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
        next = 0;
        break;
    case WXK_END:
    case WXK_NUMPAD_END:
        next = count - 1;
        break;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        if (index > 0)
            next = index - 1;
        break;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        if (index + 1 < count)
            next = index + 1;
        break;
    default:
        break;
    }
    if (!next || count == 0 || *next >= count) {
        event.Skip();
        return;
    }
    // Its focus handler scrolls it into view.
    m_shortcutButtons[*next]->SetFocus();
}

// Gives both frames the hairline colour and the parts of the folder box the window colour, so that
// they look like one field. The light frame is a fixed grey, the dark one comes from the system.
void IconExplorerPage::ApplyFrameColours()
{
    const wxColour frame = m_darkTheme ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWFRAME) : wxColour(0xAB, 0xAD, 0xB3);
    const wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
    m_folderFrame->SetBackgroundColour(frame);
    m_gridFrame->SetBackgroundColour(frame);
    // The history button fills itself with its parent's colour, so it follows m_folderBox; the
    // refresh makes it paint again.
    for (wxWindow* part : std::initializer_list<wxWindow*>{m_folderBox, m_folderGlyph, m_folderText, m_historyButton}) {
        part->SetBackgroundColour(window);
        part->Refresh();
    }
    m_folderFrame->Refresh();
    m_gridFrame->Refresh();
}

// Recolours the page for the dark or light look. Before the controls exist only the flag is kept,
// and MakeContent calls this again with it.
void IconExplorerPage::SetDarkTheme(bool dark)
{
    m_darkTheme = dark;
    if (!HasContent())
        return;
    ApplyFrameColours();
    // The labels on the page's own background follow the appearance.
    for (wxWindow* child : GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child))
            label->SetForegroundColour(label == m_countLabel ? CountColour(dark, GetBackgroundColour())
                                                             : (dark ? ThemeTextColour() : wxNullColour));
    m_grid->SetDarkTheme(dark);
}

// Puts the focus back on the control that had it last, by the number its focus handler left in
// m_focusCode. If that control is hidden or disabled now, the focus goes to the grid, or to the
// filter when the grid is empty.
void IconExplorerPage::RestoreFocus()
{
    EnsureContent();
    const auto focusIfEnabled = [](wxWindow* window) {
        if (window->IsShown() && window->IsEnabled()) {
            window->SetFocus();
            return true;
        }
        return false;
    };
    // The cases without a test are for controls that this file never disables. 7, for a shortcut,
    // has no case and takes the default.
    switch (m_focusCode) {
    case 1:
        m_folderText->SetFocus();
        return;
    case 2:
        if (focusIfEnabled(m_historyButton))
            return;
        break;
    case 3:
        m_newFolderButton->SetFocus();
        return;
    case 6:
        m_browseButton->SetFocus();
        return;
    case 10:
        m_filterBox->SetFocus();
        return;
    case 11:
        m_sizeChoice->SetFocus();
        return;
    case 12:
        m_backgroundChoice->SetFocus();
        return;
    case 4:
        if (focusIfEnabled(m_newIconButton))
            return;
        break;
    case 5:
        if (focusIfEnabled(m_favoritesButton))
            return;
        break;
    case 8:
        if (focusIfEnabled(m_backButton))
            return;
        break;
    case 9:
        if (focusIfEnabled(m_forwardButton))
            return;
        break;
    case 13:
        if (focusIfEnabled(m_cancelButton))
            return;
        break;
    default:
        break;
    }
    // If the grid had the focus it gets it back even when it is empty; otherwise it needs entries
    // to be chosen.
    if (m_focusCode == 14 || !m_grid->Entries().empty())
        m_grid->SetFocus();
    else
        m_filterBox->SetFocus();
}

// Stores the background now selected and gives it to the grid. Both ways of choosing end here: the
// user's pick and SelectPreviewBackground.
void IconExplorerPage::ApplyPreviewBackgroundChoice()
{
    if (!HasContent())
        return;
    const ExplorerPreviewBackground background = ExplorerPreviewBackgroundForIndex(m_backgroundChoice->GetSelection());
    if (m_settings.storeBackground)
        m_settings.storeBackground(static_cast<long>(background));
    m_grid->SetPreviewBackground(background);
}

// Does by hand what the choice's event handler does, and does not count on setting the selection
// to raise that event. Without controls the setting is changed instead, because MakeContent reads
// the size from there.
void IconExplorerPage::SelectThumbnailSize(int size)
{
    const int normal = NormalizeExplorerThumbnailSize(size);
    if (!HasContent()) {
        m_settings.thumbnailSize = normal;
        if (m_settings.storeThumbnailSize)
            m_settings.storeThumbnailSize(normal);
        return;
    }
    m_sizeChoice->SetSelection(ExplorerThumbnailSizeIndex(normal));
    if (m_settings.storeThumbnailSize)
        m_settings.storeThumbnailSize(normal);
    m_grid->SetThumbnailSize(normal);
}

void IconExplorerPage::SelectPreviewBackground(ExplorerPreviewBackground background)
{
    if (!HasContent()) {
        // Goes to the index and back, as the choice would, so the value stored is the same with
        // and without controls.
        const ExplorerPreviewBackground chosen =
            ExplorerPreviewBackgroundForIndex(ExplorerPreviewBackgroundIndex(background));
        m_settings.background = static_cast<long>(chosen);
        if (m_settings.storeBackground)
            m_settings.storeBackground(static_cast<long>(chosen));
        return;
    }
    m_backgroundChoice->SetSelection(ExplorerPreviewBackgroundIndex(background));
    ApplyPreviewBackgroundChoice();
}

// Kept in members as well, so that MakeContent can mark the entry once the grid has its listing.
void IconExplorerPage::SetOpenDocumentEntry(const std::optional<IconExplorerEntryId>& entry, bool modified)
{
    m_openDocument = entry;
    m_openDocumentModified = modified;
    if (m_grid)
        m_grid->SetOpenDocumentEntry(entry, modified);
}

int IconExplorerPage::GetThumbnailSize() const
{
    if (m_grid)
        return m_grid->GetThumbnailSize();
    // The same steps as in MakeContent, so the answer does not change when the grid is made.
    return ExplorerThumbnailSizeForIndex(ExplorerThumbnailSizeIndex(NormalizeExplorerThumbnailSize(m_settings.thumbnailSize)));
}

ExplorerPreviewBackground IconExplorerPage::GetPreviewBackground() const
{
    if (m_grid)
        return m_grid->GetPreviewBackground();
    return ExplorerPreviewBackgroundForIndex(
        ExplorerPreviewBackgroundIndex(NormalizeExplorerPreviewBackground(m_settings.background)));
}

// A grid that was never shown has no current entry: only input and the
// focus give it one.
std::optional<IconExplorerEntryId> IconExplorerPage::GetCurrentEntry() const
{
    return m_grid ? m_grid->CurrentEntry() : std::nullopt;
}

// Adds the display name to the active entry, from the grid if there is one and from the held
// listing otherwise. An active id that is not in the listing gives no entry.
std::optional<ExplorerPreviewEntry> IconExplorerPage::GetActivePreviewEntry() const
{
    const std::optional<IconExplorerEntryId> active = GetActiveEntry();
    if (!active)
        return std::nullopt;
    if (m_grid) {
        if (const std::optional<std::uint64_t> at = m_grid->PositionOf(*active))
            return ExplorerPreviewEntry{active->key, active->path, m_grid->Entries()[*at].displayName};
        return std::nullopt;
    }
    for (const IconExplorerEntry& entry : HeldPresentation().entries)
        if (entry.id == *active)
            return ExplorerPreviewEntry{active->key, active->path, entry.displayName};
    return std::nullopt;
}

// Finds the one SVG file that commands should act on. The current entry comes first and the
// selection anchor second, and either must be selected and be an SVG file. If the current entry is
// a folder and the anchor a selected SVG file, the anchor is the answer.
std::optional<IconExplorerEntryId> IconExplorerPage::GetActiveEntry() const
{
    if (!m_grid) {
        // The selection anchor, as a grid given the held listing keeps it.
        const IconExplorerPresentation& held = HeldPresentation();
        const std::optional<IconExplorerEntryId>& anchor = held.anchorEntry;
        // An anchor outside the selection does not count, the same condition that eligible sets
        // below for the grid.
        if (!anchor || std::find(held.selectedIds.begin(), held.selectedIds.end(), *anchor) == held.selectedIds.end())
            return std::nullopt;
        for (const IconExplorerEntry& entry : held.entries)
            if (entry.id == *anchor)
                return entry.kind == IconExplorerEntryKind::SvgFile ? anchor : std::nullopt;
        return std::nullopt;
    }
    const auto eligible = [this](const std::optional<IconExplorerEntryId>& id) {
        if (!id || !m_grid->SelectionSet().count(*id))
            return false;
        // The position is looked up and tested before it is used as an index, since a selected id
        // need not be in the listing.
        const std::optional<std::uint64_t> at = m_grid->PositionOf(*id);
        return at && m_grid->Entries()[*at].kind == IconExplorerEntryKind::SvgFile;
    };
    const std::optional<IconExplorerEntryId> current = m_grid->CurrentEntry();
    if (eligible(current))
        return current;
    if (eligible(m_grid->SelectionAnchor()))
        return m_grid->SelectionAnchor();
    return std::nullopt;
}

// The flag is the lasting record: MakeContent reads it when the button is made later.
// EnableForward and EnableNewIcon work the same way.
void IconExplorerPage::EnableBack(bool enable)
{
    m_backEnabled = enable;
    if (m_backButton)
        m_backButton->Enable(enable);
}

void IconExplorerPage::EnableForward(bool enable)
{
    m_forwardEnabled = enable;
    if (m_forwardButton)
        m_forwardButton->Enable(enable);
}

void IconExplorerPage::EnableNewIcon(bool enable)
{
    m_newIconEnabled = enable;
    if (m_newIconButton)
        m_newIconButton->Enable(enable);
}

// Goes through Made, so asking for the button creates the controls if needed and the caller gets a
// real window.
wxWindow* IconExplorerPage::BackButton() const { return Made().m_backButton; }

wxWindow* IconExplorerPage::ForwardButton() const { return Made().m_forwardButton; }

// Stacks the filter row on a narrow page and sets it side by side on a wide one. The width is
// converted to DIP first, so the switch comes at the same apparent width on every screen. Nothing
// is laid out again unless that limit is crossed.
void IconExplorerPage::UpdateCompactLayout()
{
    const bool compact = IsCompactExplorerWidth(ToDIP(GetClientSize().x));
    if (compact == m_compact)
        return;
    m_compact = compact;
    if (!HasContent())
        return;
    m_filterRow->SetOrientation(compact ? wxVERTICAL : wxHORIZONTAL);
    // In a vertical row the proportion shares out height, so the filter gives up its 1 there.
    m_filterGroupItem->SetProportion(compact ? 0 : 1);
    Layout();
}

}  // namespace sw

namespace sw {

void IconExplorerPage::SetDragPayloadProvider(IconExplorerThumbnailGrid::DragPayloadProvider provider)
{
    m_dragPayload = std::move(provider);
    if (m_grid)
        m_grid->SetDragPayloadProvider(m_dragPayload);
}

// The actions are copied into members before the originals move on to the grid. The members are
// needed for good, because the shortcut buttons call them and MakeContent hands them to a grid
// made later.
void IconExplorerPage::SetDropActions(IconExplorerThumbnailGrid::DropFeedbackAction feedback,
                                      IconExplorerThumbnailGrid::DropPerformAction perform,
                                      IconExplorerThumbnailGrid::DropLifecycleAction lifecycle)
{
    m_dropFeedback = feedback;
    m_dropPerform = perform;
    m_dropLifecycle = lifecycle;
    if (!m_grid)
        return;
    m_grid->SetDropFeedbackAction(std::move(feedback));
    m_grid->SetDropPerformAction(std::move(perform));
    m_grid->SetDropLifecycleAction(std::move(lifecycle));
}

}  // namespace sw
