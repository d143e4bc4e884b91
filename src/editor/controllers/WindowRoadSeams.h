// The document road's questions that the window answers itself: the New
// Icon dialog over the window, and the Styles pane shown on the icon's own
// scope. Later subsystems (sprites, inline sessions, the Explorer) derive
// from this in turn; tests install the plain DocumentRoadSeams, whose New
// Icon answer is the proposal as it stands.
#pragma once

#include <functional>
#include <optional>

#include "editor/documents/DocumentRoadSeams.h"
#include "svg/document/qvSvgDocument.h"

class wxWindow;

namespace sw {

class WindowRoadSeams : public DocumentRoadSeams {
public:
    // `showStylesPane` shows the Colors pane's Styles tab on This Icon;
    // `markExplorerDocument` marks the open file in the Explorer and shows
    // the previous and next icon buttons while `navigation` is set.
    using MarkExplorerDocumentAction = std::function<void(const wxString& path, bool modified, bool navigation)>;
    WindowRoadSeams(wxWindow* parent, std::function<void()> showStylesPane,
                    MarkExplorerDocumentAction markExplorerDocument = {});

    void ShowIconScope() override;
    void MarkExplorerDocument(const wxString& path, bool modified, bool navigation) override;
    // The dialog, modal and centred on the window's display; none when it
    // ends with anything but OK. The size comes back in whole units.
    std::optional<NewIconChoice> ShowNewIconDialog(const NewIconChoice& proposal) override;

private:
    wxWindow* m_parent;
    std::function<void()> m_showStylesPane;
    MarkExplorerDocumentAction m_markExplorerDocument;
};

}  // namespace sw
