#include "mcp/tools/ExplorerBatchOptionReaders.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

#include "common/paint/ColourAdjustment.h"
#include "common/palette/ColorPalette.h"
#include "mcp/tools/HandlerSupport.h"

namespace swmcp {

namespace {

constexpr const char* kInvalidOptions = "Invalid batch plan options.";

// Every key of the arguments is one of the selection keys or the tool's own.
bool OnlyKeys(const nlohmann::json& params, std::initializer_list<std::string_view> own)
{
    if (!params.is_object())
        return false;
    for (const auto& [key, value] : params.items()) {
        if (key == "mode" || key == "paths" || key == "use_explorer_selection")
            continue;
        bool known = false;
        for (std::string_view name : own)
            known = known || key == name;
        if (!known)
            return false;
    }
    return true;
}

const nlohmann::json* Member(const nlohmann::json& params, const char* key)
{
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

// "both", "fill", "stroke" (or absent: both).
bool ReadColorTarget(const nlohmann::json& params, sw::IconExplorerBatchColorTarget& target)
{
    const nlohmann::json* value = Member(params, "target");
    target = sw::IconExplorerBatchColorTarget::Both;
    if (!value)
        return true;
    if (!value->is_string())
        return false;
    const std::string& text = value->get_ref<const std::string&>();
    if (text == "fill")
        target = sw::IconExplorerBatchColorTarget::Fill;
    else if (text == "stroke")
        target = sw::IconExplorerBatchColorTarget::Stroke;
    else if (text != "both")
        return false;
    return true;
}

bool IsString(const nlohmann::json* value, std::string_view expected)
{
    return value && value->is_string() && value->get_ref<const std::string&>() == expected;
}

// The index of the text among the names, or -1.
int IndexOf(const nlohmann::json* value, std::initializer_list<std::string_view> names)
{
    if (!value || !value->is_string())
        return -1;
    const std::string& text = value->get_ref<const std::string&>();
    int index = 0;
    for (std::string_view name : names) {
        if (text == name)
            return index;
        ++index;
    }
    return -1;
}

}  // namespace

bool ReadBoundedIntegerArgument(const nlohmann::json& params, const std::string& name, std::int64_t fallback,
                                std::int64_t minimum, std::int64_t maximum, std::int64_t& out)
{
    out = fallback;
    const auto it = params.find(name);
    if (it == params.end())
        return true;
    std::int64_t value = 0;
    if (it->is_number_integer())
        value = it->get<std::int64_t>();
    else if (it->is_number_unsigned() && it->get<std::uint64_t>() <= static_cast<std::uint64_t>(maximum))
        value = static_cast<std::int64_t>(it->get<std::uint64_t>());
    else
        return false;
    if (value < minimum || value > maximum)
        return false;
    out = value;
    return true;
}

sw::Colour CurrentStrokeColourOrBlack(const sw::Colour& drawingStroke)
{
    return drawingStroke.IsOk() && drawingStroke.Alpha() != 0 ? drawingStroke : sw::Colour(0, 0, 0, 255);
}

bool ReadPaletteBatchOptions(const nlohmann::json& params, const sw::ColorPalette* current,
                             sw::IconExplorerBatchPaletteOptions& options, std::string& message)
{
    // The palette is looked at whatever the arguments say, so that a missing
    // palette is reported before a malformed call.
    const bool wellFormed = params.is_object() && params.size() == 4 && OnlyKeys(params, {"palette_id", "mapping_mode"}) &&
                            IsString(Member(params, "palette_id"), "current") &&
                            IsString(Member(params, "mapping_mode"), "current_editor_default");
    message.clear();
    if (!current) {
        message = "No current palette is available.";
        return false;
    }
    options.colors = sw::FilterPaintableColours(current->colors);
    options.paletteName = current->name;
    options.mappingMode = "current_editor_default";
    if (options.colors.empty()) {
        message = "The current palette has no usable colors.";
        return false;
    }
    if (!wellFormed) {
        message = kInvalidOptions;
        return false;
    }
    return true;
}

bool ReadResizeBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchResizeOptions& options,
                            std::string& message)
{
    message = kInvalidOptions;
    if (!params.is_object() || params.size() != 7 ||
        !OnlyKeys(params, {"width", "height", "preserve_aspect_ratio", "alignment", "fit"}))
        return false;
    const nlohmann::json* width = Member(params, "width");
    const nlohmann::json* height = Member(params, "height");
    const nlohmann::json* preserve = Member(params, "preserve_aspect_ratio");
    if (!width || !width->is_number() || !height || !height->is_number() || !preserve || !preserve->is_boolean() ||
        !IsString(Member(params, "alignment"), "center") || !IsString(Member(params, "fit"), "current_editor_default"))
        return false;
    const double w = width->get<double>();
    const double h = height->get<double>();
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return false;
    options.width = static_cast<float>(w);
    options.height = static_cast<float>(h);
    options.preserveAspectRatio = preserve->get<bool>();
    options.centered = true;
    message.clear();
    return true;
}

bool ReadStrokeBatchOptions(const nlohmann::json& params, const sw::Colour& drawingStroke,
                            sw::IconExplorerBatchStrokeOptions& options, bool& usedCurrent, std::string& message)
{
    message = kInvalidOptions;
    usedCurrent = false;
    if (!params.is_object() || params.size() != 6 ||
        !OnlyKeys(params, {"stroke_width", "line_cap", "line_join", "color"}))
        return false;
    const nlohmann::json* width = Member(params, "stroke_width");
    const nlohmann::json* color = Member(params, "color");
    if (!width || !width->is_number() || !color || !color->is_string())
        return false;
    const int cap = IndexOf(Member(params, "line_cap"), {"butt", "round", "square"});
    const int join = IndexOf(Member(params, "line_join"), {"miter", "round", "bevel"});
    if (cap < 0 || join < 0)
        return false;
    const double w = width->get<double>();
    if (!std::isfinite(w) || w < 0)
        return false;
    const std::string& text = color->get_ref<const std::string&>();
    sw::Colour colour;
    if (text == "currentColor") {
        colour = sw::kCurrentColorMarker;
    } else if (text == "current") {
        colour = CurrentStrokeColourOrBlack(drawingStroke);
        usedCurrent = true;
    } else if (!ReadColorField(params, "color", colour)) {
        return false;
    }
    options.strokeWidth = static_cast<float>(w);
    options.lineCap = cap;
    options.lineJoin = join;
    options.color = colour;
    message.clear();
    return true;
}

bool ReadReplaceColorsBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchReplaceColorsOptions& options,
                                   std::string& message)
{
    message = "Replace Colors requires source_color as #RRGGBB or currentColor, replacement_color as #RRGGBB, and "
              "optional target both, fill or stroke; no other options are accepted.";
    if (!OnlyKeys(params, {"source_color", "replacement_color", "target"}))
        return false;
    options.sourceIsCurrentColor = IsString(Member(params, "source_color"), "currentColor");
    if (!options.sourceIsCurrentColor && !ReadColorField(params, "source_color", options.sourceColor))
        return false;
    if (!ReadColorField(params, "replacement_color", options.replacementColor) ||
        !ReadColorTarget(params, options.target))
        return false;
    message.clear();
    return true;
}

bool ReadAdjustColorsBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchAdjustColorsOptions& options,
                                  std::string& message)
{
    message = "Adjust Icon Colors requires a supported adjustment and bounded integer values; unused and unknown "
              "options are rejected.";
    if (!OnlyKeys(params, {"adjustment", "value1", "value2"}))
        return false;
    const int adjustment =
        IndexOf(Member(params, "adjustment"), {"brightness_contrast", "hue_saturation", "levels", "desaturate", "invert"});
    if (adjustment < 0)
        return false;
    options.adjustment = adjustment;
    if (adjustment >= 3) {
        if (params.contains("value1") || params.contains("value2"))
            return false;
        options.value1 = options.value2 = 0;
        message.clear();
        return true;
    }
    const bool levels = adjustment == 2;
    std::int64_t value1 = 0;
    std::int64_t value2 = 0;
    const std::int64_t low1 = levels ? 0 : adjustment == 1 ? -180 : -100;
    const std::int64_t high1 = levels ? 255 : adjustment == 1 ? 180 : 100;
    if (!ReadBoundedIntegerArgument(params, "value1", 0, low1, high1, value1) ||
        !ReadBoundedIntegerArgument(params, "value2", levels ? 255 : 0, levels ? 0 : -100, levels ? 255 : 100, value2))
        return false;
    if (levels && value1 >= value2)
        return false;
    options.value1 = static_cast<std::int32_t>(value1);
    options.value2 = static_cast<std::int32_t>(value2);
    message.clear();
    return true;
}

bool ReadOptimizeBatchOptions(const nlohmann::json& params, sw::SvgBatchOptimizeOptions& options,
                              std::string& message)
{
    message = "Optimize SVG Files requires boolean transformation options, at least one enabled transformation, and "
              "decimal_precision (integer 0-5) only when round_path_coordinates is true; unknown options are "
              "rejected.";
    if (!OnlyKeys(params, {"compact_formatting", "shorten_hex_colors", "compact_path_numbers",
                           "round_path_coordinates", "decimal_precision"}))
        return false;
    options = sw::SvgBatchOptimizeOptions{};
    const struct {
        const char* key;
        bool sw::SvgBatchOptimizeOptions::*field;
    } flags[] = {{"compact_formatting", &sw::SvgBatchOptimizeOptions::compactFormatting},
                 {"shorten_hex_colors", &sw::SvgBatchOptimizeOptions::shortenHexColors},
                 {"compact_path_numbers", &sw::SvgBatchOptimizeOptions::compactPathNumbers},
                 {"round_path_coordinates", &sw::SvgBatchOptimizeOptions::roundPathCoordinates}};
    for (const auto& flag : flags) {
        const nlohmann::json* value = Member(params, flag.key);
        if (!value)
            continue;
        if (!value->is_boolean())
            return false;
        options.*flag.field = value->get<bool>();
    }
    if (!options.compactFormatting && !options.shortenHexColors && !options.compactPathNumbers &&
        !options.roundPathCoordinates)
        return false;
    if (params.contains("decimal_precision")) {
        std::int64_t precision = 0;
        if (!options.roundPathCoordinates || !ReadBoundedIntegerArgument(params, "decimal_precision", 3, 0, 5, precision))
            return false;
        options.decimalPrecision = static_cast<std::uint32_t>(precision);
    }
    message.clear();
    return true;
}

bool ReadCurrentColorBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchCurrentColorOptions& options,
                                  std::string& message)
{
    message = "Convert to currentColor requires color_scope all_solid or selected_color, source_color as #RRGGBB "
              "only for selected_color, and target both, fill or stroke; unknown options are rejected.";
    if (!OnlyKeys(params, {"color_scope", "source_color", "target"}))
        return false;
    const nlohmann::json* scope = Member(params, "color_scope");
    if (scope && !scope->is_string())
        return false;
    const std::string scopeText = scope ? scope->get<std::string>() : std::string("all_solid");
    options = sw::IconExplorerBatchCurrentColorOptions{};
    if (scopeText == "selected_color") {
        options.colorScope = 1;
        if (!ReadColorField(params, "source_color", options.sourceColor))
            return false;
    } else if (scopeText == "all_solid") {
        if (params.contains("source_color"))
            return false;
    } else {
        return false;
    }
    if (!ReadColorTarget(params, options.target))
        return false;
    message.clear();
    return true;
}

}  // namespace swmcp
