/*
 * Holds the one installed host for the whole program and falls back to a default host while none
 * is installed.
 */
#include "commands/EditorHost.h"

#include "commands/SpriteWrappers.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"

namespace sw {

namespace {

std::unique_ptr<EditorHost>& InstalledEditorHost()
{
    static std::unique_ptr<EditorHost> host;
    return host;
}

}  // namespace

EditorHost& CurrentEditorHost()
{
    static EditorHost defaultHost;
    auto& installed = InstalledEditorHost();
    return installed ? *installed : defaultHost;
}

std::shared_ptr<SpriteEditingSession> EditorHost::SpriteSessionOf(const qvSvgDocument& document)
{
    return std::dynamic_pointer_cast<SpriteEditingSession>(document.GetSpriteSession());
}

std::unique_ptr<EditorHost> InstallEditorHost(std::unique_ptr<EditorHost> host)
{
    // The old host is moved out before the new one is assigned; otherwise the assignment would
    // destroy it instead of handing it to the caller.
    auto previous = std::move(InstalledEditorHost());
    InstalledEditorHost() = std::move(host);
    return previous;
}

}  // namespace sw
