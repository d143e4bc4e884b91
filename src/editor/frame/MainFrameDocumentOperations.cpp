// The window's guarded document operations that live in controllers of
// their own: Place Files, Place & Trace Bitmap and the start-up tasks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/translation.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/ClipboardController.h"
#include "editor/controllers/PlaceFilesController.h"
#include "editor/controllers/StartupTasks.h"
#include "editor/controllers/TraceBitmapController.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/qvSvgDocument.h"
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

    TraceBitmapController::Host trace;
    trace.window = this;
    trace.document = [this] { return ActiveDocument(); };
    trace.history = [this]() -> CommandHistory& { return m_tools->History(); };
    trace.canInsert = [this] { return m_tools->CanInsertIntoEditor(); };
    trace.captureInsertionGuard = [this] { return m_tools->CaptureEditorInsertionGuard(); };
    trace.selection = [this] { return m_layers->Selection(); };
    trace.spriteOpen = [this] { return ActiveDocument() && ActiveDocument()->GetSpriteSession(); };
    // The sprite workspace has no shared-symbol editing yet.
    trace.sharedSymbolEditing = [] { return false; };
    trace.insertIntoSprite = [this](const std::vector<SpriteArtworkItem>& items, const std::function<bool()>& guard,
                                    wxString* message) {
        return m_clipboardCommands->InsertGuardedSvgElements(items, guard, message);
    };
    trace.refreshViews = [this] {
        RepaintCanvas();
        RefreshSelectionInfo();
        UpdateStatusText();
    };
    trace.settings = m_options.settingsStore;
    m_traceBitmaps = std::make_unique<TraceBitmapController>(std::move(trace));
    m_traceBitmaps->Bind();
    m_clipboardCommands->SetTracedBitmapPlacement(
        [this](const std::string& svg, const wxString& name, bool paste, wxString* placedId) {
            return InsertTracedBitmap(svg, name, paste, placedId);
        });
    BindStartupTasks(*this);
}

bool MainFrame::InsertTracedBitmap(const std::string& svg, const wxString& name, bool paste, wxString* placedId)
{
    return m_traceBitmaps->InsertTracedBitmap(svg, name, paste, placedId);
}

}  // namespace sw
