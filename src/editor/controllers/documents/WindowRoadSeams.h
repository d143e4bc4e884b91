// The document road's questions that the window answers itself: the New
// Icon dialog over the window, and the Styles pane shown on the icon's own
// scope. Later subsystems (sprites, inline sessions, the Explorer) derive
// from this in turn; tests install the plain DocumentRoadSeams, whose New
// Icon answer is the proposal as it stands.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <utility>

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
    // The sprite workspace shows the icon an open asked for through this.
    void SetSpriteEntryActivation(std::function<void(std::size_t)> activate) { m_activateSpriteEntry = std::move(activate); }
    void ActivateSpriteEntry(std::size_t index) override
    {
        if (m_activateSpriteEntry)
            m_activateSpriteEntry(index);
    }

    // The sprite workspace asks about legacy sprite sheets through this.
    using LegacySheetQuestion = std::function<LegacySheetImport(const std::string& text, const wxString& path)>;
    void SetLegacySheetQuestion(LegacySheetQuestion ask) { m_legacySheetQuestion = std::move(ask); }
    using DocumentRoadSeams::ImportLegacySpriteSheet;
    LegacySheetImport ImportLegacySpriteSheet(const std::string& text, const wxString& path) override
    {
        return m_legacySheetQuestion ? m_legacySheetQuestion(text, path) : LegacySheetImport();
    }

private:
    std::function<void(std::size_t)> m_activateSpriteEntry;
    LegacySheetQuestion m_legacySheetQuestion;
    wxWindow* m_parent;
    std::function<void()> m_showStylesPane;
    MarkExplorerDocumentAction m_markExplorerDocument;
};

}  // namespace sw
