/*
 * Translates the command's sprite export request into the engine's request type and forwards
 * planning and applying to the engine. Planning returns the engine's plan with a numeric status
 * and the entry ids. Applying builds the engine request afresh, so it must be given the same
 * command request that the plan was made from. No state is kept between the two calls.
 */
#include "cli/main/SpriteExportProgram.h"

#include "sprites/export/SpriteExport.h"

namespace swcli {

namespace {

swsprite::SpriteExportRequest EngineRequest(const SpriteExportRequest& request)
{
    swsprite::SpriteExportRequest out;
    out.source = request.sourceText;
    out.protectedPaths = request.protectedPaths;
    // The sprite's own path and digest bind the plan to the file the command
    // read, so that an apply against another sprite is refused.
    out.context = "cli:" + request.sourcePath.string() + ":" + request.sourceSha256;
    out.allEntries = request.allEntries;
    // With allEntries set, an entry id still present in the request is dropped, so the two
    // selections cannot contradict each other.
    out.entryId = request.allEntries ? std::string() : request.entryId;
    out.format = request.png ? swsprite::SpriteExportFormat::Png : swsprite::SpriteExportFormat::Svg;
    if (request.png)
        out.sizes = request.sizes;
    out.currentColor = request.currentColor;
    out.replaceExisting = request.replaceExisting;
    out.createOutputDirectory = true;
    out.outputDirectory = request.outputFolder;
    // The flag and the path are set together; without an output file the engine goes by
    // outputDirectory.
    if (request.outputFile) {
        out.hasOutputFile = true;
        out.outputFile = *request.outputFile;
    }
    return out;
}

}  // namespace

SpriteExportPlan SpriteExportProgram::Plan(const sw::IconExplorerExportHooks& hooks, const SpriteExportRequest& request,
                                           const std::function<bool()>& cancelRequested)
{
    const swsprite::SpriteExportPlan planned = swsprite::ExportSpriteEntries(hooks, EngineRequest(request), cancelRequested);
    SpriteExportPlan result;
    result.plan = planned.plan;
    // Status 0 means planned and 3 means cancelled; any other outcome becomes 1, with the details
    // left in result.plan.
    switch (planned.plan.outcome) {
    case sw::IconExplorerExportOutcome::planned: result.status = 0; break;
    case sw::IconExplorerExportOutcome::cancelled: result.status = 3; break;
    default: result.status = 1; break;
    }
    for (const swsprite::SpriteExportOutputEntry& entry : planned.outputEntries)
        result.entryIds.push_back(entry.entryId);
    return result;
}

sw::IconExplorerExportApplyResult SpriteExportProgram::Apply(const sw::IconExplorerExportHooks& hooks,
                                                             const SpriteExportPlan& plan,
                                                             const SpriteExportRequest& request,
                                                             const std::function<bool()>& cancelRequested)
{
    // The plan's own id is passed as the separate id argument, so the two match by construction.
    return swsprite::ExportSpriteEntriesWithEngine(hooks, plan.plan, plan.plan.id, EngineRequest(request),
                                                   cancelRequested);
}

}  // namespace swcli
