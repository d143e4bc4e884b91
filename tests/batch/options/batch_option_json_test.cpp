/*
 * Pins down the text that batch options and operations turn into for reports. Option records go
 * through BatchOptionsToJson and are compared as whole serialized strings, so an extra, missing or
 * renamed member fails the test. Operations are checked through the tool name they map to.
 */
#include <gtest/gtest.h>

#include <string>

#include "batch/options/BatchOptionJson.h"

namespace {

using Operation = sw::IconExplorerBatchOperation;

TEST(BatchOptionJson, ToolNamesFollowTheOperations)
{
    EXPECT_STREQ(sw::ExplorerBatchOperationToolName(Operation::ApplyPalette), "explorer_batch_apply_palette");
    EXPECT_STREQ(sw::ExplorerBatchOperationToolName(Operation::ChangeLineStroke), "explorer_batch_apply_strokes");
    EXPECT_STREQ(sw::ExplorerBatchOperationToolName(Operation::ConvertToCurrentColor),
                 "explorer_batch_convert_to_current_color");
    EXPECT_STREQ(sw::ExplorerBatchOperationToolName(Operation::ApplyAutoGradient), "explorer_batch_auto_gradient");
    // Values without a tool name of their own, negative ones included, fall back to the generic
    // name instead of returning null.
    for (int value : {11, 12, -1})
        EXPECT_STREQ(sw::ExplorerBatchOperationToolName(static_cast<Operation>(value)), "explorer_batch") << value;
}

// BatchOptionsToJson adds members to an object it is given, so this starts from an empty one and
// the result holds the record's members alone.
nlohmann::json Json(const sw::IconExplorerBatchOptions& options)
{
    nlohmann::json data = nlohmann::json::object();
    sw::BatchOptionsToJson(data, options);
    return data;
}

TEST(BatchOptionJson, EachRecordWritesItsMembersAndOnlyThoseOfItsMode)
{
    sw::IconExplorerBatchReplaceColorsOptions replace;
    replace.sourceColor = sw::Colour(0x0a, 0xbc, 0xde);
    // The alpha of 128 is there to show that it is dropped: the expected text is "#FF0001". The
    // source colour above covers zero padding and capitals, as 0x0a becomes "0A".
    replace.replacementColor = sw::Colour(255, 0, 1, 128);
    replace.target = sw::IconExplorerBatchColorTarget::Stroke;
    // The copy keeps its source colour, yet "currentColor" is expected, so the flag wins over the
    // stored colour.
    sw::IconExplorerBatchReplaceColorsOptions replaceCurrent = replace;
    replaceCurrent.sourceIsCurrentColor = true;

    sw::IconExplorerBatchAdjustColorsOptions levels;
    levels.adjustment = 2;
    levels.value1 = 10;
    levels.value2 = 200;

    sw::SvgBatchOptimizeOptions plain;
    // A precision is written only while rounding is on, which is why the plain record expects no
    // decimal_precision member.
    sw::SvgBatchOptimizeOptions rounding;
    rounding.roundPathCoordinates = true;
    rounding.decimalPrecision = 2;

    // The default scope writes no source colour. Scope 1 works on one selected colour and so has
    // to name it.
    sw::IconExplorerBatchCurrentColorOptions allSolid;
    sw::IconExplorerBatchCurrentColorOptions selected;
    selected.colorScope = 1;
    selected.sourceColor = sw::Colour(1, 2, 3);
    selected.target = sw::IconExplorerBatchColorTarget::Fill;

    // The action decides which members appear. Actions 0 and 1 are written as fitMode, 3, 6 and 7
    // as action. A margin shows up for action 1 and an angle for action 7, where 450 stays 450.0
    // and is not reduced to 90.
    auto geometry = [](int action, double margin, double angle) {
        sw::IconExplorerBatchGeometryOptions g;
        g.action = action;
        g.margin = margin;
        g.angleDegrees = angle;
        return g;
    };

    // Left at its defaults to pin them down, such as angle 90 and force 15. The second record
    // turns conversion on, which adds current_color; 0x00ab01 is read as red, green, blue and
    // gives "#00AB01".
    sw::IconExplorerBatchAutoGradientOptions gradient;
    sw::IconExplorerBatchAutoGradientOptions converting;
    converting.target = 2;
    converting.type = 1;
    converting.angle = 330;
    converting.force = 50;
    converting.convertCurrentColor = true;
    converting.currentColor = 0x00ab01;

    // The expected strings list their keys alphabetically because nlohmann::json sorts object keys
    // by default, and dump without an indent adds no spaces. A new member must be placed in that
    // order here.
    const struct {
        sw::IconExplorerBatchOptions options;
        const char* json;
    } cases[] = {
        {replace, R"({"replacement_color":"#FF0001","source_color":"#0ABCDE","target":"stroke"})"},
        {replaceCurrent, R"({"replacement_color":"#FF0001","source_color":"currentColor","target":"stroke"})"},
        {levels, R"({"adjustment":"levels","value1":10,"value2":200})"},
        {plain, R"({"compact_formatting":true,"compact_path_numbers":true,"round_path_coordinates":false,)"
                R"("shorten_hex_colors":true})"},
        {rounding, R"({"compact_formatting":true,"compact_path_numbers":true,"decimal_precision":2,)"
                   R"("round_path_coordinates":true,"shorten_hex_colors":true})"},
        {allSolid, R"({"color_scope":"all_solid","target":"both"})"},
        {selected, R"({"color_scope":"selected_color","source_color":"#010203","target":"fill"})"},
        {geometry(0, 0, 0), R"({"fitMode":"center"})"},
        {geometry(1, 2.5, 0), R"({"fitMode":"fit","margin":2.5})"},
        {geometry(3, 0, 0), R"({"action":"rotate_right"})"},
        {geometry(6, 0, 0), R"({"action":"flip_vertical"})"},
        {geometry(7, 0, 450), R"({"action":"rotate_custom","angleDegrees":450.0})"},
        {gradient, R"({"angle":90,"convert_current_color":false,"force":15,"replace_existing_gradients":false,)"
                   R"("target":"fill","type":"linear"})"},
        {converting, R"({"angle":330,"convert_current_color":true,"current_color":"#00AB01","force":50,)"
                     R"("replace_existing_gradients":false,"target":"both","type":"radial"})"},
        {sw::IconExplorerBatchPaletteOptions{}, "{}"},
        {sw::IconExplorerBatchResizeOptions{}, "{}"},
        {sw::IconExplorerBatchStrokeOptions{}, "{}"},
        {sw::IconExplorerBatchOutlineOptions{}, "{}"},
        {sw::IconExplorerBatchStyleOptions{}, "{}"},
    };
    // The variant index in the failure message tells which record type the failing case holds.
    for (const auto& c : cases)
        EXPECT_EQ(Json(c.options).dump(), c.json) << c.options.index();
}

TEST(BatchOptionJson, MembersAreAddedBesideWhatTheReportHolds)
{
    // The report already has a member, which must survive. It comes second in the result because
    // of key sorting, not because of insertion order.
    nlohmann::json data = {{"plan_id", "p1"}};
    sw::BatchOptionsToJson(data, sw::IconExplorerBatchGeometryOptions{});
    EXPECT_EQ(data.dump(), R"({"fitMode":"center","plan_id":"p1"})");
}

}  // namespace
