// The window's guarded document operations that live in controllers of
// their own: Place Files, Place & Trace Bitmap and the start-up tasks.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/translation.h>

#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/controllers/help/StartupTasks.h"
#include "editor/controllers/placement/TraceBitmapController.h"
#include "editor/frame/MainFrame.h"
#include "svg/document/qvSvgDocument.h"
#include "editor/controllers/panes/LayersController.h"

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
    // Into an open sprite the files go through the guarded insertion into
    // its active icon, all of them one undo step, each in a group named
    // after its file.
    host.insertIntoSprite = [this](const std::vector<PlacedSvgSource>& sources, const std::function<bool()>& guard,
                                   wxString& error) {
        std::vector<SpriteArtworkItem> items;
        for (const PlacedSvgSource& source : sources)
            items.push_back({source.text, source.name.utf8_string(), false, true});
        // A stale guard ends it without a message; a refusal is told in
        // the interface language, as the window shows it.
        const bool placed = m_clipboardCommands->InsertGuardedSvgElements(items, guard, &error);
        error = m_clipboardCommands->ShownSpriteRefusal(error);
        return placed;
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
    // The sprite workspace installs its rules once it is in the window;
    // before that no shared symbol can be in editing.
    trace.sharedSymbolEditing = [this] {
        const FrameSpriteRules* rules = m_dispatch ? m_dispatch->SpriteRules() : nullptr;
        return rules != nullptr && rules->IsSharedEditingActive();
    };
    trace.insertIntoSprite = [this](const std::vector<SpriteArtworkItem>& items, const std::function<bool()>& guard,
                                    wxString* message) {
        const bool placed = m_clipboardCommands->InsertGuardedSvgElements(items, guard, message);
        if (message)
            *message = m_clipboardCommands->ShownSpriteRefusal(*message);
        return placed;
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
