#include "mcp/tools/PaintStyleArguments.h"

#include <cstdint>
#include <utility>

#include "commands/EditorSelection.h"
#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/LayersController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "mcp/tools/ElementReferences.h"
#include "mcp/tools/HandlerSupport.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "svg/writer/ValueText.h"

namespace swmcp {

namespace {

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
    wxlunasvg::SVGElement* found = serial >= INT32_MIN && serial <= INT32_MAX
                                       ? sw::FindElementBySerial(model, static_cast<int>(serial))
                                       : nullptr;
    if (!found) {
        message = "Gradient ordinal not found.";
        return false;
    }
    const wxlunasvg::Element element(found);
    if (!element.hasAttribute("id") || element.getAttribute("id").empty()) {
        message = "Gradient id not found.";
        return false;
    }
    paint = "url(#" + element.getAttribute("id") + ")";
    return true;
}

}  // namespace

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
        paint = colour->get<std::string>();
        return true;
    }
    if (type == "gradient")
        return GradientPaintFromObject(value, document, paint, message);
    message = "Unsupported paint type.";
    return false;
}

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
        const float single = static_cast<float>(value.get<double>());
        text = swsvg::FormatCompactNumber(single, sw::CurrentSettings().decimalPrecision);
        return true;
    }
    return false;
}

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
        if (name == "fill" || name == "stroke") {
            if (!ReadPaintArgument(value, document, text, isNull, message))
                return false;
        } else if (name == "fillRule") {
            isNull = value.is_null();
            if (!isNull && !ReadFillRule(value, text, message))
                return false;
        } else if (!ReadAttributeValue(value, text, isNull)) {
            message = "Invalid style value.";
            return false;
        }
        if (!isNull)
            patch.push_back({attribute, std::move(text), false});
    }
    return true;
}

void RefreshAfterDomChange(sw::MainFrame* frame, qvSvgDocument* document)
{
    if (!document)
        return;
    if (wxlunasvg::Document* model = document->GetElementModel())
        model->updateLayout();
    if (!frame)
        return;
    if (sw::SvgCanvas* canvas = frame->GetCanvas()) {
        canvas->Refresh(true);
        canvas->Update();
    }
    if (sw::PixelPreviewPanel* preview = frame->Layers().Preview())
        preview->UpdatePreview();
}

}  // namespace swmcp
