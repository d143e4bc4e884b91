/*
 * Edits one shared gradient or style class at a time in a modal dialog and hands the result back
 * as replacement text. The choice list holds the gradients first and then the styles, and its
 * index picks what RebuildEditors turns into fields. Those fields, the parsed gradient tree and
 * the parsed declarations stay in members until Apply checks the typed values, writes them into
 * the tree or merges them into a declaration list, and ends the dialog. The free functions above
 * the class hold the value checks and the merge. EditSpriteSharedResource runs the whole sequence
 * and copies the results out only after OK.
 */
#include "sprites/ui/SharedResourcesDialog.h"

#include <charconv>
#include <cmath>
#include <set>
#include <system_error>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/colour.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/sstream.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "sprites/ui/SpriteEngineText.h"
#include "svg/document/DocumentServices.h"
#include "ui/ColourTextButton.h"
#include "ui/WrappedLabel.h"

namespace sw {

namespace {

struct SharedStyleRowSpec {
    const char* label;
    // The CSS name is the key that ties a row to a parsed declaration, both when the field is
    // filled and when the values are merged.
    const char* property;
    // True adds a colour picker beside the text field; other rows get an empty grid cell instead.
    bool colour;
};

// The order here is the order of the rows on screen, and also the order in which newly set
// properties are appended to a style. The table also decides what can be edited: a style declaring
// a property that is not listed is shown locked.
constexpr SharedStyleRowSpec kSharedStyleRows[] = {
    {"Fill", "fill", true},
    {"Stroke", "stroke", true},
    {wxTRANSLATE("Color context"), "color", true},
    {wxTRANSLATE("Stroke width"), "stroke-width", false},
    {wxTRANSLATE("Opacity"), "opacity", false},
    {wxTRANSLATE("Fill opacity"), "fill-opacity", false},
    {wxTRANSLATE("Stroke opacity"), "stroke-opacity", false},
    {wxTRANSLATE("Line cap"), "stroke-linecap", false},
    {wxTRANSLATE("Line join"), "stroke-linejoin", false},
    {wxTRANSLATE("Miter limit"), "stroke-miterlimit", false},
    {wxTRANSLATE("Dash array"), "stroke-dasharray", false},
    {wxTRANSLATE("Dash offset"), "stroke-dashoffset", false},
    {wxTRANSLATE("Fill rule"), "fill-rule", false},
};

// The whole text as one number, whatever the locale.
bool ReadWholeNumber(const std::string& text, double& value)
{
    if (text.empty())
        return false;
    const char* end = text.data() + text.size();
    // from_chars ignores the locale, so the decimal sign is always a point. It stops at the first
    // character it can't use, so "0.5x" leaves stop before end and is refused. It also accepts
    // "inf" and "nan", which the isfinite test turns away.
    const auto [stop, failure] = std::from_chars(text.data(), end, value);
    return failure == std::errc() && stop == end && std::isfinite(value);
}

}  // namespace

bool IsValidStopOffset(const wxString& text)
{
    // Works on a trimmed copy. One trailing percent sign is cut off and only selects the upper
    // limit: "50%" is read as 50 against 100, while "50" is tested against 1 and fails. "50 %"
    // fails too, because the space left behind is not part of the number, and "%" alone leaves an
    // empty text.
    std::string trimmed = wxString(text).Trim(true).Trim(false).utf8_string();
    const bool percent = !trimmed.empty() && trimmed.back() == '%';
    if (percent)
        trimmed.pop_back();
    double value = 0;
    if (!ReadWholeNumber(trimmed, value))
        return false;
    return value >= 0 && value <= (percent ? 100.0 : 1.0);
}

bool IsAcceptedStopColour(const wxString& text, const wxString& initial)
{
    // The untouched initial text passes even when wxColour can't read it, so a stop with an
    // unusual colour does not block edits to the other stops.
    if (text == initial || text == "currentColor")
        return true;
    return wxColour(text).IsOk();
}

bool ReadSharedStyleValue(const std::string& property, const wxString& value, std::string& parsed)
{
    std::vector<swsvgstyles::Declaration> declarations;
    swsvgstyles::Diagnostic diagnostic;
    // The value is parsed inside a full declaration, so text that breaks out of it is noticed. For
    // fill, "red; stroke: blue" yields two declarations and is refused by the count below.
    if (!swsvgstyles::ParseDeclarations(property + ": " + value.utf8_string() + ";", declarations, diagnostic))
        return false;
    if (declarations.size() != 1 || declarations[0].name != property || declarations[0].important)
        return false;
    parsed = declarations[0].value;
    return true;
}

// For example, "fill: red; opacity: 1" with the rows fill=blue, opacity empty and stroke=black
// gives fill blue, then stroke black. A declared property that has no row at all would be dropped,
// so callers must pass a row for each declared name; RebuildEditors disables Apply for styles
// where that can't be met.
std::string MergeSharedStyle(const std::vector<swsvgstyles::Declaration>& declared,
                             const std::vector<std::pair<std::string, std::string>>& rows)
{
    std::vector<swsvgstyles::Declaration> merged;
    std::set<std::string> seen;
    for (const swsvgstyles::Declaration& declaration : declared) {
        // Recorded even when the row is empty or missing, so the second loop adds only names the
        // style did not declare.
        seen.insert(declaration.name);
        for (const auto& [property, value] : rows)
            if (property == declaration.name && !value.empty()) {
                // Copying the declaration keeps its place and its other members; only the value is
                // replaced.
                swsvgstyles::Declaration kept = declaration;
                kept.value = value;
                merged.push_back(kept);
            }
    }
    for (const auto& [property, value] : rows)
        if (!value.empty() && seen.count(property) == 0) {
            swsvgstyles::Declaration added;
            added.name = property;
            added.value = value;
            merged.push_back(added);
        }
    return swsvgstyles::FormatDeclarations(merged);
}

// Needs at least one gradient or style, because the first entry is selected and built at once. The
// lists are copied or moved in and never reordered, since the choice index addresses them
// directly.
SharedResourcesDialog::SharedResourcesDialog(wxWindow* parent, std::vector<swsprite::SharedResource> gradients,
                                             std::vector<swsprite::SharedStyle> styles,
                                             std::vector<swsprite::Entry> entries)
    : wxDialog(parent, wxID_ANY, _("Shared Resources"), wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER),
      m_gradients(std::move(gradients)), m_styles(std::move(styles)), m_entries(std::move(entries))
{
    const bool withStyles = !m_styles.empty();
    const int margin = FromDIP(18);
    const int wrap = FromDIP(540);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* intro = new wxStaticText(
        this, wxID_ANY,
        withStyles ? _("Edit a shared style or gradient to update the icons that use it. Ordinary canvas edits affect "
                       "only the active icon.")
                   : _("Edit a shared gradient to update the icons that use it. Ordinary canvas edits affect only the "
                       "active icon."));
    sw::WrapLabel(*intro, wrap);
    sizer->Add(intro, 0, wxALL | wxEXPAND, margin);
    m_choice = new wxChoice(this, wxID_ANY);
    m_choice->SetName(withStyles ? _("Shared resource") : _("Shared gradient"));
    for (const swsprite::SharedResource& gradient : m_gradients)
        m_choice->Append(withStyles ? wxString::Format(_("Gradient: %s"), gradient.id) : gradient.id);
    for (const swsprite::SharedStyle& style : m_styles)
        m_choice->Append(wxString::Format(_("Style: .%s"), style.className));
    m_choice->SetSelection(0);
    sizer->Add(m_choice, 0, wxLEFT | wxRIGHT | wxEXPAND, margin);
    m_users = new wxStaticText(this, wxID_ANY, wxString());
    sizer->Add(m_users, 0, wxALL | wxEXPAND, margin);
    m_styleHint = new wxStaticText(this, wxID_ANY,
                                   _("Leave a value empty to remove that property from the shared style. Other "
                                     "properties keep their current values."));
    sw::WrapLabel(*m_styleHint, wrap);
    // With styles present, the hint keeps its space while hidden, so switching between a gradient
    // and a style does not shift the controls below it.
    sizer->Add(m_styleHint, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND | (withStyles ? wxRESERVE_SPACE_EVEN_IF_HIDDEN : 0),
               margin);
    m_panel = new wxScrolledWindow(this, wxID_ANY, wxDefaultPosition, FromDIP(wxSize(540, 150)), wxVSCROLL);
    m_panel->SetName("panel");
    m_panel->SetScrollRate(0, FromDIP(12));
    // Four columns shared by both kinds of row: label, offset, colour and picker for a stop;
    // label, spacer, value and picker or spacer for a style property. Each row must fill all four
    // cells or the following rows slip sideways. The third column takes the extra width.
    m_grid = new wxFlexGridSizer(4, FromDIP(12), FromDIP(12));
    m_grid->AddGrowableCol(2);
    m_panel->SetSizer(m_grid);
    sizer->Add(m_panel, 1, wxLEFT | wxRIGHT | wxEXPAND, margin);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->AddStretchSpacer();
    m_apply = new wxButton(this, wxID_OK, "  " + _("Apply to All Icons") + "  ");
    buttons->Add(m_apply, 0, wxRIGHT, FromDIP(12));
    buttons->Add(new wxButton(this, wxID_CANCEL, "  " + _("Cancel") + "  "));
    sizer->Add(buttons, 0, wxALL | wxEXPAND, margin);
    SetSizer(sizer);
    m_choice->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) { RebuildEditors(); });
    // The handler does not skip the event, so the dialog's standard OK handling does not close it;
    // Apply alone decides whether and how it ends.
    m_apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Apply(); });
    // SetSelection sends no choice event, so the first editors are built by hand, before Fit
    // measures the dialog.
    RebuildEditors();
    Fit();
    SetMinSize(GetSize());
    Centre(wxBOTH);
}

wxString SharedResourcesDialog::GetUsersText() const { return m_users->GetLabel(); }

std::vector<wxTextCtrl*> SharedResourcesDialog::OffsetFields() const
{
    std::vector<wxTextCtrl*> fields;
    for (const StopRow& row : m_stops)
        fields.push_back(row.offset);
    return fields;
}

std::vector<wxTextCtrl*> SharedResourcesDialog::ColourFields() const
{
    std::vector<wxTextCtrl*> fields;
    for (const StopRow& row : m_stops)
        fields.push_back(row.colour);
    return fields;
}

std::vector<wxTextCtrl*> SharedResourcesDialog::StyleFields() const
{
    std::vector<wxTextCtrl*> fields;
    for (const StyleRow& row : m_styleRows)
        fields.push_back(row.value);
    return fields;
}

// Lists the ids of the entries the indices point to and skips indices beyond the entry list: users
// 0 and 2 with two entries show only the first id. The reason is added only for a resource that
// can't be edited.
void SharedResourcesDialog::ShowUsers(const std::vector<std::size_t>& users, bool editable, const wxString& reason)
{
    wxString ids;
    for (const std::size_t user : users)
        if (user < m_entries.size())
            ids += (ids.empty() ? wxString() : wxString(", ")) + m_entries[user].id;
    wxString text = ids.empty() ? _("No icons") : _("Used by: ") + ids;
    if (!editable && !reason.empty())
        text += "\n" + SpriteEngineText(reason);
    m_users->SetLabel(text);
    // A new label text loses the earlier line breaks, so it is wrapped again each time.
    sw::WrapLabel(*m_users, FromDIP(540));
}

// Replaces the fields with those of the selected resource. Typed values that were not applied are
// discarded when the selection changes.
void SharedResourcesDialog::RebuildEditors()
{
    // Destroys the old controls as well as their grid cells. The row lists must be emptied with
    // them, since they hold plain pointers to those controls and to nodes of the gradient tree
    // that the next load replaces.
    m_grid->Clear(true);
    m_stops.clear();
    m_styleRows.clear();
    m_declared.clear();
    const int selected = m_choice->GetSelection();
    // No selection counts as the first entry. Indices from g on are styles: with 3 gradients,
    // selection 4 is style 1. Apply repeats this mapping and must stay in step with it.
    const std::size_t k = selected < 0 ? 0 : static_cast<std::size_t>(selected);
    const std::size_t g = m_gradients.size();
    m_styleHint->Show(k >= g);
    if (k < g) {
        const swsprite::SharedResource& gradient = m_gradients[k];
        ShowUsers(gradient.users, gradient.editable, gradient.reason);
        // The stored markup is a fragment, so it gets a root element with the namespace
        // declarations before parsing. Apply cuts this wrapper off again.
        const wxString wrapped = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">" +
                                 gradient.markup + "</svg>";
        wxStringInputStream input(wrapped);
        // Keeps parser errors from popping up as log messages. A failed load leaves element null,
        // which gives no stop rows and a disabled Apply.
        wxLogNull quiet;
        wxXmlNode* element = nullptr;
        if (m_gradient.Load(input) && m_gradient.GetRoot() != nullptr) {
            for (wxXmlNode* child = m_gradient.GetRoot()->GetChildren(); child && !element; child = child->GetNext())
                if (child->GetType() == wxXML_ELEMENT_NODE)
                    element = child;
        }
        std::size_t n = 0;
        for (wxXmlNode* stop = element ? element->GetChildren() : nullptr; stop; stop = stop->GetNext()) {
            if (stop->GetType() != wxXML_ELEMENT_NODE || stop->GetName() != "stop")
                continue;
            ++n;
            StopRow row;
            row.node = stop;
            // The defaults stand in for missing attributes and also serve as the baseline for
            // comparison, so a default left as it is never gets written into the markup.
            row.initialOffset = stop->GetAttribute("offset", "0");
            row.initialColour = stop->GetAttribute("stop-color", "#000000");
            m_grid->Add(new wxStaticText(m_panel, wxID_ANY, wxString::Format(_("Stop %zu"), n)), 0,
                        wxALIGN_CENTER_VERTICAL);
            row.offset = new wxTextCtrl(m_panel, wxID_ANY, row.initialOffset, wxDefaultPosition, FromDIP(wxSize(70, -1)));
            row.offset->SetToolTip(_("Position from 0 to 1, or a percentage"));
            m_grid->Add(row.offset, 0, wxEXPAND);
            const wxString colourName = wxString::Format("Stop %zu color", n);
            row.colour = new wxTextCtrl(m_panel, wxID_ANY, row.initialColour);
            row.colour->SetName(colourName);
            m_grid->Add(row.colour, 1, wxEXPAND);
            m_grid->Add(new QvPreferenceColorButton(m_panel, row.colour, _("Choose a stop color"), colourName + ".picker"),
                        0, wxALIGN_CENTER_VERTICAL);
            m_stops.push_back(row);
        }
        if (m_stops.empty()) {
            m_grid->Add(new wxStaticText(m_panel, wxID_ANY,
                                         _("This gradient inherits its stops. Choose its source gradient to edit the "
                                           "colors.")),
                        0, wxEXPAND);
        }
        // A gradient without stops of its own has nothing to apply here.
        m_apply->Enable(gradient.editable && !m_stops.empty());
    } else {
        const swsprite::SharedStyle& style = m_styles[k - g];
        ShowUsers(style.users, style.editable, style.reason);
        swsvgstyles::Diagnostic diagnostic;
        bool fits = swsvgstyles::ParseDeclarations(style.declarations.utf8_string(), m_declared, diagnostic);
        std::set<std::string> names;
        // A style fits when it parses, has no important declarations, uses only known style
        // properties and names each one once. The editor holds one plain value per property and
        // could not give back anything else.
        for (const swsvgstyles::Declaration& declaration : m_declared)
            fits = fits && !declaration.important && swsvgstyles::IsStyleProperty(declaration.name) &&
                   names.insert(declaration.name).second;
        // Only the properties the rows show can be edited here.
        for (const swsvgstyles::Declaration& declaration : m_declared) {
            bool shown = false;
            for (const SharedStyleRowSpec& spec : kSharedStyleRows)
                shown = shown || declaration.name == spec.property;
            fits = fits && shown;
        }
        const bool enabled = style.editable && fits;
        for (const SharedStyleRowSpec& spec : kSharedStyleRows) {
            StyleRow row;
            row.property = spec.property;
            for (const swsvgstyles::Declaration& declaration : m_declared)
                if (declaration.name == spec.property)
                    row.initial = wxString::FromUTF8(declaration.value);
            auto* label = new wxStaticText(m_panel, wxID_ANY, wxGetTranslation(spec.label));
            m_grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
            m_grid->Add(1, 1);
            const wxString name = wxString("Shared style ") + spec.property;
            row.value = new wxTextCtrl(m_panel, wxID_ANY, row.initial);
            row.value->SetName(name);
            row.value->SetMinSize(wxSize(FromDIP(220), -1));
            row.value->SetToolTip(_("Leave empty to remove this property from the shared style."));
            m_grid->Add(row.value, 1, wxEXPAND);
            wxWindow* picker = nullptr;
            if (spec.colour) {
                picker = new QvPreferenceColorButton(m_panel, row.value, _("Choose a color for this shared style"),
                                                     name + ".picker");
                m_grid->Add(picker, 0, wxALIGN_CENTER_VERTICAL);
            } else {
                m_grid->Add(1, 1);
            }
            // The picker is null for rows without a colour. A locked style still shows its values,
            // but greyed out.
            for (wxWindow* part : {static_cast<wxWindow*>(label), static_cast<wxWindow*>(row.value), picker})
                if (part)
                    part->Enable(enabled);
            m_styleRows.push_back(row);
        }
        // Overwrites the list of users that ShowUsers has just set.
        if (!fits) {
            m_users->SetLabel(_("This shared style must be edited in the SVG source."));
            sw::WrapLabel(*m_users, FromDIP(540));
        }
        m_apply->Enable(enabled);
    }
    // The number of rows has changed, so the scroll range must be recomputed before the dialog is
    // laid out.
    m_panel->FitInside();
    Layout();
}

// The message box comes first, so that the focus lands on the wrong field once it is closed.
void SharedResourcesDialog::Refuse(wxTextCtrl* field, const wxString& text)
{
    swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(text), wxOK | wxICON_INFORMATION,
                                                _("Shared Resources"), {});
    field->SetFocus();
}

void SharedResourcesDialog::Apply()
{
    const int selected = m_choice->GetSelection();
    const std::size_t k = selected < 0 ? 0 : static_cast<std::size_t>(selected);
    if (k < m_gradients.size()) {
        bool changed = false;
        // Fields are checked in row order, offset before colour, and the first bad one stops the
        // run with the dialog still open.
        for (StopRow& row : m_stops) {
            const wxString offset = wxString(row.offset->GetValue()).Trim(true).Trim(false);
            if (!IsValidStopOffset(offset)) {
                Refuse(row.offset, _("Enter a stop position from 0 to 1, or from 0% to 100%."));
                return;
            }
            const wxString colour = row.colour->GetValue();
            if (!IsAcceptedStopColour(colour, row.initialColour)) {
                Refuse(row.colour, _("Enter a valid color, such as #2288CC, or choose one using the color button."));
                return;
            }
            if (offset != row.initialOffset) {
                // AddAttribute appends without looking for an existing one, so the old attribute
                // is removed first; otherwise the element would carry it twice.
                row.node->DeleteAttribute("offset");
                row.node->AddAttribute("offset", offset);
                changed = true;
            }
            if (colour != row.initialColour) {
                row.node->DeleteAttribute("stop-color");
                row.node->AddAttribute("stop-color", colour);
                changed = true;
            }
        }
        // Ending with Cancel means the caller gets no replacement when nothing differs.
        if (!changed) {
            EndModal(wxID_CANCEL);
            return;
        }
        wxStringOutputStream output;
        m_gradient.Save(output, wxXML_NO_INDENTATION);
        const wxString text = output.GetString();
        // Saving writes an XML declaration first, so the search for the closing bracket starts at
        // the root tag. The last "</svg>" is the wrapper's own.
        const std::size_t open = text.find("<svg");
        const std::size_t start = open == wxString::npos ? wxString::npos : text.find('>', open);
        const std::size_t end = text.rfind("</svg>");
        if (start == wxString::npos || end == wxString::npos || end <= start) {
            EndModal(wxID_CANCEL);
            return;
        }
        // Keeps what lies between the wrapper's tags. In <svg a="b">X</svg> the bracket is at 10
        // and the end tag at 12, so one character from position 11 is taken.
        m_replacement = text.substr(start + 1, end - start - 1);
        m_resourceId = m_gradients[k].id;
        m_isStyle = false;
        EndModal(wxID_OK);
        return;
    }
    if (m_styleRows.empty()) {
        EndModal(wxID_CANCEL);
        return;
    }
    bool changed = false;
    std::vector<std::pair<std::string, std::string>> rows;
    for (const StyleRow& row : m_styleRows) {
        const wxString value = wxString(row.value->GetValue()).Trim(true).Trim(false);
        changed = changed || value != row.initial;
        std::string parsed;
        // Unchanged values are checked too, but empty ones skip the parser because they mean
        // removal.
        if (!value.empty() && !ReadSharedStyleValue(row.property, value, parsed)) {
            Refuse(row.value, _("Enter one valid value for this property. Leave it empty to remove the property."));
            return;
        }
        // An emptied row is passed on with an empty value, which MergeSharedStyle reads as leaving
        // the property out.
        rows.emplace_back(row.property, parsed);
    }
    if (!changed) {
        EndModal(wxID_CANCEL);
        return;
    }
    // m_declared still holds the declarations of the selected style, parsed when its rows were
    // built.
    m_replacement = wxString::FromUTF8(MergeSharedStyle(m_declared, rows));
    m_resourceId = m_styles[k - m_gradients.size()].className;
    m_isStyle = true;
    EndModal(wxID_OK);
}

bool EditSpriteSharedResource(wxWindow* parent, const std::vector<swsprite::SharedResource>& gradients,
                              const std::vector<swsprite::SharedStyle>& styles,
                              const std::vector<swsprite::Entry>& entries, wxString& resourceId, wxString& replacement,
                              bool& isStyle)
{
    // Besides saving an empty dialog, this meets the constructor's need for at least one resource.
    if (gradients.empty() && styles.empty())
        return false;
    SharedResourcesDialog dialog(parent, gradients, styles, entries);
    // On any result but OK the three outputs keep the caller's values.
    if (dialog.ShowModal() != wxID_OK)
        return false;
    resourceId = dialog.ResourceId();
    replacement = dialog.Replacement();
    isStyle = dialog.IsStyle();
    return true;
}

}  // namespace sw
