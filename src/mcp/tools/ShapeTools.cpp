// The shape tools: create_rect, create_ellipse, create_line, create_path,
// create_polygon, create_polyline, create_group and create_textAsPaths. The
// first seven add one element through one command (one undo step, or part
// of the client's transaction); text outlines are pasted as a group and
// styled inside one transaction. Every refusal comes before the first
// command, so a refused call changes nothing.
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/EditorSelection.h"
#include "commands/TextOutlineSvg.h"
#include "geometry/TextOutline.h"
#include "commands/history/CommandHistory.h"
#include "graphics/Parsers.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/shapes/EditablePathExchange.h"
#include "mcp/shapes/ShapeGeometry.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/OffThreadWork.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTargets.h"
#include "mcp/tools/ToolTransaction.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

const nlohmann::json* ShapeMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// A JSON number that stays finite in single precision: the attributes and
// path data are written from the narrowed value, and an infinity has no
// SVG form.
bool ReadShapeNumber(const nlohmann::json* value, float& out)
{
    if (!value || !value->is_number())
        return false;
    const float narrowed = static_cast<float>(value->get<double>());
    if (!std::isfinite(narrowed))
        return false;
    out = narrowed;
    return true;
}

std::string ShapeNumberText(float value) { return swsvg::FormatCompactNumber(value, GeometryPrecision()); }

int CountShapeChildren(const wxlunasvg::SVGElement* element)
{
    int count = 0;
    for (wxlunasvg::SVGNode* child : element->children())
        count += child->isElement() ? 1 : 0;
    return count;
}

int ShapeChildPosition(const wxlunasvg::SVGElement* parent, const wxlunasvg::SVGElement* element)
{
    int position = 0;
    for (wxlunasvg::SVGNode* child : parent->children()) {
        if (child == element)
            return position;
        position += child->isElement() ? 1 : 0;
    }
    return position;
}

// Right after the first selected element when it is a child of the parent;
// otherwise last.
int DefaultInsertIndex(const wxlunasvg::SVGElement* parent)
{
    const std::vector<wxlunasvg::Element>& selection = sw::GetSelectedElements();
    if (!selection.empty() && !selection.front().isNull()) {
        const wxlunasvg::SVGElement* first = selection.front().element();
        if (first != parent && first->parentElement() == parent)
            return ShapeChildPosition(parent, first) + 1;
    }
    return CountShapeChildren(parent);
}

// The members every element tool reads before the document: `parent`
// present, then (in the tool's order) its own checks.
bool RequireParentMember(ToolCall& call, const nlohmann::json*& parent)
{
    parent = ShapeMember(call.arguments, "parent");
    if (!parent || !parent->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing parent.");
        return false;
    }
    return true;
}

bool ReadAsPathFlag(ToolCall& call, bool& asPath)
{
    asPath = false;
    const nlohmann::json* given = ShapeMember(call.arguments, "asPath");
    if (!given)
        return true;
    if (!given->is_boolean()) {
        call.Fail(kJsonRpcInvalidParams, "asPath must be a boolean.");
        return false;
    }
    asPath = given->get<bool>();
    return true;
}

bool CheckStyleMemberType(ToolCall& call)
{
    const nlohmann::json* style = ShapeMember(call.arguments, "style");
    if (style && !style->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "style must be an object.");
        return false;
    }
    return true;
}

// The document, then the parent resolved and checked as a container.
bool ResolveShapeParent(ToolCall& call, const nlohmann::json& reference, qvSvgDocument*& document,
                        wxlunasvg::Element& parent)
{
    document = call.RequireDocument();
    if (!document)
        return false;
    std::string message;
    if (!ResolveElementReference(reference, document, parent, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    if (!IsContainerElement(parent.element())) {
        call.Fail(kJsonRpcInvalidParams, "Parent is not a container element.");
        return false;
    }
    return true;
}

// What every styled shape reads after its own members: the type of
// `style`, then the document and the parent.
bool ResolveStyledShapeParent(ToolCall& call, const nlohmann::json& reference, qvSvgDocument*& document,
                              wxlunasvg::Element& parent)
{
    return CheckStyleMemberType(call) && ResolveShapeParent(call, reference, document, parent);
}

// The drawing style, then the client's style members over it.
bool AppendShapeStyle(ToolCall& call, const qvSvgDocument* document, std::vector<sw::AttributePatch>& patch)
{
    MakeCreateStyle(patch);
    const nlohmann::json* style = ShapeMember(call.arguments, "style");
    if (!style)
        return true;
    std::string message;
    if (!ReadCreateStyleArguments(*style, document, true, patch, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    return true;
}

void SubmitShape(ToolCall& call, qvSvgDocument* document, const wxlunasvg::Element& parent,
                 wxlunasvg::ElementID kind, int index, const std::vector<sw::AttributePatch>& patch,
                 const char* message)
{
    call.frame->Tools().History().Submit(MakeDomCreateElementCommand(
        document->GetElementModel(), static_cast<std::uint8_t>(kind), parent.uniqueId(), index, patch));
    // The command's refresh selects the new element's row; an element
    // without a row (inside defs or a gradient) leaves nothing selected.
    const std::vector<wxlunasvg::Element>& selected = sw::GetSelectedElements();
    const int created = selected.size() == 1 && !selected.front().isNull() ? selected.front().uniqueId() : 0;
    call.Succeed(message, {{"createdOrdinal", created}});
}

// Style members and submission shared by the five shapes with a fixed
// geometry (the patch holds the geometry already).
void FinishShape(ToolCall& call, qvSvgDocument* document, const wxlunasvg::Element& parent, bool asPath,
                 wxlunasvg::ElementID kind, std::vector<sw::AttributePatch>& patch, const char* message)
{
    if (!AppendShapeStyle(call, document, patch))
        return;
    SubmitShape(call, document, parent, asPath ? wxlunasvg::ElementID::Path : kind,
                DefaultInsertIndex(parent.element()), patch, message);
}

void CreateRect(ToolCall& call)
{
    const nlohmann::json* parentReference = nullptr;
    if (!RequireParentMember(call, parentReference))
        return;
    const nlohmann::json* rect = ShapeMember(call.arguments, "rect");
    if (!rect) {
        call.Fail(kJsonRpcInvalidParams, "Missing rect.");
        return;
    }
    bool asPath = false;
    if (!ReadAsPathFlag(call, asPath))
        return;
    const nlohmann::json* rxMember = ShapeMember(call.arguments, "rx");
    const nlohmann::json* ryMember = ShapeMember(call.arguments, "ry");
    float rx = 0;
    float ry = 0;
    if (rxMember && !ReadShapeNumber(rxMember, rx)) {
        call.Fail(kJsonRpcInvalidParams, "rx must be a number.");
        return;
    }
    if (ryMember && !ReadShapeNumber(ryMember, ry)) {
        call.Fail(kJsonRpcInvalidParams, "ry must be a number.");
        return;
    }
    qvSvgDocument* document = nullptr;
    wxlunasvg::Element parent;
    if (!ResolveStyledShapeParent(call, *parentReference, document, parent))
        return;
    float x = 0, y = 0, width = 0, height = 0;
    std::string message;
    if (!ReadRect(*rect, x, y, width, height, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    if (rx < 0 || ry < 0) {
        call.Fail(kJsonRpcInvalidParams, "rx/ry must be >= 0.");
        return;
    }
    std::vector<sw::AttributePatch> patch;
    if (asPath) {
        // One radius given (or the other zero) rounds both ways alike.
        const bool rounded = rxMember || ryMember;
        const float cornerX = rx > 0 ? rx : ry;
        const float cornerY = ry > 0 ? ry : rx;
        patch.push_back({"d", RectPathData(x, y, width, height, rounded, cornerX, cornerY), false});
    } else {
        patch.push_back({"x", ShapeNumberText(x), false});
        patch.push_back({"y", ShapeNumberText(y), false});
        patch.push_back({"width", ShapeNumberText(width), false});
        patch.push_back({"height", ShapeNumberText(height), false});
        if (rxMember)
            patch.push_back({"rx", ShapeNumberText(rx), false});
        if (ryMember)
            patch.push_back({"ry", ShapeNumberText(ry), false});
    }
    FinishShape(call, document, parent, asPath, wxlunasvg::ElementID::Rect, patch, "Rectangle created.");
}

// Four numbers that must all be present, else `missing`.
bool ReadFourNumbers(ToolCall& call, const char* const (&names)[4], float (&values)[4], const char* missing)
{
    for (int i = 0; i < 4; ++i) {
        if (!ReadShapeNumber(ShapeMember(call.arguments, names[i]), values[i])) {
            call.Fail(kJsonRpcInvalidParams, missing);
            return false;
        }
    }
    return true;
}

// The ellipse and the line: four numbers that must all be present, each
// written as its attribute, or one path when asPath is set. With
// `nonNegativeEnds` the last two (the radii) may not be negative.
void CreateFourNumberShape(ToolCall& call, const char* const (&names)[4], const char* missing, bool nonNegativeEnds,
                           std::string (*pathData)(float, float, float, float), wxlunasvg::ElementID kind,
                           const char* created)
{
    const nlohmann::json* parentReference = nullptr;
    if (!RequireParentMember(call, parentReference))
        return;
    float v[4];
    bool asPath = false;
    if (!ReadFourNumbers(call, names, v, missing) || !ReadAsPathFlag(call, asPath))
        return;
    qvSvgDocument* document = nullptr;
    wxlunasvg::Element parent;
    if (!ResolveStyledShapeParent(call, *parentReference, document, parent))
        return;
    if (nonNegativeEnds && (v[2] < 0 || v[3] < 0)) {
        call.Fail(kJsonRpcInvalidParams, "rx/ry must be >= 0.");
        return;
    }
    std::vector<sw::AttributePatch> patch;
    if (asPath) {
        patch.push_back({"d", pathData(v[0], v[1], v[2], v[3]), false});
    } else {
        for (int i = 0; i < 4; ++i)
            patch.push_back({names[i], ShapeNumberText(v[i]), false});
    }
    FinishShape(call, document, parent, asPath, kind, patch, created);
}

void CreateEllipse(ToolCall& call)
{
    static constexpr const char* kNames[4] = {"cx", "cy", "rx", "ry"};
    CreateFourNumberShape(call, kNames, "Missing cx/cy/rx/ry.", true, EllipsePathData, wxlunasvg::ElementID::Ellipse,
                          "Ellipse created.");
}

void CreateLine(ToolCall& call)
{
    static constexpr const char* kNames[4] = {"x1", "y1", "x2", "y2"};
    CreateFourNumberShape(call, kNames, "Missing x1/y1/x2/y2.", false, LinePathData, wxlunasvg::ElementID::Line,
                          "Line created.");
}

void CreatePointShape(ToolCall& call, bool closed)
{
    const nlohmann::json* parentReference = nullptr;
    if (!RequireParentMember(call, parentReference))
        return;
    const nlohmann::json* points = ShapeMember(call.arguments, "points");
    if (!points) {
        call.Fail(kJsonRpcInvalidParams, "Missing points.");
        return;
    }
    bool asPath = false;
    if (!ReadAsPathFlag(call, asPath))
        return;
    qvSvgDocument* document = nullptr;
    wxlunasvg::Element parent;
    if (!ResolveStyledShapeParent(call, *parentReference, document, parent))
        return;
    std::vector<ShapePoint> read;
    std::string message;
    if (!ReadPoints(*points, closed ? 3 : 2, read, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    std::vector<sw::AttributePatch> patch;
    if (asPath)
        patch.push_back({"d", PolylinePathData(read, closed), false});
    else
        patch.push_back({"points", FormatPointsAttribute(read), false});
    FinishShape(call, document, parent, asPath,
                closed ? wxlunasvg::ElementID::Polygon : wxlunasvg::ElementID::Polyline, patch,
                closed ? "Polygon created." : "Polyline created.");
}

void CreatePolygon(ToolCall& call) { CreatePointShape(call, true); }
void CreatePolyline(ToolCall& call) { CreatePointShape(call, false); }

// The path data of `data`: its `d` unchanged, or the editable path built
// and written subpath by subpath. Appends a fill-rule entry for
// editable.fillRule.
bool ReadPathDataMember(ToolCall& call, const nlohmann::json& data, std::vector<sw::AttributePatch>& patch)
{
    const nlohmann::json* d = ShapeMember(data, "d");
    const nlohmann::json* editable = ShapeMember(data, "editable");
    if ((d != nullptr) == (editable != nullptr)) {
        call.Fail(kJsonRpcInvalidParams, "Provide either data.d or data.editable.");
        return false;
    }
    if (d) {
        if (!d->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "data.d must be a string.");
            return false;
        }
        if (d->get_ref<const std::string&>().empty()) {
            call.Fail(kJsonRpcInvalidParams, "data.d must be non-empty.");
            return false;
        }
        // The text is written as it is, but only when the editor can read
        // it: a path it cannot read is drawn as nothing and brings up a
        // warning that holds every later call of the bridge.
        swgfx::Path parsed;
        if (!swgfx::parsePathData(parsed, d->get_ref<const std::string&>(), swgfx::PathParseFailure::AddNothing)) {
            call.Fail(kJsonRpcInvalidParams, "data.d is not valid SVG path data.");
            return false;
        }
        patch.push_back({"d", d->get<std::string>(), false});
        return true;
    }
    if (!editable->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "data.editable must be an object.");
        return false;
    }
    std::vector<EditableSubpath> subpaths;
    std::vector<sw::EditablePath> built;
    std::string message;
    if (!ReadEditablePath(*editable, subpaths, message) || !BuildPathFromEditable(subpaths, 0, built, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    std::string text;
    for (const sw::EditablePath& path : built)
        text += path.ToPathDataUtf8();
    if (text.empty()) {
        call.Fail(kJsonRpcRefused, "Editable path produced no data.");
        return false;
    }
    patch.push_back({"d", std::move(text), false});
    if (const nlohmann::json* rule = ShapeMember(*editable, "fillRule")) {
        if (!rule->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "editable.fillRule must be a string.");
            return false;
        }
        const std::string& given = rule->get_ref<const std::string&>();
        if (given != "nonzero" && given != "evenodd") {
            call.Fail(kJsonRpcInvalidParams, "editable.fillRule must be nonzero or evenodd.");
            return false;
        }
        patch.push_back({"fill-rule", given, false});
    }
    return true;
}

void CreatePath(ToolCall& call)
{
    const nlohmann::json* parentReference = nullptr;
    if (!RequireParentMember(call, parentReference))
        return;
    const nlohmann::json* data = ShapeMember(call.arguments, "data");
    if (!data || !data->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing data.");
        return;
    }
    qvSvgDocument* document = nullptr;
    wxlunasvg::Element parent;
    if (!ResolveStyledShapeParent(call, *parentReference, document, parent))
        return;
    std::vector<sw::AttributePatch> patch;
    if (!ReadPathDataMember(call, *data, patch))
        return;
    FinishShape(call, document, parent, true, wxlunasvg::ElementID::Path, patch, "Path created.");
}

bool ReadShapeText(ToolCall& call, const char* key, std::string& text, const char* refusal)
{
    const nlohmann::json* given = ShapeMember(call.arguments, key);
    if (!given)
        return true;
    if (!given->is_string()) {
        call.Fail(kJsonRpcInvalidParams, refusal);
        return false;
    }
    text = given->get<std::string>();
    return true;
}

// The index `insert` asks for among the parent's element children.
bool ReadGroupPosition(ToolCall& call, const nlohmann::json& insert, const qvSvgDocument* document,
                       const wxlunasvg::Element& parent, int& index)
{
    const nlohmann::json* position = ShapeMember(insert, "position");
    if (!position || !position->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "insert.position is required.");
        return false;
    }
    const std::string lowered = ToLowerAscii(position->get<std::string>());
    if (lowered == "append") {
        index = CountShapeChildren(parent.element());
        return true;
    }
    if (lowered == "prepend") {
        index = 0;
        return true;
    }
    if (lowered != "before" && lowered != "after") {
        call.Fail(kJsonRpcInvalidParams, "insert.position must be append, prepend, before, or after.");
        return false;
    }
    const nlohmann::json* siblingReference = ShapeMember(insert, "sibling");
    if (!siblingReference || !siblingReference->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "insert.sibling is required for before/after.");
        return false;
    }
    wxlunasvg::Element sibling;
    std::string message;
    if (!ResolveElementReference(*siblingReference, document, sibling, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    if (sibling.element()->parentElement() != parent.element()) {
        call.Fail(kJsonRpcInvalidParams, "sibling is not under the parent.");
        return false;
    }
    index = ShapeChildPosition(parent.element(), sibling.element()) + (lowered == "after" ? 1 : 0);
    return true;
}

void CreateGroup(ToolCall& call)
{
    const nlohmann::json* parentReference = nullptr;
    if (!RequireParentMember(call, parentReference))
        return;
    std::string id;
    std::string label;
    if (!ReadShapeText(call, "id", id, "id must be a string.") ||
        !ReadShapeText(call, "label", label, "label must be a string."))
        return;
    const nlohmann::json* insert = ShapeMember(call.arguments, "insert");
    if (insert && !insert->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "insert must be an object.");
        return;
    }
    qvSvgDocument* document = nullptr;
    wxlunasvg::Element parent;
    if (!ResolveShapeParent(call, *parentReference, document, parent))
        return;
    int index = 0;
    if (insert) {
        if (!ReadGroupPosition(call, *insert, document, parent, index))
            return;
    } else {
        index = DefaultInsertIndex(parent.element());
    }
    std::vector<sw::AttributePatch> patch;
    const std::string& name = id.empty() ? label : id;
    if (!name.empty())
        patch.push_back({"id", name, false});
    SubmitShape(call, document, parent, wxlunasvg::ElementID::G, index, patch, "Group created.");
}

// Line breaks become blanks, carriage returns go, and the ends are trimmed.
std::string CleanOutlineText(const std::string& text)
{
    std::string cleaned;
    cleaned.reserve(text.size());
    for (const char c : text) {
        if (c == '\r')
            continue;
        cleaned.push_back(c == '\n' ? ' ' : c);
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; };
    std::size_t begin = 0;
    std::size_t end = cleaned.size();
    while (begin < end && blank(cleaned[begin]))
        ++begin;
    while (end > begin && blank(cleaned[end - 1]))
        --end;
    return cleaned.substr(begin, end - begin);
}

// What create_textAsPaths takes from its arguments and the window.
struct TextAsPathsPlan {
    qvSvgDocument* document = nullptr;
    wxlunasvg::Element parent;
    ShapePoint centre;
    std::string fontFamily;
    std::string text;
    std::vector<sw::AttributePatch> patch;
    float width = 0.f;
    float height = 0.f;
};

// Every check of the arguments against the window as it is; false after
// storing the reply.
bool PlanTextAsPaths(ToolCall& call, TextAsPathsPlan& plan)
{
    const nlohmann::json* parentReference = nullptr;
    if (!RequireParentMember(call, parentReference))
        return false;
    const nlohmann::json* text = ShapeMember(call.arguments, "text");
    if (!text || !text->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing text.");
        return false;
    }
    const nlohmann::json* baseline = ShapeMember(call.arguments, "baseline");
    if (!baseline) {
        call.Fail(kJsonRpcInvalidParams, "Missing baseline.");
        return false;
    }
    if (!ReadShapeText(call, "fontFamily", plan.fontFamily, "fontFamily must be a string."))
        return false;
    // Accepted and checked; the outline is always fitted to the document.
    const nlohmann::json* fit = ShapeMember(call.arguments, "fitToDocumentWidth");
    if (fit && !fit->is_boolean()) {
        call.Fail(kJsonRpcInvalidParams, "fitToDocumentWidth must be a boolean.");
        return false;
    }
    if (!ResolveStyledShapeParent(call, *parentReference, plan.document, plan.parent))
        return false;
    std::string message;
    if (!ReadPoint(*baseline, plan.centre, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return false;
    }
    plan.text = CleanOutlineText(text->get<std::string>());
    if (plan.text.empty()) {
        call.Fail(kJsonRpcInvalidParams, "text must be non-empty.");
        return false;
    }
    if (!AppendShapeStyle(call, plan.document, plan.patch))
        return false;
    plan.width = plan.document->GetWidth();
    plan.height = plan.document->GetHeight();
    return true;
}

// The outline's paste and its paint, as one step of the history.
void PasteTextOutline(ToolCall& call, TextAsPathsPlan& plan, const std::optional<std::string>& svg)
{
    sw::CommandHistory& history = call.frame->Tools().History();
    ToolTransaction transaction(history);
    if (!transaction.Begin("MCP create.textAsPaths")) {
        call.Fail(kJsonRpcRefused, "Unable to start transaction.");
        return;
    }
    if (!svg) {
        call.Fail(kJsonRpcRefused, "Failed to build text paths.");
        return;  // the scope rolls its transaction back
    }
    qvSvgDocument* document = plan.document;
    const std::vector<std::uint32_t> before = CollectDocumentSerials(document);
    // A selected child of the parent takes the text (a group) or has it
    // right after it (a shape).
    wxlunasvg::SVGElement* pasteTarget = plan.parent.element();
    const std::vector<wxlunasvg::Element>& selection = sw::GetSelectedElements();
    if (!selection.empty() && !selection.front().isNull() && selection.front().element() != plan.parent.element() &&
        selection.front().element()->parentElement() == plan.parent.element())
        pasteTarget = selection.front().element();
    wxlunasvg::Document* model = document->GetElementModel();
    history.Submit(MakePasteCommand(wxString::FromUTF8(*svg), model, pasteTarget, false, true));
    std::vector<std::uint32_t> created;
    std::vector<std::uint32_t> deleted;
    DiffOrdinalSets(before, CollectDocumentSerials(document), created, deleted);

    ElementLookup lookup(model);
    bool groupStyled = false;
    nlohmann::json ordinals = nlohmann::json::array();
    std::vector<wxlunasvg::SVGElement*> styled;
    for (const std::uint32_t serial : created) {
        ordinals.push_back(serial);
        const wxlunasvg::Element element = lookup.BySerial(static_cast<int>(serial));
        if (element.isNull())
            continue;
        const wxlunasvg::ElementID kind = element.element()->elementId();
        const bool firstGroup = kind == wxlunasvg::ElementID::G && !groupStyled;
        if (!firstGroup && kind != wxlunasvg::ElementID::Path)
            continue;
        groupStyled = groupStyled || firstGroup;
        styled.push_back(element.element());
    }
    // One step for every glyph: a step per glyph lays the whole document
    // out again each time, which grows as the square of the text.
    if (!styled.empty())
        history.Submit(MakePatchAttributesCommand(model, std::move(styled), plan.patch));
    transaction.Commit();
    const std::size_t count = ordinals.size();
    call.Succeed("Text converted to paths.", {{"createdOrdinals", std::move(ordinals)}, {"count", count}});
}

void CreateTextAsPaths(ToolCall& call)
{
    TextAsPathsPlan plan;
    if (!PlanTextAsPaths(call, plan))
        return;
    // The outline grows with the text: it is made off the window's thread,
    // with the drawing options as they are now; the paste, its paint and
    // the history step stay on the window's thread, checked again there.
    struct Outline {
        std::optional<std::string> svg;
    };
    auto outline = std::make_shared<Outline>();
    call.Defer(
        [outline, paint = sw::CurrentTextOutlinePaint(), face = plan.fontFamily, text = plan.text, x = plan.centre.x,
         y = plan.centre.y, width = plan.width, height = plan.height] {
            RunBeforeOffThreadToolWork();
            std::vector<std::string> glyphs;
            std::string svg;
            if (width > 2 && height > 0 &&
                sw::TextOutlineGlyphPaths(face, text, static_cast<float>(x), static_cast<float>(y), width, height,
                                          paint.decimals, glyphs) &&
                sw::ComposeTextOutlineSvg(glyphs, width, height, paint, svg))
                outline->svg = std::move(svg);
        },
        [outline, width = plan.width, height = plan.height](ToolCall& later) {
            TextAsPathsPlan now;
            if (!PlanTextAsPaths(later, now))
                return;
            // The outline was fitted to the document's size when the call
            // came.
            if (now.width != width || now.height != height) {
                later.Fail(kJsonRpcRefused, "The document was resized while the text was outlined; nothing was "
                                            "created.");
                return;
            }
            PasteTextOutline(later, now, outline->svg);
        });
}

}  // namespace

void AddShapeTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"create_rect", CreateRect});
    rows.push_back({"create_ellipse", CreateEllipse});
    rows.push_back({"create_line", CreateLine});
    rows.push_back({"create_path", CreatePath});
    rows.push_back({"create_polygon", CreatePolygon});
    rows.push_back({"create_polyline", CreatePolyline});
    rows.push_back({"create_group", CreateGroup});
    rows.push_back({"create_textAsPaths", CreateTextAsPaths});
}

}  // namespace swmcp
