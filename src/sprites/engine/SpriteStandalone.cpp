/*
 * Turns one icon of a sprite into a standalone SVG and formats its code, passing text from one
 * stage to the next. BuildStandaloneEntrySvg writes class rules out as attributes, can move the
 * canvas to the origin, then flattens and checks the result. ResolveEntryAppearance runs it on the
 * stack fragment and clears the root's own presentation, and FormatStandaloneEntrySvg takes that
 * text to round and indent it. Each stage parses the previous text afresh and validates what it
 * wrote. A failure leaves the caller's output untouched and puts one message in the error. The
 * number helpers throw instead, so their callers need a catch.
 */
#include "sprites/engine/SpriteStandalone.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "batch/options/BatchDiagnostics.h"
#include "common/text/NumberText.h"
#include "common/text/TextConversion.h"
#include "graphics/Matrix.h"
#include "graphics/Parsers.h"
#include "sprites/engine/SpriteFlatten.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteXml.h"
#include "styles/embedded/EmbeddedCss.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/validation/NumericChecks.h"
#include "svg/validation/PathDataCheck.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsprite {

namespace {

// Measured on the UTF-8 bytes of the projection, before parsing: 16 MiB.
constexpr std::size_t kStandaloneProjectionBytes = 16777216;
constexpr std::size_t kStandaloneElementBudget = 20000;
// Bounds the declarations copied onto elements, since one short rule used by thousands of elements
// can multiply into a very large tree.
constexpr std::size_t kStandaloneCssBytes = 16777216;
// wxTRANSLATE only marks the text for the catalogue and leaves it in English, so it can also serve
// as the exception text of the number helpers.
constexpr const char* kStandaloneNotFinite = wxTRANSLATE("A standalone SVG coordinate is not finite.");

// Returns false so that a refusal fits in one return statement; a null error just drops the
// message.
bool StandaloneFail(wxString* error, const char* message)
{
    if (error)
        *error = wxString::FromUTF8(message);
    return false;
}

// For messages built at run time: those of the CSS parser, the flattener and caught exceptions.
bool StandaloneFailText(wxString* error, const std::string& message)
{
    if (error)
        *error = wxString::FromUTF8(message);
    return false;
}

bool StandaloneParse(const std::string& text, wxXmlDocument& document, bool keepWhitespace)
{
    // Parser messages stay out of the application log while this object lives; the caller reports
    // the failure in its own words.
    wxLogNull quiet;
    return swsvg::LoadXmlTreeInOnePass(text, document, keepWhitespace) && document.GetRoot();
}

bool StandaloneWrite(wxXmlDocument& document, std::string& text, int indentation)
{
    wxLogNull quiet;
    // No indent inside text content, where SVG would draw it.
    return swsvg::WriteXmlTreeAsUtf8(document, indentation, text, true);
}

bool StandaloneValid(const std::string& text)
{
    return swsvg::ValidateSvgSourceUtf8(text).valid;
}

// The first text or CDATA child of a style element.
std::string StandaloneStyleText(const wxXmlNode* style)
{
    for (const wxXmlNode* child = style->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return sw::ToUtf8(child->GetContent());
    return {};
}

// A snapshot, so a caller can detach or move the children while looping over it; walking the live
// list would lose its place once a node changes parent.
std::vector<wxXmlNode*> StandaloneChildren(wxXmlNode* node)
{
    std::vector<wxXmlNode*> children;
    for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_ELEMENT_NODE)
            children.push_back(child);
    return children;
}

bool StandaloneIsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string StandaloneFixed(double value, unsigned places)
{
    // Large enough for fixed notation without an exponent: the largest double has 309 digits
    // before the point, and the smallest needs over 320 places after it when written unrounded.
    char buffer[400];
    // Unrounded: the shortest text that reads back to the number, and for a
    // number a float holds exactly (the geometry's own) to that float.
    const float single = static_cast<float>(value);
    // The float branch keeps geometry short: the float nearest 0.1, held as the double
    // 0.10000000149011612, is written as 0.1 because only the float has to be recovered. The
    // isfinite test comes first, so infinity does not pass as an exact float.
    const auto result =
        places != kUnroundedPlaces
            ? std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, static_cast<int>(places))
        : std::isfinite(value) && static_cast<double>(single) == value
            ? std::to_chars(buffer, buffer + sizeof buffer, single, std::chars_format::fixed)
            : std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc())
        throw std::runtime_error(kStandaloneNotFinite);
    std::string text(buffer, result.ptr);
    // Zeros are trimmed only behind a point: 2.500 becomes 2.5 and 10.00 becomes 10, while 100
    // written with no decimals must keep its zeros.
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0')
            text.pop_back();
        if (!text.empty() && text.back() == '.')
            text.pop_back();
    }
    // A small negative number can round to nothing: -0.001 at two places gives -0.00, is trimmed
    // to -0 and ends as 0. The sign that may have separated it from the number before is then
    // gone, which is why callers check for a needed space.
    if (text == "-0")
        text = "0";
    return text;
}

// An underflowing number is accepted with the finite value the reader leaves; any other failed
// read, or a result that is not finite, throws.
double StandaloneRead(std::string_view token)
{
    double value = 0;
    const sw::NumberRead read = sw::ReadDecimal(token, value);
    if ((read != sw::NumberRead::Ok && read != sw::NumberRead::Underflow) || !std::isfinite(value))
        throw std::runtime_error(kStandaloneNotFinite);
    return value;
}

bool StandaloneEndsNumber(const std::string& out)
{
    return !out.empty() && (sw::IsDigit(out.back()) || out.back() == '.');
}

// Rewrites only the operands and copies command letters, spaces and commas as authored. Throws
// when the data is not valid path data or a number cannot be read.
std::string RoundPathData(std::string_view data, unsigned places)
{
    std::string out;
    out.reserve(data.size());
    // End of the source already carried over. It and lastWasNumber live outside the callback
    // because a run of numbers can continue from one operand group into the next, as in L1-2-3-4.
    std::size_t copied = 0;
    bool lastWasNumber = false;
    bool limitHit = false;
    const auto onOperands = [&](char command, const std::array<swsvg::PathOperand, 7>& operands, std::size_t count) {
        const bool arc = (command | 0x20) == 'a';
        for (std::size_t k = 0; k < count; ++k) {
            const auto start = static_cast<std::size_t>(operands[k].start);
            const auto end = static_cast<std::size_t>(operands[k].end);
            // True when nothing separates this operand from the previous one in the source, so the
            // new text has to keep them apart by itself.
            const bool adjacent = start == copied;
            out.append(data.substr(copied, start - copied));
            copied = end;
            // Operands 3 and 4 of an arc are its flags, single characters that may touch what
            // follows. They are copied unrounded, and clearing lastWasNumber lets the next number
            // stay attached: 0110 remains flag 0, flag 1 and the number 10.
            if (arc && (k == 3 || k == 4)) {
                out.append(data.substr(start, end - start));
                lastWasNumber = false;
                continue;
            }
            const std::string number = StandaloneFixed(StandaloneRead(data.substr(start, end - start)), places);
            // At one place 1.5.5 holds 1.5 and .5, which joined would give 1.50.5 and read back as
            // 1.50 and .5; the space makes it 1.5 0.5. In the same way 10-.001 at two places
            // becomes 10 0 instead of 100.
            if (adjacent && lastWasNumber && StandaloneEndsNumber(out))
                out.push_back(' ');
            out += number;
            lastWasNumber = true;
        }
        if (count == 0)
            lastWasNumber = false;
        return true;
    };
    // The output is built while the validator walks the data, so a refusal part of the way through
    // has to discard it; the throw does that.
    if (!swsvg::ValidatePathData(data, limitHit, {}, onOperands))
        throw std::runtime_error(kStandaloneNotFinite);
    // Whatever follows the last operand, such as a closing z, has not been copied yet.
    out.append(data.substr(copied));
    return out;
}

// Attributes taken off the root of a resolved icon. Opacity is the only one whose value is carried
// over to a group; the others are deleted outright.
const std::set<std::string, std::less<>>& EntryAppearanceProperties()
{
    static const std::set<std::string, std::less<>> names{
        "fill",           "stroke",           "color",         "fill-opacity",      "stroke-opacity",  "stroke-width",
        "stroke-linecap", "stroke-linejoin", "stroke-miterlimit", "stroke-dasharray", "stroke-dashoffset", "fill-rule",
        "clip-rule",      "visibility",       "shape-rendering", "opacity"};
    return names;
}

}  // namespace

// FormatStandaloneEntrySvg recognizes earlier copies by the opening words of this text, so a
// change of wording has to be made there too. The text must not contain a double hyphen, which XML
// forbids inside a comment.
const std::string& GeneratorCommentText()
{
    static const std::string text = "Created with: Quorvel Shapewright - https://quorvel.com/shapewright";
    return text;
}

// Seventeen significant digits bring back the same double, so moving the origin adds no rounding
// of its own. The price is length: 0.1 is written as 0.10000000000000001.
std::string FormatSvgNumber(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    return std::string(buffer, result.ptr);
}

// Rounds each number found in a value and copies the rest. Path data takes its own route because
// only the path grammar can tell the arc flags 01 from the number 1. Elsewhere any digits count as
// a number, even inside a name, so callers should pass only values known to be numeric. Throws
// when a number does not fit a finite double.
std::string RoundSvgNumbersInText(std::string_view value, unsigned decimalPlaces, bool pathData)
{
    if (pathData)
        return RoundPathData(value, decimalPlaces);
    std::string out;
    out.reserve(value.size());
    std::size_t i = 0;
    // Position in the source just behind the last number; the initial value matches no position,
    // so the first number never gets a space.
    std::size_t previousEnd = std::string_view::npos;
    while (i < value.size()) {
        // A number starts at a sign, a digit or a point; any other byte, and
        // a start that reads no number, is copied.
        const char c = value[i];
        const std::size_t length =
            (c == '+' || c == '-' || c == '.' || sw::IsDigit(c)) ? sw::MatchDecimal(value.substr(i)) : 0;
        if (length == 0) {
            out.push_back(c);
            ++i;
            continue;
        }
        const std::string number = StandaloneFixed(StandaloneRead(value.substr(i, length)), decimalPlaces);
        // Numbers that touched in the source may need a separator after rounding: 1.26-3.74 at one
        // place becomes 1.3 -3.7.
        if (previousEnd == i && StandaloneEndsNumber(out))
            out.push_back(' ');
        out += number;
        i += length;
        previousEnd = i;
    }
    return out;
}

bool BuildStandaloneEntrySvg(const wxString& projection, wxString& output, wxString* error, bool normalizeOrigin)
{
    const std::string text = sw::ToUtf8(projection);
    // An empty projection is refused with the same message as one that is too large.
    if (text.empty() || text.size() > kStandaloneProjectionBytes)
        return StandaloneFail(error, wxTRANSLATE("The qualified sprite projection exceeds the bounded source size."));
    wxXmlDocument document;
    // Whitespace is kept here because this tree is written out again and spaces may belong to
    // drawn text.
    if (!StandaloneParse(text, document, true))
        return StandaloneFail(error, wxTRANSLATE("The qualified sprite projection could not be read safely."));
    wxXmlNode* root = document.GetRoot();

    // Visited breadth first, so a parent comes before its children. The rules are gathered on the
    // same walk, and their positions in the list later decide which one wins.
    std::vector<wxXmlNode*> order;
    std::vector<swsvgstyles::Rule> rules;
    std::vector<wxXmlNode*> styles;
    std::deque<wxXmlNode*> queue{root};
    while (!queue.empty()) {
        // Both counts are needed: the queue grows by all children of a node at once, before they
        // are visited. A tree of exactly 20,000 elements still passes.
        if (queue.size() > kStandaloneElementBudget || order.size() >= kStandaloneElementBudget)
            return StandaloneFail(error, wxTRANSLATE("Standalone export exceeds the element budget."));
        wxXmlNode* node = queue.front();
        queue.pop_front();
        order.push_back(node);
        if (node->GetName() == "style") {
            std::vector<swsvgstyles::Rule> sheet;
            swsvgstyles::Diagnostic diagnostic;
            if (!swsvgstyles::ParseStyleSheet(StandaloneStyleText(node), sheet, diagnostic))
                return StandaloneFailText(error, diagnostic.message);
            rules.insert(rules.end(), sheet.begin(), sheet.end());
            styles.push_back(node);
        }
        for (wxXmlNode* child : StandaloneChildren(node))
            queue.push_back(child);
    }

    // Rules are looked up by class name alone; the stored positions keep their order across all
    // sheets.
    std::map<std::string, std::vector<std::size_t>> byClass;
    for (std::size_t i = 0; i < rules.size(); ++i)
        byClass[rules[i].className].push_back(i);
    std::size_t cssBytes = 0;
    for (wxXmlNode* node : order) {
        std::vector<std::size_t> positions;
        for (const std::string& name : swsvgstyles::SplitClassList(AttributeUtf8(node, "class"))) {
            const auto found = byClass.find(name);
            if (found != byClass.end())
                positions.insert(positions.end(), found->second.begin(), found->second.end());
        }
        // Rule order decides, not the order of names in the attribute. For class "b a" with .a at
        // position 0 and .b at 1, the positions 1, 0 are sorted to 0, 1, so .b is written last and
        // wins. Duplicates arise when a class is named twice.
        std::sort(positions.begin(), positions.end());
        positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        for (const std::size_t position : positions)
            for (const swsvgstyles::Declaration& declaration : rules[position].declarations) {
                // An important declaration would win regardless of position, which writing in rule
                // order cannot express. It matters only when its rule matches an element.
                if (declaration.important)
                    return StandaloneFail(error, wxTRANSLATE("Important CSS declarations cannot be flattened safely."));
                // Counted for each write, even when a later declaration replaces the attribute, so
                // the sum bounds the work as well as the size.
                const std::size_t bytes = declaration.name.size() + declaration.value.size() + 4;
                if (cssBytes + bytes > kStandaloneCssBytes)
                    return StandaloneFail(error,
                                          wxTRANSLATE("Materialized standalone CSS exceeds the output byte budget."));
                cssBytes += bytes;
                const wxString name = wxString::FromUTF8(declaration.name);
                // CSS overrides a presentation attribute, so fill="red" gives way to a rule's
                // fill. The old attribute has to go first, because AddAttribute appends without
                // looking for the same name.
                node->DeleteAttribute(name);
                node->AddAttribute(name, wxString::FromUTF8(declaration.value));
            }
        node->DeleteAttribute("class");
    }
    // Removed only after the loop above, which still visits the style elements through the list.
    // From here on that list holds freed nodes and must not be used.
    for (wxXmlNode* style : styles) {
        style->GetParent()->RemoveChild(style);
        delete style;
    }

    if (normalizeOrigin) {
        std::vector<double> box;
        // Written as a negated comparison so that a NaN size is refused too.
        if (!swsvg::ParseSvgNumberList(AttributeUtf8(root, "viewBox"), box) || box.size() != 4 || !(box[2] > 0) ||
            !(box[3] > 0))
            return StandaloneFail(error,
                                  wxTRANSLATE("The mapped editor projection has no finite positive logical viewBox."));
        // A viewBox of 10 20 24 24 becomes 0 0 24 24 with the artwork under matrix(1 0 0 1 -10
        // -20), so the point 10,20 lands on 0,0. A canvas already at the origin gets no group.
        if (box[0] != 0 || box[1] != 0) {
            wxXmlNode* group = nullptr;
            for (wxXmlNode* child : StandaloneChildren(root)) {
                const std::string name = sw::ToUtf8(child->GetName());
                // Only groups, nested svg elements and basic shapes move; title, defs and other
                // elements stay directly under the root.
                if (name != "g" && name != "svg" && !swsvg::IsBasicShapeElementName(name))
                    continue;
                if (!group) {
                    group = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
                    group->AddAttribute("transform", wxString::FromUTF8("matrix(1 0 0 1 " + FormatSvgNumber(-box[0]) +
                                                                        " " + FormatSvgNumber(-box[1]) + ")"));
                    // The group takes the place of the first moved child. Until the insertion
                    // succeeds the root does not own it, so a failure has to free it here.
                    if (!root->InsertChild(group, child)) {
                        delete group;
                        return StandaloneFail(error, wxTRANSLATE("The editor origin could not be prepared safely."));
                    }
                }
                // A node sits in one child list at a time, so it is detached before the group
                // takes it.
                root->RemoveChild(child);
                group->AddChild(child);
            }
            root->DeleteAttribute("viewBox");
            root->AddAttribute("viewBox",
                               wxString::FromUTF8("0 0 " + FormatSvgNumber(box[2]) + " " + FormatSvgNumber(box[3])));
        }
    }
    // An authored overflow is kept; otherwise clipping to the canvas is stated explicitly.
    if (!root->HasAttribute("overflow"))
        root->AddAttribute("overflow", "hidden");

    std::string written;
    if (!StandaloneWrite(document, written, wxXML_NO_INDENTATION))
        return StandaloneFail(error, wxTRANSLATE("The standalone SVG could not be serialized safely."));
    std::string flattened;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    const sw::IconExplorerBatchItemState state = FlattenSpriteIconSvg(wxString(), written, flattened, diagnostics);
    // Only these two states stop the export. The last diagnostic gives the reason, with a general
    // message when there is none.
    if (state == sw::IconExplorerBatchItemState::unsupported || state == sw::IconExplorerBatchItemState::failed)
        return diagnostics.empty()
                   ? StandaloneFail(error,
                                    wxTRANSLATE("The sprite icon cannot be converted faithfully to a standalone SVG."))
                   : StandaloneFailText(error, diagnostics.back().message);
    if (!StandaloneValid(flattened))
        return StandaloneFail(error, wxTRANSLATE("The standalone SVG failed source validation."));
    wxXmlDocument check;
    if (!StandaloneParse(flattened, check, false) || check.GetRoot()->GetName() != "svg")
        return StandaloneFail(error, wxTRANSLATE("The standalone result has no SVG root."));
    // Confirms the flattener's result instead of relying on its state: none of these containers
    // may remain. The root is told apart by its address, since a nested svg has the same name.
    std::deque<const wxXmlNode*> walk{check.GetRoot()};
    while (!walk.empty()) {
        const wxXmlNode* node = walk.front();
        walk.pop_front();
        const wxString name = node->GetName();
        if ((name == "svg" && node != check.GetRoot()) || name == "symbol" || name == "use" || name == "clipPath")
            return StandaloneFail(
                error,
                wxTRANSLATE("The standalone result still contains an unflattened sprite or clipping container."));
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                walk.push_back(child);
    }
    output = wxString::FromUTF8(flattened);
    return true;
}

bool Source::ResolveEntryAppearance(std::size_t entryIndex, wxString& output, wxString* error,
                                    bool normalizeOrigin) const
{
    wxString projection;
    // Both build steps fill in the error themselves, so their refusals pass through unchanged.
    if (!BuildStackFragment(entryIndex, projection, error))
        return false;
    wxString standalone;
    if (!BuildStandaloneEntrySvg(projection, standalone, error, normalizeOrigin))
        return false;
    try {
        wxXmlDocument document;
        if (!StandaloneParse(sw::ToUtf8(standalone), document, false))
            return StandaloneFail(error, wxTRANSLATE("The standalone appearance could not be read safely."));
        wxXmlNode* root = document.GetRoot();
        // Owned here until the root takes it, so the early returns below free it.
        auto group = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "g");
        bool grouped = false;
        for (const std::string& name : EntryAppearanceProperties()) {
            wxString value;
            if (!root->GetAttribute(wxString::FromUTF8(name), &value))
                continue;
            // Moved onto the group, inherit would refer to the root, whose opacity is about to be
            // removed, so the value would be lost.
            if (name == "opacity" && value == "inherit")
                return StandaloneFail(
                    error,
                    wxTRANSLATE("An inherited root opacity requires an explicit appearance before standalone export."));
            // Compared as text: 1.0 also makes a group, which draws the same.
            if (name == "opacity" && value != "1") {
                group->AddAttribute("opacity", value);
                grouped = true;
            }
            root->DeleteAttribute(wxString::FromUTF8(name));
        }
        // One group holds all the artwork, so overlapping shapes are blended with each other first
        // and faded once as a whole; opacity on each child would let them show through one
        // another.
        if (grouped) {
            std::vector<wxXmlNode*> moving;
            // Comments and text move along with the elements. The title and desc stay because they
            // describe the svg only as its direct children.
            for (wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
                if (!(child->GetType() == wxXML_ELEMENT_NODE &&
                      (child->GetName() == "title" || child->GetName() == "desc")))
                    moving.push_back(child);
            for (wxXmlNode* child : moving) {
                root->RemoveChild(child);
                group->AddChild(child);
            }
            // Appended after whatever stayed behind; release hands ownership to the root.
            root->AddChild(group.release());
        }
        std::string text;
        if (!StandaloneWrite(document, text, wxXML_NO_INDENTATION))
            return StandaloneFail(error, wxTRANSLATE("The standalone appearance could not be serialized safely."));
        if (!StandaloneValid(text))
            return StandaloneFail(error, wxTRANSLATE("The final standalone appearance failed source validation."));
        output = wxString::FromUTF8(text);
        return true;
    } catch (const std::exception& failure) {
        return StandaloneFailText(error, failure.what());
    }
}

bool Source::FormatStandaloneEntrySvg(std::size_t entryIndex, wxString& output, wxString* error,
                                      const SvgCodeFormatOptions& options) const
{
    // Both ranges are checked even when unrounded output is asked for or indenting is off, so
    // options out of range fail in every mode.
    if (options.decimalPlaces > 5 || options.indentSpaces < 1 || options.indentSpaces > 8)
        return StandaloneFail(
            error, wxTRANSLATE("SVG formatting requires 0 to 5 decimal places and 1 to 8 indentation spaces."));
    wxString resolved;
    if (!ResolveEntryAppearance(entryIndex, resolved, error, false))
        return false;
    // Rounding reports unreadable or overflowing numbers by throwing; the catch at the end turns
    // that into the error text.
    try {
        wxXmlDocument document;
        if (!StandaloneParse(sw::ToUtf8(resolved), document, false))
            return StandaloneFail(error, wxTRANSLATE("The standalone formatting snapshot could not be read."));
        wxXmlNode* root = document.GetRoot();
        const auto& numeric = swsvg::NumericAttributeNames();
        std::deque<wxXmlNode*> queue{root};
        while (!queue.empty()) {
            wxXmlNode* node = queue.front();
            queue.pop_front();
            const wxString elementName = node->GetName();
            // The whole subtree is passed over: numbers, comments and whitespace inside
            // descriptive content stay as they are.
            if (elementName == "title" || elementName == "desc" || elementName == "metadata")
                continue;
            for (wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
                const std::string name = sw::ToUtf8(a->GetName());
                if (!numeric.count(name))
                    continue;
                // Rounding these would change the icon's canvas or its scale. On any other element
                // the same names are rounded as usual.
                if (node == root && (name == "viewBox" || name == "width" || name == "height"))
                    continue;
                const std::string before = sw::ToUtf8(a->GetValue());
                const std::string after = RoundSvgNumbersInText(
                    before, options.unrounded ? kUnroundedPlaces : options.decimalPlaces, name == "d");
                // Rounding can collapse a gradient: matrix(0.3 0 0 0.3 0 0) at no decimals becomes
                // all zeros, and its determinant drops from about 0.09 to 0. A mapping that was
                // singular before is let through.
                if (name == "gradientTransform") {
                    swgfx::Matrix was, now;
                    if (!swgfx::parseTransform(was, before) || !swgfx::parseTransform(now, after))
                        return StandaloneFail(
                            error, wxTRANSLATE("The gradient mapping cannot be formatted safely at the selected "
                                               "precision."));
                    // The products are formed in double, so small float entries do not underflow
                    // to a false zero.
                    const double oldDet = static_cast<double>(was.a) * was.d - static_cast<double>(was.b) * was.c;
                    const double newDet = static_cast<double>(now.a) * now.d - static_cast<double>(now.b) * now.c;
                    if (oldDet != 0 && newDet == 0)
                        return StandaloneFail(error,
                                              wxTRANSLATE("The selected SVG decimal precision makes a gradient mapping "
                                                          "singular; choose a higher precision."));
                }
                a->SetValue(wxString::FromUTF8(after));
            }
            // Collected first and deleted afterwards, because freeing a node during the walk would
            // lose its link to the next one.
            std::vector<wxXmlNode*> drop;
            for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
                if (child->GetType() == wxXML_TEXT_NODE) {
                    const std::string content = sw::ToUtf8(child->GetContent());
                    // Whitespace between elements goes, so the old layout does not mix with the
                    // indentation the writer adds; an empty text node counts as whitespace too.
                    if (std::all_of(content.begin(), content.end(), StandaloneIsSpace))
                        drop.push_back(child);
                } else if (child->GetType() == wxXML_COMMENT_NODE) {
                    // Earlier generator comments inside the elements go even when no new one is
                    // requested, so copies do not pile up.
                    if (sw::ToUtf8(child->GetContent()).find("Created with: Quorvel Shapewright") != std::string::npos)
                        drop.push_back(child);
                } else if (child->GetType() == wxXML_ELEMENT_NODE) {
                    queue.push_back(child);
                }
            }
            for (wxXmlNode* child : drop) {
                node->RemoveChild(child);
                delete child;
            }
        }
        std::string text;
        if (!StandaloneWrite(document, text,
                             options.indent ? static_cast<int>(options.indentSpaces) : wxXML_NO_INDENTATION))
            return StandaloneFail(error, wxTRANSLATE("The standalone SVG code could not be formatted."));
        if (options.writeGeneratorComment) {
            const std::string comment = "<!-- " + GeneratorCommentText() + " -->";
            // An XML declaration must come first in the document, so the comment goes right behind
            // it, or at the very start when there is none.
            const std::size_t declaration = text.find("?>");
            if (declaration == std::string::npos)
                text.insert(0, comment + "\n");
            else
                text.insert(declaration + 2, "\n" + comment);
        }
        // Runs after the comment is inserted, so the text checked is exactly the text handed out.
        if (!StandaloneValid(text))
            return StandaloneFail(error, wxTRANSLATE("The formatted standalone SVG failed numeric validation."));
        output = wxString::FromUTF8(text);
        return true;
    } catch (const std::exception& failure) {
        return StandaloneFailText(error, failure.what());
    }
}

}  // namespace swsprite
