/*
 * Asks for a font face and a line of text, opening with the entries remembered from earlier use.
 * The constructor sorts the face names, fills the choice with them and picks the opening item from
 * that same list, so the index agrees with the items. The remembered entries live in one shared
 * object that callers change by reference. GetText returns the field as typed; CleanTextToolEntry
 * is a separate step.
 */
#include "editor/dialogs/TextToolDialog.h"

#include <wx/fontenum.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "ui/DialogFrame.h"
#include "ui/SvgBitmaps.h"
#include "ui/DialogPlacement.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "editor/dialogs/DialogRows.h"

namespace sw {

// The object is created on the first call and lives until the program ends, so a change made
// through the reference is what the next dialog opens with.
TextToolMemory& RememberedTextToolEntries()
{
    static TextToolMemory memory;
    return memory;
}

// Sorting puts equal names side by side, so comparing neighbours finds each duplicate. Walking
// from the end means a removal shifts only entries already checked, and `i > 1` leaves empty and
// single-item lists alone. The comparison is case-sensitive: "Arial" and "arial" both stay.
wxArrayString SortedUniqueFaceNames(wxArrayString faces)
{
    faces.Sort();
    for (std::size_t i = faces.size(); i > 1; --i)
        if (faces[i - 1] == faces[i - 2])
            faces.RemoveAt(i - 1);
    return faces;
}

// Tries the remembered face, then "Segoe UI", then the first item. An empty list gives -1, which
// the caller must not pass on as a selection.
int InitialFaceSelection(const wxArrayString& faces, const wxString& remembered)
{
    if (!remembered.empty()) {
        const int index = faces.Index(remembered);
        if (index != wxNOT_FOUND)
            return index;
    }
    const int segoe = faces.Index(wxS("Segoe UI"));
    if (segoe != wxNOT_FOUND)
        return segoe;
    return faces.empty() ? -1 : 0;
}

wxString CleanTextToolEntry(const wxString& text)
{
    wxString cleaned = text;
    // Removing "\r" first makes "a\r\nb" become "a b" with a single space. Blanks inside the text
    // are kept; a text of blanks alone ends up empty.
    cleaned.Replace(wxS("\r"), wxString());
    cleaned.Replace(wxS("\n"), wxS(" "));
    cleaned.Trim(true);
    cleaned.Trim(false);
    return cleaned;
}

TextToolDialog::TextToolDialog(wxWindow* parent, const wxArrayString* faces)
    : wxDialog(parent, wxID_ANY, _("Add Text"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE)
{
    // A null `faces` means the installed fonts, with `false` asking for all of them and not just
    // fixed-width ones.
    const wxArrayString names =
        SortedUniqueFaceNames(faces ? *faces : wxFontEnumerator::GetFacenames(wxFONTENCODING_SYSTEM, false));
    auto* main = new wxBoxSizer(wxVERTICAL);
    main->AddSpacer(ScaleForDpi(10));

    auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
    fontRow->AddSpacer(ScaleForDpi(15));
    AddToDialogRow(fontRow, MakeDialogLabel(this, _("Font:"), wxSize(ScaleForDpi(60), ScaleForDpi(16))),
                   ScaleForDpi(5));
    m_fontChoice =
        new qvThemedChoice(this, wxID_ANY, wxDefaultPosition, wxSize(ScaleForDpi(260), ScaleForDpi(22)), names, 0);
    ApplyThemedComboItemHeight(m_fontChoice);
    AddToDialogRow(fontRow, m_fontChoice, ScaleForDpi(5));
    main->Add(fontRow, 0, wxEXPAND | wxLEFT | wxRIGHT, ScaleForDpi(5));

    auto* textRow = new wxBoxSizer(wxHORIZONTAL);
    textRow->AddSpacer(ScaleForDpi(15));
    AddToDialogRow(textRow, MakeDialogLabel(this, _("Text:"), wxSize(ScaleForDpi(60), ScaleForDpi(16))),
                   ScaleForDpi(5));
    m_textField =
        new wxQvTextCtrl(this, wxID_ANY, RememberedTextToolEntries().text, wxDefaultPosition,
                         wxSize(ScaleForDpi(260), ScaleForDpi(22)), 0, wxDefaultValidator, wxS("wxQvTextCtrl"));
    AddToDialogRow(textRow, m_textField, ScaleForDpi(5));
    main->Add(textRow, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, ScaleForDpi(5));

    const int selection = InitialFaceSelection(names, RememberedTextToolEntries().fontFace);
    if (selection >= 0)
        m_fontChoice->SetSelection(selection);

    AddDialogButtonRow(this, main);
    Bind(wxEVT_CHAR_HOOK, &TextToolDialog::OnKeyDown, this);
    Bind(wxEVT_CLOSE_WINDOW, &TextToolDialog::OnCloseWindow, this);
    SetSizerAndFit(main);
    m_textField->SetFocus();
    // With the remembered text selected, typing replaces it straight away.
    m_textField->SelectAll();
    CentreDialogOnParentDisplay(this);
}

void TextToolDialog::OnKeyDown(wxKeyEvent& event) { HandleDialogFrameKey(this, event); }
void TextToolDialog::OnCloseWindow(wxCloseEvent& event) { HandleDialogFrameClose(this, event); }

wxString TextToolDialog::GetFontFace() const { return m_fontChoice->GetStringSelection(); }
wxString TextToolDialog::GetText() const { return m_textField->GetValue(); }

}  // namespace sw
