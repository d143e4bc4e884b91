#include "commands/EditorHost.h"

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

std::unique_ptr<EditorHost> InstallEditorHost(std::unique_ptr<EditorHost> host)
{
    auto previous = std::move(InstalledEditorHost());
    InstalledEditorHost() = std::move(host);
    return previous;
}

}  // namespace sw
