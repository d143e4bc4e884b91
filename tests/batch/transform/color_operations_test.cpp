/*
 * Exercises the SVG colour and stroke rewriting code, from its CSS and source readers up to
 * whole-document operations. The early tests call the readers directly and pin which input they
 * accept, refuse or skip, with the message given. The later ones wrap a fragment in a root
 * element, run one operation through a small helper and compare state, first diagnostic and output
 * text byte for byte. Where a refused run's output is checked, it must equal the input.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "batch/transform/ColorOperations.h"
#include "batch/transform/PaintCss.h"

namespace color_operations_test {

using State = sw::IconExplorerBatchItemState;
using Category = sw::IconExplorerBatchDiagnosticCategory;

// The root attributes are pasted directly behind the closing quote of the xmlns value, so a caller
// has to begin them with a space, as in ` onload="x()"`. Without it the root tag would no longer
// be well-formed XML.
std::string Svg(const std::string& body, const std::string& rootAttributes = {})
{
    return R"x(<svg xmlns="http://www.w3.org/2000/svg")x" + rootAttributes + ">" + body + "</svg>";
}

// Holds what one operation returned along with what it wrote through its reference parameters. The
// state starts as failed, so a run that was never assigned a result cannot pass a check for
// changed or unchanged.
struct OpRun {
    State state = State::failed;
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;

    // Only the first diagnostic is read, and an empty string stands for none. A test that cares
    // about the number of diagnostics has to check the vector itself, because further entries go
    // unnoticed here.
    std::string Message() const { return diagnostics.empty() ? std::string() : diagnostics.front().message; }
    std::string Code() const { return diagnostics.empty() ? std::string() : diagnostics.front().code; }
};

sw::IconExplorerBatchReplaceColorsOptions ReplaceOptions(sw::Colour from, sw::Colour to)
{
    sw::IconExplorerBatchReplaceColorsOptions options;
    options.sourceColor = from;
    options.replacementColor = to;
    return options;
}

// The pointer is handed on as it is. Null requests no targeting, while a list limits the change to
// the listed elements and what they contain, and also brings in the checks on the list itself.
OpRun Replace(const std::string& text, sw::Colour from, sw::Colour to, const std::vector<std::string>* ids = nullptr)
{
    OpRun run;
    run.state = sw::ReplaceSvgColors(ReplaceOptions(from, to), "a.svg", text, run.output, run.diagnostics, ids);
    return run;
}

OpRun Current(const std::string& text, sw::IconExplorerBatchCurrentColorOptions options = {})
{
    OpRun run;
    run.state = sw::ConvertToCurrentColor(options, "a.svg", text, run.output, run.diagnostics);
    return run;
}

OpRun Stroke(const std::string& text, const sw::StrokeChangeOptions& options)
{
    OpRun run;
    run.state = sw::ApplyStrokeOperation(options, "a.svg", text, run.output, run.diagnostics);
    return run;
}

constexpr sw::Colour kRed{255, 0, 0};
// This is the CSS keyword green, whose middle channel is 128. That is why replacements made with
// it appear as #008000 in the expected output and not as #00ff00, which CSS calls lime.
constexpr sw::Colour kGreen{0, 128, 0};
constexpr sw::Colour kBlue{0, 0, 255};

// Two kinds of refusal are told apart by the message: broken markup gives false with an empty
// message, while readable markup that is not supported gives false with a sentence that can be
// shown.
TEST(PaintCssReaders, PrescanRefusalsAndDoctypeBlanking)
{
    struct Case {
        std::string text;
        bool ok;
        std::string message;
    };
    const std::string doctype =
        R"x(<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd">)x";
    // The first entry passes its length because the literal holds a NUL: 5 characters, the NUL and
    // 6 more make 12. Built without the length, the string would end at the NUL and test a bare
    // opening tag instead.
    const std::vector<Case> cases = {
        {std::string("<svg>\0</svg>", 12), false, ""},
        {R"x(<!DOCTYPE svg [<!ENTITY a "b">]><svg/>)x", false,
         "External XML declarations and entity subsets are not supported."},
        {R"x(<?xml-stylesheet href="a.css"?><svg/>)x", false,
         "Processing instructions/external stylesheets are not supported."},
        {"<svg/><!DOCTYPE svg>", false, ""},
        {"<svg><!-- open</svg>", false, ""},
        {"<svg a=b/>", false, ""},
        {"<svg a/>", false, ""},
        {R"x(<?xml version="1.0" encoding="UTF-8"?>)x" + doctype + "<svg/>", true, ""},
    };
    for (const Case& c : cases) {
        std::vector<sw::SourceStartTag> tags;
        // The scan edits this argument in place, so it has to begin as a copy of the source text.
        // The original is kept apart for the comparisons.
        std::string parser = c.text;
        std::string message;
        EXPECT_EQ(sw::PrescanSvgSource(c.text, tags, parser, message), c.ok) << c.text;
        EXPECT_EQ(message, c.message) << c.text;
    }
    // The path data contains a > inside quotes, which must not be taken for the end of the tag.
    // The root uses single quotes and a space before its >, so both quote styles and trailing
    // white space are covered.
    const std::string text = doctype + R"x(<svg id='x' ><path d="M0>1"/></svg>)x";
    std::vector<sw::SourceStartTag> tags;
    std::string parser = text;
    std::string message;
    ASSERT_TRUE(sw::PrescanSvgSource(text, tags, parser, message));
    // The doctype is overwritten with the same number of spaces and not cut out. Every later
    // character therefore keeps its offset, and positions found in the blanked text are valid in
    // the source as well.
    EXPECT_EQ(parser, std::string(doctype.size(), ' ') + text.substr(doctype.size()));
    ASSERT_EQ(tags.size(), 2u);
    EXPECT_EQ(tags[1].name, "path");
    // For a self-closing tag the end offset points at the slash, not at the >. Text inserted at
    // this position lands behind the last attribute and still inside the tag.
    EXPECT_EQ(text[tags[1].tagEnd], '/');
    ASSERT_EQ(tags[0].attributes.size(), 1u);
    const sw::SourceAttribute& id = tags[0].attributes[0];
    // The value range leaves the quotes out, whereas the range from nameStart to attributeEnd
    // takes in the name, the equals sign and both quotes. The first serves to swap a value, the
    // second to remove the whole attribute.
    EXPECT_EQ(text.substr(id.valueStart, id.valueEnd - id.valueStart), "x");
    EXPECT_EQ(text.substr(id.nameStart, id.attributeEnd - id.nameStart), "id='x'");
}

// A declaration can be stored, skipped or refused. A row that is ok with zero kept is a skipped
// one: plain opacity is valid but not recorded, and fill-opacity is recorded only when the opacity
// flag is set.
TEST(PaintCssReaders, DeclarationBlocks)
{
    struct Case {
        std::string text;
        bool withOpacity;
        bool ok;
        std::string message;
        std::size_t kept;
    };
    // The important flag matters only on recorded properties, so it is refused on fill and ignored
    // on opacity. A semicolon inside a quoted url does not split the declaration, and one trailing
    // semicolon is fine while an empty declaration between two others is not.
    const std::vector<Case> cases = {
        {"FILL: Red", false, true, "", 1},
        {"fill:red;", false, true, "", 1},
        {"fill:red;;stroke:blue", false, false, "Empty CSS declarations are not supported by the SVG renderer.", 0},
        {"fill:url('a;b')", false, true, "", 1},
        {"animation-name: spin", false, false, "CSS reset/animation declarations are not supported.", 0},
        {"animation-name: spin", true, false, "CSS reset/animation declarations are not supported.", 0},
        {"opacity: 0.5", false, true, "", 0},
        {"fill-opacity: 0.5", false, true, "", 0},
        {"fill-opacity: 0.5", true, true, "", 1},
        {"fill: red !important", false, false, "Important paint declarations are not supported by the SVG renderer.",
         0},
        {"opacity: 1 !important", false, true, "", 0},
        {"fill:", false, false, "", 0},
        {"fill red", false, false, "Invalid CSS declaration.", 0},
        {"fill: rgb(1,2,3", false, false, "Unbalanced CSS declaration.", 0},
        {"fill: a{b}", false, false, "CSS escapes or nested declarations are not supported.", 0},
    };
    for (const Case& c : cases) {
        std::vector<sw::PaintDeclaration> declarations;
        std::string message;
        const bool ok = sw::ParsePaintDeclarations(c.text, declarations, message, c.withOpacity, false, nullptr);
        EXPECT_EQ(ok, c.ok) << c.text;
        // The number kept is compared only after success. In the refused rows the zero is a
        // filler, and nothing is said about what the vector holds then.
        if (ok) {
            EXPECT_EQ(declarations.size(), c.kept) << c.text;
        }
        EXPECT_EQ(message, c.message) << c.text;
    }
    std::vector<sw::PaintDeclaration> declarations;
    std::string message;
    ASSERT_TRUE(sw::ParsePaintDeclarations("FILL: Red", declarations, message, false, false, nullptr));
    // Property names are lowered and the white space around the value is removed, but the value
    // keeps its letter case, so later code still sees what was written.
    EXPECT_EQ(declarations[0].name, "fill");
    EXPECT_EQ(declarations[0].value, "Red");
}

TEST(PaintCssReaders, SelectorsAndStyleSheets)
{
    sw::SimpleSelector selector;
    ASSERT_TRUE(sw::ParseSimpleSelector("path.a.b#c", selector));
    // Specificity is packed into one integer: 10000 for an ID, 100 for each class and 1 for an
    // element name. Here one ID, two classes and one name give 10000 + 200 + 1 = 10201.
    EXPECT_EQ(selector.specificity, 10201);
    ASSERT_TRUE(sw::ParseSimpleSelector(" * ", selector));
    // The universal selector adds nothing to the weight, so any rule with a name, class or ID
    // outranks it. The spaces around it show that the selector is trimmed first.
    EXPECT_EQ(selector.specificity, 0);
    // Combinators, pseudo-classes and attribute selectors are refused and not approximated, since
    // a rule matched wrongly would give an element the wrong effective paint. A dot or hash
    // without a name behind it is refused as well.
    for (const char* refused : {"g path", "a:hover", "a[b]", "", ".", "#"})
        EXPECT_FALSE(sw::ParseSimpleSelector(refused, selector)) << refused;

    std::vector<sw::PaintRule> rules;
    std::string message;
    sw::PaintCssBudget budget;
    ASSERT_TRUE(sw::ParsePaintStyleSheet("rect, .a { fill: red; stroke: blue } /* x */", rules, message, false, false,
                                         &budget));
    // A selector list is split into one rule per selector, each with its own copy of the
    // declarations. The list of two thus yields two rules holding two declarations each.
    ASSERT_EQ(rules.size(), 2u);
    EXPECT_EQ(rules[1].declarations.size(), 2u);
    // The budget is charged after the split: two selectors times two declarations make 4, although
    // the sheet spells out only two. Long selector lists therefore cannot get round the limit.
    EXPECT_EQ(budget.declarations, 4u);
    EXPECT_FALSE(sw::ParsePaintStyleSheet("} a{fill:red}", rules, message, false, false, nullptr));
    EXPECT_EQ(message, "");
    EXPECT_FALSE(sw::ParsePaintStyleSheet("@media print { a { fill: red } }", rules, message, false, false, nullptr));
    EXPECT_EQ(message, "CSS imports, at-rules and escaped selectors are not supported.");

    std::string sheet;
    // Builds 4097 rules with one selector and one declaration each, a single one more than the
    // parser takes.
    for (int i = 0; i < 4097; ++i)
        sheet += ".c" + std::to_string(i) + "{fill:red}";
    std::vector<sw::PaintRule> many;
    sw::PaintCssBudget limits;
    EXPECT_FALSE(sw::ParsePaintStyleSheet(sheet, many, message, false, false, &limits));
    // Parsing stops at the limit but leaves the rules read so far in the vector. The caller must
    // therefore heed the false result, because a non-empty vector does not mean that the sheet was
    // complete.
    EXPECT_EQ(many.size(), 4096u);
    // This flag sets an exceeded limit apart from a syntax refusal, as both return false.
    EXPECT_TRUE(limits.limitHit);
    EXPECT_EQ(message, sw::kPaintCssLimitMessage);
}

TEST(PaintColorValues, ClassifyAndWriteBack)
{
    sw::PaintColor colour;
    // Colour keywords are matched without regard to case and after trimming the white space around
    // them.
    ASSERT_TRUE(sw::ParsePaintColor(" RED ", colour));
    EXPECT_TRUE(colour.isColor);
    EXPECT_EQ(colour.red, 255);
    EXPECT_TRUE(colour.hexAlpha.empty() && colour.functionalAlpha.empty());
    // Short hex notation doubles each digit, the alpha digit included, so the final 8 is stored as
    // 88. Alpha is kept as text in the notation it came in and not turned into a number.
    ASSERT_TRUE(sw::ParsePaintColor("#F008", colour));
    EXPECT_EQ(colour.hexAlpha, "88");
    ASSERT_TRUE(sw::ParsePaintColor("#ff000080", colour));
    EXPECT_EQ(colour.hexAlpha, "80");
    // Percentages are scaled to 255 and rounded: 50% is 127.5 and becomes 128. Plain numbers
    // outside the range are clamped instead of refused, as the next case shows with 300 and -5.
    ASSERT_TRUE(sw::ParsePaintColor("rgb(100%, 50%, 0%)", colour));
    EXPECT_EQ(std::make_tuple(colour.red, colour.green, colour.blue), std::make_tuple(255, 128, 0));
    ASSERT_TRUE(sw::ParsePaintColor("rgb(300, -5, 0)", colour));
    EXPECT_EQ(std::make_tuple(colour.red, colour.green, colour.blue), std::make_tuple(255, 0, 0));
    ASSERT_TRUE(sw::ParsePaintColor("rgba(255,0,0,50%)", colour));
    // The first argument supplies the alpha as it was written and the second the new channels. The
    // 50% therefore survives as a percentage and is not rewritten as 0.5.
    EXPECT_EQ(sw::FormatPaintColor(colour, sw::PaintColor{true, false, 0, 0, 255, "", ""}), "rgba(0,0,255,50%)");
    ASSERT_TRUE(sw::ParsePaintColor("#00ff00aB", colour));
    EXPECT_EQ(sw::FormatPaintColor(colour, sw::PaintColor{true, false, 1, 2, 3, "", ""}), "#010203aB");
    ASSERT_TRUE(sw::ParsePaintColor("transparent", colour));
    // The transparent keyword is handled as a colour with alpha 0. Replacing it keeps the zero
    // alpha, so a shape that could not be seen does not turn visible.
    EXPECT_EQ(sw::FormatPaintColor(colour, sw::PaintColor{true, false, 1, 2, 3, "", ""}), "rgba(1,2,3,0)");
    // These paints parse successfully but are neither a fixed colour nor currentColor. Success
    // alone thus does not mean that the channels can be used; a caller has to look at the flags.
    for (const char* paint : {"url(#a)", "URL(#a)", "none", "context-stroke"}) {
        ASSERT_TRUE(sw::ParsePaintColor(paint, colour)) << paint;
        EXPECT_FALSE(colour.isColor || colour.isCurrentColor) << paint;
    }
    for (const char* refused : {"rgb(1 2 3)", "rgba(1,2,3,1", "rgb(1,2,3,4)", "rgba(1,2,3)", "#ff0000f", "#ggg",
                                "inherit", "hsl(0,0%,0%)"})
        EXPECT_FALSE(sw::ParsePaintColor(refused, colour)) << refused;

    double number = 0;
    // White space is accepted before a number but not behind it. Values a double cannot hold are
    // refused in both directions, so 1e400 fails as overflow and 1e-400 as underflow, while a
    // written zero such as 0.000 is fine.
    for (const char* accepted : {"1e3", ".5", "  2", "0.000"})
        EXPECT_TRUE(sw::ParseCssNumber(accepted, number)) << accepted;
    for (const char* refused : {"2 ", "1e400", "1e-400", "inf", "nan", ""})
        EXPECT_FALSE(sw::ParseCssNumber(refused, number)) << refused;
    // An opacity percentage is divided by 100, and a value below the range is pulled up to 0
    // instead of being refused.
    ASSERT_TRUE(sw::ParseOpacityValue("50%", number));
    EXPECT_EQ(number, 0.5);
    ASSERT_TRUE(sw::ParseOpacityValue("-1", number));
    EXPECT_EQ(number, 0);
    // Numbers are written with 17 significant digits, enough to read the same double back. 0.4
    // therefore shows its binary rounding, while whole numbers such as 2 stay short.
    EXPECT_EQ(sw::FormatCssNumber(0.4), "0.40000000000000002");
    EXPECT_EQ(sw::FormatCssNumber(2), "2");
}

TEST(ColorOperationsReplace, RewritesOnlyTheChangedValues)
{
    struct Case {
        std::string body;
        sw::Colour from;
        sw::Colour to;
        std::string expected;
    };
    // Matching uses the effective paint after the cascade, not the attribute text. In the first
    // case the sheet makes the rect blue although its attribute says red; a new attribute would
    // lose to that rule, so the old one is dropped and an inline style is added, which leaves two
    // spaces. A child that only inherits the colour gets its own declaration and the parent stays
    // as it is. In the last case the ID rule (10000) beats the rect rule (1), so blue is what
    // matches.
    const std::vector<Case> cases = {
        {R"x(<style>rect{fill:blue}</style><rect fill="red"/>)x", kBlue, kGreen,
         R"x(<style>rect{fill:blue}</style><rect  style="fill:#008000;"/>)x"},
        {R"x(<path style="fill:red;stroke:blue"/>)x", kRed, kGreen, R"x(<path style="fill:#008000;stroke:blue"/>)x"},
        {R"x(<path style="fill:red;fill:blue"/>)x", kBlue, kGreen, R"x(<path style="fill:#008000"/>)x"},
        {R"x(<path fill="rgba(255,0,0,50%)"/>)x", kRed, kBlue, R"x(<path fill="rgba(0,0,255,50%)"/>)x"},
        {R"x(<path fill="#ff000080"/>)x", kRed, kBlue, R"x(<path fill="#0000FF80"/>)x"},
        {R"x(<g style="fill:red"><path d="M0 0"/></g>)x", kRed, kBlue,
         R"x(<g style="fill:red"><path d="M0 0" style="fill:#0000FF;"/></g>)x"},
        {R"x(<style>rect{fill:blue}</style><rect style="opacity:1"/>)x", kBlue, kGreen,
         R"x(<style>rect{fill:blue}</style><rect style="opacity:1;fill:#008000;"/>)x"},
        {R"x(<path fill="red" stroke="red"/><!-- red -->)x", kRed, kBlue,
         R"x(<path fill="#0000FF" stroke="#0000FF"/><!-- red -->)x"},
        // References and line breaks in a style value are mapped back to
        // their source bytes; everything around the colour stays.
        {R"x(<path style="fill:red&#59;stroke:blue"/>)x", kRed, kBlue,
         R"x(<path style="fill:#0000FF&#59;stroke:blue"/>)x"},
        {"<path style=\"stroke:blue;\r\n fill : red \"/>", kRed, kBlue,
         "<path style=\"stroke:blue;\r\n fill : #0000FF \"/>"},
        {R"x(<path style="fill:r&#101;d"/>)x", kRed, kBlue, R"x(<path style="fill:#0000FF"/>)x"},
        {R"x(<style>#r{fill:blue} rect{fill:red}</style><rect id="r" fill='red'/>)x", kBlue, kGreen,
         R"x(<style>#r{fill:blue} rect{fill:red}</style><rect id="r"  style="fill:#008000;"/>)x"},
    };
    for (const Case& c : cases) {
        const OpRun run = Replace(Svg(c.body), c.from, c.to);
        EXPECT_EQ(run.state, State::changed) << c.body << " " << run.Message();
        // The whole document is compared, so an untouched byte that moved or was reformatted fails
        // the case too.
        EXPECT_EQ(run.output, Svg(c.expected)) << c.body;
    }
}

TEST(ColorOperationsReplace, CurrentColorSourceKeepsTheAuthoredAlpha)
{
    sw::IconExplorerBatchReplaceColorsOptions options = ReplaceOptions(kRed, kBlue);
    // With this flag set, the red given as the source colour does not decide the match. The path
    // qualifies because its fill is written as currentColor, even though it resolves to 1,2,3
    // here.
    options.sourceIsCurrentColor = true;
    OpRun run;
    const std::string text = Svg(R"x(<g color="rgba(1,2,3,0.5)"><path fill="currentColor"/></g>)x");
    run.state = sw::ReplaceSvgColors(options, "a.svg", text, run.output, run.diagnostics);
    EXPECT_EQ(run.state, State::changed);
    // The alpha 0.5 comes from the color property on the group and has to move into the replaced
    // fill, because the path no longer takes it from there. The group's own color stays unchanged.
    EXPECT_EQ(run.output, Svg(R"x(<g color="rgba(1,2,3,0.5)"><path fill="rgba(0,0,255,0.5)"/></g>)x"));
}

// A failed state means that the text could not be read as an SVG document, and unsupported means
// that it was read but holds something the operation will not touch. Each state goes with its own
// diagnostic code.
TEST(ColorOperationsReplace, RefusalsLeaveTheFileAsItWas)
{
    struct Case {
        std::string text;
        State state;
        std::string code;
        std::string message;
    };
    // An empty message in a row means that the wording is not checked. The last row uses it: the
    // byte C3 opens a two-byte UTF-8 sequence, and 28 is not a valid second byte.
    const std::vector<Case> cases = {
        {std::string("<svg>\0</svg>", 12), State::failed, "replace_colors_parse_failed", "Invalid SVG/XML source."},
        {R"x(<!DOCTYPE svg [<!ENTITY a "b">]><svg/>)x", State::unsupported, "replace_colors_unsupported",
         "External XML declarations and entity subsets are not supported."},
        {"<svg><!-- x</svg>", State::failed, "replace_colors_parse_failed", "Invalid SVG/XML source."},
        // What the command line's check refuses is named in its words.
        {Svg(R"x(<path fill="red"/>)x", R"x( onload="x()")x"), State::unsupported, "replace_colors_unsupported",
         "Scripts, active content and references outside the file are not supported: the onload attribute of the svg element."},
        {Svg(R"x(<use href="#a"/>)x"), State::unsupported, "replace_colors_unsupported",
         "Shared use instances, foreign content, scripts, animation and textPath are not supported."},
        {Svg(R"x(<a xlink:href="other.svg"><path/></a>)x", R"x( xmlns:xlink="http://www.w3.org/1999/xlink")x"),
         State::unsupported, "replace_colors_unsupported", "Scripts, active content and references outside the file are not supported: the xlink:href attribute of the a element."},
        // CSS comments and escapes, which check refuses as it refuses them
        // for an export.
        {Svg(R"x(<path style="fill:/* keep */ red"/>)x"), State::unsupported, "replace_colors_unsupported",
         "Batch export does not allow external or escaped resource references."},
        {Svg(R"x(<style>rect{fill:blue}</style><rect style="opacity:1;/* c */"/>)x"), State::unsupported,
         "replace_colors_unsupported", "Batch export does not allow external or escaped resource references."},
        {Svg("<style><!-- c -->path{fill:red}</style>"), State::unsupported, "replace_colors_unsupported",
         "XML comments or nested elements inside a stylesheet cannot be mapped consistently. Use plain CSS text or "
         "CDATA inside the style element."},
        {Svg(R"x(<style media="print">path{fill:red}</style>)x"), State::unsupported, "replace_colors_unsupported",
         "SVG paint semantics could not be preserved safely."},
        {R"x(<x:svg xmlns:x="http://www.w3.org/2000/svg"/>)x", State::failed, "replace_colors_parse_failed",
         "Invalid SVG/XML document."},
        {Svg(R"x(<path fill="hsl(0,100%,50%)"/>)x"), State::unsupported, "replace_colors_unsupported",
         "Unsupported effective fill paint: hsl(0,100%,50%)"},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><path fill=\"\xC3\x28\"/></svg>", State::failed,
         "replace_colors_parse_failed", ""},
    };
    for (const Case& c : cases) {
        const OpRun run = Replace(c.text, kRed, kBlue);
        EXPECT_EQ(run.state, c.state) << c.text;
        // A refusal hands back the input itself, not an empty or half-edited text, so a caller
        // that writes the output anyway does not lose the file.
        EXPECT_EQ(run.output, c.text);
        EXPECT_EQ(run.Code(), c.code) << c.text;
        if (!c.message.empty()) {
            EXPECT_EQ(run.Message(), c.message) << c.text;
        }
    }
    // Content inside metadata is never rendered, but the text is written
    // back as read: what a page would run there is refused as check does.
    const std::string quietText = Svg(R"x(<metadata><use href="x.svg" onload="y"/></metadata><path fill="red"/>)x");
    const OpRun quiet = Replace(quietText, kRed, kBlue);
    EXPECT_EQ(quiet.state, State::unsupported);
    EXPECT_EQ(quiet.output, quietText);
    EXPECT_EQ(quiet.Message(), "Scripts, active content and references outside the file are not supported: the href attribute of the use element.");
}

TEST(ColorOperationsReplace, EqualColoursChangeNothingWithoutReadingElements)
{
    // The script element would normally lead to a refusal. It is there to prove that equal source
    // and replacement colours end the operation before the elements are examined.
    const std::string text = Svg(R"x(<script>x()</script><path fill="red"/>)x");
    const OpRun run = Replace(text, kRed, kRed);
    EXPECT_EQ(run.state, State::unchanged);
    EXPECT_TRUE(run.diagnostics.empty());
    EXPECT_EQ(run.output, text);
    // Once IDs are requested, equal colours no longer end in an early unchanged result, and the
    // same text is refused.
    const std::vector<std::string> ids = {"p"};
    EXPECT_EQ(Replace(text, kRed, kRed, &ids).state, State::unsupported);
}

TEST(ColorOperationsReplace, NestingAndCascadeLimits)
{
    std::string deep;
    for (int i = 0; i < 255; ++i)
        deep += "<g>";
    std::string closing;
    for (int i = 0; i < 255; ++i)
        closing += "</g>";
    // The root and 255 groups make 256 levels, so the path sits on level 257 and is refused. The
    // next check drops the path and shows that 256 levels alone still pass.
    EXPECT_EQ(Replace(Svg(deep + R"x(<path fill="red"/>)x" + closing), kRed, kBlue).state, State::unsupported);
    EXPECT_EQ(Replace(Svg(deep + closing), kRed, kBlue).state, State::unchanged);

    std::string sheet = "<style>";
    for (int i = 0; i < 1000; ++i)
        sheet += ".c" + std::to_string(i) + "{fill:red}";
    sheet += "</style>";
    std::string paths;
    // Together with the root and the style element, 998 paths make 1000 elements. Against 1000
    // rules that is 1,000,000 pairs to match, which still passes. The paths are blue and no rule
    // applies to them, so the state is unchanged.
    for (int i = 0; i < 998; ++i)
        paths += R"x(<path fill="blue"/>)x";
    EXPECT_EQ(Replace(Svg(sheet + paths), kRed, kGreen).state, State::unchanged);
    // One more path raises the product to 1,001,000 and the document is refused. The number of
    // rules is well within the sheet limit of the earlier test, so it is the matching work that is
    // bounded here.
    const OpRun over = Replace(Svg(sheet + paths + "<path/>"), kRed, kGreen);
    EXPECT_EQ(over.state, State::unsupported);
    // The limit has a code of its own, so callers can tell a document that is too large from one
    // with unsupported content.
    EXPECT_EQ(over.Code(), "batch.source_limit");
    EXPECT_EQ(over.Message(), sw::kPaintCssLimitMessage);
}

TEST(ColorOperationsTargets, RequestedIdsSelectArtworkExactly)
{
    struct Case {
        std::string body;
        std::vector<std::string> ids;
        std::string code;
        std::string message;
    };
    // The repeated ID sits on gradient stops, well away from the artwork, and still makes the
    // targeting ambiguous although the requested ID is unique. Uniqueness is required of the whole
    // document.
    const std::string stops = R"x(<defs><linearGradient id="lg"><stop id="s"/><stop id="s"/></linearGradient></defs>)x";
    // The first list breaks two rules, being too long and full of duplicates, and the count is
    // what gets reported. In the last row both IDs are missing and the message names b, the first
    // in sorted order, not zz, the first in the list.
    const std::vector<Case> cases = {
        {R"x(<path id="p" fill="red"/>)x", std::vector<std::string>(257, "p"), "svg.target.invalid",
         "At most 256 unique SVG element IDs may be selected."},
        {R"x(<path id="p" fill="red"/>)x", {"p", "p"}, "svg.target.invalid",
         "SVG target IDs must be nonempty and unique."},
        {stops + R"x(<path id="p" fill="red"/>)x", {"p"}, "svg.target.ambiguous",
         "Duplicate SVG IDs make exact targeting ambiguous: s"},
        {R"x(<defs><linearGradient id="lg"/></defs><path id="p" fill="red"/>)x", {"lg"}, "svg.target.ineligible",
         "The requested ID is not eligible SVG artwork or an artwork container: lg"},
        {R"x(<path id="p" fill="red"/>)x", {"zz", "b"}, "svg.target.missing",
         "The requested SVG element ID was not found: b"},
    };
    for (const Case& c : cases) {
        const OpRun run = Replace(Svg(c.body), kRed, kBlue, &c.ids);
        EXPECT_EQ(run.state, State::unsupported) << c.body;
        EXPECT_EQ(run.Code(), c.code) << c.body;
        EXPECT_EQ(run.Message(), c.message) << c.body;
    }
    // Naming a group selects the artwork inside it, including nested text. The path behind the
    // group has the same red and must keep it.
    const std::vector<std::string> group = {"grp"};
    const OpRun run = Replace(
        Svg(R"x(<g id="grp"><text fill="red">a<tspan fill="red">b</tspan></text></g><path fill="red"/>)x"), kRed, kBlue,
        &group);
    EXPECT_EQ(run.state, State::changed);
    EXPECT_EQ(run.output, Svg(R"x(<g id="grp"><text fill="#0000FF">a<tspan fill="#0000FF">b</tspan></text></g>)x"
                              R"x(<path fill="red"/>)x"));
    // A tspan inherits its text's targeting and is changed where it paints.
    const std::vector<std::string> text = {"t"};
    const OpRun inner = Replace(Svg(R"x(<text id="t" fill="red">a<tspan>b</tspan></text><path fill="red"/>)x"), kRed,
                              kBlue, &text);
    EXPECT_EQ(inner.state, State::changed);
    EXPECT_EQ(inner.output, Svg(R"x(<text id="t" fill="#0000FF">a<tspan style="fill:#0000FF;">b</tspan></text>)x"
                                R"x(<path fill="red"/>)x"));
}

TEST(ColorOperationsCurrentColor, MovesTransparencyIntoChannelOpacity)
{
    // The currentColor keyword has no place for alpha, so the transparency moves into the opacity
    // property. The hex alpha 80 is 128/255 = 0.50196, and multiplied by the existing 0.5 it gives
    // 0.25098.
    const OpRun run = Current(Svg(R"x(<path fill="none" stroke="#ff000080" stroke-opacity="0.5"/>)x"));
    EXPECT_EQ(run.state, State::changed) << run.Message();
    EXPECT_EQ(run.output,
              Svg(R"x(<path fill="none" stroke="currentColor" stroke-opacity="0.25098039215686274"/>)x"));
    EXPECT_TRUE(run.diagnostics.empty());

    // The color in effect is itself half transparent, and currentColor would take over that alpha.
    // The opaque red stroke would then turn translucent, so the conversion is refused.
    const OpRun translucent = Current(Svg(R"x(<path fill="none" stroke="#f00"/>)x", R"x( color="rgba(0,0,0,0.5)")x"));
    EXPECT_EQ(translucent.state, State::unsupported);
    EXPECT_EQ(translucent.Code(), "batch.current_color.color_alpha");

    // A fixed color inside the file means that the converted stroke will follow that blue and not
    // the colour of the surrounding page. The conversion still goes ahead but adds a warning for
    // the user.
    const OpRun fixed = Current(Svg(R"x(<path fill="none" stroke="#f00"/>)x", R"x( color="#00f")x"));
    EXPECT_EQ(fixed.state, State::changed);
    ASSERT_EQ(fixed.diagnostics.size(), 1u);
    EXPECT_EQ(fixed.diagnostics[0].category, Category::review_warning);
    EXPECT_EQ(fixed.Code(), "batch.current_color.fixed_color");

    // A child that inherited an opacity the conversion changed declares its own.
    const OpRun inherited =
        Current(Svg(R"x(<g fill="none" stroke="#ff000080"><path d="M0 0"/></g>)x"));
    EXPECT_EQ(inherited.state, State::changed);
    EXPECT_EQ(inherited.output,
              Svg(R"x(<g fill="none" stroke="#ff000080"><path d="M0 0" style="stroke:currentColor;stroke-opacity:)x"
                  R"x(0.50196078431372548;"/></g>)x"));

    // Paint that already uses currentColor needs no edit, and the result is unchanged without a
    // diagnostic.
    const OpRun untouched = Current(Svg(R"x(<path fill="currentColor"/>)x"));
    EXPECT_EQ(untouched.state, State::unchanged);
    EXPECT_TRUE(untouched.diagnostics.empty());

    sw::IconExplorerBatchCurrentColorOptions invalid;
    invalid.colorScope = 2;
    // The text is not XML at all, yet the diagnostic is about the options. This fixes the order:
    // options are validated before the source is read.
    const OpRun refused = Current("not even xml", invalid);
    EXPECT_EQ(refused.state, State::failed);
    EXPECT_EQ(refused.diagnostics[0].category, Category::invalid_selection);
    EXPECT_EQ(refused.Code(), "batch.current_color.invalid_options");

    sw::IconExplorerBatchCurrentColorOptions onlyRed;
    // Scope 1 limits the conversion to paints equal to the source colour, so the blue stroke stays
    // as it was written.
    onlyRed.colorScope = 1;
    onlyRed.sourceColor = kRed;
    const OpRun scoped = Current(Svg(R"x(<path fill="#f00" stroke="#00f"/>)x"), onlyRed);
    EXPECT_EQ(scoped.output, Svg(R"x(<path fill="currentColor" stroke="#00f"/>)x"));
}

TEST(ColorOperationsStroke, WidthCapJoinAndColour)
{
    sw::StrokeChangeOptions width;
    width.widthEnabled = true;
    width.width = 2;
    // The authored width 2px equals the requested 2, so the comparison is made on the value and
    // not on the text, and nothing is rewritten. Once the request becomes 3, the value is written
    // without a unit.
    const std::string text = Svg(R"x(<path fill="none" stroke="#000" stroke-width="2px"/>)x");
    EXPECT_EQ(Stroke(text, width).state, State::unchanged);
    width.width = 3;
    const OpRun wider = Stroke(text, width);
    EXPECT_EQ(wider.state, State::changed);
    EXPECT_EQ(wider.output, Svg(R"x(<path fill="none" stroke="#000" stroke-width="3"/>)x"));

    // Starts as a copy of the width options, so the width of 3 set above is part of this change
    // too.
    sw::StrokeChangeOptions all = width;
    all.capEnabled = true;
    all.cap = "round";
    all.joinEnabled = true;
    all.join = "bevel";
    all.colorEnabled = true;
    all.color = "#112233";
    // A property that is present as an attribute is rewritten in place, and the missing ones are
    // gathered in a style attribute. The second path has no stroke and is left alone, so the
    // operation never makes a new outline appear.
    const OpRun changed = Stroke(Svg(R"x(<path stroke="red"/><path fill="red"/>)x"), all);
    EXPECT_EQ(changed.state, State::changed);
    EXPECT_EQ(changed.output,
              Svg(R"x(<path stroke="#112233" style="stroke-width:3;stroke-linecap:round;stroke-linejoin:bevel;"/>)x"
                  R"x(<path fill="red"/>)x"));

    // A gradient stroke carries its own transparency, which a single colour could not keep, so
    // recolouring is refused. The width check further down uses the same text and succeeds, so the
    // refusal depends on the requested change.
    const std::string gradient = Svg(R"x(<defs><linearGradient id="g"/></defs><path stroke="url(#g)"/>)x");
    sw::StrokeChangeOptions colour;
    colour.colorEnabled = true;
    colour.color = "#FF0000";
    const OpRun refused = Stroke(gradient, colour);
    EXPECT_EQ(refused.state, State::unsupported);
    EXPECT_EQ(refused.Code(), "stroke.unsupported_paint");
    EXPECT_EQ(refused.Message(), "A resource/context stroke cannot be recolored while preserving its paint "
                                 "transparency. Width, cap and join can still be changed.");
    EXPECT_EQ(Stroke(gradient, width).state, State::changed);

    sw::StrokeChangeOptions tooWide = width;
    tooWide.width = 1025;
    sw::StrokeChangeOptions flatCap;
    flatCap.capEnabled = true;
    flatCap.cap = "flat";
    sw::StrokeChangeOptions namedColour = colour;
    namedColour.color = "red";
    // Covers options that enable nothing, a width of 1025, a cap name SVG does not know, and a
    // colour keyword. The keyword is refused although the general colour reader accepts it,
    // because this option expects hex notation.
    for (const sw::StrokeChangeOptions& bad : {sw::StrokeChangeOptions{}, tooWide, flatCap, namedColour}) {
        const OpRun run = Stroke(text, bad);
        EXPECT_EQ(run.state, State::failed);
        EXPECT_EQ(run.Code(), "stroke.invalid_options");
        EXPECT_EQ(run.output, text);
    }
}

TEST(ColorOperationsInventory, CurrentColorFirstThenByChannels)
{
    std::vector<sw::ColorInventoryEntry> inventory;
    std::vector<sw::IconExplorerBatchDiagnostic> diagnostics;
    // The stop colour #123 in the gradient is there to be left out: the four expected entries come
    // from the fills and strokes of the paths alone.
    const std::string text = Svg(R"x(<path fill="#00f"/><path fill="currentColor"/><path fill="#f00" stroke="#0f0"/>)x"
                                 R"x(<defs><linearGradient><stop stop-color="#123"/></linearGradient></defs>)x");
    // Building the inventory only reads the document, so success is reported as unchanged. The
    // order does not follow the document: currentColor leads, and the rest sort by red, then
    // green, then blue.
    EXPECT_EQ(sw::BuildColorInventory("a.svg", text, inventory, diagnostics), State::unchanged);
    ASSERT_EQ(inventory.size(), 4u);
    EXPECT_TRUE(inventory[0].isCurrentColor);
    EXPECT_EQ(inventory[1].colour, sw::Colour(0, 0, 255));
    EXPECT_EQ(inventory[2].colour, sw::Colour(0, 255, 0));
    EXPECT_EQ(inventory[3].colour, sw::Colour(255, 0, 0));
    // The same vector is passed again without being cleared. Finding one entry afterwards shows
    // that the call replaces earlier contents and that the stroke filter leaves the fills out.
    EXPECT_EQ(sw::BuildColorInventory("a.svg", text, inventory, diagnostics, sw::IconExplorerBatchColorTarget::Stroke),
              State::unchanged);
    ASSERT_EQ(inventory.size(), 1u);
    EXPECT_EQ(inventory[0].colour, sw::Colour(0, 255, 0));
}

}  // namespace color_operations_test
