// Batch Rename asks for the stem and two numbering options of the selected
// files, remembers them in the scope "rename" (also when cancelled), and
// hands them back; the rename itself checks the names it makes.
#pragma once

#include <cstdint>

#include <wx/dialog.h>
#include <wx/string.h>

#include "explorer/operations/ExplorerNameRules.h"
#include "explorer/ui/BatchSettings.h"

class wxCheckBox;
class wxTextCtrl;

namespace sw {

struct IconExplorerBatchRenameOptions {
    wxString baseName;
    bool useHyphen = true;   // "-" between the stem and the number
    bool padNumbers = true;  // leading zeros up to the digits of the file count
};

// The same choice as the rename transaction's naming pattern.
IconExplorerBatchRenamePattern MakeBatchRenamePattern(const IconExplorerBatchRenameOptions& options);

class IconExplorerBatchRenameDialog : public wxDialog {
public:
    // A remembered stem that is no longer a valid name leaves `initialStem`.
    IconExplorerBatchRenameDialog(wxWindow* parent, std::uint64_t fileCount, const wxString& initialStem);

    // The stem exactly as typed and the two boxes.
    IconExplorerBatchRenameOptions GetOptions() const;
    wxTextCtrl* GetStemCtrl() const { return m_stem; }
    wxCheckBox* GetHyphenBox() const { return m_hyphen; }
    wxCheckBox* GetPadBox() const { return m_pad; }

private:
    ExplorerBatchSettings m_settings;
    wxTextCtrl* m_stem = nullptr;
    wxCheckBox* m_hyphen = nullptr;
    wxCheckBox* m_pad = nullptr;
};

}  // namespace sw
