/*
 * Plans and applies the export of sprite icons by handing each chosen icon to the batch export
 * engine as an SVG held in memory. ExportSpriteEntries checks the request, loads the sprite,
 * settles file names, builds one snapshot per icon and asks the engine for a plan;
 * ExportSpriteEntriesWithEngine later applies that plan and needs the same request again. Both
 * create their engine through Engine, whose callback passes a snapshot to
 * RenderSpriteExportOutput, and both identify the request by the hash from
 * BuildSpriteExportManifest. The bitmap encoder is shared by the whole process and is reached
 * under a mutex.
 */
#include "sprites/export/SpriteExport.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <mutex>
#include <set>
#include <sstream>
#include <utility>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "batch/engine/export/ExportRecovery.h"
#include "batch/options/ExportFormatNames.h"
#include "common/paint/ColorText.h"
#include "common/raster/ExportGate.h"
#include "common/text/Sha256.h"
#include "common/text/StringOutputStream.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteText.h"
#include "sprites/export/SpriteEntryXaml.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsprite {

namespace {

using Format = sw::IconExplorerExportFormat;
using Outcome = sw::IconExplorerExportOutcome;

constexpr std::size_t kExportSourceBytes = 16777216;
constexpr std::size_t kExportContextBytes = 65536;
constexpr std::size_t kExportProtectedPaths = 8191;
constexpr std::size_t kExportMaxIcons = 4096;
constexpr std::size_t kExportMaxOutputs = 8192;
constexpr std::size_t kExportMaxSizes = 32;
constexpr std::uint32_t kExportMaxSide = 2048;
// The limits are 16 MiB for one snapshot and 256 MiB for all of them, then 32 MiB for one output
// and 256 MiB for all. The snapshot limits are tested while the snapshots are built and are also
// handed to the engine.
constexpr std::uint64_t kExportSnapshotBytes = 16777216;
constexpr std::uint64_t kExportSnapshotTotal = 268435456;
constexpr std::uint64_t kExportOutputBytes = 33554432;
constexpr std::uint64_t kExportOutputTotal = 268435456;
constexpr std::size_t kExportStemBytes = 100;

constexpr const char* kInvalidOptions =
    wxTRANSLATE("Choose one exact sprite entry or all entries, a bounded frozen source, and valid output options.");
// The numbers in this message repeat kExportMaxIcons and kExportMaxOutputs and have to change
// together with them.
constexpr const char* kOutputLimit =
    wxTRANSLATE("A sprite export is limited to 4096 icons and 8192 output artifacts.");

// Guards g_encoder, which InstallSpriteBitmapEncoder may replace while another thread is
// exporting.
std::mutex g_encoderMutex;
SpriteBitmapEncoder g_encoder;

// Stands in while no encoder is installed. It handles PNG and ICO and answers other formats with a
// message that names the format.
bool HeadlessBitmap(const std::string& svg, std::uint32_t colour, const std::string& format,
                    const std::vector<std::int32_t>& sizes, std::string& bytes, std::string& message)
{
    if (format != "png" && format != "ico") {
        message = sw::ToUtf8(ComposedText(
            sw::TextNote(SW_TEXT("The {format} encoder is not available in this program.")).Value("format", format)));
        return false;
    }
    // The colour is packed with red in the highest byte, so 0xFF8000FF reads as 255, 128, 0. The
    // lowest byte is ignored and the result is opaque.
    const sw::Colour fallback(static_cast<unsigned char>(colour >> 24), static_cast<unsigned char>(colour >> 16),
                              static_cast<unsigned char>(colour >> 8), 255);
    return sw::EncodeBatchRaster(svg, fallback, format, sizes, bytes, message);
}

SpriteBitmapEncoder CurrentEncoder()
{
    // The encoder is returned as a copy, so the lock is released before encoding starts, and an
    // encoder replaced meanwhile stays alive until the running call ends.
    std::lock_guard<std::mutex> lock(g_encoderMutex);
    return g_encoder ? g_encoder : SpriteBitmapEncoder(HeadlessBitmap);
}

// A message with no form of its own in the interface language (a failure
// the program did not word).
void AddSpriteExportError(SpriteExportPlan& plan, const std::string& cause, const std::string& message)
{
    sw::IconExplorerExportDiagnostic d;
    d.code = "sprite.export." + cause;
    d.message = message;
    d.phase = "preflight";
    d.cause = cause;
    d.severity = "error";
    plan.plan.diagnostics.push_back(std::move(d));
}

// The message keeps its English, composed so that the export window can
// read it again in the interface language, and its note beside it.
void AddSpriteExportError(SpriteExportPlan& plan, const std::string& cause, const sw::TextNote& note)
{
    AddSpriteExportError(plan, cause, sw::ToUtf8(ComposedText(note)));
    // The note goes to the diagnostic the line above has just appended, so nothing may be added
    // between the two.
    plan.plan.diagnostics.back().note = note;
}

// True when every requested size becomes a file of its own. A width and height of 0 mean that no
// exact size was given.
bool IsRasterWithoutExactSize(SpriteExportFormat format, const SpriteExportRequest& request)
{
    return !IsVectorSpriteExportFormat(format) && !IsMultiSizeSpriteExportFormat(format) && request.width == 0 &&
           request.height == 0;
}

// For the sizes 16 and 32, PNG gives two files per icon, while ICO gives one that holds both. An
// exact size also gives one.
std::size_t OutputsPerEntry(const SpriteExportRequest& request)
{
    if (IsVectorSpriteExportFormat(request.format) || IsMultiSizeSpriteExportFormat(request.format) ||
        request.width != 0 || request.height != 0)
        return 1;
    return request.sizes.size();
}

// Covers what can be judged without parsing the sprite. The number of sizes is checked later in
// ExportSpriteEntries, where it is reported as an output limit and not as an invalid option.
bool OptionsValid(const SpriteExportRequest& request)
{
    const SvgCodeFormatOptions& code = request.codeFormat;
    if (request.source.empty() || request.source.size() > kExportSourceBytes)
        return false;
    if (code.decimalPlaces > 5 || code.indentSpaces < 1 || code.indentSpaces > 8 || code.compactDecimalPlaces > 5)
        return false;
    if (request.context.size() > kExportContextBytes || request.protectedPaths.size() > kExportProtectedPaths)
        return false;
    if (!SpriteExportFormatKind(request.format))
        return false;
    // An exact size needs both sides, each from 1 to 2048, an empty size list and a raster format
    // that holds a single image. A width of 64 with a height of 0 is therefore refused.
    if (request.width != 0 || request.height != 0) {
        if (IsVectorSpriteExportFormat(request.format) || IsMultiSizeSpriteExportFormat(request.format) ||
            !request.sizes.empty() || request.width < 1 || request.width > kExportMaxSide || request.height < 1 ||
            request.height > kExportMaxSide)
            return false;
    }
    // Exactly one of the two choices must be made: all entries without an id, or an id without all
    // entries. Giving both or neither is refused.
    if (request.allEntries == !request.entryId.empty())
        return false;
    // A single named file can take only one output. One PNG size passes here, two do not.
    if (request.hasOutputFile && (request.allEntries || OutputsPerEntry(request) > 1))
        return false;
    return true;
}

std::string ExportExtension(Format format)
{
    const char* extension = sw::ExportFormatExtension(format);
    // The extension includes its dot, as it is compared with path.extension() and appended
    // directly to a stem. The null test is needed because a std::string must not be built from a
    // null pointer.
    return extension ? extension : "";
}

// Writes a byte as an underscore and two hex digits, so a space becomes "_20".
std::string HexByte(unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    return {'_', kDigits[byte >> 4], kDigits[byte & 15]};
}

// Changes only ASCII letters and does not depend on the locale, so the bytes of UTF-8 characters
// pass through untouched.
std::string AsciiUpper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string AsciiLower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

std::optional<sw::IconExplorerExportFormat> SpriteExportFormatKind(SpriteExportFormat format)
{
    // There is no default case, so a compiler can warn when a new format is not mapped. A number
    // outside the enumeration falls through to the empty result, which OptionsValid uses to refuse
    // it.
    switch (format) {
    case SpriteExportFormat::Svg: return Format::SvgStandalone;
    case SpriteExportFormat::Png: return Format::Png;
    case SpriteExportFormat::SvgMinified: return Format::SvgMinified;
    case SpriteExportFormat::Xaml: return Format::Xaml;
    case SpriteExportFormat::Bmp: return Format::Bmp;
    case SpriteExportFormat::Bmp24: return Format::Bmp24;
    case SpriteExportFormat::Jpeg: return Format::Jpeg;
    case SpriteExportFormat::Gif: return Format::Gif;
    case SpriteExportFormat::Pcx: return Format::Pcx;
    case SpriteExportFormat::Pnm: return Format::Pnm;
    case SpriteExportFormat::Tga: return Format::Tga;
    case SpriteExportFormat::Tiff: return Format::Tiff;
    case SpriteExportFormat::Xpm: return Format::Xpm;
    case SpriteExportFormat::Ico: return Format::Ico;
    case SpriteExportFormat::Icns: return Format::Icns;
    }
    return std::nullopt;
}

std::string SpriteExportFormatName(SpriteExportFormat format)
{
    if (format == SpriteExportFormat::Svg)
        return "svg";
    const auto kind = SpriteExportFormatKind(format);
    return kind ? sw::ExportFormatName(*kind) : "unknown";
}

bool IsVectorSpriteExportFormat(SpriteExportFormat format)
{
    return format == SpriteExportFormat::Svg || format == SpriteExportFormat::SvgMinified ||
           format == SpriteExportFormat::Xaml;
}

// These formats keep all requested sizes in one file, so the size list does not multiply the
// outputs.
bool IsMultiSizeSpriteExportFormat(SpriteExportFormat format)
{
    return format == SpriteExportFormat::Ico || format == SpriteExportFormat::Icns;
}

bool SpriteExportPathMatchesFormat(SpriteExportFormat format, const std::filesystem::path& path)
{
    const auto kind = SpriteExportFormatKind(format);
    if (!kind)
        return false;
    // The comparison ignores ASCII case, so "ICON.PNG" matches PNG. JPEG and TIFF are also
    // accepted under their longer spellings.
    const std::string extension = AsciiLower(path.extension().string());
    return extension == ExportExtension(*kind) || (*kind == Format::Jpeg && extension == ".jpeg") ||
           (*kind == Format::Tiff && extension == ".tiff");
}

// Passing an empty encoder brings HeadlessBitmap back into use.
void InstallSpriteBitmapEncoder(SpriteBitmapEncoder encoder)
{
    std::lock_guard<std::mutex> lock(g_encoderMutex);
    g_encoder = std::move(encoder);
}

std::string ManifestPathText(const std::filesystem::path& path)
{
    // On this platform a path already is its bytes, and a backslash is an
    // ordinary file-name byte that must stay as it is.
    return path.string();
}

// Writes the request as one text, which BuildSpriteExportManifest hashes. A new option that
// affects the output has to be written here too, or the key would stay the same when that option
// changes. Quoting the id, context and paths keeps a colon or line break inside them from passing
// for a separator.
std::string SpriteExportManifestText(const SpriteExportRequest& request)
{
    std::ostringstream out;
    // The global locale could group digits and write 1024 as "1,024", which would give the same
    // request a different key.
    out.imbue(std::locale::classic());
    const SvgCodeFormatOptions& code = request.codeFormat;
    // A quoted manipulator holds a reference to its text: each path is
    // written while its manifest form is alive.
    const auto path = [&out](const std::filesystem::path& p) -> std::ostream& {
        const std::string text = ManifestPathText(p);
        return out << std::quoted(text, '"', '\\');
    };
    out << "Shapewright.SpriteExport.1\n";
    out << std::quoted(request.context, '"', '\\') << '\n';
    // The source enters by its length and hash, so the manifest stays short even for a source of
    // many megabytes.
    out << static_cast<std::uint64_t>(request.source.size()) << ':' << sw::Sha256Hex(request.source) << '\n';
    out << (request.allEntries ? 1 : 0) << ':' << std::quoted(request.entryId, '"', '\\') << ':'
        << static_cast<std::int32_t>(request.format) << ':' << request.currentColor << ':'
        << (request.replaceExisting ? 1 : 0) << ':' << (request.createOutputDirectory ? 1 : 0) << ':';
    path(request.outputDirectory) << '\n';
    // No rounding is -1, as the preference writes it.
    out << (code.unrounded ? -1 : static_cast<std::int32_t>(code.decimalPlaces)) << ':'
        << (code.writeGeneratorComment ? 1 : 0) << ':'
        << (code.indent ? 1 : 0) << ':' << static_cast<std::int32_t>(code.indentSpaces) << '\n';
    // The sizes 16 and 32 are written as "16,32,", an exact size of 64 by 48 as "exact:64:48".
    for (const std::int32_t size : request.sizes)
        out << size << ',';
    if (request.width != 0 || request.height != 0)
        out << "exact:" << static_cast<std::int32_t>(request.width) << ':' << static_cast<std::int32_t>(request.height);
    // The compact precision counts only for the two formats that use it, so changing it leaves the
    // key of a PNG export as it was.
    if (request.format == SpriteExportFormat::SvgMinified || request.format == SpriteExportFormat::Xaml)
        out << "precision:" << static_cast<std::int32_t>(code.compactDecimalPlaces);
    out << '\n';
    out << (request.hasOutputFile ? 1 : 0);
    if (request.hasOutputFile) {
        out << ':';
        path(request.outputFile);
    }
    out << '\n';
    out << (request.editorDocument ? 1 : 0);
    if (request.editorDocument) {
        out << ':';
        path(*request.editorDocument);
    }
    for (const std::filesystem::path& p : request.protectedPaths) {
        out << '\n';
        path(p);
    }
    return out.str();
}

sw::IconExplorerExportContext BuildSpriteExportManifest(const SpriteExportRequest& request)
{
    sw::IconExplorerExportContext identity;
    sw::IconExplorerExportGrants grants;
    grants.protectedPaths = request.protectedPaths;
    // The document open in the editor is handed over as one more protected path, next to those the
    // request lists.
    if (request.editorDocument)
        grants.protectedPaths.push_back(*request.editorDocument);
    identity.grants = std::move(grants);
    // Equal requests give equal keys, which is what ties applying a plan to the request it was
    // made from.
    identity.sourceContextKey = sw::Sha256Hex(SpriteExportManifestText(request));
    return identity;
}

// Builds a pure ASCII file name from an id by escaping each byte outside letters, digits, dash,
// dot and underscore: "a b/c" becomes "a_20b_2Fc". Underscores are kept, so the ids "a b" and
// "a_20b" share a stem; the caller has to make the names unique.
std::string MakeSpriteExportFileStem(const std::string& id)
{
    std::string stem;
    for (const char c : id) {
        const bool plain = c == '-' || c == '.' || c == '_' || (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') ||
                           (c >= 'a' && c <= 'z');
        stem += plain ? std::string(1, c) : HexByte(static_cast<unsigned char>(c));
    }
    // Windows drops a dot at the end of a file name, so "home." becomes "home_2E".
    if (!stem.empty() && stem.back() == '.') {
        stem.pop_back();
        stem += "_2E";
    }
    // Windows reserves these device names in any letter case and even with an extension, so only
    // the part before the first dot is compared, in upper case. The id "con.small" ends up as
    // "icon-con.small".
    const std::string device = AsciiUpper(stem.substr(0, stem.find('.')));
    const bool reserved = device == "CON" || device == "PRN" || device == "AUX" || device == "NUL" ||
                          (device.size() == 4 && (device.rfind("COM", 0) == 0 || device.rfind("LPT", 0) == 0) &&
                           device[3] >= '1' && device[3] <= '9');
    // The prefix also gives an empty id a name and keeps a leading dot from making the file hidden
    // on Unix-like systems.
    if (stem.empty() || stem.front() == '.' || reserved)
        stem = "icon-" + stem;
    // 88 bytes, a dash and 11 hash digits make exactly 100. The hash covers the whole id, so long
    // ids that differ only after the cut still get different names. The stem is ASCII by now, so
    // cutting by bytes cannot split a character.
    if (stem.size() > kExportStemBytes)
        stem = stem.substr(0, 88) + "-" + sw::Sha256Hex(id).substr(0, 11);
    return stem;
}

// The two text formats are finished from the snapshot directly; anything else is treated as a
// raster and goes through the tree to the bitmap encoder.
bool RenderSpriteExportOutput(const SvgCodeFormatOptions& options, const std::string& content,
                              sw::IconExplorerExportFormat format, const std::vector<std::int32_t>& sizes,
                              std::uint32_t currentColor, std::string& output, std::string& error)
{
    // The snapshot was already formatted with the compact options during planning, so only what
    // stands before the root element and the line breaks at the end are removed here.
    if (format == Format::SvgMinified) {
        const std::size_t start = content.find("<svg");
        if (content.size() <= 3 || start == std::string::npos) {
            error = wxTRANSLATE("The compact SVG has no root element.");
            return false;
        }
        std::string text = content.substr(start);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        output = std::move(text);
        return true;
    }
    if (format == Format::Xaml)
        return WriteSpriteEntryXaml(content, options, output, error);
    wxXmlDocument document;
    {
        wxLogNull quiet;
        if (!swsvg::LoadXmlTreeInOnePass(content, document, true) || !document.GetRoot()) {
            error = wxTRANSLATE("The standalone raster snapshot could not be parsed.");
            return false;
        }
    }
    // With visible overflow the root does not clip drawing that reaches past its viewport. The
    // existing attribute has to go first, because adding a second one would make the XML
    // ill-formed.
    document.GetRoot()->DeleteAttribute("overflow");
    document.GetRoot()->AddAttribute("overflow", "visible");
    sw::StringOutputStream stream;
    bool saved = false;
    {
        wxLogNull quiet;
        saved = document.Save(stream, wxXML_NO_INDENTATION);
    }
    if (!saved) {
        error = wxTRANSLATE("The standalone raster snapshot could not be serialized.");
        return false;
    }
    // The low byte is the alpha and is forced to 255, so 0x33669980 is passed on as 0x336699FF.
    return CurrentEncoder()(stream.TakeText(), (currentColor & 0xFFFFFF00u) | 0xFFu, sw::ExportFormatName(format), sizes,
                            output, error);
}

// The callback keeps its own copy of the options, because the returned engine can outlive the
// reference passed in here.
sw::IconExplorerBatchExport Engine(const sw::IconExplorerExportHooks& hooks, const SvgCodeFormatOptions& options)
{
    sw::IconExplorerExportRenderCallback render =
        [options](const std::filesystem::path&, const std::string& bytes, sw::IconExplorerExportFormat format,
                  const std::vector<std::int32_t>& sizes, std::uint32_t colour, std::string& output,
                  std::string& message) {
            return RenderSpriteExportOutput(options, bytes, format, sizes, colour, output, message);
        };
    return sw::IconExplorerBatchExport(std::move(render), hooks, {}, {});
}

// The checks go from the request alone to the parsed sprite and then to the snapshots. A failed
// check adds its diagnostic and ends the call, so later steps may rely on everything tested before
// them.
SpriteExportPlan ExportSpriteEntries(const sw::IconExplorerExportHooks& hooks, const SpriteExportRequest& request,
                                     const std::function<bool()>& cancel)
{
    SpriteExportPlan result;
    // Starting as rejected lets the early returns below leave without setting an outcome;
    // cancelling is the one that sets its own.
    result.plan.outcome = Outcome::rejected;
    try {
        if (!OptionsValid(request)) {
            AddSpriteExportError(result, "invalid_options", sw::TextNote(kInvalidOptions));
            return result;
        }
        const wxString text = wxString::FromUTF8(request.source.data(), request.source.size());
        // Invalid bytes make the conversion return an empty string. Comparing the text converted
        // back also catches a source that changed on the way, so the sprite that is loaded is
        // exactly the one hashed in the manifest.
        if (text.empty() || sw::ToUtf8(text) != request.source) {
            AddSpriteExportError(result, "invalid_source",
                                 sw::TextNote(wxTRANSLATE("The sprite source is not valid UTF-8.")));
            return result;
        }
        Source sprite;
        wxString loadError;
        if (sprite.Load(text, &loadError) != Source::LoadResult::Loaded) {
            AddSpriteExportError(result, "invalid_source",
                                 loadError.empty()
                                     ? sw::TextNote(wxTRANSLATE("The source is not an SVG sprite document."))
                                     : ReasonNote(loadError));
            return result;
        }
        const std::vector<Entry>& entries = sprite.Entries();
        std::vector<std::size_t> selected;
        // Positions are collected instead of entries, because the file stems and the snapshot
        // calls below use the same index.
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (request.allEntries || sw::ToUtf8(entries[i].id) == request.entryId)
                selected.push_back(i);
        if (selected.empty()) {
            AddSpriteExportError(
                result, "entry_not_found",
                sw::TextNote(wxTRANSLATE("The selected sprite entry does not exist, or the sprite is empty.")));
            return result;
        }
        result.plan.requestedInputCount = selected.size();

        const bool perSize = IsRasterWithoutExactSize(request.format, request);
        bool withinLimits = selected.size() <= kExportMaxIcons;
        // Dividing the limit avoids a product that could overflow, and testing for an empty list
        // first avoids dividing by zero. With 32 sizes at most 256 icons fit, and with 4096 icons
        // at most 2 sizes.
        if (perSize)
            withinLimits = withinLimits && !request.sizes.empty() && request.sizes.size() <= kExportMaxSizes &&
                           selected.size() <= kExportMaxOutputs / request.sizes.size();
        // Such a format writes one file per icon, so only the length of the size list needs a
        // limit here.
        if (IsMultiSizeSpriteExportFormat(request.format))
            withinLimits = withinLimits && !request.sizes.empty() && request.sizes.size() <= kExportMaxSizes;
        if (!withinLimits) {
            AddSpriteExportError(result, "output_limit", sw::TextNote(kOutputLimit));
            return result;
        }

        bool protectedFound = false;
        // The loop goes through all selected icons before giving up, so one attempt reports every
        // icon that blocks the export.
        for (const std::size_t index : selected) {
            ++result.plan.reviewedInputCount;
            if (!entries[index].previewable) {
                AddSpriteExportError(result, "protected_entry",
                                     sw::TextNote(SW_TEXT("Icon '{icon}' cannot be exported safely: {reason}"))
                                         .Value("icon", sw::ToUtf8(entries[index].id))
                                         .Part("reason", ReasonNote(entries[index].reason)));
                protectedFound = true;
            }
        }
        if (protectedFound)
            return result;

        // Stems are settled for all entries, not just the selected ones, so an icon gets the same
        // file name whether it is exported alone or with the rest.
        std::vector<std::string> stems(entries.size());
        std::set<std::string> taken;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const std::string stem = MakeSpriteExportFileStem(sw::ToUtf8(entries[i].id));
            std::string candidate = stem;
            // Names are compared in lower case because "Home" and "home" are one file on a
            // case-insensitive file system; the second becomes "home-2". The loop also passes over
            // a numbered name that another icon already holds: the ids "a", "a-2" and "A" give
            // "a", "a-2" and "A-3".
            for (unsigned n = 2; taken.count(AsciiLower(candidate)); ++n)
                candidate = stem + "-" + std::to_string(n);
            taken.insert(AsciiLower(candidate));
            stems[i] = candidate;
        }

        // The value is there, since OptionsValid has refused formats without one.
        const Format format = *SpriteExportFormatKind(request.format);
        sw::IconExplorerExportRequest engineRequest;
        sw::IconExplorerExportOptions& options = engineRequest.options;
        std::filesystem::path folder = request.outputDirectory;
        // A named file decides the folder. A directory given as well must agree with it after
        // normalization, which works on the path text alone: "out/./icons" and "out/icons" count
        // as equal.
        if (request.hasOutputFile) {
            folder = request.outputFile.parent_path();
            if (!request.outputDirectory.empty() &&
                request.outputDirectory.lexically_normal() != folder.lexically_normal()) {
                AddSpriteExportError(result, "invalid_options",
                                     sw::TextNote(wxTRANSLATE("An explicit output file and output directory "
                                                              "must refer to the same directory.")));
                return result;
            }
        }
        options.outputFolder = folder;
        options.pngSizes = perSize && format == Format::Png ? request.sizes : std::vector<std::int32_t>{};
        engineRequest.context = BuildSpriteExportManifest(request);
        options.standaloneSvg = format == Format::SvgStandalone;
        // True for everything but plain SVG and PNG with a size list. A PNG with an exact size
        // therefore takes this route, while one with the sizes 16 and 32 goes through pngSizes.
        options.memoryFormats = !(format == Format::SvgStandalone || (format == Format::Png && perSize));
        options.currentColor = request.currentColor;
        options.replaceExisting = request.replaceExisting;
        options.createDirectories = request.createOutputDirectory;
        options.renderPreviews = false;
        options.sourceByteLimit = kExportSnapshotBytes;
        options.sourceTotalByteLimit = kExportSnapshotTotal;
        options.outputByteLimit = kExportOutputBytes;
        options.outputTotalByteLimit = kExportOutputTotal;
        // The compact form has its own precision and no indentation or generator comment. The
        // changes are made on a copy, so the request that is hashed and given to the engine
        // callback stays as the caller sent it.
        SvgCodeFormatOptions snapshotOptions = request.codeFormat;
        if (format == Format::SvgMinified) {
            snapshotOptions.decimalPlaces = request.codeFormat.compactDecimalPlaces;
            snapshotOptions.unrounded = false;
            snapshotOptions.indent = false;
            snapshotOptions.writeGeneratorComment = false;
        }

        std::uint64_t total = 0;
        const std::string extension = ExportExtension(format);
        for (const std::size_t index : selected) {
            // Asked once per icon, before its snapshot is built. An empty function is allowed and
            // means the loop cannot be cancelled.
            if (cancel && cancel()) {
                result.plan.outcome = Outcome::cancelled;
                return result;
            }
            const std::string id = sw::ToUtf8(entries[index].id);
            wxString snapshot, error;
            bool built = false;
            // The SVG formats take text written with the code options. XAML and the rasters take
            // the resolved appearance, where the last argument is true for XAML alone.
            if (format == Format::SvgStandalone || format == Format::SvgMinified)
                built = sprite.FormatStandaloneEntrySvg(index, snapshot, &error, snapshotOptions);
            else
                built = sprite.ResolveEntryAppearance(index, snapshot, &error, format == Format::Xaml);
            if (!built) {
                AddSpriteExportError(result, "protected_entry",
                                     sw::TextNote(SW_TEXT("Icon '{icon}': {reason}"))
                                         .Value("icon", id)
                                         .Part("reason", ReasonNote(error)));
                return result;
            }
            std::string bytes = sw::ToUtf8(snapshot);
            total += bytes.size();
            // The running total covers this snapshot too, so the loop stops at the first icon that
            // crosses either limit.
            if (bytes.size() > kExportSnapshotBytes || total > kExportSnapshotTotal) {
                AddSpriteExportError(
                    result, "input_limit",
                    sw::TextNote(wxTRANSLATE("Projected sprite entries exceed the export snapshot byte limit.")));
                return result;
            }
            // Read before the push, the size is the index the new source is about to get, and the
            // destinations below refer to their source by it.
            const std::uint64_t input = engineRequest.memorySources.size();
            engineRequest.memorySources.push_back({stems[index] + ".svg", std::move(bytes)});
            result.entryIds.push_back(id);
            const auto destination = [&](std::vector<std::int32_t> sizes, const std::string& name) {
                // A named file replaces the generated name. OptionsValid allows one only with a
                // single entry id and at most one output per entry.
                const std::filesystem::path target = request.hasOutputFile ? request.outputFile : folder / name;
                options.destinations.push_back({input, format, std::move(sizes), target});
            };
            if (IsVectorSpriteExportFormat(request.format)) {
                destination({}, stems[index] + extension);
            } else if (IsMultiSizeSpriteExportFormat(request.format)) {
                destination(request.sizes, stems[index] + extension);
            } else if (!perSize) {
                const std::string w = std::to_string(request.width), h = std::to_string(request.height);
                destination({static_cast<std::int32_t>(request.width), static_cast<std::int32_t>(request.height)},
                            stems[index] + "_" + w + "x" + h + extension);
            } else {
                for (const std::int32_t s : request.sizes) {
                    const std::string side = std::to_string(s);
                    // PNG takes the side once, the other rasters take width and height. Size 32 of
                    // the icon "home" is written to "home_32x32.png" with {32}, and to the same
                    // stem as BMP with {32, 32}.
                    destination(format == Format::Png ? std::vector<std::int32_t>{s} : std::vector<std::int32_t>{s, s},
                                stems[index] + "_" + side + "x" + side + extension);
                }
            }
        }

        const sw::IconExplorerBatchExport engine = Engine(hooks, request.codeFormat);
        const std::vector<std::string> entryIds = std::move(result.entryIds);
        // Recovery runs before planning, and its diagnostics are kept apart from those of the
        // plan.
        result.recovery = sw::RecoverBeforeExportPlan(engineRequest, false).diagnostics;
        // This replaces the whole plan, so the outcome and the counts set above survive only on
        // the early returns.
        result.plan = engine.Plan(engineRequest, cancel);
        result.entryIds = entryIds;
        // Links each output to its icon, as one source can lead to several outputs: with two PNG
        // sizes, outputs 0 and 1 both name the first icon. An input index beyond the list gives an
        // empty id.
        for (std::size_t i = 0; i < result.plan.outputs.size(); ++i) {
            const std::uint64_t input = result.plan.outputs[i].inputIndex;
            result.outputEntries.push_back({i, input < entryIds.size() ? entryIds[input] : std::string()});
        }
        return result;
    } catch (const std::exception& failure) {
        // Set again because the exception may come after the engine's plan has replaced the first
        // outcome.
        result.plan.outcome = Outcome::rejected;
        AddSpriteExportError(result, "service_failed", failure.what());
        return result;
    }
}

// The context is built anew from the request given here, so a request changed since planning
// reaches the engine with a different key than the one the plan was made with.
sw::IconExplorerExportApplyResult ExportSpriteEntriesWithEngine(const sw::IconExplorerExportHooks& hooks,
                                                                const sw::IconExplorerExportPlan& plan,
                                                                const std::string& planId,
                                                                const SpriteExportRequest& request,
                                                                const std::function<bool()>& progress)
{
    try {
        const sw::IconExplorerBatchExport engine = Engine(hooks, request.codeFormat);
        return engine.Apply(plan, planId, BuildSpriteExportManifest(request), progress);
    } catch (const std::exception& failure) {
        sw::IconExplorerExportApplyResult result;
        result.outcome = Outcome::rejected;
        // Filled in by hand, because AddSpriteExportError writes into a SpriteExportPlan and marks
        // the phase as preflight, while a failure here belongs to the commit.
        sw::IconExplorerExportDiagnostic d;
        d.code = "sprite.export.service_failed";
        d.message = failure.what();
        d.phase = "commit";
        d.cause = "service_failed";
        result.diagnostics.push_back(std::move(d));
        return result;
    }
}

}  // namespace swsprite
