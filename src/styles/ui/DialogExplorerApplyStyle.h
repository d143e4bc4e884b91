// The options of the Icon Explorer's batch Apply Style: which saved style of
// which library, which part of it, which artwork and where the results go.
// It changes no icon; Preview Changes re-reads the library, checks it is the
// very file shown, and freezes the whole choice for the batch, which reads
// it back through the accessors. Shown again after the batch review, it keeps
// the choices, drops the frozen one and reads the libraries again.
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include <wx/dialog.h>

#include "batch/engine/export/ExportRecords.h"
#include "batch/options/BatchOptionRecords.h"

class wxBoxSizer;
class wxSizer;

namespace swstylesui {

// The shared header of the Explorer's batch dialogs: fills `sizer` with the
// header (title, description wrapped at `wrapDip`) and returns the sizer the
// dialog continues in.
using BatchHeaderFactory = std::function<wxSizer*(wxWindow* parent, wxBoxSizer* sizer, const wxString& title,
                                                  const wxString& description, int wrapDip)>;

class DialogExplorerApplyStyle : public wxDialog {
public:
    // `stylesFolder` empty: the user's Styles folder. Throws
    // std::invalid_argument for an empty header factory.
    DialogExplorerApplyStyle(wxWindow* parent, const wxString& defaultOutputFolder, BatchHeaderFactory header,
                             const wxString& stylesFolder = wxString());
    ~DialogExplorerApplyStyle() override;

    // After a validated Preview only; otherwise they throw std::logic_error.
    const sw::IconExplorerBatchStyleOptions& Options() const;
    void ExportOptions(sw::IconExplorerExportOptions& options) const;
    wxString Summary() const;
    bool CreatesCopies() const;

    struct Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

}  // namespace swstylesui
