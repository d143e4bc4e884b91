// A sprite that Create Sprite made and opened: what the window remembers of
// where it came from, and the entry list it shows for it.
#include "editor/controllers/documents/DocumentController.h"

#include "svg/document/qvSvgDocument.h"

namespace sw {

void DocumentController::NoteCreatedSpriteOpened(bool fromExplorerSelection, bool savedInExplorerFolder)
{
    // Attaching the sprite cleared both; they describe this document only.
    m_spriteFromExplorerSelection = fromExplorerSelection;
    m_spriteSavedInExplorerFolder = savedInExplorerFolder;
}

void DocumentController::RefreshSpriteEntryList()
{
    // The marker pass hands the control bar its icon navigation: a sprite
    // saved beside the icons it was made from steps through them like an
    // icon the Explorer opened.
    RefreshExplorerDocumentMarker();
    m_host.updateTitle();
    m_host.updateControlBar();
}

}  // namespace sw
