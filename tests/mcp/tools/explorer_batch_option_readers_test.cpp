/*
 * Checks the readers that turn the JSON arguments of the icon explorer's batch tools into option
 * structs. In the usual path a row of JSON text is parsed, Call adds the members shared by
 * planning calls, a reader fills a fresh struct, and Check compares the verdict and the exact
 * message. Tests whose refusals have different messages loop over their own tables instead.
 * Separate calls then look at the values read, such as defaults, parsed colours and sort order.
 * The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "common/palette/ColorPalette.h"
#include "mcp/tools/ExplorerBatchOptionReaders.h"

namespace {

using nlohmann::json;

// The selection and mode members every planning call carries.
json Call(json own)
{
    // The object is taken by value, so the caller's JSON stays as it was. Both members are
    // overwritten, so a row cannot supply its own mode or paths through here. A JSON null becomes
    // an object at this first assignment, which lets Call({}) stand for no arguments.
    own["mode"] = "plan";
    own["paths"] = json::array({"/icons/a.svg"});
    return own;
}

// One call and its verdict. A refused row does not say why it fails, since the readers checked
// this way answer with one sentence for the whole tool.
struct ReaderCase {
    const char* arguments;  // the tool's own members
    bool accepted;
};

// Runs one reader over its rows. The message has to be empty on success and equal to the sentence
// on refusal, so a reader that leaves text behind after accepting fails here as well.
void Check(const char* tool, const std::function<bool(const json&, std::string&)>& read,
           std::initializer_list<ReaderCase> cases, const std::string& sentence)
{
    for (const ReaderCase& c : cases) {
        // Declared inside the loop so that a refusal's text cannot carry over into the next row,
        // which may expect an empty message.
        std::string message;
        const bool accepted = read(Call(json::parse(c.arguments)), message);
        EXPECT_EQ(accepted, c.accepted) << tool << " " << c.arguments;
        EXPECT_EQ(message, c.accepted ? "" : sentence) << tool << " " << c.arguments;
    }
}

TEST(ExplorerBatchOptionReaders, ReplaceColorsAcceptsOnlyItsColoursAndTarget)
{
    // currentColor is accepted as a source but not as a replacement. "#FF000" is one digit short,
    // and the target is compared with its case, so "Fill" is refused. An unknown member such as
    // dry_run refuses the whole call instead of being ignored.
    Check("replace",
          [](const json& p, std::string& m) {
              sw::IconExplorerBatchReplaceColorsOptions o;
              return swmcp::ReadReplaceColorsBatchOptions(p, o, m);
          },
          {
              {R"({"source_color":"#FF0000","replacement_color":"#00ff00"})", true},
              {R"({"source_color":"currentColor","replacement_color":"#00FF00","target":"fill"})", true},
              {R"({"source_color":"#FF0000","replacement_color":"currentColor"})", false},
              {R"({"source_color":"#FF000","replacement_color":"#00FF00"})", false},
              {R"({"source_color":"#FF0000","replacement_color":"#00FF00","target":"Fill"})", false},
              {R"({"source_color":"#FF0000","replacement_color":"#00FF00","dry_run":true})", false},
              {R"({"replacement_color":"#00FF00"})", false},
          },
          "Replace Colors requires source_color as #RRGGBB or currentColor, replacement_color as #RRGGBB, and "
          "optional target both, fill or stroke; no other options are accepted.");

    sw::IconExplorerBatchReplaceColorsOptions o;
    std::string m;
    ASSERT_TRUE(swmcp::ReadReplaceColorsBatchOptions(
        Call({{"source_color", "currentColor"}, {"replacement_color", "#0a0B0c"}}), o, m));
    EXPECT_TRUE(o.sourceIsCurrentColor);
    // Hex digits may mix upper and lower case: 0a, 0B and 0c give 10, 11 and 12.
    EXPECT_EQ(o.replacementColor, sw::Colour(10, 11, 12));
    // The call left the target out, which means both fill and stroke.
    EXPECT_EQ(o.target, sw::IconExplorerBatchColorTarget::Both);
}

TEST(ExplorerBatchOptionReaders, AdjustColorsBoundsEachValueByItsAdjustment)
{
    // The bounds depend on the adjustment. Levels needs value1 strictly below value2, so 10 and 10
    // fail where 10 and 11 pass. Hue reaches -180 but not 181, and -101 is too low for brightness.
    // Invert takes no value, so even a 0 is refused. 5.0 is a floating-point number in JSON and
    // does not count as an integer.
    Check("adjust",
          [](const json& p, std::string& m) {
              sw::IconExplorerBatchAdjustColorsOptions o;
              return swmcp::ReadAdjustColorsBatchOptions(p, o, m);
          },
          {
              {R"({"adjustment":"levels","value1":10,"value2":10})", false},
              {R"({"adjustment":"levels","value1":10,"value2":11})", true},
              {R"({"adjustment":"hue_saturation","value1":-180})", true},
              {R"({"adjustment":"hue_saturation","value1":181})", false},
              {R"({"adjustment":"brightness_contrast","value1":-101})", false},
              {R"({"adjustment":"brightness_contrast","value2":100})", true},
              {R"({"adjustment":"invert","value1":0})", false},
              {R"({"adjustment":"desaturate"})", true},
              {R"({"adjustment":"brightness_contrast","value1":5.0})", false},
              {R"({"adjustment":"brightness_contrast","value1":"5"})", false},
              {R"({"adjustment":"Levels"})", false},
              {R"({})", false},
          },
          "Adjust Icon Colors requires a supported adjustment and bounded integer values; unused and unknown "
          "options are rejected.");

    sw::IconExplorerBatchAdjustColorsOptions o;
    std::string m;
    ASSERT_TRUE(swmcp::ReadAdjustColorsBatchOptions(Call({{"adjustment", "levels"}}), o, m));
    // Levels is stored as index 2. Without values it spans the full 0 to 255, which also keeps
    // value1 below value2.
    EXPECT_EQ(o.adjustment, 2);
    EXPECT_EQ(o.value1, 0);
    EXPECT_EQ(o.value2, 255);
}

TEST(ExplorerBatchOptionReaders, OptimizeNeedsOneTransformationAndPrecisionOnlyWhenRounding)
{
    // An empty call passes, so at least one transformation is on by default, and switching off all
    // four is refused. A precision on its own is refused too, which shows that rounding is off by
    // default. With rounding on, 5 is the highest precision, and 2.0 fails as a non-integer.
    Check("optimize",
          [](const json& p, std::string& m) {
              sw::SvgBatchOptimizeOptions o;
              return swmcp::ReadOptimizeBatchOptions(p, o, m);
          },
          {
              {R"({})", true},
              {R"({"compact_formatting":false,"shorten_hex_colors":false,"compact_path_numbers":false,)"
               R"("round_path_coordinates":false})",
               false},
              {R"({"decimal_precision":2})", false},
              {R"({"round_path_coordinates":true,"decimal_precision":5})", true},
              {R"({"round_path_coordinates":true,"decimal_precision":6})", false},
              {R"({"round_path_coordinates":true,"decimal_precision":2.0})", false},
              {R"({"compact_formatting":1})", false},
              {R"({"minify":true})", false},
          },
          "Optimize SVG Files requires boolean transformation options, at least one enabled transformation, and "
          "decimal_precision (integer 0-5) only when round_path_coordinates is true; unknown options are "
          "rejected.");
}

TEST(ExplorerBatchOptionReaders, CurrentColorTakesASourceOnlyForASelectedColour)
{
    // The source colour and the scope have to agree in both directions: all_solid with a source is
    // refused, and so is selected_color without one. An empty call passes, so the scope has a
    // default that needs no source.
    Check("current color",
          [](const json& p, std::string& m) {
              sw::IconExplorerBatchCurrentColorOptions o;
              return swmcp::ReadCurrentColorBatchOptions(p, o, m);
          },
          {
              {R"({})", true},
              {R"({"color_scope":"all_solid","source_color":"#000000"})", false},
              {R"({"color_scope":"selected_color","source_color":"#abcdef","target":"stroke"})", true},
              {R"({"color_scope":"selected_color"})", false},
              {R"({"color_scope":"some"})", false},
              {R"({"color_scope":"all_solid","target":"both","extra":1})", false},
          },
          "Convert to currentColor requires color_scope all_solid or selected_color, source_color as #RRGGBB "
          "only for selected_color, and target both, fill or stroke; unknown options are rejected.");
}

TEST(ExplorerBatchOptionReaders, ResizeAndStrokesTakeExactlyTheirMembers)
{
    // A fractional width such as 31.9 is accepted, while zero and negative sizes are not. The
    // fourth row fails because fit is missing, although the one value used for it here names a
    // default.
    Check("resize",
          [](const json& p, std::string& m) {
              sw::IconExplorerBatchResizeOptions o;
              return swmcp::ReadResizeBatchOptions(p, o, m);
          },
          {
              {R"({"width":31.9,"height":48,"preserve_aspect_ratio":false,"alignment":"center",)"
               R"("fit":"current_editor_default"})",
               true},
              {R"({"width":0,"height":48,"preserve_aspect_ratio":true,"alignment":"center",)"
               R"("fit":"current_editor_default"})",
               false},
              {R"({"width":32,"height":-1,"preserve_aspect_ratio":true,"alignment":"center",)"
               R"("fit":"current_editor_default"})",
               false},
              {R"({"width":32,"height":48,"preserve_aspect_ratio":true,"alignment":"center"})", false},
              {R"({"width":32,"height":48,"preserve_aspect_ratio":true,"alignment":"left",)"
               R"("fit":"current_editor_default"})",
               false},
          },
          "Invalid batch plan options.");

    const sw::Colour drawing(0x12, 0x34, 0x56);
    // The reader also needs the drawing colour, which the lambda captures by reference; that holds
    // because Check calls it before returning. A width of 0 is allowed and -1 is not. Cap names
    // and the word currentColor are compared with their case.
    Check("strokes",
          [&drawing](const json& p, std::string& m) {
              sw::IconExplorerBatchStrokeOptions o;
              bool current = false;
              return swmcp::ReadStrokeBatchOptions(p, drawing, o, current, m);
          },
          {
              {R"({"stroke_width":0,"line_cap":"butt","line_join":"miter","color":"#00FF00"})", true},
              {R"({"stroke_width":1,"line_cap":"round","line_join":"bevel","color":"currentColor"})", true},
              {R"({"stroke_width":1,"line_cap":"round","line_join":"bevel","color":"CurrentColor"})", false},
              {R"({"stroke_width":1,"line_cap":"round","line_join":"bevel","color":"#00FF0"})", false},
              {R"({"stroke_width":1,"line_cap":"round","line_join":"bevel","color":"#00FF0G"})", false},
              {R"({"stroke_width":-1,"line_cap":"round","line_join":"bevel","color":"current"})", false},
              {R"({"stroke_width":1,"line_cap":"Round","line_join":"bevel","color":"current"})", false},
              {R"({"stroke_width":1,"line_cap":"round","color":"current"})", false},
          },
          "Invalid batch plan options.");

    sw::IconExplorerBatchStrokeOptions o;
    bool current = false;
    std::string m;
    const json call =
        Call({{"stroke_width", 2}, {"line_cap", "square"}, {"line_join", "round"}, {"color", "current"}});
    ASSERT_TRUE(swmcp::ReadStrokeBatchOptions(call, drawing, o, current, m));
    // "current" stands for the drawing colour at the time of the call: the flag is set and the
    // colour itself is copied into the options, here #123456.
    EXPECT_TRUE(current);
    EXPECT_EQ(*o.color, drawing);
    // Caps and joins are stored as indexes in separate orders: the square cap is 2, and the round
    // join is 1.
    EXPECT_EQ(*o.lineCap, 2);
    EXPECT_EQ(*o.lineJoin, 1);
    // The fourth component is the alpha. At 0 the other three are dropped, so 9, 9, 9 does not
    // reach the options.
    ASSERT_TRUE(swmcp::ReadStrokeBatchOptions(call, sw::Colour(9, 9, 9, 0), o, current, m));
    EXPECT_EQ(*o.color, sw::Colour(0, 0, 0, 255)) << "a transparent drawing colour stands for black";
    ASSERT_TRUE(swmcp::ReadStrokeBatchOptions(
        Call({{"stroke_width", 2}, {"line_cap", "square"}, {"line_join", "round"}, {"color", "currentColor"}}), drawing,
        o, current, m));
    // The flag was true from the calls before, so the reader has to write it on this path too.
    // "currentColor" is stored as a marker and does not take the drawing colour, unlike "current".
    EXPECT_FALSE(current);
    EXPECT_EQ(*o.color, sw::kCurrentColorMarker);
}

TEST(ExplorerBatchOptionReaders, PaletteIsLookedAtBeforeTheArgumentsAreJudged)
{
    // The two broken calls are made from the good one, one with a member too many and one with a
    // member too few, so they differ from it in that point alone.
    const json good = Call({{"palette_id", "current"}, {"mapping_mode", "current_editor_default"}});
    json extra = good;
    extra["dry_run"] = true;
    json missing = good;
    missing.erase("mapping_mode");

    sw::ColorPalette palette("Brand");
    palette.colors = {sw::Colour(255, 0, 0), sw::kCurrentColorMarker, sw::Colour(0, 0, 255)};
    sw::ColorPalette markers("Markers");
    // Three colours by count, but none of them is a plain paint, so the palette is as useless for
    // mapping as an empty one.
    markers.colors = {sw::kCurrentColorMarker, sw::kNoPaintColour, sw::kGradientMarker};

    // The fourth row has two faults, an unknown option and no palette, and the palette is the one
    // reported. With a palette present, the same arguments get the message about options.
    const struct {
        const json* arguments;
        const sw::ColorPalette* palette;
        const char* message;
    } cases[] = {
        {&good, &palette, ""},
        {&extra, &palette, "Invalid batch plan options."},
        {&missing, &palette, "Invalid batch plan options."},
        {&extra, nullptr, "No current palette is available."},
        {&good, &markers, "The current palette has no usable colors."},
    };
    // An empty message in the table marks a row that has to be accepted, so one field gives both
    // the verdict and the text.
    for (const auto& c : cases) {
        sw::IconExplorerBatchPaletteOptions options;
        std::string message;
        EXPECT_EQ(swmcp::ReadPaletteBatchOptions(*c.arguments, c.palette, options, message), *c.message == '\0');
        EXPECT_EQ(message, c.message) << c.arguments->dump();
    }
    sw::IconExplorerBatchPaletteOptions options;
    std::string message;
    ASSERT_TRUE(swmcp::ReadPaletteBatchOptions(good, &palette, options, message));
    EXPECT_EQ(options.paletteName, "Brand");
    // Three colours go in and the currentColor marker is dropped, which leaves red and blue.
    EXPECT_EQ(options.colors.size(), 2u) << "the marker colour is no paint";
}

TEST(ExplorerBatchOptionReaders, BoundedIntegersRefuseFractionsAndOutOfRangeValues)
{
    const json params = {{"a", 5}, {"b", 5.0}, {"c", 1e3}, {"d", -7}, {"e", 18446744073709551615ull}};
    std::int64_t out = 0;
    // The default is handed back without a range check: 42 is returned although the range is 0 to
    // 10. A caller has to choose a default that is valid for it.
    EXPECT_TRUE(swmcp::ReadBoundedIntegerArgument(params, "missing", 42, 0, 10, out));
    EXPECT_EQ(out, 42);
    EXPECT_TRUE(swmcp::ReadBoundedIntegerArgument(params, "a", 0, 0, 10, out));
    EXPECT_EQ(out, 5);
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "b", 0, 0, 10, out));
    // 1000 would fit in 0 to 5000, so this refusal comes from the floating-point type and not from
    // the bounds.
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "c", 0, 0, 5000, out));
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "d", 0, -5, 5, out));
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "e", 0, 0, 10, out));
    // The value is 2^64 - 1. Cast to a signed 64-bit integer it would become -1, which lies within
    // -5 to 5, so it has to be compared as unsigned first.
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "e", 0, -5, 5, out)) << "no wrap into the range";
}

TEST(ExplorerBatchOptionReaders, GeometryToolsTakeTheirActionAndWriteCopiesOnlyWhenAsked)
{
    const std::string sentence =
        "Invalid geometry options. Choose an action or fitMode; rotate_custom requires finite numeric angleDegrees "
        "(positive clockwise), forbidden for other actions. Use finite nonnegative margin only for fit, and "
        "outputMode originals or copies. Copies require nonempty outputFolder and a string suffix (empty is "
        "allowed); apply accepts only mode and plan_id.";
    // Builds a reader for one of the two tools. The flag is captured by value because the inner
    // lambda outlives this call, and a reference to the parameter would dangle.
    auto reader = [](bool rotate) {
        return [rotate](const json& p, std::string& m) {
            sw::IconExplorerBatchGeometryOptions o;
            sw::IconExplorerExportRequest r;
            bool copies = false;
            return swmcp::ReadGeometryBatchOptions(p, rotate, o, r, copies, m);
        };
    };
    // A margin is tied to fit, so center with a margin is refused. Copies need a folder that is
    // not empty and a suffix member, which may be empty but not left out. Overwrite is refused
    // with originals even when it is false, since its mere presence counts.
    Check("center fit", reader(false),
          {
              {R"({})", true},
              {R"({"fitMode":"fit"})", true},
              {R"({"fitMode":"center","margin":2})", false},
              {R"({"fitMode":"fit","margin":-1})", false},
              {R"({"action":"rotate_left"})", false},
              {R"({"outputMode":"copies","outputFolder":"/out","suffix":""})", true},
              {R"({"outputMode":"copies","outputFolder":"","suffix":"-c"})", false},
              {R"({"outputMode":"copies","outputFolder":"/out"})", false},
              {R"({"outputMode":"originals","overwrite":false})", false},
              {R"({"outputMode":"Copies","outputFolder":"/out","suffix":""})", false},
          },
          sentence);
    // This tool has no default action, so an empty call fails where the center tool accepts one.
    // An angle is required for rotate_custom and forbidden elsewhere: rotate_left with an angle of
    // 0 is refused.
    Check("rotate flip", reader(true),
          {
              {R"({})", false},
              {R"({"action":"rotate_custom"})", false},
              {R"({"action":"rotate_left","angleDegrees":0})", false},
              {R"({"action":"rotate_custom","angleDegrees":12.5})", true},
              {R"({"action":"flip_vertical","fitMode":"center"})", false},
          },
          sentence);

    sw::IconExplorerBatchGeometryOptions o;
    sw::IconExplorerExportRequest r;
    bool copies = false;
    std::string m;
    ASSERT_TRUE(swmcp::ReadGeometryBatchOptions(
        Call({{"fitMode", "fit"}, {"margin", 2}, {"outputMode", "copies"}, {"outputFolder", "/out"}, {"suffix", "-f"},
              {"overwrite", true}}),
        false, o, r, copies, m));
    EXPECT_TRUE(copies);
    // Fit is stored as action 1, the number that comes back from the export request further down.
    EXPECT_EQ(o.action, 1);
    EXPECT_EQ(r.options.outputFolder, "/out");
    EXPECT_EQ(r.options.suffix, "-f");
    EXPECT_TRUE(r.options.replaceExisting);
    EXPECT_TRUE(r.options.pngSizes.empty());
    // For copies the geometry is also placed in the export request. The check has to stop the test
    // here, because the next lines read through it.
    ASSERT_TRUE(r.options.geometry);
    EXPECT_EQ(r.options.geometry->margin, 2);
    // Turns the export request back into batch options and expects the same action, so the way
    // through the copies request loses nothing.
    EXPECT_EQ(std::get<sw::IconExplorerBatchGeometryOptions>(swmcp::OptionsFromExportTransform(r.options)).action, 1);
}

TEST(ExplorerBatchOptionReaders, PaintToolsReadTheGradientAndOutlineHasNoControls)
{
    const std::string sentence =
        "Invalid paint options. Outline has no paint controls. Auto Gradient accepts target fill/stroke/both, type "
        "linear/radial, integer angle 0..359, integer force 1..50 and boolean replacement policies. current_color "
        "(#RRGGBB) is required exactly when convert_current_color is true. Copies require nonempty outputFolder and "
        "a string suffix (empty is allowed); apply accepts only mode and plan_id.";
    auto reader = [](bool gradient) {
        return [gradient](const json& p, std::string& m) {
            sw::IconExplorerBatchOptions o;
            sw::IconExplorerExportRequest r;
            bool copies = false;
            return swmcp::ReadExplorerPaintBatchOptions(p, gradient, o, r, copies, m);
        };
    };
    // Outline accepts no paint member, so even a target that Auto Gradient would take refuses the
    // call.
    Check("outline", reader(false), {{R"({})", true}, {R"({"target":"fill"})", false}}, sentence);
    // The angle ends at 359, so 360 is refused and not wrapped to 0, and 90.0 fails as a
    // non-integer. convert_current_color and current_color have to come together: one without the
    // other is refused, in either direction.
    Check("auto gradient", reader(true),
          {
              {R"({"angle":360})", false},
              {R"({"angle":90.0})", false},
              {R"({"force":0})", false},
              {R"({"current_color":"#FF0000"})", false},
              {R"({"convert_current_color":true})", false},
              {R"({"convert_current_color":true,"current_color":"#ff8000","type":"radial","target":"both"})", true},
              {R"({"target":"fills"})", false},
          },
          sentence);

    sw::IconExplorerBatchOptions options;
    sw::IconExplorerExportRequest r;
    bool copies = false;
    std::string m;
    ASSERT_TRUE(swmcp::ReadExplorerPaintBatchOptions(Call({}), true, options, r, copies, m));
    // This reference points into the variant, which the next read with the same options
    // overwrites, so the defaults have to be checked before that call.
    const auto& gradient = std::get<sw::IconExplorerBatchAutoGradientOptions>(options);
    EXPECT_EQ(gradient.target, 0);
    EXPECT_EQ(gradient.type, 0);
    EXPECT_EQ(gradient.angle, 90);
    EXPECT_EQ(gradient.force, 15);
    ASSERT_TRUE(swmcp::ReadExplorerPaintBatchOptions(
        Call({{"convert_current_color", true}, {"current_color", "#FF8001"}, {"outputMode", "copies"},
              {"outputFolder", "/o"}, {"suffix", ""}}),
        true, options, r, copies, m));
    ASSERT_TRUE(r.options.autoGradient);
    // The colour is packed as 0xRRGGBB with no alpha byte. The bitmap export further down uses
    // another layout, so the two values cannot be swapped.
    EXPECT_EQ(r.options.autoGradient->currentColor, 0xFF8001u);
    // Compares which alternative the variant holds, not its contents: the request has to lead back
    // to the auto gradient type.
    EXPECT_EQ(swmcp::OptionsFromExportTransform(r.options).index(), options.index());
    sw::IconExplorerExportRequest outline;
    ASSERT_TRUE(swmcp::ReadExplorerPaintBatchOptions(
        Call({{"outputMode", "copies"}, {"outputFolder", "/o"}, {"suffix", "-o"}}), false, options, outline, copies, m));
    // Outline has no settings to carry, so a plain flag in the request is enough for the
    // conversion below to pick its type.
    EXPECT_TRUE(outline.options.outline);
    EXPECT_TRUE(std::holds_alternative<sw::IconExplorerBatchOutlineOptions>(
        swmcp::OptionsFromExportTransform(outline.options)));
}

TEST(ExplorerBatchOptionReaders, BitmapExportNamesEachRefusalAndSortsItsSizes)
{
    // This tool names the fault it finds, so the order of its checks shows. The third row repeats
    // png and also lacks the sizes, and the missing sizes are what it reports. PNG refuses 4096,
    // ICO takes 256 but not 257, and "~/o" is not expanded, so it counts as relative.
    const struct {
        const char* arguments;
        const char* message;
    } cases[] = {
        {R"({"output_folder":"/o","formats":["png"],"png_sizes":[16],"ico_sizes":[16],"current_color":"#000000"})",
         "ico_sizes is only valid for an enabled format."},
        {R"({"output_folder":"/o","formats":["png","png"],"png_sizes":[16],"current_color":"#000000"})",
         "formats must contain png, ico, or both exactly once."},
        {R"({"output_folder":"/o","formats":["png","ico","png"],"current_color":"#000000"})",
         "Plan requires output_folder, formats, current_color and each enabled format's sizes."},
        {R"({"output_folder":"/o","formats":["png"],"png_sizes":[16,16],"current_color":"#000000"})",
         "png_sizes must contain unique sizes."},
        {R"({"output_folder":"/o","formats":["png"],"png_sizes":[4096],"current_color":"#000000"})",
         "png_sizes contains an out-of-range or non-integer size."},
        {R"({"output_folder":"/o","formats":["png"],"png_sizes":[16.0],"current_color":"#000000"})",
         "png_sizes contains an out-of-range or non-integer size."},
        {R"({"output_folder":"/o","formats":["png"],"png_sizes":[],"current_color":"#000000"})",
         "png_sizes requires 1 to 32 unique integer sizes."},
        {R"({"output_folder":"/o","formats":["ico"],"ico_sizes":[257],"current_color":"#000000"})",
         "ico_sizes contains an out-of-range or non-integer size."},
        {R"({"output_folder":"~/o","formats":["ico"],"ico_sizes":[256],"current_color":"#000000"})",
         "output_folder must be an absolute path."},
        {R"({"output_folder":"o","formats":["ico"],"ico_sizes":[256],"current_color":"#000000"})",
         "output_folder must be an absolute path."},
        {R"({"output_folder":"/o","formats":["ico"],"ico_sizes":[256],"current_color":"black"})",
         "current_color must be #RRGGBB."},
        {R"({"output_folder":"/o","formats":["ico"],"ico_sizes":[256],"current_color":"#000000","dpi":2})",
         "Unknown batch export option: dpi"},
        {R"({"output_folder":"/o","formats":["ico"],"ico_sizes":[256],"current_color":"#abcdef"})", ""},
    };
    for (const auto& c : cases) {
        sw::IconExplorerExportRequest r;
        std::string m;
        EXPECT_EQ(swmcp::ReadExportIconsBatchOptions(Call(json::parse(c.arguments)), r, m), *c.message == '\0');
        EXPECT_EQ(m, c.message) << c.arguments;
    }
    sw::IconExplorerExportRequest r;
    std::string m;
    ASSERT_TRUE(swmcp::ReadExportIconsBatchOptions(
        Call({{"output_folder", "/o"}, {"formats", {"ico", "png"}}, {"png_sizes", {48, 16, 32}}, {"ico_sizes", {32}},
              {"current_color", "#10ff20"}}),
        r, m));
    // The sizes were given as 48, 16, 32 and come back in ascending order, so later steps see one
    // order whatever the client sent.
    EXPECT_EQ(r.options.pngSizes, (std::vector<std::int32_t>{16, 32, 48}));
    EXPECT_EQ(r.options.icoSizes, (std::vector<std::int32_t>{32}));
    // Here the colour has its alpha in the lowest byte: #10ff20 becomes 0x10FF20 followed by FF
    // for opaque.
    EXPECT_EQ(r.options.currentColor, 0x10FF20FFu);
    EXPECT_EQ(r.options.suffix, "");
}

TEST(ExplorerBatchOptionReaders, IconVersionsComeInTheirOwnOrderWithTheirSuffixes)
{
    const std::string sentence = "Make Icon Versions requires output_folder and unique versions hot, disabled or "
                                 "dark; optional suffixes must name enabled versions and overwrite must be boolean.";
    // A suffix may name only a version that is being made, so one for disabled fails when just hot
    // is asked for. An empty suffix is accepted. Repeated versions, an empty list and a relative
    // folder are refused, as is "yes" for overwrite, which is a string.
    Check("versions",
          [](const json& p, std::string& m) {
              sw::IconExplorerExportRequest r;
              return swmcp::ReadMakeIconVersionsOptions(p, r, m);
          },
          {
              {R"({"output_folder":"/o","versions":["hot"],"suffixes":{"disabled":"-d"}})", false},
              {R"({"output_folder":"/o","versions":["hot","hot"]})", false},
              {R"({"output_folder":"/o","versions":[]})", false},
              {R"({"output_folder":"o","versions":["hot"]})", false},
              {R"({"output_folder":"/o","versions":["hot"],"overwrite":"yes"})", false},
              {R"({"output_folder":"/o","versions":["hot"],"suffixes":{"hot":""}})", true},
          },
          sentence);
    sw::IconExplorerExportRequest r;
    std::string m;
    ASSERT_TRUE(swmcp::ReadMakeIconVersionsOptions(
        Call({{"output_folder", "/o"}, {"versions", {"dark", "hot"}}, {"suffixes", {{"dark", "-night"}}}}), r, m));
    // The client asked for dark before hot, but hot comes first, so the result does not follow the
    // order of the request.
    ASSERT_EQ(r.options.versions.size(), 2u);
    EXPECT_EQ(r.options.versions[0].format, sw::IconExplorerExportFormat::SvgHot);
    // The suffixes named only dark, so hot falls back to a suffix made from its own name.
    EXPECT_EQ(r.options.versions[0].suffix, "-hot");
    EXPECT_EQ(r.options.versions[1].format, sw::IconExplorerExportFormat::SvgDark);
    EXPECT_EQ(r.options.versions[1].suffix, "-night");
}

TEST(ExplorerBatchOptionReaders, OverlaysDefaultToTheBottomRightAndNeedAbsolutePaths)
{
    const std::string general = "Add Badge Overlays requires output_folder and explicit overlays [{path,suffix?}]; "
                                "numeric options must be finite and within their documented bounds.";
    // The size may be 100 but not 0 or 100.5. "C:" names a drive without a folder and does not
    // count as absolute. An unknown member inside an overlay gets the general sentence, while one
    // at the top level is named in its own message.
    const struct {
        const char* arguments;
        std::string message;
    } cases[] = {
        {R"({"output_folder":"/o","overlays":[{"path":"/b/star.svg"}],"size_percent":0})", general},
        {R"({"output_folder":"/o","overlays":[{"path":"/b/star.svg"}],"size_percent":100.5})", general},
        {R"({"output_folder":"/o","overlays":[{"path":"/b/star.svg"}],"size_percent":100})", ""},
        {R"({"output_folder":"/o","overlays":[{"path":"C:"}]})", "Overlay paths must be absolute paths."},
        {R"({"output_folder":"/o","overlays":[{"path":"/b/s.svg","suffix":"-s","extra":1}]})", general},
        {R"({"output_folder":"/o","overlays":[]})", general},
        {R"({"output_folder":"o","overlays":[{"path":"/b/s.svg"}]})", "output_folder must be an absolute path."},
        {R"({"output_folder":"/o","overlays":[{"path":"/b/s.svg"}],"anchor":"middle"})",
         "anchor must name one of the nine documented positions."},
        {R"({"output_folder":"/o","overlays":[{"path":"/b/s.svg"}],"opacity":1})", "Unknown overlay option: opacity"},
    };
    for (const auto& c : cases) {
        sw::IconExplorerExportRequest r;
        std::string m;
        EXPECT_EQ(swmcp::ReadOverlayBatchOptions(Call(json::parse(c.arguments)), r, m), c.message.empty());
        EXPECT_EQ(m, c.message) << c.arguments;
    }
    // Written out in full instead of through Call, which would replace the paths member with a
    // valid one and hide the case.
    json emptyPath = {{"output_folder", "/o"}, {"overlays", {{{"path", "/b/s.svg"}}}}, {"mode", "plan"},
                      {"paths", {""}}};
    sw::IconExplorerExportRequest r;
    std::string m;
    EXPECT_FALSE(swmcp::ReadOverlayBatchOptions(emptyPath, r, m));
    EXPECT_EQ(m, general);

    ASSERT_TRUE(swmcp::ReadOverlayBatchOptions(
        Call({{"output_folder", "/o"}, {"overlays", {{{"path", "/b/star.svg"}}, {{"path", "/b/x.svg"}, {"suffix", ""}}}},
              {"clearance", 3}}),
        r, m));
    ASSERT_TRUE(r.options.overlay);
    // The anchor is an index into nine positions starting at 0, so 8 is the last one, the bottom
    // right. The size falls back to 40 percent.
    EXPECT_EQ(r.options.overlay->anchor, 8);
    EXPECT_EQ(r.options.overlay->sizePercent, 40);
    // The call passed a clearance of 3. It is accepted without an error and stored as 0.
    EXPECT_EQ(r.options.overlay->clearance, 0) << "no clearance without a cut-out";
    ASSERT_EQ(r.overlays.size(), 2u);
    // Without a suffix of its own, an overlay takes one from its file name: /b/star.svg gives
    // "-star". The second overlay sets an empty suffix, which is kept and not replaced by "-x".
    EXPECT_EQ(r.overlays[0].suffix, "-star");
    EXPECT_EQ(r.overlays[1].suffix, "");
}

}  // namespace
