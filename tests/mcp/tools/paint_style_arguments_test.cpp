// The paint and style readers, the drawing options as paint text and as the
// style of new shapes, the move of a drawing option to a bridge paint, and
// the style patch over several targets as one step, without a window.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "styles/library/DrawingDefaults.h"
#include "support/ToolsTestIcon.h"

using nlohmann::json;
using tools_test::ToolsIcon;

namespace {

// The targets differ on purpose: a carries its own fill while b and c have none, so an undo must
// put "#0f0" back on a but take the attribute off b altogether. The two stops of lg are counted
// once the gradient has become a drawing option, and the rectangle a also serves as an id that
// exists but names no gradient.
const char kPaintArtwork[] = "<defs><linearGradient id='lg'><stop offset='0' stop-color='#f00'/>"
                        "<stop offset='1' stop-color='#00f'/></linearGradient></defs>"
                        "<rect id='a' width='2' height='2' fill='#0f0'/><rect id='b' x='3' width='2' height='2'/>"
                        "<rect id='c' x='6' width='2' height='2'/>";

// Keeps settings in memory, so a test can read the exact text that was written under a key through
// the public map.
class PaintSettingsStore : public sw::SettingsStore {
public:
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto it = values.find(key);
        // A missing key returns false and leaves the caller's value as it was; an entry holding
        // empty text still counts as found.
        if (it == values.end())
            return false;
        value = it->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { values[key] = value; }
    std::map<std::string, std::string> values;
};

// Each case starts from the same drawing options and leaves them as found.
class PaintStyleArguments : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The drawing options are shared by the whole process. They are copied before the reset,
        // because the next line overwrites them in place.
        m_saved = swstyles::CurrentDrawingOptions();
        swstyles::CurrentDrawingOptions() = swstyles::DrawingOptions();
        sw::InstallSettingsStore(&store);
    }
    void TearDown() override
    {
        // The store is a member of this fixture, so it is uninstalled here, while it still exists,
        // and before the saved options come back.
        sw::InstallSettingsStore(nullptr);
        swstyles::CurrentDrawingOptions() = m_saved;
    }

    PaintSettingsStore store;

private:
    swstyles::DrawingOptions m_saved;
};

// "ok:" and the paint text (or "null"), or the message.
std::string PaintOf(const json& value, const qvSvgDocument* document)
{
    std::string paint;
    std::string message;
    bool isNull = false;
    if (!swmcp::ReadPaintArgument(value, document, paint, isNull, message))
        return message;
    // Null has its own flag, so a null argument cannot be mistaken for a paint whose text is
    // empty.
    return isNull ? "ok:null" : "ok:" + paint;
}

TEST_F(PaintStyleArguments, PaintArgumentForms)
{
    ToolsIcon icon(kPaintArtwork);
    ASSERT_TRUE(icon.loaded);
    const int gradient = icon.ordinal("lg");
    // Whether the element named is a gradient is not examined: the root
    // stands for an element without id.
    const int unnamed = icon.root().uniqueId();
    struct Case {
        // The json library turns a braced list of pairs into an object when each pair starts with
        // a string. A row therefore opens three braces: one for the row, one for the object and
        // one for its first pair.
        json value;
        std::string expected;
    };
    // The type is matched without regard to case, and an id wins over an ordinal: id "x" gives
    // url(#x) although the artwork has no such element. 4.0 is refused because JSON holds it as a
    // floating number, whole or not. 99999999999 does not fit 32 bits; cut down it would become
    // 1215752191, so it has to end as not found and not as some other ordinal. An ordinal whose
    // element has no id gets the same message as a gradient with neither key.
    const Case cases[] = {
        {nullptr, "ok:null"},
        {"currentcolor", "ok:currentcolor"},  // a string is never examined
        {{{"type", "CurrentColor"}}, "ok:currentColor"},
        {{{"type", "NONE"}}, "ok:none"},
        {{{"type", "solid"}}, "Solid paint requires color string."},
        {{{"type", "solid"}, {"color", "no colour"}}, "ok:no colour"},
        {{{"type", "gradient"}, {"id", "x"}, {"ordinal", gradient}}, "ok:url(#x)"},
        {{{"type", "gradient"}, {"ordinal", gradient}}, "ok:url(#lg)"},
        {{{"type", "gradient"}, {"ordinal", 4.0}}, "Gradient ordinal must be integer."},
        {{{"type", "gradient"}, {"ordinal", unnamed}}, "Gradient id not found."},
        {{{"type", "gradient"}, {"ordinal", 2147483647}}, "Gradient ordinal not found."},
        {{{"type", "gradient"}, {"ordinal", 99999999999LL}}, "Gradient ordinal not found."},
        {{{"type", "gradient"}, {"id", ""}}, "Gradient id not found."},
        {{{"type", "gradient"}, {"id", 3}}, "Gradient id must be string."},
        {{{"type", "gradient"}}, "Gradient id not found."},
        {{{"color", "#fff"}}, "Unsupported paint type."},
        {3, "Paint value must be string or object."},
        {json::array(), "Paint value must be string or object."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PaintOf(c.value, &icon.document), c.expected) << c.value.dump();
    // An ordinal can only be turned into an id through a document, so a null one is refused with a
    // message of its own.
    EXPECT_EQ(PaintOf({{"type", "gradient"}, {"ordinal", gradient}}, nullptr), "No document loaded.");
}

// "name=value;" per entry, or the message.
std::string StyleOf(const json& style, bool allowMiterLimit = true)
{
    std::vector<sw::AttributePatch> patch;
    std::string message;
    // No document is passed, which is enough as long as no style in these cases names a gradient
    // by ordinal.
    if (!swmcp::ReadCreateStyleArguments(style, nullptr, allowMiterLimit, patch, message))
        return message;
    std::string text;
    // Entries are joined in the order they come, so the comparisons check the order of the patch
    // as well as its values.
    for (const sw::AttributePatch& entry : patch)
        text += entry.name + "=" + entry.value + ";";
    return text;
}

TEST_F(PaintStyleArguments, StyleObjectsInNameOrder)
{
    struct Case {
        json style;
        std::string expected;
    };
    // The json library keeps object keys sorted, so the order in which a row is written does not
    // matter: opacity, fillRule, stroke come out as fill-rule, opacity, stroke. A null value
    // yields no entry. The fill rule is trimmed and lowercased, 0.5 loses its leading zero, and
    // true passes as plain text because the reader does not ask for a number.
    const Case cases[] = {
        {{{"strokeWidth", 1.5}, {"fillRule", nullptr}, {"fill", nullptr}}, "stroke-width=1.5;"},
        {{{"strokeWidth", true}}, "stroke-width=true;"},
        {{{"opacity", 0.5}, {"fillRule", " EvenOdd "}, {"stroke", {{"type", "none"}}}},
         "fill-rule=evenodd;opacity=.5;stroke=none;"},
        {{{"strokeMiterlimit", 4}}, "stroke-miterlimit=4;"},
        {{{"dash", "1 2"}}, "Unsupported style property."},
        {{{"opacity", json::object()}}, "Invalid style value."},
        // fillOpacity comes before stroke in byte order, so its refusal wins.
        {{{"stroke", {{"type", "plaid"}}}, {"fillOpacity", json::object()}}, "Invalid style value."},
        {json::array(), "style must be an object."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StyleOf(c.style), c.expected) << c.style.dump();
    // With the flag off, a property that is otherwise known gets the same refusal as an unknown
    // one such as dash.
    EXPECT_EQ(StyleOf({{"strokeMiterlimit", 4}}, false), "Unsupported style property.");
}

TEST_F(PaintStyleArguments, OptionColoursAsPaintText)
{
    sw::GradientData named;
    named.id = "g1";
    const sw::GradientData unnamed;
    struct Case {
        sw::Colour colour;
        const sw::GradientData* gradient;
        const char* expected;
    };
    // The gradient matters only for the gradient marker, and one without an id gives "none", since
    // there is nothing to refer to. Opaque colours take six digits: 255, 10, 171 is FF, 0A, AB.
    // Otherwise alpha follows as a fourth pair: 128 is 80.
    const Case cases[] = {
        {sw::kNoPaintColour, &named, "none"},
        {sw::kCurrentColorMarker, &named, "currentColor"},
        {sw::kGradientMarker, &named, "url(#g1)"},
        {sw::kGradientMarker, &unnamed, "none"},
        {sw::Colour(255, 10, 171), &named, "#FF0AAB"},
        {sw::Colour(1, 2, 3, 128), &named, "#01020380"},
        {sw::Colour(), &named, "none"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(swmcp::PaintToText(c.colour, *c.gradient), c.expected) << c.expected;
}

TEST_F(PaintStyleArguments, LineKeywords)
{
    struct Case {
        const char* text;
        bool cap;
        int value;  // -1: not a keyword
    };
    // Matching is case sensitive, and each list knows only its own words: "miter" is no cap, while
    // "round" is 1 in both.
    const Case cases[] = {
        {"butt", true, 0},    {"round", true, 1},  {"square", true, 2}, {"Round", true, -1}, {"miter", true, -1},
        {"miter", false, 0},  {"round", false, 1}, {"bevel", false, 2}, {"Bevel", false, -1}, {"", false, -1},
    };
    for (const Case& c : cases) {
        int value = -1;
        const bool found = c.cap ? swmcp::ParseLineCap(c.text, value) : swmcp::ParseLineJoin(c.text, value);
        // The returned flag decides, so whatever a refused parse leaves in value has no effect on
        // the result.
        EXPECT_EQ(found ? value : -1, c.value) << c.text;
    }
    // 7 lies outside the three cap values 0 to 2, whereas 2 is the last valid join.
    swstyles::CurrentDrawingOptions().lineCap = 7;
    swstyles::CurrentDrawingOptions().lineJoin = 2;
    EXPECT_EQ(swmcp::LineCapKeyword(), "butt") << "an unknown option value reads as the first";
    EXPECT_EQ(swmcp::LineJoinKeyword(), "bevel");
}

TEST_F(PaintStyleArguments, NewShapeStyleFollowsTheOptions)
{
    std::vector<sw::AttributePatch> patch;
    swmcp::MakeCreateStyle(patch);
    std::string text;
    for (const sw::AttributePatch& entry : patch)
        text += entry.name + "=" + entry.value + ";";
    // Full opacity is the default and adds no entry, so this list has none.
    EXPECT_EQ(text, "fill=#FFFFFF;stroke=#000000;stroke-width=1;stroke-linecap=butt;stroke-linejoin=miter;");

    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    // A width of 0 drops only the stroke-width entry; the stroke colour, cap and join stay.
    // Opacity is held in percent, so 35 becomes .35, and its entry comes last.
    options.strokeWidth = 0;
    options.opacity = 35;
    options.fillColour = sw::kCurrentColorMarker;
    options.lineCap = 1;
    // Patch and text are both emptied, so the second comparison sees only what the changed options
    // give.
    patch.clear();
    swmcp::MakeCreateStyle(patch);
    text.clear();
    for (const sw::AttributePatch& entry : patch)
        text += entry.name + "=" + entry.value + ";";
    EXPECT_EQ(text, "fill=currentColor;stroke=#000000;stroke-linecap=round;stroke-linejoin=miter;opacity=.35;");
}

TEST_F(PaintStyleArguments, PaintBecomesTheDrawingOption)
{
    ToolsIcon icon(kPaintArtwork);
    ASSERT_TRUE(icon.loaded);
    // This is a reference to the live options, so the effect of a call can be read from it
    // straight away.
    swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
    struct Case {
        const char* paint;
        bool stroke;
        sw::Colour colour;
    };
    // Text that is no colour does not fail the call; it stores the default colour. Empty text
    // follows the SVG initial values, black for a fill and none for a stroke. The blue row must
    // stay the last fill row, because the stored setting checked after the loop is the one it
    // writes.
    const Case cases[] = {
        {"none", false, sw::kNoPaintColour},
        {"currentColor", true, sw::kCurrentColorMarker},
        {"currentcolor", false, sw::Colour()},  // colour text that is no colour
        {"", false, sw::Colour(0, 0, 0, 255)},
        {"", true, sw::kNoPaintColour},
        {"#FF000080", true, sw::Colour()},  // the paint reader takes six digits only
        {"rgba(0, 0, 255, 1)", false, sw::Colour(0, 0, 255, 255)},
    };
    std::string message;
    for (const Case& c : cases) {
        ASSERT_TRUE(swmcp::ResolvePaintForDocument(nullptr, c.paint, c.stroke, &icon.document, message)) << c.paint;
        EXPECT_EQ(c.stroke ? options.strokeColour : options.fillColour, c.colour) << c.paint;
    }
    // Blue 255 and alpha 255: 255 * 65536 + 255 * 16777216.
    EXPECT_EQ(store.values["Options/GlobalFillColor"], "4294901760");

    // The id is what stands between "url(#" and the closing bracket; text after the bracket is
    // ignored.
    ASSERT_TRUE(swmcp::ResolvePaintForDocument(nullptr, "url(#lg) trailing", true, &icon.document, message));
    EXPECT_EQ(options.strokeColour, sw::kGradientMarker);
    EXPECT_EQ(options.strokeGradient.id, "lg");
    EXPECT_EQ(options.strokeGradient.stops.size(), 2u);
    // The stored marker and gradient together give back the reference without its trailing text.
    EXPECT_EQ(swmcp::PaintToText(options.strokeColour, options.strokeGradient), "url(#lg)");
    EXPECT_NE(store.values["Options/GlobalStrokeGradient"].find("lg"), std::string::npos);

    // Refusals change nothing: options, settings.
    const sw::Colour fill = options.fillColour;
    // This and the colour above are copies. References would follow a change and hide it from the
    // comparison at the end.
    const std::map<std::string, std::string> written = store.values;
    // The rows fail at successive stages: no closing bracket, an empty id, an id not in the
    // document, an element that is no gradient, and a sound reference without a document.
    const struct {
        const char* paint;
        const qvSvgDocument* document;
        const char* message;
    } refusals[] = {
        {"url(#lg", &icon.document, "Invalid gradient reference."},
        {"url(#)", &icon.document, "Invalid gradient reference."},
        {"url(#missing)", &icon.document, "Gradient not found."},
        {"url(#a)", &icon.document, "Failed to parse gradient."},
        {"url(#lg)", nullptr, "No document loaded."},
    };
    for (const auto& refusal : refusals) {
        EXPECT_FALSE(swmcp::ResolvePaintForDocument(nullptr, refusal.paint, false, refusal.document, message));
        EXPECT_EQ(message, refusal.message) << refusal.paint;
    }
    // Comparing the fill is enough, since the refused calls all asked for a fill.
    EXPECT_EQ(options.fillColour, fill);
    EXPECT_EQ(store.values, written);
}

TEST_F(PaintStyleArguments, StyleTargetsFromTheRequestOrTheSelection)
{
    ToolsIcon icon(kPaintArtwork);
    ASSERT_TRUE(icon.loaded);
    std::vector<wxlunasvg::Element> targets;
    std::string message;
    // b is selected twice; it must appear once, at its first place, so the targets are b and then
    // a.
    icon.Select({"b", "a", "b"});
    ASSERT_TRUE(swmcp::ResolveStyleTargets(json::object(), &icon.document, targets, message));
    ASSERT_EQ(targets.size(), 2u) << "each selected element once";
    EXPECT_EQ(targets[0].getAttribute("id"), "b");
    // The vector still holds the two elements of the previous call, so this also shows that old
    // targets are cleared.
    ASSERT_TRUE(swmcp::ResolveStyleTargets(json::object(), nullptr, targets, message));
    EXPECT_TRUE(targets.empty()) << "no document: no targets, no refusal";
    // Targets in the request replace the selection, which is still b and a here.
    ASSERT_TRUE(swmcp::ResolveStyleTargets({{"targets", {{{"id", "c"}}}}}, &icon.document, targets, message));
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_EQ(targets[0].getAttribute("id"), "c");
    // Without a document, a named target is refused, unlike the selection, which just comes out
    // empty.
    EXPECT_FALSE(swmcp::ResolveStyleTargets({{"target", {{"id", "c"}}}}, nullptr, targets, message));
    EXPECT_EQ(message, "No document loaded.");
    // An empty list is refused and does not fall back to the selection.
    EXPECT_FALSE(swmcp::ResolveStyleTargets({{"targets", json::array()}}, &icon.document, targets, message));
    EXPECT_EQ(message, "No target elements.");
}

TEST_F(PaintStyleArguments, PatchOfSeveralTargetsIsOneStep)
{
    ToolsIcon icon(kPaintArtwork);
    ASSERT_TRUE(icon.loaded);
    sw::CommandHistory history;
    const std::vector<wxlunasvg::Element> three = {icon.byId("a"), icon.byId("b"), icon.byId("c")};
    std::string message;
    ASSERT_TRUE(swmcp::ApplyStylePatch(history, &icon.document, three, {{"fill", "url(#lg)"}}, message)) << message;
    EXPECT_FALSE(history.HasOpenTransaction());
    // Three elements were changed, yet one undo must take back all of them.
    EXPECT_EQ(history.UndoCount(), 1u);
    for (const char* id : {"a", "b", "c"})
        EXPECT_EQ(icon.byId(id).getAttribute("fill"), "url(#lg)") << id;
    history.Undo();
    EXPECT_EQ(icon.byId("a").getAttribute("fill"), "#0f0");
    EXPECT_FALSE(icon.byId("b").hasAttribute("fill"));

    ASSERT_TRUE(swmcp::ApplyStylePatch(history, &icon.document, {icon.byId("b")}, {{"opacity", 0.5}}, message));
    EXPECT_EQ(icon.byId("b").getAttribute("opacity"), ".5");
    // The undo brought the count back to zero, so the one step counted here is the opacity change.
    EXPECT_EQ(history.UndoCount(), 1u);

    // Inside a client's transaction the commands join it.
    ASSERT_TRUE(history.BeginTransaction("tx-client", "client"));
    ASSERT_TRUE(swmcp::ApplyStylePatch(history, &icon.document, three, {{"stroke", "#123456"}}, message));
    // The call must neither commit nor replace the client's transaction, or the client's own
    // commit below would fail.
    EXPECT_EQ(history.GetTransactionName(), "tx-client");
    ASSERT_TRUE(history.CommitTransaction("tx-client"));

    // A reader refusal submits nothing; so does an empty target list.
    const std::size_t steps = history.UndoCount();
    EXPECT_FALSE(swmcp::ApplyStylePatch(history, &icon.document, three, {{"strokeMiterlimit", json::array()}},
                                        message));
    EXPECT_EQ(message, "Invalid style value.");
    // dash is not a supported property, yet the call succeeds: with no targets the style is not
    // refused.
    EXPECT_TRUE(swmcp::ApplyStylePatch(history, &icon.document, {}, {{"dash", 1}}, message));
    EXPECT_EQ(history.UndoCount(), steps);
}

TEST_F(PaintStyleArguments, ACommandThatThrowsLeavesNoTransactionBehind)
{
    ToolsIcon icon(kPaintArtwork);
    ASSERT_TRUE(icon.loaded);
    sw::CommandHistory history;
    // Three targets make the call open its own transaction, which is what has to be gone after the
    // failure.
    const std::vector<wxlunasvg::Element> three = {icon.byId("a"), icon.byId("b"), icon.byId("c")};
    std::string message;
    // A stroke width no saved file can hold fails the step that writes it.
    EXPECT_ANY_THROW(
        swmcp::ApplyStylePatch(history, &icon.document, three, {{"fill", "#abcdef"}, {"strokeWidth", "1e999"}},
                               message));
    EXPECT_FALSE(history.HasOpenTransaction()) << "the tool's own transaction is rolled back";
    // Rolled back work must not remain as a step that the user could undo.
    EXPECT_EQ(history.UndoCount(), 0u);
    // b and c had no fill before, so the attribute must be absent; a had one, so its old value is
    // checked separately.
    for (const char* id : {"b", "c"})
        EXPECT_FALSE(icon.byId(id).hasAttribute("fill")) << id;
    EXPECT_EQ(icon.byId("a").getAttribute("fill"), "#0f0");
}

}  // namespace
