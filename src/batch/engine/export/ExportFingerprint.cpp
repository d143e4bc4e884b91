/*
 * Turns an export plan into one canonical text and hashes that text into the plan's id.
 * WritePlanText appends the short fields directly and hands the long lists to PieceWriter, which
 * may only note where they belong; its Finish then splices them in, so the text must not be read
 * before that call. Both writers append to the same string, and the order of the calls is the
 * order of the text. The comparisons of diagnostics and transform details write both sides in this
 * form too, so "equal" there means "adds the same text to the fingerprint".
 */
#include "batch/engine/export/ExportFingerprint.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <functional>

#include "batch/engine/export/ExportPaths.h"
#include "batch/engine/export/ExportWorkAhead.h"
#include "batch/options/BatchStyleSnapshot.h"
#include "common/text/Sha256.h"

namespace sw {

namespace {

// Every value form writes through these, never through the current locale.
class PlanWriter {
public:
    // Keeps a reference and buffers nothing, so several writers can append to one string in turn.
    // The string must outlive the writer.
    explicit PlanWriter(std::string& text) : m_text(text) {}

    PlanWriter& U(std::uint64_t value)
    {
        m_text += std::to_string(value);
        return *this;
    }
    PlanWriter& I(std::int64_t value)
    {
        m_text += std::to_string(value);
        return *this;
    }
    PlanWriter& B(bool value)
    {
        m_text += value ? '1' : '0';
        return *this;
    }
    // Seventeen significant digits tell any two different finite doubles apart, so a changed
    // margin or angle always changes the text: 0.1 is written as 0.10000000000000001.
    PlanWriter& D(double value)
    {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
        m_text.append(buffer, result.ptr);
        return *this;
    }
    // Quotes and backslashes are escaped so that a value cannot end its own field early: a"b
    // becomes "a\"b". A colon or line break inside the quotes stays part of the value and is not
    // taken for a separator.
    PlanWriter& Q(const std::string& value)
    {
        m_text += '"';
        for (const char c : value) {
            if (c == '"' || c == '\\')
                m_text += '\\';
            m_text += c;
        }
        m_text += '"';
        return *this;
    }
    PlanWriter& P(const std::filesystem::path& path) { return Q(ToGenericUtf8(path)); }
    // Writes without quotes or escapes, so it suits only text that holds no separator, such as a
    // hex digest.
    PlanWriter& H(const std::string& value)
    {
        m_text += value;
        return *this;
    }
    PlanWriter& S(const IconExplorerExportFileSnapshot& snapshot)
    {
        B(snapshot.exists).Sep().U(snapshot.volumeSerial).Sep().U(snapshot.fileIndex).Sep();
        return U(snapshot.lastWriteTime).Sep().U(snapshot.size).Sep().H(snapshot.sha256);
    }
    // Each size is followed by a comma, which keeps {1, 6} ("1,6,") apart from {16} ("16,"). An
    // empty list writes nothing.
    PlanWriter& Sizes(const std::vector<std::int32_t>& sizes)
    {
        for (const std::int32_t size : sizes)
            I(size).Raw(",");
        return *this;
    }
    PlanWriter& Sep() { return Raw(":"); }
    PlanWriter& Raw(const char* text)
    {
        m_text += text;
        return *this;
    }
    PlanWriter& End() { return Raw("\n"); }
    // The list ends with its own line break, so callers add no End() after it.
    PlanWriter& L(const std::vector<IconExplorerExportDiagnostic>& diagnostics)
    {
        WriteDiagnosticList(m_text, diagnostics);
        return *this;
    }

private:
    std::string& m_text;
};

// The enum's number goes into the text, so renumbering the formats would change the id of an
// otherwise equal plan.
std::int64_t FormatValue(IconExplorerExportFormat format) { return static_cast<std::int32_t>(format); }

// The long per-item sections of the plan text. With several workers each
// section is cut into pieces of consecutive items, all pieces are written
// at once on the workers and spliced into the text at the places where the
// serial writing passed them; a piece that failed there (out of memory) is
// written again on the caller's thread, where a failure surfaces as it
// would without workers. With one worker every section is written in place.
class PieceWriter {
public:
    // `text` must be the string the surrounding code writes to, because its current length serves
    // as the place of a piece.
    PieceWriter(std::string& text, unsigned workers) : m_text(text), m_workers(workers) {}

    // A postponed piece refers to `items` and keeps a copy of `writeOne`. The vector must
    // therefore stay alive and unchanged until Finish, and `writeOne` may run on several threads
    // at once, so it must not change shared state. 600 items give pieces of 256, 256 and 88, all
    // with the same offset; their order in `m_pieces` keeps them apart.
    template <typename Item, typename WriteOne>
    void Add(const std::vector<Item>& items, WriteOne writeOne)
    {
        // Writing a short section in place is fine while earlier pieces wait: their offsets lie
        // before it and do not move.
        if (m_workers <= 1 || items.size() <= kPieceItems) {
            PlanWriter w(m_text);
            for (const Item& item : items)
                writeOne(w, item);
            return;
        }
        for (std::size_t first = 0; first < items.size(); first += kPieceItems) {
            const std::size_t end = std::min(items.size(), first + kPieceItems);
            m_pieces.push_back({m_text.size(), {}, [&items, writeOne, first, end](std::string& into) {
                                    PlanWriter w(into);
                                    for (std::size_t k = first; k < end; ++k)
                                        writeOne(w, items[k]);
                                }});
        }
    }

    // Completes the text; until then it lacks every postponed section.
    void Finish()
    {
        if (m_pieces.empty())
            return;
        // One char per piece rather than vector<bool>, whose packed bits could not be set from
        // several threads at once.
        std::vector<char> written(m_pieces.size(), 0);
        RunOnWorkers(m_pieces.size(), m_workers, [&](std::size_t i) {
            try {
                m_pieces[i].write(m_pieces[i].text);
                written[i] = 1;
            } catch (...) {
                // Drops what was half written, since the second attempt below appends to this same
                // string.
                m_pieces[i].text = std::string();
            }
        });
        std::size_t size = m_text.size();
        for (std::size_t i = 0; i < m_pieces.size(); ++i) {
            // No catch here: a second failure reaches the caller.
            if (!written[i])
                m_pieces[i].write(m_pieces[i].text);
            size += m_pieces[i].text.size();
        }
        std::string joined;
        joined.reserve(size);
        std::size_t at = 0;
        // Copies the serial text up to each piece's offset, then the piece. With the text "abcd"
        // and pieces X and Y both at offset 2, this gives "ab", X, nothing, Y and finally "cd".
        for (const Piece& piece : m_pieces) {
            joined.append(m_text, at, piece.offset - at);
            joined += piece.text;
            at = piece.offset;
        }
        joined.append(m_text, at, std::string::npos);
        m_text = std::move(joined);
        m_pieces.clear();
    }

private:
    // Both the threshold and the length of a piece. It affects speed only, as the pieces join in
    // order.
    static constexpr std::size_t kPieceItems = 256;
    struct Piece {
        std::size_t offset;  // where the piece goes in the serial text
        std::string text;
        // Appends the piece's items to the string it is given. It can be called again after a
        // failure, which Finish relies on.
        std::function<void(std::string&)> write;
    };
    std::string& m_text;
    const unsigned m_workers;
    std::vector<Piece> m_pieces;
};

}  // namespace

// The count comes first so that the end of the list is fixed, whatever lines follow it in a larger
// text.
void WriteDiagnosticList(std::string& text, const std::vector<IconExplorerExportDiagnostic>& diagnostics)
{
    PlanWriter w(text);
    w.U(diagnostics.size()).End();
    for (const IconExplorerExportDiagnostic& d : diagnostics) {
        w.Q(d.code).Sep().Q(d.message).Sep().P(d.path).Sep().Q(d.phase).Sep().Q(d.cause).Sep().Q(d.severity).Sep();
        // The flag tells whether the twelve clipping fields follow: four sides before, four after,
        // the tolerance and three flags.
        w.B(d.clipping.has_value());
        if (d.clipping) {
            const IconExplorerBatchClippingReport& c = *d.clipping;
            for (const IconExplorerBatchClippingSides* sides : {&c.before, &c.after})
                w.Sep().D(sides->left).Sep().D(sides->top).Sep().D(sides->right).Sep().D(sides->bottom);
            w.Sep().D(c.tolerance).Sep().B(c.conservative).Sep().B(c.introduced).Sep().B(c.worsened);
        }
        w.End();
    }
}

// The order of the findings counts: the same findings in another order are not the same list.
bool SameDiagnostics(const std::vector<IconExplorerExportDiagnostic>& a,
                     const std::vector<IconExplorerExportDiagnostic>& b)
{
    std::string left;
    std::string right;
    WriteDiagnosticList(left, a);
    WriteDiagnosticList(right, b);
    return left == right;
}

bool operator==(const IconExplorerExportTransformDetails& a, const IconExplorerExportTransformDetails& b)
{
    auto text = [](const IconExplorerExportTransformDetails& details) {
        std::string out = std::to_string(static_cast<std::int32_t>(details.state)) + ":";
        WriteDiagnosticList(out, details.diagnostics);
        return out;
    };
    return text(a) == text(b);
}

// The order of the writes below is the format. Moving, adding or dropping a field changes the ids
// of the plans it touches, so an id computed before such a change no longer matches. An optional
// value is led by a flag, or leaves its mark only when set.
std::string WritePlanText(const IconExplorerExportPlan& plan, const BatchStyleSnapshot* styles, unsigned workers)
{
    std::string text;
    PlanWriter w(text);
    PieceWriter pieces(text, workers);
    const IconExplorerExportOptions& o = plan.options;
    const IconExplorerExportContext& c = plan.context;

    w.Raw("Shapewright.Export.2").End();
    w.P(o.outputFolder).End();
    w.Q(o.suffix).End();
    w.U(o.currentColor).Sep().B(o.replaceExisting).End();
    w.U(c.explorerGeneration).Sep().U(c.explorerRevision).End();
    w.Q(c.sourceContextKey).End();
    w.B(c.grants.has_value()).End();
    const auto writePath = [](PlanWriter& pw, const std::filesystem::path& path) { pw.P(path).End(); };
    if (c.grants) {
        pieces.Add(c.grants->inputs, writePath);
        // The granted lists carry no count, so this line divides them. Without it, moving the last
        // input to the head of the protected paths would give the same text. A path line starts
        // with a quote and cannot be mistaken for it.
        w.Raw("protected").End();
        pieces.Add(c.grants->protectedPaths, writePath);
    }
    w.B(o.createDirectories).Sep().B(o.renderPreviews).Sep().U(o.sourceByteLimit).Sep().U(o.sourceTotalByteLimit);
    w.Sep().U(o.outputByteLimit).Sep().U(o.outputTotalByteLimit).End();
    w.B(o.optimize.has_value()).End();
    w.B(o.style.has_value()).End();
    // The id thus depends on the serialised style as well as on the plan, so an id and its later
    // check need a service that serialises the style alike.
    if (o.style)
        w.Q(styles ? styles->Serialize(*o.style) : std::string()).End();
    w.Q(o.fileTransform).End();
    w.B(o.wholeDocumentTransform).Sep().B(o.standaloneSvg);
    // Adds its mark only when set; otherwise the line ends after the two flags.
    if (o.memoryFormats)
        w.Raw(":memory_formats");
    w.End();
    if (o.optimize) {
        const SvgBatchOptimizeOptions& p = *o.optimize;
        w.B(p.compactFormatting).Sep().B(p.shortenHexColors).Sep().B(p.compactPathNumbers).Sep();
        w.B(p.roundPathCoordinates).Sep().I(static_cast<std::int32_t>(p.decimalPrecision)).End();
    }
    w.U(o.destinations.size()).End();
    pieces.Add(o.destinations, [](PlanWriter& dw, const IconExplorerExportDestination& d) {
        dw.U(d.sourceIndex).Sep().I(FormatValue(d.format)).Sep().P(d.path).Sep().Sizes(d.sizes).End();
    });
    w.U(plan.folderIdentities.size()).End();
    for (const IconExplorerExportFolderIdentity& f : plan.folderIdentities)
        w.P(f.path).Sep().B(f.exists).Sep().U(f.volumeSerial).Sep().U(f.fileIndex).End();
    w.U(plan.requestedInputCount).Sep().U(plan.reviewedInputCount).End();
    w.L(plan.diagnostics);
    w.Sizes(o.pngSizes).End();
    w.Sizes(o.icoSizes).End();
    w.U(o.versions.size()).End();
    for (const IconExplorerExportVersion& v : o.versions)
        w.I(FormatValue(v.format)).Sep().Q(v.suffix).End();
    w.B(o.geometry.has_value()).End();
    if (o.geometry)
        w.I(o.geometry->action).Sep().D(o.geometry->margin).Sep().D(o.geometry->angleDegrees).End();
    w.B(o.outline).Sep().B(o.autoGradient.has_value()).End();
    if (o.autoGradient) {
        const IconExplorerBatchAutoGradientOptions& g = *o.autoGradient;
        w.I(g.target).Sep().I(g.type).Sep().I(g.angle).Sep().I(g.force).Sep().B(g.replaceExistingGradients).Sep();
        w.B(g.convertCurrentColor).Sep().U(g.currentColor).End();
    }
    w.B(o.overlay.has_value()).End();
    if (o.overlay) {
        const IconExplorerBatchOverlayOptions& v = *o.overlay;
        w.I(v.anchor).Sep().D(v.sizePercent).Sep().D(v.margin).Sep().B(v.cutout).Sep().D(v.clearance).End();
    }
    w.U(plan.transformReports.size()).End();
    for (const IconExplorerExportTransformReport& r : plan.transformReports) {
        w.U(r.inputIndex).End();
        w.I(static_cast<std::int32_t>(r.state)).Sep().L(r.diagnostics);
    }
    pieces.Add(plan.inputs, [](PlanWriter& iw, const IconExplorerExportInput& input) {
        iw.P(input.path).Sep().B(input.hidden).Sep().B(input.memoryBytes.has_value()).End();
        // The bytes are hashed afresh instead of trusting the snapshot, so changing them while
        // leaving the snapshot alone still changes the id.
        if (input.memoryBytes)
            iw.U(input.memoryBytes->size()).Sep().H(Sha256Hex(*input.memoryBytes)).End();
        iw.S(input.snapshot).End();
    });
    // The prefix keeps these apart from the inputs before them, whose lines start with the quoted
    // path.
    for (const IconExplorerExportInput& input : plan.protectedInputs) {
        w.Raw("protected:").P(input.path).End();
        w.S(input.snapshot).End();
    }
    w.U(plan.overlays.size()).End();
    for (const IconExplorerExportOverlay& overlay : plan.overlays) {
        w.P(overlay.path).Sep().Q(overlay.suffix).End();
        w.S(overlay.snapshot).End();
    }
    pieces.Add(plan.outputs, [](PlanWriter& ow, const IconExplorerExportOutput& out) {
        ow.U(out.inputIndex).Sep().P(out.path).Sep().I(FormatValue(out.format)).Sep().Sizes(out.sizes);
        ow.Sep().U(out.byteSize).Sep().H(out.sha256).End();
        // The flag is needed because 0 is a real index: no overlay writes "0:0", the first overlay
        // "1:0".
        ow.B(out.overlayIndex.has_value()).Sep().U(out.overlayIndex.value_or(0)).End();
        if (out.overlayIndex)
            ow.L(out.diagnostics);
        ow.S(out.destinationSnapshot).End();
    });
    // Must come after the last write and before the text is used.
    pieces.Finish();
    return text;
}

std::string ComputePlanFingerprint(const IconExplorerExportPlan& plan, const BatchStyleSnapshot* styles,
                                   unsigned workers)
{
    return Sha256Hex(WritePlanText(plan, styles, workers));
}

}  // namespace sw
