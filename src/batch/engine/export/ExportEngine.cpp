/*
 * Turns one icon input into output bytes, or a pair of SVGs into one, by handing the work to
 * callbacks given at construction or to a style snapshot. Input is read through FreezeInput, which
 * prefers bytes already registered with SetReadSources over a new read. RenderOrTransform and
 * ComposePair then check what the service returned, turn exceptions into messages, and leave the
 * output empty on failure. Both separate a service that is missing, throws or contradicts itself
 * from one that merely refuses a file. AddServiceFailure takes that distinction as serviceFailed
 * and turns the outcome into diagnostics.
 */
#include "batch/engine/export/ExportEngine.h"

#include <exception>
#include <utility>

#include <wx/translation.h>

#include "batch/engine/export/ExportPaths.h"
#include "batch/options/BatchStyleSnapshot.h"
#include "styles/library/BatchStyleService.h"

namespace sw {

namespace {

using State = IconExplorerBatchItemState;

// Fills only empty fields, so whatever the service reported itself is kept. The cause falls back
// to the entry's own code: code "bad_path" with no cause gets cause "bad_path", and if both are
// empty the cause stays empty.
void FillMissing(std::vector<IconExplorerExportDiagnostic>& diagnostics, const std::filesystem::path& path,
                 const std::string& phase)
{
    for (IconExplorerExportDiagnostic& d : diagnostics) {
        if (d.path.empty())
            d.path = path;
        if (d.phase.empty())
            d.phase = phase;
        if (d.cause.empty())
            d.cause = d.code;
    }
}

// Decides between the two routes of RenderOrTransform. The formats that return true have no
// fallback to the renderer, so a missing service makes them fail. SvgGeometry takes the transform
// when there is one and is rendered otherwise.
bool UsesTransform(IconExplorerExportFormat format, bool hasTransform)
{
    switch (format) {
    case IconExplorerExportFormat::SvgOutline:
    case IconExplorerExportFormat::SvgAutoGradient:
    case IconExplorerExportFormat::SvgOptimized:
    case IconExplorerExportFormat::SvgFileTransform:
    case IconExplorerExportFormat::SvgStyle:
        return true;
    case IconExplorerExportFormat::SvgGeometry:
        return hasTransform;
    default:
        return false;
    }
}

}  // namespace

// m_styles starts as a default-built snapshot rather than null, so RenderOrTransform has an object
// to fall back on when its caller passes no styles.
IconExplorerBatchExport::IconExplorerBatchExport(IconExplorerExportRenderCallback render,
                                                 IconExplorerExportHooks hooks,
                                                 IconExplorerExportTransformCallback transform,
                                                 IconExplorerExportComposeCallback compose)
    : m_render(std::move(render)), m_hooks(std::move(hooks)), m_transform(std::move(transform)),
      m_compose(std::move(compose)), m_styles(std::make_shared<const swstyles::LibraryBatchStyleSnapshot>())
{
}

// Replaces the whole earlier set. Sources without bytes, or whose snapshot says the file does not
// exist, are skipped, which lets FreezeInput dereference the bytes of a found entry without
// another check.
void IconExplorerBatchExport::SetReadSources(std::vector<IconExplorerExportReadSource> sources)
{
    m_readSources.clear();
    m_readSources.reserve(sources.size());
    for (IconExplorerExportReadSource& source : sources) {
        // std::move is only a cast here, so PathKey still reads an intact source.path; the
        // contents move inside emplace, after both arguments are ready.
        if (source.bytes && source.snapshot.exists)
            m_readSources.emplace(PathKey(source.path), std::move(source));
    }
}

// Gives null for input that carries its own memory bytes, even if its path matches a registered
// source. The pointer refers into m_readSources and is valid only until SetReadSources clears that
// map.
const IconExplorerExportReadSource* IconExplorerBatchExport::ReadSourceOf(const IconExplorerExportInput& input) const
{
    if (input.memoryBytes || m_readSources.empty())
        return nullptr;
    const auto found = m_readSources.find(PathKey(input.path));
    return found == m_readSources.end() ? nullptr : &found->second;
}

// Delivers the snapshot and, if bytes is not null, the content that belongs to it. A registered
// source answers without touching the disk, so both come from the same earlier read.
bool IconExplorerBatchExport::FreezeInput(const IconExplorerExportInput& input, IconExplorerExportFileSnapshot& into,
                                          std::string* bytes, std::string& message, std::uint64_t byteLimit) const
{
    const IconExplorerExportReadSource* read = ReadSourceOf(input);
    // Past the limit the disk's own read gives the refusal and its words.
    if (!read || (byteLimit != 0 && read->snapshot.size > byteLimit))
        return input.Freeze(into, bytes, message, byteLimit, false);
    into = read->snapshot;
    if (bytes)
        *bytes = *read->bytes;
    message.clear();
    return true;
}

// Returns true only with non-empty output. On false, serviceFailed tells whether the service
// itself failed (missing, throwing or inconsistent) or just could not handle this file, and
// details carries the state and diagnostics of a transform.
bool IconExplorerBatchExport::RenderOrTransform(const IconExplorerExportInput& input, const std::string& bytes,
                                                IconExplorerExportFormat format,
                                                const std::vector<std::int32_t>& sizes, std::uint32_t currentColor,
                                                std::string& output, std::string& message,
                                                IconExplorerExportTransformDetails* details, bool* serviceFailed,
                                                const BatchStyleSnapshot* styles,
                                                const IconExplorerBatchStyleOptions* style) const
{
    output.clear();
    message.clear();
    // A plain copy of the input that needs no service. It returns before the resets below, so
    // details and serviceFailed keep the values the caller gave them.
    if (format == IconExplorerExportFormat::SvgStandalone) {
        output = bytes;
        return !output.empty();
    }
    if (details)
        *details = {};
    if (serviceFailed)
        *serviceFailed = false;
    auto flag = [&] {
        if (serviceFailed)
            *serviceFailed = true;
    };
    // Stands in when the caller wants no details, so the transform always has somewhere to report
    // its state and the consistency check below runs either way.
    IconExplorerExportTransformDetails local;
    IconExplorerExportTransformDetails& used = details ? *details : local;
    try {
        if (UsesTransform(format, HasTransform())) {
            bool success = false;
            if (format != IconExplorerExportFormat::SvgStyle) {
                if (!m_transform) {
                    flag();
                    message = wxTRANSLATE("The requested SVG transformation is unavailable.");
                    return false;
                }
                success = m_transform(input.path, bytes, format, output, message, used);
            } else {
                // A snapshot passed by the caller takes precedence over the member one.
                if (!styles)
                    styles = m_styles.get();
                if (!styles || !style) {
                    flag();
                    message = wxTRANSLATE("The saved style snapshot is unavailable.");
                    return false;
                }
                std::vector<IconExplorerBatchDiagnostic> found;
                const State state = styles->ResolveTargets(*style, wxString::FromUTF8(input.path.string()), bytes,
                                                           output, found);
                // Any state other than these three is treated as failed, so the checks below only
                // meet states they know.
                used.state = (state == State::changed || state == State::unchanged || state == State::unsupported)
                                 ? state
                                 : State::failed;
                for (const IconExplorerBatchDiagnostic& d : found) {
                    used.diagnostics.push_back(ToExportDiagnostic(d));
                    // The first error diagnostic supplies the message; later ones stay in the
                    // diagnostics only.
                    if (used.diagnostics.back().severity == "error" && message.empty())
                        message = d.message;
                }
                success = used.state == State::changed || used.state == State::unchanged;
            }
            FillMissing(used.diagnostics, input.path, "transform");
            // The claimed state must agree with the bytes. "Unchanged" needs output equal to the
            // input and "changed" needs output that differs, so "changed" with identical bytes
            // gives false == true and is rejected, as is empty output in either state.
            const bool consistent = (used.state == State::changed || used.state == State::unchanged) &&
                                    !output.empty() && ((used.state == State::unchanged) == (output == bytes));
            if (success && consistent)
                return true;
            if (!success && (used.state == State::unsupported || used.state == State::failed)) {
                // The service refused this file; its own message stands.
            } else {
                // Reached when success and state contradict each other, such as success with
                // "unsupported" or refusal with "changed", or when a success fails the byte check.
                // This counts as a service failure and replaces any message the service gave.
                flag();
                used.state = State::failed;
                message = wxTRANSLATE("The SVG transformation returned inconsistent state or output.");
            }
            if (message.empty())
                message = wxTRANSLATE("The SVG could not be transformed.");
            output.clear();
            return false;
        }
        if (!m_render) {
            flag();
            message = wxTRANSLATE("The rendering service is unavailable.");
            return false;
        }
        const bool rendered = m_render(input.path, bytes, format, sizes, currentColor, output, message);
        // Success with empty output is treated like a refusal. serviceFailed stays false here,
        // unlike for a missing or throwing renderer.
        if (!rendered || output.empty()) {
            output.clear();
            if (message.empty())
                message = wxTRANSLATE("The SVG could not be rendered/encoded.");
            return false;
        }
        // The render callback reports no state, so for geometry it is derived by comparing output
        // with input.
        if (format == IconExplorerExportFormat::SvgGeometry && details)
            details->state = output == bytes ? State::unchanged : State::changed;
        return true;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = wxTRANSLATE("Unexpected renderer failure.");
    }
    // Only the two catch blocks lead here. Output may be half written when an exception arrives,
    // so it is dropped.
    flag();
    used.state = State::failed;
    output.clear();
    return false;
}

// Joins overlay and base through the compose callback. On failure, message and note hold the same
// explanation naming both files, while the service's diagnostics are kept, with gaps filled from
// the base path.
bool IconExplorerBatchExport::ComposePair(const std::filesystem::path& base, const std::string& baseBytes,
                                          const std::filesystem::path& overlay, const std::string& overlayBytes,
                                          std::string& output, std::string& message,
                                          std::vector<IconExplorerExportDiagnostic>& diagnostics, bool* serviceFailed,
                                          TextNote* note) const
{
    output.clear();
    message.clear();
    diagnostics.clear();
    if (note)
        *note = TextNote();
    // A missing composer already counts as a service failure. With one present this starts false
    // and turns true only on an exception or on claimed success without output, so a plain refusal
    // leaves it false.
    bool failed = !m_compose;
    bool success = false;
    // The service's own text is looked up whole, as a text the catalogues
    // may hold; an exception's text is shown as it is.
    TextNote reason;
    try {
        if (m_compose)
            success = m_compose(base, baseBytes, overlay, overlayBytes, output, message, diagnostics);
        FillMissing(diagnostics, base, "transform");
        if (success && !output.empty()) {
            if (serviceFailed)
                *serviceFailed = false;
            return true;
        }
        if (success)
            failed = true;
        reason = message.empty() ? TextNote(SW_TEXT("The SVG pair could not be composed.")) : TextNote(message);
    } catch (const std::exception& error) {
        failed = true;
        reason = TextNote("{error}").Value("error", error.what());
    } catch (...) {
        failed = true;
        reason = TextNote(SW_TEXT("Unexpected SVG pair composition failure."));
    }
    if (serviceFailed)
        *serviceFailed = failed;
    output.clear();
    // The reason goes in as a nested note, not as finished text, so it stays translatable. For
    // a.svg and b.svg the English form reads "Base: a.svg; overlay: b.svg. The SVG pair could not
    // be composed."
    TextNote made = TextNote(SW_TEXT("Base: {base}; overlay: {overlay}. {reason}"))
                        .Value("base", ToGenericUtf8(base))
                        .Value("overlay", ToGenericUtf8(overlay))
                        .Part("reason", reason);
    // Must come before the move below, which empties the note it reads.
    message = EnglishNote(made);
    if (note)
        *note = std::move(made);
    return false;
}

namespace {

// Appends all service diagnostics, then adds a general "render_failed" entry unless the service
// already explained its refusal. The diagnostics are taken by value because FillMissing edits
// them.
void RecordServiceFailure(std::vector<IconExplorerExportDiagnostic>& diagnostics,
                          std::vector<IconExplorerExportDiagnostic> serviceDiagnostics, const std::string& message,
                          const TextNote* note, const std::filesystem::path& source, const std::string& phase,
                          bool serviceFailed)
{
    FillMissing(serviceDiagnostics, source, phase);
    bool explained = false;
    for (const IconExplorerExportDiagnostic& d : serviceDiagnostics) {
        // An entry explains the failure only if it is an error with a code and a message that is
        // more than whitespace; warnings alone do not count.
        if (d.severity == "error" && !d.code.empty() && d.message.find_first_not_of(" \t\r\n") != std::string::npos)
            explained = true;
    }
    diagnostics.insert(diagnostics.end(), serviceDiagnostics.begin(), serviceDiagnostics.end());
    // A service failure always gets its own entry, even next to a full explanation.
    if (!serviceFailed && explained)
        return;
    // The code is "render_failed" in every phase, so the cause tells cases apart: a refusal in
    // phase "transform" gives "transform_failed", in any other phase "render_failed", and a
    // service failure gives "service_failure" whatever the phase.
    const std::string cause =
        serviceFailed ? "service_failure" : (phase == "transform" ? "transform_failed" : "render_failed");
    if (note)
        AddExportDiagnostic(diagnostics, "render_failed", *note, source, phase, cause);
    else
        AddExportDiagnostic(diagnostics, "render_failed", message, source, phase, cause);
}

}  // namespace

// For messages that exist only as plain text; the null note makes the added entry use that text.
void AddServiceFailure(std::vector<IconExplorerExportDiagnostic>& diagnostics,
                       std::vector<IconExplorerExportDiagnostic> serviceDiagnostics, const std::string& message,
                       const std::filesystem::path& source, const std::string& phase, bool serviceFailed)
{
    RecordServiceFailure(diagnostics, std::move(serviceDiagnostics), message, nullptr, source, phase, serviceFailed);
}

// Keeps the note in the added entry instead of flattening it to text. Its address is used only
// during the call, so a temporary note is fine.
void AddServiceFailure(std::vector<IconExplorerExportDiagnostic>& diagnostics,
                       std::vector<IconExplorerExportDiagnostic> serviceDiagnostics, const TextNote& note,
                       const std::filesystem::path& source, const std::string& phase, bool serviceFailed)
{
    RecordServiceFailure(diagnostics, std::move(serviceDiagnostics), EnglishNote(note), &note, source, phase,
                         serviceFailed);
}

}  // namespace sw
