// The window's guarded document operations that live in controllers of
// their own: Place Files and the start-up tasks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/translation.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/PlaceFilesController.h"
#include "editor/controllers/StartupTasks.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "svg/model/Element.h"

namespace sw {

void MainFrame::BuildDocumentOperations()
{
    PlaceFilesController::Host host;
    host.window = this;
    host.document = [this] { return ActiveDocument(); };
    host.history = [this]() -> CommandHistory& { return GetCommandHistory(); };
    host.canInsert = [this] { return CanInsertIntoEditor(); };
    host.captureInsertionGuard = [this] { return CaptureEditorInsertionGuard(); };
    host.layerElement = [this](std::uint32_t serial) -> wxlunasvg::SVGElement* {
        if (!m_layersList)
            return nullptr;
        for (int row = 0; row < m_layersList->RowCount(); ++row) {
            wxlunasvg::SVGElement* element = m_layersList->Row(row).element;
            if (element && element->serial() == static_cast<int>(serial))
                return element;
        }
        return nullptr;
    };
    host.selectionSerials = [this] {
        std::vector<std::uint32_t> serials;
        for (const wxlunasvg::SVGElement* element : GetSelection())
            serials.push_back(static_cast<std::uint32_t>(element->serial()));
        return serials;
    };
    // Until the sprite workspace brings its guarded insertion.
    host.insertIntoSprite = [](const std::vector<PlacedSvgSource>&, const std::function<bool()>&, wxString& error) {
        error = _("Importing artwork into a sprite is not available in this test build.");
        return false;
    };
    m_placeFiles = std::make_unique<PlaceFilesController>(std::move(host));
    m_placeFiles->Bind();
    BindStartupTasks(*this);
}

}  // namespace sw
