/*
 * Rewrites percentage lengths in an SVG as plain numbers and returns the new document text. The
 * source is validated and loaded into a private XML tree whose nodes are bound to a list of
 * element records. One pass over the records gives each element its viewport, a second collects
 * edits without touching the tree, and a third applies them before the tree is saved. Failure at
 * any stage leaves the result equal to the source.
 */
#include "batch/transform/PercentageLengths.h"

#include <cmath>
#include <map>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "batch/transform/PaintSource.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/Utf8Validation.h"
#include "geometry/operations/PaintBounds.h"
#include "svg/validation/XmlTreeLoader.h"
#include "svg/validation/ElementRecords.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"
#include "common/text/StringOutputStream.h"

namespace sw {

namespace {

constexpr std::size_t kMaxPercentSourceBytes = 16777216;
constexpr std::size_t kMaxPercentElements = 20000;

std::string_view TrimSpace(std::string_view text)
{
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

}  // namespace

// Example: "25%" against a reference of 200 adds an edit with the text "50". The tree is not
// changed here, and the reference has to be finite and positive even when the percentage is zero.
bool MaterializePercentageLength(std::vector<PercentageLengthEdit>& edits, std::string& message, wxXmlNode* node,
                                 std::string_view name, std::string_view value, double reference)
{
    if (value.empty() || value.back() != '%')
        return true;
    double fraction = 0;
    // The negated comparison refuses NaN as well as zero and negative references.
    if (!swsvg::ParseSvgNumber(value, fraction, false, true) || !IsRendererFinite(reference) || !(reference > 0)) {
        message = SW_TEXT("An SVG percentage length has no finite logical viewport.");
        return false;
    }
    const double length = fraction * reference;
    // A non-zero length that would become zero as a float is refused, because a stroke or shape
    // would otherwise vanish without notice.
    if (!IsRendererFinite(length) || (length != 0 && static_cast<float>(length) == 0.f)) {
        message = SW_TEXT("A materialized SVG percentage length exceeds the numeric range.");
        return false;
    }
    edits.push_back({node, std::string(name), FormatSvgCoordinate(length)});
    return true;
}

bool MaterializePercentageLengths(std::string_view source, std::string& result, std::string& message)
{
    result.assign(source);
    // The common case leaves before any parsing, so text without a percent sign is returned
    // without being validated.
    if (source.find('%') == std::string_view::npos)
        return true;
    if (source.size() > kMaxPercentSourceBytes) {
        message = SW_TEXT("SVG exceeds the bounded percentage materialization size.");
        return false;
    }
    const std::string text(source);
    std::string working = text;
    std::vector<swsvg::SourceElementRecord> records;
    message.clear();
    if (!swsvg::CheckXmlPrologForImport(text, working, records, message) || !sw::ValidateUtf8(source, message))
        return false;
    // This refusal carries no message, so callers must go by the return value and not by whether
    // the message is empty.
    if (records.size() > kMaxPercentElements) {
        message.clear();
        return false;
    }
    // Silences wxWidgets log output until the function returns; problems are reported through
    // `message` only.
    wxLogNull quiet;
    wxXmlDocument xml;
    // Binding ties each record to its node in the tree, and the passes below use those node
    // pointers without checking them again.
    if (!swsvg::LoadXmlTreeInOnePass(working, xml, true) || !xml.GetRoot() ||
        !swsvg::BindElementRecords(xml.GetRoot(), records)) {
        message = SW_TEXT("The private percentage-length copy could not be read safely.");
        return false;
    }

    struct Viewport {
        double width = 0, height = 0;
    };
    std::vector<bool> inert(records.size(), false);
    std::vector<Viewport> viewports(records.size());
    // A single forward pass is enough only because a parent's record comes before those of its
    // children; the parent's entries must be final when they are read here.
    for (std::size_t i = 0; i < records.size(); ++i) {
        const std::int64_t parent = records[i].parent;
        // Everything below a metadata element is skipped with it, so percentages in there are
        // neither resolved nor able to cause a failure.
        inert[i] = records[i].name == "metadata" || (parent >= 0 && inert[static_cast<std::size_t>(parent)]);
        if (inert[i])
            continue;
        if (parent >= 0)
            viewports[i] = viewports[static_cast<std::size_t>(parent)];
        // Each svg element that is not inert, nested ones included, needs a viewBox of its own.
        // For "0 0 30 40" the viewport becomes 30 by 40 and replaces the inherited one for its
        // subtree.
        if (records[i].name == "svg") {
            wxString viewBox;
            std::vector<double> box;
            if (!records[i].node->GetAttribute("viewBox", &viewBox) ||
                !swsvg::ParseSvgNumberList(sw::ToUtf8(viewBox), box) || box.size() != 4 || !(box[2] > 0) ||
                !(box[3] > 0)) {
                message = SW_TEXT("Percentage lengths require a finite positive logical SVG viewport.");
                return false;
            }
            viewports[i] = {box[2], box[3]};
        }
    }

    // Edits are held back until all values are read. Applying them at once would let a later
    // inherited lookup meet a number already resolved against an ancestor's viewport.
    std::vector<PercentageLengthEdit> edits;
    static const char* const kWidthNames[] = {"x", "x1", "x2", "cx", "width", "rx"};
    static const char* const kHeightNames[] = {"y", "y1", "y2", "cy", "height", "ry"};
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (inert[i])
            continue;
        wxXmlNode* node = records[i].node;
        const Viewport& v = viewports[i];
        // SVG measures lengths that are neither horizontal nor vertical against this normalised
        // diagonal. A 30 by 40 viewport gives 50 / 1.41421, about 35.36, so a stroke-width of 10%
        // becomes about 3.536.
        const double diagonal = std::hypot(v.width, v.height) / std::sqrt(2.0);
        const bool shape = swsvg::IsBasicShapeElementName(records[i].name);
        const auto attribute = [&](const char* name, double reference) {
            wxString value;
            if (!node->GetAttribute(name, &value))
                return true;
            const std::string utf8 = sw::ToUtf8(value);
            return MaterializePercentageLength(edits, message, node, name, TrimSpace(utf8), reference);
        };
        if (shape) {
            for (const char* name : kWidthNames)
                if (!attribute(name, v.width))
                    return false;
            for (const char* name : kHeightNames)
                if (!attribute(name, v.height))
                    return false;
            if (!attribute("r", diagonal))
                return false;
        }
        for (const auto& [name, fallback] : {std::pair{"stroke-width", "1"}, std::pair{"stroke-dashoffset", "0"}}) {
            // A shape gets its inherited percentage as a number of its own, because a nested svg
            // may lie between it and the group that set the value. Other elements resolve only
            // what they set themselves. Neither fallback ends in a percent sign, so a default adds
            // no edit.
            const std::string value = shape ? ReadInheritedPresentationValue(node, name, fallback)
                                            : ReadOwnPresentationValue(node, name);
            if (!MaterializePercentageLength(edits, message, node, name, value, diagonal))
                return false;
        }
    }
    // The percent sign may have stood in text or in an attribute not handled here; the source is
    // then returned byte for byte rather than saved again.
    if (edits.empty())
        return true;

    for (const PercentageLengthEdit& edit : edits) {
        const wxString name = sw::FromUtf8(edit.name);
        wxString style;
        // A style declaration would override the attribute written below, so it is removed first.
        // With "stroke-width:10%;fill:red" the style shrinks to "fill:red;", and a style left
        // empty is dropped altogether.
        if ((edit.name == "stroke-width" || edit.name == "stroke-dashoffset") &&
            edit.node->GetAttribute("style", &style)) {
            std::map<std::string, std::string> declarations;
            if (!swsvg::ParsePresentationStyle(sw::ToUtf8(style), declarations)) {
                message = SW_TEXT("An inline SVG length declaration cannot be materialized safely.");
                return false;
            }
            if (declarations.erase(edit.name) != 0) {
                edit.node->DeleteAttribute("style");
                std::string kept;
                for (const auto& [key, value] : declarations)
                    kept += key + ":" + value + ";";
                if (!kept.empty())
                    edit.node->AddAttribute("style", sw::FromUtf8(kept));
            }
        }
        // Deleting first avoids a second attribute of the same name; when the value was inherited
        // or came from the style, there may be nothing to delete.
        edit.node->DeleteAttribute(name);
        edit.node->AddAttribute(name, sw::FromUtf8(edit.value));
    }

    StringOutputStream stream;
    // Saving without indentation keeps the writer from adding white space, which could matter
    // inside text content.
    if (!xml.Save(stream, wxXML_NO_INDENTATION) || stream.Text().size() > kMaxPercentSourceBytes) {
        message = SW_TEXT("The private percentage-length copy exceeds the output budget.");
        return false;
    }
    result = stream.TakeText();
    return true;
}

}  // namespace sw
