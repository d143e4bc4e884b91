// Icons of a symbol sprite written as files of their own (standalone SVG,
// minified SVG, XAML, bitmaps, ICO, ICNS) through the batch export engine,
// in two steps: ExportSpriteEntries checks the request, builds one
// in-memory snapshot per icon, names every output and lets the engine plan
// it, writing nothing; ExportSpriteEntriesWithEngine applies an approved
// plan, which the engine stages, verifies against the plan and commits.
// The sprite itself is never changed.
//
// Callers may rely on:
// - Every failure of planning is a diagnostic in the returned plan (code
//   "sprite.export." + cause, phase "preflight", severity "error"); no
//   standard exception leaves either operation.
// - A request planned and the same request applied give the same bytes: the
//   render hook is a pure function of the snapshot and the options.
// - The manifest that binds a plan to its request is built in memory and
//   hashed, never written.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecords.h"
#include "sprites/engine/SpriteStandalone.h"

namespace swsprite {

enum class SpriteExportFormat : std::int32_t {
    Svg = 0,
    Png = 1,
    SvgMinified = 2,
    Xaml = 3,
    Bmp = 4,
    Bmp24 = 5,
    Jpeg = 6,
    Gif = 7,
    Pcx = 8,
    Pnm = 9,
    Tga = 10,
    Tiff = 11,
    Xpm = 12,
    Ico = 13,
    Icns = 14,
};

std::optional<sw::IconExplorerExportFormat> SpriteExportFormatKind(SpriteExportFormat format);
std::string SpriteExportFormatName(SpriteExportFormat format);
bool IsVectorSpriteExportFormat(SpriteExportFormat format);
bool IsMultiSizeSpriteExportFormat(SpriteExportFormat format);
bool SpriteExportPathMatchesFormat(SpriteExportFormat format, const std::filesystem::path& path);

struct SpriteExportRequest {
    std::string source;  // UTF-8, 1 to 16,777,216 bytes
    std::optional<std::filesystem::path> editorDocument;
    std::vector<std::filesystem::path> protectedPaths;  // at most 8,191
    std::string context;                                // at most 65,536 bytes
    bool allEntries = false;
    std::string entryId;  // empty exactly when allEntries
    SpriteExportFormat format = SpriteExportFormat::Svg;
    std::vector<std::int32_t> sizes;
    std::filesystem::path outputDirectory;
    std::filesystem::path outputFile;
    bool hasOutputFile = false;
    std::uint32_t currentColor = 0x000000FFu;  // 0xRRGGBBAA
    bool replaceExisting = false;
    bool createOutputDirectory = false;
    SvgCodeFormatOptions codeFormat;
    std::uint32_t width = 0;  // one exact raster size, or both 0
    std::uint32_t height = 0;
};

struct SpriteExportOutputEntry {
    std::size_t outputIndex = 0;
    std::string entryId;
};

struct SpriteExportPlan {
    sw::IconExplorerExportPlan plan;
    std::vector<std::string> entryIds;  // per engine input
    std::vector<SpriteExportOutputEntry> outputEntries;
    // Staging folders of killed exports found in the output folder and put
    // right before planning (interrupted_export_* warnings).
    std::vector<sw::IconExplorerExportDiagnostic> recovery;
};

// What the non-SVG, non-XAML formats are rendered with: SVG text, the
// opaque currentColor (0xRRGGBBAA), the engine format's name and the sizes.
// The default encodes png and ico headless and refuses the toolkit formats;
// a program with the GUI toolkit installs one that encodes them all.
using SpriteBitmapEncoder = std::function<bool(const std::string& svg, std::uint32_t colour, const std::string& format,
                                               const std::vector<std::int32_t>& sizes, std::string& bytes,
                                               std::string& message)>;
void InstallSpriteBitmapEncoder(SpriteBitmapEncoder encoder);

// "Shapewright.SpriteExport.1" and the request, line by line; the identity
// carries its SHA-256 and the protected paths.
std::string SpriteExportManifestText(const SpriteExportRequest& request);
sw::IconExplorerExportContext BuildSpriteExportManifest(const SpriteExportRequest& request);
// The path's UTF-8 bytes with every backslash a slash.
std::string ManifestPathText(const std::filesystem::path& path);

// Base-name stem of an icon's files, portable across file systems.
std::string MakeSpriteExportFileStem(const std::string& id);

bool RenderSpriteExportOutput(const SvgCodeFormatOptions& options, const std::string& content,
                              sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                              std::uint32_t currentColor, std::string& output, std::string& error);

sw::IconExplorerBatchExport Engine(const sw::IconExplorerExportHooks& hooks, const SvgCodeFormatOptions& options);

SpriteExportPlan ExportSpriteEntries(const sw::IconExplorerExportHooks& hooks, const SpriteExportRequest& request,
                                     const std::function<bool()>& cancel);
sw::IconExplorerExportApplyResult ExportSpriteEntriesWithEngine(const sw::IconExplorerExportHooks& hooks,
                                                                const sw::IconExplorerExportPlan& plan,
                                                                const std::string& planId,
                                                                const SpriteExportRequest& request,
                                                                const std::function<bool()>& progress);

}  // namespace swsprite
