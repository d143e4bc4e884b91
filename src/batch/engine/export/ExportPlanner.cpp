// Planning of an export job: option rules, paths, grants, frozen inputs, then
// every output named, checked and generated once.
#include <algorithm>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "batch/engine/export/ExportChecks.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportFingerprint.h"
#include "batch/engine/export/ExportPaths.h"
#include "batch/engine/export/ExportRenderCache.h"
#include "batch/engine/export/ExportWorkAhead.h"
#include "batch/options/BatchStyleSnapshot.h"
#include "common/text/Sha256.h"
#include "platform/FileIo.h"
#include "svg/document/BatchInputChecks.h"

namespace sw {

namespace {

using Format = IconExplorerExportFormat;
namespace fs = std::filesystem;

// Work the workers do ahead of a loop that takes the results in order: an
// item whose work threw is reset, so that the loop does it again in turn
// and meets the failure where one thread would.
template <typename Result, typename Work>
std::function<void(std::size_t)> RedoneInTurnOnThrow(std::vector<Result>& results, const Work& work)
{
    // The returned function keeps references to both arguments, so the results vector and the work
    // callable must outlive the ExportWorkAhead that runs it; callers declare both before it.
    // Passing a temporary lambda would leave a dangling reference. A reset result has done ==
    // false, which is the flag the callers' loops test before they repeat the item themselves.
    return [&results, &work](std::size_t i) {
        try {
            work(i);
        } catch (...) {
            results[i] = Result{};
        }
    };
}

// CheckOptionRules folds its findings into one flag and reports this single text, so the message
// has to cover each kind of bad option at once.
constexpr const char* kOptionRules =
    SW_TEXT("Select SVG sources and valid PNG/ICO sizes, SVG versions, or one SVG transformation; do not mix output "
            "modes. Filename suffixes must be safe fragments or empty.");

// Changes the 26 ASCII capitals and leaves other bytes as they are, so UTF-8 sequences survive and
// the result does not depend on the locale.
std::string LowerAscii(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

// Includes the dot: "Icon.SVG" gives ".svg" and a name without an extension gives an empty string.
// Comparisons with the result must use lower-case text with the dot.
std::string LowerExtension(const fs::path& path)
{
    return LowerAscii(path.extension().string());
}

// At most 32 entries of 1..limit, none twice; sorted as a side effect.
bool IsValidSizeList(std::vector<std::int32_t>& sizes, std::int32_t limit)
{
    if (sizes.size() > 32)
        return false;
    // Sorting puts equal sizes side by side, so one look back finds a duplicate: {48, 16, 48}
    // becomes {16, 48, 48} and fails at i = 2. The new order also matters to PlanOutput, which
    // compares size lists with ==, so a request and its destination must both have passed through
    // here. An empty list is accepted; a caller that needs a size tests for that itself.
    std::sort(sizes.begin(), sizes.end());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (sizes[i] < 1 || sizes[i] > limit || (i > 0 && sizes[i] == sizes[i - 1]))
            return false;
    }
    return true;
}

// The suffix is judged behind a sample stem because it ends up behind a real one: "_dark" is
// tested as "icon_dark". A rule about how a name ends, such as no trailing dot, therefore applies
// to the suffix, while a rule about whole names does not strike a suffix that merely looks like
// one.
bool SafeFragment(const std::string& suffix)
{
    return IsSafeFileNameComponent("icon" + suffix);
}

bool ExtensionMatchesFormat(Format format, const std::string& extension)
{
    // The pointer can be null for a format without an extension of its own, and comparing a
    // std::string with null is undefined, so it is tested first. Beyond the format's own
    // extension, the long spellings ".jpeg" and ".tiff" are accepted. The caller passes the
    // extension already in lower case.
    const char* own = ExportFormatExtension(format);
    if (own && extension == own)
        return true;
    return (format == Format::Jpeg && extension == ".jpeg") || (format == Format::Tiff && extension == ".tiff");
}

// One flag for each kind of output a request can ask for. The HasValid... functions below use them
// to refuse mixtures; a new mode needs a flag here, a value in ModesOf and a term in those
// exclusion lists.
struct Modes {
    bool png, ico, versions, geometry, outline, gradient, overlay, optimize, style, fileTransform;
};

Modes ModesOf(const IconExplorerExportOptions& o, const IconExplorerExportRequest& request)
{
    // The values are matched to the fields of Modes by position, and since they are all bool, a
    // swapped pair would compile without complaint. The overlay flag is also set by an overlay
    // list that came without overlay options, so such a request still counts as an overlay job
    // until HasValidOverlays refuses it.
    return {!o.pngSizes.empty(),       !o.icoSizes.empty(),         !o.versions.empty(),
            o.geometry.has_value(),    o.outline,                   o.autoGradient.has_value(),
            o.overlay.has_value() || !request.overlays.empty(),     o.optimize.has_value(),
            o.style.has_value(),       !o.fileTransform.empty()};
}

// Versions carry their own suffixes, so the common suffix has to be empty. A request holds at most
// three of them, with no format and no suffix used twice.
bool HasValidVersions(IconExplorerExportOptions& o, const Modes& m)
{
    if (!m.versions)
        return true;
    if (o.versions.size() > 3 || m.png || m.ico || !o.suffix.empty() || m.geometry || m.outline || m.gradient ||
        m.overlay || m.optimize || m.style || m.fileTransform)
        return false;
    std::set<Format> formats;
    // The file name of a version is the stem, its suffix and ".svg", so two versions with one
    // suffix would claim the same file. Catching that here gives an option error before any source
    // has been read, instead of a collision in PlanOutput.
    std::set<std::string> suffixes;
    for (const IconExplorerExportVersion& v : o.versions) {
        if (!IsVersionFormat(v.format) || !formats.insert(v.format).second || !SafeFragment(v.suffix) ||
            !suffixes.insert(PathKey(v.suffix)).second)
            return false;
    }
    // The order of the formats in the enum becomes the order of the outputs, so two requests that
    // list the same versions differently produce the same sequence. It sorts the plan's copy of
    // the options; the request is const.
    std::sort(o.versions.begin(), o.versions.end(),
              [](const auto& a, const auto& b) { return static_cast<int>(a.format) < static_cast<int>(b.format); });
    return true;
}

bool HasValidGeometry(const IconExplorerExportOptions& o, const Modes& m)
{
    return !m.geometry || (o.geometry->IsValid() && !m.png && !m.ico && !m.versions && !m.outline && !m.gradient &&
                           !m.overlay && !m.optimize && !m.style && !m.fileTransform);
}

// Outline and gradient share this check because they exclude each other as well as the other
// modes. With neither chosen there is nothing to test and the gradient options are not read.
bool HasValidPaint(const IconExplorerExportOptions& o, const Modes& m)
{
    if (!m.outline && !m.gradient)
        return true;
    if ((m.outline && m.gradient) || m.png || m.ico || m.versions || m.geometry || m.overlay || m.optimize ||
        m.style || m.fileTransform)
        return false;
    if (m.gradient) {
        const IconExplorerBatchAutoGradientOptions& g = *o.autoGradient;
        // The casts to unsigned make one comparison cover both ends of a range: an angle of -1
        // becomes 4294967295 and fails the test against 359, just as 360 does. A colour left over
        // while conversion is off is refused too, so it must be 0 in that case.
        if (static_cast<std::uint32_t>(g.target) > 2 || static_cast<std::uint32_t>(g.type) > 1 ||
            static_cast<std::uint32_t>(g.angle) > 359 || g.force < 1 || g.force > 50 || g.currentColor > 0xFFFFFFu ||
            (!g.convertCurrentColor && g.currentColor != 0))
            return false;
    }
    return true;
}

bool HasValidOverlays(const IconExplorerExportRequest& request, const IconExplorerExportOptions& o, const Modes& m)
{
    // Overlay options and the overlay list must come together or not at all. AdmitOverlays relies
    // on this: it divides by the number of overlays, which is nonzero once this check has passed
    // with the options set.
    if (!o.overlay)
        return request.overlays.empty();
    if (!o.overlay->IsValid() || request.overlays.empty() || request.overlays.size() > 10000 || m.png || m.ico ||
        m.versions || m.geometry || m.outline || m.gradient || m.optimize || m.style || m.fileTransform ||
        !o.suffix.empty())
        return false;
    return std::all_of(request.overlays.begin(), request.overlays.end(),
                       [](const auto& overlay) { return SafeFragment(overlay.suffix); });
}

bool HasValidOptimize(const IconExplorerExportOptions& o, const Modes& m)
{
    return !m.optimize || (o.optimize->decimalPrecision <= 5 && !m.png && !m.ico && !m.versions && !m.geometry &&
                           !m.outline && !m.gradient && !m.overlay && !m.style && !m.fileTransform);
}

// A whole-document request needs a transform text to go with it. The text may be up to 65536 bytes
// long and must hold no NUL byte, and like the other modes it stands alone.
bool HasValidFileTransform(const IconExplorerExportOptions& o, const Modes& m)
{
    if (o.wholeDocumentTransform && o.fileTransform.empty())
        return false;
    if (o.fileTransform.empty())
        return true;
    return o.fileTransform.size() <= 65536 && o.fileTransform.find('\0') == std::string::npos && !m.png && !m.ico &&
           !m.versions && !m.geometry && !m.outline && !m.gradient && !m.overlay && !m.optimize && !m.style;
}

// A saved style is a mode of its own: it mixes with no other output, and
// its snapshot must still name a readable style of its library.
bool HasValidStyle(const IconExplorerExportOptions& o, const Modes& m, const BatchStyleSnapshot* styles)
{
    // The order of the conditions matters: *o.style is read only when the mode flag says a style
    // exists, and the snapshot pointer is tested before it is used, so an engine without a style
    // service refuses a style job instead of crashing.
    if (!m.style)
        return true;
    return styles && styles->IsValid(*o.style) && !m.png && !m.ico && !m.versions && !m.geometry && !m.outline &&
           !m.gradient && !m.overlay && !m.optimize && !m.fileTransform;
}

// Builds one plan for one request. Run calls Admit, which checks the request and fills m_plan with
// normalised options and inputs, then PlanOutputs, which takes the inputs in order while workers
// prepare the next ones. The workers read m_plan and write to their own slot of m_aheadInputs;
// findings, totals and claimed names belong to the serial thread, so they need no lock. Engine,
// request and cancel callback are held by reference and must outlive the object, and Run moves the
// plan out, so an object serves for one run.
class Planner {
public:
    Planner(const IconExplorerBatchExport& engine, const IconExplorerExportRequest& request,
            const std::function<bool()>& cancel)
        : m_engine(engine), m_request(request), m_cancel(cancel)
    {
    }

    IconExplorerExportPlan Run()
    {
        // Exceptions from either stage end up as a service_failed diagnostic, so the caller
        // receives a plan with the findings gathered so far. This is also where a repeated worker
        // item lands when it throws again on the serial thread.
        try {
            if (Admit())
                PlanOutputs();
        } catch (const std::exception& error) {
            Fail("service_failed", error.what(), {}, "plan", "service_failure");
        } catch (...) {
            Fail("service_failed", TextNote(SW_TEXT("Unexpected batch planning service failure.")), {}, "plan",
                 "service_failure");
        }
        // The id stands for a complete plan. Clearing it here covers the paths that stop early or
        // throw, so an id is present only together with the planned outcome, which PlanOutputs
        // sets as its last step.
        if (m_plan.outcome != IconExplorerExportOutcome::planned)
            m_plan.id.clear();
        // A member is not moved implicitly on return, so without std::move the whole plan,
        // previews included, would be copied.
        return std::move(m_plan);
    }

private:
    // Returns false in each case so that a check can record its finding and stop in one statement,
    // "return Fail(...)". It leaves the plan's outcome alone; a failure that lets planning
    // continue must also set m_failureSeen, or the plan would still be given an id.
    bool Fail(const std::string& code, const std::string& message, const fs::path& path,
              const std::string& phase = "preflight", const std::string& cause = {})
    {
        AddExportDiagnostic(m_plan.diagnostics, code, message, path, phase, cause);
        return false;
    }

    bool Fail(const std::string& code, const TextNote& note, const fs::path& path,
              const std::string& phase = "preflight", const std::string& cause = {})
    {
        AddExportDiagnostic(m_plan.diagnostics, code, note, path, phase, cause);
        return false;
    }

    bool Cancelled()
    {
        // An empty callback means the job cannot be cancelled. A true answer adds a diagnostic on
        // the spot, so callers have to return at once; asking again would record the cancellation
        // twice.
        if (!m_cancel || !m_cancel())
            return false;
        m_plan.outcome = IconExplorerExportOutcome::cancelled;
        Fail("cancelled", TextNote(SW_TEXT("Batch planning was cancelled; remaining inputs were not reviewed.")), {},
             "plan");
        return true;
    }

    // Grants divide the planner into two ways of working: with them, outputs go to destinations
    // listed by the caller and inputs keep their order; without them, outputs are named from the
    // source stem inside the output folder.
    bool Grants() const { return m_plan.context.grants.has_value(); }

    // Points into m_plan.options, or is null when no style was chosen. The pointer stays good
    // while the options are left in place, which holds from Admit until Run moves the plan out.
    const IconExplorerBatchStyleOptions* Style() const
    {
        return m_plan.options.style ? &*m_plan.options.style : nullptr;
    }

    // The saved library must still hold the chosen style, before the first
    // file is read and again before the plan gets its id.
    bool CheckStyleDependency()
    {
        const IconExplorerBatchStyleOptions* style = Style();
        if (!style)
            return true;
        // The defaults serve the case of an engine without a style service. When there is one,
        // Verify receives both strings and can put its own code and message in their place.
        std::string code = "batch.style.library_unavailable";
        std::string message = SW_TEXT("The saved style library is unavailable.");
        const BatchStyleSnapshot* styles = m_engine.StyleService();
        if (styles && styles->Verify(*style, code, message))
            return true;
        // The finding's code is the verification's, in the export family.
        return Fail(code, message, fs::path(style->libraryPath.utf8_string()), "preflight", "style_dependency");
    }

    // Without a style or a style service no path counts as the library. AdmitFileSources asks this
    // of the sources and PlanOutput of the destinations, so the library is neither restyled as an
    // icon nor replaced by an output.
    bool IsStyleLibrary(const fs::path& path) const
    {
        const IconExplorerBatchStyleOptions* style = Style();
        const BatchStyleSnapshot* styles = m_engine.StyleService();
        return style && styles && styles->IsLibraryPath(*style, wxString::FromUTF8(path.string()));
    }
    bool Memory() const { return !m_request.memorySources.empty(); }

    bool CheckOptionRules()
    {
        IconExplorerExportOptions& o = m_plan.options;
        const IconExplorerExportContext& c = m_plan.context;
        const Modes m = ModesOf(o, m_request);
        const bool memory = Memory();
        // The flag gathers the rules one after another, and short-circuit evaluation skips the
        // calls that follow the first failure. Some of those calls sort lists in the plan's
        // options, so these are in their normal order only when the flag is still false at the
        // end.
        bool bad = m_sourceCount == 0;
        bad = bad || (!memory && (o.standaloneSvg || o.memoryFormats));
        // A memory job needs grants for its output folder but must list no input grants, because
        // its bytes have no path on disk. It also needs a context key, the reverse of a granted
        // file job, for which CheckGrants requires that key to be empty.
        bad = bad || (memory && (!m_request.sources.empty() || !m_request.hiddenSelection.empty() || !c.grants ||
                                 c.sourceContextKey.empty() || !c.grants->inputs.empty() || m.ico || m.versions ||
                                 m.geometry || m.outline || m.gradient || o.overlay || m.optimize || m.style ||
                                 m.fileTransform || !m_request.overlays.empty() || (o.standaloneSvg && m.png)));
        bad = bad || (o.memoryFormats && (o.standaloneSvg || m.png || o.renderPreviews));
        // The lowest byte of the colour has to be 0xFF: 0x336699FF passes and 0x33669980 is
        // refused.
        bad = bad || (o.currentColor & 0xFFu) != 0xFFu;
        // At least one kind of output must be asked for; otherwise the plan would succeed with no
        // outputs at all.
        bad = bad || !(m.png || m.ico || o.standaloneSvg || o.memoryFormats || m.versions || m.geometry ||
                       m.outline || m.gradient || m.overlay || m.optimize || m.style || m.fileTransform);
        bad = bad || !IsValidSizeList(o.pngSizes, 2048) || !IsValidSizeList(o.icoSizes, 256);
        bad = bad || (!o.suffix.empty() && !SafeFragment(o.suffix));
        bad = bad || !HasValidVersions(o, m) || !HasValidGeometry(o, m) || !HasValidPaint(o, m) ||
              !HasValidOverlays(m_request, o, m) || !HasValidOptimize(o, m) || !HasValidFileTransform(o, m) ||
              !HasValidStyle(o, m, m_engine.StyleService());
        // Whole-document work skips the sprite refusal in PlanInput, so it is confined here: the
        // engine must have a transform, previews must be off, and there must be destinations, all
        // of them for the file transform format.
        if (o.wholeDocumentTransform) {
            bad = bad || !m_engine.HasTransform() || o.renderPreviews || o.destinations.empty() ||
                  std::any_of(o.destinations.begin(), o.destinations.end(),
                              [](const auto& d) { return d.format != Format::SvgFileTransform; });
        }
        // Explicit destinations, directory creation, optimisation and file transforms are open
        // only to a job with grants. The saved style on the next line is the opposite case and is
        // refused when grants are present.
        bad = bad || (!c.grants && (!o.destinations.empty() || o.createDirectories || m.optimize || m.fileTransform));
        bad = bad || (c.grants && m.style);
        if (bad)
            return Fail("invalid_options", TextNote(kOptionRules), {});
        return true;
    }

    bool CheckOutputFolder()
    {
        IconExplorerExportOptions& o = m_plan.options;
        std::string message;
        if (!ValidateExportPath(o.outputFolder, true, message))
            return Fail("invalid_path", message, o.outputFolder);
        fs::path folder = o.outputFolder;
        // A trailing slash leaves an empty last name: "/out/" has an empty filename and becomes
        // "/out". The root "/" has an empty filename too, but no relative path, so the loop stops
        // there instead of running forever on a parent that is itself.
        while (folder.has_relative_path() && folder.filename().empty())
            folder = folder.parent_path();
        std::error_code error;
        // The weak form is used because the folder may not exist yet; the part that exists is
        // resolved and the rest is appended. The resolved folder replaces the requested one, and
        // later checks that a destination lies inside it compare resolved paths with resolved
        // paths.
        const fs::path resolved = fs::weakly_canonical(folder, error);
        if (error)
            return Fail("invalid_path", error.message(), m_request.options.outputFolder);
        o.outputFolder = resolved;
        return true;
    }

    bool IsDirectory(const fs::path& path) const
    {
        return swplatform::QueryPathStatus(path, false).type == swplatform::PathType::Directory;
    }

    // A job without grants passes untouched. Otherwise this bounds the request, then turns each
    // destination into a resolved path inside the output folder with a format, size list and
    // extension that agree. Later steps take these paths from m_plan.options without checking them
    // again.
    bool CheckGrants()
    {
        IconExplorerExportOptions& o = m_plan.options;
        const IconExplorerExportContext& c = m_plan.context;
        if (!c.grants)
            return true;
        const bool files = !Memory();
        // A memory job satisfies the comparison of input counts with 0 on both sides, since
        // CheckOptionRules has already required both lists to be empty. For files, the number of
        // granted inputs must equal the number of requested sources, before duplicates are folded.
        if ((files && !c.sourceContextKey.empty()) || c.explorerGeneration != 0 || c.explorerRevision != 0 ||
            c.grants->inputs.size() != m_request.sources.size() || c.grants->protectedPaths.size() > 8192 ||
            m_sourceCount > 4096 || o.destinations.empty() || o.destinations.size() > 8192 || o.geometry ||
            o.outline || o.autoGradient || o.overlay || o.style)
            return Fail(
                "invalid_options",
                TextNote(SW_TEXT("A filesystem export requires explicit bounded input grants and destinations, without "
                                 "Explorer session state.")),
                {});
        if (!o.createDirectories && !IsDirectory(o.outputFolder))
            return Fail(
                "invalid_path",
                TextNote(SW_TEXT("The output directory does not exist and directory creation was not authorized.")),
                o.outputFolder);
        // Each destination's path walk only reads the disk: the workers do
        // it ahead while this loop decides in order.
        std::vector<CheckedPath> checked(o.destinations.size());
        // A relative destination is taken from the output folder, an absolute one as given. Both
        // are then tested for lying inside that folder, so "../x.png" does not get past by being
        // relative. The parent is looked at only when directories may not be created, the one case
        // in which the answer is used.
        const auto checkPath = [this, &o, &checked](std::size_t i) {
            const IconExplorerExportDestination& d = o.destinations[i];
            CheckPath(d.path.is_absolute() ? d.path : o.outputFolder / d.path, true, &o.outputFolder,
                      !o.createDirectories, checked[i]);
        };
        ExportWorkAhead ahead(o.destinations.size(), m_engine.RenderWorkers(), o.destinations.size(),
                              RedoneInTurnOnThrow(checked, checkPath));
        m_destinationAbsent.assign(o.destinations.size(), 0);
        for (std::size_t i = 0; i < o.destinations.size(); ++i) {
            ahead.WaitFor(i);
            IconExplorerExportDestination& d = o.destinations[i];
            // The index refers to the request's list of sources. Granted inputs keep that order
            // and may contain no duplicates, which is what lets PlanOutputs use the same number as
            // an index into m_plan.inputs.
            if (d.sourceIndex >= m_sourceCount)
                return Fail("invalid_options",
                            TextNote(SW_TEXT("An explicit destination has an invalid source index.")), d.path);
            // Starts as false, so a format that the switch does not name is refused. A PNG
            // destination holds exactly one size, an ICO file one or more, and the SVG formats
            // none. IsValidSizeList also sorts the list, which PlanOutput needs when it compares
            // it with the sizes requested.
            bool sizesOk = false;
            if (!o.memoryFormats) {
                switch (d.format) {
                case Format::Png:
                    sizesOk = d.sizes.size() == 1 && IsValidSizeList(d.sizes, 2048);
                    break;
                case Format::Ico:
                    sizesOk = !d.sizes.empty() && IsValidSizeList(d.sizes, 256);
                    break;
                case Format::SvgOptimized:
                case Format::SvgFileTransform:
                case Format::SvgHot:
                case Format::SvgDisabled:
                case Format::SvgDark:
                    sizesOk = d.sizes.empty();
                    break;
                case Format::SvgStandalone:
                    sizesOk = Memory() && o.standaloneSvg && d.sizes.empty();
                    break;
                default:
                    break;
                }
            } else {
                sizesOk = ExportFormatExtension(d.format) != nullptr && d.HasValidSizes();
            }
            if (!sizesOk)
                return Fail("invalid_options",
                            TextNote(SW_TEXT("An explicit destination has an unsupported format or size list.")),
                            d.path);
            CheckedPath& c = checked[i];
            // An item not marked done is one whose work threw on a worker. Repeating it on this
            // thread lets the exception surface at this item's turn, after the earlier
            // destinations have had their verdicts.
            if (!c.done)
                checkPath(i);
            if (!c.valid)
                return Fail("invalid_path", c.message, d.path);
            // The inside test is strict, so the output folder itself is no valid destination. It
            // ran on the resolved path, which means that dot-dot parts have already been worked
            // out: with "/out" as the folder, "/out/a/../../b.png" resolves to "/b.png" and is
            // refused.
            if (c.error || !c.inside)
                return Fail("invalid_path",
                            TextNote(SW_TEXT("An explicit destination escapes the granted output directory.")), d.path);
            // The resolved path replaces the requested one for the rest of planning. The worker
            // reads d.path for the same item, so the assignment must stay behind WaitFor(i) and
            // behind the possible repeat above.
            d.path = std::move(c.resolved);
            // Remembered so that PrepareInput can skip another look at a destination already found
            // missing, which spares a disk query for each new file of a large job.
            m_destinationAbsent[i] = c.missing;
            const std::string& extension = c.extension;
            const bool extensionOk = o.memoryFormats ? ExtensionMatchesFormat(d.format, extension)
                                     : d.format == Format::Png ? extension == ".png"
                                     : d.format == Format::Ico ? extension == ".ico"
                                                               : extension == ".svg";
            if (!extensionOk)
                return Fail("invalid_options",
                            TextNote(SW_TEXT("An explicit destination extension does not match its output format.")),
                            d.path);
            if (!o.createDirectories && !c.parentIsDirectory)
                return Fail(
                    "invalid_path",
                    TextNote(SW_TEXT("A destination parent does not exist and directory creation was not authorized.")),
                    d.path);
        }
        return true;
    }

    // A path checked and resolved, and for a destination whether it lies
    // inside `folder`, its extension and, when asked, whether its parent is
    // a folder: this only reads the disk and the path, so the workers do it
    // ahead.
    struct CheckedPath {
        // Set as the last step of CheckPath. A result that was reset after an exception shows
        // false here and is worked out again by the serial loop, so the other fields may be read
        // only once this is true.
        bool done = false;
        bool valid = false;
        std::string message;
        fs::path resolved;
        std::error_code error;
        bool inside = false;
        std::string extension;
        bool parentIsDirectory = false;
        bool missing = false;  // a name on the way was not there
    };

    void CheckPath(const fs::path& path, bool weakly, const fs::path* folder, bool parent, CheckedPath& checked) const
    {
        // Path validity and resolution are two separate outcomes: `valid` says that the path
        // passed the rules, `error` that resolving it failed. The fields below are filled only
        // when both went well and otherwise keep their false or empty defaults, which callers
        // treat as a refusal.
        checked.valid =
            ValidateAndResolveExportPath(path, weakly, checked.message, checked.resolved, checked.error, &checked.missing);
        if (checked.valid) {
            if (folder && !checked.error) {
                checked.inside = IsStrictAncestor(*folder, checked.resolved);
                checked.extension = LowerExtension(checked.resolved);
            }
            if (parent && !checked.error)
                checked.parentIsDirectory = IsDirectory(checked.resolved.parent_path());
        }
        checked.done = true;
    }

    // Turns the requested paths into resolved inputs, one for each distinct file path, in the
    // order of the request. Workers resolve the paths; the decisions are made here in turn, so the
    // first bad source in the list is the one reported.
    bool AdmitFileSources()
    {
        const std::vector<fs::path>& sources = m_request.sources;
        // A source's path checked and resolved ahead, on the workers.
        std::vector<CheckedPath> ahead(sources.size());
        const auto resolve = [this, &sources, &ahead](std::size_t i) {
            const fs::path source = StripExtendedPrefix(sources[i]);
            // A file directly inside a folder that the caller still holds open, and whose identity
            // was confirmed when planning started, is taken as its own resolution. Admit has to
            // fill m_held before this runs; with an empty set each source takes the full check.
            if (IsHeldFile(m_held, source)) {
                ahead[i].valid = true;
                ahead[i].resolved = source;
                ahead[i].done = true;
                return;
            }
            CheckPath(source, false, nullptr, false, ahead[i]);
        };
        const unsigned workers = m_engine.RenderWorkers();
        ExportWorkAhead work(sources.size(), workers, std::size_t(workers) * 32, RedoneInTurnOnThrow(ahead, resolve));
        for (std::size_t i = 0; i < sources.size(); ++i) {
            const fs::path& requested = sources[i];
            work.WaitFor(i);
            if (Cancelled())
                return false;
            if (!ahead[i].done)
                resolve(i);
            if (!ahead[i].valid)
                return Fail("invalid_path", ahead[i].message, requested);
            if (ahead[i].error)
                return Fail("invalid_path", ahead[i].error.message(), requested);
            const fs::path resolved = std::move(ahead[i].resolved);
            if (IsStyleLibrary(resolved))
                return Fail(
                    "style_library_alias",
                    TextNote(SW_TEXT(
                        "A selected SVG aliases the saved style library. Exclude it before applying the style.")),
                    resolved);
            if (LowerExtension(resolved) != ".svg")
                return Fail("invalid_path", TextNote(SW_TEXT("Only SVG source files can be exported.")), resolved);
            const std::string key = PathKey(resolved);
            // A file selected twice becomes one input, while the count below still goes up to 2.
            // CountReviewed later adds that count, so the reviewed total is measured in
            // selections, like requestedInputCount, and not in distinct files.
            if (m_inputKeys.insert(key).second) {
                IconExplorerExportInput input;
                input.path = resolved;
                // The hidden keys must already be complete at this point, because the mark is set
                // once, when the input is created. Admit collects them before it calls this
                // method.
                input.hidden = m_hiddenKeys.count(key) != 0;
                m_plan.inputs.push_back(std::move(input));
            }
            ++m_selectionCount[key];
        }
        return true;
    }

    bool AdmitMemorySources()
    {
        for (const IconExplorerExportMemorySource& source : m_request.memorySources) {
            if (Cancelled())
                return false;
            // The name is folded to lower case, so "Home.svg" and "home.svg" are refused as
            // duplicates although POSIX would keep them apart. The "memory:" prefix keeps these
            // keys distinct from those of resolved disk paths, which begin with a slash.
            const std::string key = "memory:" + LowerAscii(source.name);
            if (!IsPortableSvgBasename(source.name) || !m_inputKeys.insert(key).second || source.bytes.empty())
                return Fail("invalid_options",
                            TextNote(SW_TEXT(
                                "Memory sources require unique portable .svg basenames and nonempty frozen bytes.")),
                            {});
            IconExplorerExportInput input;
            input.path = source.name;
            input.memoryBytes = source.bytes;
            m_plan.inputs.push_back(std::move(input));
            // Counted under PathKey of the name and not under the prefixed key above, because
            // CountReviewed looks the input up by PathKey(input.path).
            ++m_selectionCount[PathKey(source.name)];
        }
        return true;
    }

    bool OrderAndGrants()
    {
        if (!Grants()) {
            // Without grants no index ties a source to a destination, so the inputs can be sorted
            // and the plan does not depend on the order of selection. Granted jobs must keep their
            // order, since each destination names its source by position.
            std::stable_sort(m_plan.inputs.begin(), m_plan.inputs.end(),
                             [](const auto& a, const auto& b) { return PathKey(a.path) < PathKey(b.path); });
            return true;
        }
        // AdmitFileSources folds repeated paths into one input, so a shorter list reveals a
        // duplicate: three sources of which two are the same file leave 2 inputs against a count
        // of 3. Going on would also shift the positions that sourceIndex refers to.
        if (m_plan.inputs.size() != m_sourceCount)
            return Fail("output_collision", TextNote(SW_TEXT("Filesystem inputs must not contain duplicate paths.")),
                        {});
        std::vector<fs::path> admitted;
        for (const IconExplorerExportInput& input : m_plan.inputs) {
            if (!input.memoryBytes)
                admitted.push_back(input.path);
        }
        std::string message;
        const unsigned workers = m_engine.RenderWorkers();
        if (!MatchesGrantedInputs(admitted, m_plan.context.grants->inputs, message, false, workers, &m_held))
            return Fail("invalid_path", message, {});
        // From here on the grants hold the resolved paths of the inputs in plan order, in place of
        // the spelling the caller used.
        m_plan.context.grants->inputs = admitted;
        std::set<std::string> frozen;
        std::vector<fs::path>& protectedPaths = m_plan.context.grants->protectedPaths;
        std::vector<CheckedPath> checked(protectedPaths.size());
        const auto checkPath = [this, &protectedPaths, &checked](std::size_t i) {
            if (IsHeldFile(m_held, protectedPaths[i])) {
                checked[i].valid = true;
                checked[i].resolved = protectedPaths[i];
                checked[i].done = true;
                return;
            }
            // For a memory job the weak form is used, so a protected path may be missing; the
            // snapshot below allows the same. For a file job a missing protected path is an error.
            CheckPath(protectedPaths[i], Memory(), nullptr, false, checked[i]);
        };
        ExportWorkAhead ahead(protectedPaths.size(), workers, protectedPaths.size(),
                              RedoneInTurnOnThrow(checked, checkPath));
        for (std::size_t i = 0; i < protectedPaths.size(); ++i) {
            ahead.WaitFor(i);
            fs::path& protectedPath = protectedPaths[i];
            CheckedPath& c = checked[i];
            if (!c.done)
                checkPath(i);
            if (!c.valid)
                return Fail("invalid_path", c.message, protectedPath);
            if (c.error)
                return Fail("invalid_path", c.error.message(), protectedPath);
            const fs::path resolved = std::move(c.resolved);
            protectedPath = resolved;
            const std::string key = PathKey(resolved);
            // A key that is known but was not met earlier in this loop belongs to a selected
            // input. Its key stays in m_inputKeys, but it gets no second snapshot here, because
            // PlanInput freezes it and RecheckInputs compares it. A protected path listed twice is
            // skipped through `frozen`.
            const bool isInput = m_inputKeys.count(key) != 0 && !frozen.count(key);
            // Putting protected paths among the input keys makes PlanOutput refuse an output of
            // the same name, just as it does for a source.
            m_inputKeys.insert(key);
            if (!frozen.insert(key).second || isInput)
                continue;
            IconExplorerExportInput input;
            input.path = resolved;
            if (!CaptureFileSnapshot(resolved, input.snapshot, nullptr, message, Memory(),
                                     m_plan.options.sourceByteLimit))
                return Fail("source_changed", message, resolved);
            m_plan.protectedInputs.push_back(std::move(input));
        }
        return true;
    }

    bool AdmitOverlays()
    {
        if (!m_plan.options.overlay)
            return true;
        // Dividing the limit avoids a product that could overflow. With 3 overlays, 10000 / 3 is
        // 3333, so 3333 inputs pass with 9999 pairs and 3334 are refused, as they would make
        // 10002.
        if (m_plan.inputs.size() > 10000 / m_request.overlays.size())
            return Fail("output_limit",
                        TextNote(SW_TEXT("At most 10000 base/overlay combinations can be created in one batch.")), {});
        std::set<std::string> keys;
        // The path key finds the same path chosen twice, and the device and inode pair finds two
        // hard links to one file, whose resolved paths differ. Both sets are needed to recognise a
        // repeated overlay.
        std::set<std::pair<std::uint64_t, std::uint64_t>> identities;
        for (const IconExplorerExportOverlayInput& requested : m_request.overlays) {
            if (Cancelled())
                return false;
            const fs::path path = StripExtendedPrefix(requested.path);
            std::string message;
            if (!ValidateExportPath(path, false, message))
                return Fail("invalid_path", message, requested.path);
            std::error_code error;
            const fs::path resolved = fs::canonical(path, error);
            if (error)
                return Fail("invalid_path", error.message(), requested.path);
            IconExplorerExportOverlay overlay;
            if (LowerExtension(resolved) != ".svg")
                return Fail("invalid_path", TextNote(SW_TEXT("Only SVG overlay files are supported.")), requested.path);
            if (!CaptureFileSnapshot(resolved, overlay.snapshot, nullptr, message, false, 0))
                return Fail("invalid_path", message, requested.path);
            const std::string key = PathKey(resolved);
            if (!keys.insert(key).second ||
                !identities.insert({overlay.snapshot.volumeSerial, overlay.snapshot.fileIndex}).second)
                return Fail("duplicate_overlay",
                            TextNote(SW_TEXT("An overlay file or its alias was selected more than once.")),
                            requested.path);
            // An overlay is an input as far as names go: with its key in this set, no output can
            // be planned onto it.
            m_inputKeys.insert(key);
            overlay.path = resolved;
            overlay.suffix = requested.suffix;
            m_plan.overlays.push_back(std::move(overlay));
        }
        return true;
    }

    // The order of these steps carries meaning. The options are copied and checked first, then the
    // output folder is resolved, since destinations are judged against it, then the sources are
    // admitted, and the grants are matched last because they need the finished input list. A false
    // return leaves its finding in the plan, and PlanOutputs does not run.
    bool Admit()
    {
        m_sourceCount = Memory() ? m_request.memorySources.size() : m_request.sources.size();
        m_plan.requestedInputCount = m_sourceCount;
        // The checks below sort lists and resolve paths in place, so they work on the plan's own
        // copy. Later steps read m_plan.options and not the request, whose values may still be in
        // their raw form.
        m_plan.options = m_request.options;
        m_plan.context = m_request.context;
        m_plan.context.message.clear();
        m_plan.context.folder.clear();
        if (m_plan.context.grants)
            m_held = ProveHeldFolders(m_plan.context.grants->heldFolders);
        if (!CheckOptionRules() || !CheckStyleDependency())
            return false;
        // A clearance has no bearing without a cutout, so it is stored as 0. Plans that differ
        // only in that unused number then carry the same options.
        if (m_plan.options.overlay && !m_plan.options.overlay->cutout)
            m_plan.options.overlay->clearance = 0;
        if (!CheckOutputFolder() || !CheckGrants())
            return false;
        if (Memory()) {
            std::string message;
            // The folder identities are recorded before any source is admitted and compared again
            // at the end of PlanOutputs, so a folder exchanged during planning is noticed. This
            // has to follow CheckGrants, which resolves the destinations.
            if (!CollectFolderIdentities(m_plan, message))
                return Fail("output_changed", message, m_plan.options.outputFolder);
        }
        for (const fs::path& hidden : m_request.hiddenSelection) {
            std::error_code error;
            const fs::path resolved = fs::weakly_canonical(StripExtendedPrefix(hidden), error);
            // A hidden path that cannot be resolved is passed over without a finding. Being hidden
            // is just a mark on an input, so the job need not fail for it.
            if (!error)
                m_hiddenKeys.insert(PathKey(resolved));
        }
        if (!(Memory() ? AdmitMemorySources() : AdmitFileSources()))
            return false;
        if (!OrderAndGrants() || !AdmitOverlays())
            return false;
        const IconExplorerExportContext& c = m_plan.context;
        // The test needs the resolved inputs and overlays, so it comes last. It stops the job
        // before outputs are made from a file on disk that lacks the changes still open in the
        // Editor.
        if (c.unsavedEditorDocument &&
            (ContextHasUnsavedSource(c, m_plan.inputs) || ContextHasUnsavedOverlay(c, m_plan.overlays)))
            return Fail("unsaved_source",
                        TextNote(SW_TEXT("Save or exclude the selected source with unsaved Editor changes.")),
                        *c.unsavedEditorDocument);
        return true;
    }

    // ---- outputs ----

    void CountReviewed(const IconExplorerExportInput& input)
    {
        // Called on several paths for the same input, once for each output and again for a refused
        // sprite. The flag, which PlanInput clears for each input, lets the first call count and
        // turns the others into no-ops.
        if (m_reviewedCounted)
            return;
        m_reviewedCounted = true;
        m_plan.reviewedInputCount += m_selectionCount[PathKey(input.path)];
    }

    // Sets both failure flags: m_failureSeen withholds the plan's id at the end, and
    // m_outputFailed keeps PlanInput from rendering a source preview for this input. Whether
    // planning stops is left to the caller.
    void PreviewFailure(const IconExplorerExportInput& input, const std::string& message, bool serviceFailed)
    {
        Fail("render_failed", message, input.path, "preview", serviceFailed ? "service_failure" : "render_failed");
        m_failureSeen = true;
        m_outputFailed = true;
    }

    // The identities of the files an existing destination must not be: a
    // job that replaces thousands of outputs would otherwise compare each
    // of them with every input on the disk.
    using Identity = std::pair<std::uint64_t, std::uint64_t>;
    // Filled once by Aliases and then looked up, so a job with 1000 inputs and 1000 existing
    // outputs queries the inputs once instead of a thousand times. The three sets stay apart
    // because each leads to its own message.
    struct AliasIdentities {
        bool collected = false;
        std::set<Identity> inputs;
        std::set<Identity> overlays;
        std::set<Identity> protectedInputs;
    };

    static bool IdentityOf(const fs::path& path, Identity& identity)
    {
        swplatform::FileIdentity found;
        // A true result from the query means failure, so the identity is copied only after a false
        // one. The caller's value is left unchanged when this returns false.
        if (swplatform::QueryPathIdentity(path, found))
            return false;
        identity = {found.device, found.inode};
        return true;
    }

    const AliasIdentities& Aliases()
    {
        // Collected when the first existing destination turns up, so a job that writes only new
        // files does no such queries. Files whose identity cannot be read are left out, as is a
        // protected path that a memory job may list although it is missing.
        if (m_aliases.collected)
            return m_aliases;
        Identity identity;
        for (const IconExplorerExportInput& other : m_plan.inputs) {
            if (!other.memoryBytes && IdentityOf(other.path, identity))
                m_aliases.inputs.insert(identity);
        }
        for (const IconExplorerExportOverlay& other : m_plan.overlays) {
            if (IdentityOf(other.path, identity))
                m_aliases.overlays.insert(identity);
        }
        for (const IconExplorerExportInput& other : m_plan.protectedInputs) {
            if (IdentityOf(other.path, identity))
                m_aliases.protectedInputs.insert(identity);
        }
        m_aliases.collected = true;
        return m_aliases;
    }

    // False with m_abort telling whether planning stops.
    bool PlanOutput(std::size_t index, Format format, const std::vector<std::int32_t>& sizes,
                    const std::string& fileName, std::optional<std::size_t> overlayIndex)
    {
        // Assumes the worst, so each plain "return Fail" or cancellation below stops the whole
        // planning. Only a failed render or preview relaxes it, to the value of serviceFailed,
        // which lets the remaining outputs be tried. A new early return that should not stop the
        // job has to set the flag itself.
        m_abort = true;
        const IconExplorerExportInput& input = m_plan.inputs[index];
        const IconExplorerExportOptions& o = m_plan.options;
        IconExplorerExportOutput output;
        output.inputIndex = index;
        output.format = format;
        output.sizes = sizes;
        output.overlayIndex = overlayIndex;

        const TextNote collision(SW_TEXT("Two outputs share a destination or the output collides with a source."));
        if (!Grants()) {
            output.path = o.outputFolder / fileName;
            if (!IsSafeFileNameComponent(fileName))
                return Fail("output_collision", collision, output.path);
        } else {
            // The size of the list serves as the mark for "none found". The first unclaimed
            // destination of this source with the same format and sizes is taken, so two equal
            // entries are handed out in list order, and one that nobody takes is reported by
            // PlanOutputs at the end.
            std::size_t found = o.destinations.size();
            if (index < m_destinationsOf.size()) {
                for (const std::size_t d : m_destinationsOf[index]) {
                    const IconExplorerExportDestination& destination = o.destinations[d];
                    if (!m_claimed[d] && destination.format == format && destination.sizes == sizes) {
                        found = d;
                        break;
                    }
                }
            }
            if (found == o.destinations.size())
                return Fail(
                    "invalid_options",
                    TextNote(SW_TEXT("The explicit destinations do not match the requested output formats and sizes.")),
                    input.path);
            m_claimed[found] = true;
            output.path = o.destinations[found].path;
        }
        const std::string key = PathKey(output.path);
        // The insertion both tests for and records the name, so the second of two outputs with one
        // path is refused. This compares names only; a destination that is another name for an
        // input's file is found further down through its identity.
        if (!m_outputKeys.insert(key).second || m_inputKeys.count(key))
            return Fail("output_collision", collision, output.path);
        if (IsEditorDocumentPath(output.path, m_plan.context))
            return Fail(
                "open_editor_destination",
                TextNote(SW_TEXT("Close the Editor document at this destination or choose another output path.")),
                output.path);
        if (IsStyleLibrary(output.path))
            return Fail("style_library_alias",
                        TextNote(SW_TEXT("An output aliases the saved style library. Choose another output path.")),
                        output.path);
        std::string message;
        if (!TakeDestination(index, output.path, output.destinationSnapshot, message))
            return Fail("invalid_path", message, output.path);
        if (o.outputTotalByteLimit != 0) {
            const std::uint64_t size = output.destinationSnapshot.size;
            // The subtraction cannot wrap below zero, because each size added to m_existingTotal
            // has passed this same test. With a limit of 100 and 60 already counted, a file of 40
            // passes and one of 41 is refused.
            if (size > o.outputTotalByteLimit - m_existingTotal)
                return Fail("output_limit",
                            TextNote(SW_TEXT("Existing destinations exceed the permitted total snapshot byte limit.")),
                            output.path);
        }
        m_existingTotal += output.destinationSnapshot.size;
        // The alias tests come before the question of replacement, so permission to replace
        // existing files does not extend to a hard link of a source, an overlay or a protected
        // file.
        if (output.destinationSnapshot.exists) {
            const AliasIdentities& aliases = Aliases();
            Identity identity;
            if (IdentityOf(output.path, identity)) {
                if (aliases.inputs.count(identity))
                    return Fail("output_collision",
                                TextNote(SW_TEXT("The destination aliases a selected source file.")), output.path);
                if (aliases.overlays.count(identity))
                    return Fail("output_collision", TextNote(SW_TEXT("The destination aliases an overlay input file.")),
                                output.path);
                if (aliases.protectedInputs.count(identity))
                    return Fail("output_collision",
                                TextNote(SW_TEXT("The destination aliases a protected filesystem input.")),
                                output.path);
            }
            if (!o.replaceExisting)
                return Fail(
                    "output_exists",
                    TextNote(SW_TEXT("An output exists. Enable explicit replacement or choose another destination.")),
                    output.path);
        }
        if (Cancelled())
            return false;

        std::string bytes;
        std::string outputSha256;  // when a worker hashed the bytes already
        bool serviceFailed = false;
        bool ok = false;
        std::vector<IconExplorerExportDiagnostic> serviceDiagnostics;
        IconExplorerExportTransformDetails details;
        TextNote pairFailure;  // the pair's failure, when an overlay is composed
        if (!overlayIndex) {
            CountReviewed(input);
            // A render made ahead is used when its format and sizes match; otherwise the engine
            // runs here. PrepareInput asks for no transform details, so after a hit `details` is
            // still empty and there are no service diagnostics to add.
            if (!TakeRendered(index, format, sizes, ok, bytes, outputSha256, message, serviceFailed))
                ok = m_engine.RenderOrTransform(input, m_sourceBytes, format, sizes, o.currentColor, bytes, message,
                                                &details, &serviceFailed, nullptr, Style());
            serviceDiagnostics = details.diagnostics;
        } else {
            const IconExplorerExportOverlay& overlay = m_plan.overlays[*overlayIndex];
            // The overlay is read again for each pair and compared with the snapshot taken at
            // admission, so the bytes composed here are those of the file that was admitted. The
            // message, if any, tells why the reading failed.
            IconExplorerExportFileSnapshot again;
            std::string overlayBytes;
            if (!CaptureFileSnapshot(overlay.path, again, &overlayBytes, message, false, 0) ||
                again != overlay.snapshot)
                return Fail(
                    "overlay_changed",
                    TextNote(SW_TEXT("An overlay changed during planning. {reason}")).Part("reason", TextNote(message)),
                    overlay.path);
            CountReviewed(input);
            if (swsvg::IsSvgSpriteSource(overlayBytes))
                return Fail("sprite_unsupported",
                            TextNote(SW_TEXT("An SVG sprite cannot be inserted as a single overlay icon.")),
                            overlay.path);
            ok = m_engine.ComposePair(input.path, m_sourceBytes, overlay.path, overlayBytes, bytes, message,
                                      output.diagnostics, &serviceFailed, &pairFailure);
            serviceDiagnostics = output.diagnostics;
        }
        // Recorded before the result is looked at, so a failed transform leaves its state in the
        // report as well.
        if (IsTransformFormat(format))
            m_plan.transformReports.push_back({index, details.state, details.diagnostics});
        if (!ok) {
            const int value = static_cast<int>(format);
            // Formats with the enum values 2 to 11 are reported as the transform phase and the
            // rest as render, so the test depends on the order of the enum. An overlay output
            // counts as a transform through its index, whatever its number.
            const bool transformPhase = overlayIndex || (value >= 2 && value <= 11 && format != Format::SvgOverlay);
            const std::string phase = transformPhase ? "transform" : "render";
            if (overlayIndex)
                AddServiceFailure(m_plan.diagnostics, serviceDiagnostics, pairFailure, input.path, phase,
                                  serviceFailed);
            else
                AddServiceFailure(m_plan.diagnostics, serviceDiagnostics, message, input.path, phase, serviceFailed);
            m_failureSeen = true;
            m_outputFailed = true;
            // A source that cannot be rendered spoils its own output and the loop goes on, which
            // gathers the findings for the other outputs in one run. A failing service would fail
            // again, so it ends the planning. In both cases m_failureSeen keeps the plan from
            // getting an id.
            m_abort = serviceFailed;
            return false;
        }
        m_plan.diagnostics.insert(m_plan.diagnostics.end(), serviceDiagnostics.begin(), serviceDiagnostics.end());
        const std::uint64_t size = bytes.size();
        // A limit of 0 means that none is set. The total is compared with what is left of it: with
        // a limit of 100 and 90 generated, an output of 10 passes and one of 11 fails. std::min
        // keeps the unsigned difference from wrapping.
        if ((o.outputByteLimit != 0 && size > o.outputByteLimit) ||
            (o.outputTotalByteLimit != 0 && size > o.outputTotalByteLimit - std::min(m_generatedTotal, o.outputTotalByteLimit)))
            return Fail("output_limit", TextNote(SW_TEXT("Generated output exceeds the permitted byte limit.")),
                        output.path);
        m_generatedTotal += size;
        output.byteSize = size;
        // The worker's hash belongs to the same bytes, since TakeRendered hands over both
        // together. It is empty when the output was made on this thread, and then the hash is
        // computed here.
        output.sha256 = outputSha256.empty() ? Sha256Hex(bytes) : std::move(outputSha256);
        const bool previewed = IsVersionFormat(format) || format == Format::SvgGeometry ||
                               format == Format::SvgOutline || format == Format::SvgAutoGradient ||
                               format == Format::SvgStyle;
        // Previews are made for the first input alone. This one renders the new SVG bytes at size
        // 96, not the source, so a result that was generated but cannot be drawn fails here before
        // the output is added to the plan.
        if (o.renderPreviews && index == 0 && previewed) {
            std::string png;
            if (!m_engine.RenderOrTransform(input, bytes, Format::Png, {96}, o.currentColor, png, message, nullptr,
                                            &serviceFailed)) {
                PreviewFailure(input, message, serviceFailed);
                m_abort = serviceFailed;
                return false;
            }
            m_plan.outputPreviews.push_back(std::move(png));
        }
        m_plan.outputs.push_back(std::move(output));
        // An overlay job reports progress by pairs: 4 inputs and 3 overlays give a total of 12.
        // Other jobs report by inputs in PlanInput, which leaves overlay jobs out so that the two
        // scales do not mix.
        if (overlayIndex && m_engine.Hooks().progress)
            m_engine.Hooks().progress("plan", m_plan.outputs.size(), m_plan.overlays.size() * m_plan.inputs.size());
        return true;
    }

    // Every input frozen again (on the workers, each file read and hashed
    // once more) and compared in order, so the first change found is the
    // one a single thread would report.
    bool RecheckInputs(const std::vector<IconExplorerExportInput>& inputs)
    {
        struct Again {
            bool done = false;
            bool ok = false;
            IconExplorerExportFileSnapshot snapshot;
            std::string message;
        };
        std::vector<Again> again(inputs.size());
        const std::uint64_t limit = m_plan.options.sourceByteLimit;
        // An input the caller read for this job is read again once, before
        // the commit, not here as well.
        const auto freeze = [this, &inputs, &again, limit](std::size_t i) {
            const IconExplorerExportInput& input = inputs[i];
            // The last argument of Freeze allows a missing file when it was missing in the first
            // snapshot, so a protected path that did not exist then may still be absent now. If it
            // has appeared since, the comparison of the snapshots below finds the difference.
            if (m_engine.ReadSourceOf(input))
                again[i].ok = m_engine.FreezeInput(input, again[i].snapshot, nullptr, again[i].message, limit);
            else
                again[i].ok =
                    input.Freeze(again[i].snapshot, nullptr, again[i].message, limit, !input.snapshot.exists);
            again[i].done = true;
        };
        ExportWorkAhead ahead(inputs.size(), m_engine.RenderWorkers(), inputs.size(), RedoneInTurnOnThrow(again, freeze));
        for (std::size_t i = 0; i < inputs.size(); ++i) {
            ahead.WaitFor(i);
            if (!again[i].done)
                freeze(i);
            // Reading successfully is not enough; the new snapshot must equal the one in the plan,
            // or the outputs would stem from bytes that are no longer in the file. For a pure
            // difference the reason in the message is empty.
            if (!again[i].ok || again[i].snapshot != inputs[i].snapshot)
                return Fail("source_changed",
                            TextNote(SW_TEXT("An input changed during planning. Plan again. {reason}"))
                                .Part("reason", TextNote(again[i].message)),
                            inputs[i].path);
        }
        return true;
    }

    bool RecheckOverlays()
    {
        // Overlays are read one by one on this thread and compared with the snapshots from
        // admission. Without overlays the loop does nothing, so PlanOutputs can call this for
        // style and granted jobs too.
        for (const IconExplorerExportOverlay& overlay : m_plan.overlays) {
            IconExplorerExportFileSnapshot again;
            std::string message;
            if (!CaptureFileSnapshot(overlay.path, again, nullptr, message, false, m_plan.options.sourceByteLimit) ||
                again != overlay.snapshot)
                return Fail("overlay_changed",
                            TextNote(SW_TEXT("An input changed during planning. Plan again. {reason}"))
                                .Part("reason", TextNote(message)),
                            overlay.path);
        }
        return true;
    }

    // Returns false when planning stops.
    bool PlanInput(std::size_t index)
    {
        const IconExplorerExportOptions& o = m_plan.options;  // read by the workers too
        IconExplorerExportInput& input = m_plan.inputs[index];
        if (Cancelled())
            return false;
        std::uint64_t limit = o.sourceByteLimit;
        if (o.sourceTotalByteLimit != 0) {
            // An exhausted total has to stop here, because the remainder would be 0 and a limit of
            // 0 means no limit further down.
            if (m_frozenTotal >= o.sourceTotalByteLimit)
                return Fail("input_limit", TextNote(SW_TEXT("The source job exceeds its total byte limit.")),
                            input.path);
            const std::uint64_t remaining = o.sourceTotalByteLimit - m_frozenTotal;
            // The tighter of the two limits applies. With 50 per file, a total of 120 and 100
            // already frozen, 20 bytes remain and the limit is 20; without a limit per file the
            // remainder is used alone.
            limit = (limit != 0 && limit < remaining) ? limit : remaining;
        }
        std::string message;
        // The worker froze the input with the per-file limit only; its
        // bytes stand for a freeze here when they also keep within what is
        // left of the total, else the freeze is done again for its verdict.
        Ahead& ahead = m_aheadInputs[index];
        // A sprite verdict parses the whole file: the worker's stands for
        // the bytes it froze.
        std::optional<bool> sprite;
        // A worker's freeze that failed, or one too large for what is left, falls through to the
        // freeze below, which produces the error text. The bytes are moved out of the slot, which
        // is fine because its worker has finished and PlanOutputs clears the slot afterwards.
        if (ahead.frozen && (limit == 0 || ahead.bytes.size() <= limit)) {
            input.snapshot = ahead.snapshot;
            m_sourceBytes = std::move(ahead.bytes);
            if (ahead.spriteChecked)
                sprite = ahead.sprite;
        } else if (!m_engine.FreezeInput(input, input.snapshot, &m_sourceBytes, message, limit)) {
            return Fail("source_changed", message, input.path);
        }
        m_frozenTotal += m_sourceBytes.size();
        m_reviewedCounted = false;
        m_outputFailed = false;
        if (!o.wholeDocumentTransform && (sprite ? *sprite : swsvg::IsSvgSpriteSource(m_sourceBytes))) {
            CountReviewed(input);
            return Fail("sprite_unsupported",
                        TextNote(SW_TEXT(
                            "SVG sprites require whole-document handling and are not supported by this batch export.")),
                        input.path);
        }
        // Two granted paths with different names can still be hard links to one file; the device
        // and inode pair shows it. The snapshot must have been filled above. Memory inputs have no
        // such identity and are left out.
        if (Grants() && !input.memoryBytes &&
            !m_sourceIdentities.insert({input.snapshot.volumeSerial, input.snapshot.fileIndex}).second)
            return Fail("output_collision",
                        TextNote(SW_TEXT("Two selected filesystem paths identify the same source file.")), input.path);

        for (const Named& named : NamesOf(index)) {
            // A style that fails on one file is a choice that cannot hold
            // for the job: planning stops there.
            if (!PlanOutput(index, named.format, named.sizes, named.name, named.overlay) &&
                (m_abort || named.format == Format::SvgStyle))
                return false;
        }
        // The picture of the source itself, made for the first input and only when none of its
        // outputs failed. It renders the frozen bytes, so it shows the same state of the file as
        // the outputs.
        if (o.renderPreviews && index == 0 && !m_outputFailed) {
            bool serviceFailed = false;
            if (!m_engine.RenderOrTransform(input, m_sourceBytes, Format::Png, {96}, o.currentColor,
                                            m_plan.previewPng, message, nullptr, &serviceFailed)) {
                PreviewFailure(input, message, serviceFailed);
                if (serviceFailed)
                    return false;
            }
        }
        if (m_engine.Hooks().progress && !o.overlay)
            m_engine.Hooks().progress("plan", index + 1, m_plan.inputs.size());
        return true;
    }

    // Each input's outputs in plan order: format, sizes, file name (empty
    // for explicit destinations) and overlay.
    struct Named {
        Format format;
        std::vector<std::int32_t> sizes;
        std::string name;
        std::optional<std::size_t> overlay;
    };

    // Workers call this ahead and the serial step calls it again, and their results are matched by
    // path, format and sizes. It must therefore read the plan without changing it and give the
    // same list each time. For "home.svg" with the suffix "_x" and the PNG size 16, the name is
    // "home_x_16x16.png".
    std::vector<Named> NamesOf(std::size_t index) const
    {
        const IconExplorerExportOptions& o = m_plan.options;
        const std::string stem = ToGenericUtf8(m_plan.inputs[index].path.stem());
        const std::string base = stem + o.suffix;
        std::vector<Named> names;
        if (o.standaloneSvg)
            names.push_back({Format::SvgStandalone, {}, base + ".svg", std::nullopt});
        if (o.memoryFormats) {
            // The destinations themselves are the list of outputs in this mode, so there is no
            // name to build and PlanOutput takes the path from the matching entry.
            for (const IconExplorerExportDestination& d : o.destinations) {
                if (d.sourceIndex == index)
                    names.push_back({d.format, d.sizes, {}, std::nullopt});
            }
        }
        for (const std::int32_t n : o.pngSizes) {
            const std::string size = std::to_string(n);
            names.push_back({Format::Png, {n}, base + "_" + size + "x" + size + ".png", std::nullopt});
        }
        if (!o.icoSizes.empty())
            names.push_back({Format::Ico, o.icoSizes, base + ".ico", std::nullopt});
        for (const IconExplorerExportVersion& v : o.versions)
            names.push_back({v.format, {}, stem + v.suffix + ".svg", std::nullopt});
        // The option checks make these modes exclude one another, so at most one row is wanted and
        // the shared name, stem plus suffix plus ".svg", is not given out twice.
        const std::pair<bool, Format> transforms[] = {{o.geometry.has_value(), Format::SvgGeometry},
                                                      {o.outline, Format::SvgOutline},
                                                      {o.autoGradient.has_value(), Format::SvgAutoGradient},
                                                      {o.optimize.has_value(), Format::SvgOptimized},
                                                      {o.style.has_value(), Format::SvgStyle},
                                                      {!o.fileTransform.empty(), Format::SvgFileTransform}};
        for (const auto& [wanted, format] : transforms) {
            if (wanted)
                names.push_back({format, {}, base + ".svg", std::nullopt});
        }
        for (std::size_t k = 0; k < m_plan.overlays.size(); ++k)
            names.push_back({Format::SvgOverlay, {}, stem + m_plan.overlays[k].suffix + ".svg", k});
        return names;
    }

    // What a worker did for one input ahead of its serial step: the input
    // frozen, its bitmaps rendered and hashed, its destinations looked at.
    // The serial step takes each piece at most once and does itself what
    // is missing, so its checks and findings stay those of one worker.
    struct Made {
        Format format = Format::Png;
        std::vector<std::int32_t> sizes;
        bool ok = false;
        bool serviceFailed = false;
        // Set when the result has been handed over, because its strings are moved out then.
        // Without it a second output of equal format and sizes would receive empty bytes.
        bool taken = false;
        std::string output;
        std::string sha256;
        std::string message;
    };
    struct Destination {
        bool ok = false;
        IconExplorerExportFileSnapshot snapshot;
        std::string message;
    };
    // One slot for each input, written by one worker and read by the serial step after WaitFor for
    // the same index. That order is what makes the access safe without a lock, so the vector must
    // not be resized while workers run.
    struct Ahead {
        bool frozen = false;
        bool spriteChecked = false;
        bool sprite = false;
        IconExplorerExportFileSnapshot snapshot;
        std::string bytes;
        std::vector<Made> made;
        std::map<std::string, Destination> destinations;
    };

    void PrepareInput(std::size_t index)
    {
        Ahead& ahead = m_aheadInputs[index];
        try {
            const IconExplorerExportOptions& o = m_plan.options;
            const IconExplorerExportInput& input = m_plan.inputs[index];
            const std::vector<Named> names = NamesOf(index);
            // The destinations this input may claim: named here, or listed
            // for it by the caller.
            auto look = [&](const fs::path& path) {
                // Stored under the key of the path, which TakeDestination computes from the
                // output's path in the same way. Failures are kept with their message and reported
                // when the output's turn comes.
                Destination& destination = ahead.destinations[PathKey(path)];
                destination.ok = CaptureFileSnapshot(path, destination.snapshot, nullptr, destination.message, true,
                                                     o.outputByteLimit);
            };
            if (!Grants()) {
                for (const Named& named : names) {
                    // A name that is not a plain component is not looked at on disk; PlanOutput
                    // refuses it before it would ask for the snapshot.
                    if (!named.name.empty() && IsSafeFileNameComponent(named.name))
                        look(o.outputFolder / named.name);
                }
            } else {
                // A destination the grant check found absent is not looked
                // at again here; its commit looks for it again.
                for (const std::size_t di : m_destinationsOf[index]) {
                    const IconExplorerExportDestination& d = o.destinations[di];
                    // Marked as looked at with an untouched snapshot, which stands for a file that
                    // is not there. The absent flags are filled by CheckGrants, so they refer to
                    // the same positions in the destination list.
                    if (di < m_destinationAbsent.size() && m_destinationAbsent[di])
                        ahead.destinations[PathKey(d.path)].ok = true;
                    else
                        look(d.path);
                }
            }
            std::string message;
            // The message is dropped on purpose of order: `frozen` stays false, PlanInput freezes
            // the input again in its turn and reports what it finds then.
            if (!m_engine.FreezeInput(input, ahead.snapshot, &ahead.bytes, message, o.sourceByteLimit))
                return;
            ahead.frozen = true;
            if (!o.wholeDocumentTransform) {
                ahead.sprite = swsvg::IsSvgSpriteSource(ahead.bytes);
                ahead.spriteChecked = true;
                if (ahead.sprite)
                    return;  // refused whole: nothing to render
            }
            for (const Named& named : names) {
                // Overlay pairs are composed in PlanOutput, and formats that the render cache does
                // not list for working ahead are rendered there too. A skipped item has no entry
                // in `made`, which TakeRendered answers with false.
                if (named.overlay || !ExportRenderCache::RendersAhead(named.format))
                    continue;
                Made made;
                made.format = named.format;
                made.sizes = named.sizes;
                made.ok = m_engine.RenderOrTransform(input, ahead.bytes, named.format, named.sizes, o.currentColor,
                                                     made.output, made.message, nullptr, &made.serviceFailed);
                if (made.ok)
                    made.sha256 = Sha256Hex(made.output);
                ahead.made.push_back(std::move(made));
            }
        } catch (...) {
            // Half-finished results are thrown away as a whole, so the serial step does not
            // combine pieces from before and after the failure. If the cause persists, the
            // exception returns on the serial thread and Run reports it.
            ahead = Ahead{};  // the serial step does it all
        }
    }

    bool TakeRendered(std::size_t index, Format format, const std::vector<std::int32_t>& sizes, bool& ok,
                      std::string& output, std::string& sha256, std::string& message, bool& serviceFailed)
    {
        // A failed render is handed over just like a good one, with its message and service flag,
        // so it is not tried again. The return value says only whether a result was found; `ok`
        // says whether the render succeeded.
        for (Made& made : m_aheadInputs[index].made) {
            if (made.taken || made.format != format || made.sizes != sizes)
                continue;
            made.taken = true;
            ok = made.ok;
            serviceFailed = made.serviceFailed;
            output = std::move(made.output);
            sha256 = std::move(made.sha256);
            message = std::move(made.message);
            return true;
        }
        return false;
    }

    bool TakeDestination(std::size_t index, const fs::path& path, IconExplorerExportFileSnapshot& snapshot,
                         std::string& message)
    {
        auto& destinations = m_aheadInputs[index].destinations;
        const auto found = destinations.find(PathKey(path));
        // Nothing was looked at for this path, for example because the worker's slot was reset, so
        // the snapshot is taken now with the same limit and the same permission to be missing.
        if (found == destinations.end())
            return CaptureFileSnapshot(path, snapshot, nullptr, message, true, m_plan.options.outputByteLimit);
        Destination destination = std::move(found->second);
        // The entry is used up, so another request for the same path would look at the disk again.
        destinations.erase(found);
        snapshot = destination.snapshot;
        message = std::move(destination.message);
        return destination.ok;
    }

    void PlanOutputs()
    {
        // One flag for each explicit destination. Without grants the list is empty, and the search
        // for an unclaimed entry at the end then finds nothing.
        m_claimed.assign(m_plan.options.destinations.size(), false);
        // Each source's explicit destinations in list order, so that an
        // output finds its own without walking thousands of others.
        m_destinationsOf.assign(m_plan.inputs.size(), {});
        for (std::size_t d = 0; d < m_plan.options.destinations.size(); ++d) {
            const std::size_t source = m_plan.options.destinations[d].sourceIndex;
            if (source < m_destinationsOf.size())
                m_destinationsOf[source].push_back(d);
        }
        // The slots must exist at their final size before the workers start, since each of them
        // writes to its own element by index.
        m_aheadInputs.assign(m_plan.inputs.size(), Ahead{});
        if (Grants())
            m_plan.outputs.reserve(m_plan.options.destinations.size());
        else if (!m_plan.inputs.empty())
            m_plan.outputs.reserve(m_plan.inputs.size() * NamesOf(0).size());
        {
            // The block ends the life of the work-ahead object before the checks that follow. Its
            // function uses this planner's members, so it must not outlive them.
            const unsigned workers = m_engine.RenderWorkers();
            ExportWorkAhead ahead(m_plan.inputs.size(), workers, std::size_t(workers) * 8,
                                  [this](std::size_t i) { PrepareInput(i); });
            for (std::size_t i = 0; i < m_plan.inputs.size(); ++i) {
                ahead.WaitFor(i);
                const bool keepGoing = PlanInput(i);
                // Releases the source bytes and any unused renders as soon as the input is done,
                // so a large job does not keep the results of its finished inputs in memory. It
                // may not move ahead of PlanInput, which takes its data from this slot.
                m_aheadInputs[i] = Ahead{};
                if (!keepGoing)
                    return;
            }
        }
        m_sourceBytes.clear();
        // An explicit destination that no output claimed is an error, for instance a second entry
        // for a format and size that the request asks for once. PlanInput has finished for all
        // inputs by now, so an open flag is final.
        if (std::find(m_claimed.begin(), m_claimed.end(), false) != m_claimed.end()) {
            Fail("invalid_options",
                 TextNote(SW_TEXT("The explicit destination list contains unmatched or duplicate artifacts.")), {});
            return;
        }
        if (m_plan.options.overlay || m_plan.options.style || Grants()) {
            // The files are compared again after the last output was made, which covers changes
            // during the whole time of planning. Overlay, style and granted jobs pay for this
            // second reading; the others go on without it.
            if (!RecheckInputs(m_plan.inputs) || !RecheckOverlays() || !RecheckInputs(m_plan.protectedInputs))
                return;
        }
        if (Memory()) {
            std::string message;
            if (!RecheckFolderIdentities(nullptr, m_plan.folderIdentities, message)) {
                Fail("output_changed", message, {});
                return;
            }
        }
        // Failures that let planning continue lead here: the plan then carries its outputs and
        // findings but gets neither id nor planned outcome. The style library is verified a second
        // time just before the id is made.
        if (m_failureSeen || !CheckStyleDependency())
            return;
        // The fingerprint comes before the outcome. If computing it throws, the outcome has not
        // become planned, and Run clears the id.
        m_plan.id = ComputePlanFingerprint(m_plan, m_engine.StyleService(), m_engine.RenderWorkers());
        m_plan.outcome = IconExplorerExportOutcome::planned;
    }

    const IconExplorerBatchExport& m_engine;
    const IconExplorerExportRequest& m_request;
    const std::function<bool()>& m_cancel;
    IconExplorerExportPlan m_plan;
    std::size_t m_sourceCount = 0;
    // Grows in stages: sources first, then protected paths, then overlays. It must be complete
    // before PlanOutput tests destinations against it, and OrderAndGrants relies on its holding
    // nothing but sources when that loop starts.
    std::set<std::string> m_inputKeys;
    HeldFolderKeys m_held;  // proved once when planning starts
    std::set<std::string> m_outputKeys;
    std::set<std::string> m_hiddenKeys;
    std::map<std::string, std::uint64_t> m_selectionCount;
    std::set<std::pair<std::uint64_t, std::uint64_t>> m_sourceIdentities;
    std::vector<bool> m_claimed;
    std::vector<std::vector<std::size_t>> m_destinationsOf;
    AliasIdentities m_aliases;
    // The three running totals are kept by the serial thread alone: bytes of frozen sources, sizes
    // of destinations that already exist, and bytes of generated outputs. Each is held against its
    // own limit in plan order, so where a limit is reached does not depend on the number of
    // workers.
    std::uint64_t m_frozenTotal = 0;
    std::uint64_t m_existingTotal = 0;
    std::uint64_t m_generatedTotal = 0;
    std::string m_sourceBytes;
    std::vector<Ahead> m_aheadInputs;
    std::vector<char> m_destinationAbsent;  // by destination: absent when the grant was checked
    bool m_failureSeen = false;
    bool m_outputFailed = false;
    bool m_reviewedCounted = false;
    bool m_abort = false;
};

}  // namespace

IconExplorerExportPlan IconExplorerBatchExport::Plan(const IconExplorerExportRequest& request,
                                                     const std::function<bool()>& cancel) const
{
    // Declared before the planner so that the folder proofs last for the whole run, worker threads
    // included. Each call builds a new planner, so no keys, totals or claims carry over from one
    // plan to the next.
    const ExportFolderProofScope proofs;
    return Planner(*this, request, cancel).Run();
}

}  // namespace sw
