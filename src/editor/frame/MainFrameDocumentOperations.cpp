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
#include "editor/controllers/LayersController.h"

namespace sw {

void MainFrame::BuildDocumentOperations()
{
    PlaceFilesController::Host host;
    host.window = this;
    host.document = [this] { return ActiveDocument(); };
    host.history = [this]() -> CommandHistory& { return m_tools->History(); };
    host.canInsert = [this] { return m_tools->CanInsertIntoEditor(); };
    host.captureInsertionGuard = [this] { return m_tools->CaptureEditorInsertionGuard(); };
    host.layerElement = [this](std::uint32_t serial) { return m_layers->RowElementBySerial(serial); };
    host.selectionSerials = [this] { return m_layers->SelectionSerials(); };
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
