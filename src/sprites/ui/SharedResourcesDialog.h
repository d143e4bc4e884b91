// Shared Resources: one shared gradient's stops or one shared CSS class's
// properties of the open sprite, edited once for every icon that uses it.
// The dialog changes nothing itself: it checks what was typed and hands
// back the resource, its whole replacement text and whether it is a style;
// the caller submits that as one undo step.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include <wx/dialog.h>
#include <wx/string.h>
#include <wx/xml/xml.h>

#include "sprites/engine/SpriteSource.h"
#include "styles/embedded/EmbeddedCss.h"

class wxButton;
class wxChoice;
class wxFlexGridSizer;
class wxScrolledWindow;
class wxStaticText;
class wxTextCtrl;

namespace sw {

// A stop position: a number from 0 to 1, or from 0% to 100%, read in the C
// locale over the whole trimmed text.
bool IsValidStopOffset(const wxString& text);
// A stop colour is checked only when it changed; "currentColor" (exactly
// so) always passes, anything else must be a colour the toolkit reads.
bool IsAcceptedStopColour(const wxString& text, const wxString& initial);
// One property's new value: exactly one declaration of that property, not
// important; `parsed` receives the value the reader kept.
bool ReadSharedStyleValue(const std::string& property, const wxString& value, std::string& parsed);
// The style's declarations with the rows' values: kept in their order with
// new values, emptied ones left out, properties not declared before added
// in row order. Each row is a property and its trimmed value.
std::string MergeSharedStyle(const std::vector<swsvgstyles::Declaration>& declared,
                             const std::vector<std::pair<std::string, std::string>>& rows);

class SharedResourcesDialog : public wxDialog {
public:
    SharedResourcesDialog(wxWindow* parent, std::vector<swsprite::SharedResource> gradients,
                          std::vector<swsprite::SharedStyle> styles, std::vector<swsprite::Entry> entries);

    // After OK: the resource's id (a gradient's id or a class name), its
    // replacement text and whether it is a style.
    const wxString& ResourceId() const { return m_resourceId; }
    const wxString& Replacement() const { return m_replacement; }
    bool IsStyle() const { return m_isStyle; }

    wxChoice* GetChoice() const { return m_choice; }
    wxString GetUsersText() const;
    // The value fields of the rows shown: per stop its offset and colour
    // field, per style row its value field.
    std::vector<wxTextCtrl*> OffsetFields() const;
    std::vector<wxTextCtrl*> ColourFields() const;
    std::vector<wxTextCtrl*> StyleFields() const;
    // Apply to All Icons: checks the fields and ends the dialog (OK with a
    // change, Cancel without), or names the first wrong field and keeps it.
    void Apply();

private:
    struct StopRow {
        wxXmlNode* node = nullptr;
        wxTextCtrl* offset = nullptr;
        wxTextCtrl* colour = nullptr;
        wxString initialOffset;
        wxString initialColour;
    };
    struct StyleRow {
        std::string property;
        wxTextCtrl* value = nullptr;
        wxString initial;
    };

    void RebuildEditors();
    void ShowUsers(const std::vector<std::size_t>& users, bool editable, const wxString& reason);
    void Refuse(wxTextCtrl* field, const wxString& text);

    std::vector<swsprite::SharedResource> m_gradients;
    std::vector<swsprite::SharedStyle> m_styles;
    std::vector<swsprite::Entry> m_entries;
    wxChoice* m_choice = nullptr;
    wxStaticText* m_users = nullptr;
    wxStaticText* m_styleHint = nullptr;
    wxScrolledWindow* m_panel = nullptr;
    wxFlexGridSizer* m_grid = nullptr;
    wxButton* m_apply = nullptr;
    std::vector<StopRow> m_stops;
    std::vector<StyleRow> m_styleRows;
    std::vector<swsvgstyles::Declaration> m_declared;
    wxXmlDocument m_gradient;
    wxString m_resourceId;
    wxString m_replacement;
    bool m_isStyle = false;
};

// Shows the dialog; true when the user confirmed a change, with the three
// outputs set. False at once when there is nothing shared.
bool EditSpriteSharedResource(wxWindow* parent, const std::vector<swsprite::SharedResource>& gradients,
                              const std::vector<swsprite::SharedStyle>& styles,
                              const std::vector<swsprite::Entry>& entries, wxString& resourceId, wxString& replacement,
                              bool& isStyle);

}  // namespace sw
