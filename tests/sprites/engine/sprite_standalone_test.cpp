// One sprite icon as a standalone SVG: the strict number readers, the style
// sheet folded into attributes, the origin moved, the flattening of
// transforms, strokes and nested viewports, the root appearance, and the
// number formatting of the written code.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteFlatten.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "svg/validation/SourceHelpers.h"

using namespace swsprite;

namespace {

// The start tag is left open on purpose: a caller appends its body and the closing tag. The 24 by
// 24 viewBox starts at zero, so origin moving leaves bodies built on it alone.
const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

// Gathers the three results of one flattening run so a test can check them together. The state has
// no initial value and is meaningful only once Flatten has assigned it.
struct Flattened {
    sw::IconExplorerBatchItemState state;
    std::string text;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
};

// Wraps the body in the shared root, so callers pass only the root's children. Line breaks or
// spaces added here would break the refusal test, which compares the returned text with this exact
// concatenation.
Flattened Flatten(const std::string& body)
{
    Flattened result;
    result.state = FlattenSpriteIconSvg(wxString(), kOpen + body + "</svg>", result.text, result.diagnostics);
    return result;
}

// Unlike Flatten, this takes a whole document including its root. A refusal comes back as an empty
// string, so tests check empty() instead of a separate flag. With normalize set, the viewport is
// also moved to the origin.
std::string Standalone(const std::string& body, bool normalize, wxString* error = nullptr)
{
    wxString out;
    wxString message;
    const bool ok = BuildStandaloneEntrySvg(wxString::FromUTF8(body), out, &message, normalize);
    // The message is copied on success as well as on failure, so a wxString reused across calls
    // holds the outcome of the latest call only.
    if (error)
        *error = message;
    return ok ? sw::ToUtf8(out) : std::string();
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

TEST(SvgNumbers, ReadStrictlyAndWithoutTheLocale)
{
    struct Case {
        const char* text;
        // The px and percent flags say which unit suffix the reader may accept in this call; the
        // same "12px" is read as 12 with px set and refused without it.
        bool px;
        bool percent;
        bool ok;
        double value;
    };
    // Outer blanks are allowed, but not a blank between number and unit, as "5 %" shows. A
    // percentage is divided by 100, so "50%" gives 0.5. Both 1e39 and 1e-50 fit a double yet lie
    // outside single precision range, and they are refused. A nonzero value that would vanish,
    // such as 1e-400, is refused too, while 0e-400 is a true zero and passes.
    const Case cases[] = {
        {" 12.5 ", false, false, true, 12.5}, {"1.", false, false, true, 1},   {".5", false, false, true, 0.5},
        {"+.5e-2", false, false, true, 0.005}, {"0e-400", false, false, true, 0}, {"-0", false, false, true, 0},
        {".", false, false, false, 0},        {"1e", false, false, false, 0},   {"5 %", false, true, false, 0},
        {"1,5", false, false, false, 0},      {"1e39", false, false, false, 0}, {"1e-50", false, false, false, 0},
        {"1e-400", false, false, false, 0},   {"12px", true, false, true, 12},  {"12px", false, false, false, 0},
        {"px", true, false, false, 0},        {"50%", false, true, true, 0.5},  {"0x10", false, false, false, 0},
        {"inf", false, false, false, 0},      {"nan", false, false, false, 0},
    };
    for (const Case& c : cases) {
        // No expected value is -1, so a reader that reports success without storing a result fails
        // the comparison below.
        double value = -1;
        EXPECT_EQ(swsvg::ParseSvgNumber(c.text, value, c.px, c.percent), c.ok) << c.text;
        if (c.ok) {
            // The value is compared only after success; what a refused text leaves in it is not
            // part of the contract tested here. This comparison treats -0 and 0 as equal.
            EXPECT_DOUBLE_EQ(value, c.value) << c.text;
        }
    }
    struct ListCase {
        const char* text;
        bool ok;
        std::vector<double> values;
    };
    // One comma with optional blanks around it separates two numbers, and a sign can start the
    // next one, so "10-5" is 10 and -5. A blank list succeeds with no values, but a leading,
    // doubled or trailing comma fails. "1.5.5" fails here although path rounding below splits it
    // into two numbers.
    const ListCase lists[] = {
        {"0 0 24 24", true, {0, 0, 24, 24}}, {"0,0,24,24", true, {0, 0, 24, 24}}, {"0, 0 ,24 24", true, {0, 0, 24, 24}},
        {"10-5", true, {10, -5}},            {"   ", true, {}},                    {"1,,2", false, {}},
        {",1", false, {}},                   {"1,", false, {}},                    {"1, ", false, {}},
        {"1.5.5", false, {}},
    };
    for (const ListCase& c : lists) {
        std::vector<double> values;
        EXPECT_EQ(swsvg::ParseSvgNumberList(c.text, values), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(values, c.values) << c.text;
        }
    }
    // Matching is exact: case, a namespace prefix and a trailing blank each prevent a match, so
    // callers must pass the bare local name.
    for (const char* name : {"Path", "g", "svg:path", "polyline "}) {
        EXPECT_FALSE(swsvg::IsBasicShapeElementName(name)) << name;
    }
    EXPECT_TRUE(swsvg::IsBasicShapeElementName("polyline"));
}

TEST(SvgNumbers, AHundredThousandDigitNumberIsReadWithoutRecursion)
{
    // As an integer this is about 7.8e99999, far beyond a double. The length also exposes any
    // reader that recurses once per digit, because it would exhaust the stack.
    const std::string digits(100000, '7');
    std::vector<double> values;
    EXPECT_FALSE(swsvg::ParseSvgNumberList("0 0 " + digits + " 24", values));
    // Rounding has no error result, so an unrepresentable number is reported by an exception that
    // callers must be ready for.
    EXPECT_THROW(RoundSvgNumbersInText("0 0 " + digits + " 24", 2), std::runtime_error);
    // The same digits behind "0." are in range: 0.777... rounds to 0.78. It is the value that
    // causes a refusal, not the length of the text.
    EXPECT_EQ(RoundSvgNumbersInText("0." + digits, 2), "0.78");
    wxString error;
    EXPECT_TRUE(Standalone("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + digits +
                               " 24\"><rect width=\"2\" height=\"2\"/></svg>",
                           true, &error)
                    .empty());
    EXPECT_EQ(error, "The mapped editor projection has no finite positive logical viewBox.");
}

TEST(StandaloneFormatting, RoundsNumbersAndKeepsSeparatorsAndArcFlags)
{
    struct Case {
        const char* in;
        unsigned places;
        // Path mode is needed because path data may run numbers and arc flags together, which
        // cannot be told apart without knowing the current command.
        bool path;
        const char* out;
    };
    // Trailing zeros go, and a negative value that rounds to zero loses its sign. "M1.5.5" holds
    // 1.5 and .5, so a space has to be inserted once the second gains its leading zero. In
    // "1110.005" the first two digits are arc flags and the number is 10.005, giving "1110.01";
    // reading it as one number would destroy the arc. Existing commas and spaces stay as they are.
    const Case cases[] = {
        {"1.2500", 2, false, "1.25"},
        {"3.000", 2, false, "3"},
        {"-0.001", 2, false, "0"},
        {"1e3", 2, false, "1000"},
        {"matrix(1,0,0,1,10.126,4)", 2, false, "matrix(1,0,0,1,10.13,4)"},
        {"M1.5.5", 2, true, "M1.5 0.5"},
        {"M0 0A1 1 0 01 10 10", 2, true, "M0 0A1 1 0 01 10 10"},
        {"M0 0a1.234 1.234 0 1110.005 10", 2, true, "M0 0a1.23 1.23 0 1110.01 10"},
        // Fixed notation rounds a half to even, as the classic stream does.
        {"M1.5.5", 0, true, "M2 0"},
        {"M0-1.25L-2.25 3", 1, true, "M0 -1.2L-2.2 3"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundSvgNumbersInText(c.in, c.places, c.path), c.out) << c.in;
    }
    EXPECT_EQ(FormatSvgNumber(20), "20");
    // These 17 significant digits are enough to read the identical double back. This formatter
    // preserves values, including the sign of negative zero, whereas the rounding above drops that
    // sign.
    EXPECT_EQ(FormatSvgNumber(0.1), "0.10000000000000001");
    EXPECT_EQ(FormatSvgNumber(-0.0), "-0");
}

TEST(StandaloneEntry, FoldsClassesInSheetOrderAndRefusesImportantDeclarations)
{
    const std::string sheet = "<style>.a{fill:red}.b{fill:blue}.c{stroke:green}</style>";
    // Both rules set fill and have equal weight, so the later one in the sheet wins. The class
    // attribute names them in the opposite order to show that its order does not count.
    const std::string out = Standalone(kOpen + sheet + "<rect class=\"b a\" width=\"4\" height=\"4\"/></svg>", false);
    EXPECT_TRUE(Contains(out, "fill=\"blue\"")) << out;
    EXPECT_FALSE(Contains(out, "class=")) << out;
    EXPECT_FALSE(Contains(out, "<style")) << out;
    // An explicit overflow on the root is part of the written result, although the source does not
    // have one.
    EXPECT_TRUE(Contains(out, "overflow=\"hidden\"")) << out;

    wxString error;
    EXPECT_TRUE(Standalone(kOpen + "<style>.a{fill:red !important}</style><rect class=\"a\" width=\"4\" height=\"4\"/></svg>",
                           false, &error)
                    .empty());
    EXPECT_EQ(error, "Important CSS declarations cannot be flattened safely.");
    // A rule nobody uses is never looked at.
    EXPECT_FALSE(Standalone(kOpen + "<style>.a{fill:red !important}</style><rect width=\"4\" height=\"4\"/></svg>", false)
                     .empty());
    EXPECT_TRUE(Standalone("", false, &error).empty());
    EXPECT_EQ(error, "The qualified sprite projection exceeds the bounded source size.");
}

TEST(StandaloneEntry, ElementBudgetHoldsAtTwentyThousand)
{
    // The root and the rect already count as two elements, so the loop starts at 2 and the
    // argument is the exact total. For 20000 it adds 19998 groups; another start value would shift
    // the limit being tested.
    const auto build = [](std::size_t elements) {
        std::string text = kOpen + "<rect width=\"4\" height=\"4\"/>";
        for (std::size_t i = 2; i < elements; ++i)
            text += "<g/>";
        return text + "</svg>";
    };
    wxString error;
    // The limit is inclusive: exactly 20000 elements still export, and one more is refused.
    EXPECT_FALSE(Standalone(build(20000), false, &error).empty()) << error;
    EXPECT_TRUE(Standalone(build(20001), false, &error).empty());
    EXPECT_EQ(error, "Standalone export exceeds the element budget.");
}

TEST(StandaloneEntry, MovesTheViewportToTheOrigin)
{
    // The body closes the root itself because each call below supplies a start tag with a
    // different viewBox.
    const std::string body = "<rect x=\"-2\" y=\"1\" width=\"4\" height=\"4\"/></svg>";
    const std::string moved = Standalone("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"-2 0 24 24\">" + body, true);
    EXPECT_TRUE(Contains(moved, "viewBox=\"0 0 24 24\"")) << moved;
    // The viewBox starts at x = -2, so x becomes -2 - (-2) = 0, while y stays 1 because the
    // vertical origin was already zero. The changed attribute order shows that the rect was
    // written anew.
    EXPECT_TRUE(Contains(moved, "<rect height=\"4\" width=\"4\" x=\"0\" y=\"1\"/>")) << moved;
    const std::string kept = Standalone("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0,0,24,24\">" + body, true);
    // With the origin already at zero nothing is rewritten, even with normalize set: the negative
    // x, the attribute order and the commas in the viewBox all survive.
    EXPECT_TRUE(Contains(kept, "<rect x=\"-2\" y=\"1\"")) << kept;
    EXPECT_TRUE(Contains(kept, "viewBox=\"0,0,24,24\"")) << kept;
    wxString error;
    EXPECT_TRUE(Standalone("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24\">" + body, true, &error).empty());
    EXPECT_EQ(error, "The mapped editor projection has no finite positive logical viewBox.");
}

TEST(SpriteFlatten, MapsPrimitivesStrokesAndViewports)
{
    struct Case {
        const char* name;
        std::string body;
        // These are plain substrings of the output, so attribute order and number spelling matter;
        // a change in how the flattener writes attributes shows up here.
        std::vector<std::string> present;
        // These must not occur anywhere in the output. In the clipped stroke case, "-5" and "15,"
        // are the path's old end points, whose absence shows that the outline was cut at the
        // viewport.
        std::vector<std::string> absent;
    };
    // Shapes keep their element where the transform permits it. The mirror maps x to 10 - x, so
    // edges 1 and 4 become 9 and 6 and the rect starts at 6. A uniform scale of 3 turns stroke
    // width 2 into 6 and dashes 1 2 into 3 6. Under scale(2,1) no single stroke width fits both
    // directions, so the stroke becomes a filled outline beside the fill. The crossing stroke
    // covers y 4 to 6 and ends at x 0 and 10. Group opacity stays on the group, since applying it
    // per shape would alter overlaps.
    const std::vector<Case> cases = {
        {"axis scale turns a circle into an ellipse",
         "<g transform=\"scale(2,3)\"><circle cx=\"2\" cy=\"2\" r=\"1\"/></g>",
         {"<ellipse cx=\"4\" cy=\"6\" rx=\"2\" ry=\"3\"/>"},
         {"<g", "transform"}},
        {"uniform scale keeps a circle",
         "<g transform=\"scale(2)\"><circle cx=\"2\" cy=\"2\" r=\"1\"/></g>",
         {"<circle cx=\"4\" cy=\"4\" r=\"2\"/>"},
         {}},
        {"rotation makes a path", "<g transform=\"rotate(30)\"><circle cx=\"2\" cy=\"2\" r=\"1\"/></g>", {"<path d=\"M"}, {"<circle"}},
        {"mirrored rect keeps its form",
         "<g transform=\"matrix(-1 0 0 1 10 0)\"><rect x=\"1\" y=\"2\" width=\"3\" height=\"4\"/></g>",
         {"<rect height=\"4\" width=\"3\" x=\"6\" y=\"2\"/>"},
         {}},
        {"uniform scale scales the stroke and its dashes",
         "<g transform=\"scale(3)\"><path d=\"M0 0L4 0\" stroke=\"red\" stroke-width=\"2\" stroke-dasharray=\"1 2\"/></g>",
         {"stroke-width=\"6\"", "stroke-dasharray=\"3 6\"", "d=\"M0,0L12,0\""},
         {}},
        {"non-uniform scale outlines a stroked rect",
         "<g transform=\"scale(2,1)\"><rect x=\"1\" y=\"1\" width=\"4\" height=\"4\" fill=\"blue\" stroke=\"red\"/></g>",
         {"<rect height=\"4\" width=\"8\" x=\"2\" y=\"1\" fill=\"blue\"/>", "fill=\"red\""},
         {"stroke=\"red\""}},
        {"a dashed circle is always outlined",
         "<circle cx=\"12\" cy=\"12\" r=\"5\" fill=\"none\" stroke=\"red\" stroke-dasharray=\"2 2\"/>",
         {"<path", "fill=\"red\""},
         {"<circle", "stroke-dasharray"}},
        {"a shape outside its nested viewport is emptied",
         "<svg x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"><rect x=\"20\" y=\"20\" width=\"5\" "
         "height=\"5\"/></svg>",
         {"<path d=\"\"/>"},
         {"<svg x=", "<rect"}},
        {"a stroke crossing its viewport edge is outlined and clipped",
         "<svg x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"><path d=\"M-5 5L15 5\" fill=\"none\" "
         "stroke=\"red\" stroke-width=\"2\"/></svg>",
         {"fill=\"red\"", "10,6", "0,4"},
         {"stroke=\"red\"", "-5", "15,"}},
        // A round join keeps the model's stroke box at half the width.
        {"a stroke inside its viewport is kept",
         "<svg x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\"><path d=\"M2 5L8 5\" fill=\"none\" "
         "stroke=\"red\" stroke-width=\"2\" stroke-linejoin=\"round\"/></svg>",
         {"stroke=\"red\"", "stroke-width=\"2\"", "d=\"M2,5L8,5\""},
         {}},
        {"group presentation moves onto the shapes",
         "<g fill=\"green\" display=\"none\"><rect width=\"4\" height=\"4\"/></g><g opacity=\"0.5\"><rect width=\"2\" "
         "height=\"2\"/></g>",
         {"<rect width=\"4\" height=\"4\" display=\"none\" fill=\"green\"/>", "<g opacity=\"0.5\">"},
         {"<g fill"}},
    };
    for (const Case& c : cases) {
        const Flattened result = Flatten(c.body);
        // The assertion ends the whole test, because text from a refused run is the unflattened
        // input and would only cause misleading substring failures.
        ASSERT_EQ(result.state, sw::IconExplorerBatchItemState::changed)
            << c.name << ": " << (result.diagnostics.empty() ? std::string() : result.diagnostics.back().message);
        for (const std::string& part : c.present) {
            EXPECT_TRUE(Contains(result.text, part)) << c.name << ": " << part << "\n" << result.text;
        }
        for (const std::string& part : c.absent)
            EXPECT_FALSE(Contains(result.text, part)) << c.name << ": " << part << "\n" << result.text;
    }
}

TEST(SpriteFlatten, EveryRefusalAddsExactlyOneDiagnostic)
{
    struct Case {
        std::string body;
        // A null message means that only the state, the code and the single diagnostic are checked
        // for that case, not the wording.
        const char* message;
    };
    const Case cases[] = {
        {"<rect width=\"0\" height=\"4\"/>", "Dormant SVG geometry cannot be flattened without losing its authored shape."},
        {"<g transform=\"scale(2,1)\"><path d=\"M0 0L4 0\" stroke=\"url(#missing)\"/></g>", nullptr},
        {"<svg x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\" overflow=\"auto\"><rect width=\"2\" "
         "height=\"2\"/></svg>",
         "Only hidden or visible viewport clipping can be flattened."},
    };
    for (const Case& c : cases) {
        const Flattened result = Flatten(c.body);
        EXPECT_EQ(result.state, sw::IconExplorerBatchItemState::unsupported) << c.body;
        // This must be an assertion, since the checks after it read the first diagnostic and would
        // go out of bounds on an empty list.
        ASSERT_EQ(result.diagnostics.size(), 1u) << c.body;
        EXPECT_EQ(result.diagnostics[0].code, "sprite_flatten_unsupported");
        if (c.message) {
            EXPECT_EQ(result.diagnostics[0].message, c.message);
        }
        // A refusal hands back the input byte for byte, so a caller never receives a half
        // flattened icon.
        EXPECT_EQ(result.text, kOpen + c.body + "</svg>");
    }
    // An empty path passes the dormant check and keeps its empty data.
    const Flattened empty = Flatten("<path d=\"\"/>");
    EXPECT_NE(empty.state, sw::IconExplorerBatchItemState::unsupported);
}

TEST(StandaloneEntry, ResolvedAppearanceWrapsARootOpacityAndLeavesNoContainers)
{
    // Entries are numbered in document order: base is 0, faded 1 and inherit 2. The circle of
    // radius 30 covers its whole nested 24 by 24 viewport, whose corners are only about 17 from
    // the centre, so resolving it requires real clipping.
    const std::string sprite =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
        "<symbol id=\"base\" viewBox=\"0 0 24 24\"><rect x=\"2\" y=\"2\" width=\"8\" height=\"8\"/></symbol>"
        "<symbol id=\"faded\" viewBox=\"0 0 24 24\" opacity=\"0.5\"><title>Faded</title>"
        "<use href=\"#base\" x=\"4\"/><svg x=\"12\" y=\"0\" width=\"12\" height=\"12\" viewBox=\"0 0 24 24\">"
        "<circle cx=\"12\" cy=\"12\" r=\"30\"/></svg></symbol>"
        "<symbol id=\"inherit\" viewBox=\"0 0 24 24\" opacity=\"inherit\"><rect width=\"2\" height=\"2\"/></symbol>"
        "</svg>";
    Source source;
    wxString error;
    ASSERT_EQ(source.Load(wxString::FromUTF8(sprite), &error), Source::LoadResult::Loaded) << error;
    wxString out;
    ASSERT_TRUE(source.ResolveEntryAppearance(1, out, &error, false)) << error;
    wxXmlDocument document;
    const std::string text = sw::ToUtf8(out);
    ASSERT_TRUE(Contains(text, "<svg")) << text;
    EXPECT_FALSE(Contains(text, "<use")) << text;
    EXPECT_FALSE(Contains(text, "<symbol")) << text;
    EXPECT_FALSE(Contains(text, "clipPath")) << text;
    // The first and the last svg start tag being the same one proves that the nested viewport was
    // dissolved and only the root remains.
    EXPECT_EQ(text.find("<svg"), text.rfind("<svg")) << text;
    const std::size_t group = text.rfind("<g opacity=\"0.5\">");
    ASSERT_NE(group, std::string::npos) << text;
    // The title stays outside the opacity group, ahead of it, so that it remains the root's own
    // title.
    EXPECT_LT(text.find("<title>"), group);
    // The group must close directly before the root, so it wraps all the drawing. The comparison
    // at the end adds 1 when the text ends in a newline and 0 otherwise, which allows both
    // endings.
    EXPECT_EQ(text.find("</g></svg>"), text.size() - std::string("</g></svg>").size() - (text.back() == '\n'));

    EXPECT_FALSE(source.ResolveEntryAppearance(2, out, &error, false));
    EXPECT_EQ(error, "An inherited root opacity requires an explicit appearance before standalone export.");

    SvgCodeFormatOptions options;
    // Six is the first value above the permitted 0 to 5 and must be refused, not clamped.
    options.decimalPlaces = 6;
    EXPECT_FALSE(source.FormatStandaloneEntrySvg(0, out, &error, options));
    EXPECT_EQ(error, "SVG formatting requires 0 to 5 decimal places and 1 to 8 indentation spaces.");
    options.decimalPlaces = 2;
    options.writeGeneratorComment = true;
    ASSERT_TRUE(source.FormatStandaloneEntrySvg(0, out, &error, options)) << error;
    const std::string formatted = sw::ToUtf8(out);
    // The generator comment comes directly after the XML declaration, because nothing may precede
    // that declaration in a well-formed document.
    EXPECT_NE(formatted.find("?>\n<!-- Created with: Quorvel Shapewright"), std::string::npos) << formatted;
}

// "No rounding" (-1) keeps every number of a standalone icon as the sprite
// holds it; at 0 places the same icon comes out in whole numbers.
TEST(SpriteStandalone, UnroundedExportKeepsEveryNumber)
{
    const std::string sprite =
        "<svg xmlns=\"http://www.w3.org/2000/svg\">"
        "<symbol id=\"ambulance\" viewBox=\"0 0 24 24\"><path d=\"M10.1 10.2h4.05a1 1 0 0 0-.684-.948z\"/>"
        "<circle cx=\"17.55\" cy=\"18.25\" r=\"2.125\"/></symbol></svg>";
    Source source;
    wxString error;
    ASSERT_EQ(source.Load(wxString::FromUTF8(sprite), &error), Source::LoadResult::Loaded) << error;
    SvgCodeFormatOptions options;
    // Zero places would turn every number into an integer, so surviving decimals prove that the
    // unrounded flag overrides this setting.
    options.decimalPlaces = 0;
    options.unrounded = true;
    wxString out;
    ASSERT_TRUE(source.FormatStandaloneEntrySvg(0, out, &error, options)) << error;
    const std::string unrounded = sw::ToUtf8(out);
    // The path as the sprite's flattening writes it, each number in its
    // shortest form: the arc became a curve, and no point moved.
    for (const char* kept : {"M10.1,10.2L", "Z\"", "17.55", "18.25", "2.125"})
        EXPECT_TRUE(Contains(unrounded, kept)) << kept << "\n" << unrounded;
    // This is what 10.1 looks like after being stored in single precision and printed with double
    // precision digits. Its absence shows that the shortest form is chosen for the precision the
    // value was held in.
    EXPECT_FALSE(Contains(unrounded, "10.100000381469727")) << unrounded;
    // Only the flag changes, so the zero places set earlier now take effect on the same icon.
    options.unrounded = false;
    ASSERT_TRUE(source.FormatStandaloneEntrySvg(0, out, &error, options)) << error;
    const std::string whole = sw::ToUtf8(out);
    EXPECT_FALSE(Contains(whole, "17.55")) << whole;
}
