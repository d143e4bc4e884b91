/*
 * Turns the style arguments of tools into attribute patches and applies them to elements as one
 * undoable step. A style object is read member by member, with paints resolved to SVG text, and
 * the result goes either to the caller or, through ApplyStylePatch, to the command history. A
 * second path works on the current drawing options: it reads them out as the style for new shapes,
 * or sets the fill or stroke option from paint text and carries it on to the settings, the
 * defaults style and the control bar. Readers report failure by returning false, mostly with a
 * message.
 */
#include "mcp/tools/PaintStyleArguments.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <unordered_set>
#include <utility>

#include <wx/colour.h>

#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/ToolTransaction.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

// Pairs the member name a tool receives with the SVG attribute it sets.
struct StyleMemberRow {
    const char* member;
    const char* attribute;
};

// The style members every create and style tool knows; stroke-miterlimit
// is handled apart since only the style tools take it.
constexpr StyleMemberRow kStyleMembers[] = {
    {"fill", "fill"},
    {"stroke", "stroke"},
    {"strokeWidth", "stroke-width"},
    {"opacity", "opacity"},
    {"fillOpacity", "fill-opacity"},
    {"strokeOpacity", "stroke-opacity"},
    {"strokeLinecap", "stroke-linecap"},
    {"strokeLinejoin", "stroke-linejoin"},
    {"fillRule", "fill-rule"},
};

// An id wins over an ordinal when both are given. The id is not looked up, so {"id": "g1"} becomes
// url(#g1) even with no document; an ordinal needs the document, because its element has to be
// found to learn the id.
bool GradientPaintFromObject(const nlohmann::json& value, const qvSvgDocument* document, std::string& paint,
                             std::string& message)
{
    if (const auto id = value.find("id"); id != value.end()) {
        if (!id->is_string()) {
            message = "Gradient id must be string.";
            return false;
        }
        const std::string& text = id->get_ref<const std::string&>();
        if (text.empty()) {
            message = "Gradient id not found.";
            return false;
        }
        paint = "url(#" + text + ")";
        return true;
    }
    const auto ordinal = value.find("ordinal");
    if (ordinal == value.end()) {
        message = "Gradient id not found.";
        return false;
    }
    if (!ordinal->is_number_integer()) {
        message = "Gradient ordinal must be integer.";
        return false;
    }
    const wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    if (!model) {
        message = "No document loaded.";
        return false;
    }
    // Serials are ints; a value outside that range names no element.
    const std::int64_t serial = ordinal->is_number_unsigned() && ordinal->get<std::uint64_t>() > INT32_MAX
                                    ? -1
                                    : ordinal->get<std::int64_t>();
    // Serials beyond the int range on the negative side skip the search, as the cast would alter
    // them. An unsigned 3000000000 has already become -1 above.
    wxlunasvg::SVGElement* found = serial >= INT32_MIN && serial <= INT32_MAX
                                       ? sw::FindElementBySerial(model, static_cast<int>(serial))
                                       : nullptr;
    if (!found) {
        message = "Gradient ordinal not found.";
        return false;
    }
    // A paint can refer to an element only through its id, so an element without one cannot be
    // used even though the ordinal matched.
    const wxlunasvg::Element element(found);
    if (!element.hasAttribute("id") || element.getAttribute("id").empty()) {
        message = "Gradient id not found.";
        return false;
    }
    paint = "url(#" + element.getAttribute("id") + ")";
    return true;
}

// The position in each list is the number the drawing options store, so the order must not change:
// 1 is round in both lists, 2 is square for caps and bevel for joins.
constexpr const char* kLineCapKeywords[] = {"butt", "round", "square"};
constexpr const char* kLineJoinKeywords[] = {"miter", "round", "bevel"};

// Numbers other than 1 and 2 fall back to the first keyword, so a stored 7 reads as butt or miter
// and never indexes past the array.
std::string PaintKeyword(const char* const (&keywords)[3], int value)
{
    return keywords[value == 1 || value == 2 ? value : 0];
}

// The match is exact, case included; on failure value keeps what the caller had in it.
bool ParsePaintKeyword(const char* const (&keywords)[3], const std::string& text, int& value)
{
    for (int i = 0; i < 3; ++i) {
        if (text == keywords[i]) {
            value = i;
            return true;
        }
    }
    return false;
}

// Narrows to float before formatting, as ReadAttributeValue does, so that both write the same
// number the same way.
std::string CompactSingle(double value)
{
    return swsvg::FormatCompactNumber(static_cast<float>(value), sw::CurrentSettings().decimalPrecision);
}

// The settings keep a colour as one integer: red + green * 256 + blue *
// 65536 + alpha * 16777216.
std::string PackedColourText(const sw::Colour& colour)
{
    // Opaque red gives 255 + 255 * 16777216 = 4278190335, which is beyond a signed 32-bit integer;
    // hence the unsigned casts before the shifts.
    const std::uint32_t packed = static_cast<std::uint32_t>(colour.Red()) |
                                 (static_cast<std::uint32_t>(colour.Green()) << 8) |
                                 (static_cast<std::uint32_t>(colour.Blue()) << 16) |
                                 (static_cast<std::uint32_t>(colour.Alpha()) << 24);
    return std::to_string(packed);
}

// The gradient a "url(#id)" paint names, parsed from the element's text.
bool GradientOfReference(const std::string& paint, const qvSvgDocument* document, sw::GradientData& gradient,
                         std::string& message)
{
    // The caller has already matched the five characters of "url(#", so the id starts at 5. In
    // "url(#g1)" the bracket is at 7 and the id is the 2 characters between; in "url(#)" it is at
    // 5 and the id is empty.
    const std::size_t close = paint.find(')', 5);
    if (close == std::string::npos || close == 5) {
        message = "Invalid gradient reference.";
        return false;
    }
    const std::string id = paint.substr(5, close - 5);
    const wxlunasvg::Document* model = document ? document->GetElementModel() : nullptr;
    if (!model) {
        message = "No document loaded.";
        return false;
    }
    const wxlunasvg::Element found = model->getElementById(id);
    // A missing element gives an empty text, so an unknown id and an element that serialises to
    // nothing share the refusal below.
    const std::string text = found ? swsvg::SvgDomSerializer(model, found, nullptr, false, 6) : std::string();
    if (text.empty()) {
        message = "Gradient not found.";
        return false;
    }
    sw::GradientData parsed;
    if (!sw::ParseGradientData(text, parsed)) {
        message = "Failed to parse gradient.";
        return false;
    }
    // PaintToText needs the id to write the reference back and would give "none" without it. The
    // output is assigned only after every check, so a failure leaves the caller's gradient alone.
    if (parsed.id.empty())
        parsed.id = id;
    gradient = std::move(parsed);
    return true;
}

// One patch per target, run as one command: the element tree is laid out
// and the views refreshed once for the whole set, not once per target (a
// thousand targets of a large icon would otherwise pay a thousand layouts
// and layer-list refreshes).
class StylePatchSetCommand : public sw::Command {
public:
    // Every target gets the same patch but its own child command, so that each child can restore
    // the values of its own element.
    StylePatchSetCommand(wxlunasvg::Document* document, const std::vector<wxlunasvg::Element>& targets,
                         const std::vector<sw::AttributePatch>& patch)
        : m_document(document)
    {
        m_children.reserve(targets.size());
        // The children get no document, so that none lays the tree out.
        for (const wxlunasvg::Element& target : targets)
            m_children.push_back(std::make_unique<sw::PatchAttributesCommand>(nullptr, target.element(), patch));
    }
    void execute() override
    {
        // The member itself is the loop counter, so it is right even if a child throws: a throw in
        // the third of five leaves it at 2, and undo reverts just those two. Starting again from 0
        // lets the command run again after an undo.
        for (m_executed = 0; m_executed < m_children.size(); ++m_executed)
            m_children[m_executed]->execute();
        if (m_document)
            m_document->updateLayout();
    }
    // Children are reverted last to first and the counter ends at 0, so a repeated undo would
    // revert nothing more. The layout again runs once, after all of them.
    void undo() override
    {
        // Only what ran is reverted: a child that never ran holds no old
        // values to write back.
        while (m_executed > 0)
            m_children[--m_executed]->undo();
        if (m_document)
            m_document->updateLayout();
    }
    // One child's refresh stands for the whole set; an empty set refreshes nothing.
    void refresh() override
    {
        if (!m_children.empty())
            m_children.front()->refresh();
    }

private:
    // Not owned, and may be null, in which case the layout is skipped. It must outlive the command
    // while that sits in the history.
    wxlunasvg::Document* m_document;
    std::vector<std::unique_ptr<sw::PatchAttributesCommand>> m_children;
    std::size_t m_executed = 0;
};

}  // namespace

// A JSON null succeeds with isNull set and an empty paint, so callers must test isNull before
// using the text. Both outputs are reset first and hold nothing from an earlier call.
bool ReadPaintArgument(const nlohmann::json& value, const qvSvgDocument* document, std::string& paint, bool& isNull,
                       std::string& message)
{
    isNull = false;
    paint.clear();
    if (value.is_null()) {
        isNull = true;
        return true;
    }
    if (value.is_string()) {
        // Plain text is passed on as given, with no check that it is a valid paint.
        paint = value.get<std::string>();
        return true;
    }
    if (!value.is_object()) {
        message = "Paint value must be string or object.";
        return false;
    }
    const auto typeMember = value.find("type");
    // A non-string type is the JSON library's type error, answered by the
    // dispatcher's general exception reply.
    const std::string type = ToLowerAscii(typeMember == value.end() ? std::string() : typeMember->get<std::string>());
    // The type was lowered above, so "CurrentColor" matches as well; the text written is always
    // the SVG spelling. A missing type is an empty string and ends as unsupported.
    if (type == "none") {
        paint = "none";
        return true;
    }
    if (type == "currentcolor") {
        paint = "currentColor";
        return true;
    }
    if (type == "solid") {
        const auto colour = value.find("color");
        if (colour == value.end() || !colour->is_string()) {
            message = "Solid paint requires color string.";
            return false;
        }
        // The colour text is not parsed here, only required to be a string.
        paint = colour->get<std::string>();
        return true;
    }
    if (type == "gradient")
        return GradientPaintFromObject(value, document, paint, message);
    message = "Unsupported paint type.";
    return false;
}

// Arrays and objects are the values refused. There is no message output, so the caller words the
// error itself.
bool ReadAttributeValue(const nlohmann::json& value, std::string& text, bool& isNull)
{
    isNull = false;
    text.clear();
    if (value.is_null()) {
        isNull = true;
        return true;
    }
    if (value.is_string()) {
        text = value.get<std::string>();
        return true;
    }
    if (value.is_boolean()) {
        text = value.get<bool>() ? "true" : "false";
        return true;
    }
    if (value.is_number()) {
        // Integers and fractions take the same route, so 2 and 2.0 give the same text. Decimals
        // follow the user's precision setting.
        const float single = static_cast<float>(value.get<double>());
        text = swsvg::FormatCompactNumber(single, sw::CurrentSettings().decimalPrecision);
        return true;
    }
    return false;
}

// An empty result means the member is unknown. Names are matched exactly: "strokeWidth" gives
// "stroke-width", while "stroke-width" itself is not accepted as a member.
std::string StyleMemberAttribute(const std::string& member, bool allowMiterLimit)
{
    for (const StyleMemberRow& row : kStyleMembers) {
        if (member == row.member)
            return row.attribute;
    }
    if (allowMiterLimit && member == "strokeMiterlimit")
        return "stroke-miterlimit";
    return {};
}

// Entries are appended to patch as they are read, so after a failure it may hold the members that
// came before the bad one; a caller must drop it then, as ApplyStylePatch does.
bool ReadCreateStyleArguments(const nlohmann::json& style, const qvSvgDocument* document, bool allowMiterLimit,
                              std::vector<sw::AttributePatch>& patch, std::string& message)
{
    if (!style.is_object()) {
        message = "style must be an object.";
        return false;
    }
    for (const auto& [name, value] : style.items()) {
        const std::string attribute = StyleMemberAttribute(name, allowMiterLimit);
        if (attribute.empty()) {
            message = "Unsupported style property.";
            return false;
        }
        std::string text;
        bool isNull = false;
        // Paints may be objects and the fill rule has its own reader; the remaining members are
        // plain values.
        if (name == "fill" || name == "stroke") {
            if (!ReadPaintArgument(value, document, text, isNull, message))
                return false;
        } else if (name == "fillRule") {
            // Null is tested first, so the fill-rule reader is not asked to judge it.
            isNull = value.is_null();
            if (!isNull && !ReadFillRule(value, text, message))
                return false;
        } else if (!ReadAttributeValue(value, text, isNull)) {
            message = "Invalid style value.";
            return false;
        }
        // A null member is valid but adds no entry: {"fill": null, "opacity": 0.5} yields a single
        // patch, for opacity.
        if (!isNull)
            patch.push_back({attribute, std::move(text), false});
    }
    return true;
}

// The special colours are tested before the hex formatting, since they are ordinary colour values
// whose bytes would otherwise be written out as a real colour.
std::string PaintToText(const sw::Colour& colour, const sw::GradientData& gradient)
{
    if (!colour.IsOk() || colour == sw::kNoPaintColour)
        return "none";
    if (colour == sw::kCurrentColorMarker)
        return "currentColor";
    // A gradient without an id cannot be referred to, so it is written as no paint.
    if (colour == sw::kGradientMarker)
        return gradient.id.empty() ? std::string("none") : "url(#" + gradient.id + ")";
    // Room for the longest form: the hash, eight hex digits and the terminating zero. Opaque 255,
    // 128, 0 gives #FF8000; with alpha 128 it gives #FF800080.
    char text[10];
    if (colour.Alpha() == 255)
        std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    else
        std::snprintf(text, sizeof text, "#%02X%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue(),
                      colour.Alpha());
    return text;
}

std::string LineCapKeyword() { return PaintKeyword(kLineCapKeywords, swstyles::CurrentDrawingOptions().lineCap); }

std::string LineJoinKeyword() { return PaintKeyword(kLineJoinKeywords, swstyles::CurrentDrawingOptions().lineJoin); }

bool ParseLineCap(const std::string& text, int& value) { return ParsePaintKeyword(kLineCapKeywords, text, value); }

bool ParseLineJoin(const std::string& text, int& value) { return ParsePaintKeyword(kLineJoinKeywords, text, value); }

// Appends to whatever patch already holds and does not look for attributes set there earlier.
void MakeCreateStyle(std::vector<sw::AttributePatch>& patch)
{
    const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    patch.push_back({"fill", PaintToText(options.fillColour, options.fillGradient), false});
    patch.push_back({"stroke", PaintToText(options.strokeColour, options.strokeGradient), false});
    // A width of zero or less adds no stroke-width entry.
    if (options.strokeWidth > 0)
        patch.push_back({"stroke-width", CompactSingle(options.strokeWidth), false});
    patch.push_back({"stroke-linecap", LineCapKeyword(), false});
    patch.push_back({"stroke-linejoin", LineJoinKeyword(), false});
    // The option is a percentage and the attribute a fraction: 50 is written from 0.5, and 100 is
    // left out because full opacity is the SVG default.
    if (options.opacity != 100)
        patch.push_back({"opacity", CompactSingle(options.opacity / 100.0), false});
}

bool ResolvePaintForDocument(sw::MainFrame* frame, const std::string& paint, bool stroke,
                             const qvSvgDocument* document, std::string& message)
{
    // The references below alias the live options, so each assignment takes effect at once, for
    // later drawing as well.
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    sw::Colour& colour = stroke ? options.strokeColour : options.fillColour;
    sw::GradientData& gradient = stroke ? options.strokeGradient : options.fillGradient;
    if (paint == "none") {
        colour = sw::kNoPaintColour;
    } else if (paint == "currentColor") {
        colour = sw::kCurrentColorMarker;
    } else if (paint.rfind("url(#", 0) == 0) {
        // Resolved into a local first: when the reference fails, the function returns before the
        // options, settings or control bar have been touched.
        sw::GradientData found;
        if (!GradientOfReference(paint, document, found, message))
            return false;
        gradient = std::move(found);
        colour = sw::kGradientMarker;
    } else {
        colour = stroke ? sw::ParseSvgPaintColorWithCurrentMarker(paint) : sw::ParseSvgPaintColor(paint);
    }
    // Without a settings store the choice still holds in memory. The gradient is written each time
    // too, and for a plain colour or none it is the one kept from before.
    if (sw::SettingsStore* store = sw::CurrentSettingsStore()) {
        store->WriteText(stroke ? "Options/GlobalStrokeColor" : "Options/GlobalFillColor", PackedColourText(colour));
        store->WriteText(stroke ? "Options/GlobalStrokeGradient" : "Options/GlobalFillGradient", gradient.ToSvg());
    }
    // The live drawing-defaults style follows the option, as it does when
    // the paint is chosen in the control bar.
    swstyles::SyncDrawingDefaultsStyle(std::string(stroke ? "stroke" : "fill"));
    // Comes last, once the option holds its new value, so that the bar is updated against the
    // current state.
    ShowPaintInControlBar(frame, stroke, colour);
    return true;
}

// Does nothing without a frame or bar, so callers need not check for either.
void ShowPaintInControlBar(sw::MainFrame* frame, bool stroke, const sw::Colour& colour)
{
    sw::ControlBar* bar = frame ? frame->ControlBarControls().Bar() : nullptr;
    if (!bar)
        return;
    // The bar keeps the option's bytes, markers included; a colour that is
    // not one is the toolkit's invalid colour.
    const wxColour shown =
        colour.IsOk() ? wxColour(colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()) : wxColour();
    if (stroke)
        bar->SetStrokeColour(shown);
    else
        bar->SetFillColour(shown);
    bar->UpdateControls();
}

// With neither target nor targets given, the current selection is used. In that case a missing
// document is a success with an empty list, which ApplyStylePatch accepts as nothing to do; named
// targets without a document are an error.
bool ResolveStyleTargets(const nlohmann::json& params, const qvSvgDocument* document,
                         std::vector<wxlunasvg::Element>& targets, std::string& message)
{
    targets.clear();
    // The presence of a key is enough, even with a null value; ResolveMcpTargets then judges what
    // it holds.
    const bool named = params.is_object() && (params.contains("target") || params.contains("targets"));
    if (!named) {
        if (!document || !document->GetElementModel())
            return true;
        // Each element is kept once, at its first place: a selection of A, B, A gives A, B, so no
        // element is patched twice.
        std::unordered_set<int> seen;
        for (const wxlunasvg::Element& element : sw::GetSelectedElements()) {
            if (!element.isNull() && seen.insert(element.uniqueId()).second)
                targets.push_back(element);
        }
        return true;
    }
    if (!document || !document->GetElementModel()) {
        message = "No document loaded.";
        return false;
    }
    return ResolveMcpTargets(params, document, targets, message);
}

// A non-empty target list requires a document, which is read below without a null test.
bool ApplyStylePatch(sw::CommandHistory& history, qvSvgDocument* document,
                     const std::vector<wxlunasvg::Element>& targets, const nlohmann::json& style,
                     std::string& message)
{
    // Returns before the style is read, so with no targets an invalid style is not reported.
    if (targets.empty())
        return true;
    std::vector<sw::AttributePatch> patch;
    if (!ReadCreateStyleArguments(style, document, true, patch, message))
        return false;
    // The scope rolls back whatever it opened on every way out but its
    // commit, a command that throws included.
    ToolTransaction transaction(history);
    // The transaction is opened only for two or more targets; a single patch goes to the history
    // as one plain command. Begin must come before the Submit it is meant to enclose.
    if (targets.size() >= 2 && !transaction.Begin("MCP style")) {
        message = "Unable to start transaction.";
        return false;
    }
    // The style has been read in full by now, so a bad member is refused before any element
    // changes.
    wxlunasvg::Document* model = document->GetElementModel();
    if (targets.size() == 1)
        history.Submit(MakePatchAttributesCommand(model, targets.front().element(), patch));
    else
        history.Submit(std::make_unique<StylePatchSetCommand>(model, targets, patch));
    if (!transaction.Commit()) {
        message = "Transaction commit failed.";
        return false;
    }
    return true;
}

// The layout runs even without a frame and comes before the drawing, so that the canvas and the
// preview show the new geometry.
void RefreshAfterDomChange(sw::MainFrame* frame, qvSvgDocument* document)
{
    if (!document)
        return;
    if (wxlunasvg::Document* model = document->GetElementModel())
        model->updateLayout();
    if (!frame)
        return;
    if (sw::SvgCanvas* canvas = frame->GetCanvas()) {
        // In wxWidgets Refresh only marks the window for repainting; Update then paints it at once
        // instead of waiting for the event loop.
        canvas->Refresh(true);
        canvas->Update();
    }
    if (sw::PixelPreviewPanel* preview = frame->Layers().Preview())
        preview->UpdatePreview();
}

}  // namespace swmcp
