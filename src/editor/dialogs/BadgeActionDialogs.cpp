/*
 * Lays out one explanatory dialog with a single value field, and gives it two variants that differ
 * only in their texts and title font. Each variant hands its static text table and its own
 * file-level font to the base constructor, which translates the texts and prepares the font on
 * first use. The value kept between uses lives outside the dialogs, in one process-wide record,
 * and a separate function works out a starting value from the document size.
 */
#include "editor/dialogs/BadgeActionDialogs.h"

#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <algorithm>
#include <cmath>

#include "ui/DialogFrame.h"
#include "ui/InterfaceArtwork.h"
#include "ui/SvgBitmaps.h"
#include "ui/ThemedEntries.h"
#include "ui/InterfaceFonts.h"
#include "ui/WrappedLabel.h"
#include "editor/dialogs/DialogRows.h"

namespace sw {

namespace {

// Only marked for the catalogue here. MakeBadgeText translates it when a window is built, so the
// interface language in force at that moment applies.
const char kBadgeIntroduction[] =
    wxTRANSLATE("This command is an Action, meaning it performs a sequence of multiple commands to achieve the "
                "desired result:");

// Both start out invalid. The base constructor fills in the one it is given when the first dialog
// of that kind opens, and later dialogs reuse it with the face and size chosen then.
wxFont g_cutoutTitleFont;
wxFont g_shadowTitleFont;

// Takes an untranslated text and looks it up itself, so passing an already translated one would
// look it up twice. Lines break at 420, ten units short of the label's width of 430.
wxStaticText* MakeBadgeText(wxWindow* parent, const char* text)
{
    auto* label =
        new wxStaticText(parent, wxID_ANY, wxGetTranslation(text), wxDefaultPosition, wxSize(ScaleForDpi(430), -1));
    sw::WrapLabel(*label, ScaleForDpi(420));
    // Wrapping fits the window to the broken text; the column keeps the
    // full width.
    label->SetMinSize(wxSize(ScaleForDpi(430), -1));
    return label;
}

}  // namespace

// Created at the first call and kept until the program ends. Callers get a reference to the one
// object, so what they write is there for the next dialog.
BadgeActionMemory& LastBadgeActionValues()
{
    static BadgeActionMemory memory;
    return memory;
}

// Zero means that nothing is remembered yet. The proposal is then the shorter side divided by 24,
// capped at 1 and rounded: 16 by 32 gives 0.67 and so 1, 48 by 48 gives 2, capped to 1, and 10 by
// 10 gives 0.42 and so 0. The result is written back through the reference; a result of 0 is
// worked out again next time, while a nonzero value is returned whatever the document size.
double ProposeBadgeActionValue(double& remembered, double documentWidth, double documentHeight)
{
    if (remembered == 0)
        remembered = std::round(std::min(std::min(documentWidth, documentHeight) / 24, 1.0));
    return remembered;
}

// The font is an in-out argument: an invalid one is set up here for the caller to keep. The size
// given to wxDialog is provisional, since SetSizerAndFit replaces it at the end.
BadgeActionDialog::BadgeActionDialog(wxWindow* parent, const BadgeActionTexts& texts, wxFont& titleFont)
    : wxDialog(parent, wxID_ANY, wxGetTranslation(texts.title), wxDefaultPosition, wxSize(350, 180),
               wxDEFAULT_DIALOG_STYLE)
{
    if (!titleFont.IsOk()) {
        titleFont = GetFont();
        ApplyInterfaceFaceName(titleFont);
        // A width of 0 lets the font choose the width that suits the height.
        titleFont.SetPixelSize(wxSize(0, ScaleForDpi(22)));
        titleFont.SetWeight(wxFONTWEIGHT_LIGHT);
    }

    auto* left = new wxBoxSizer(wxVERTICAL);
    // The shared text is recoloured in place, once for the dark appearance
    // (a second pass changes nothing), then a copy is rendered.
    ThemeIconSvg(SvgIllustrationOptions);
    const wxString copy = SvgIllustrationOptions;
    auto* picture = new wxStaticBitmap(this, wxID_ANY, MakeSvgBitmapBundle(copy, 80, 80), wxDefaultPosition,
                                       wxSize(ScaleForDpi(80), ScaleForDpi(80)), 0, wxS("staticBitmap"));
    left->Add(picture, 0, wxTOP | wxLEFT | wxRIGHT, ScaleForDpi(20));

    auto* right = new wxBoxSizer(wxVERTICAL);
    right->SetMinSize(ScaleForDpi(250), ScaleForDpi(200));
    right->AddSpacer(ScaleForDpi(15));
    const wxString title = wxGetTranslation(texts.title);
    // The width is measured with the title font explicitly, because the label still has the
    // dialog's own font when it is created.
    m_heading = new wxStaticText(this, wxID_ANY, title, wxDefaultPosition,
                                 wxSize(GetTextWidth(title, this, titleFont) + ScaleForDpi(15), ScaleForDpi(40)));
    m_heading->SetFont(titleFont);
    right->Add(m_heading, 0, wxLEFT, ScaleForDpi(5));
    right->Add(MakeBadgeText(this, texts.description), 0, wxLEFT, ScaleForDpi(5));
    right->AddSpacer(ScaleForDpi(10));
    right->Add(MakeBadgeText(this, kBadgeIntroduction), 0, wxLEFT, ScaleForDpi(5));
    right->AddSpacer(ScaleForDpi(10));
    // The steps are indented by 20 against 5 for the other paragraphs, which sets them off as a
    // list.
    for (const char* step : texts.steps) {
        right->AddSpacer(ScaleForDpi(2));
        right->Add(MakeBadgeText(this, step), 0, wxLEFT, ScaleForDpi(20));
    }
    right->AddSpacer(ScaleForDpi(15));
    right->AddSpacer(ScaleForDpi(2));
    right->Add(MakeBadgeText(this, texts.prompt), 0, wxLEFT, ScaleForDpi(5));

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->AddSpacer(ScaleForDpi(10));
    // Only the unit label follows the appearance's label colour.
    AddToDialogRow(
        row, MakeDialogLabel(this, wxGetTranslation(texts.valueLabel), wxSize(ScaleForDpi(80), ScaleForDpi(16)), false),
        ScaleForDpi(5));
    // The field starts at 0.00. This constructor does not consult ProposeBadgeActionValue or the
    // remembered values.
    m_value = MakeDialogValueField(this, {wxS("0.00"), wxSize(ScaleForDpi(80), ScaleForDpi(22)), -20, 20, 0, 0.5, 2});
    AddToDialogRow(row, m_value, ScaleForDpi(5));
    AddToDialogRow(row, MakeDialogLabel(this, _(" px"), wxSize(ScaleForDpi(30), ScaleForDpi(16))), ScaleForDpi(5));
    right->Add(row, 0, wxEXPAND | wxLEFT, ScaleForDpi(65));
    right->AddSpacer(ScaleForDpi(25));
    AddDialogButtonRow(this, right);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(left, 0, wxEXPAND | wxALL, ScaleForDpi(1));
    top->Add(right, 0, wxEXPAND | wxALL, ScaleForDpi(1));
    Bind(wxEVT_CHAR_HOOK, &BadgeActionDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &BadgeActionDialog::OnCloseWindow, this);
    // Fits the window to its contents and makes that its minimum size, so it must follow the last
    // addition to the sizers.
    SetSizerAndFit(top);
    // With the text selected, typing replaces the initial value at once.
    m_value->SetFocusAndSelectAll();
}

void BadgeActionDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void BadgeActionDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

// Texts is evaluated before the base class exists, which works because it is static and uses no
// member. The table it returns outlives the dialog.
ActionCutoutDialog::ActionCutoutDialog(wxWindow* parent) : BadgeActionDialog(parent, Texts(), g_cutoutTitleFont) {}

// Built once, with untranslated strings. The step numbers are part of the catalogue keys, so
// renumbering a step also needs new translations.
const BadgeActionTexts& ActionCutoutDialog::Texts()
{
    static const BadgeActionTexts texts{
        wxTRANSLATE("Badge Overlay Cutout Action"),
        wxTRANSLATE("This will cut out a space around the icon to make room for the overlay, enhancing the "
                    "visibility of the badge."),
        {wxTRANSLATE("1.  A copy of the selected elements is merged to form a mask."),
         wxTRANSLATE("2.  The mask is then expanded to create space around the overlay."),
         wxTRANSLATE("3.  Finally, the mask is applied to the underlying elements to create the cutout.")},
        wxTRANSLATE("Specify the width for the space to be added around the overlay badge:"),
        wxTRANSLATE("Space width:")};
    return texts;
}

// Translated at each call, and worded without the "Action" that ends the window title.
wxString ActionCutoutDialog::FailureHeading() { return _("Badge Overlay Cutout"); }
// Invalid until the first cutout dialog has been constructed.
const wxFont& ActionCutoutDialog::TitleFont() { return g_cutoutTitleFont; }

// Uses a font object of its own, so opening a cutout dialog does not prepare this one.
ActionShadowDialog::ActionShadowDialog(wxWindow* parent) : BadgeActionDialog(parent, Texts(), g_shadowTitleFont) {}

// These texts only describe the action. Changing the colour or the 10% here alters the wording and
// nothing else.
const BadgeActionTexts& ActionShadowDialog::Texts()
{
    static const BadgeActionTexts texts{
        wxTRANSLATE("Badge Overlay Shadow Action"),
        wxTRANSLATE("This will add a shadow beneath the overlay, improving the badge's visibility."),
        {wxTRANSLATE("1.  A copy of the selected elements is merged to form a solid element."),
         wxTRANSLATE("2.  It is then enlarged to be thicker than the overlay badge."),
         wxTRANSLATE("3.  Finally, it is colored black with its opacity set to 10%.")},
        wxTRANSLATE("Specify the amount by which to enlarge the overlay badge's shadow:"),
        wxTRANSLATE("Enlargement size:")};
    return texts;
}

wxString ActionShadowDialog::FailureHeading() { return _("Badge Overlay Shadow"); }
const wxFont& ActionShadowDialog::TitleFont() { return g_shadowTitleFont; }

}  // namespace sw
