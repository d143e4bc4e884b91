// The sprite export service of the ShapewrightCli program: the command's
// request carried over to the sprite export engine, which plans every icon
// as a standalone SVG or PNG snapshot and applies the approved plan.
#pragma once

#include "cli/commit/SpriteExport.h"

namespace swcli {

class SpriteExportProgram : public SpriteExportService {
public:
    SpriteExportPlan Plan(const sw::IconExplorerExportHooks& hooks, const SpriteExportRequest& request,
                          const std::function<bool()>& cancelRequested) override;
    sw::IconExplorerExportApplyResult Apply(const sw::IconExplorerExportHooks& hooks, const SpriteExportPlan& plan,
                                            const SpriteExportRequest& request,
                                            const std::function<bool()>& cancelRequested) override;
};

}  // namespace swcli
