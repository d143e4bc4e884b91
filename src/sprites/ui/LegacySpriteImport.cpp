/*
 * Imports an SVG sheet of regularly spaced tiles as a new symbol sprite. PrepareLegacySpriteImport
 * checks the sheet size, proposes a tile, and shows the dialog until the conversion succeeds or
 * the user gives up; it then opens the result in a sprite session. A null result covers errors,
 * cancelling and the choice to open the sheet as one icon, and only `openAsIcon` singles out the
 * last. The small functions for proposing and reading tile sizes use no window.
 */
#include "sprites/ui/LegacySpriteImport.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/config.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>

#include "common/settings/Settings.h"
#include "editor/dialogs/DialogHeader.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteEngineText.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

// A sheet holding a 2 x 2 grid of rounded squares.
const char kLegacySheetArt[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" viewBox=\"0 0 32 32\" fill=\"none\" "
    "stroke=\"#E0E0E0\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">"
    "<rect x=\"3\" y=\"3\" width=\"26\" height=\"26\" rx=\"3\"/><rect x=\"7\" y=\"7\" width=\"8\" height=\"8\" rx=\"2\"/>"
    "<rect x=\"17\" y=\"7\" width=\"8\" height=\"8\" rx=\"2\"/><rect x=\"7\" y=\"17\" width=\"8\" height=\"8\" rx=\"2\"/>"
    "<rect x=\"17\" y=\"17\" width=\"8\" height=\"8\" rx=\"2\"/></svg>";

// Has nine digits, which matches the length limit in ReadLegacyTileSide, and fits the int range
// that the spin control takes.
constexpr std::int64_t kLargestTileSide = 100000000;

// Looks for divisors from 2 to 1000. A small prime yields itself, so 7 gives 7. The result is 0
// for side 1 and for sides with no divisor in that range, such as the prime 1009.
std::int64_t SmallestDivisor(std::int64_t side)
{
    for (std::int64_t d = 2; d <= std::min<std::int64_t>(side, 1000); ++d)
        if (side % d == 0)
            return d;
    return 0;
}

void Complain(const wxString& text, const wxString& title)
{
    swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(text), wxOK | wxICON_ERROR, title, {});
}

wxStaticText* AddParagraph(wxDialog* dialog, wxBoxSizer* column, const wxString& text)
{
    auto* paragraph = new wxStaticText(dialog, wxID_ANY, text);
    paragraph->SetForegroundColour(wxColour(90, 90, 90));
    sw::WrapLabel(*paragraph, dialog->FromDIP(420));
    column->Add(paragraph, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, dialog->FromDIP(18));
    return paragraph;
}

// A clear and a written "Don't ask again" in the flag the open consults
// and in the stored preferences.
void StopAskingAboutSheets()
{
    Settings changed = CurrentSettings();
    changed.detectLegacySvgSprites = false;
    SetCurrentSettings(changed);
    // Get(false) does not create a store. Without one, only the settings of the running program
    // change. The flush writes the choice out at once.
    if (wxConfigBase* store = wxConfigBase::Get(false)) {
        store->Write("Options/DetectLegacySvgSprites", false);
        store->Flush();
    }
}

}  // namespace

// For a square strip the tile is as large as the shorter side: 96 by 16 gives 16 by 16. Otherwise
// the longer side is split by its smallest divisor, so 100 by 20 gives 50 by 20, which is two
// tiles.
LegacyTileSize ProposeLegacyTile(std::int64_t width, std::int64_t height, bool squareStrip)
{
    if (squareStrip) {
        const std::int64_t side = std::min(width, height);
        return {side, side};
    }
    const bool wide = width >= height;
    const std::int64_t longer = wide ? width : height;
    const std::int64_t shorter = wide ? height : width;
    std::int64_t alongLonger = longer;
    std::int64_t alongShorter = shorter;
    // The shorter side is split only if the longer one cannot be: 1009 by 30 gives 1009 by 15. If
    // neither divides, the proposal is the whole sheet.
    if (const std::int64_t d = SmallestDivisor(longer); d != 0)
        alongLonger = longer / d;
    else if (const std::int64_t e = SmallestDivisor(shorter); e != 0)
        alongShorter = shorter / e;
    // Puts the two lengths back into width and height order, as they were swapped above for a tall
    // sheet.
    return wide ? LegacyTileSize{alongLonger, alongShorter} : LegacyTileSize{alongShorter, alongLonger};
}

// Accepts plain ASCII digits with white space around them. Signs, decimal points and an empty
// field are refused, and `value` is then left as it was.
bool ReadLegacyTileSide(const wxString& text, std::int64_t& value)
{
    // Trim changes the string in place, so it works on a copy.
    const std::string digits = wxString(text).Trim(true).Trim(false).utf8_string();
    // The limit of nine digits, checked before stoll, keeps the conversion from overflowing.
    // Leading zeros count towards it as well.
    if (digits.empty() || digits.size() > 9 ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    const std::int64_t read = std::stoll(digits);
    if (read < 1 || read > kLargestTileSide)
        return false;
    value = read;
    return true;
}

// Serves two occasions. When the sheet was detected on opening, it adds an explanation, the "Don't
// ask again" box and an "Open as Icon" button, which is then the default. When import was chosen,
// accepting is the default.
LegacySpriteDialog::LegacySpriteDialog(wxWindow* parent, const swsprite::LegacyAtlasSize& size,
                                       const LegacyTileSize& tile, bool detected)
    : wxDialog(parent, wxID_ANY, detected ? _("Possible Legacy SVG Sprite") : _("Open Legacy SVG Sprite"),
               wxDefaultPosition, wxDefaultSize, wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX, "sprite.legacy.grid")
{
    const int margin = FromDIP(18);
    wxBoxSizer* row = nullptr;
    wxBoxSizer* column = AddDialogHeader(this, kLegacySheetArt, "sprite.legacy.", row);
    if (detected)
        AddParagraph(this, column,
                     _("This SVG fits a strip of square tiles. Open it as a legacy sprite to edit each tile separately, "
                       "or open the whole image as one icon."));
    AddParagraph(this, column,
                 _("Enter the width and height of one tile in SVG units. The tiles must form a regular grid across the "
                   "sheet."));
    AddParagraph(this, column, wxString::Format(_("Sheet size is %g by %g SVG units."), size.width, size.height));
    auto* grid = new wxFlexGridSizer(2, FromDIP(8), FromDIP(12));
    // Adds a label and its field as one row of the two-column grid. The proposed value is clamped
    // to the allowed range before it is narrowed to int.
    const auto addField = [&](const wxString& label, const char* name, std::int64_t value) {
        auto* text = new wxStaticText(this, wxID_ANY, label);
        text->SetForegroundColour(wxColour(90, 90, 90));
        grid->Add(text, 0, wxALIGN_CENTER_VERTICAL);
        // No narrower than the toolkit draws the field with its step buttons.
        auto* field = new wxSpinCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, 1, static_cast<int>(kLargestTileSide),
                                     static_cast<int>(std::clamp<std::int64_t>(value, 1, kLargestTileSide)));
        field->SetName(name);
        field->SetMinSize(wxSize(std::max(FromDIP(100), field->GetBestSize().x), -1));
        grid->Add(field);
        return field;
    };
    m_width = addField(_("Tile width"), "sprite.legacy.width", tile.width);
    m_height = addField(_("Tile height"), "sprite.legacy.height", tile.height);
    column->Add(grid, 0, wxLEFT | wxRIGHT | wxBOTTOM, margin);
    AddParagraph(this, column,
                 _("Shapewright will save these icons as <symbol> elements in a new SVG sprite. Keep the original sheet "
                   "for pages that use background-position."));
    // The check box exists only in the detected form, which is why PrepareLegacySpriteImport tests
    // for it before reading it.
    if (detected) {
        m_dontAsk = new wxCheckBox(this, wxID_ANY, _("Don't ask again"));
        m_dontAsk->SetName("sprite.legacy.dontAskAgain");
        column->Add(m_dontAsk, 0, wxLEFT | wxRIGHT | wxBOTTOM, margin);
    }
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    auto* accept =
        new wxButton(this, wxID_OK, "  " + (detected ? _("Open as Legacy Sprite") : _("Import")) + "  ");
    buttons->Add(accept, 0, wxRIGHT, FromDIP(8));
    wxButton* asIcon = nullptr;
    if (detected) {
        asIcon = new wxButton(this, wxID_NO, "  " + _("Open as Icon") + "  ");
        // wxDialog closes by itself for the OK and Cancel buttons but not for wxID_NO, so this
        // button needs its own handler.
        asIcon->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { EndModal(wxID_NO); });
        buttons->Add(asIcon, 0, wxRIGHT, FromDIP(8));
    }
    buttons->Add(new wxButton(this, wxID_CANCEL, "  " + _("Cancel") + "  "));
    column->Add(buttons, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, margin);
    // Makes the Escape key and the close box end the dialog as Cancel does, which leads to a null
    // result without any message.
    SetEscapeId(wxID_CANCEL);
    (asIcon ? asIcon : accept)->SetDefault();
    SetSizerAndFit(row);
    CentreOnParent();
    // Skip lets the normal dialog initialisation run too. The focus goes to the button that opens
    // the icon or, without one, to the width field.
    Bind(wxEVT_INIT_DIALOG, [this, asIcon](wxInitDialogEvent& event) {
        event.Skip();
        if (asIcon)
            asIcon->SetFocus();
        else
            m_width->SetFocus();
    });
}

std::unique_ptr<qvSvgDocument> PrepareLegacySpriteImport(wxWindow* parent, const wxString& text, const wxString& path,
                                                         const swsprite::LegacyAtlasSize& size, bool detected,
                                                         bool& openAsIcon)
{
    openAsIcon = false;
    const wxString title = detected ? _("Possible Legacy SVG Sprite") : _("Open Legacy SVG Sprite");
    // The finite test comes before the others. Requiring whole numbers of at least 1 means that
    // the casts below drop no fraction: a sheet 100.5 wide is refused.
    if (!std::isfinite(size.width) || !std::isfinite(size.height) || size.width != std::floor(size.width) ||
        size.height != std::floor(size.height) || size.width < 1 || size.height < 1) {
        Complain(_("This sheet cannot be split into tiles with whole-number dimensions."), title);
        return nullptr;
    }
    const auto width = static_cast<std::int64_t>(size.width);
    const auto height = static_cast<std::int64_t>(size.height);
    LegacySpriteDialog dialog(parent, size, ProposeLegacyTile(width, height, detected || size.FitsSquareStrip()),
                              detected);
    // Called only when the icon is opened whole or the sprite has been created. Ticking the box
    // and then cancelling, or failing to create the sprite, leaves the preference unchanged.
    const auto keepChoice = [&] {
        if (detected && dialog.GetDontAskAgain() && dialog.GetDontAskAgain()->GetValue())
            StopAskingAboutSheets();
    };
    wxString sprite;
    // The same dialog object is shown again after a refused entry or a failed conversion, so the
    // user corrects the values already typed.
    for (;;) {
        const int answer = dialog.ShowModal();
        if (answer == wxID_NO && detected) {
            openAsIcon = true;
            keepChoice();
            return nullptr;
        }
        if (answer != wxID_OK)
            return nullptr;
        std::int64_t tileWidth = 0;
        std::int64_t tileHeight = 0;
        // Reads the typed text and not the control's number, so that an entry such as "12.5" is
        // refused with a message and not silently adjusted.
        if (!ReadLegacyTileSide(dialog.GetWidthField()->GetTextValue(), tileWidth) ||
            !ReadLegacyTileSide(dialog.GetHeightField()->GetTextValue(), tileHeight)) {
            Complain(_("Enter positive whole numbers for the tile width and height."), title);
            continue;
        }
        wxString message;
        if (!swsprite::ConvertLegacySpriteSheet(text, static_cast<double>(tileWidth), static_cast<double>(tileHeight),
                                                sprite, &message)) {
            Complain(message, title);
            continue;
        }
        break;
    }
    wxString failure;
    bool isSprite = false;
    std::unique_ptr<qvSvgDocument> document = swsprite::Session::Create(sprite, wxString(), &failure, &isSprite);
    if (!document) {
        Complain(failure.empty() ? _("Unable to activate the new SVG sprite.") : failure, title);
        return nullptr;
    }
    // The new document is named after the sheet and placed beside it: icons.svg suggests
    // icons-symbols.svg in the same folder, so the suggested name differs from the original's.
    const wxFileName sheet(path);
    document->SetFileName(sheet.GetName() + "-symbols.svg");
    document->SetFolder(sheet.GetPath(wxPATH_GET_VOLUME));
    // The converted sprite is new content, so the document starts out as having changes to save.
    document->MarkModified();
    keepChoice();
    return document;
}

}  // namespace sw
