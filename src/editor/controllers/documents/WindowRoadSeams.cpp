#include "editor/controllers/documents/WindowRoadSeams.h"

#include <utility>

#include "editor/dialogs/NewDocumentDialog.h"
#include "ui/DialogPlacement.h"

namespace sw {

WindowRoadSeams::WindowRoadSeams(wxWindow* parent, std::function<void()> showStylesPane,
                                 MarkExplorerDocumentAction markExplorerDocument)
    : m_parent(parent), m_showStylesPane(std::move(showStylesPane)),
      m_markExplorerDocument(std::move(markExplorerDocument))
{
}

void WindowRoadSeams::MarkExplorerDocument(const wxString& path, bool modified, bool navigation)
{
    if (m_markExplorerDocument)
        m_markExplorerDocument(path, modified, navigation);
}

void WindowRoadSeams::ShowIconScope()
{
    if (m_showStylesPane)
        m_showStylesPane();
}

std::optional<NewIconChoice> WindowRoadSeams::ShowNewIconDialog(const NewIconChoice& proposal)
{
    NewDocumentDialog dialog(m_parent, proposal.name, proposal.width, proposal.height, proposal.responsive,
                             proposal.embedStyles);
    CentreDialogOnParentDisplay(&dialog);
    if (dialog.ShowModal() != wxID_OK)
        return std::nullopt;
    NewIconChoice chosen;
    chosen.name = dialog.GetIconName();
    // Truncated, as the size fields may hold a typed fraction.
    chosen.width = static_cast<int>(dialog.GetIconWidth());
    chosen.height = static_cast<int>(dialog.GetIconHeight());
    chosen.responsive = dialog.IsResponsive();
    chosen.embedStyles = dialog.IsEmbedStyles();
    chosen.setAsDefault = dialog.IsSetAsDefault();
    return chosen;
}

}  // namespace sw
