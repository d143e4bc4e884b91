// Export Icons of an open sprite: the dialog asking where and how (SVG, or
// PNG at some sizes, the current icon or all of them), and the question
// before existing files are replaced. Exporting never changes the sprite.
#pragma once

#include <cstdint>
#include <vector>

#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/string.h>

class wxChoice;
class wxStaticText;
class wxTextCtrl;

namespace sw {

class QvPreferenceColorButton;

struct SpriteExportOptions {
    bool allIcons = false;
    bool png = false;
    std::vector<std::int32_t> sizes;  // ascending, distinct; empty for SVG
    wxString folder;
    wxColour currentColor = *wxBLACK;
};

// PNG sizes as typed: pieces split at ",; \t\r\n", 1 to 32 of them, each 1
// to 4 ASCII digits giving 1 to 2048, none twice; ascending on success.
bool ParseSpriteExportSizes(const wxString& text, std::vector<std::int32_t>& sizes);
// A full path of a folder that exists.
bool IsUsableExportFolder(const wxString& folder);

class SpriteExportDialog : public wxDialog {
public:
    SpriteExportDialog(wxWindow* parent, const wxString& currentId, std::size_t iconCount, const wxString& folder);

    const SpriteExportOptions& GetOptions() const { return m_options; }
    // The six PNG-only controls follow the format choice.
    void UpdateFormatControls();
    // Checks the fields; ends with OK only when they pass.
    void OnExport();

    wxTextCtrl* GetFolderField() const { return m_folder; }
    wxChoice* GetFormatChoice() const { return m_format; }
    wxChoice* GetScopeChoice() const { return m_scope; }
    wxTextCtrl* GetSizesField() const { return m_sizes; }

private:
    wxTextCtrl* m_folder = nullptr;
    wxChoice* m_format = nullptr;
    wxChoice* m_scope = nullptr;
    wxTextCtrl* m_sizes = nullptr;
    wxStaticText* m_sizesLabel = nullptr;
    wxStaticText* m_sizesHelp = nullptr;
    QvPreferenceColorButton* m_colour = nullptr;
    wxStaticText* m_colourLabel = nullptr;
    wxStaticText* m_colourHelp = nullptr;
    std::size_t m_iconCount = 0;
    SpriteExportOptions m_options;
};

// Lists the files an export would replace; true only for Replace.
bool ConfirmSpriteExportReplacement(wxWindow* parent, const std::vector<wxString>& paths);

}  // namespace sw
