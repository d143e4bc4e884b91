/*
 * Writes a plan out as one long text and hashes that text twice to form the plan's identifier.
 * MakeBatchPlanId calls MakeBatchPlanText, which takes the options from BatchOptionsText and adds
 * the findings of the plan and of its files through AppendBatchDiagnosticsText; small helpers
 * append numbers, flags, colours and quoted strings. Nothing is kept between calls, so the result
 * depends only on the plan and the style services passed in. A changed order, separator or digit
 * count changes the identifiers, even of plans that are otherwise the same.
 */
#include "batch/engine/BatchPlanText.h"

#include <charconv>
#include <type_traits>

namespace sw {

namespace {

// Distinct from both bases of the content fingerprint; identifiers already
// handed out depend on it.
constexpr std::uint64_t kPlanIdSecondBasis = 0x9e3779b97f4a7c15ull;

// A 32-bit unsigned argument converts equally well to all three parameter types and would not
// compile, and scoped enums do not convert at all; hence the casts at the calls.
void Put(std::string& text, std::uint64_t value) { text += std::to_string(value); }
void Put(std::string& text, std::int32_t value) { text += std::to_string(value); }
void Put(std::string& text, bool value) { text += value ? '1' : '0'; }

// Nine digits tell any two floats apart and seventeen any two doubles, so a changed value also
// changes the text. General format drops trailing zeros: 24.0 becomes "24", while the float
// nearest 0.1 becomes "0.100000001" with nine digits.
void PutReal(std::string& text, double value, int digits)
{
    // Seventeen digits with sign, point and exponent need about 24 characters, so the conversion
    // cannot run out of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    text.append(buffer, result.ptr);
}

// Escaping quotes and backslashes keeps a value from ending its own field early: a"b is written as
// "a\"b". Other bytes, line breaks included, go in as they are.
void PutQuoted(std::string& text, const std::string& value)
{
    text += '"';
    for (char c : value) {
        if (c == '"' || c == '\\')
            text += '\\';
        text += c;
    }
    text += '"';
}

// Red 255 with alpha 255 and no green or blue is written as 4278190335.
void PutColour(std::string& text, const Colour& colour) { Put(text, std::uint64_t(PackBatchColour(colour))); }

}  // namespace

// Fills the digits from the right and keeps leading zeros, so 255 gives "00000000000000ff". The
// fixed width lets MakeBatchPlanId join two values without a separator.
std::string FormatHex64(std::uint64_t value)
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4)
        text[static_cast<std::size_t>(i)] = kDigits[value & 15];
    return text;
}

// Each kind of options starts with its own word, so two kinds with equal numbers still differ. The
// fields follow in a fixed order.
std::string BatchOptionsText(const IconExplorerBatchOptions& options, const BatchStyleSnapshot* styles)
{
    std::string text;
    std::visit(
        [&](const auto& record) {
            using T = std::decay_t<decltype(record)>;
            if constexpr (std::is_same_v<T, IconExplorerBatchPaletteOptions>) {
                text += "palette|" + record.paletteName + "|" + record.mappingMode;
                // Colours go in as they are ordered in the record; the same colours in another
                // order give another text.
                for (const Colour& colour : record.colors) {
                    text += '|';
                    PutColour(text, colour);
                }
            } else if constexpr (std::is_same_v<T, IconExplorerBatchResizeOptions>) {
                // 24 by 24 with the aspect ratio kept and no centring gives "resize|24|24|1|0".
                text += "resize|";
                PutReal(text, record.width, 9);
                text += '|';
                PutReal(text, record.height, 9);
                text += '|';
                Put(text, record.preserveAspectRatio);
                text += '|';
                Put(text, record.centered);
            } else if constexpr (std::is_same_v<T, IconExplorerBatchStrokeOptions>) {
                text += "stroke|";
                // An unset value leaves its place empty but keeps the bar, so unset differs from a
                // set 0. A width of 2 alone gives "stroke|2|||".
                if (record.strokeWidth)
                    PutReal(text, *record.strokeWidth, 9);
                text += '|';
                if (record.lineCap)
                    Put(text, *record.lineCap);
                text += '|';
                if (record.lineJoin)
                    Put(text, *record.lineJoin);
                text += '|';
                if (record.color)
                    PutColour(text, *record.color);
            } else if constexpr (std::is_same_v<T, IconExplorerBatchReplaceColorsOptions>) {
                text += "replace_colors|";
                // The word cannot be mistaken for a packed colour, which is all digits. The source
                // colour is left out here, so its value does not affect the identifier.
                if (record.sourceIsCurrentColor)
                    text += "currentColor";
                else
                    PutColour(text, record.sourceColor);
                text += '|';
                PutColour(text, record.replacementColor);
                text += '|';
                Put(text, static_cast<std::int32_t>(record.target));
            } else if constexpr (std::is_same_v<T, IconExplorerBatchAdjustColorsOptions>) {
                text += "adjust_colors|";
                Put(text, record.adjustment);
                text += '|';
                Put(text, record.value1);
                text += '|';
                Put(text, record.value2);
            } else if constexpr (std::is_same_v<T, SvgBatchOptimizeOptions>) {
                text += "optimize_svg|";
                Put(text, record.compactFormatting);
                text += '|';
                Put(text, record.shortenHexColors);
                text += '|';
                Put(text, record.compactPathNumbers);
                text += '|';
                Put(text, record.roundPathCoordinates);
                text += '|';
                Put(text, std::uint64_t(record.decimalPrecision));
            } else if constexpr (std::is_same_v<T, IconExplorerBatchCurrentColorOptions>) {
                text += "current_color|";
                Put(text, record.colorScope);
                text += '|';
                Put(text, static_cast<std::int32_t>(record.target));
                // The source colour is written for scope 1 only; with another scope, changing it
                // leaves the text the same.
                if (record.colorScope == 1) {
                    text += '|';
                    PutColour(text, record.sourceColor);
                }
            } else if constexpr (std::is_same_v<T, IconExplorerBatchGeometryOptions>) {
                text += "geometry|";
                Put(text, record.action);
                text += '|';
                PutReal(text, record.margin, 17);
                text += '|';
                PutReal(text, record.angleDegrees, 17);
            } else if constexpr (std::is_same_v<T, IconExplorerBatchOutlineOptions>) {
                text += "outline_strokes";
            } else if constexpr (std::is_same_v<T, IconExplorerBatchAutoGradientOptions>) {
                text += "auto_gradient|";
                Put(text, record.target);
                text += '|';
                Put(text, record.type);
                text += '|';
                Put(text, record.angle);
                text += '|';
                Put(text, record.force);
                text += '|';
                Put(text, record.replaceExistingGradients);
                text += '|';
                Put(text, record.convertCurrentColor);
                text += '|';
                Put(text, std::uint64_t(record.currentColor));
            } else {
                // A new alternative in the options variant stops the build here until it gets a
                // branch of its own.
                static_assert(std::is_same_v<T, IconExplorerBatchStyleOptions>);
                text += styles ? styles->Serialize(record) : std::string("style|unavailable");
            }
        },
        options);
    return text;
}

// The count comes first, so an empty list still leaves "0:" in the text. The order of the findings
// matters, as does every field of each one.
void AppendBatchDiagnosticsText(std::string& text, const std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    Put(text, std::uint64_t(diagnostics.size()));
    text += ':';
    for (const auto& diagnostic : diagnostics) {
        Put(text, static_cast<std::int32_t>(diagnostic.category));
        text += ':';
        for (const std::string* field : {&diagnostic.code, &diagnostic.message})
            PutQuoted(text, *field), text += ':';
        PutQuoted(text, BatchPathBytes(diagnostic.path));
        text += ':';
        for (const std::string* field : {&diagnostic.phase, &diagnostic.cause})
            PutQuoted(text, *field), text += ':';
        // The flag tells a finding without clipping ("0:") from one with it ("1:", then nine
        // numbers and three flags).
        Put(text, diagnostic.clipping.has_value());
        text += ':';
        if (const auto& clip = diagnostic.clipping) {
            for (double value : {clip->before.left, clip->before.top, clip->before.right, clip->before.bottom,
                                 clip->after.left, clip->after.top, clip->after.right, clip->after.bottom,
                                 clip->tolerance}) {
                PutReal(text, value, 17);
                text += ':';
            }
            for (bool flag : {clip->conservative, clip->introduced, clip->worsened}) {
                Put(text, flag);
                text += ':';
            }
        }
    }
}

// A plan field that is not written here can change without changing the identifier, so a new field
// that the commit relies on must be added. The planId itself stays out: it is derived from this
// text, and storing it in the plan must not alter what the commit rebuilds.
std::string MakeBatchPlanText(const IconExplorerBatchPlan& plan, const BatchStyleSnapshot* styles)
{
    std::string text;
    Put(text, static_cast<std::int32_t>(plan.operation));
    text += '|';
    Put(text, plan.explorerGeneration);
    text += '|';
    Put(text, plan.explorerRevision);
    text += '|';
    text += BatchOptionsText(plan.options, styles);
    text += "|explicit-context|";
    PutQuoted(text, plan.explicitContext);
    text += '|';
    Put(text, plan.processedCount);
    text += '|';
    Put(text, plan.selectedCount);
    AppendBatchDiagnosticsText(text, plan.diagnostics);
    auto putMetrics = [&text](const IconExplorerBatchByteMetrics& metrics) {
        Put(text, metrics.originalBytes);
        text += '|';
        Put(text, metrics.plannedBytes);
        text += '|';
        Put(text, metrics.savedBytes);
    };
    for (const auto& item : plan.planItems) {
        text += '\n';
        text += BatchPathKey(item.path);
        text += '|';
        text += item.fingerprint;
        text += '|';
        Put(text, static_cast<std::int32_t>(item.state));
        text += '|';
        // Only a fingerprint of the new content goes in, which keeps the text short however large
        // the files are.
        text += Fnv128Hex(item.output);
        AppendBatchDiagnosticsText(text, item.diagnostics);
        // Written only if present: 1000 original, 800 planned and 200 saved bytes give
        // "|bytes|1000|800|200".
        if (item.byteMetrics) {
            text += "|bytes|";
            putMetrics(*item.byteMetrics);
        }
    }
    if (plan.byteTotals) {
        text += "\nbytes|";
        putMetrics(*plan.byteTotals);
    }
    return text;
}

// Call it once every field that the text contains is final, the processed count and byte totals
// included. Rebuilding needs the same style services too, since Apply Style options are written
// through them. Two 64-bit hashes of the same text, started from different bases, make up the 32
// digits.
std::string MakeBatchPlanId(const IconExplorerBatchPlan& plan, const BatchStyleSnapshot* styles)
{
    const std::string text = MakeBatchPlanText(plan, styles);
    return "sw2-" + FormatHex64(Fnv1a64(text, kFnvOffsetBasis64)) + FormatHex64(Fnv1a64(text, kPlanIdSecondBasis));
}

}  // namespace sw
