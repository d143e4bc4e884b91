// The element style tools: style_get and the six setters of fill, stroke,
// opacity, stroke width, line cap and line join. A setter behaves like the
// control bar: it always moves the drawing option (what new shapes get,
// shown in the bar) to the value, and writes the value onto every target as
// presentation attributes in one undo step.
#include <charconv>
#include <cmath>
#include <string>
#include <vector>

#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

using StyleTargets = std::vector<wxlunasvg::Element>;

// Returns a pointer into the object, valid only while that object is left unchanged. A missing key
// gives null, but a member holding JSON null gives a pointer to that null, so callers can tell the
// two apart.
const nlohmann::json* StyleToolMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// The document may be null here, since Document() is used and not RequireDocument(). An empty
// target list is not refused at this point; FinishStyleSetter accepts it and only skips the write.
bool ResolveSetterTargets(ToolCall& call, StyleTargets& targets)
{
    std::string message;
    if (!ResolveStyleTargets(call.arguments, call.Document(), targets, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

// Null without a window, so every caller tests the result before touching the bar.
sw::ControlBar* StyleBar(ToolCall& call) { return call.frame ? call.frame->ControlBarControls().Bar() : nullptr; }

void WriteStyleSetting(const char* key, const std::string& value)
{
    // Without a settings store the write is skipped silently; the in-memory drawing option is
    // changed by the callers regardless.
    if (sw::SettingsStore* store = sw::CurrentSettingsStore())
        store->WriteText(key, value);
}

std::string SettingNumberText(double value)
{
    // std::to_chars without a precision writes the shortest text that reads back as the same
    // double, whatever the locale: 2.0 gives "2" and 0.1 gives "0.1". Such a text has at most 24
    // characters, so 32 are enough. No terminating zero is written, which is why the string is
    // built from the end pointer.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

// Stroke width as the drawing option: a width of 0 also means no stroke for
// new shapes (the colour option only; its setting and the bar's swatch stay).
void StoreStrokeWidthOption(ToolCall& call, double width)
{
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    options.strokeWidth = width;
    // Nothing here restores the colour: after a width of 0, a call with width 3 changes the width
    // alone and new shapes keep the no-paint colour.
    if (width == 0)
        options.strokeColour = sw::kNoPaintColour;
    WriteStyleSetting("Options/GlobalStrokeWidth", SettingNumberText(width));
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-width"));
    if (sw::ControlBar* bar = StyleBar(call)) {
        bar->SetStrokeWidth(width);
        bar->UpdateControls();
    }
}

void StoreLineCapOption(ToolCall& call, int cap)
{
    // The option and the setting hold the integer form of the cap, while elements receive the
    // keyword from the request through the style patch.
    swstyles::CurrentDrawingOptions().lineCap = cap;
    WriteStyleSetting("Options/GlobalLineCap", std::to_string(cap));
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linecap"));
    if (sw::ControlBar* bar = StyleBar(call)) {
        bar->SetLineCap(cap);
        bar->UpdateControls();
    }
}

void StoreLineJoinOption(ToolCall& call, int join)
{
    swstyles::CurrentDrawingOptions().lineJoin = join;
    WriteStyleSetting("Options/GlobalLineJoin", std::to_string(join));
    swstyles::SyncDrawingDefaultsStyle(std::string("stroke-linejoin"));
    if (sw::ControlBar* bar = StyleBar(call)) {
        bar->SetLineJoin(join);
        bar->UpdateControls();
    }
}

// Step 3 and the answer of every setter: the style object onto the targets
// (nothing without targets or members), then {ok, count}.
void FinishStyleSetter(ToolCall& call, const StyleTargets& targets, const nlohmann::json& style, const char* message)
{
    // Both call.frame and the document are used untested inside this branch, so a non-empty target
    // list requires an open window.
    if (!targets.empty() && !style.empty()) {
        std::string failure;
        qvSvgDocument* document = call.Document();
        // The setters have already moved the drawing option when they get here. A refusal replaces
        // the success answer but does not move the option back.
        if (!ApplyStylePatch(call.frame->Tools().History(), document, targets, style, failure)) {
            call.Fail(kJsonRpcRefused, failure);
            return;
        }
        // Reached only after the patch went through, so a refused patch triggers no refresh.
        RefreshAfterDomChange(call.frame, document);
    }
    // The count is that of the resolved targets, and 0 is still a success: the call then changed
    // the drawing option alone.
    call.Succeed(message, {{"ok", true}, {"count", targets.size()}});
}

// The paint argument read and made the drawing option; -32602 for the
// reader's refusals, -32000 for the option's.
bool ResolvePaintArgument(ToolCall& call, const nlohmann::json& value, bool stroke)
{
    std::string paint;
    std::string message;
    bool isNull = false;
    if (!ReadPaintArgument(value, call.Document(), paint, isNull, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    // The reader accepts JSON null and reports it through isNull instead of refusing it, so null
    // needs its own check before paint is used.
    if (isNull) {
        call.Fail(kJsonRpcInvalidParams, stroke ? "stroke cannot be null." : "fill cannot be null.");
        return false;
    }
    // This is the step with a lasting effect, so it comes after the checks on the argument. Only
    // the drawing option uses the paint text; the callers hand the original JSON value to the
    // style patch.
    if (!ResolvePaintForDocument(call.frame, paint, stroke, call.Document(), message)) {
        call.Fail(kJsonRpcRefused, message);
        return false;
    }
    return true;
}

void StyleSetFill(ToolCall& call)
{
    // A fill of JSON null counts as present here and is refused later with "fill cannot be null."
    const nlohmann::json* fill = StyleToolMember(call.arguments, "fill");
    if (!fill) {
        call.Fail(kJsonRpcInvalidParams, "Missing fill.");
        return;
    }
    StyleTargets targets;
    // Targets are resolved first, and the short circuit skips the paint when they fail. A bad
    // target therefore leaves the drawing option as it was.
    if (!ResolveSetterTargets(call, targets) || !ResolvePaintArgument(call, *fill, false))
        return;
    FinishStyleSetter(call, targets, {{"fill", *fill}}, "Fill updated.");
}

// The members of strokeStyle that passed their checks, stored as drawing
// options even when a later member or the stroke paint is refused.
struct CheckedStrokeStyle {
    // The flags are needed because the defaults are valid values themselves: a width of 0 that was
    // sent must be told from no width at all.
    bool hasWidth = false;
    double width = 0;
    bool hasCap = false;
    int cap = 0;
    bool hasJoin = false;
    int join = 0;
};

// Checks width, linecap and linejoin in that order; the first refusal
// stops the checks and is stored in the reply.
bool CheckStrokeStyle(ToolCall& call, const nlohmann::json& strokeStyle, CheckedStrokeStyle& checked)
{
    if (!strokeStyle.is_object()) {
        call.Fail(kJsonRpcInvalidParams, "strokeStyle must be an object.");
        return false;
    }
    if (const nlohmann::json* width = StyleToolMember(strokeStyle, "width")) {
        if (!width->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "strokeStyle.width must be number.");
            return false;
        }
        // Zero passes, as it stands for no stroke; only negative widths are refused.
        if (width->get<double>() < 0) {
            call.Fail(kJsonRpcInvalidParams, "strokeStyle.width out of range.");
            return false;
        }
        checked.hasWidth = true;
        checked.width = width->get<double>();
    }
    if (const nlohmann::json* cap = StyleToolMember(strokeStyle, "linecap")) {
        if (!cap->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "strokeStyle.linecap must be string.");
            return false;
        }
        // The parser writes straight into checked.cap, so that field counts only once hasCap is
        // set, which happens after the parse succeeded.
        if (!ParseLineCap(cap->get<std::string>(), checked.cap)) {
            call.Fail(kJsonRpcInvalidParams, "Invalid linecap.");
            return false;
        }
        checked.hasCap = true;
    }
    if (const nlohmann::json* join = StyleToolMember(strokeStyle, "linejoin")) {
        if (!join->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "strokeStyle.linejoin must be string.");
            return false;
        }
        // A refusal here leaves hasWidth and hasCap as set above, and StyleSetStroke relies on
        // that to store those members all the same.
        if (!ParseLineJoin(join->get<std::string>(), checked.join)) {
            call.Fail(kJsonRpcInvalidParams, "Invalid linejoin.");
            return false;
        }
        checked.hasJoin = true;
    }
    return true;
}

void StyleSetStroke(ToolCall& call)
{
    const nlohmann::json* stroke = StyleToolMember(call.arguments, "stroke");
    const nlohmann::json* strokeStyle = StyleToolMember(call.arguments, "strokeStyle");
    // Either member is enough, so a request can change the paint alone or the line style alone.
    if (!stroke && !strokeStyle) {
        call.Fail(kJsonRpcInvalidParams, "Missing stroke or strokeStyle.");
        return;
    }
    StyleTargets targets;
    // Comes before any option is stored: with a bad target nothing at all changes, unlike a bad
    // strokeStyle member, which keeps the members accepted before it.
    if (!ResolveSetterTargets(call, targets))
        return;
    CheckedStrokeStyle checked;
    // The line style is checked before the paint, so a refused member leaves the stroke paint
    // option untouched. With width 3, linecap "round" and an unknown linejoin, the width and cap
    // are stored as options, the paint is not looked at and no element is written.
    bool passed = !strokeStyle || CheckStrokeStyle(call, *strokeStyle, checked);
    if (passed && stroke)
        passed = ResolvePaintArgument(call, *stroke, true);
    // Built from the JSON as sent, even after a refusal, but used only when every check passed.
    nlohmann::json style = nlohmann::json::object();
    if (stroke)
        style["stroke"] = *stroke;
    if (strokeStyle && strokeStyle->is_object()) {
        // Maps the request's names to those of the style patch. The miterlimit member is only
        // forwarded: CheckStrokeStyle does not look at it and no drawing option is stored for it.
        static constexpr const char* kStrokeMembers[][2] = {{"width", "strokeWidth"},
                                                            {"linecap", "strokeLinecap"},
                                                            {"linejoin", "strokeLinejoin"},
                                                            {"miterlimit", "strokeMiterlimit"}};
        for (const auto& row : kStrokeMembers) {
            // An empty strokeStyle without a stroke leaves the style object empty, and
            // FinishStyleSetter then writes nothing but still answers with the target count.
            if (const nlohmann::json* member = StyleToolMember(*strokeStyle, row[0]))
                style[row[1]] = *member;
        }
    }
    // The members that passed become drawing options whatever came after.
    if (checked.hasWidth)
        StoreStrokeWidthOption(call, checked.width);
    // The paint option was set earlier, inside ResolvePaintArgument, so a request with both a
    // colour and width 0 ends with the no-paint colour as its option. Storing the width before the
    // paint would reverse that.
    if (checked.hasCap)
        StoreLineCapOption(call, checked.cap);
    if (checked.hasJoin)
        StoreLineJoinOption(call, checked.join);
    // The error is already in the reply, so the function only has to stop before the elements are
    // written.
    if (!passed)
        return;
    FinishStyleSetter(call, targets, style, "Stroke updated.");
}

void StyleSetOpacity(ToolCall& call)
{
    const nlohmann::json* opacity = StyleToolMember(call.arguments, "opacity");
    // A value of the wrong type gets the same "Missing" answer as an absent one; the other
    // single-value setters for width, cap and join do likewise.
    if (!opacity || !opacity->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing opacity.");
        return;
    }
    const double value = opacity->get<double>();
    // Written as a negated range test so that a NaN, for which every comparison is false, would be
    // refused too.
    if (!(value >= 0 && value <= 1)) {
        call.Fail(kJsonRpcInvalidParams, "Opacity out of range.");
        return;
    }
    StyleTargets targets;
    if (!ResolveSetterTargets(call, targets))
        return;
    // The option holds whole percents while the elements get the exact number: 0.456 stores 46 and
    // writes 0.456. Rounding matters because 0.29 * 100 is slightly below 29 in floating point,
    // and a plain cast would give 28.
    const int percent = static_cast<int>(std::lround(value * 100));
    swstyles::CurrentDrawingOptions().opacity = percent;
    // Unlike the width, cap and join options, this setter writes no setting itself.
    swstyles::SyncDrawingDefaultsStyle(std::string("opacity"));
    if (sw::ControlBar* bar = StyleBar(call)) {
        bar->SetOpacity(percent);
        bar->UpdateControls();
    }
    FinishStyleSetter(call, targets, {{"opacity", *opacity}}, "Opacity updated.");
}

void StyleSetStrokeWidth(ToolCall& call)
{
    const nlohmann::json* width = StyleToolMember(call.arguments, "strokeWidth");
    if (!width || !width->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "Missing strokeWidth.");
        return;
    }
    if (width->get<double>() < 0) {
        call.Fail(kJsonRpcInvalidParams, "strokeWidth out of range.");
        return;
    }
    StyleTargets targets;
    if (!ResolveSetterTargets(call, targets))
        return;
    // Stored only after the value and the targets were accepted, so a refused argument or target
    // leaves the option alone.
    StoreStrokeWidthOption(call, width->get<double>());
    FinishStyleSetter(call, targets, {{"strokeWidth", *width}}, "Stroke width updated.");
}

void StyleSetLineCap(ToolCall& call)
{
    const nlohmann::json* cap = StyleToolMember(call.arguments, "lineCap");
    if (!cap || !cap->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing lineCap.");
        return;
    }
    // Receives the integer form for the option; the patch below is given the keyword itself.
    // StyleSetLineJoin works the same way.
    int value = 0;
    if (!ParseLineCap(cap->get<std::string>(), value)) {
        call.Fail(kJsonRpcInvalidParams, "Invalid lineCap.");
        return;
    }
    StyleTargets targets;
    if (!ResolveSetterTargets(call, targets))
        return;
    StoreLineCapOption(call, value);
    FinishStyleSetter(call, targets, {{"strokeLinecap", *cap}}, "Line cap updated.");
}

void StyleSetLineJoin(ToolCall& call)
{
    const nlohmann::json* join = StyleToolMember(call.arguments, "lineJoin");
    if (!join || !join->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing lineJoin.");
        return;
    }
    int value = 0;
    if (!ParseLineJoin(join->get<std::string>(), value)) {
        call.Fail(kJsonRpcInvalidParams, "Invalid lineJoin.");
        return;
    }
    StyleTargets targets;
    if (!ResolveSetterTargets(call, targets))
        return;
    StoreLineJoinOption(call, value);
    FinishStyleSetter(call, targets, {{"strokeLinejoin", *join}}, "Line join updated.");
}

// The number a stroke-width text starts with ("2px" gives 2); 0 without one.
double LeadingNumber(const std::string& text)
{
    // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by hand:
    // " +2.5px" starts parsing at the 2 and gives 2.5.
    std::size_t start = 0;
    while (start < text.size() && (text[start] == ' ' || text[start] == '\t'))
        ++start;
    if (start < text.size() && text[start] == '+')
        ++start;
    double value = 0;
    const auto result = std::from_chars(text.data() + start, text.data() + text.size(), value);
    // Text without a number and numbers beyond the range of double end with an error code and give
    // 0. The finite test is there because from_chars also reads "inf" and "nan" as valid values.
    return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

// A stroke keyword the element holds: the two named ones as they are, any
// other text the first keyword, nothing the drawing option's.
std::string ElementKeyword(const std::string& value, const char* second, const char* third, const char* first,
                           const std::string& option)
{
    // For a line join, "bevel" stays "bevel", an unlisted word such as "arcs" becomes "miter", and
    // an empty attribute gives the current option.
    if (value.empty())
        return option;
    return value == second || value == third ? value : std::string(first);
}

// Picks its source in order: the explicit target, the first selected element, then the drawing
// options. The "source" member tells the client which one answered.
void StyleGet(ToolCall& call)
{
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    wxlunasvg::Element element;
    std::string source = "global";
    // A target of JSON null is present and not an object, so it is refused instead of falling back
    // to the selection.
    if (const nlohmann::json* target = StyleToolMember(call.arguments, "target")) {
        if (!target->is_object()) {
            call.Fail(kJsonRpcInvalidParams, "target must be an object.");
            return;
        }
        // Only an explicit target needs a document; without one the tool still answers from the
        // drawing options.
        qvSvgDocument* document = call.RequireDocument();
        if (!document)
            return;
        std::string message;
        if (!ResolveElementReference(*target, document, element, message)) {
            call.Fail(kJsonRpcInvalidParams, message);
            return;
        }
        source = "element";
    } else if (call.Document() && !sw::GetSelectedElements().empty() &&
               !sw::GetSelectedElements().front().isNull()) {
        // With several elements selected only the first is described; values are not merged.
        element = sw::GetSelectedElements().front();
        source = "selection";
    }
    const std::string fillOption = PaintToText(options.fillColour, options.fillGradient);
    const std::string strokeOption = PaintToText(options.strokeColour, options.strokeGradient);
    nlohmann::json data = {{"source", source}};
    // The answer from the options has no "ordinal" member, since no element stands behind it.
    if (element.isNull()) {
        data["fill"] = fillOption;
        data["stroke"] = strokeOption;
        data["opacity"] = options.opacity / 100.0;
        data["strokeWidth"] = options.strokeWidth;
        data["lineCap"] = LineCapKeyword();
        data["lineJoin"] = LineJoinKeyword();
        call.Succeed("Style retrieved.", std::move(data));
        return;
    }
    const std::string fill = element.getAttribute("fill");
    const std::string stroke = element.getAttribute("stroke");
    const std::string opacity = element.getAttribute("opacity");
    const std::string width = element.getAttribute("stroke-width");
    data["ordinal"] = element.uniqueId();
    data["fill"] = fill.empty() ? fillOption : fill;
    data["stroke"] = stroke.empty() ? strokeOption : stroke;
    // Both branches yield percents, so the division applies to either: an option of 46 is reported
    // as 0.46.
    data["opacity"] = (opacity.empty() ? options.opacity : swsvg::ParseOpacityPercent(opacity)) / 100.0;
    // An attribute that is present but holds no leading number is reported as 0, not as the
    // option's width.
    data["strokeWidth"] = width.empty() ? options.strokeWidth : LeadingNumber(width);
    data["lineCap"] =
        ElementKeyword(element.getAttribute("stroke-linecap"), "round", "square", "butt", LineCapKeyword());
    data["lineJoin"] =
        ElementKeyword(element.getAttribute("stroke-linejoin"), "round", "bevel", "miter", LineJoinKeyword());
    call.Succeed("Style retrieved.", std::move(data));
}

}  // namespace

// Appends to the caller's list and leaves the rows already there in place.
void AddStyleTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"style_get", StyleGet});
    rows.push_back({"style_setFill", StyleSetFill});
    rows.push_back({"style_setStroke", StyleSetStroke});
    rows.push_back({"style_setOpacity", StyleSetOpacity});
    rows.push_back({"style_setStrokeWidth", StyleSetStrokeWidth});
    rows.push_back({"style_setLineCap", StyleSetLineCap});
    rows.push_back({"style_setLineJoin", StyleSetLineJoin});
}

}  // namespace swmcp
