// The batch optimiser on whole files: what it rewrites, what it leaves byte
// for byte, and what it refuses with which diagnostic.
#include <gtest/gtest.h>

#include <string>

#include "svg/optimize/BatchOptimizer.h"

namespace {

using Status = swsvg::SvgBatchOptimizeStatus;

// Sets all five switches explicitly, so a case states its whole configuration and does not lean on
// the defaults. Rounding is off and the precision 3 unless a case asks otherwise. The tests that
// want the defaults build a plain options object instead.
sw::SvgBatchOptimizeOptions Only(bool formatting, bool colors, bool paths, bool round = false, unsigned decimals = 3)
{
    sw::SvgBatchOptimizeOptions options;
    options.compactFormatting = formatting;
    options.shortenHexColors = colors;
    options.compactPathNumbers = paths;
    // Independent of compactPathNumbers. With rounding alone "M 10.126 , 20" becomes "M 10.13 ,
    // 20": the number is respelled, the comma and the spaces around it stay.
    options.roundPathCoordinates = round;
    options.decimalPrecision = decimals;
    return options;
}

// Root start tag shared by nearly all sources. It is 40 bytes long, and the "not UTF-8" case below
// counts on that: 40 plus 7 for the title tag puts the bad byte at offset 47. A change of length
// here changes that expected message.
const std::string kOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\">";

// The expected text is the complete output, so a case also fails when something outside its
// subject changes. Most cases turn on only the switch they are about, which keeps one rewrite from
// hiding another.
struct RewriteCase {
    const char* name;
    std::string source;
    sw::SvgBatchOptimizeOptions options;
    std::string expected;
};

// Every case here must end as Optimized, so each source needs at least one byte to save besides
// the parts that have to stay. A source with nothing to gain would come back as NoSaving with an
// empty text.
TEST(BatchOptimizer, RewritesOnlyTheRangesItUnderstands)
{
    // Path numbers lose needless zeros and separators: "30.50 0.50" becomes "30.5.5", because 30.5
    // already has its point and a second point can only begin a new number. A d on a g element is
    // not path data and stays. For colours, #FF0001 keeps even its capitals, since the pair 01
    // cannot fold. With g:empty in the sheet, the line break inside the g element must stay, as
    // taking it out could make the selector match; spaces inside the path tag still go.
    const RewriteCase cases[] = {
        {"start tag spacing", kOpen + "<rect   x = \"1\"\n\ty='2'   /></svg>", Only(true, false, false),
         kOpen + "<rect x=\"1\" y='2'/></svg>"},
        {"container indentation", kOpen + "\n  <g>\n    <path d=\"M0 0\"/>\n  </g>\n  <defs>\n  </defs>\n</svg>\n",
         Only(true, false, false), kOpen + "<g><path d=\"M0 0\"/></g><defs></defs></svg>\n"},
        {"end tag gaps", kOpen + "<g></g  ><title>t</title\n></svg >", Only(true, false, false),
         kOpen + "<g></g><title>t</title\n></svg>"},
        {"text and preserved space stay",
         kOpen + "\n <text x=\"1\" >\n  a\n  <tspan  dy=\"1\">b</tspan>\n </text>\n <g xml:space=\"preserve\" >\n  "
                 "<path  d=\"M0 0\"/>\n </g>\n</svg>",
         Only(true, false, false),
         kOpen + "<text x=\"1\" >\n  a\n  <tspan  dy=\"1\">b</tspan>\n </text><g xml:space=\"preserve\" >\n  "
                 "<path  d=\"M0 0\"/>\n </g></svg>"},
        {"blank line inside title", kOpen + "\n<title>\n\n  Title\n\n</title>\n</svg>", Only(true, false, false),
         kOpen + "<title>\n\n  Title\n\n</title></svg>"},
        {"comments, declaration and document type stay",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<!-- a -->\n" +
             kOpen + "\n  <!-- b -->\n  <g/>\n</svg>\n<!-- c -->\n",
         Only(true, false, false),
         "<?xml version=\"1.0\"?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<!-- a -->\n" +
             kOpen + "<!-- b --><g/></svg>\n<!-- c -->\n"},
        {"hex colours",
         kOpen + "<path fill=\"#FFFFFF\" stroke=\"#ff00ff88\" color=\" #AABBCC \" stop-color=\"#FF0001\" "
                 "flood-color=\"#ff00ff80\" lighting-color=\"#123\" class=\"#FFFFFF\" Fill=\"#FFFFFF\"/></svg>",
         Only(false, true, false),
         kOpen + "<path fill=\"#fff\" stroke=\"#f0f8\" color=\" #abc \" stop-color=\"#FF0001\" "
                 "flood-color=\"#ff00ff80\" lighting-color=\"#123\" class=\"#FFFFFF\" Fill=\"#FFFFFF\"/></svg>"},
        {"path data", kOpen + "<path d=\" M 10 , 20 L 30.50 0.50 \"/><g d=\"M 1 1\"/></svg>", Only(false, false, true),
         kOpen + "<path d=\"M10 20L30.5.5\"/><g d=\"M 1 1\"/></svg>"},
        {"path rounding only", kOpen + "<path d=\"M 10.126 , 20 L 30.50 0.50\"/></svg>",
         Only(false, false, false, true, 2), kOpen + "<path d=\"M 10.13 , 20 L 30.50 0.50\"/></svg>"},
        {"entities elsewhere stay", kOpen + "<title>a &amp; b</title><path  id=\"a&#x20;b\" d=\"M0 0\"/></svg>",
         Only(true, true, true), kOpen + "<title>a &amp; b</title><path id=\"a&#x20;b\" d=\"M0 0\"/></svg>"},
        {"verbatim content untouched",
         kOpen +
             "<metadata>\n  <rect fill=\"#FFFFFF\"  x=\"1\"/>\n</metadata><e:g xmlns:e=\"urn:e\">\n  <path d=\"M 1 1\" "
             "fill=\"#FFFFFF\"/>\n</e:g>\n</svg>",
         Only(true, true, true),
         kOpen + "<metadata>\n  <rect fill=\"#FFFFFF\"  x=\"1\"/>\n</metadata><e:g xmlns:e=\"urn:e\">\n  <path d=\"M 1 "
                 "1\" fill=\"#FFFFFF\"/>\n</e:g></svg>"},
        {"white space kept where CSS can see it",
         kOpen + "<style>g:empty{}</style>\n<g>\n</g>\n<path fill=\"red\"  d=\"M0 0\"/></svg>", Only(true, true, true),
         kOpen + "<style>g:empty{}</style>\n<g>\n</g>\n<path fill=\"red\" d=\"M0 0\"/></svg>"},
    };
    for (const RewriteCase& c : cases) {
        const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(c.source, c.options);
        // A fatal check, so the first case with another status ends the whole loop. The first
        // diagnostic is printed as the reason, with a guard for an empty list.
        ASSERT_EQ(result.status, Status::Optimized)
            << c.name << "\n"
            << (result.diagnostics.empty() ? "" : result.diagnostics[0].message);
        EXPECT_EQ(result.text, c.expected) << c.name;
        EXPECT_EQ(result.sourceBytes, c.source.size()) << c.name;
        EXPECT_EQ(result.optimizedBytes, result.text.size()) << c.name;
        // Both sizes are unsigned, so this difference only makes sense while the result is no
        // longer than the source. The rounding-only case saves the least: 10.126 to 10.13 is one
        // byte.
        EXPECT_EQ(result.savedBytes, c.source.size() - result.text.size()) << c.name;
        // Checks one direction only: the flag may not be set when rounding was off. That it is set
        // when a number was really rounded is left to the next test.
        EXPECT_FALSE(result.roundedCoordinates && !c.options.roundPathCoordinates) << c.name;
    }
}

TEST(BatchOptimizer, RoundingIsReportedBesideTheResult)
{
    // Five decimals against a precision of 2, so 1.23456 has to change to 1.23 and the flag and
    // its diagnostic must appear. The result is still Optimized: the diagnostic accompanies the
    // text and does not replace it.
    const std::string source = kOpen + "<path d=\"M 1.23456 2\"/></svg>";
    const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(source, Only(true, true, true, true, 2));
    ASSERT_EQ(result.status, Status::Optimized);
    EXPECT_EQ(result.text, kOpen + "<path d=\"M1.23 2\"/></svg>");
    EXPECT_TRUE(result.roundedCoordinates);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].code, "batch.optimize.rounded-coordinates");
    EXPECT_EQ(result.diagnostics[0].message, "Path coordinates were rounded. Review the appearance before applying.");

    // Rounding that changes nothing is no rounding.
    const swsvg::SvgBatchOptimizeResult exact =
        swsvg::OptimizeSvgForBatch(kOpen + " <path d=\"M 1.5 2\"/></svg>", Only(true, true, true, true, 2));
    // The spaces before the path element and after M still go, so there is a saving although 1.5
    // already fits two decimals. This separates "something was optimized" from "something was
    // rounded".
    ASSERT_EQ(exact.status, Status::Optimized);
    EXPECT_FALSE(exact.roundedCoordinates);
    EXPECT_TRUE(exact.diagnostics.empty());
}

TEST(BatchOptimizer, MinimalFileGivesNoSaving)
{
    // Nothing is left to shorten: no white space between tags, a three-digit colour, and path data
    // with its one needed separator.
    const std::string source = kOpen + "<path fill=\"#fff\" d=\"M1 2\"/></svg>";
    const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(source, sw::SvgBatchOptimizeOptions());
    EXPECT_EQ(result.status, Status::NoSaving);
    // The text is empty although the sizes are filled in, so a caller has to look at the status
    // and keep its own source. Here optimizedBytes is the source size, not the size of the text as
    // it is for an optimized file.
    EXPECT_TRUE(result.text.empty());
    EXPECT_EQ(result.sourceBytes, source.size());
    EXPECT_EQ(result.optimizedBytes, source.size());
    EXPECT_EQ(result.savedBytes, 0u);
    ASSERT_EQ(result.diagnostics.size(), 1u);
    EXPECT_EQ(result.diagnostics[0].code, "batch.optimize.no-saving");
    EXPECT_EQ(result.diagnostics[0].message,
              "The selected options do not produce a smaller SVG; original bytes are retained.");
}

// Status and code go together in the table: Invalid for bad options and for input that is not
// well-formed UTF-8 XML, Unsupported for well-formed files the optimiser declines.
struct RefusalCase {
    const char* name;
    std::string source;
    sw::SvgBatchOptimizeOptions options;
    Status status;
    const char* code;
    const char* message;
};

TEST(BatchOptimizer, RefusesWholeFilesWithOneDiagnostic)
{
    const char* unsupported = "batch.optimize.unsupported-syntax";
    const char* invalidSvg = "batch.optimize.invalid-svg";
    const char* malformed = "Malformed SVG XML. Repair the source before optimizing.";
    const char* observes = "CSS observes source attributes. Review or simplify the stylesheet before changing paint "
                           "or path spellings.";
    // Covers two mistakes with one message: no optimization enabled, and a precision out of range.
    // 6 is the first value past the upper end.
    const char* badOptions = "Enable at least one optimization and use a path precision from 0 to 5.";
    // An attribute selector on fill. It blocks path changes as well as colour changes, even in the
    // case whose path has no fill attribute.
    const std::string sheet = "<style>[fill]{opacity:.5}</style>";
    // The third case is wrong in both options and source and must report the options, which fixes
    // the order of the checks. The reference in "M1&#x20;2" is refused only because it stands in
    // path data that would be rewritten; the same reference in an id passes in the table above.
    // Path data has to start with a moveto, so "L 1 2" is malformed, and so is the arc with the
    // flag 2, since arc flags are 0 or 1. That last case shows that rounding alone parses paths
    // too.
    const RefusalCase cases[] = {
        {"every option off", kOpen + "</svg>", Only(false, false, false), Status::Invalid,
         "batch.optimize.invalid-options", badOptions},
        {"precision 6", kOpen + "</svg>", Only(true, true, true, true, 6), Status::Invalid,
         "batch.optimize.invalid-options", badOptions},
        {"bad options before bad source", "not svg at all", Only(false, false, false), Status::Invalid,
         "batch.optimize.invalid-options", badOptions},
        {"malformed", kOpen + "<g></svg>", Only(true, true, true), Status::Invalid, invalidSvg, malformed},
        {"not UTF-8", kOpen + "<title>\xFF</title></svg>", Only(true, true, true), Status::Invalid, invalidSvg,
         "Invalid UTF-8 byte sequence at zero-based byte offset 47. Re-save or export the file as UTF-8; changing "
         "only its encoding declaration is not sufficient."},
        {"processing instruction", "<?xml-stylesheet href=\"a.css\"?>" + kOpen + "</svg>", Only(true, true, true),
         Status::Unsupported, unsupported, "Scripts, active content and references outside the file are not supported: the processing instruction xml-stylesheet."},
        // What the command line's check refuses is named in its words.
        {"root namespace", "<svg xmlns=\"urn:x\"/>", Only(true, true, true), Status::Unsupported, unsupported,
         "Scripts, active content and references outside the file are not supported: the svg element."},
        {"script", kOpen + "<script/></svg>", Only(true, true, true), Status::Unsupported, unsupported,
         "Scripts, active content and references outside the file are not supported: the script element."},
        {"colour change while CSS observes", kOpen + sheet + "<path fill=\"#FFFFFF\"/></svg>", Only(false, true, false),
         Status::Unsupported, unsupported, observes},
        {"path change while CSS observes", kOpen + sheet + "<path d=\"M 1 2\"/></svg>", Only(false, false, true),
         Status::Unsupported, unsupported, observes},
        {"entity in path data", kOpen + "<path d=\"M1&#x20;2\"/></svg>", Only(false, false, true), Status::Unsupported,
         unsupported, "Entity-encoded path data must be expanded in the source before path optimization."},
        {"malformed path data", kOpen + "<path d=\"L 1 2\"/></svg>", Only(true, true, true), Status::Unsupported,
         unsupported, "Unsupported or malformed SVG path data. Repair the path before optimizing."},
        {"malformed path data with rounding only", kOpen + "<path d=\"M0 0A1 1 0 2 0 1 1\"/></svg>",
         Only(false, false, false, true, 1), Status::Unsupported, unsupported,
         "Unsupported or malformed SVG path data. Repair the path before optimizing."},
    };
    for (const RefusalCase& c : cases) {
        const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(c.source, c.options);
        EXPECT_EQ(result.status, c.status) << c.name;
        EXPECT_TRUE(result.text.empty()) << c.name;
        // A refusal reports no sizes at all, unlike NoSaving, which reports the size of the
        // source.
        EXPECT_EQ(result.sourceBytes, 0u) << c.name;
        // Exactly one diagnostic, even where several things are wrong. Fatal, because the next
        // lines index the first entry.
        ASSERT_EQ(result.diagnostics.size(), 1u) << c.name;
        EXPECT_EQ(result.diagnostics[0].code, c.code) << c.name;
        EXPECT_EQ(result.diagnostics[0].message, c.message) << c.name;
    }
}

TEST(BatchOptimizer, ObservingCssStillAllowsUnchangedSpellings)
{
    // The sheet observes attributes, but nothing it could see changes.
    const std::string source = kOpen + "<style>[fill]{opacity:.5}</style>\n<path  fill=\"#fff\" d=\"M1 2\"/></svg>";
    // #fff and M1 2 are already as short as they get, so the doubled space in the path tag is the
    // only saving. The line break after the style element is expected to stay.
    const swsvg::SvgBatchOptimizeResult result = swsvg::OptimizeSvgForBatch(source, sw::SvgBatchOptimizeOptions());
    ASSERT_EQ(result.status, Status::Optimized);
    EXPECT_EQ(result.text, kOpen + "<style>[fill]{opacity:.5}</style>\n<path fill=\"#fff\" d=\"M1 2\"/></svg>");
}

TEST(BatchOptimizer, CompactHexColorShortensOnlyRepeatedPairs)
{
    // Digits fold only when every pair repeats, whatever the case: aAbBcC gives abc. One unequal
    // pair, such as the 80 in #ff00ff80, leaves the whole value as it was. White space around a
    // colour is kept, and a hash inside url() is a reference, not a colour.
    const std::pair<const char*, const char*> cases[] = {
        {"#FFFFFF", "#fff"},
        {"#ff00ff88", "#f0f8"},
        {"#FF0001", "#FF0001"},
        {"#ff00ff80", "#ff00ff80"},
        {" #aAbBcC\n", " #abc\n"},
        {"#fff", "#fff"},
        {"#GGGGGG", "#GGGGGG"},
        {"red", "red"},
        {"#11223", "#11223"},
        {"", ""},
        {"url(#aabbcc)", "url(#aabbcc)"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(swsvg::CompactHexColor(value), expected) << value;
}

TEST(BatchOptimizer, WhitespaceContainersAreCaseSensitive)
{
    // Elements in which white space between children is only indentation, so the formatter may
    // drop it.
    for (const char* name :
         {"svg", "g", "defs", "symbol", "switch", "a", "clipPath", "mask", "pattern", "marker", "linearGradient",
          "radialGradient", "filter", "feComponentTransfer", "feMerge", "feDiffuseLighting", "feSpecularLighting"})
        EXPECT_TRUE(swsvg::IsWhitespaceContainer(name)) << name;
    // In text, tspan, title and style white space is content. G and clippath differ from listed
    // names only in case, and XML names are case-sensitive.
    for (const char* name : {"text", "title", "style", "G", "clippath", "path", "tspan", ""})
        EXPECT_FALSE(swsvg::IsWhitespaceContainer(name)) << name;
}

}  // namespace
