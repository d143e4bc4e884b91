// The gradient tools: list and read the icon's gradients, create linear and
// radial ones, add, change and remove their stops, set a linear gradient's
// angle, and paint elements with a gradient. Every change is a command
// handed to the history; where a tool needs two commands for one edit (the
// <defs> and the gradient, an id and the paint) its own transaction makes
// them one undo step, and the scope rolls that transaction back on every
// way out but success, a throw included.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "commands/SimpleElementCommands.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/GradientData.h"
#include "common/palette/ColorObject.h"
#include "common/settings/Settings.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/ToolTransaction.h"
#include "svg/document/DocumentGradients.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

using wxlunasvg::ElementID;
using wxlunasvg::SVGElement;

// Ids the tools give gradients that have none: the first free number wins.
constexpr int kMaxGeneratedGradientNumber = 9999;
// Stops written with an opacity below this keep a stop-opacity attribute;
// an opaque colour writes none.
constexpr double kOpaqueStopThreshold = 0.999;

// The argument named `key`, or null when it is absent or the arguments are no object. The pointer
// looks into `call.arguments`, so it lasts only while those stay unchanged. A member given as JSON
// null is still present: the pointer is not null, and the caller's type check turns it down.
const nlohmann::json* GradientArgument(const ToolCall& call, const char* key)
{
    if (!call.arguments.is_object())
        return nullptr;
    const auto it = call.arguments.find(key);
    return it == call.arguments.end() ? nullptr : &*it;
}

sw::CommandHistory& GradientHistory(ToolCall& call) { return call.frame->Tools().History(); }

// Null is allowed and reads as no gradient. ResolveStop depends on that, since it passes a parent
// that may not exist.
bool IsGradientElement(const SVGElement* element)
{
    return element && (element->elementId() == ElementID::LinearGradient ||
                       element->elementId() == ElementID::RadialGradient);
}

// Whatever is not linear reads as radial, and null is not allowed, so call it only once
// IsGradientElement has said yes.
std::string GradientTypeName(const SVGElement* element)
{
    return element->elementId() == ElementID::LinearGradient ? "linear" : "radial";
}

// JSON null stands for a gradient without an id. Such a gradient can still be named by its
// ordinal, and the apply tools give it an id when they need one.
nlohmann::json GradientIdJson(const SVGElement* element)
{
    const std::string& id = element->getAttribute("id");
    return id.empty() ? nlohmann::json(nullptr) : nlohmann::json(id);
}

// The value is narrowed to float and then written with the number of decimals in the user's
// settings. What lands in the document can therefore differ slightly from the double a tool was
// given or reports back.
std::string GradientNumberText(double value)
{
    return swsvg::FormatCompactNumber(static_cast<float>(value), sw::CurrentSettings().decimalPrecision);
}

// Turns a fraction into a percentage: 0.25 becomes "25%". Values outside 0 to 1 are pulled to the
// nearer end, though both callers have already refused them by then. ParseStopOffsetText is the
// way back.
std::string StopOffsetText(double offset)
{
    const double limited = offset > 1 ? 1 : (offset < 0 ? 0 : offset);
    return GradientNumberText(limited * 100) + "%";
}

// Six upper-case hex digits, high half of each byte first: red 255, green 128, blue 0 gives
// "#FF8000", as 128 is 8 * 16 + 0. Alpha is left out here; callers write it as stop-opacity.
std::string StopColourText(const sw::Colour& colour)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const unsigned char part : {colour.Red(), colour.Green(), colour.Blue()}) {
        text += digits[part >> 4];
        text += digits[part & 15];
    }
    return text;
}

// The longest decimal number at the start of `text` (an optional sign,
// digits, a fraction, an exponent); false when there is none or it is out
// of the double range.
bool ReadLeadingDecimal(std::string_view text, double& value)
{
    // std::from_chars takes a minus sign but no plus, so a leading "+" is stepped over by hand.
    // "+5" is read from the 5. "+-5" keeps its plus and so fails, where skipping the sign would
    // have made it -5.
    std::size_t start = 0;
    if (!text.empty() && text.front() == '+' && text.size() > 1 && text[1] != '-')
        start = 1;
    const char* first = text.data() + start;
    // from_chars ignores the locale, so the decimal point is a dot on every system. It also
    // accepts "inf" and "nan", which the isfinite test turns away. In that case `value` has
    // already been overwritten, so callers must not use it when the result is false.
    const auto [end, error] = std::from_chars(first, text.data() + text.size(), value);
    return error == std::errc() && end != first && std::isfinite(value);
}

// A stop's offset text as a fraction: blanks trimmed, a final "%" means
// hundredths, trailing text ignored; no number at all reads as 0.
double ParseStopOffsetText(std::string_view text)
{
    // "25%" gives 0.25 and "0.25" gives the same. The result is not limited to 0 to 1: "150%"
    // gives 1.5, and the comparison in GradientAddStop works with that value.
    const char* blanks = " \t\r\n";
    const std::size_t first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return 0;
    text = text.substr(first, text.find_last_not_of(blanks) - first + 1);
    double scale = 1;
    // The percent sign counts only as the last character after trimming. It is cut off before the
    // number is read, and a blank left before it, as in "50 %", does no harm because reading stops
    // after the digits.
    if (!text.empty() && text.back() == '%') {
        text.remove_suffix(1);
        scale = 0.01;
    }
    double value = 0;
    return ReadLeadingDecimal(text, value) ? value * scale : 0;
}

// A missing, blank or unreadable opacity reads as 1, since SVG treats a stop without stop-opacity
// as opaque. Leading blanks have to be skipped here because from_chars does not skip them.
double ParseStopOpacityText(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos)
        return 1;
    double value = 1;
    return ReadLeadingDecimal(text.substr(first), value) ? value : 1;
}

// Judges by attributes and not by element kind: one of the three is enough. GradientGet lists
// stops by this test and GradientAddStop counts its index by it, so the two must go on sharing it
// or the index would no longer fit the list.
bool IsStopLike(const SVGElement* element)
{
    return !element->getAttribute("offset").empty() || !element->getAttribute("stop-color").empty() ||
           !element->getAttribute("stop-opacity").empty();
}

// The member as an element reference, resolved; -32602 with `missing` when
// it is absent or no object, with the resolver's message when it fails.
bool ResolveGradientReference(ToolCall& call, const char* key, const char* missing, wxlunasvg::Element& element)
{
    // On false the failure has already been reported to the call, so the caller just returns. The
    // other helpers here that return bool and take the call follow the same rule. `element` is
    // good to use only on true.
    const nlohmann::json* given = GradientArgument(call, key);
    if (!given || !given->is_object()) {
        call.Fail(kJsonRpcInvalidParams, missing);
        return false;
    }
    std::string message;
    if (!ResolveElementReference(*given, call.Document(), element, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

bool RequireGradient(ToolCall& call, const wxlunasvg::Element& element)
{
    // Runs after a reference has been resolved, because any element of the document can be named
    // there, not only a gradient.
    if (!IsGradientElement(element.element())) {
        call.Fail(kJsonRpcInvalidParams, "Element is not a gradient.");
        return false;
    }
    return true;
}

bool ReadChannel(ToolCall& call, std::string& channel)
{
    const nlohmann::json* given = GradientArgument(call, "channel");
    if (!given || !given->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing channel.");
        return false;
    }
    // The text is used as it stands as the attribute to patch and as the style property to search
    // for, so only the two exact lower-case names pass. `channel` is filled before that check; use
    // it only when the result is true.
    channel = given->get<std::string>();
    if (channel != "fill" && channel != "stroke") {
        call.Fail(kJsonRpcInvalidParams, "channel must be fill or stroke.");
        return false;
    }
    return true;
}

// Text and other non-element nodes are not counted. The create command is given its position in
// this measure, so the full count means "after the last child element".
int CountChildElements(const SVGElement* element)
{
    int count = 0;
    for (const wxlunasvg::SVGNode* child : element->children())
        count += child->isElement() ? 1 : 0;
    return count;
}

void RegisterGradientId(SVGElement* element, const std::string& id)
{
    // An element that has no root is left out of the index without an error.
    if (wxlunasvg::SVGRootElement* root = element->rootElement())
        root->addElementById(id, element);
}

// "MCP_GRADIENT_" and the first number no element of the tree carries as
// its id.
std::string MakeGeneratedGradientId(const qvSvgDocument* document)
{
    // The whole tree is walked with a stack of its own instead of recursion, so deep nesting costs
    // no call stack. The order of the visit does not matter, as the ids only go into a set.
    std::unordered_set<std::string> taken;
    std::vector<SVGElement*> stack;
    if (SVGElement* root = DocumentRootElement(document).element())
        stack.push_back(root);
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        const std::string& id = element->getAttribute("id");
        // rfind with position 0 looks only at the start of the text, so this is a "starts with"
        // test. Other ids can never equal a candidate and are not worth storing.
        if (id.rfind("MCP_GRADIENT_", 0) == 0)
            taken.insert(id);
        for (wxlunasvg::SVGNode* child : element->children())
            if (child->isElement())
                stack.push_back(static_cast<SVGElement*>(child));
    }
    // Gaps are filled: with numbers 1 and 3 taken, the result is MCP_GRADIENT_2.
    for (int n = 1; n <= kMaxGeneratedGradientNumber; ++n) {
        std::string candidate = "MCP_GRADIENT_" + std::to_string(n);
        if (!taken.count(candidate))
            return candidate;
    }
    return "MCP_GRADIENT_X";
}

// Gives the gradient a generated id through one command and enters it in
// the id index, so that url() references resolve at once.
std::string AssignGradientId(ToolCall& call, qvSvgDocument* document, SVGElement* gradient)
{
    // This submits a command of its own, so the caller must have begun its transaction first.
    // Otherwise the id and the paint that follows would be two undo steps.
    const std::string id = MakeGeneratedGradientId(document);
    GradientHistory(call).Submit(
        MakePatchAttributesCommand(document->GetElementModel(), gradient, {{"id", id, false}}));
    RegisterGradientId(gradient, id);
    return id;
}

// The id the element's paint of the channel names through url(#...): the
// presentation attribute first, then the declaration in its style.
std::string ReferencedGradientId(const SVGElement* element, const std::string& channel)
{
    // If the attribute refers to more than one id, the first is taken. The style is searched only
    // when the attribute holds no url reference at all, for example a plain colour.
    const std::vector<std::string> direct = swsvg::UrlReferenceIds(element->getAttribute(channel));
    if (!direct.empty())
        return direct.front();
    const std::string& style = element->getAttribute("style");
    // Splits the style at semicolons and each piece at its first colon. For "opacity:.5; fill :
    // url(#a)" the second piece has the name " fill ", trimmed to "fill", and the value "
    // url(#a)".
    std::size_t at = 0;
    while (at < style.size()) {
        std::size_t end = style.find(';', at);
        // The last declaration may lack its semicolon and then runs to the end of the style. `at`
        // ends up past the size, which stops the loop.
        if (end == std::string::npos)
            end = style.size();
        const std::string declaration = style.substr(at, end - at);
        const std::size_t colon = declaration.find(':');
        if (colon != std::string::npos) {
            std::string property = declaration.substr(0, colon);
            const std::size_t a = property.find_first_not_of(" \t\r\n");
            const std::size_t b = property.find_last_not_of(" \t\r\n");
            // A name of blanks alone gives npos, and substr would throw on that start, so it
            // becomes an empty name that matches no channel.
            property = a == std::string::npos ? std::string() : property.substr(a, b - a + 1);
            if (property == channel) {
                const std::vector<std::string> ids = swsvg::UrlReferenceIds(declaration.substr(colon + 1));
                // A matching declaration without a url reference does not end the search; a later
                // one for the same property may still have it.
                if (!ids.empty())
                    return ids.front();
            }
        }
        at = end + 1;
    }
    return {};
}

void GradientList(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    // The whole tree is searched, not just <defs>, because a gradient may stand anywhere in the
    // document. The ordinal given for each is the element's serial.
    nlohmann::json gradients = nlohmann::json::array();
    std::vector<SVGElement*> stack;
    if (SVGElement* root = DocumentRootElement(document).element())
        stack.push_back(root);
    while (!stack.empty()) {
        SVGElement* element = stack.back();
        stack.pop_back();
        if (IsGradientElement(element))
            gradients.push_back({{"ordinal", element->serial()},
                                 {"id", GradientIdJson(element)},
                                 {"type", GradientTypeName(element)}});
        std::vector<SVGElement*> children;
        for (wxlunasvg::SVGNode* child : element->children())
            if (child->isElement())
                children.push_back(static_cast<SVGElement*>(child));
        // Children go on the stack in reverse so that the first one comes off next. With children
        // A and B, B is pushed and then A, so A and everything below it are visited before B and
        // the list follows document order.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    // Taken before the array is moved into the answer, as a moved-from array no longer holds the
    // number.
    const std::size_t count = gradients.size();
    call.Succeed("Gradients listed.", {{"gradients", std::move(gradients)}, {"count", count}});
}

void GradientGet(ToolCall& call)
{
    wxlunasvg::Element found;
    if (!ResolveGradientReference(call, "gradient", "Missing gradient.", found) || !RequireGradient(call, found))
        return;
    const SVGElement* gradient = found.element();
    // The attributes are answered as their own text, units included, and only those that are set.
    // Defaults are not filled in, so a reader can tell a written "0%" from a missing attribute.
    nlohmann::json attributes = nlohmann::json::object();
    for (const char* name : {"x1", "y1", "x2", "y2", "cx", "cy", "fx", "fy", "r", "gradientUnits",
                             "gradientTransform", "spreadMethod"}) {
        const std::string& value = gradient->getAttribute(name);
        if (!value.empty())
            attributes[name] = value;
    }
    nlohmann::json stops = nlohmann::json::array();
    for (const wxlunasvg::SVGNode* child : gradient->children()) {
        if (!child->isElement())
            continue;
        const auto* stop = static_cast<const SVGElement*>(child);
        // Passes over child elements that carry no stop attribute, such as a title or a
        // description.
        if (!IsStopLike(stop))
            continue;
        const std::string& colour = stop->getAttribute("stop-color");
        // Offset and opacity are answered as numbers, so "25%" comes out as 0.25. The colour stays
        // the text of the attribute, or null when there is none.
        stops.push_back({{"ordinal", stop->serial()},
                         {"offset", ParseStopOffsetText(stop->getAttribute("offset"))},
                         {"color", colour.empty() ? nlohmann::json(nullptr) : nlohmann::json(colour)},
                         {"opacity", ParseStopOpacityText(stop->getAttribute("stop-opacity"))}});
    }
    call.Succeed("Gradient retrieved.", {{"ordinal", gradient->serial()},
                                         {"id", GradientIdJson(gradient)},
                                         {"type", GradientTypeName(gradient)},
                                         {"attributes", std::move(attributes)},
                                         {"stops", std::move(stops)}});
}

void CreateGradient(ToolCall& call, bool linear)
{
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    wxlunasvg::Document* model = document->GetElementModel();
    sw::CommandHistory& history = GradientHistory(call);
    // Not begun yet. With a parent given or a <defs> found, the creation is a single command and
    // needs no grouping; Commit at the end is called in both cases and is expected to succeed
    // without a Begin.
    ToolTransaction transaction(history);
    SVGElement* parent = nullptr;
    if (const nlohmann::json* given = GradientArgument(call, "parent")) {
        if (!given->is_object()) {
            call.Fail(kJsonRpcInvalidParams, "parent must be an object.");
            return;
        }
        wxlunasvg::Element resolved;
        std::string message;
        if (!ResolveElementReference(*given, document, resolved, message)) {
            call.Fail(kJsonRpcInvalidParams, message);
            return;
        }
        // The check comes before any command, so a wrong parent leaves the document untouched.
        if (!IsContainerElement(resolved.element())) {
            call.Fail(kJsonRpcInvalidParams, "Parent is not a container element.");
            return;
        }
        parent = resolved.element();
    } else {
        // Only direct children of the root are looked at, and the first <defs> wins. One nested
        // deeper is not used, and a new one is made instead.
        SVGElement* root = DocumentRootElement(document).element();
        if (root)
            for (wxlunasvg::SVGNode* child : root->children())
                if (child->isElement() && static_cast<SVGElement*>(child)->elementId() == ElementID::Defs) {
                    parent = static_cast<SVGElement*>(child);
                    break;
                }
        if (!parent) {
            // The <defs> and the gradient are one undo step.
            transaction.Begin(linear ? "MCP gradient.createLinear" : "MCP gradient.createRadial");
            auto command = MakeDomCreateElementCommand(model, static_cast<std::uint8_t>(ElementID::Defs), -1, 0, {});
            // Taken before the move because the new element's serial is known only after the
            // command has run. Moving the owning pointer leaves the command at its address, but
            // reading it afterwards depends on the history keeping the command alive.
            const auto* created = static_cast<const sw::DomCreateElementCommand*>(command.get());
            history.Submit(std::move(command));
            // Built after the submit so that the lookup can see the new <defs>. A serial of 0
            // means that nothing was created.
            ElementLookup lookup(model);
            parent = created->CreatedSerial() ? lookup.BySerial(static_cast<int>(created->CreatedSerial())).element()
                                              : nullptr;
            if (!parent) {
                call.Fail(kJsonRpcRefused, "Failed to create <defs>.");
                return;
            }
        }
    }
    // A new <defs> may already exist when the arguments below are checked. Returning early on a
    // bad one is still fine: the transaction has not been committed, so leaving the scope takes
    // the <defs> away again.
    std::vector<sw::AttributePatch> patch;
    if (const nlohmann::json* id = GradientArgument(call, "id")) {
        if (!id->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "id must be a string.");
            return;
        }
        if (id->get_ref<const std::string&>().empty()) {
            call.Fail(kJsonRpcInvalidParams, "id must be non-empty.");
            return;
        }
        patch.push_back({"id", id->get<std::string>(), false});
    }
    if (const nlohmann::json* units = GradientArgument(call, "units")) {
        if (!units->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "units must be a string.");
            return;
        }
        const std::string& text = units->get_ref<const std::string&>();
        if (text != "objectBoundingBox" && text != "userSpaceOnUse") {
            call.Fail(kJsonRpcInvalidParams, "units must be objectBoundingBox or userSpaceOnUse.");
            return;
        }
        patch.push_back({"gradientUnits", text, false});
    }
    // Only the names belonging to the kind of gradient are read; "cx" given for a linear gradient
    // is ignored without an error.
    const std::vector<const char*> coordinates =
        linear ? std::vector<const char*>{"x1", "y1", "x2", "y2"} : std::vector<const char*>{"cx", "cy", "fx", "fy", "r"};
    bool anyCoordinate = false;
    for (const char* name : coordinates) {
        const nlohmann::json* value = GradientArgument(call, name);
        if (!value)
            continue;
        if (!value->is_number()) {
            call.Fail(kJsonRpcInvalidParams, std::string(name) + " must be a number.");
            return;
        }
        // The number is written without a unit, so its meaning follows gradientUnits: 0.5 is half
        // the box under objectBoundingBox and half a unit under userSpaceOnUse. GradientSetAngle,
        // by contrast, writes percentages.
        patch.push_back({name, GradientNumberText(value->get<double>()), false});
        anyCoordinate = true;
    }
    // The default runs from left to right at half height. It is written only when no coordinate
    // was given: a single one, say x1, suppresses all four, and SVG's own defaults then stand for
    // the rest. A radial gradient gets nothing written and relies on those defaults.
    if (linear && !anyCoordinate) {
        patch.push_back({"x1", "0%", false});
        patch.push_back({"y1", "50%", false});
        patch.push_back({"x2", "100%", false});
        patch.push_back({"y2", "50%", false});
    }
    // The new gradient becomes the parent's last child element, so the existing ones keep their
    // places.
    auto command = MakeDomCreateElementCommand(
        model, static_cast<std::uint8_t>(linear ? ElementID::LinearGradient : ElementID::RadialGradient),
        parent->serial(), CountChildElements(parent), patch);
    const auto* created = static_cast<const sw::DomCreateElementCommand*>(command.get());
    history.Submit(std::move(command));
    const std::uint32_t serial = created->CreatedSerial();
    // Stays null when no id was asked for. None is made up here; the apply tools assign one once a
    // paint has to refer to the gradient.
    nlohmann::json id = nullptr;
    if (serial) {
        ElementLookup lookup(model);
        if (SVGElement* gradient = lookup.BySerial(static_cast<int>(serial)).element()) {
            const std::string& text = gradient->getAttribute("id");
            if (!text.empty()) {
                // Makes the gradient findable by its id straight away, which GradientApply needs
                // for its own lookup.
                RegisterGradientId(gradient, text);
                id = text;
            }
        }
    }
    // Success is answered only after the commit, so a caller never gets the ordinal of an element
    // that was rolled back.
    if (!transaction.Commit()) {
        call.Fail(kJsonRpcRefused, "Transaction commit failed.");
        return;
    }
    call.Succeed(linear ? "Linear gradient created." : "Radial gradient created.",
                 {{"createdOrdinal", serial}, {"id", std::move(id)}});
}

void GradientAddStop(ToolCall& call)
{
    // The presence of all three arguments is checked before anything is resolved, so a call
    // lacking its colour hears about that first, even if its gradient reference is wrong as well.
    const nlohmann::json* gradientArgument = GradientArgument(call, "gradient");
    if (!gradientArgument || !gradientArgument->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing gradient.");
        return;
    }
    const nlohmann::json* offsetArgument = GradientArgument(call, "offset");
    if (!offsetArgument || !offsetArgument->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing offset.");
        return;
    }
    const nlohmann::json* colourArgument = GradientArgument(call, "color");
    if (!colourArgument) {
        call.Fail(kJsonRpcInvalidParams, "Missing color.");
        return;
    }
    wxlunasvg::Element found;
    if (!ResolveGradientReference(call, "gradient", "Missing gradient.", found) || !RequireGradient(call, found))
        return;
    const double offset = offsetArgument->get<double>();
    // Written as a negated range so that NaN, for which every comparison is false, is refused too.
    if (!(offset >= 0 && offset <= 1)) {
        call.Fail(kJsonRpcInvalidParams, "offset must be between 0 and 1.");
        return;
    }
    sw::Colour colour;
    std::string message;
    if (!sw::ReadColorObject(*colourArgument, colour, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    std::vector<sw::AttributePatch> patch = {{"offset", StopOffsetText(offset), false},
                                             {"stop-color", StopColourText(colour), false}};
    // Alpha 255 gives 1 and writes no opacity. The next lower value, 254, gives about 0.996, which
    // is below the threshold, so every colour that is not fully opaque gets the attribute.
    const double opacity = colour.Alpha() / 255.0;
    if (opacity < kOpaqueStopThreshold)
        patch.push_back({"stop-opacity", GradientNumberText(opacity), false});
    SVGElement* gradient = found.element();
    // Before the first stop whose offset is greater: equal offsets keep the
    // existing stop first.
    int position = 0;
    // `position` counts all child elements, as the command needs; `index` counts stops only, for
    // the answer. With a title and stops at 0, 0.5 and 1, adding 0.5 passes the title and two
    // stops and halts at 1: position 3, index 2.
    int index = 0;
    bool placed = false;
    for (const wxlunasvg::SVGNode* child : gradient->children()) {
        if (!child->isElement())
            continue;
        const auto* element = static_cast<const SVGElement*>(child);
        if (IsStopLike(element)) {
            if (ParseStopOffsetText(element->getAttribute("offset")) > offset) {
                placed = true;
                break;
            }
            ++index;
        }
        ++position;
    }
    if (!placed)
        position = CountChildElements(gradient);
    auto command = MakeDomCreateElementCommand(call.Document()->GetElementModel(),
                                               static_cast<std::uint8_t>(ElementID::Stop), gradient->serial(), position,
                                               patch);
    const auto* created = static_cast<const sw::DomCreateElementCommand*>(command.get());
    GradientHistory(call).Submit(std::move(command));
    // The serial is read only now, after the submit, because the command sets it when it runs.
    call.Succeed("Gradient stop added.", {{"createdOrdinal", created->CreatedSerial()}, {"index", index}});
}

// The stop named by "stop", inside a gradient; -32602 otherwise.
bool ResolveStop(ToolCall& call, wxlunasvg::Element& stop)
{
    if (!ResolveGradientReference(call, "stop", "Missing stop.", stop))
        return false;
    // The gradient must be the direct parent. For the root element there is no parent, and the
    // null is answered as not being in a gradient.
    if (!IsGradientElement(stop.element()->parentElement())) {
        call.Fail(kJsonRpcInvalidParams, "Stop is not inside a gradient.");
        return false;
    }
    return true;
}

void GradientUpdateStop(ToolCall& call)
{
    const nlohmann::json* stopArgument = GradientArgument(call, "stop");
    if (!stopArgument || !stopArgument->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing stop.");
        return;
    }
    const nlohmann::json* offsetArgument = GradientArgument(call, "offset");
    const nlohmann::json* colourArgument = GradientArgument(call, "color");
    // A member of the wrong type counts as given here and is refused further down with its own
    // message.
    if (!offsetArgument && !colourArgument) {
        call.Fail(kJsonRpcInvalidParams, "No updates specified.");
        return;
    }
    wxlunasvg::Element stop;
    if (!ResolveStop(call, stop))
        return;
    // Both values are checked and gathered before the one command is submitted. A good offset with
    // a bad colour therefore changes nothing, and a change of both is a single undo step.
    std::vector<sw::AttributePatch> patch;
    if (offsetArgument) {
        if (!offsetArgument->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "offset must be a number.");
            return;
        }
        const double offset = offsetArgument->get<double>();
        if (!(offset >= 0 && offset <= 1)) {
            call.Fail(kJsonRpcInvalidParams, "offset must be between 0 and 1.");
            return;
        }
        patch.push_back({"offset", StopOffsetText(offset), false});
    }
    if (colourArgument) {
        sw::Colour colour;
        std::string message;
        if (!sw::ReadColorObject(*colourArgument, colour, message)) {
            call.Fail(kJsonRpcInvalidParams, message);
            return;
        }
        patch.push_back({"stop-color", StopColourText(colour), false});
        // Unlike GradientAddStop, this writes the opacity even when it is 1. The stop may still
        // carry an older value, say 0.5, and leaving the attribute out of the patch would keep an
        // opaque colour half transparent.
        patch.push_back({"stop-opacity", GradientNumberText(colour.Alpha() / 255.0), false});
    }
    GradientHistory(call).Submit(
        MakePatchAttributesCommand(call.Document()->GetElementModel(), stop.element(), std::move(patch)));
    call.Succeed("Gradient stop updated.", {{"ordinal", stop.uniqueId()}});
}

void GradientRemoveStop(ToolCall& call)
{
    wxlunasvg::Element stop;
    if (!ResolveStop(call, stop))
        return;
    // Read before the removal, while the element is still part of the document.
    const int ordinal = stop.uniqueId();
    qvSvgDocument* document = call.Document();
    GradientHistory(call).Submit(MakeRemoveDomElementCommand(document->GetElementModel(), stop.element()));
    RefreshAfterDomChange(call.frame, document);
    call.Succeed("Gradient stop removed.", {{"ordinal", ordinal}});
}

void GradientSetAngle(ToolCall& call)
{
    const nlohmann::json* gradientArgument = GradientArgument(call, "gradient");
    if (!gradientArgument || !gradientArgument->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing gradient.");
        return;
    }
    const nlohmann::json* angleArgument = GradientArgument(call, "angle");
    if (!angleArgument || !angleArgument->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing angle.");
        return;
    }
    wxlunasvg::Element found;
    if (!ResolveGradientReference(call, "gradient", "Missing gradient.", found))
        return;
    // Tests for the linear kind directly, so a radial gradient and an element that is no gradient
    // get the same answer.
    if (found.element()->elementId() != ElementID::LinearGradient) {
        call.Fail(kJsonRpcInvalidParams, "Gradient is not linear.");
        return;
    }
    // fmod keeps the sign of its first argument, so a negative angle needs one more turn: -90
    // stays -90 and becomes 270, while 450 becomes 90. The answer reports this reduced angle, not
    // the one given.
    double angle = std::fmod(angleArgument->get<double>(), 360.0);
    if (angle < 0)
        angle += 360;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    AngleToGradientVector(angle, x1, y1, x2, y2);
    qvSvgDocument* document = call.Document();
    // The four values are percentages and go into one patch, so the gradient never stands with
    // half of its new direction. The text is rounded by the settings, whereas the answer carries
    // the unrounded numbers.
    GradientHistory(call).Submit(MakePatchAttributesCommand(document->GetElementModel(), found.element(),
                                                            {{"x1", GradientNumberText(x1) + "%", false},
                                                             {"y1", GradientNumberText(y1) + "%", false},
                                                             {"x2", GradientNumberText(x2) + "%", false},
                                                             {"y2", GradientNumberText(y2) + "%", false}}));
    RefreshAfterDomChange(call.frame, document);
    call.Succeed("Gradient angle updated.", {{"ordinal", found.uniqueId()},
                                             {"angleDeg", angle},
                                             {"x1", x1},
                                             {"y1", y1},
                                             {"x2", x2},
                                             {"y2", y2}});
}

void GradientApplyToElement(ToolCall& call)
{
    const nlohmann::json* targetArgument = GradientArgument(call, "target");
    if (!targetArgument || !targetArgument->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing target.");
        return;
    }
    const nlohmann::json* gradientArgument = GradientArgument(call, "gradient");
    if (!gradientArgument || !gradientArgument->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing gradient.");
        return;
    }
    std::string channel;
    if (!ReadChannel(call, channel))
        return;
    wxlunasvg::Element target;
    wxlunasvg::Element found;
    if (!ResolveGradientReference(call, "target", "Missing target.", target) ||
        !ResolveGradientReference(call, "gradient", "Missing gradient.", found) || !RequireGradient(call, found))
        return;
    qvSvgDocument* document = call.Document();
    ToolTransaction transaction(GradientHistory(call));
    // A copy and not a reference, because the id may be assigned next and is still needed for the
    // paint and the answer.
    std::string id = found.element()->getAttribute("id");
    if (id.empty()) {
        // Only a gradient without an id makes this two commands. With an id present the
        // transaction stays unbegun, and the paint is a plain undo step.
        transaction.Begin("MCP gradient.applyToElement");
        id = AssignGradientId(call, document, found.element());
    }
    // Only the target itself is patched, not its children; painting a whole subtree is what
    // GradientApply does.
    GradientHistory(call).Submit(MakePatchAttributesCommand(document->GetElementModel(), target.element(),
                                                            {{channel, "url(#" + id + ")", false}}));
    if (!transaction.Commit()) {
        call.Fail(kJsonRpcRefused, "Transaction commit failed.");
        return;
    }
    call.Succeed("Gradient applied.", {{"targetOrdinal", target.uniqueId()}, {"channel", channel}, {"gradientId", id}});
}

void GradientApply(ToolCall& call)
{
    const nlohmann::json* gradientArgument = GradientArgument(call, "gradient");
    if (!gradientArgument || !gradientArgument->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing gradient.");
        return;
    }
    std::string channel;
    if (!ReadChannel(call, channel))
        return;
    wxlunasvg::Element found;
    if (!ResolveGradientReference(call, "gradient", "Missing gradient.", found) || !RequireGradient(call, found))
        return;
    qvSvgDocument* document = call.Document();
    TargetList roots;
    std::string message;
    // All arguments and targets are resolved before the transaction begins, so a bad call fails
    // without a command to take back.
    if (!ResolveMcpTargets(call.arguments, document, roots, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    // A group among the targets brings its descendants along. The count in the answer is that of
    // this expanded list, not of the targets named in the call.
    const TargetList expanded = CollectSubtreeElements(roots);
    sw::CommandHistory& history = GradientHistory(call);
    ToolTransaction transaction(history);
    if (!transaction.Begin("MCP gradient.apply")) {
        call.Fail(kJsonRpcRefused, "Unable to start transaction.");
        return;
    }
    // The transaction is already open, so a generated id is undone together with the paint.
    std::string id = found.element()->getAttribute("id");
    if (id.empty())
        id = AssignGradientId(call, document, found.element());
    wxlunasvg::Document* model = document->GetElementModel();
    // The lookup goes through the id index, which is why AssignGradientId has to enter a new id
    // there. If nothing is found, the text stays empty and the plain url patch below is used.
    const wxlunasvg::Element named = model->getElementById(id);
    // The paint commands take gradient data and not an element, so the gradient is written out as
    // SVG text and read back by the parser for that data.
    const std::string text = named ? swsvg::SvgDomSerializer(model, named, nullptr, false, 6) : std::string();
    sw::GradientData gradient;
    std::vector<SVGElement*> elements;
    elements.reserve(expanded.size());
    for (const wxlunasvg::Element& element : expanded)
        elements.push_back(element.element());
    if (!text.empty() && sw::ParseGradientData(text, gradient)) {
        std::vector<sw::ElementAttributeSnapshot> snapshots;
        std::vector<sw::GeometryBox> boxes;
        sw::GeometryBox unionBox;
        // The snapshots go into the command and so must be captured before it is made. The boxes
        // are filled by the same call but play no part here.
        CaptureTargetSnapshots(elements, snapshots, boxes, unionBox);
        // Only the chosen side of the conditional is evaluated, so the snapshots are moved exactly
        // once.
        history.Submit(channel == "fill" ? MakeSetFillGradientCommand(elements, std::move(snapshots), gradient)
                                         : MakeSetStrokeGradientCommand(elements, std::move(snapshots), gradient));
    } else {
        // Without usable gradient data each element gets a url reference through a command of its
        // own. The open transaction still makes them one undo step.
        for (SVGElement* element : elements)
            history.Submit(MakePatchAttributesCommand(model, element, {{channel, "url(#" + id + ")", false}}));
    }
    if (!transaction.Commit()) {
        call.Fail(kJsonRpcRefused, "Transaction commit failed.");
        return;
    }
    RefreshAfterDomChange(call.frame, document);
    // The gradient command paints with the first equal gradient of the
    // document, which may be an earlier copy, and drops the ones no element
    // uses any more: the answer names the gradient the targets now use.
    std::string used;
    // Has to run after the submit, as the elements' old paint could name another gradient. Groups
    // are passed over, and the first other element with a reference decides; if none has one, the
    // answer falls back to the id looked up above.
    for (const SVGElement* element : elements) {
        if (element->elementId() == ElementID::G)
            continue;
        used = ReferencedGradientId(element, channel);
        if (!used.empty())
            break;
    }
    call.Succeed("Gradient applied.",
                 {{"count", expanded.size()}, {"channel", channel}, {"gradientId", used.empty() ? id : used}});
}

}  // namespace

// Appends to the rows already there. The two create tools share one function, and a small lambda
// for each fixes its `linear` argument so that it fits the same handler shape as the rest.
void AddGradientTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"gradient_list", GradientList});
    rows.push_back({"gradient_get", GradientGet});
    rows.push_back({"gradient_createLinear", [](ToolCall& call) { CreateGradient(call, true); }});
    rows.push_back({"gradient_createRadial", [](ToolCall& call) { CreateGradient(call, false); }});
    rows.push_back({"gradient_addStop", GradientAddStop});
    rows.push_back({"gradient_updateStop", GradientUpdateStop});
    rows.push_back({"gradient_removeStop", GradientRemoveStop});
    rows.push_back({"gradient_setAngle", GradientSetAngle});
    rows.push_back({"gradient_applyToElement", GradientApplyToElement});
    rows.push_back({"gradient_apply", GradientApply});
}

}  // namespace swmcp
