/*
 * Writes batch option records into a JSON report and turns operations and numbered options into
 * words. BatchOptionsToJson finds out which record the variant holds and sets that record's
 * members on the caller's object; members already there under other keys stay. The name functions
 * answer a number outside their range with a fallback word instead of an error, and no state is
 * kept between calls.
 */
#include "batch/options/BatchOptionJson.h"

#include <cstdio>
#include <iterator>
#include <type_traits>

namespace sw {

namespace {

const char* ColorTargetName(IconExplorerBatchColorTarget target)
{
    // Both leaves the switch and shares the last return with values outside the enumeration, so a
    // target of 7 is reported as both too.
    switch (target) {
    case IconExplorerBatchColorTarget::Fill:
        return "fill";
    case IconExplorerBatchColorTarget::Stroke:
        return "stroke";
    case IconExplorerBatchColorTarget::Both:
        break;
    }
    return "both";
}

// The auto gradient counts its targets fill, stroke, both.
const char* GradientTargetName(std::int32_t target)
{
    // The numbers differ from IconExplorerBatchColorTarget: 1 is the stroke here but Fill there,
    // so ColorTargetName cannot stand in for this function.
    switch (target) {
    case 0:
        return "fill";
    case 1:
        return "stroke";
    default:
        return "both";
    }
}

const char* AdjustmentName(std::int32_t adjustment)
{
    static const char* const kNames[] = {"brightness_contrast", "hue_saturation", "levels", "desaturate", "invert"};
    // The unsigned cast lets one comparison guard both ends of the table: -1 becomes 4294967295
    // and takes the fallback, just as 5 does.
    const auto index = static_cast<std::uint32_t>(adjustment);
    return index < std::size(kNames) ? kNames[index] : "brightness_contrast";
}

void AddGeometry(nlohmann::json& data, const IconExplorerBatchGeometryOptions& geometry)
{
    static const char* const kActions[] = {"rotate_left",     "rotate_right",  "rotate_180",
                                           "flip_horizontal", "flip_vertical", "rotate_custom"};
    switch (geometry.action) {
    case 0:
        data["fitMode"] = "center";
        return;
    case 1:
        data["fitMode"] = "fit";
        data["margin"] = geometry.margin;
        return;
    default:
        break;
    }
    // Actions 0 and 1 have returned by now, so action 2 is entry 0 of kActions and action 7 is
    // entry 5. Action 8 gives 6 and fails the range test, which leaves data untouched.
    const auto index = static_cast<std::uint32_t>(geometry.action - 2);
    if (index >= std::size(kActions))
        return;  // an invalid record: the engine refuses it before any report
    data["action"] = kActions[index];
    if (geometry.action == 7)
        data["angleDegrees"] = geometry.angleDegrees;
}

}  // namespace

const char* ExplorerBatchOperationToolName(IconExplorerBatchOperation operation)
{
    // The entries follow the operation values 0 to 10, not the order of the variant's
    // alternatives, so a new name must stand at its operation's number.
    static const char* const kNames[] = {
        "explorer_batch_apply_palette",       "explorer_batch_resize_icons",
        "explorer_batch_apply_strokes",       "explorer_batch_replace_colors",
        "explorer_batch_adjust_colors",       "explorer_batch_optimize_svg_files",
        "explorer_batch_convert_to_current_color", "explorer_batch_center_fit",
        "explorer_batch_rotate_flip",         "explorer_batch_outline_strokes",
        "explorer_batch_auto_gradient",
    };
    const auto index = static_cast<std::uint32_t>(operation);
    return index < std::size(kNames) ? kNames[index] : "explorer_batch";
}

std::string ColorToHexString(const Colour& colour)
{
    // Eight bytes hold the number sign, six digits and the terminating zero. Alpha is not written.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", colour.Red(), colour.Green(), colour.Blue());
    return text;
}

void BatchOptionsToJson(nlohmann::json& data, const IconExplorerBatchOptions& options)
{
    std::visit(
        [&data](const auto& record) {
            using Record = std::decay_t<decltype(record)>;
            // The branch is picked at compile time for each alternative, so it may name members
            // that other records lack. A record type without a branch leaves data as it was.
            if constexpr (std::is_same_v<Record, IconExplorerBatchReplaceColorsOptions>) {
                data["source_color"] =
                    record.sourceIsCurrentColor ? std::string("currentColor") : ColorToHexString(record.sourceColor);
                data["replacement_color"] = ColorToHexString(record.replacementColor);
                data["target"] = ColorTargetName(record.target);
            } else if constexpr (std::is_same_v<Record, IconExplorerBatchAdjustColorsOptions>) {
                data["adjustment"] = AdjustmentName(record.adjustment);
                data["value1"] = record.value1;
                data["value2"] = record.value2;
            } else if constexpr (std::is_same_v<Record, SvgBatchOptimizeOptions>) {
                data["compact_formatting"] = record.compactFormatting;
                data["shorten_hex_colors"] = record.shortenHexColors;
                data["compact_path_numbers"] = record.compactPathNumbers;
                data["round_path_coordinates"] = record.roundPathCoordinates;
                if (record.roundPathCoordinates)
                    data["decimal_precision"] = record.decimalPrecision;
            } else if constexpr (std::is_same_v<Record, IconExplorerBatchCurrentColorOptions>) {
                data["color_scope"] = record.colorScope == 1 ? "selected_color" : "all_solid";
                if (record.colorScope == 1)
                    data["source_color"] = ColorToHexString(record.sourceColor);
                data["target"] = ColorTargetName(record.target);
            } else if constexpr (std::is_same_v<Record, IconExplorerBatchGeometryOptions>) {
                AddGeometry(data, record);
            } else if constexpr (std::is_same_v<Record, IconExplorerBatchAutoGradientOptions>) {
                data["target"] = GradientTargetName(record.target);
                data["type"] = record.type == 1 ? "radial" : "linear";
                data["angle"] = record.angle;
                data["force"] = record.force;
                data["replace_existing_gradients"] = record.replaceExistingGradients;
                data["convert_current_color"] = record.convertCurrentColor;
                if (record.convertCurrentColor) {
                    char text[8];
                    // The mask drops the top byte, so at most six digits are printed and the text
                    // fits: 0x0000FF becomes #0000FF.
                    std::snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(record.currentColor & 0xFFFFFFu));
                    data["current_color"] = text;
                }
            }
        },
        options);
}

}  // namespace sw
