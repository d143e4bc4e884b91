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
    own["mode"] = "plan";
    own["paths"] = json::array({"/icons/a.svg"});
    return own;
}

struct ReaderCase {
    const char* arguments;  // the tool's own members
    bool accepted;
};

void Check(const char* tool, const std::function<bool(const json&, std::string&)>& read,
           std::initializer_list<ReaderCase> cases, const std::string& sentence)
{
    for (const ReaderCase& c : cases) {
        std::string message;
        const bool accepted = read(Call(json::parse(c.arguments)), message);
        EXPECT_EQ(accepted, c.accepted) << tool << " " << c.arguments;
        EXPECT_EQ(message, c.accepted ? "" : sentence) << tool << " " << c.arguments;
    }
}

TEST(ExplorerBatchOptionReaders, ReplaceColorsAcceptsOnlyItsColoursAndTarget)
{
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
    EXPECT_EQ(o.replacementColor, sw::Colour(10, 11, 12));
    EXPECT_EQ(o.target, sw::IconExplorerBatchColorTarget::Both);
}

TEST(ExplorerBatchOptionReaders, AdjustColorsBoundsEachValueByItsAdjustment)
{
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
    EXPECT_EQ(o.adjustment, 2);
    EXPECT_EQ(o.value1, 0);
    EXPECT_EQ(o.value2, 255);
}

TEST(ExplorerBatchOptionReaders, OptimizeNeedsOneTransformationAndPrecisionOnlyWhenRounding)
{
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
    EXPECT_TRUE(current);
    EXPECT_EQ(*o.color, drawing);
    EXPECT_EQ(*o.lineCap, 2);
    EXPECT_EQ(*o.lineJoin, 1);
    ASSERT_TRUE(swmcp::ReadStrokeBatchOptions(call, sw::Colour(9, 9, 9, 0), o, current, m));
    EXPECT_EQ(*o.color, sw::Colour(0, 0, 0, 255)) << "a transparent drawing colour stands for black";
    ASSERT_TRUE(swmcp::ReadStrokeBatchOptions(
        Call({{"stroke_width", 2}, {"line_cap", "square"}, {"line_join", "round"}, {"color", "currentColor"}}), drawing,
        o, current, m));
    EXPECT_FALSE(current);
    EXPECT_EQ(*o.color, sw::kCurrentColorMarker);
}

TEST(ExplorerBatchOptionReaders, PaletteIsLookedAtBeforeTheArgumentsAreJudged)
{
    const json good = Call({{"palette_id", "current"}, {"mapping_mode", "current_editor_default"}});
    json extra = good;
    extra["dry_run"] = true;
    json missing = good;
    missing.erase("mapping_mode");

    sw::ColorPalette palette("Brand");
    palette.colors = {sw::Colour(255, 0, 0), sw::kCurrentColorMarker, sw::Colour(0, 0, 255)};
    sw::ColorPalette markers("Markers");
    markers.colors = {sw::kCurrentColorMarker, sw::kNoPaintColour, sw::kGradientMarker};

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
    EXPECT_EQ(options.colors.size(), 2u) << "the marker colour is no paint";
}

TEST(ExplorerBatchOptionReaders, BoundedIntegersRefuseFractionsAndOutOfRangeValues)
{
    const json params = {{"a", 5}, {"b", 5.0}, {"c", 1e3}, {"d", -7}, {"e", 18446744073709551615ull}};
    std::int64_t out = 0;
    EXPECT_TRUE(swmcp::ReadBoundedIntegerArgument(params, "missing", 42, 0, 10, out));
    EXPECT_EQ(out, 42);
    EXPECT_TRUE(swmcp::ReadBoundedIntegerArgument(params, "a", 0, 0, 10, out));
    EXPECT_EQ(out, 5);
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "b", 0, 0, 10, out));
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "c", 0, 0, 5000, out));
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "d", 0, -5, 5, out));
    EXPECT_FALSE(swmcp::ReadBoundedIntegerArgument(params, "e", 0, 0, 10, out));
}

}  // namespace
