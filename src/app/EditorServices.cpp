#include "app/EditorServices.h"

#include <filesystem>
#include <memory>

#include <wx/confbase.h>

#include "app/HttpDownloads.h"
#include "app/IdeSetupRun.h"
#include "app/InlineSessions.h"
#include "app/PreferencesService.h"
#include "app/ProgramFolder.h"
#include "ui/ProgramPath.h"
#include "app/SpriteRoad.h"
#include "commands/EditorHost.h"
#include "editor/controllers/dispatch/PreferencesSheetService.h"
#include "editor/controllers/help/WebRequestService.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/StylesPanelInterface.h"
#include "sprites/export/SpriteExport.h"
#include "styles/embedded/StyleReaders.h"
#include "styles/library/DefaultsStyling.h"
#include "styles/ui/ExplorerApplyStyleSeam.h"
#include "styles/ui/StylesPanel.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

void InstallEditorServices(wxConfigBase* settingsStore)
{
    InstallCodeExtensionDialogOpener();
    // Documents opened from an IDE's inline exchange file are bound to its
    // session and claimed before the window shows them.
    swsvg::InstallDocumentServices(MakeInlineAwareDocumentServices());
    InstallInlineSessionServices();
    // The import sanitiser reads and resolves style sheets with the same
    // engine as the open road.
    swsvgstyles::InstallEmbeddedStyleReaders();
    InstallPreferencesSheetService(std::make_unique<AppPreferencesSheetService>());
    InstallWebRequestService(std::make_unique<HttpWebRequestService>());
    // Sprites open as editing sessions; pasted sprite artwork is read by the
    // sprite engine.
    InstallSpriteServices();
    // The drawing defaults capture from and apply to the open icon only.
    static swstyles::LibraryDrawingServices drawingStyles([](const void* document) {
        const qvSvgDocument* active = CurrentEditorHost().ActiveDocument();
        if (active && (document == active || document == active->GetElementModel()))
            return active->GetStyleSourceContext();
        return swstyles::StyleSourceContext();
    });
    swstyles::SetStyleLibraryServices(&drawingStyles);
    // The Styles tab: the starter libraries come from the data folder of an
    // installation, or from beside the program of a build.
    InstallStylesPanelFactory([settingsStore](wxWindow* parent, MainFrame& frame) {
        swstylesui::StylesPanelOptions styles;
        styles.config = settingsStore;
        styles.starterFolders = StarterStyleLibraryFolders();
        auto* panel = new swstylesui::StylesPanel(parent, &frame, std::move(styles));
        return StylesPanelParts{panel, panel};
    });
    // The Explorer's Apply Style batch asks the Styles dialogs for its options.
    swstylesui::InstallExplorerApplyStyleDialog();
}

void UninstallEditorServices()
{
    swsvg::InstallDocumentServices(nullptr);
    UninstallInlineSessionServices();
    InstallPreferencesSheetService(nullptr);
    InstallWebRequestService(nullptr);
    swstyles::SetStyleLibraryServices(nullptr);
    InstallStylesPanelFactory(nullptr);
    // The toolkit's image handlers go with the application.
    swsprite::InstallSpriteBitmapEncoder(nullptr);
}

}  // namespace sw
