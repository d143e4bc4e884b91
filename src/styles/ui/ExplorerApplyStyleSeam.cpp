/*
 * Registers a factory through which the Explorer batch code can open the Apply Style options
 * dialog while knowing only an abstract interface. Each factory call builds an adapter around a
 * new dialog, and the batch code reads the chosen options through the adapter's overrides, which
 * forward to that dialog.
 */
#include "styles/ui/ExplorerApplyStyleSeam.h"

#include <memory>

#include <wx/intl.h>
#include <wx/sizer.h>

#include "editor/controllers/explorer/ExplorerBatchController.h"
#include "explorer/ui/BatchDialogFrame.h"
#include "styles/ui/DialogExplorerApplyStyle.h"

namespace swstylesui {

namespace {

class ApplyStyleSeamDialog : public sw::ExplorerApplyStyleDialog {
public:
    // The header layout is passed in as a callback, so the batch header helpers are called from
    // here and the dialog's constructor takes only a function.
    ApplyStyleSeamDialog(wxWindow* parent, const wxString& folder)
        : m_dialog(new DialogExplorerApplyStyle(
              parent, folder,
              [](wxWindow* window, wxBoxSizer* sizer, const wxString& title, const wxString& description,
                 int wrapDip) -> wxSizer* {
                  return sw::AddExplorerBatchHeader(window, sizer, sw::MakeExplorerDialogSpacing(window), title,
                                                    description, wrapDip);
              }))
    {
    }
    // A wxWidgets top-level window is released with Destroy(), which defers the deletion until
    // pending events are handled, so a plain delete or a smart pointer member must not replace it.
    ~ApplyStyleSeamDialog() override { m_dialog->Destroy(); }
    wxDialog& Window() override { return *m_dialog; }
    sw::IconExplorerBatchStyleOptions Options() const override { return m_dialog->Options(); }
    void ExportOptions(sw::IconExplorerExportOptions& options) const override { m_dialog->ExportOptions(options); }
    wxString Summary() const override { return m_dialog->Summary(); }
    bool CreatesCopies() const override { return m_dialog->CreatesCopies(); }

private:
    DialogExplorerApplyStyle* m_dialog;
};

}  // namespace

void InstallExplorerApplyStyleDialog()
{
    sw::SetExplorerApplyStyleDialogFactory([](wxWindow* parent, const wxString& folder) {
        return std::unique_ptr<sw::ExplorerApplyStyleDialog>(new ApplyStyleSeamDialog(parent, folder));
    });
}

}  // namespace swstylesui
