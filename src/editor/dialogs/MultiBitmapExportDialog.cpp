/*
 * Lets the user choose an output folder, a base file name, formats, sizes and colours for a bitmap
 * export, and creates folders on request. Create builds the controls and fills them from
 * function-local statics that outlive the dialog; OnOK copies the check boxes back and settles the
 * path and base name. A new folder starts as a placeholder item in the tree, named in place, and
 * reaches the disk only in CompleteNewFolder. Keys, focus loss and tree events record a request in
 * m_request and defer that call, while m_generation makes callbacks from an earlier edit harmless.
 * OK, New Folder and EndModal settle a pending placeholder at once.
 */
#include "editor/dialogs/MultiBitmapExportDialog.h"

#include <algorithm>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/display.h>
#include <wx/dirctrl.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/numdlg.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <wx/wrapsizer.h>

#include "platform/ui/AccessibleToolBar.h"
#include "platform/ui/AccessibleWindow.h"
#include "ui/ColourTextButton.h"
#include "ui/DialogFrame.h"
#include "ui/DialogPlacement.h"
#include "ui/FirstShow.h"
#include "ui/InterfaceFonts.h"
#include "ui/InterfaceState.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"
#include "ui/qvPathTextCtrl.h"
#include "ui/StockButtonLabels.h"

namespace sw {

// All options start off except the first format and the first four scales, which by the order of
// kScaleLabels are 1x, 1.25x, 1.5x and 2x.
MultiBitmapExportOptionSet DefaultMultiBitmapExportOptions()
{
    MultiBitmapExportOptionSet options{};
    options[kExportOptionFirstFormat] = true;
    for (std::size_t i = 0; i < 4; ++i)
        options[kExportOptionFirstScale + i] = true;
    return options;
}

// One set for the whole process, built from the defaults on first use. Create reads it and OnOK
// writes it, so a cancelled dialog leaves the check box choices as they were.
MultiBitmapExportOptionSet& MultiBitmapExportOptions()
{
    static MultiBitmapExportOptionSet options = DefaultMultiBitmapExportOptions();
    return options;
}

// Add and Remove change this list directly, so unlike the check boxes a change to the custom sizes
// stays even when the dialog is cancelled. OnAddCustomSize keeps it ascending and free of
// duplicates.
std::vector<int>& CustomBitmapSizes()
{
    static std::vector<int> sizes;
    return sizes;
}

// Create understands two special values: "~" becomes the home directory and "." the working
// directory. Anything else is used as a path.
wxString& LastExportFolder()
{
    static wxString folder = wxS("~");
    return folder;
}

namespace {

// wxTRANSLATE only marks the text for the catalogue; BuildLayout translates it when the box is
// made. The order must match the option indexes and control ids, since one loop counter serves all
// three.
const char* const kFormatLabels[kExportFormatCount] = {
    wxTRANSLATE("&PNG Icons (*.PNG) - 32BPP Alpha Channel Transparency"),
    wxTRANSLATE("Windows &BMP Icons (*.BMP) - 32BPP Alpha Channel Transparency"),
    wxTRANSLATE("Wi&ndows BMP Icons (*.BMP) - 24BPP Flat RGB Transparency"),
    wxTRANSLATE("&JPEG Icons (*.JPG) - 24BPP Flat RGB"),
    wxTRANSLATE("&Windows Icons (*.ICO)"),
    wxTRANSLATE("&Mac OSX Icons (*.ICNS) - Selected sizes, see help"),
};
// Not translated; the two spaces keep the short ones as wide as the others.
const char* const kScaleLabels[kExportScaleCount] = {"1x  ", "1.25x", "1.5x", "2x  ",
                                                     "3x  ", "4x  ",  "5x  ", "10x"};

constexpr int kIdCount = 3;
// The order is that of the rows on screen, and BuildLayout assigns the three button members by
// position, so both must change together.
constexpr int kColourIds[kIdCount] = {kExportBackgroundColourId, kExportTransparencyColourId, kExportMatteColourId};

FlatExportColour ColourOfId(int id)
{
    // An id that is neither of the first two falls through to Matte.
    return id == kExportBackgroundColourId     ? FlatExportColour::Background
           : id == kExportTransparencyColourId ? FlatExportColour::Transparency
                                               : FlatExportColour::Matte;
}

bool IsDarkExport() { return EffectiveAppearance() == kAppearanceDark; }

const wxFont& SectionFont(const wxWindow* dialog)
{
    // Made on the first call from that dialog's font and then reused, so later dialogs get the
    // same font whatever their own is.
    static wxFont font;
    if (!font.IsOk()) {
        font = dialog->GetFont();
        font.SetNumericWeight(700);
    }
    return font;
}

wxStaticText* MakeExportText(wxWindow* parent, const wxString& text, const wxColour& colour,
                       const wxSize& minSize = wxDefaultSize)
{
    auto* label = new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxS("staticText"));
    label->SetForegroundColour(colour);
    // The requested size is a lower bound for each direction: a label asked to be 90 wide whose
    // text needs 120 gets 120, so a long translation is not cut.
    if (minSize != wxDefaultSize)
        label->SetMinSize(wxSize(std::max(minSize.x, label->GetBestSize().x), std::max(minSize.y, label->GetBestSize().y)));
    return label;
}

wxStaticText* MakeSection(wxWindow* parent, const wxString& text)
{
    wxStaticText* label = MakeExportText(parent, text, IsDarkExport() ? wxColour(255, 255, 255) : wxColour(20, 20, 20));
    label->SetFont(SectionFont(parent));
    return label;
}

wxColour FieldLabelColour() { return IsDarkExport() ? wxColour(210, 210, 210) : wxColour(20, 20, 20); }

wxSize Scaled(int width, int height) { return wxSize(ScaleForDpi(width), ScaleForDpi(height)); }

wxDirItemData* FolderData(wxTreeCtrl* tree, const wxTreeItemId& item)
{
    // Gives null for an invalid item, an item without data or data of another type, so callers
    // must test the result.
    return item.IsOk() ? dynamic_cast<wxDirItemData*>(tree->GetItemData(item)) : nullptr;
}

bool IsStandardSize(long value)
{
    return std::find(std::begin(kStandardExportSizes), std::end(kStandardExportSizes), value) !=
           std::end(kStandardExportSizes);
}

// Only "/" separates names here; the two dot names are not new folders.
bool IsValidFolderName(const wxString& name)
{
    // An embedded null is refused too, as it would end the name early once the path is passed on
    // as a C string.
    return !name.empty() && name != wxS(".") && name != wxS("..") && name.find('/') == wxString::npos &&
           name.find(wxUniChar(0)) == wxString::npos;
}

wxString JoinPath(const wxString& folder, const wxString& name)
{
    // Avoids a doubled separator: "/" and "a" give "/a", while "/home" and "a" give "/home/a". An
    // empty folder yields the name alone.
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last()))
        return folder + name;
    return folder + wxFileName::GetPathSeparator() + name;
}

}  // namespace

}  // namespace sw

// Creation by class name uses the default constructor, which makes no window; Create has to
// follow.
wxIMPLEMENT_DYNAMIC_CLASS(qvDlgExportToBitmap, wxDialog);

// The dialog's own handlers are bound here, before the window exists and
// before anything else binds on it: whatever binds later runs first, and
// every constructor passes through here exactly once.
qvDlgExportToBitmap::qvDlgExportToBitmap() : m_displayedPath(std::make_unique<sw::DisplayedPath>())
{
    Bind(wxEVT_BUTTON, &qvDlgExportToBitmap::OnOK, this, wxID_OK);
    Bind(wxEVT_BUTTON, &qvDlgExportToBitmap::OnNewFolder, this, sw::kExportNewFolderId);
    Bind(wxEVT_BUTTON, &qvDlgExportToBitmap::OnAddCustomSize, this, sw::kExportAddCustomId);
    Bind(wxEVT_BUTTON, &qvDlgExportToBitmap::OnRemoveCustomSize, this, sw::kExportRemoveCustomId);
    Bind(wxEVT_CHECKBOX, &qvDlgExportToBitmap::OnShowHidden, this, sw::kExportShowHiddenId);
    Bind(wxEVT_CLOSE_WINDOW, &qvDlgExportToBitmap::OnCloseWindow, this);
}

qvDlgExportToBitmap::qvDlgExportToBitmap(wxWindow* parent, const wxString& title, const wxString& defaultPath,
                                         const wxString& baseFilename, long style, const wxPoint& pos,
                                         const wxSize& size, const wxString& name)
    : qvDlgExportToBitmap()
{
    Create(parent, title, defaultPath, baseFilename, style, pos, size, name);
}

// Defined here, where DisplayedPath is a complete type, because destroying the unique_ptr member
// needs that.
qvDlgExportToBitmap::~qvDlgExportToBitmap() = default;

// The default path, style, position and size passed in are not used: the folder comes from
// LastExportFolder, the style is the standard one and the dialog is centred. Returns false, with
// no controls built, when the window itself can't be created.
bool qvDlgExportToBitmap::Create(wxWindow* parent, const wxString& title, const wxString& /*defaultPath*/,
                                 const wxString& baseFilename, long /*style*/, const wxPoint& /*pos*/,
                                 const wxSize& /*size*/, const wxString& name)
{
    wxBusyCursor busy;
    if (!wxDialog::Create(GetParentForModalDialog(parent, sw::kStandardDialogStyle), wxID_ANY, title, wxDefaultPosition,
                          wxDefaultSize, sw::kStandardDialogStyle, name))
        return false;
    // Prompts go through function members, so the handlers don't depend on a particular message
    // box or picker. This one returns -1 for Cancel, which can't be mistaken for an entry because
    // the range is 8 to 2048.
    askNumber = [](wxWindow* owner, long initial) {
        wxNumberEntryDialog entry(owner, _("Please enter a custom image size below."), _("Size in Pixels (Square):"),
                                  _("Custom Image Size"), initial, 8, 2048);
        sw::ApplyDialogButtonLayout(&entry);
        return entry.ShowModal() == wxID_OK ? entry.GetValue() : -1L;
    };
    ask = [this](const wxString& message, long style, const wxString& heading) {
        return qvMessageBox(message, style, heading, wxString(), this);
    };
    tell = [this](const wxString& message, const wxString& caption, long style) {
        return sw::MessageBoxInLanguage(message, caption, style, this);
    };
    chooser = sw::ChooseColour;

    // The special values are resolved before BuildLayout, which passes m_path to the folder tree.
    m_path = sw::LastExportFolder();
    if (m_path == wxS("~"))
        m_path = wxGetHomeDir();
    else if (m_path == wxS("."))
        m_path = wxGetCwd();
    m_message = title;
    m_baseFilename = baseFilename;

    BuildLayout();
    // The check boxes exist only after BuildLayout. SetValue raises no click event, so the enabled
    // states and the hidden folder setting are applied by hand further down.
    for (std::size_t i = 0; i < sw::kMultiBitmapExportOptionCount; ++i)
        m_options[i]->SetValue(sw::MultiBitmapExportOptions()[i]);
    SetAutoLayout(true);
    FitIntoWorkArea();
    Centre(wxBOTH);
    // As the first dialog of the process it would wait for the window
    // manager's frame size and then lose the title bar's height from the
    // size just fitted, cutting its rows.
    sw::ShowWithoutWaitingForTheFrame(*this);

    FillCustomSizeList();
    UpdateControlStates();
    m_dirCtrl->ShowHidden(m_options[sw::kExportOptionShowHidden]->GetValue());
    // Expanding the path can select a folder and so write the path field. ShowPath comes after it,
    // so the field ends up with m_path itself, whatever the tree managed to select.
    m_dirCtrl->ExpandPath(m_path);
    ShowPath(m_path);
    m_baseNameField->ChangeValue(m_baseFilename);
    m_baseNameField->SetFocusAndSelectAll();
    return true;
}

void qvDlgExportToBitmap::FitIntoWorkArea()
{
    // Taller than the work area with its title bar (a 1280 x 720 screen):
    // the options scroll above the OK / Cancel row, which stays in view.
    int index = wxDisplay::GetFromWindow(GetParent() ? GetParent() : this);
    // A window that lies on no display is measured against the first one.
    if (index == wxNOT_FOUND)
        index = 0;
    const wxRect area = wxDisplay(static_cast<unsigned>(index)).GetClientArea();
    const wxSize wanted = GetSizer()->GetMinSize();
    const int frame = FromDIP(sw::kAssumedFrameDip);
    const int margin = FromDIP(12);
    // wanted.y covers only the contents, so the assumed title bar and a margin are added before
    // comparing. When ScrollDialogBody returns false the dialog keeps its plain layout.
    if (!area.IsEmpty() && wanted.y + frame + margin > area.height && sw::ScrollDialogBody(*this)) {
        wxWindow* body = sw::ScrolledDialogBody(*this);
        // Shrinking the body to one pixel makes the sizer's minimum reveal the height of
        // everything else. If that minimum is 61, the rest takes 60; with a work area of 700, a
        // frame of 40 and a margin of 12, the body gets 700 - 40 - 12 - 60 = 588.
        body->SetMinSize(wxSize(wanted.x, 1));
        const int row = std::max(0, GetSizer()->GetMinSize().y - 1);
        // The scroll bar's width is added so it doesn't narrow the contents. The metric is -1
        // where the platform has none, which the lower bound turns into 0.
        const int bar = std::max(0, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, body));
        body->SetMinSize(wxSize(wanted.x + bar, std::max(FromDIP(120), area.height - frame - margin - row)));
        body->FitInside();
    }
    GetSizer()->SetSizeHints(this);
    Fit();
}

// Creation order is also the Tab order. Each option needs its check box stored in m_options here,
// because Create and OnOK go through the whole array without testing for null. The path and name
// fields stay empty until Create fills them.
void qvDlgExportToBitmap::BuildLayout()
{
    const int border = wxSizerFlags::GetDefaultBorder();
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* mainRow = new wxBoxSizer(wxHORIZONTAL);

    // Left: the folder tree, the New Folder row and the path field.
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* dirCtrl = new wxGenericDirCtrl(this, sw::kExportDirCtrlId, m_path, wxDefaultPosition, sw::Scaled(300, 370),
                                         wxDIRCTRL_DIR_ONLY | wxDIRCTRL_EDIT_LABELS | wxBORDER_SIMPLE, wxString());
    dirCtrl->SetMinSize(sw::Scaled(300, 370));
    left->Add(dirCtrl, 1, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * border);
    auto* folderRow = new wxBoxSizer(wxHORIZONTAL);
    m_newFolder = new wxButton(this, sw::kExportNewFolderId, sw::PadButtonLabel(_("&New Folder")));
    folderRow->Add(m_newFolder, 0, wxLEFT, sw::ScaleForDpi(10));
    // A stretching spacer, which pushes the check box to the right edge.
    folderRow->Add(1, 1, 1);
    m_options[sw::kExportOptionShowHidden] = new wxCheckBox(this, sw::kExportShowHiddenId, _("Show &Hidden Folders"));
    folderRow->Add(m_options[sw::kExportOptionShowHidden], 0, wxRIGHT | wxTOP, sw::ScaleForDpi(5));
    left->Add(folderRow, 0, wxEXPAND | wxTOP, sw::ScaleForDpi(10));
    // Without wxTE_PROCESS_ENTER the field would not send the wxEVT_TEXT_ENTER that is bound to
    // OnOK below.
    m_pathField = new wxQvTextCtrl(this, sw::kExportPathFieldId, wxString(), wxDefaultPosition, wxDefaultSize,
                                   wxTE_PROCESS_ENTER);
    m_pathField->SetMinSize(sw::Scaled(100, 22));
    left->Add(m_pathField, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2 * border);
    // Neither has a label beside it on the screen: the tree and the path
    // below it say what they are.
    // The tree draws its rows itself: each folder is an item a reader can
    // read, select and open. The control around it is named alike.
    swplatform::MakeAccessibleTree(*dirCtrl->GetTreeCtrl(), _("Output folders").utf8_string());
    swplatform::SetAccessibleName(*dirCtrl, _("Output folders").utf8_string());
    swplatform::SetAccessibleName(*m_pathField->GetTextCtrl(), _("Output folder path").utf8_string());
    mainRow->Add(left, 1, wxEXPAND);

    // Right: file name, formats, sizes and colours.
    auto* right = new wxBoxSizer(wxVERTICAL);
    right->AddSpacer(sw::ScaleForDpi(13));
    right->Add(sw::MakeSection(this, _("Filename")), 0, wxLEFT, sw::ScaleForDpi(10));
    right->AddSpacer(sw::ScaleForDpi(5));
    right->Add(sw::MakeExportText(this,
                        _("Please enter the base filename for the bitmap files (omit the extension).\nSize suffixes "
                          "and file extensions will be added automatically:"),
                        sw::IsDarkExport() ? wxColour(255, 255, 255) : wxColour(20, 20, 20)),
               0, wxLEFT, sw::ScaleForDpi(20));
    right->AddSpacer(sw::ScaleForDpi(5));
    auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
    nameRow->AddSpacer(sw::ScaleForDpi(10));
    nameRow->Add(sw::MakeExportText(this, _("Base Filename:"), sw::FieldLabelColour(), sw::Scaled(90, 16)), 0,
                 wxLEFT | wxALIGN_CENTER_VERTICAL, sw::ScaleForDpi(5));
    nameRow->AddSpacer(sw::ScaleForDpi(5));
    m_baseNameField = new wxQvTextCtrl(this, wxID_ANY);
    m_baseNameField->SetMinSize(sw::Scaled(200, 22));
    nameRow->Add(m_baseNameField, 0, wxALL | wxALIGN_CENTER_VERTICAL, sw::ScaleForDpi(5));
    right->Add(nameRow, 0, wxEXPAND | wxALL, sw::ScaleForDpi(5));

    right->AddSpacer(sw::ScaleForDpi(10));
    right->Add(sw::MakeSection(this, _("File Formats")), 0, wxLEFT, sw::ScaleForDpi(10));
    right->AddSpacer(sw::ScaleForDpi(5));
    auto* formats = new wxBoxSizer(wxVERTICAL);
    formats->SetMinSize(sw::Scaled(450, 100));
    for (std::size_t i = 0; i < sw::kExportFormatCount; ++i) {
        if (i > 0)
            formats->AddSpacer(sw::ScaleForDpi(5));
        auto* box = new wxCheckBox(this, sw::kExportFirstFormatId + static_cast<int>(i), wxGetTranslation(sw::kFormatLabels[i]));
        m_options[sw::kExportOptionFirstFormat + i] = box;
        formats->Add(box, 0, wxLEFT, sw::ScaleForDpi(10));
    }
    right->Add(formats, 0, wxLEFT | wxRIGHT, sw::ScaleForDpi(10));

    // Makes a group of check boxes that breaks into further lines when the width runs out. The
    // counter drives option index, control id and label together: for the scales, i = 1 is the
    // second scale option, the second scale id and "1.25x".
    auto wrapped = [&](std::size_t first, std::size_t count, int firstId, auto labelOf) {
        auto* wrap = new wxWrapSizer(wxHORIZONTAL);
        wrap->SetMinSize(sw::Scaled(450, 10));
        for (std::size_t i = 0; i < count; ++i) {
            auto* box = new wxCheckBox(this, firstId + static_cast<int>(i), labelOf(i));
            m_options[first + i] = box;
            wrap->Add(box, 0, wxALL, sw::ScaleForDpi(3));
        }
        return wrap;
    };
    right->AddSpacer(sw::ScaleForDpi(15));
    right->Add(sw::MakeSection(this, _("Sizes Based on Native Size")), 0, wxLEFT, sw::ScaleForDpi(10));
    right->AddSpacer(sw::ScaleForDpi(5));
    auto* scales = new wxBoxSizer(wxVERTICAL);
    scales->SetMinSize(sw::Scaled(450, 10));
    scales->Add(wrapped(sw::kExportOptionFirstScale, sw::kExportScaleCount, sw::kExportFirstScaleId,
                        [](std::size_t i) { return wxString::FromAscii(sw::kScaleLabels[i]); }),
                0, wxEXPAND | wxLEFT | wxRIGHT, sw::ScaleForDpi(8));
    right->Add(scales, 0, wxEXPAND | wxLEFT | wxRIGHT, sw::ScaleForDpi(10));

    right->AddSpacer(sw::ScaleForDpi(15));
    right->Add(sw::MakeSection(this, _("Sizes In Pixels")), 0, wxLEFT, sw::ScaleForDpi(10));
    right->AddSpacer(sw::ScaleForDpi(5));
    auto* pixels = new wxBoxSizer(wxVERTICAL);
    pixels->Add(wrapped(sw::kExportOptionFirstPixelSize, sw::kExportPixelSizeCount, sw::kExportFirstPixelSizeId,
                        [](std::size_t i) {
                            return wxString::Format(wxS("%dx%d"), sw::kStandardExportSizes[i], sw::kStandardExportSizes[i]);
                        }),
                0, wxEXPAND | wxLEFT | wxRIGHT, sw::ScaleForDpi(8));
    pixels->AddSpacer(sw::ScaleForDpi(4));
    auto* customRow = new wxBoxSizer(wxHORIZONTAL);
    customRow->Add(1, sw::ScaleForDpi(5));
    m_options[sw::kExportOptionCustom] = new wxCheckBox(this, sw::kExportCustomId, _("Custom:"));
    customRow->Add(m_options[sw::kExportOptionCustom], 0, wxLEFT | wxRIGHT, sw::ScaleForDpi(10));
    customRow->AddSpacer(sw::ScaleForDpi(5));
    // The panel draws the border and the list has none, which leaves room for a small gap between
    // the two.
    auto* listPanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SIMPLE);
    auto* listSizer = new wxBoxSizer(wxVERTICAL);
    m_customList = new qvThemedListBox(listPanel, sw::kExportCustomListId, sw::Scaled(150, 50), wxBORDER_NONE);
    m_customList->SetMinSize(sw::Scaled(150, 50));
    if (sw::IsDarkExport())
        m_customList->SetForegroundColour(sw::FieldLabelColour());
    listSizer->Add(m_customList, 1, wxEXPAND | wxALL, sw::ScaleForDpi(2));
    swplatform::SetAccessibleName(*m_customList, _("Custom sizes").utf8_string());
    listPanel->SetSizer(listSizer);
    customRow->Add(listPanel, 0, wxLEFT | wxRIGHT, sw::ScaleForDpi(10));
    auto* customButtons = new wxBoxSizer(wxVERTICAL);
    customButtons->AddSpacer(sw::ScaleForDpi(2));
    m_add = new wxButton(this, sw::kExportAddCustomId, sw::PadButtonLabel(_("Add...")), wxDefaultPosition, sw::Scaled(80, 23));
    m_remove = new wxButton(this, sw::kExportRemoveCustomId, sw::PadButtonLabel(_("Remove")), wxDefaultPosition, sw::Scaled(80, 23));
    customButtons->Add(m_add, 0, wxBOTTOM, sw::ScaleForDpi(8));
    customButtons->Add(m_remove, 0, wxBOTTOM, sw::ScaleForDpi(8));
    customRow->Add(customButtons, 0, wxLEFT | wxRIGHT, sw::ScaleForDpi(10));
    pixels->Add(customRow, 0);
    right->Add(pixels, 0, wxEXPAND | wxLEFT | wxRIGHT, sw::ScaleForDpi(10));

    right->Add(sw::MakeSection(this, _("Colors")), 0, wxLEFT, sw::ScaleForDpi(12));
    right->AddSpacer(sw::ScaleForDpi(10));
    // One label width for the three rows keeps the buttons in a column when
    // a label outgrows its width in this desktop's font.
    wxStaticText* colourLabels[sw::kIdCount];
    int labelWidth = 0;
    // The first pass only finds the widest label and the second applies it. With labels needing
    // 165, 165 and 180, all three become 180 wide.
    for (int i = 0; i < sw::kIdCount; ++i) {
        colourLabels[i] = sw::MakeExportText(this, sw::FlatExportColourLabel(sw::ColourOfId(sw::kColourIds[i])),
                                             sw::FieldLabelColour(), sw::Scaled(165, 16));
        labelWidth = std::max(labelWidth, colourLabels[i]->GetMinSize().x);
    }
    for (int i = 0; i < sw::kIdCount; ++i) {
        const sw::FlatExportColour which = sw::ColourOfId(sw::kColourIds[i]);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        colourLabels[i]->SetMinSize(wxSize(labelWidth, colourLabels[i]->GetMinSize().y));
        row->Add(colourLabels[i], 0, wxLEFT | wxALIGN_CENTER_VERTICAL, sw::ScaleForDpi(25));
        wxBitmapButton* button = sw::MakeFlatExportColourButton(this, sw::kColourIds[i], which);
        // The three buttons share one handler, which tells them apart by the id in the event.
        button->Bind(wxEVT_BUTTON, &qvDlgExportToBitmap::OnColourButton, this);
        (i == 0 ? m_background : i == 1 ? m_transparency : m_matte) = button;
        row->Add(button, 0, wxLEFT, sw::ScaleForDpi(2));
        row->Add(sw::ScaleForDpi(5), sw::ScaleForDpi(5));
        right->Add(row, 1, wxEXPAND);
        right->AddSpacer(sw::ScaleForDpi(i < sw::kIdCount - 1 ? 6 : 15));
    }
    mainRow->Add(right, 0, wxRIGHT, 2 * border);
    top->Add(mainRow, 1, wxEXPAND);

    wxStdDialogButtonSizer* buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    top->Add(buttons, 0, wxEXPAND | wxALL, border);
    SetSizer(top);
    sw::LabelStockButtons(this);
    sw::PadDialogButtonLabels(this);

    // Only the format boxes and Custom decide what else is enabled, so the scale and pixel size
    // boxes need no such handler.
    for (std::size_t i = sw::kExportOptionFirstFormat; i < sw::kExportOptionFirstFormat + sw::kExportFormatCount; ++i)
        m_options[i]->Bind(wxEVT_CHECKBOX, &qvDlgExportToBitmap::OnOptionClicked, this);
    m_options[sw::kExportOptionCustom]->Bind(wxEVT_CHECKBOX, &qvDlgExportToBitmap::OnOptionClicked, this);
    m_pathField->GetTextCtrl()->Bind(wxEVT_TEXT_ENTER, &qvDlgExportToBitmap::OnOK, this);

    // Tree events raised while the control builds itself find no pointer.
    m_dirCtrl = dirCtrl;
    wxTreeCtrl* tree = m_dirCtrl->GetTreeCtrl();
    tree->Bind(wxEVT_TREE_SEL_CHANGED, &qvDlgExportToBitmap::OnTreeSelectionChanged, this);
    tree->Bind(wxEVT_TREE_END_LABEL_EDIT, &qvDlgExportToBitmap::OnTreeEndLabelEdit, this);
    tree->Bind(wxEVT_TREE_DELETE_ITEM, &qvDlgExportToBitmap::OnTreeItemDeleted, this);
}

// The qualified call goes straight to wxDirDialogBase, past any override between it and this
// class.
int qvDlgExportToBitmap::ShowModal() { return wxDirDialogBase::ShowModal(); }

void qvDlgExportToBitmap::EndModal(int returnCode)
{
    // Leaving with anything but OK drops a folder still being named. It is done before the base
    // call, and by setting the request to 2 directly it overrides an accept that was queued but
    // hasn't run.
    if (returnCode != wxID_OK && m_pendingItem.IsOk()) {
        m_request = 2;
        CompleteNewFolder();
    }
    wxDirDialogBase::EndModal(returnCode);
}

void qvDlgExportToBitmap::SetPath(const wxString& path)
{
    // Expanding first matters, as the selection change it may cause writes the path field too;
    // ShowPath then has the last word. The null tests here and in ShowPath allow a call before the
    // controls exist.
    if (m_dirCtrl)
        m_dirCtrl->ExpandPath(path);
    m_path = path;
    ShowPath(path);
}

// Browsing the tree changes only the displayed path. m_path follows when OnOK runs or SetPath is
// called.
wxString qvDlgExportToBitmap::GetPath() const { return m_path; }

wxBitmapButton* qvDlgExportToBitmap::GetColourButton(sw::FlatExportColour which) const
{
    switch (which) {
    case sw::FlatExportColour::Background:
        return m_background;
    case sw::FlatExportColour::Transparency:
        return m_transparency;
    case sw::FlatExportColour::Matte:
        return m_matte;
    }
    return nullptr;
}

void qvDlgExportToBitmap::ShowPath(const wxString& path)
{
    // m_displayedPath holds the path behind the text in the field, and OnOK asks it to turn that
    // text back into a path. Writing the field by another route would leave the two out of step.
    m_displayedPath->Assign(path);
    if (m_pathField)
        m_pathField->ChangeValue(m_displayedPath->GetDisplayText());
}

void qvDlgExportToBitmap::UpdateControlStates()
{
    bool anyFormat = false;
    for (std::size_t i = 0; i < sw::kExportFormatCount; ++i)
        anyFormat = anyFormat || m_options[sw::kExportOptionFirstFormat + i]->GetValue();
    // Runs over the index range from the first scale through Custom, so an option placed between
    // them is switched off with the rest when no format is ticked. The ticks themselves are kept.
    for (std::size_t i = sw::kExportOptionFirstScale; i <= sw::kExportOptionCustom; ++i)
        m_options[i]->Enable(anyFormat);
    const bool customOn = anyFormat && m_options[sw::kExportOptionCustom]->GetValue();
    m_customList->Enable(customOn);
    m_add->Enable(customOn);
    m_remove->Enable(customOn && !sw::CustomBitmapSizes().empty());
    // A control disabled under the keyboard focus would leave the dialog
    // without one, and Escape and Return would then reach nothing.
    // The toolkit drops such a focus after this handler has returned.
    CallAfter([this] {
        // Focus is moved in two cases only: it sits on a disabled control of this dialog, or
        // nothing has it while the dialog is active. Removing the last custom size, for example,
        // disables Remove while it is focused; Add is still enabled and takes over. With no format
        // ticked Add is off as well, and the name field gets the focus.
        wxWindow* focus = wxWindow::FindFocus();
        if (focus ? focus->IsEnabled() || !IsDescendant(focus) : !IsActive())
            return;
        if (m_add->IsEnabled())
            m_add->SetFocus();
        else
            m_baseNameField->SetFocus();
    });
}

void qvDlgExportToBitmap::FillCustomSizeList()
{
    // Rows are appended in the order of the stored sizes, so a row number is also an index into
    // them, which OnRemoveCustomSize relies on.
    m_customList->Clear();
    for (int size : sw::CustomBitmapSizes())
        m_customList->Append(wxString::Format(wxS("%dx%d"), size, size));
}

void qvDlgExportToBitmap::OnOptionClicked(wxCommandEvent& event)
{
    event.Skip();
    UpdateControlStates();
}

void qvDlgExportToBitmap::OnAddCustomSize(wxCommandEvent&)
{
    wxConfigBase* config = wxConfigBase::Get();
    const long initial = config ? config->ReadLong(sw::kCustomSizeEnteredKey, 100) : 100;
    const long value = askNumber ? askNumber(this, initial) : -1;
    if (value == -1)
        return;
    // Cancel has returned by now, so it leaves the remembered number alone. The entry is stored
    // before it is checked, so a size refused below is still offered as the start value next time.
    if (config) {
        config->Write(sw::kCustomSizeEnteredKey, value);
        config->Flush();
    }
    std::vector<int>& sizes = sw::CustomBitmapSizes();
    // The standard sizes have check boxes of their own, so accepting one here would list the same
    // size twice.
    if (sw::IsStandardSize(value)) {
        ask(_("You entered a standard image size. Please select\nthe desired size in the dialog box."),
            wxOK | wxICON_ERROR, wxString());
        return;
    }
    if (std::find(sizes.begin(), sizes.end(), value) != sizes.end()) {
        ask(_("This custom image size already exists."), wxOK | wxICON_INFORMATION, wxString());
        return;
    }
    const bool hadEntries = !sizes.empty();
    // Sorting is skipped for the first entry, which has nothing to be sorted against. Adding 72 to
    // 40 and 100 gives 40, 72, 100, and the list is refilled in that order.
    sizes.push_back(static_cast<int>(value));
    if (hadEntries)
        std::sort(sizes.begin(), sizes.end());
    FillCustomSizeList();
    UpdateControlStates();
}

void qvDlgExportToBitmap::OnRemoveCustomSize(wxCommandEvent&)
{
    std::vector<int>& sizes = sw::CustomBitmapSizes();
    const int count = static_cast<int>(sizes.size());
    const int selected = m_customList->GetSelection();
    // The selection is negative when no row is selected, and must not reach the erase below.
    if (count == 0 || selected < 0 || selected >= count)
        return;
    sizes.erase(sizes.begin() + selected);
    FillCustomSizeList();
    UpdateControlStates();
    // Refilling the list loses the selection, so a neighbour is picked to let Remove be pressed
    // again. count is still the old number: of three rows, removing row 1 selects the row that
    // moved up into 1, and removing row 2 selects 3 - 2 = 1, the new last row. Nothing is selected
    // once the list is empty.
    if (count - 1 > 0)
        m_customList->SetSelection(selected < count - 1 ? selected : count - 2);
}

void qvDlgExportToBitmap::OnColourButton(wxCommandEvent& event)
{
    sw::PickFlatExportColour(this, GetColourButton(sw::ColourOfId(event.GetId())), sw::ColourOfId(event.GetId()), chooser);
}

// Also runs for Return in the path field. The dialog ends only when the folder exists or could be
// made; otherwise it stays open for another try.
void qvDlgExportToBitmap::OnOK(wxCommandEvent&)
{
    // The text being typed counts as the folder's name. If the folder can't be made, naming starts
    // again and the dialog stays open.
    if (m_pendingItem.IsOk() && !CompleteNewFolder())
        return;
    // The choices are stored before the folder is checked, so they are kept even if the question
    // below is answered with No.
    for (std::size_t i = 0; i < sw::kMultiBitmapExportOptionCount; ++i)
        sw::MultiBitmapExportOptions()[i] = m_options[i]->GetValue();
    m_path = m_displayedPath->Resolve(m_pathField->GetValue());
    m_baseFilename = m_baseNameField->GetValue();
    if (!m_path.empty() && wxDirExists(m_path)) {
        EndModal(wxID_OK);
        return;
    }
    if (ask(wxString::Format(_("Would you like to create directory \"%s\" now?"), m_path), wxYES_NO | wxICON_WARNING,
            _("Create Directory?")) != wxYES)
        return;
    bool created = false;
    {
        // Silences the toolkit's own log message, so a failure is reported once, by the message
        // below. The block ends the silence before that message is shown.
        wxLogNull quiet;
        // Missing parent folders are created as well. The folder is looked up again afterwards, so
        // success means it is really there.
        created = !m_path.empty() && wxFileName::Mkdir(m_path, 0777, wxPATH_MKDIR_FULL) && wxDirExists(m_path);
    }
    if (created) {
        EndModal(wxID_OK);
        return;
    }
    ask(wxString::Format(_("Failed to create directory \"%s\"\n(Do you have the required permissions?)"), m_path),
        wxOK | wxICON_ERROR, wxString());
}

void qvDlgExportToBitmap::OnCloseWindow(wxCloseEvent&)
{
    // The event isn't skipped, so the default close handling doesn't run. The modal case goes
    // through EndModal, which also removes a folder still being named; a dialog shown without a
    // modal loop is only hidden.
    if (IsModal())
        EndModal(wxID_CANCEL);
    else
        Hide();
}

void qvDlgExportToBitmap::OnShowHidden(wxCommandEvent& event)
{
    if (m_dirCtrl)
        m_dirCtrl->ShowHidden(event.IsChecked());
}

// ---- The folder tree and the folder named in place ----

void qvDlgExportToBitmap::OnTreeSelectionChanged(wxTreeEvent& event)
{
    event.Skip();
    ShowSelectedFolder();
}

void qvDlgExportToBitmap::ShowSelectedFolder()
{
    if (!m_dirCtrl)
        return;
    wxTreeCtrl* tree = m_dirCtrl->GetTreeCtrl();
    wxTreeItemId item = tree->GetSelection();
    // The placeholder has no folder on disk yet, so while it is being named the path field shows
    // the folder it will be created in.
    if (item.IsOk() && item == m_pendingItem)
        item = tree->GetItemParent(item);
    if (wxDirItemData* data = sw::FolderData(tree, item))
        ShowPath(data->m_path);
}

bool qvDlgExportToBitmap::Reject(const wxString& message, const wxString& caption, long style)
{
    if (tell)
        tell(message, caption, style);
    return false;
}

void qvDlgExportToBitmap::OnNewFolder(wxCommandEvent&)
{
    if (!m_dirCtrl)
        return;
    // An earlier placeholder is settled first, since m_pendingItem can track only one. If that
    // fails, the user stays with it and no second one is added.
    if (m_pendingItem.IsOk() && !CompleteNewFolder())
        return;
    wxTreeCtrl* tree = m_dirCtrl->GetTreeCtrl();
    const wxTreeItemId parent = tree->GetSelection();
    if (!parent.IsOk())
        return;
    wxDirItemData* data = sw::FolderData(tree, parent);
    // A parent must be an absolute folder that exists on disk now; items of the tree that stand
    // for anything else are turned down.
    if (!data || !data->m_isDir || data->m_path.empty() || !wxIsAbsolutePath(data->m_path) ||
        !wxDirExists(data->m_path)) {
        Reject(_("You cannot add a new directory to this section."), _("Create directory"),
               wxOK | wxICON_INFORMATION);
        return;
    }
    // The folder control reads subfolders when an item is expanded, so this happens before the
    // placeholder is added. Marking the item as having children lets an empty looking folder
    // expand. Its data is then fetched again, and a folder that stays closed is reported as not
    // permitted.
    if (!tree->IsExpanded(parent)) {
        tree->SetItemHasChildren(parent, true);
        tree->Expand(parent);
        data = sw::FolderData(tree, parent);
        if (!data || !tree->IsExpanded(parent)) {
            Reject(_("Operation not permitted."), _("Error"), wxOK | wxICON_ERROR);
            return;
        }
    }
    const wxString parentPath = data->m_path;
    wxString name = _("New folder");
    wxString candidate = sw::JoinPath(parentPath, name);
    // The first free name wins: "New folder", then "New folder0", "New folder1" and so on. Links
    // are not followed, so even a link with a missing target counts as taken. Nothing is created
    // on disk yet.
    for (int counter = 0; wxFileName::Exists(candidate, wxFILE_EXISTS_ANY | wxFILE_EXISTS_NO_FOLLOW); ++counter) {
        name = _("New folder") + wxString::Format(wxS("%d"), counter);
        candidate = sw::JoinPath(parentPath, name);
    }
    // The tree owns the data object and deletes it with the item.
    const wxTreeItemId item = tree->AppendItem(parent, name, 0, 0, new wxDirItemData(candidate, name, true));
    // Set before SelectItem, because the selection handler compares against it to show the
    // parent's path and not that of a folder which doesn't exist.
    m_pendingItem = item;
    m_request = 0;
    tree->SetItemHasChildren(parent, true);
    tree->Expand(parent);
    tree->SelectItem(item);
    tree->EnsureVisible(item);
    EditNewFolder();
}

void qvDlgExportToBitmap::EditNewFolder()
{
    // A new number for each edit. The handlers and deferred calls below carry it and do nothing
    // once the member has moved on.
    const unsigned generation = ++m_generation;
    wxTreeCtrl* tree = m_dirCtrl->GetTreeCtrl();
    wxTextCtrl* editor = tree->EditLabel(m_pendingItem, wxCLASSINFO(wxTextCtrl));
    if (!editor) {
        // Without an editor the placeholder can't be named, so it is dropped. EditLabel may
        // already have raised an event that cleared the item or queued a completion: in the first
        // case nothing is left to do, in the second the queued call finds the request changed to
        // 2. Deferring keeps the item from being deleted while OnNewFolder or CompleteNewFolder is
        // still running.
        if (m_pendingItem.IsOk() && !m_completing) {
            const bool requested = m_request != 0;
            m_request = 2;
            m_pendingLabel.clear();
            if (!requested)
                CallAfter([this, generation] {
                    if (m_pendingItem.IsOk() && m_generation == generation)
                        CompleteNewFolder();
                });
        }
        return;
    }
    // Bound handlers run before the editor's own: Return and Escape end the
    // naming here, so neither the tree nor the dialog's buttons see them.
    editor->Bind(wxEVT_CHAR_HOOK, [this, generation](wxKeyEvent& event) { OnEditorKey(event, generation); });
    editor->Bind(wxEVT_KEY_DOWN, [this, generation](wxKeyEvent& event) { OnEditorKey(event, generation); });
    editor->Bind(wxEVT_KILL_FOCUS,
                 [this, editor, generation](wxFocusEvent& event) { OnEditorFocusLost(event, editor, generation); });
}

void qvDlgExportToBitmap::OnEditorKey(wxKeyEvent& event, unsigned generation)
{
    const int key = event.GetKeyCode();
    const bool ends = key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE;
    wxTextCtrl* editor = m_dirCtrl ? m_dirCtrl->GetTreeCtrl()->GetEditControl() : nullptr;
    if (!ends || !m_pendingItem.IsOk() || m_generation != generation) {
        event.Skip();
        return;
    }
    // The text is read now, because the editor may be gone when the deferred completion runs.
    // Escape asks for a drop, the two Return keys for an accept.
    QueueNewFolderCompletion(key != WXK_ESCAPE, editor ? editor->GetValue() : m_pendingLabel);
}

void qvDlgExportToBitmap::OnEditorFocusLost(wxFocusEvent& event, wxTextCtrl* editor, unsigned generation)
{
    event.Skip();
    // Closing the editor from CompleteNewFolder also takes its focus away, and a key may already
    // have decided the outcome; neither may raise a new request.
    if (!m_pendingItem.IsOk() || m_generation != generation || m_completing || m_request != 0)
        return;
    // Focus moving to Cancel means the naming is abandoned. The toolkit does
    // not always say where the focus goes; a press on Cancel then shows as
    // the button pressed under the pointer.
    const wxWindow* next = event.GetWindow();
    const wxWindow* cancel = FindWindow(wxID_CANCEL);
    const bool toCancel = next ? next->GetId() == wxID_CANCEL
                               : cancel && wxGetMouseState().LeftIsDown() &&
                                     cancel->GetScreenRect().Contains(wxGetMousePosition());
    // Focus going anywhere else, even to another window, accepts the text as it stands.
    QueueNewFolderCompletion(!toCancel, editor->GetValue());
}

void qvDlgExportToBitmap::OnTreeEndLabelEdit(wxTreeEvent& event)
{
    if (event.GetItem().IsOk() && event.GetItem() == m_pendingItem) {
        // The placeholder has nothing on disk to rename, so the edit is vetoed and the event isn't
        // skipped on to the folder control. The outcome goes through the queue, unless the edit
        // was ended by CompleteNewFolder or a request exists.
        event.Veto();
        if (!m_completing && m_request == 0)
            QueueNewFolderCompletion(!event.IsEditCancelled(), event.GetLabel());
        return;
    }
    // An existing folder renamed through the tree: the folder control
    // renames it on disk, then the field follows.
    event.Skip();
    // Deferred because the rename happens only after this handler returns; reading the path now
    // would show the old name.
    CallAfter([this] { ShowSelectedFolder(); });
}

void qvDlgExportToBitmap::OnTreeItemDeleted(wxTreeEvent& event)
{
    event.Skip();
    // The placeholder can vanish with its surroundings, for instance when the tree is rebuilt.
    // Forgetting it and raising the generation turns completions still queued into no-ops.
    // CompleteNewFolder clears m_pendingItem before its own delete, so that case doesn't match
    // here.
    if (m_pendingItem.IsOk() && event.GetItem() == m_pendingItem) {
        m_pendingItem = wxTreeItemId();
        m_request = 0;
        ++m_generation;
    }
}

void qvDlgExportToBitmap::QueueNewFolderCompletion(bool accept, const wxString& label)
{
    if (!m_pendingItem.IsOk() || m_completing)
        return;
    // m_request is 0 for none, 1 for accept and 2 for drop. The first request queues the one
    // deferred call; a later one can only turn it into a drop. An accept followed by a drop before
    // that call runs therefore ends as a drop, still with a single call.
    const bool requested = m_request != 0;
    // A recorded request is never turned into an accept.
    if (requested && accept)
        return;
    m_request = accept ? 1 : 2;
    m_pendingLabel = label;
    if (requested)
        return;
    const unsigned generation = m_generation;
    CallAfter([this, generation] {
        if (m_pendingItem.IsOk() && m_generation == generation)
            CompleteNewFolder();
    });
}

// Settles the placeholder and returns true only when its folder was created on disk. A drop, a
// refused name and a call made while another is closing the editor all return false, so callers
// that need the folder must stop on false.
bool qvDlgExportToBitmap::CompleteNewFolder()
{
    if (!m_pendingItem.IsOk() || m_completing || !m_dirCtrl)
        return false;
    wxTreeCtrl* tree = m_dirCtrl->GetTreeCtrl();
    const wxTreeItemId item = m_pendingItem;
    // Called directly, as from OnOK, with no request recorded: whatever is in the editor is
    // accepted, or the item's own text when no editor is open.
    if (m_request == 0) {
        wxTextCtrl* editor = tree->GetEditControl();
        m_pendingLabel = editor ? editor->GetValue() : tree->GetItemText(item);
        m_request = 1;
    }
    if (tree->GetEditControl()) {
        // The edit is ended with its text discarded, since the name is already in m_pendingLabel.
        // The flag makes the focus and tree handlers ignore the events this raises.
        m_completing = true;
        tree->EndEditLabel(item, true);
        m_completing = false;
    }
    // Those events may have removed the item, in which case OnTreeItemDeleted has cleared the
    // state and item must no longer be used.
    if (item != m_pendingItem)
        return false;
    const wxTreeItemId parent = tree->GetItemParent(item);
    const bool accept = m_request == 1;
    // The request is used up and older callbacks are made stale before anything below shows a
    // message, so a second try starts fresh.
    m_request = 0;
    ++m_generation;

    if (!accept) {
        // Cleared first so that the delete handler ignores this item. The parent is selected
        // before the delete to keep the selection in a known place, and loses its expander if no
        // child is left.
        m_pendingItem = wxTreeItemId();
        if (tree->GetSelection() == item && parent.IsOk())
            tree->SelectItem(parent);
        tree->Delete(item);
        if (parent.IsOk())
            tree->SetItemHasChildren(parent, tree->GetChildrenCount(parent, false) > 0);
        ShowSelectedFolder();
        return false;
    }

    const wxString name = m_pendingLabel;
    wxDirItemData* parentData = sw::FolderData(tree, parent);
    bool created = false;
    wxString path;
    if (sw::IsValidFolderName(name) && parentData) {
        path = sw::JoinPath(parentData->m_path, name);
        wxLogNull quiet;
        // Makes one level only and fails when the name already exists, so a folder that appeared
        // since the name was suggested is not taken over.
        created = wxFileName::Mkdir(path, 0777, 0);
    }
    if (created) {
        // The item still carries the suggested name and path from OnNewFolder, so both are
        // replaced with what was really created.
        if (wxDirItemData* data = sw::FolderData(tree, item)) {
            data->m_path = path;
            data->m_name = name;
        }
        tree->SetItemText(item, name);
        // Cleared before the field is updated; otherwise ShowSelectedFolder would show the parent
        // and not the new folder.
        m_pendingItem = wxTreeItemId();
        ShowSelectedFolder();
        return true;
    }
    Reject(_("Operation not permitted."), _("Error"), wxOK | wxICON_ERROR);
    // The message lets other events run, so the item is checked again before editing resumes. The
    // item's text was never changed, so after a refused "a/b" the editor opens on the suggested
    // name.
    if (m_pendingItem.IsOk() && m_pendingItem == item)
        EditNewFolder();
    return false;
}
