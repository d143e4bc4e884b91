/*
 * Turns the JSON arguments of batch icon tools into option structs and export requests, refusing
 * calls that don't match exactly. A reader first limits the keys, then fetches members, tests
 * their JSON type and range, and only then converts them. Readers that take a message return true
 * with it emptied, or false with it describing the problem. Some outputs are written before a
 * later check fails, so callers may use them only after true. The selection keys mode, paths and
 * use_explorer_selection are let through, and their meaning is left to the caller. No mutable
 * state is kept between calls.
 */
#include "mcp/tools/ExplorerBatchOptionReaders.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <string_view>

#include "common/paint/ColourAdjustment.h"
#include "common/palette/ColorPalette.h"
#include "mcp/protocol/ToolArguments.h"
#include "mcp/tools/HandlerSupport.h"

namespace swmcp {

namespace {

// Shared by the palette, resize and stroke readers, which demand a fixed number of keys; it
// doesn't say which option was at fault.
constexpr const char* kInvalidOptions = "Invalid batch plan options.";

// The first key of the arguments that is neither a selection key nor one
// of the tool's own; null when there is none.
const std::string* FirstUnknownKey(const nlohmann::json& params, std::initializer_list<std::string_view> own)
{
    // The arguments must already be known to be an object, because key() throws on iterators of
    // other JSON types. The default object type is an ordered map, so the first unknown key is the
    // alphabetically first one, not the first one sent.
    for (auto it = params.begin(); it != params.end(); ++it) {
        const std::string& key = it.key();
        if (key == "mode" || key == "paths" || key == "use_explorer_selection")
            continue;
        bool known = false;
        for (std::string_view name : own)
            known = known || key == name;
        // The pointer refers to the key stored inside params, so it stays valid only while params
        // lives and is not modified.
        if (!known)
            return &key;
    }
    return nullptr;
}

// Every key of the arguments is one of the selection keys or the tool's own.
bool OnlyKeys(const nlohmann::json& params, std::initializer_list<std::string_view> own)
{
    // The object test has to come first: it shields FirstUnknownKey from arrays and scalars, for
    // which key() would throw.
    return params.is_object() && !FirstUnknownKey(params, own);
}

// Finds a member without copying it; null means the key is absent. An explicit JSON null is still
// a present member, so it yields a valid pointer and then fails the callers' type tests instead of
// selecting a default. The pointer borrows from params.
const nlohmann::json* Member(const nlohmann::json& params, const char* key)
{
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

// "both", "fill", "stroke" (or absent: both).
bool ReadColorTarget(const nlohmann::json& params, sw::IconExplorerBatchColorTarget& target)
{
    const nlohmann::json* value = Member(params, "target");
    // Set before any check so that an absent key means Both. After a failure the target also holds
    // Both, not what it held on entry.
    target = sw::IconExplorerBatchColorTarget::Both;
    if (!value)
        return true;
    if (!value->is_string())
        return false;
    // get_ref throws when the stored type differs, so the is_string test above must stay ahead of
    // it.
    const std::string& text = value->get_ref<const std::string&>();
    if (text == "fill")
        target = sw::IconExplorerBatchColorTarget::Fill;
    else if (text == "stroke")
        target = sw::IconExplorerBatchColorTarget::Stroke;
    else if (text != "both")
        return false;
    return true;
}

// False for an absent member and for a non-string, so one call covers presence, type and exact,
// case-sensitive value.
bool IsString(const nlohmann::json* value, std::string_view expected)
{
    return value && value->is_string() && value->get_ref<const std::string&>() == expected;
}

// The index of the text among the names, or -1.
int IndexOf(const nlohmann::json* value, std::initializer_list<std::string_view> names)
{
    // Absent and non-string values give the same -1 as an unknown name. Callers that treat a key
    // as optional must therefore test for its presence first.
    if (!value || !value->is_string())
        return -1;
    const std::string& text = value->get_ref<const std::string&>();
    int index = 0;
    for (std::string_view name : names) {
        // The position in the list is the result, and many callers store it directly as an option
        // value. Reordering a list, or inserting a name in the middle, changes the meaning of the
        // stored numbers.
        if (text == name)
            return index;
        ++index;
    }
    return -1;
}

}  // namespace

// Reads an optional integer: an absent key succeeds with the fallback, while a present one must
// pass JsonIntegerInRange. The fallback itself is not compared with the bounds, so callers have to
// pass a sensible one.
bool ReadBoundedIntegerArgument(const nlohmann::json& params, const std::string& name, std::int64_t fallback,
                                std::int64_t minimum, std::int64_t maximum, std::int64_t& out)
{
    out = fallback;
    const auto it = params.find(name);
    if (it == params.end())
        return true;
    return JsonIntegerInRange(*it, minimum, maximum, out);
}

// Gives a visible stroke colour for the "current" option. An invalid colour or one with alpha 0
// becomes opaque black, so red with alpha 0 turns into (0, 0, 0, 255), while red with alpha 128 is
// returned unchanged.
sw::Colour CurrentStrokeColourOrBlack(const sw::Colour& drawingStroke)
{
    return drawingStroke.IsOk() && drawingStroke.Alpha() != 0 ? drawingStroke : sw::Colour(0, 0, 0, 255);
}

// Accepts just one combination of values: palette_id "current" with mapping_mode
// "current_editor_default". Both keys are required, so a total of 4 leaves room for exactly two of
// the three selection keys. The verdict is computed first but reported last, after the palette
// checks, which means options can be filled even though the call then fails as malformed.
bool ReadPaletteBatchOptions(const nlohmann::json& params, const sw::ColorPalette* current,
                             sw::IconExplorerBatchPaletteOptions& options, std::string& message)
{
    // The palette is looked at whatever the arguments say, so that a missing
    // palette is reported before a malformed call.
    const bool wellFormed = params.is_object() && params.size() == 4 && OnlyKeys(params, {"palette_id", "mapping_mode"}) &&
                            IsString(Member(params, "palette_id"), "current") &&
                            IsString(Member(params, "mapping_mode"), "current_editor_default");
    message.clear();
    // Must precede the reads below, which dereference the palette.
    if (!current) {
        message = "No current palette is available.";
        return false;
    }
    options.colors = sw::FilterPaintableColours(current->colors);
    options.paletteName = current->name;
    options.mappingMode = "current_editor_default";
    // Tested on the filtered list, so a palette that has entries but none that pass
    // FilterPaintableColours is refused as well.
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

// All five own options are mandatory, and the total of 7 adds exactly two selection keys.
// Alignment and fit accept a single value each, so they confirm the behaviour and don't select
// one. The options are written only after the last check, so a failed call leaves them as they
// were.
bool ReadResizeBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchResizeOptions& options,
                            std::string& message)
{
    // The failure text is set up front so that each early return can simply return false; it is
    // cleared just before success.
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
    // Zero is refused along with negative sizes, so both dimensions are strictly positive here.
    // For example, 24 by 0 fails even when the aspect ratio is to be preserved.
    if (!std::isfinite(w) || !std::isfinite(h) || w <= 0 || h <= 0)
        return false;
    options.width = static_cast<float>(w);
    options.height = static_cast<float>(h);
    options.preserveAspectRatio = preserve->get<bool>();
    options.centered = true;
    message.clear();
    return true;
}

// Requires all four stroke options plus exactly two selection keys, 6 in total. The options are
// assigned only after the last check. usedCurrent becomes true only on a successful read with
// color "current", which tells the caller that the result depends on the drawing stroke passed in.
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
    // The indexes are stored as they are: butt, round, square become 0, 1, 2 and miter, round,
    // bevel become 0, 1, 2. "round" is thus 1 in both lists, but the other numbers differ in
    // meaning between cap and join.
    const int cap = IndexOf(Member(params, "line_cap"), {"butt", "round", "square"});
    const int join = IndexOf(Member(params, "line_join"), {"miter", "round", "bevel"});
    if (cap < 0 || join < 0)
        return false;
    const double w = width->get<double>();
    // A width of 0 is accepted here, unlike the sizes in the resize reader.
    if (!std::isfinite(w) || w < 0)
        return false;
    const std::string& text = color->get_ref<const std::string&>();
    sw::Colour colour;
    // Two similar words take different paths. "currentColor" stores the marker constant, so no
    // concrete colour is chosen here, whereas "current" is resolved at once to the drawing stroke
    // or black. Other text is left to ReadColorField.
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

// Keys are limited by name but not counted, because target may be left out. The fields are written
// as they are read, so a bad replacement_color or target can leave a source already stored in
// options.
bool ReadReplaceColorsBatchOptions(const nlohmann::json& params, sw::IconExplorerBatchReplaceColorsOptions& options,
                                   std::string& message)
{
    message = "Replace Colors requires source_color as #RRGGBB or currentColor, replacement_color as #RRGGBB, and "
              "optional target both, fill or stroke; no other options are accepted.";
    if (!OnlyKeys(params, {"source_color", "replacement_color", "target"}))
        return false;
    // The keyword is tested before the colour parser is tried. When it matches, sourceColor is not
    // touched, so it carries no meaning while sourceIsCurrentColor is true.
    options.sourceIsCurrentColor = IsString(Member(params, "source_color"), "currentColor");
    if (!options.sourceIsCurrentColor && !ReadColorField(params, "source_color", options.sourceColor))
        return false;
    if (!ReadColorField(params, "replacement_color", options.replacementColor) ||
        !ReadColorTarget(params, options.target))
        return false;
    message.clear();
    return true;
}

// The position of the adjustment name drives everything else: 0 to 2 take two bounded integers, 3
// and 4 take none. The adjustment is stored before the values are checked, so options may be half
// updated after a failure.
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
    // desaturate (3) and invert (4) have no parameters. Sending either value is an error, even a
    // zero or null, and both fields are zeroed so that a reused struct keeps no numbers from an
    // earlier adjustment.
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
    // value1 runs from 0 to 255 for levels, -180 to 180 for hue and -100 to 100 for brightness.
    // value2 runs from 0 to 255 for levels and -100 to 100 for the other two. A hue of 150
    // therefore passes, while a brightness of 150 fails.
    const std::int64_t low1 = levels ? 0 : adjustment == 1 ? -180 : -100;
    const std::int64_t high1 = levels ? 255 : adjustment == 1 ? 180 : 100;
    if (!ReadBoundedIntegerArgument(params, "value1", 0, low1, high1, value1) ||
        !ReadBoundedIntegerArgument(params, "value2", levels ? 255 : 0, levels ? 0 : -100, levels ? 255 : 100, value2))
        return false;
    // Levels need a non-empty span between the two values. Omitting both gives 0 and 255, which
    // passes; value1 of 255 with value2 omitted gives 255 and 255 and is refused.
    if (levels && value1 >= value2)
        return false;
    options.value1 = static_cast<std::int32_t>(value1);
    options.value2 = static_cast<std::int32_t>(value2);
    message.clear();
    return true;
}

// Starts from a default struct and overwrites just the flags that were sent, so omitted flags keep
// the struct's own defaults. The test for at least one transformation looks at that combined
// result, not at the number of keys in the call.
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
    // Pairs each JSON key with a pointer to the struct member it sets, so that one loop applies
    // the same type test to all four. A new flag needs an entry here, in the key list above and in
    // the test after the loop.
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
    // Has to run after the flag loop, since it depends on the final value of roundPathCoordinates.
    // A precision sent without rounding is refused, not ignored. When the key is absent, the
    // struct's default precision stays.
    if (params.contains("decimal_precision")) {
        std::int64_t precision = 0;
        if (!options.roundPathCoordinates || !ReadBoundedIntegerArgument(params, "decimal_precision", 3, 0, 5, precision))
            return false;
        options.decimalPrecision = static_cast<std::uint32_t>(precision);
    }
    message.clear();
    return true;
}

// The scope decides whether source_color is required or forbidden. An absent scope counts as
// "all_solid", so a call that sends source_color but no color_scope fails. options is reset once
// the scope is known to be text, and it may be partly filled if a later check fails.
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
        // Only selected_color sets this field; all_solid relies on the default of the struct
        // created just above.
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

namespace swmcp {

namespace {

bool IsTextWithoutNul(const nlohmann::json* value)
{
    return value && value->is_string() && value->get_ref<const std::string&>().find('\0') == std::string::npos;
}

bool IsNonEmptyTextWithoutNul(const nlohmann::json* value)
{
    return IsTextWithoutNul(value) && !value->get_ref<const std::string&>().empty();
}

// Purely a test of the first character: "/icons/out" passes, while "icons/out" and "~/out" do not.
// Nothing is looked up on disk.
bool IsAbsolutePathText(const std::string& text)
{
    return !text.empty() && text[0] == '/';
}

// outputMode, outputFolder, suffix and overwrite of the transforming tools.
bool ReadTransformOutput(const nlohmann::json& params, sw::IconExplorerExportRequest& request, bool& copies)
{
    // Cleared first and set only once every output option has passed, so callers never see copies
    // as true together with a failed read.
    copies = false;
    const nlohmann::json* mode = Member(params, "outputMode");
    if (mode && !mode->is_string())
        return false;
    const std::string text = mode ? mode->get<std::string>() : std::string("originals");
    const nlohmann::json* folder = Member(params, "outputFolder");
    const nlohmann::json* suffix = Member(params, "suffix");
    const nlohmann::json* overwrite = Member(params, "overwrite");
    // Writing over the originals needs no destination, so the three copy options are refused here.
    // The request is not modified on this path.
    if (text == "originals")
        return !folder && !suffix && !overwrite;
    // In copies mode the suffix key must be present although its text may be empty, so the caller
    // has to state openly that names stay unchanged. overwrite is optional and counts as false
    // when absent.
    if (text != "copies" || !IsNonEmptyTextWithoutNul(folder) || !IsTextWithoutNul(suffix) ||
        (overwrite && !overwrite->is_boolean()))
        return false;
    copies = true;
    sw::IconExplorerExportOptions& o = request.options;
    o.outputFolder = std::filesystem::path(folder->get<std::string>());
    o.suffix = suffix->get<std::string>();
    o.replaceExisting = overwrite && overwrite->get<bool>();
    // Removes any PNG and ICO sizes the request already held, so a transforming copy carries none.
    o.pngSizes.clear();
    o.icoSizes.clear();
    return true;
}

// A JSON integer from `minimum` to `maximum`, or absent (the default).
bool ReadSmallInteger(const nlohmann::json& params, const char* key, std::int32_t fallback, std::int32_t minimum,
                      std::int32_t maximum, std::int32_t& out)
{
    // Read as 64 bits and narrowed only after the range check, so a huge number is refused instead
    // of wrapping into range. On failure the output keeps its earlier value.
    std::int64_t value = 0;
    if (!ReadBoundedIntegerArgument(params, key, fallback, minimum, maximum, value))
        return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

// An absent key succeeds without touching the output, so the default is whatever the caller placed
// there beforehand.
bool OptionalBoolean(const nlohmann::json& params, const char* key, bool& out)
{
    const nlohmann::json* value = Member(params, key);
    if (!value)
        return true;
    if (!value->is_boolean())
        return false;
    out = value->get<bool>();
    return true;
}

// A finite JSON number, or absent.
bool OptionalFinite(const nlohmann::json& params, const char* key, double& out)
{
    const nlohmann::json* value = Member(params, key);
    if (!value)
        return true;
    if (!value->is_number())
        return false;
    // Stored before the finite test, so after a false return the output can hold an unusable value
    // and the caller must stop.
    out = value->get<double>();
    return std::isfinite(out);
}

// The file name of the path without its extension.
std::string StemOf(const std::string& path)
{
    // Only the last extension is dropped: "/a/new.svg" gives "new" and "/a/new.dark.svg" gives
    // "new.dark".
    return std::filesystem::path(path).stem().string();
}

}  // namespace

// One reader serves two tools, chosen by rotateFlip. Each refuses the other's keys, although the
// shared key list lets both sets through. When copies are requested, the finished geometry is also
// placed in the export request, where OptionsFromExportTransform can find it again.
bool ReadGeometryBatchOptions(const nlohmann::json& params, bool rotateFlip, sw::IconExplorerBatchGeometryOptions& options,
                              sw::IconExplorerExportRequest& request, bool& copies, std::string& message)
{
    message = "Invalid geometry options. Choose an action or fitMode; rotate_custom requires finite numeric "
              "angleDegrees (positive clockwise), forbidden for other actions. Use finite nonnegative margin only "
              "for fit, and outputMode originals or copies. Copies require nonempty outputFolder and a string suffix "
              "(empty is allowed); apply accepts only mode and plan_id.";
    copies = false;
    if (!OnlyKeys(params, {"fitMode", "margin", "action", "angleDegrees", "outputMode", "outputFolder", "suffix",
                           "overwrite"}))
        return false;
    options = sw::IconExplorerBatchGeometryOptions{};
    const nlohmann::json* angle = Member(params, "angleDegrees");
    const nlohmann::json* margin = Member(params, "margin");
    if (rotateFlip) {
        if (params.contains("fitMode") || margin)
            return false;
        const int action = IndexOf(Member(params, "action"), {"rotate_left", "rotate_right", "rotate_180",
                                                              "flip_horizontal", "flip_vertical", "rotate_custom"});
        if (action < 0)
            return false;
        // Rotations and flips share one number range with the fit modes, where 1 is fit. The
        // offset maps rotate_left from 0 to 2 and rotate_custom from 5 to 7, which is why 7 is the
        // action that needs an angle.
        options.action = action + 2;
        if (options.action == 7) {
            if (!angle || !angle->is_number())
                return false;
            options.angleDegrees = angle->get<double>();
        } else if (angle) {
            return false;
        }
    } else {
        if (params.contains("action") || angle)
            return false;
        const nlohmann::json* fit = Member(params, "fitMode");
        if (fit && !fit->is_string())
            return false;
        const std::string mode = fit ? fit->get<std::string>() : std::string("center");
        if (mode == "fit")
            options.action = 1;
        else if (mode != "center")
            return false;
        if (margin) {
            // A margin has a meaning only for fit. With fitMode absent the mode is center, so
            // sending a margin alone fails.
            if (options.action != 1 || !margin->is_number())
                return false;
            options.margin = margin->get<double>();
        }
    }
    // Only the JSON type of angle and margin was tested above; their values are judged by IsValid.
    // It runs before the output options are read, so bad geometry is refused while the request is
    // still unchanged.
    if (!options.IsValid() || !ReadTransformOutput(params, request, copies))
        return false;
    if (copies)
        request.options.geometry = options;
    message.clear();
    return true;
}

// Handles outline, which has only output options, and auto gradient, which adds its paint
// controls. The result goes into the options variant, and for copies also into the request.
// options is assigned before the output settings are read, so it may have changed even when the
// call fails.
bool ReadExplorerPaintBatchOptions(const nlohmann::json& params, bool autoGradient, sw::IconExplorerBatchOptions& options,
                                   sw::IconExplorerExportRequest& request, bool& copies, std::string& message)
{
    message = "Invalid paint options. Outline has no paint controls. Auto Gradient accepts target fill/stroke/both, "
              "type linear/radial, integer angle 0..359, integer force 1..50 and boolean replacement policies. "
              "current_color (#RRGGBB) is required exactly when convert_current_color is true. Copies require "
              "nonempty outputFolder and a string suffix (empty is allowed); apply accepts only mode and plan_id.";
    copies = false;
    const bool allowed =
        autoGradient ? OnlyKeys(params, {"outputMode", "outputFolder", "suffix", "overwrite", "target", "type", "angle",
                                         "force", "replace_existing_gradients", "convert_current_color",
                                         "current_color"})
                     : OnlyKeys(params, {"outputMode", "outputFolder", "suffix", "overwrite"});
    if (!allowed)
        return false;
    sw::IconExplorerBatchAutoGradientOptions gradient;
    if (autoGradient) {
        const nlohmann::json* target = Member(params, "target");
        const nlohmann::json* type = Member(params, "type");
        if ((target && !target->is_string()) || (type && !type->is_string()))
            return false;
        // Here fill, stroke and both are 0, 1 and 2, and an absent target means fill. This differs
        // from ReadColorTarget, where an absent target means both. Presence is tested separately
        // because IndexOf would report an absent key as -1.
        gradient.target = target ? IndexOf(target, {"fill", "stroke", "both"}) : 0;
        const int typeIndex = type ? IndexOf(type, {"linear", "radial"}) : 0;
        if (gradient.target < 0 || typeIndex < 0)
            return false;
        gradient.type = typeIndex;
        // Omitted numbers become an angle of 90 and a force of 15, while omitted booleans keep the
        // defaults of the gradient struct. The last read must finish before convertCurrentColor is
        // tested below.
        if (!ReadSmallInteger(params, "angle", 90, 0, 359, gradient.angle) ||
            !ReadSmallInteger(params, "force", 15, 1, 50, gradient.force) ||
            !OptionalBoolean(params, "replace_existing_gradients", gradient.replaceExistingGradients) ||
            !OptionalBoolean(params, "convert_current_color", gradient.convertCurrentColor))
            return false;
        if (gradient.convertCurrentColor) {
            sw::Colour colour;
            if (!ReadColorField(params, "current_color", colour))
                return false;
            // Packed as 0xRRGGBB with no alpha, so #336699 becomes 0x336699. The export reader
            // below uses a different layout with alpha in the low byte. The casts widen each
            // channel before it is shifted.
            gradient.currentColor = (static_cast<std::uint32_t>(colour.Red()) << 16) |
                                    (static_cast<std::uint32_t>(colour.Green()) << 8) | colour.Blue();
        } else if (params.contains("current_color")) {
            return false;
        }
        options = gradient;
    } else {
        options = sw::IconExplorerBatchOutlineOptions{};
    }
    if (!ReadTransformOutput(params, request, copies))
        return false;
    if (copies) {
        if (autoGradient)
            request.options.autoGradient = gradient;
        else
            request.options.outline = true;
    }
    message.clear();
    return true;
}

// Recovers the batch options from a request filled by the copies branch of the geometry or paint
// reader. The order sets the precedence: outline wins over a gradient, and a gradient over
// geometry. With none of them set, the result is a default geometry.
sw::IconExplorerBatchOptions OptionsFromExportTransform(const sw::IconExplorerExportOptions& options)
{
    if (options.outline)
        return sw::IconExplorerBatchOutlineOptions{};
    if (options.autoGradient)
        return *options.autoGradient;
    return options.geometry.value_or(sw::IconExplorerBatchGeometryOptions{});
}

// Reports specific messages step by step, so the order of the checks decides which problem the
// caller hears about first. Unknown keys come before missing ones. The request is filled along the
// way and can be incomplete after a failure.
bool ReadExportIconsBatchOptions(const nlohmann::json& params, sw::IconExplorerExportRequest& request,
                                 std::string& message)
{
    // Tested separately from the key check, since FirstUnknownKey may only be given an object.
    if (!params.is_object()) {
        message = "Plan requires output_folder, formats, current_color and each enabled format's sizes.";
        return false;
    }
    if (const std::string* key = FirstUnknownKey(
            params, {"output_folder", "formats", "png_sizes", "ico_sizes", "suffix", "current_color", "overwrite"})) {
        message = "Unknown batch export option: " + QuotedName(*key);
        return false;
    }
    const nlohmann::json* folder = Member(params, "output_folder");
    const nlohmann::json* formats = Member(params, "formats");
    const nlohmann::json* colour = Member(params, "current_color");
    const nlohmann::json* suffix = Member(params, "suffix");
    const nlohmann::json* overwrite = Member(params, "overwrite");
    if (!IsNonEmptyTextWithoutNul(folder) || !formats || !formats->is_array() || formats->empty() ||
        formats->size() > 2 || !colour || !colour->is_string() || (suffix && !suffix->is_string()) ||
        (overwrite && !overwrite->is_boolean())) {
        message = "Plan requires output_folder, formats, current_color and each enabled format's sizes.";
        return false;
    }
    sw::Colour parsed;
    if (!ReadColorField(params, "current_color", parsed)) {
        message = "current_color must be #RRGGBB.";
        return false;
    }
    const std::string folderText = folder->get<std::string>();
    if (!IsAbsolutePathText(folderText)) {
        message = "output_folder must be an absolute path.";
        return false;
    }
    sw::IconExplorerExportOptions& o = request.options;
    o.outputFolder = std::filesystem::path(folderText);
    // Packed as 0xRRGGBBAA with full opacity, so #336699 becomes 0x336699FF.
    o.currentColor = (static_cast<std::uint32_t>(parsed.Red()) << 24) |
                     (static_cast<std::uint32_t>(parsed.Green()) << 16) |
                     (static_cast<std::uint32_t>(parsed.Blue()) << 8) | 0xFFu;
    o.suffix = suffix ? suffix->get<std::string>() : std::string();
    o.replaceExisting = overwrite && overwrite->get<bool>();
    o.pngSizes.clear();
    o.icoSizes.clear();
    bool png = false;
    bool ico = false;
    for (const nlohmann::json& entry : *formats) {
        const int index = IndexOf(&entry, {"png", "ico"});
        // For an unknown name the index is -1 and the reference falls on ico, but the condition
        // below tests the index first, so that flag is neither consulted nor changed.
        bool& seen = index == 0 ? png : ico;
        if (index < 0 || seen) {
            message = "formats must contain png, ico, or both exactly once.";
            return false;
        }
        seen = true;
    }
    // Describes both formats so that one loop can check them: the key, whether the format was
    // requested, its largest size and the vector that receives the sizes. The vectors were emptied
    // above, since the loop appends to them.
    const struct {
        const char* key;
        bool enabled;
        std::int64_t largest;
        std::vector<std::int32_t>* sizes;
    } lists[] = {{"png_sizes", png, 2048, &o.pngSizes}, {"ico_sizes", ico, 256, &o.icoSizes}};
    for (const auto& list : lists) {
        const nlohmann::json* sizes = Member(params, list.key);
        const std::string key = list.key;
        if (!list.enabled) {
            // Sizes for a format that was not requested are an error, so formats ["png"] together
            // with ico_sizes fails.
            if (sizes) {
                message = key + " is only valid for an enabled format.";
                return false;
            }
            continue;
        }
        if (!sizes || !sizes->is_array() || sizes->empty() || sizes->size() > 32) {
            message = key + " requires 1 to 32 unique integer sizes.";
            return false;
        }
        for (const nlohmann::json& entry : *sizes) {
            std::int64_t value = 0;
            if (!JsonIntegerInRange(entry, 1, list.largest, value)) {
                message = key + " contains an out-of-range or non-integer size.";
                return false;
            }
            list.sizes->push_back(static_cast<std::int32_t>(value));
        }
        // Sorting brings equal sizes together, which adjacent_find needs in order to detect them.
        // It also leaves the list ascending: 64, 16, 32 is stored as 16, 32, 64, and 32, 16, 32 is
        // refused.
        std::sort(list.sizes->begin(), list.sizes->end());
        if (std::adjacent_find(list.sizes->begin(), list.sizes->end()) != list.sizes->end()) {
            message = key + " must contain unique sizes.";
            return false;
        }
    }
    message.clear();
    return true;
}

// Collects the requested versions as flags first, then builds the output list in a fixed order.
// Asking for dark and then hot still yields hot before dark. The old versions are cleared before
// the new ones are checked, so a failed call can leave the list empty.
bool ReadMakeIconVersionsOptions(const nlohmann::json& params, sw::IconExplorerExportRequest& request,
                                 std::string& message)
{
    message = "Make Icon Versions requires output_folder and unique versions hot, disabled or dark; optional "
              "suffixes must name enabled versions and overwrite must be boolean.";
    if (!OnlyKeys(params, {"output_folder", "versions", "suffixes", "overwrite"}))
        return false;
    const nlohmann::json* folder = Member(params, "output_folder");
    const nlohmann::json* versions = Member(params, "versions");
    const nlohmann::json* suffixes = Member(params, "suffixes");
    const nlohmann::json* overwrite = Member(params, "overwrite");
    if (!IsNonEmptyTextWithoutNul(folder) || !versions || !versions->is_array() || versions->empty() ||
        versions->size() > 3 || (suffixes && !suffixes->is_object()) || (overwrite && !overwrite->is_boolean()))
        return false;
    const std::string folderText = folder->get<std::string>();
    if (!IsAbsolutePathText(folderText))
        return false;
    sw::IconExplorerExportOptions& o = request.options;
    o.outputFolder = std::filesystem::path(folderText);
    o.replaceExisting = overwrite && overwrite->get<bool>();
    o.pngSizes.clear();
    o.icoSizes.clear();
    o.versions.clear();
    // The position ties this list to the enabled flags, to the names passed to IndexOf and to
    // kFormats below. All of them must keep the same order, or a version would get another one's
    // format or suffix.
    static const char* const kNames[] = {"hot", "disabled", "dark"};
    bool enabled[3] = {false, false, false};
    for (const nlohmann::json& entry : *versions) {
        const int index = IndexOf(&entry, {"hot", "disabled", "dark"});
        if (index < 0 || enabled[index])
            return false;
        enabled[index] = true;
    }
    if (suffixes) {
        for (const auto& [key, value] : suffixes->items()) {
            // IndexOf expects a JSON value, so the key is wrapped in one. A suffix for a version
            // that was not requested is refused.
            const nlohmann::json name = key;
            const int index = IndexOf(&name, {"hot", "disabled", "dark"});
            if (index < 0 || !enabled[index] || !IsTextWithoutNul(&value))
                return false;
        }
    }
    static const sw::IconExplorerExportFormat kFormats[] = {sw::IconExplorerExportFormat::SvgHot,
                                                            sw::IconExplorerExportFormat::SvgDisabled,
                                                            sw::IconExplorerExportFormat::SvgDark};
    for (int index = 0; index < 3; ++index) {
        if (!enabled[index])
            continue;
        // The default suffix is a hyphen and the version name, such as "-hot". A supplied suffix
        // replaces it entirely, hyphen included, and may be empty.
        std::string suffix = std::string("-") + kNames[index];
        if (suffixes && suffixes->contains(kNames[index]))
            suffix = (*suffixes)[kNames[index]].get<std::string>();
        o.versions.push_back({kFormats[index], suffix});
    }
    message.clear();
    return true;
}

// Builds one set of badge settings for the whole batch plus a list of overlay files, each with its
// own suffix. The general message covers most failures, and more specific ones replace it. The
// request is written before the overlay entries are checked, so a false return can leave it partly
// filled.
bool ReadOverlayBatchOptions(const nlohmann::json& params, sw::IconExplorerExportRequest& request,
                             std::string& message)
{
    const std::string general = "Add Badge Overlays requires output_folder and explicit overlays [{path,suffix?}]; "
                                "numeric options must be finite and within their documented bounds.";
    message = general;
    if (!params.is_object())
        return false;
    if (const std::string* key = FirstUnknownKey(params, {"output_folder", "overlays", "anchor", "size_percent",
                                                          "margin", "cutout", "clearance", "overwrite"})) {
        message = "Unknown overlay option: " + QuotedName(*key);
        return false;
    }
    const nlohmann::json* folder = Member(params, "output_folder");
    const nlohmann::json* overlays = Member(params, "overlays");
    const nlohmann::json* overwrite = Member(params, "overwrite");
    const nlohmann::json* cutout = Member(params, "cutout");
    if (!IsNonEmptyTextWithoutNul(folder) || !overlays || !overlays->is_array() || overlays->empty() ||
        overlays->size() > 10000 || (overwrite && !overwrite->is_boolean()) || (cutout && !cutout->is_boolean()))
        return false;
    const std::string folderText = folder->get<std::string>();
    if (!IsAbsolutePathText(folderText)) {
        message = "output_folder must be an absolute path.";
        return false;
    }
    // The selection paths are checked here only if present, and only for being non-empty text
    // without NUL; unlike the output folder, they are not tested for a leading slash.
    if (const nlohmann::json* paths = Member(params, "paths")) {
        if (!paths->is_array())
            return false;
        for (const nlohmann::json& path : *paths)
            if (!IsNonEmptyTextWithoutNul(&path))
                return false;
    }
    sw::IconExplorerExportOptions& o = request.options;
    o.outputFolder = std::filesystem::path(folderText);
    o.replaceExisting = overwrite && overwrite->get<bool>();
    o.pngSizes.clear();
    o.icoSizes.clear();
    sw::IconExplorerBatchOverlayOptions badge;
    // The default is position 8 in the list of anchor names below, which is bottom_right. The
    // names run row by row from top_left at 0, with center at 4.
    badge.anchor = 8;
    if (const nlohmann::json* anchor = Member(params, "anchor")) {
        if (!anchor->is_string())
            return false;
        const int index = IndexOf(anchor, {"top_left", "top", "top_right", "left", "center", "right", "bottom_left",
                                           "bottom", "bottom_right"});
        if (index < 0) {
            message = "anchor must name one of the nine documented positions.";
            return false;
        }
        badge.anchor = index;
    }
    double size = 40;
    double margin = 0;
    double clearance = 1;
    // The locals hold the defaults, 40 percent, no margin and a clearance of 1, and stay as they
    // are for absent keys. A size of 100 is allowed, 0 is not. OptionalFinite comes first so that
    // the comparisons see the value that was sent.
    if (!OptionalFinite(params, "size_percent", size) || size <= 0 || size > 100 ||
        !OptionalFinite(params, "margin", margin) || !OptionalFinite(params, "clearance", clearance))
        return false;
    badge.sizePercent = size;
    badge.margin = margin;
    badge.cutout = cutout && cutout->get<bool>();
    // Clearance matters only with a cutout. Without one it must still be a finite number if sent,
    // but 0 is stored in its place.
    badge.clearance = badge.cutout ? clearance : 0;
    o.overlay = badge;
    request.overlays.clear();
    for (const nlohmann::json& entry : *overlays) {
        if (!entry.is_object() || entry.size() > 2)
            return false;
        const nlohmann::json* path = Member(entry, "path");
        const nlohmann::json* suffix = Member(entry, "suffix");
        // With two keys, one must be path and the other suffix: a misspelt second key makes the
        // suffix lookup return null and the entry is refused. With one key, that key has to be
        // path.
        if (!IsNonEmptyTextWithoutNul(path) || (entry.size() == 2 && !IsTextWithoutNul(suffix)))
            return false;
        const std::string pathText = path->get<std::string>();
        if (!IsAbsolutePathText(pathText)) {
            message = "Overlay paths must be absolute paths.";
            return false;
        }
        // Without a suffix, the badge's file name supplies one, so "/badges/new.svg" gives "-new".
        // An explicit empty suffix is kept as empty.
        request.overlays.push_back({std::filesystem::path(pathText),
                                    suffix ? suffix->get<std::string>() : "-" + StemOf(pathText)});
    }
    message.clear();
    return true;
}

}  // namespace swmcp
