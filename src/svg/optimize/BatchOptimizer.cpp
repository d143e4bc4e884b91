/*
 * Builds a smaller SVG by queuing byte-range replacements against the source and splicing them
 * into a copy. OptimizeSvgForBatch hands the source to a one-shot OptimizeRun: Run checks the
 * options, gates and scans the source, has RewriteTag queue edits tag by tag, adds the white-space
 * removals and lets Assemble produce the output. CheckOptimizerContent must run before the first
 * RewriteTag, because it sets the tag flags and the CSS flag that decide what may be edited. Each
 * refusal ends the run and drops the edits queued so far, and the assembled text is scanned and
 * parsed again before it is returned.
 */
#include "svg/optimize/BatchOptimizer.h"

#include <algorithm>
#include <set>

#include "common/text/TextNote.h"
#include "svg/optimize/OptimizerScan.h"
#include "svg/optimize/OptimizerText.h"
#include "svg/optimize/PathDataOptimizer.h"
#include "svg/optimize/SourceTextGate.h"

namespace swsvg {

namespace {

constexpr const char* kCodeInvalidOptions = "batch.optimize.invalid-options";
constexpr const char* kCodeInvalidSvg = "batch.optimize.invalid-svg";
constexpr const char* kCodeUnsupported = "batch.optimize.unsupported-syntax";
constexpr const char* kCodeInvalidCandidate = "batch.optimize.invalid-candidate";

constexpr const char* kCssObservesMessage = SW_TEXT("CSS observes source attributes. Review or simplify the stylesheet "
                                                    "before changing paint or path spellings.");

// Compares the whole name as written, so `Fill` or a prefixed `x:fill` is left alone. Colours
// inside a `style` attribute are not touched either, since that name is not in the list.
bool IsColorAttributeName(std::string_view name)
{
    return name == "fill" || name == "stroke" || name == "color" || name == "stop-color" || name == "flood-color" ||
           name == "lighting-color";
}

// One optimiser run: the source, its replacements and the result being built.
class OptimizeRun {
public:
    // Keeps a view and a reference, not copies: the source and the options must both outlive the
    // run.
    OptimizeRun(std::string_view source, const sw::SvgBatchOptimizeOptions& options)
        : m_source(source), m_options(options)
    {
    }

    SvgBatchOptimizeResult Run();

private:
    // Records a replacement unless the range already reads as `text`.
    void AddTextReplacement(std::size_t start, std::size_t end, std::string text);
    SvgBatchOptimizeResult RefuseOptimization(SvgBatchOptimizeStatus status, std::string code, std::string message);
    // False with `refusal` filled when a rewrite must be refused.
    bool RewriteTag(const MarkupTag& tag, SvgBatchOptimizeResult& refusal);
    bool Assemble(std::string& out) const;

    std::string_view m_source;
    const sw::SvgBatchOptimizeOptions& m_options;
    std::vector<TextReplacement> m_replacements;
    // Filled by CheckOptimizerContent. While true, a changed colour or path refuses the file and
    // white space between children stays, but white space inside tags is still shortened.
    bool m_cssObserves = false;
    // Latched by the first path that reports rounding; it reaches the result as a flag and a
    // diagnostic when the run ends in Optimized.
    bool m_rounded = false;
};

// The bounds are tested before the comparison so that substr never sees a bad range. A reversed or
// overlong range is still queued, and Assemble then rejects the whole run instead of the edit
// vanishing unnoticed.
void OptimizeRun::AddTextReplacement(std::size_t start, std::size_t end, std::string text)
{
    if (start <= end && end <= m_source.size() && m_source.substr(start, end - start) == text)
        return;
    m_replacements.push_back({start, end, std::move(text)});
}

// The byte counts stay 0 and the text stays empty, so a refused result cannot be mistaken for
// output.
SvgBatchOptimizeResult OptimizeRun::RefuseOptimization(SvgBatchOptimizeStatus status, std::string code,
                                                       std::string message)
{
    SvgBatchOptimizeResult result;
    result.status = status;
    result.diagnostics.push_back({std::move(code), std::move(message), {}});
    return result;
}

// Queues its ranges from left to right without overlap, as Assemble requires. With compact
// formatting, `<g  id = "a" >` yields [2,4) to one space, [6,9) to "=" and [12,13) to nothing,
// giving `<g id="a">`.
bool OptimizeRun::RewriteTag(const MarkupTag& tag, SvgBatchOptimizeResult& refusal)
{
    // xml:space="preserve" switches off the formatting edits alone; colours and path data of such
    // a tag are still shortened.
    const bool compact = m_options.compactFormatting && !tag.verbatim && !tag.preserveSpace;
    const bool pathElement = XmlLocalName(tag.name) == "path";
    std::size_t previousEnd = tag.nameEnd;
    for (const MarkupAttribute& attribute : tag.attributes) {
        if (compact) {
            AddTextReplacement(previousEnd, attribute.nameStart, " ");
            // valueStart - 1 is the opening quote, which lies outside the range, so the author's
            // choice of quote survives.
            AddTextReplacement(attribute.nameEnd, attribute.valueStart - 1, "=");
        }
        previousEnd = attribute.end;
        if (tag.verbatim)
            continue;
        // These are the raw source bytes with entities unexpanded, because the replacement is
        // written back at the same offsets.
        const std::string_view value = m_source.substr(attribute.valueStart, attribute.valueEnd - attribute.valueStart);
        if (m_options.shortenHexColors && IsColorAttributeName(attribute.name)) {
            std::string shorter = CompactHexColor(value);
            if (shorter != value) {
                // A rule such as `[fill="#ffffff"]` would stop matching once the attribute reads
                // `#fff`. The refusal depends on a real change, so a file whose colours are
                // already short passes even with such a sheet.
                if (m_cssObserves) {
                    refusal =
                        RefuseOptimization(SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported, kCssObservesMessage);
                    return false;
                }
                AddTextReplacement(attribute.valueStart, attribute.valueEnd, std::move(shorter));
            }
        }
        if (pathElement && attribute.name == "d" && (m_options.compactPathNumbers || m_options.roundPathCoordinates)) {
            // The path reader gets raw bytes, so `M0&#32;0` would not reach it as numbers and a
            // space. This refuses before looking at whether the path would change at all.
            if (value.find('&') != std::string_view::npos) {
                refusal = RefuseOptimization(
                    SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported,
                    SW_TEXT("Entity-encoded path data must be expanded in the source before path optimization."));
                return false;
            }
            std::string data;
            bool rounded = false;
            if (!OptimizePathData(value, m_options, data, rounded)) {
                refusal = RefuseOptimization(SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported,
                                             SW_TEXT("Unsupported or malformed SVG path data. Repair the path before "
                                                     "optimizing."));
                return false;
            }
            if (m_cssObserves && data != value) {
                refusal =
                    RefuseOptimization(SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported, kCssObservesMessage);
                return false;
            }
            // The new data must read back under the plain grammar.
            sw::SvgBatchOptimizeOptions readBack;
            readBack.compactPathNumbers = false;
            std::string echoed;
            bool unused = false;
            if (!OptimizePathData(data, readBack, echoed, unused)) {
                refusal =
                    RefuseOptimization(SvgBatchOptimizeStatus::Invalid, kCodeInvalidCandidate,
                                       SW_TEXT("Optimized path data validation failed; the original is retained."));
                return false;
            }
            m_rounded = m_rounded || rounded;
            AddTextReplacement(attribute.valueStart, attribute.valueEnd, std::move(data));
        }
    }
    // Drops the white space before ">" or "/>"; for a tag without attributes previousEnd is still
    // the end of its name.
    if (compact)
        AddTextReplacement(previousEnd, tag.closeOffset, std::string());
    return true;
}

// Sorts by start because Run queues white-space runs and end-tag gaps after the edits of all tags.
// On false, `out` may hold a partial text and must not be used.
bool OptimizeRun::Assemble(std::string& out) const
{
    std::vector<TextReplacement> sorted = m_replacements;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TextReplacement& a, const TextReplacement& b) { return a.start < b.start; });
    out.clear();
    out.reserve(m_source.size());
    std::size_t copied = 0;
    for (const TextReplacement& r : sorted) {
        // `copied` is the end of the last replaced range. Touching ranges such as [2,4) and [4,6)
        // pass, while [2,4) and [3,5) overlap and fail.
        if (r.start < copied || r.end < r.start || r.end > m_source.size())
            return false;
        out.append(m_source.substr(copied, r.start - copied));
        out += r.text;
        copied = r.end;
    }
    out.append(m_source.substr(copied));
    return true;
}

SvgBatchOptimizeResult OptimizeRun::Run()
{
    // The precision limit applies even when rounding is switched off, so a value of 6 refuses the
    // run whatever else is enabled.
    const sw::SvgBatchOptimizeOptions& o = m_options;
    if (!(o.compactFormatting || o.shortenHexColors || o.compactPathNumbers || o.roundPathCoordinates) ||
        o.decimalPrecision > 5)
        return RefuseOptimization(SvgBatchOptimizeStatus::Invalid, kCodeInvalidOptions,
                                  SW_TEXT("Enable at least one optimization and use a path precision from 0 to 5."));

    // The optimiser edits ranges and writes everything else back as read.
    std::string gateMessage;
    sw::TextNote gateNote;
    // Captures by reference, so it reports the message as the gate that has just run left it.
    auto refuseByGate = [&] {
        SvgBatchOptimizeResult result =
            RefuseOptimization(SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported, gateMessage);
        result.diagnostics.front().note = gateNote;
        return result;
    };
    // Only a Refused verdict stops here, whereas the second gate below, after the scan, accepts
    // nothing but Passed.
    if (JudgePageReading(m_source, gateMessage, &gateNote) == KeptSourceVerdict::Refused)
        return refuseByGate();

    OptimizerScan scan;
    std::string message;
    bool invalidUtf8 = false;
    // A failure without a message means malformed source, for example an unclosed comment, and
    // becomes Invalid. A message without the UTF-8 flag, for example for `<?xml-stylesheet ...?>`,
    // names unsupported content and becomes Unsupported.
    if (!ScanAndParseForOptimizer(m_source, scan, message, invalidUtf8)) {
        if (invalidUtf8 && !message.empty())
            return RefuseOptimization(SvgBatchOptimizeStatus::Invalid, kCodeInvalidSvg, message);
        if (invalidUtf8 || message.empty())
            return RefuseOptimization(SvgBatchOptimizeStatus::Invalid, kCodeInvalidSvg,
                                      SW_TEXT("Malformed SVG XML. Repair the source before optimizing."));
        return RefuseOptimization(SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported, message);
    }
    if (!CheckOptimizerContent(scan.tags, m_cssObserves, message))
        return RefuseOptimization(SvgBatchOptimizeStatus::Unsupported, kCodeUnsupported, message);
    if (JudgeExportSafety(m_source, gateMessage) != KeptSourceVerdict::Passed)
        return refuseByGate();

    SvgBatchOptimizeResult refusal;
    for (const MarkupTag& tag : scan.tags) {
        if (!RewriteTag(tag, refusal))
            return refusal;
    }
    if (o.compactFormatting) {
        // hasText covers the whole element, since the scan is complete by now: in `<g> <a/>x</g>`
        // the first space stays because of the later "x". Runs also stay when CSS observes the
        // source, as emptying `<g> </g>` could make `:empty` match it.
        for (const WhitespaceRun& run : scan.whitespaceRuns) {
            const MarkupTag& tag = scan.tags[run.tag];
            if (!m_cssObserves && !tag.verbatim && !tag.preserveSpace && !tag.hasText &&
                IsWhitespaceContainer(XmlLocalName(tag.name)))
                AddTextReplacement(run.start, run.end, std::string());
        }
        // Turns `</g  >` into `</g>`. The CSS flag is not consulted, because white space inside an
        // end tag is not content that a selector can see.
        for (const EndTagGap& gap : scan.endTagGaps) {
            const MarkupTag& tag = scan.tags[gap.tag];
            if (gap.end > gap.start && !tag.verbatim && !tag.preserveSpace)
                AddTextReplacement(gap.start, gap.end, std::string());
        }
    }

    std::string output;
    if (!Assemble(output))
        return RefuseOptimization(SvgBatchOptimizeStatus::Invalid, kCodeInvalidCandidate,
                                  SW_TEXT("Overlapping optimization ranges were rejected."));
    // Equal length counts as no saving even if bytes differ, as when a tab between attributes
    // became a space. The result's text stays empty, so the caller keeps its source.
    if (output.size() >= m_source.size()) {
        SvgBatchOptimizeResult result;
        result.status = SvgBatchOptimizeStatus::NoSaving;
        result.sourceBytes = m_source.size();
        result.optimizedBytes = m_source.size();
        result.diagnostics.push_back({"batch.optimize.no-saving",
                                      SW_TEXT("The selected options do not produce a smaller SVG; original bytes are "
                                              "retained."),
                                      {}});
        return result;
    }
    // Repeats the scan and the parse on the output, but not the content check or the two gates.
    if (!CheckOptimizableSvg(output))
        return RefuseOptimization(SvgBatchOptimizeStatus::Invalid, kCodeInvalidCandidate,
                                  SW_TEXT("Optimized SVG validation failed; the original is retained."));

    SvgBatchOptimizeResult result;
    result.status = SvgBatchOptimizeStatus::Optimized;
    result.sourceBytes = m_source.size();
    result.optimizedBytes = output.size();
    result.savedBytes = m_source.size() - output.size();
    result.text = std::move(output);
    if (m_rounded) {
        result.roundedCoordinates = true;
        result.diagnostics.push_back(
            {"batch.optimize.rounded-coordinates",
             SW_TEXT("Path coordinates were rounded. Review the appearance before applying."), {}});
    }
    return result;
}

}  // namespace

SvgBatchOptimizeResult OptimizeSvgForBatch(std::string_view source, const sw::SvgBatchOptimizeOptions& options)
{
    return OptimizeRun(source, options).Run();
}

// Trims, shortens the core and puts the white space back: " #FFcc00 " has the pairs FF, cc and 00
// and becomes " #fc0 ". "#ffcc01" fails at its third pair and comes back whole.
std::string CompactHexColor(std::string_view value)
{
    std::size_t first = 0, last = value.size();
    while (first < last && optimizetext::IsXmlSpace(value[first]))
        ++first;
    while (last > first && optimizetext::IsXmlSpace(value[last - 1]))
        --last;
    const std::string_view core = value.substr(first, last - first);
    if ((core.size() != 7 && core.size() != 9) || core[0] != '#')
        return std::string(value);
    std::string digits;
    for (std::size_t i = 1; i < core.size(); i += 2) {
        const char a = optimizetext::LowerAscii(core[i]);
        const char b = optimizetext::LowerAscii(core[i + 1]);
        // Testing one digit is enough, since both must be equal. The core's length is odd, so
        // core[i + 1] always exists.
        if (!optimizetext::IsHexDigit(a) || a != b)
            return std::string(value);
        digits += a;
    }
    return std::string(value.substr(0, first)) + "#" + digits + std::string(value.substr(last));
}

// Matches case-sensitively and ignores the namespace; Run excludes foreign elements through the
// verbatim flag. An element not listed simply keeps its white space.
bool IsWhitespaceContainer(std::string_view localName)
{
    static const std::set<std::string_view> containers = {"svg",
                                                          "g",
                                                          "defs",
                                                          "symbol",
                                                          "switch",
                                                          "a",
                                                          "clipPath",
                                                          "mask",
                                                          "pattern",
                                                          "marker",
                                                          "linearGradient",
                                                          "radialGradient",
                                                          "filter",
                                                          "feComponentTransfer",
                                                          "feMerge",
                                                          "feDiffuseLighting",
                                                          "feSpecularLighting"};
    return containers.count(localName) != 0;
}

}  // namespace swsvg
