/*
 * Builds the preferences sheet from the current settings and takes the edited values back when the
 * user presses OK. The constructor copies the appearance and three colours into members, lets five
 * builders make one page of controls each, then sets the size, the Tab order and the enabled
 * states. Edits live only in the controls and in m_colours until OnOK takes a copy of the whole
 * Settings, overwrites the fields shown here, makes it current and writes six options straight to
 * the store. Enter, Escape and closing the window are put off with CallAfter to CommitAndClose or
 * CancelAndClose, and the cancelling path writes nothing.
 */
#include "app/ui/PreferencesPropertySheet.h"

#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/checkbox.h>
#include <wx/dcmemory.h>
#include <wx/log.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "app/languages/InterfaceLanguages.h"
#include "common/settings/Settings.h"
#include "ui/ColourTextButton.h"
#include "ui/SourceTextView.h"
#include "ui/PaintSwatches.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/StockButtonLabels.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// Identifiers the event table uses.
enum PreferencesControlId : int {
    // These numbers tie a control to its handler in BindOwnEvents. The other check boxes are made
    // with wxID_ANY, because nothing on the sheet has to react when they are clicked; a new
    // control that needs a handler needs a number here too.
    kIdUseProxy = 1001,
    kIdSelectionColour = 1003,
    kIdPathEditionColour = 1004,
    kIdHelpTooltipColour = 1005,
    kIdIndentCode = 1006,
};

// The page that was in front when OK was last pressed; this run only.
int g_rememberedPreferencesPage = 0;

constexpr int kPreferencesPageCount = 5;
// The frame a notebook draws around its pages, on each side.
constexpr int kNotebookPageFrame = 1;

// The fourth component of the setting is not carried into the toolkit's colour.
// PreferencesSettingColour puts 255 there on the way back, so the colours that OnOK stores have
// 255 in that place whatever they held before.
wxColour PreferencesWxColour(const SettingColour& colour) { return wxColour(colour.red, colour.green, colour.blue); }

SettingColour PreferencesSettingColour(const wxColour& colour)
{
    return SettingColour{colour.Red(), colour.Green(), colour.Blue(), 255};
}

// The program's picker, or the system dialog when the picker is turned off.
std::optional<wxColour> PreferencesColourChooser(wxWindow* parent, const wxColour& colour, const wxString& caption)
{
    // The picker starts from a copy of the present colour and hands its choice back through it. A
    // false return becomes an empty optional, which ChooseColourFor takes as "leave the colour
    // alone".
    wxColour chosen = colour;
    if (!ChooseColour(parent, chosen, caption))
        return std::nullopt;
    return chosen;
}

// A button face: a 50 x 14 swatch of the colour in a 90 x 14 bundle.
wxBitmapBundle PreferencesSwatchBitmap(const wxColour& colour)
{
    return MakeBundleFromBitmap(MakeColorSwatchBitmap(colour, 50, 14), 90);
}

// Sizes of the sheet are given at 100 %: scaled up on denser screens only.
int ScaledForScreen(const wxWindow* window, int size)
{
    // The cast cuts the fraction off: 110 at a factor of 1.25 is 137.5 and gives 137. A factor of
    // 1 or less returns the size as it came, so nothing shrinks below its size at 100 %.
    const double factor = window->GetContentScaleFactor();
    return factor > 1.0 ? static_cast<int>(size * factor) : size;
}

wxSize ScaledForScreen(const wxWindow* window, int width, int height)
{
    return wxSize(ScaledForScreen(window, width), ScaledForScreen(window, height));
}

// One page of the sheet, at least width x height (scaled for the screen).
wxPanel* NewPreferencesPage(const wxWindow* sheet, wxWindow* book, int height = 260,
                            const wxString& name = wxS("panel"))
{
    // The page is a child of the book, while the sheet serves only to find the screen's scale.
    auto* page =
        new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, name);
    // The constructor takes the book's size from its pages' best sizes, so this minimum also sets
    // how small the sheet can be. At a factor of 1.5 the default page asks for 750 x 390.
    page->SetMinSize(ScaledForScreen(sheet, 500, height));
    return page;
}

wxFont PreferencesHeadingFont(const wxWindow* window)
{
    // The weight is changed on a copy of the font, so the window keeps its own normal weight.
    wxFont font = window->GetFont();
    font.SetWeight(wxFONTWEIGHT_BOLD);
    return font;
}

wxStaticText* PreferencesHeading(wxWindow* parent, const wxString& text, const wxFont& font)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text);
    label->SetFont(font);
    return label;
}

// Makes a number field for whole numbers from `low` to `high`. The control works in doubles, so
// whoever stores the value as an integer reads it through PreferencesWholeValue, which cuts off a
// fraction and keeps to the range.
wxQvSpinCtrlDouble* PreferencesSpin(wxWindow* parent, double low, double high, double step, double value,
                                    const wxSize& size = wxDefaultSize)
{
    auto* spin = new wxQvSpinCtrlDouble(parent, wxID_ANY, wxString(), wxDefaultPosition, size, wxSP_ARROW_KEYS, low,
                                        high, value, step);
    spin->SetDigits(0);
    // The outer window's colours whatever the appearance; the framed field
    // paints its frame and inner field in its own, so they do not show.
    spin->sw::FramedEntryBase::SetBackgroundColour(wxColour(45, 45, 48));
    spin->sw::FramedEntryBase::SetForegroundColour(wxColour(255, 255, 255));
    return spin;
}

// Gives the state the embedded styles box starts with. Without a store, or without an entry in it,
// the setting in memory counts. Otherwise the text is read as a number with the spaces around it
// removed: " 0 " gives false, "1" and "2" give true.
bool ReadStoredEmbeddedStylesInfo()
{
    // The store is read again: the message after opening may have switched
    // it off since start-up.
    SettingsStore* store = CurrentSettingsStore();
    std::string text;
    if (!store || !store->ReadText("Options/DisplayEmbeddedSvgStylesInfo", text))
        return CurrentSettings().displayEmbeddedSvgStylesInfo;
    long number = 0;
    // Text that is not wholly a number, such as "yes", "1x" or an empty entry, counts as switched
    // on, so a damaged entry shows the information rather than hiding it.
    if (!wxString::FromUTF8(text).Trim().Trim(false).ToLong(&number))
        return true;
    return number != 0;
}

// The texts written here are numbers, so that ReadStoredEmbeddedStylesInfo reads them back as the
// same choice.
const char* PreferencesFlag(bool on) { return on ? "1" : "0"; }

}  // namespace

// Not marked for translation: the tooltip that shows this text on the SVG Code page reads the same
// in every interface language.
wxString GeneratorCommentText()
{
    return wxS("<!-- Created with: Quorvel Shapewright - https://quorvel.com/shapewright -->");
}

// Button and check box events climb from the pages to the sheet, so they can be bound here before
// any control exists; the identifiers pick out the right ones. OnOK does not skip its event, so
// the toolkit's own handling of OK does not follow and OnOK has to end the modal loop itself. The
// Cancel button is not bound here and keeps the toolkit's handling.
void PreferencesPropertySheet::BindOwnEvents()
{
    Bind(wxEVT_BUTTON, &PreferencesPropertySheet::OnOK, this, wxID_OK);
    Bind(wxEVT_CHECKBOX, &PreferencesPropertySheet::UpdateControlStates, this, kIdUseProxy);
    Bind(wxEVT_CHECKBOX, &PreferencesPropertySheet::UpdateControlStates, this, kIdIndentCode);
    Bind(wxEVT_BUTTON, &PreferencesPropertySheet::OnChooseSelectionColour, this, kIdSelectionColour);
    Bind(wxEVT_BUTTON, &PreferencesPropertySheet::OnChoosePathEditionColour, this, kIdPathEditionColour);
    Bind(wxEVT_BUTTON, &PreferencesPropertySheet::OnChooseHelpTooltipColour, this, kIdHelpTooltipColour);
}

PreferencesPropertySheet::PreferencesPropertySheet(wxWindow* parent, const wxString& proxyPassword)
    : m_chooseColour(PreferencesColourChooser)
{
    // First, so that every handler bound later sees its events before these.
    BindOwnEvents();
    const Settings& settings = CurrentSettings();
    // Set before the pages are built: the Icon Editor and SVG Code builders choose their label
    // colours by m_dark, and the colour buttons are painted from m_colours.
    m_dark = settings.effectiveAppearance == 2;
    m_colours[0] = PreferencesWxColour(settings.drawingHelperSelectColor);
    m_colours[1] = PreferencesWxColour(settings.drawingHelperDirectSelectColor);
    m_colours[2] = PreferencesWxColour(settings.helpTooltipsColor);

    // The base class is created in this second step and not by its constructor, because Create
    // makes the book through the virtual CreateBookCtrl. Called from here, that reaches the
    // override below; called from the base constructor, it would make the toolkit's standard book.
    Create(parent, wxID_ANY, _("Preferences"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE);
    CreateButtons(wxOK | wxCANCEL);
    LabelStockButtons(this);
    wxBookCtrlBase* book = GetBookCtrl();
    // The notebook takes ownership of the tab art handed to it, so nothing here deletes it.
    if (auto* notebook = dynamic_cast<wxAuiNotebook*>(book))
        notebook->SetArtProvider(new qvCustomTabArt);
    book->SetBackgroundColour(m_dark ? wxColour(30, 30, 30) : wxColour(250, 250, 250));
    SetBackgroundColour(m_dark ? wxColour(40, 40, 40) : wxColour(230, 230, 230));

    // The order of these calls gives the page numbers that g_rememberedPreferencesPage refers to.
    // All five builders must have run before the lines below, since those use controls from
    // several pages through the members the builders fill.
    book->AddPage(BuildGeneralPage(book), _("General") + wxS("  "), true);
    book->AddPage(BuildIconEditorPage(book), _("Icon Editor") + wxS("  "));
    book->AddPage(BuildSvgCodePage(book), _("SVG Code") + wxS("  "));
    book->AddPage(BuildUpdatesPage(book), _("Updates") + wxS("  "));
    book->AddPage(BuildInternetPage(book), _("Internet") + wxS("  "));
    if (auto* notebook = dynamic_cast<wxAuiNotebook*>(book))
        swplatform::MakeAccessibleNotebook(*notebook, _("Preference pages").utf8_string());
    // The pages show the notebook's colour, as they do on a native tab
    // control.
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        book->GetPage(page)->SetBackgroundColour(book->GetBackgroundColour());
    // The password is handed in by whoever opens the sheet, because Settings is not where this
    // code gets it from. OnOK does not store it either; GetProxyPassword gives back what the field
    // holds.
    m_proxyPassword->ChangeValue(proxyPassword);
    // The number comes from the book's own selection, which is negative when no page is chosen.
    // That is tested before the cast to size_t, where -1 would turn into a huge index. With five
    // pages, 0 to 4 pass.
    if (g_rememberedPreferencesPage >= 0 && g_rememberedPreferencesPage < static_cast<int>(book->GetPageCount()))
        book->SetSelection(static_cast<size_t>(g_rememberedPreferencesPage));

    // The notebook's best size is its widest and tallest page's, without the
    // frame it draws around the page: a page given only that loses a pixel
    // on each side, and a translated row that needs its whole width is cut.
    book->SetMinSize(book->GetBestSize() + 2 * wxSize(kNotebookPageFrame, kNotebookPageFrame));
    // Fits the sheet to its contents and centres it, so it has to follow the minimum size set just
    // above. It also places the buttons, whose positions are read below.
    LayoutDialog(wxBOTH);
    // The pages come before the buttons that end the dialog, for Tab as
    // for the eye.
    // From the row of page tabs Tab goes into the page shown, then to the
    // buttons.
    for (wxWindow* child : book->GetChildren())
        if (auto* tabs = dynamic_cast<wxAuiTabCtrl*>(child))
            for (size_t page = 0; page < book->GetPageCount(); ++page)
                book->GetPage(page)->MoveAfterInTabOrder(tabs);
    std::vector<wxWindow*> buttons;
    for (const int id : {wxID_OK, wxID_CANCEL})
        if (wxWindow* button = FindWindow(id))
            buttons.push_back(button);
    // Which of the two buttons stands on the left depends on the platform, so the order is taken
    // from where the layout put them. With Cancel at x = 300 and OK at x = 390, Tab goes from the
    // book to Cancel and then to OK.
    std::sort(buttons.begin(), buttons.end(),
              [](const wxWindow* a, const wxWindow* b) { return a->GetPosition().x < b->GetPosition().x; });
    // Each button is hung behind the one placed before it, starting from the book. Hanging both
    // behind the book would reverse them, as the second would slip in ahead of the first.
    wxWindow* last = book;
    for (wxWindow* button : buttons) {
        button->MoveAfterInTabOrder(last);
        last = button;
    }
    // Setting a check box from code sends no event, so the fields that depend on one get their
    // first enabled state here.
    RefreshControlStates();
    Bind(wxEVT_CHAR_HOOK, &PreferencesPropertySheet::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &PreferencesPropertySheet::OnCloseWindow, this);
}

PreferencesPropertySheet::~PreferencesPropertySheet() = default;

// Called by the base class during Create. The styles given replace the notebook's defaults, so the
// tabs cannot be closed, dragged or split: the page numbers stay as they were added, and the
// member pointers to controls on the pages stay valid while the sheet lives. The scroll buttons
// keep the tabs reachable when translated titles are too wide for the row.
wxBookCtrlBase* PreferencesPropertySheet::CreateBookCtrl()
{
    return new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_TOP | wxAUI_NB_SCROLL_BUTTONS);
}

wxWindow* PreferencesPropertySheet::BuildGeneralPage(wxWindow* book)
{
    const Settings& settings = CurrentSettings();
    wxPanel* page = NewPreferencesPage(this, book);
    // Made once, from the first sheet opened in this run, and reused by later ones; the other
    // builders do the same with fonts of their own.
    static const wxFont heading = PreferencesHeadingFont(this);
    const int gap = ScaledForScreen(this, 8);

    auto* column = new wxBoxSizer(wxVERTICAL);
    m_newDocumentAtStartup = new wxCheckBox(page, wxID_ANY, _("Automatically &Create a New Document at Startup"));
    m_newDocumentAtStartup->SetValue(settings.newDocumentAtStartup);
    m_useColorPicker = new wxCheckBox(page, wxID_ANY, _("Use Quorvel Color Picker Dialog"));
    m_useColorPicker->SetValue(settings.useQuorvelColorPicker);
    column->Add(m_newDocumentAtStartup, 0, wxALL, gap);
    column->Add(m_useColorPicker, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    auto* interval = new wxBoxSizer(wxHORIZONTAL);
    interval->Add(new wxStaticText(page, wxID_ANY, _("Automatically &Save Recovery Every:")), 0,
                  wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    // The range is 10 to 600 seconds, and an arrow moves by 10, for example from 60 to 70.
    m_autoSaveInterval =
        PreferencesSpin(page, 10, 600, 10, settings.autoSaveIntervalSec, ScaledForScreen(this, 70, 22));
    interval->Add(m_autoSaveInterval, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    interval->Add(new wxStaticText(page, wxID_ANY, _("seconds")), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(interval, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* languageColumn = new wxBoxSizer(wxVERTICAL);
    languageColumn->Add(PreferencesHeading(page, _("Application Language:"), heading), 0, wxBOTTOM, gap / 2);
    // The panel exists to draw the thin border, as the list inside it is made without one.
    auto* frame = new wxPanel(page, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    m_languages = new qvThemedListBox(frame, wxID_ANY, ScaledForScreen(this, 200, 110), wxBORDER_NONE);
    std::vector<wxString> names;
    // A row of the list box and the same index in m_languageIdentifiers stand for one language,
    // and OnOK relies on that. The names must therefore be appended in the order given and the
    // list must not be sorted afterwards.
    ListTranslations(names, m_languageIdentifiers);
    for (const wxString& name : names)
        m_languages->Append(name);
    // A stored Czech (Czechia) finds the plain Czech row this way. When the stored language is not
    // among those installed, the loop selects no row, and OnOK leaves the language setting alone
    // if none is selected by then.
    const int stored = ListedLanguage(settings.applicationLanguage);
    for (std::size_t row = 0; row < m_languageIdentifiers.size(); ++row)
        if (m_languageIdentifiers[row] == stored)
            m_languages->SetSelection(static_cast<int>(row));
    auto* frameSizer = new wxBoxSizer(wxVERTICAL);
    frameSizer->Add(m_languages, 1, wxEXPAND);
    frame->SetSizer(frameSizer);
    languageColumn->Add(frame, 0);
    columns->Add(languageColumn, 0, wxRIGHT, gap * 3);

    auto* themeColumn = new wxBoxSizer(wxVERTICAL);
    themeColumn->Add(PreferencesHeading(page, _("Color Theme:"), heading), 0, wxBOTTOM, gap / 2);
    const wxString themeLabels[] = {_("Use System Setting"), _("Light Theme"), _("Dark Theme")};
    for (int mode = 0; mode < 3; ++mode) {
        // The index of a button is the number stored for its theme: 0 for the system's, 1 for
        // light, 2 for dark. wxRB_GROUP on the first one starts a group that the next two join, so
        // choosing one clears the others.
        m_themes[mode] = new wxRadioButton(page, wxID_ANY, themeLabels[mode], wxDefaultPosition, wxDefaultSize,
                                           mode == 0 ? wxRB_GROUP : 0);
        themeColumn->Add(m_themes[mode], 0, wxBOTTOM, gap / 2);
    }
    // A stored mode outside 0-2 follows the desktop at start-up; the sheet
    // shows it so, and OK without a touch must not turn it into dark.
    const int shownMode = settings.interfaceColorRequestedMode >= 0 && settings.interfaceColorRequestedMode <= 2
                              ? settings.interfaceColorRequestedMode
                              : 0;
    m_themes[shownMode]->SetValue(true);
    columns->Add(themeColumn, 0);
    column->Add(columns, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->SetSizer(column);
    return page;
}

wxWindow* PreferencesPropertySheet::BuildIconEditorPage(wxWindow* book)
{
    const Settings& settings = CurrentSettings();
    wxPanel* page = NewPreferencesPage(this, book);
    static const wxFont heading = PreferencesHeadingFont(this);
    const int gap = ScaledForScreen(this, 6);
    const wxColour labelColour = m_dark ? wxColour(210, 210, 210) : wxColour(20, 20, 20);

    auto* left = new wxBoxSizer(wxVERTICAL);
    // Takes the member by reference and fills it with the new box, so OnOK can read it later. The
    // order of the calls is the order of the boxes on the page.
    const auto addCheck = [&](wxCheckBox*& box, const wxString& label, bool value) {
        box = new wxCheckBox(page, wxID_ANY, label);
        box->SetValue(value);
        left->Add(box, 0, wxBOTTOM, gap);
    };
    addCheck(m_newDrawingAsPath, _("Draw New Elements As &Paths"), settings.newDrawingAsPath);
    addCheck(m_gridInBack, _("Show &Grid In Back"), settings.drawGridInBack);
    addCheck(m_checkerBoard, _("Draw &Transparency As Checkerboard"), settings.drawCheckerBoard);
    addCheck(m_cursorMessage, _("Show &Mouse Tooltip"), settings.showCursorMessage);
    addCheck(m_canvasHelpMessage, _("Show &Drawing Help Tooltip"), settings.showCanvasHelpMessage);
    addCheck(m_cornerHandles, _("Show &Corner Rounding Handles"), settings.showCornerHandles);
    addCheck(m_selectionInfo, _("Show selection information in the Control Bar"),
             settings.showSelectionInformationInControlBar);
    const wxString selectionHelp = _("Show information about the selected Editor element in the Control Bar.");
    m_selectionInfo->SetToolTip(selectionHelp);
    m_selectionInfo->SetHelpText(selectionHelp);

    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* pickHeading = PreferencesHeading(page, _("Element selection by:"), heading);
    pickHeading->SetForegroundColour(labelColour);
    right->Add(pickHeading, 0, wxBOTTOM, gap);
    // Starts a group of its own, which the next radio button joins.
    m_hitWireframe = new wxRadioButton(page, wxID_ANY, _("&Wireframe (outline proximity)"), wxDefaultPosition,
                                       wxDefaultSize, wxRB_GROUP);
    m_hitVisiblePixels = new wxRadioButton(page, wxID_ANY, _("&Visible pixels (fill and/or stroke)"));
    m_hitWireframe->SetValue(settings.selectionHitTestMode == 0);
    m_hitVisiblePixels->SetValue(settings.selectionHitTestMode == 1);
    right->Add(m_hitWireframe, 0, wxBOTTOM, gap);
    right->Add(m_hitVisiblePixels, 0, wxBOTTOM, gap * 2);
    m_useGpu = new wxCheckBox(page, wxID_ANY, _("Use &GPU Acceleration (beta)"));
    m_useGpu->SetValue(settings.useGpuAcceleration);
    // The canvas draws with cairo only: the stored choice is shown and kept,
    // never offered.
    m_useGpu->Disable();
    m_useGpu->SetToolTip(_("GPU acceleration is not available: this build draws with cairo only."));
    right->Add(m_useGpu, 0);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxRIGHT, gap * 4);
    columns->Add(right, 0);

    auto* colours = new wxFlexGridSizer(2, gap, gap);
    const wxString colourLabels[] = {_("Element Selection:"), _("Path Edition:"), _("Help Tooltips:")};
    const int colourIds[] = {kIdSelectionColour, kIdPathEditionColour, kIdHelpTooltipColour};
    // One index runs through the whole colour feature: 0 is element selection, 1 path edition and
    // 2 help tooltips. The labels, the identifiers, m_colours, m_colourButtons, the three click
    // handlers and OnOK all have to agree on it.
    for (int which = 0; which < 3; ++which) {
        auto* label = new wxStaticText(page, wxID_ANY, colourLabels[which]);
        // At least 120 wide; a longer translation widens the column instead
        // of being cut.
        label->SetMinSize(wxSize(std::max(ScaledForScreen(this, 120), label->GetBestSize().GetWidth()), -1));
        label->SetForegroundColour(labelColour);
        colours->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        m_colourButtons[which] = new wxBitmapButton(page, colourIds[which], PreferencesSwatchBitmap(m_colours[which]));
        colours->Add(m_colourButtons[which], 0, wxALIGN_CENTER_VERTICAL);
    }

    auto* all = new wxBoxSizer(wxVERTICAL);
    all->Add(columns, 0, wxALL, gap * 2);
    auto* colourHeading = PreferencesHeading(page, _("Colors"), heading);
    colourHeading->SetMinSize(ScaledForScreen(this, 150, 20));
    colourHeading->SetForegroundColour(labelColour);
    all->Add(colourHeading, 0, wxLEFT | wxRIGHT, gap * 2);
    all->Add(colours, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap * 2);
    page->SetSizer(all);
    return page;
}

wxWindow* PreferencesPropertySheet::BuildSvgCodePage(wxWindow* book)
{
    const Settings& settings = CurrentSettings();
    wxPanel* page = NewPreferencesPage(this, book, 300, wxS("preferences.svgCode"));
    static const wxFont heading = PreferencesHeadingFont(this);
    const int gap = ScaledForScreen(this, 6);
    const wxColour labelColour = m_dark ? wxColour(210, 210, 210) : wxColour(20, 20, 20);
    // Sets the text colour by hand to suit m_dark, because the constructor gives the page a
    // background of its own and the default text colour may not stand out on it.
    const auto label = [&](const wxString& text) {
        auto* item = new wxStaticText(page, wxID_ANY, text);
        item->SetForegroundColour(labelColour);
        return item;
    };
    // The name is not translated, so a control keeps the same one in every interface language
    // while its label changes.
    const auto check = [&](const wxString& text, bool value, const char* name, const wxString& tip) {
        auto* box = new wxCheckBox(page, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
        box->SetValue(value);
        box->SetToolTip(tip);
        return box;
    };

    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* decimals = new wxBoxSizer(wxHORIZONTAL);
    decimals->Add(label(_("Decimals:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    // The field starts at 0 and cannot show a negative precision, so the stored number is kept
    // beside it for OnOK to compare with.
    m_decimalsGiven = settings.decimalPrecision;
    m_decimals = PreferencesSpin(page, 0, 5, 1, settings.decimalPrecision);
    decimals->Add(m_decimals, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(decimals, 0, wxALL, gap);

    auto* indent = new wxBoxSizer(wxHORIZONTAL);
    m_indentCode = new wxCheckBox(page, kIdIndentCode, _("Indent Code :"));
    m_indentCode->SetValue(settings.svgCodeIndent);
    indent->Add(m_indentCode, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    // Holds 1 to 8, and can be edited only while the box before it is ticked; RefreshControlStates
    // sees to that.
    m_indentSize = PreferencesSpin(page, 1, 8, 1, settings.svgCodeIndentSpaces);
    indent->Add(m_indentSize, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    indent->Add(label(_("chars")), 0, wxALIGN_CENTER_VERTICAL);
    // The check box before it says what the number is.
    swplatform::SetAccessibleName(*m_indentSize->GetSpinCtrl()->GetTextCtrl(),
                                  _("Indent size in characters").utf8_string());
    column->Add(indent, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    m_responsive = check(_("Responsive by Default (for use with CSS)"), settings.svgCodeResponsive,
                         "preferences.responsiveByDefault",
                         _("Use responsive SVG output for new icons. Change an open icon with Icon > Responsive Icon "
                           "(for use with CSS)."));
    m_embedStyles =
        check(_("Embed Styles by Default"), settings.svgEmbedStylesByDefault, "preferences.embedStylesByDefault",
              _("Start new icons with an empty embedded style section, ready for shared styles. Existing "
                "icons are not changed."));
    m_generatorComment = check(_("Add \"Created with Shapewright\" comment"), settings.svgCodeAddGeneratorComment,
                               "preferences.svgCodeAddGeneratorComment", GeneratorCommentText());
    column->Add(m_responsive, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    column->Add(m_embedStyles, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    column->Add(m_generatorComment, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    auto* minified = label(_("Minified Code"));
    minified->SetFont(heading);
    column->Add(minified, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    auto* minifyDecimals = new wxBoxSizer(wxHORIZONTAL);
    minifyDecimals->Add(label(_("Decimals:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, gap);
    m_minifyDecimals = PreferencesSpin(page, 0, 5, 1, settings.decimalPrecisionMinify);
    minifyDecimals->Add(m_minifyDecimals, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(minifyDecimals, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    const wxString strictHelp = _("Check original SVG syntax before opening icons in the Editor. Batch processing "
                                  "keeps its existing validation.");
    m_strictSyntax = check(_("Strict SVG syntax checking when opening icons"), settings.strictSvgSyntaxWhenOpeningIcons,
                           "preferences.strictSvgSyntaxWhenOpeningIcons", strictHelp);
    m_strictSyntax->SetHelpText(strictHelp);
    column->Add(m_strictSyntax, 0, wxLEFT | wxRIGHT, gap);
    auto* strictText = label(strictHelp);
    strictText->SetName(wxS("preferences.strictSvgSyntaxHelp"));
    // At 100 % the 460 of the text and a margin of 6 on each side make 472, which fits the page's
    // minimum width of 500. Unwrapped, the long sentence would widen the whole sheet.
    sw::WrapLabel(*strictText, ScaledForScreen(this, 460));
    column->Add(strictText, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    const wxString stylesHelp = _("Show a message after opening an icon with embedded styles, explaining where to "
                                  "find them under Styles > This Icon. This does not disable style preservation or "
                                  "safety warnings.");
    m_embeddedStylesInfo =
        check(_("Show information when an icon contains embedded styles"), ReadStoredEmbeddedStylesInfo(),
              "preferences.displayEmbeddedSvgStylesInfo", stylesHelp);
    m_embeddedStylesInfo->SetHelpText(stylesHelp);
    column->Add(m_embeddedStylesInfo, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    m_legacySprites = check(_("Suggest opening possible legacy SVG sprites"), settings.detectLegacySvgSprites,
                            "preferences.detectLegacySvgSprites",
                            _("Offer to split an SVG into square tiles when its longer side is a whole-number "
                              "multiple of its shorter side."));
    column->Add(m_legacySprites, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    page->SetSizer(column);
    return page;
}

wxWindow* PreferencesPropertySheet::BuildUpdatesPage(wxWindow* book)
{
    wxPanel* page = NewPreferencesPage(this, book);
    static const wxFont heading = PreferencesHeadingFont(this);
    const int gap = ScaledForScreen(this, 8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(PreferencesHeading(page, _("Quorvel Shapewright Application"), heading), 0, wxALL, gap);
    // This text is not wrapped by WrapLabel, so the line break belongs to the translated string. A
    // translation without one stays on a single line and widens the page.
    column->Add(new wxStaticText(page, wxID_ANY,
                                 _("Select this option if you want the application to check automatically\nat "
                                   "startup if a new update is available (highly recommended).")),
                0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    m_autoUpdate = new wxCheckBox(page, wxID_ANY, _("Automatically Check for Shapewright Updates"));
    m_autoUpdate->SetValue(CurrentSettings().updateAutoApplication);
    column->Add(m_autoUpdate, 0, wxLEFT, gap * 4);
    page->SetSizer(column);
    return page;
}

wxWindow* PreferencesPropertySheet::BuildInternetPage(wxWindow* book)
{
    const Settings& settings = CurrentSettings();
    wxPanel* page = NewPreferencesPage(this, book);
    static const wxFont heading = PreferencesHeadingFont(this);
    const int gap = ScaledForScreen(this, 8);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(PreferencesHeading(page, _("Proxy With Authentication"), heading), 0, wxALL, gap);
    column->Add(new wxStaticText(page, wxID_ANY,
                                 _("If you connect to the Internet via a proxy server with authentication,\nspecify "
                                   "your username and password below.")),
                0, wxLEFT | wxRIGHT | wxBOTTOM, gap);
    m_useProxy = new wxCheckBox(page, kIdUseProxy, _("Use Proxy with Authentication"));
    m_useProxy->SetValue(settings.proxyWithAuthentication);
    column->Add(m_useProxy, 0, wxLEFT | wxRIGHT | wxBOTTOM, gap);

    // Both labels take the wider translated width so that the fields line up.
    auto* userLabel = new wxStaticText(page, wxID_ANY, _("Username:"));
    auto* passwordLabel = new wxStaticText(page, wxID_ANY, _("Password:"));
    // With labels 62 and 58 wide, both get 62. The widths are measured after translation, and the
    // height of -1 leaves each label its own.
    const int labelWidth = std::max(userLabel->GetBestSize().GetWidth(), passwordLabel->GetBestSize().GetWidth());
    userLabel->SetMinSize(wxSize(labelWidth, -1));
    passwordLabel->SetMinSize(wxSize(labelWidth, -1));
    m_proxyUser = new wxQvTextCtrl(page, wxID_ANY, wxString::FromUTF8(settings.proxyAuthenticationUsername),
                                   wxDefaultPosition, ScaledForScreen(this, 220, -1));
    // Starts empty; the constructor puts the given password in once all the pages exist.
    m_proxyPassword = new wxQvTextCtrl(page, wxID_ANY, wxString(), wxDefaultPosition, ScaledForScreen(this, 220, -1),
                                       wxTE_PASSWORD);
    auto* rows = new wxFlexGridSizer(2, gap, gap);
    rows->Add(userLabel, 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(m_proxyUser, 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(passwordLabel, 0, wxALIGN_CENTER_VERTICAL);
    rows->Add(m_proxyPassword, 0, wxALIGN_CENTER_VERTICAL);
    column->Add(rows, 0, wxLEFT, gap * 4);
    page->SetSizer(column);
    return page;
}

// Null for a number outside 0 to 2, so a caller has to test the result before using it.
wxRadioButton* PreferencesPropertySheet::ThemeButton(int mode) const
{
    return mode >= 0 && mode < 3 ? m_themes[mode] : nullptr;
}

// OnOK does not copy the interval into Settings; code that wants the chosen number asks for it
// here while the sheet still exists.
double PreferencesPropertySheet::GetAutoSaveInterval() const { return m_autoSaveInterval->GetValue(); }

wxString PreferencesPropertySheet::GetProxyPassword() const { return m_proxyPassword->GetValue(); }

// Enables the proxy fields and the indent size according to their check boxes. It uses controls
// from the SVG Code and Internet pages, so both must have been built. A disabled field keeps its
// contents, and OnOK stores the user name and the indent size even then.
void PreferencesPropertySheet::RefreshControlStates()
{
    const bool proxy = m_useProxy->GetValue();
    m_proxyUser->Enable(proxy);
    m_proxyPassword->Enable(proxy);
    m_indentSize->Enable(m_indentCode->GetValue());
}

// Both check boxes lead here, and the event is not looked at because the state of each box is read
// afresh.
void PreferencesPropertySheet::UpdateControlStates(wxCommandEvent& /*event*/) { RefreshControlStates(); }

// Runs the chooser for one of the three colours and repaints its button. The choice goes into
// m_colours only, so OnOK makes it a setting and cancelling leaves the setting as it was. Without
// a chooser nothing happens.
void PreferencesPropertySheet::ChooseColourFor(int which, const wxString& caption)
{
    if (!m_chooseColour)
        return;
    const std::optional<wxColour> chosen = m_chooseColour(this, m_colours[which], caption);
    // A colour that is not valid has no usable components, and OnOK would later read them for the
    // settings, so it is treated like a cancelled choice.
    if (!chosen || !chosen->IsOk())
        return;
    m_colours[which] = *chosen;
    m_colourButtons[which]->SetBitmap(PreferencesSwatchBitmap(m_colours[which]));
    m_colourButtons[which]->Refresh();
}

void PreferencesPropertySheet::OnChooseSelectionColour(wxCommandEvent& /*event*/)
{
    ChooseColourFor(0, _("Choose Selection Color"));
}

void PreferencesPropertySheet::OnChoosePathEditionColour(wxCommandEvent& /*event*/)
{
    ChooseColourFor(1, _("Choose Path Edition Color"));
}

void PreferencesPropertySheet::OnChooseHelpTooltipColour(wxCommandEvent& /*event*/)
{
    ChooseColourFor(2, _("Choose Help Tooltip Color"));
}

namespace {

// A spin value as a whole number within the control's range (a value typed
// but not yet confirmed is taken as the control shows it).
int PreferencesWholeValue(const wxQvSpinCtrlDouble* field)
{
    // The fraction is cut off first and the range applied after: in a field from 0 to 5, 3.9 gives
    // 3 and 9 gives 5.
    const auto* spin = field->GetSpinCtrl();
    const double value = std::trunc(spin->GetValue());
    // Tested before the clamp, because a value that is not a number passes through clamp unchanged
    // and has no defined conversion to int. The lowest allowed number stands in for it.
    if (!std::isfinite(value))
        return static_cast<int>(spin->GetMin());
    return static_cast<int>(std::clamp(value, spin->GetMin(), spin->GetMax()));
}

}  // namespace

void PreferencesPropertySheet::OnOK(wxCommandEvent& /*event*/)
{
    // Starts from a copy of everything, so settings that have no control on the sheet keep their
    // values when the copy is made current below.
    Settings settings = CurrentSettings();
    settings.newDocumentAtStartup = m_newDocumentAtStartup->GetValue();
    settings.useQuorvelColorPicker = m_useColorPicker->GetValue();

    // With no row selected the language stays as it is. languageChanged is set when the number
    // differs from the setting, so that code outside can tell a new choice from an untouched list.
    const int row = m_languages->GetSelection();
    if (row != wxNOT_FOUND && row < static_cast<int>(m_languageIdentifiers.size())) {
        const int chosen = m_languageIdentifiers[static_cast<std::size_t>(row)];
        if (chosen != settings.applicationLanguage) {
            settings.applicationLanguage = chosen;
            languageChanged = true;
        }
    }
    // Two buttons are enough to ask, as neither of them being on means the third. A stored mode of
    // 7 was shown as 0, so pressing OK on it stores 0 and sets appearanceChanged.
    const int mode = m_themes[0]->GetValue() ? 0 : m_themes[1]->GetValue() ? 1 : 2;
    if (mode != settings.interfaceColorRequestedMode) {
        settings.interfaceColorRequestedMode = mode;
        appearanceChanged = true;
    }

    settings.newDrawingAsPath = m_newDrawingAsPath->GetValue();
    settings.drawGridInBack = m_gridInBack->GetValue();
    settings.drawCheckerBoard = m_checkerBoard->GetValue();
    settings.showCursorMessage = m_cursorMessage->GetValue();
    settings.showCanvasHelpMessage = m_canvasHelpMessage->GetValue();
    settings.showCornerHandles = m_cornerHandles->GetValue();
    settings.showSelectionInformationInControlBar = m_selectionInfo->GetValue();
    // The control bar shows or hides its selection information here once it
    // exists (ControlBar::UpdateSelectionInfoVisibility).
    settings.useGpuAcceleration = m_useGpu->GetValue();
    settings.drawingHelperSelectColor = PreferencesSettingColour(m_colours[0]);
    settings.drawingHelperDirectSelectColor = PreferencesSettingColour(m_colours[1]);
    settings.helpTooltipsColor = PreferencesSettingColour(m_colours[2]);
    // Anything but the visible pixels button counts as 0, the wireframe test.
    settings.selectionHitTestMode = m_hitVisiblePixels->GetValue() ? 1 : 0;

    // A stored negative precision (sprite rounding off) shows as 0; it stays
    // unless the user picks another number.
    const int decimals = PreferencesWholeValue(m_decimals);
    // With -1 stored the field shows 0: leaving it gives -1 again, and picking 2 gives 2. With 3
    // stored, picking 0 gives 0. Once the sheet has opened on a negative number, 0 always means
    // keeping that number.
    settings.decimalPrecision = m_decimalsGiven < 0 && decimals == 0 ? m_decimalsGiven : decimals;
    settings.decimalPrecisionMinify = PreferencesWholeValue(m_minifyDecimals);
    // Kept even when indenting is off, so the number is still there when the user turns it on
    // again.
    settings.svgCodeIndentSpaces = PreferencesWholeValue(m_indentSize);
    settings.svgCodeIndent = m_indentCode->GetValue();
    settings.svgCodeResponsive = m_responsive->GetValue();
    settings.svgEmbedStylesByDefault = m_embedStyles->GetValue();
    settings.svgCodeAddGeneratorComment = m_generatorComment->GetValue();
    settings.strictSvgSyntaxWhenOpeningIcons = m_strictSyntax->GetValue();
    settings.displayEmbeddedSvgStylesInfo = m_embeddedStylesInfo->GetValue();
    settings.detectLegacySvgSprites = m_legacySprites->GetValue();

    settings.updateAutoApplication = m_autoUpdate->GetValue();
    settings.proxyWithAuthentication = m_useProxy->GetValue();
    settings.proxyAuthenticationUsername = m_proxyUser->GetValue().utf8_string();
    // Comes before the writing to the store, so the new values are in force for this run even when
    // there is no store or it cannot be saved.
    SetCurrentSettings(settings);

    // Only these six options are written here; the other fields changed above reach no further
    // than the current settings in this function. A new option that must be on disk at once has to
    // be added to this list.
    if (SettingsStore* store = CurrentSettingsStore()) {
        store->WriteText("Options/SvgCodeAddGeneratorComment", PreferencesFlag(settings.svgCodeAddGeneratorComment));
        store->WriteText("Options/SvgCodeResponsive", PreferencesFlag(settings.svgCodeResponsive));
        store->WriteText("Options/SvgEmbedStylesByDefault", PreferencesFlag(settings.svgEmbedStylesByDefault));
        store->WriteText("Options/StrictSvgSyntaxWhenOpeningIcons",
                         PreferencesFlag(settings.strictSvgSyntaxWhenOpeningIcons));
        store->WriteText("Options/DetectLegacySvgSprites", PreferencesFlag(settings.detectLegacySvgSprites));
        // The first five are flushed before the sixth is written, so they have had their own
        // attempt at being saved when the last flush fails and is logged.
        store->Flush();
        store->WriteText("Options/DisplayEmbeddedSvgStylesInfo",
                         PreferencesFlag(settings.displayEmbeddedSvgStylesInfo));
        // The run's log is not for the user: the sheet closes with OK all
        // the same.
        if (!store->Flush())
            wxLogVerbose(wxS("The embedded SVG styles information preference could not be saved."));
    }

    // Set here and not on cancel, so a cancelled sheet leaves the page to open next time as it
    // was.
    g_rememberedPreferencesPage = GetBookCtrl()->GetSelection();
    // Ending a modal loop that is not running is an error in the toolkit, hence the test. The
    // result is wxOK, the flag with the value 4, and not wxID_OK: code that shows the sheet
    // modally has to compare with wxOK.
    if (IsModal())
        EndModal(wxOK);
}

// What Enter does: the work of OnOK, then the sheet goes away. It is reached through CallAfter,
// once the key event is over. Without an OK button nothing is committed.
void PreferencesPropertySheet::CommitAndClose()
{
    wxWindow* ok = FindWindow(wxID_OK);
    if (!ok)
        return;
    // Takes the focus out of the field being edited, which gives it the chance to take up a value
    // typed but not confirmed before OnOK reads the controls.
    ok->SetFocus();
    // OnOK is called directly with an event made for the purpose, so no other handler bound to the
    // OK button sees it.
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    OnOK(event);
    // OnOK has ended the modal loop with 4 already; this only hides the
    // sheet when it runs without one.
    if (IsModal())
        EndDialog(wxID_OK);
    else
        Hide();
}

// Shared by Escape and by closing the window. It changes no settings, and colours picked meanwhile
// stay behind in m_colours.
void PreferencesPropertySheet::CancelAndClose()
{
    wxWindow* cancel = FindWindow(wxID_CANCEL);
    if (!cancel)
        return;
    cancel->SetFocus();
    // The result here is wxID_CANCEL, which differs from the wxOK that OnOK ends with. A sheet
    // shown without a modal loop is hidden and not destroyed, so its controls keep what was
    // entered.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

// Bound to the character hook, so it sees keys before the control that has the focus does. Enter
// therefore commits from any field, and even while the Cancel button has the focus.
void PreferencesPropertySheet::OnKeyDown(wxKeyEvent& event)
{
    switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        // Put off until the key event has been dealt with, so the sheet is not closed while its
        // own controls are still handling the key. The event is not skipped, so the focused
        // control does not act on Enter as well.
        CallAfter(&PreferencesPropertySheet::CommitAndClose);
        return;
    case WXK_ESCAPE:
        CallAfter(&PreferencesPropertySheet::CancelAndClose);
        return;
    default:
        // Without this, no other key would reach the controls, and neither typing nor Tab would
        // work on the sheet.
        event.Skip();
    }
}

// The event is not skipped, so the toolkit's own closing does not run beside this one. Closing the
// window takes the same path as Escape, after the close event has finished.
void PreferencesPropertySheet::OnCloseWindow(wxCloseEvent& /*event*/)
{
    CallAfter(&PreferencesPropertySheet::CancelAndClose);
}

}  // namespace sw
