/*
 * Connects the document services, the sprite engine and the editor's document road to the IDE's
 * inline sessions. Two small adapters forward to one lookup, so a path gets its session context by
 * the same rule whether it is opened as a document or as a sprite.
 */
#include "app/InlineSessions.h"

#include <optional>

#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/MainFrame.h"
#include "ide/InlineDescriptor.h"
#include "ide/InlineSessionClaim.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/DocumentServices.h"

namespace sw {

namespace {

// Changes only the session lookup; everything else stays as the base class does it.
class InlineAwareDocumentServices : public GuiDocumentServices {
public:
    std::optional<swsvg::InlineSvgContext> FindInlineSvgContextForFile(const wxString& path) override
    {
        return swide::FindInlineSvgContextForFile(path);
    }
};

class InlineSpriteBinding : public swsprite::InlineSvgContextFinder {
public:
    std::optional<swsvg::InlineSvgContext> FindInlineSvgContextForFile(const wxString& path) const override
    {
        return swide::FindInlineSvgContextForFile(path);
    }
};

}  // namespace

// The caller owns the result and installs it itself.
std::unique_ptr<swsvg::DocumentServices> MakeInlineAwareDocumentServices()
{
    return std::make_unique<InlineAwareDocumentServices>();
}

void InstallInlineSessionServices()
{
    swsprite::InstallInlineSvgContextFinder(std::make_unique<InlineSpriteBinding>());
    InstallInlineSessionRoadService(std::make_unique<swide::InlineSessionRoad>());
}

// Clears both seams filled by InstallInlineSessionServices; the document services are taken back
// separately.
void UninstallInlineSessionServices()
{
    swsprite::InstallInlineSvgContextFinder(nullptr);
    InstallInlineSessionRoadService(nullptr);
}

}  // namespace sw
