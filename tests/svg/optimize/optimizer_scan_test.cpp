// The optimiser's markup scanner, its structural checks and its content rules.
#include <gtest/gtest.h>

#include <string>

#include <wx/xml/xml.h>

#include "svg/optimize/OptimizerScan.h"
#include "svg/optimize/PassiveCss.h"

namespace {

using swsvg::MarkupTag;
using swsvg::OptimizerScan;

// Offsets form a half-open range, so the length is end minus start and equal offsets give an empty
// string. Callers must keep start at or below end: the subtraction is unsigned and would wrap,
// making substr run on to the end of the source. A start beyond the source makes substr throw.
std::string Slice(const std::string& source, std::size_t start, std::size_t end)
{
    return source.substr(start, end - start);
}

// Checks offsets by slicing the source with them, so a wrong offset shows up as wrong text rather
// than as a bare number. The tags stand in document order: svg is 0, g is 1, path is 2 and text is
// 3. The XML declaration adds no entry, which is why four are expected.
TEST(OptimizerScan, RecordsTheExactBytesOfTagsAttributesAndGaps)
{
    // The uneven spelling is deliberate test data: two spaces before width, spaces around its
    // equals sign, single quotes, and a space inside the end tag of g. Tidying it would remove the
    // bytes that the slices below look for.
    const std::string source = "<?xml version=\"1.0\"?>\n"
                               "<svg xmlns=\"http://www.w3.org/2000/svg\"  width = '24'>\n"
                               "  <g><path d=\"M0 0\"/></g >\n"
                               "  <text>a &amp; b</text>\n"
                               "</svg>\n";
    OptimizerScan scan;
    std::string message;
    bool invalidUtf8 = false;
    ASSERT_TRUE(swsvg::ScanAndParseForOptimizer(source, scan, message, invalidUtf8)) << message;
    // Must be an ASSERT, because the lines below index the vector up to 3 and would read out of
    // range after a mere EXPECT.
    ASSERT_EQ(scan.tags.size(), 4u);

    const MarkupTag& svg = scan.tags[0];
    EXPECT_EQ(svg.name, "svg");
    EXPECT_EQ(source[svg.start], '<');
    EXPECT_EQ(Slice(source, svg.start, svg.nameEnd), "<svg");
    EXPECT_EQ(source[svg.closeOffset], '>');
    EXPECT_EQ(svg.end, svg.closeOffset + 1);
    // The parent is an index into scan.tags, with -1 for the root. The path element further down
    // has parent 1, the position of g.
    EXPECT_EQ(svg.parent, -1);
    ASSERT_EQ(svg.attributes.size(), 2u);
    const swsvg::MarkupAttribute& width = svg.attributes[1];
    EXPECT_EQ(Slice(source, width.nameStart, width.nameEnd), "width");
    // The value offsets exclude the quotes, so the stretch from nameEnd to valueStart holds the
    // spaces, the equals sign and the opening quote. The attribute's own end lies one past the
    // closing quote, hence valueEnd + 1.
    EXPECT_EQ(Slice(source, width.nameEnd, width.valueStart), " = '");
    EXPECT_EQ(Slice(source, width.valueStart, width.valueEnd), "24");
    EXPECT_EQ(width.end, width.valueEnd + 1);
    // Only non-blank character data directly inside the element counts: svg holds line breaks and
    // spaces of its own, and the words belong to its text child, whose flag is checked as true
    // below.
    EXPECT_FALSE(svg.hasText);

    const MarkupTag& path = scan.tags[2];
    EXPECT_EQ(path.parent, 1);
    // For a self-closing tag closeOffset points at the slash, so the slice up to end is two bytes
    // long. For svg above it points at the closing angle bracket and end is just one further.
    EXPECT_EQ(Slice(source, path.closeOffset, path.end), "/>");
    // Ties the byte record to the parsed tree: the tag's element pointer must be the very node the
    // tree holds as first child of g, not an equal copy.
    EXPECT_EQ(path.element, scan.tags[1].element->GetChildren());
    EXPECT_TRUE(scan.tags[3].hasText);

    // The white space between the children of svg, none inside g.
    ASSERT_EQ(scan.whitespaceRuns.size(), 3u);
    // The three runs are a line break plus two spaces before g, the same before text, and a single
    // line break before the end tag of svg. The line breaks after the XML declaration and after
    // the root lie outside the root and are not recorded.
    for (const swsvg::WhitespaceRun& run : scan.whitespaceRuns) {
        EXPECT_EQ(run.tag, 0u);
        EXPECT_EQ(Slice(source, run.start, run.end).find_first_not_of(" \n"), std::string::npos);
    }
    // A gap is the stretch between the name in an end tag and its closing bracket. Gaps are listed
    // in the order the end tags occur, here g, text, svg, so the root comes last although its tag
    // index is 0. The self-closing path has no end tag and adds none.
    ASSERT_EQ(scan.endTagGaps.size(), 3u);
    EXPECT_EQ(scan.endTagGaps[0].tag, 1u);
    EXPECT_EQ(Slice(source, scan.endTagGaps[0].start, scan.endTagGaps[0].end), " ");
    EXPECT_EQ(scan.endTagGaps[2].tag, 0u);
    // An end tag without spare space still gets an entry, with start equal to end, so a reader of
    // this list must accept empty ranges.
    EXPECT_EQ(scan.endTagGaps[2].start, scan.endTagGaps[2].end);
}

// The scanner works on the original bytes while the parser gets a copy with the document type
// blanked out. The declaration used here also mixes quote styles and has a space before its
// closing bracket, and is still accepted.
TEST(OptimizerScan, DocumentTypeIsHiddenFromTheParserOnly)
{
    const std::string doctype = "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                                "'https://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd' >";
    const std::string source = doctype + "<svg/>";
    std::string copy, message;
    std::vector<MarkupTag> tags;
    std::vector<swsvg::WhitespaceRun> runs;
    std::vector<swsvg::EndTagGap> gaps;
    ASSERT_TRUE(swsvg::ScanSvgMarkup(source, copy, tags, runs, gaps, message));
    // The blanks match the document type byte for byte in length. Removing it instead would shift
    // the root to offset 0 in the copy, and offsets in the copy would no longer fit the source.
    EXPECT_EQ(copy, std::string(doctype.size(), ' ') + "<svg/>");
    EXPECT_TRUE(swsvg::CheckOptimizableSvg(source));
}

// The source is a std::string because one row contains a zero byte: five bytes of start tag, the
// zero and six bytes of end tag make the explicit length 12. As a plain C string it would end
// after five bytes.
struct StructureCase {
    const char* name;
    std::string source;
    bool passes;
    const char* message;  // expected message; "" for a malformed source
    // Defaulted so that rows can leave it out; just the row with a broken UTF-8 sequence sets it.
    bool invalidUtf8 = false;
};

// Each row goes through both the full scan and the yes-or-no check, so the two entry points cannot
// drift apart on these inputs. A refusal with an empty message means malformed markup, while a
// refusal with text names a construct that is well formed but not accepted.
TEST(OptimizerScan, StructuralRefusalsCarryTheirMessages)
{
    const std::string svgNs = " xmlns=\"http://www.w3.org/2000/svg\"";
    const char* pi = "Processing instructions and external stylesheets are not supported.";
    const char* declarations = "Custom entities, internal subsets and external XML declarations are not supported.";
    const char* scripts = "Scripts, foreign content and animation are not supported.";
    // The offset 13 in the UTF-8 message counts bytes from zero: the svg start tag takes 0 to 4,
    // the title start tag 5 to 11, the letter a is 12, and the lead byte C3 sits at 13. It needs a
    // continuation byte, but 28 is an opening parenthesis. Changing the text before it means
    // changing the expected number.
    const StructureCase cases[] = {
        {"plain", "<svg" + svgNs + "><g/></svg>", true, ""},
        {"no namespace at all", "<svg><g/></svg>", true, ""},
        {"prefixed root in the SVG namespace", "<s:svg xmlns:s=\"http://www.w3.org/2000/svg\"/>", true, ""},
        {"declaration", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><svg/>", true, ""},
        {"stylesheet instruction", "<?xml-stylesheet href=\"a.css\"?><svg/>", false, pi},
        {"other instruction inside", "<svg><?php echo 1 ?></svg>", false, pi},
        {"internal subset", "<!DOCTYPE svg [<!ENTITY a \"b\">]><svg/>", false, declarations},
        {"other document type", "<!DOCTYPE html><svg/>", false, declarations},
        {"second document type",
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"
         "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">"
         "<svg/>",
         false, ""},
        {"document type after the root",
         "<svg></svg><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
         "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">",
         false, ""},
        {"ascii declared, other bytes",
         "<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg><title>\xC3\xA9</title></svg>", false,
         "SVG declares us-ascii but contains non-ASCII bytes or a conflicting byte-order mark. Convert the file to "
         "UTF-8; changing only its encoding declaration is not sufficient."},
        {"unsupported encoding", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><svg/>", false,
         "Unsupported SVG encoding. Use UTF-8, US-ASCII, or ASCII-only ISO-8859-1 source."},
        {"invalid UTF-8", "<svg><title>a\xC3\x28</title></svg>", false,
         "Invalid UTF-8 byte sequence at zero-based byte offset 13. Re-save or export the file as UTF-8; changing "
         "only its encoding declaration is not sufficient.",
         true},
        {"zero byte", std::string("<svg>\0</svg>", 12), false, ""},
        {"empty", "", false, ""},
        {"unclosed element", "<svg><g></svg", false, ""},
        {"unclosed comment", "<svg><!-- </svg>", false, ""},
        {"unclosed CDATA", "<svg><style><![CDATA[a</style></svg>", false, ""},
        {"end tag without start", "</g><svg/>", false, ""},
        {"junk in an end tag", "<svg></svg x>", false, ""},
        {"attribute without quotes", "<svg width=24/>", false, ""},
        {"attribute without value", "<svg width/>", false, ""},
        {"slash not closing", "<svg / >", false, ""},
        {"crossed nesting", "<svg><g><a></g></a></svg>", false, ""},
        {"undeclared entity", "<svg><title>&nbsp;</title></svg>", false, ""},
        {"root not svg", "<html/>", false, ""},
        {"root in another namespace", "<svg xmlns=\"http://example.com/ns\"/>", false,
         "The root must be in the SVG namespace."},
        {"unbound root prefix", "<x:svg/>", false, "The root must be in the SVG namespace."},
        // Kept byte for byte, so a page inlining the icon must read them as
        // XML does.
        {"comment a page ends at once", "<!--><img src=x onerror=alert(1)>--><svg/>", false, scripts},
        {"comment a page ends after one dash", "<svg><g/><!--->x--></svg>", false, scripts},
        {"section holding markup in a title", "<svg><title><![CDATA[><img src=x onerror=alert(1)>]]></title></svg>",
         false, scripts},
        {"section of plain text in a title", "<svg><title><![CDATA[Tom & Jerry <3]]></title><!-- ok --></svg>", true,
         ""},
        {"section holding a combinator in a sheet", "<svg><style><![CDATA[g > path{fill:red}]]></style></svg>", true,
         ""},
    };
    for (const StructureCase& c : cases) {
        OptimizerScan scan;
        // Starts non-empty so that the comparison below proves the call clears the message itself,
        // both on success and for malformed sources that are refused without a text.
        std::string message = "stale";
        bool invalidUtf8 = false;
        const bool passes = swsvg::ScanAndParseForOptimizer(c.source, scan, message, invalidUtf8);
        EXPECT_EQ(passes, c.passes) << c.name;
        EXPECT_EQ(message, passes ? "" : c.message) << c.name;
        EXPECT_EQ(invalidUtf8, c.invalidUtf8) << c.name;
        EXPECT_EQ(swsvg::CheckOptimizableSvg(c.source), c.passes) << c.name;
    }
}

// Both inputs are well-formed, so a refusal can come from the limits alone. They are built by
// loops because each has to cross a limit by count.
TEST(OptimizerScan, NestingAndSizeLimitsComeBeforeTheTree)
{
    std::string deep = "<svg>";
    // Together with the root this makes 301 nested levels, beyond the limit of 256.
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    OptimizerScan scan;
    std::string message;
    bool invalidUtf8 = false;
    EXPECT_FALSE(swsvg::ScanAndParseForOptimizer(deep, scan, message, invalidUtf8));
    EXPECT_EQ(message, "The SVG nests elements more than 256 deep.");
    // No tree may exist after this refusal: the depth has to be rejected before the parser builds
    // nested nodes.
    EXPECT_FALSE(scan.tree);

    std::string many = "<svg>";
    // The elements are siblings, so the depth stays at 2 and the nesting limit cannot answer
    // first. With the root the count is 100002. The scan and message from the first half are
    // reused, so the second call has to replace the old text.
    for (int i = 0; i < 100001; ++i)
        many += "<g/>";
    many += "</svg>";
    EXPECT_FALSE(swsvg::ScanAndParseForOptimizer(many, scan, message, invalidUtf8));
    EXPECT_EQ(message, "The SVG has more than 100000 elements.");
}

// Scans and parses `source` (which must pass) and runs the content rules.
bool Content(const std::string& source, OptimizerScan& scan, bool& observes, std::string& message)
{
    bool invalidUtf8 = false;
    // An EXPECT is used because ASSERT macros need a function returning void. If the scan fails,
    // the test is marked as failed but the content check below still runs on whatever tags were
    // recorded.
    EXPECT_TRUE(swsvg::ScanAndParseForOptimizer(source, scan, message, invalidUtf8)) << source << "\n" << message;
    return swsvg::CheckOptimizerContent(scan.tags, observes, message);
}

// The exact message is compared, not just the refusal, so a row fails if a different rule catches
// it first. The passing rows mark where a rule stops.
TEST(OptimizerContent, RefusesWhatCannotBeRewrittenSafely)
{
    const char* external = "External file/network references are not supported.";
    const char* scripts = "Scripts, foreign content and animation are not supported.";
    const char* events = "SVG event scripts are not supported.";
    const char* active = "Active CSS and external CSS references are not supported.";
    // Declares the SVG namespace and the xlink prefix, so a body counts as SVG unless it says
    // otherwise. Other prefixes have to be declared in the body itself, as the rows with foo, x
    // and r do.
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">";
    struct Case {
        const char* name;
        std::string body;
        const char* message;  // nullptr: passes
    };
    // Several rows check that values are judged after decoding. The character reference x68 is the
    // letter h, so the reference reads as an http address; x09 is a tab inside a script scheme;
    // the CSS escape 4A is J and swallows the space after it, giving javascript. In the metadata
    // row both a handler and an outside link are present, and the handler is the one reported.
    const Case cases[] = {
        {"local use", "<use xlink:href=\"#a\"/><use href=\" #b \"/><use href=\"\"/>", nullptr},
        {"long local references", "<use href=\"#a-local-identifier-of-forty-bytes-000\"/>"
                                  "<use xlink:href=\"  #another-long-local-identifier  \"/>", nullptr},
        {"long outside reference", "<use href=\"https://example.com/icons/sprite-sheet.svg#a\"/>", external},
        {"href naming a file", "<use href=\"icons.svg#a\"/>", external},
        {"image with a data URI", "<image href=\"data:image/png;base64,AAAA\"/>", external},
        {"absolute xml:base", "<g xml:base=\"https://example.com/\"/>", external},
        {"entity-encoded reference", "<use href=\"&#x68;ttp://example.com/a.svg\"/>", external},
        {"src anywhere", "<g foo:src=\"x.js\" xmlns:foo=\"urn:foo\"/>", external},
        {"onload on an element", "<g onload=\"alert(1)\"/>", events},
        {"onclick upper case", "<g ONCLICK=\"x()\"/>", events},
        {"two-letter on", "<g on=\"1\"/>", nullptr},
        // A handler is one in any namespace: the prefix is no way past.
        {"prefixed on attribute", "<g foo:onload=\"x\" xmlns:foo=\"urn:foo\"/>", events},
        {"XHTML frame", "<iframe xmlns=\"http://www.w3.org/1999/xhtml\"/>", scripts},
        {"srcdoc", "<g srcdoc=\"&lt;script&gt;\"/>", events},
        {"script link in an animation list", "<g values=\"#a;java&#x09;script:x()\"/>", events},
        {"script", "<script>alert(1)</script>", scripts},
        {"animateTransform", "<g><animateTransform attributeName=\"transform\"/></g>", scripts},
        {"foreignObject", "<foreignObject/>", scripts},
        {"set", "<set attributeName=\"fill\" to=\"red\"/>", scripts},
        {"discard", "<discard/>", scripts},
        {"script in another namespace", "<x:script xmlns:x=\"urn:x\"/>", scripts},
        {"javascript url in style", "<g style=\"fill:url(javascript:alert(1))\"/>", active},
        {"escaped script url", "<g style=\"background:\\4A avascript:alert(1)\"/>", active},
        {"escaped script url, open comment behind", "<g style=\"background:\\4A avascript:alert(1) /* never closed\"/>",
         active},
        {"external url in fill", "<path fill=\"url(paint.svg#g)\"/>", active},
        {"local url in fill", "<path fill=\"url( '#g' )\" marker-end=\"url(#m)\"/>", nullptr},
        {"external marker", "<path marker-start=\"url(m.svg#m)\"/>", active},
        {"animation in style", "<g style=\"animation-name: spin\"/>", active},
        {"import in a sheet", "<style>@import url(#x);</style>", active},
        {"namespace rule in a sheet", "<style>@ namespace x;</style>", active},
        {"behaviour binding", "<style>g{behavior:url(#x)}</style>", active},
        {"expression", "<style>g{width:expression (1)}</style>", active},
        {"moz binding", "<style>g{-moz-binding : url(#x)}</style>", active},
        {"transition", "<style>g{transition-duration:1s}</style>", active},
        {"passive sheet", "<style><![CDATA[g > path { fill: url(#a); stroke: #000 }]]></style>", nullptr},
        // Kept as written, these read otherwise in a page: an HTML element
        // written "/>" (kept open), one without an end tag written with one
        // (read twice), a font's colour in any case (the drawing ends
        // there), a section that lets markup out.
        {"self-closed page markup", "<title><b xmlns=\"http://www.w3.org/1999/xhtml\"/></title>", scripts},
        {"self-closed svg element in a title", "<title>a<tspan/></title>", scripts},
        {"page markup with an end tag", "<title><b xmlns=\"http://www.w3.org/1999/xhtml\"></b></title>", nullptr},
        {"void page markup with an end tag", "<title>a<br xmlns=\"http://www.w3.org/1999/xhtml\"></br></title>",
         scripts},
        {"void page markup self-closed", "<title>a<br xmlns=\"http://www.w3.org/1999/xhtml\"/></title>", nullptr},
        {"font colour in upper case", "<font COLOR=\"red\"/>", scripts},
        {"font face in mixed case", "<font Face=\"x\"/>", scripts},
        {"section letting markup out", "<style><![CDATA[a{font-family:\"</style><img src=x>\"}]]></style>", scripts},
        {"image sources", "<link imagesrcset=\"http://127.0.0.1:9/a.png\"/>", external},
        // Functions that fetch, however spelled, wherever the CSS stands.
        {"image-set in a shape's style", "<path style=\"fill:red;background:image-set('x.png' 1x)\"/>", active},
        {"escaped image-set", "<path style=\"background:\\69mage-set('x.png' 1x)\"/>", active},
        {"cross-fade in a sheet rule",
         "<style>.a{background:-webkit-cross-fade(url(#a), -webkit-image-set('x.png' 1x), 50%)}</style>", active},
        {"image-set on the root", "<g/><svg style=\"cursor:-webkit-image-set('c.png' 1x), auto\"/>", active},
        {"variable", "<path style=\"fill:var(--x)\"/>", active},
        {"at-rules in a sheet", "<style>@media print{.a{fill:red}}</style>", active},
        {"import before a rule", "<style>@import url(x.css); .a{fill:#f00}</style>", active},
        {"font face", "<style>@font-face{font-family:a;src:local(a)}</style>", active},
        {"character set", "<style>@charset \"utf-8\"; .a{fill:red}</style>", active},
        {"quoted semicolon", "<path style=\"font-family:'a;b';fill:rgb(1,2,3)\"/>", nullptr},
        // A page reads these as HTML that loads, whatever the namespace says.
        {"no namespace", "<object xmlns=\"\" data=\"x.html\"/>", scripts},
        {"other namespace", "<iframe xmlns=\"urn:q\"/>", scripts},
        {"tag that leaves the drawing", "<p/><iframe/>", scripts},
        // Inside metadata only handlers and links are looked at: the
        // licence notes of another vocabulary stay as they are.
        {"metadata handlers and links",
         "<metadata><x:a xmlns:x=\"urn:x\" onload=\"x\" href=\"http://e\"/></metadata>", events},
        {"metadata notes unchecked",
         "<metadata><r:RDF xmlns:r=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\"><c:license xmlns:c=\"urn:c\" "
         "r:resource=\"http://e/l\" c:note=\"url(http://e)\"/></r:RDF></metadata>",
         nullptr},
    };
    for (const Case& c : cases) {
        OptimizerScan scan;
        bool observes = false;
        std::string message;
        const bool passes = Content(open + c.body + "</svg>", scan, observes, message);
        EXPECT_EQ(passes, c.message == nullptr) << c.name;
        // The null marker has to become an empty string first, as a null pointer cannot be
        // compared with a std::string. Passing rows thereby also check that no message is left
        // behind.
        EXPECT_EQ(message, c.message ? c.message : "") << c.name;
    }
}

// Observing CSS is reported through a flag and is no refusal, so all rows must pass the content
// check. An attribute selector matches by what is written on the element and the empty
// pseudo-class by what it contains, so rewriting the source could change which elements such a
// rule hits.
TEST(OptimizerContent, NoticesCssThatObservesTheSource)
{
    // The false rows are near misses: emptyish merely begins with a known name, one bracket stands
    // inside a CSS comment, and the other is title text rather than CSS. The BLANK row shows that
    // case is ignored.
    const std::pair<const char*, bool> cases[] = {
        {"<style>path[fill] { opacity: .5 }</style>", true},
        {"<style>g:empty { display: none }</style>", true},
        {"<style>g:BLANK{}</style>", true},
        {"<style>g:emptyish{}</style>", false},
        {"<style>g { fill: red }</style>", false},
        {"<style>/* [x] */ g{}</style>", false},
        {"<g style=\"fill: red\"/>", false},
        {"<title>[not css]</title>", false},
    };
    for (const auto& [body, observes] : cases) {
        OptimizerScan scan;
        bool observed = false;
        std::string message;
        ASSERT_TRUE(Content(std::string("<svg>") + body + "</svg>", scan, observed, message)) << body << message;
        EXPECT_EQ(observed, observes) << body;
    }
}

// Flags follow ancestry, not position. The same path name occurs three times with different
// results: under g it inherits preserved space, under the foreign layer it must stay verbatim
// although it is itself SVG, and after that layer has closed it is free again.
TEST(OptimizerContent, MarksContentThatMustStayAsWritten)
{
    const std::string source = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:e=\"urn:editor\">"
                               "<title>t</title><desc/><text><tspan/><textPath/></text><style/>"
                               "<g xml:space=\"preserve\"><path/></g>"
                               "<metadata><rdf/></metadata>"
                               "<e:layer><path/></e:layer>"
                               "<path/></svg>";
    OptimizerScan scan;
    bool observes = false;
    std::string message;
    ASSERT_TRUE(Content(source, scan, observes, message)) << message;
    struct Expected {
        const char* name;
        bool svgNamespace, verbatim, preserve, metadata;
    };
    // Rows stand in document order and are matched to the tags by index, so a new element in the
    // source needs its row at the same place. The rdf element has no prefix and so takes the
    // default namespace, which is why it counts as SVG while still being verbatim as metadata
    // content.
    const Expected expected[] = {
        {"svg", true, false, false, false},  {"title", true, true, false, false},
        {"desc", true, true, false, false},  {"text", true, true, false, false},
        {"tspan", true, true, false, false}, {"textPath", true, true, false, false},
        {"style", true, true, false, false}, {"g", true, false, true, false},
        {"path", true, false, true, false},  {"metadata", true, true, false, true},
        {"rdf", true, true, false, true},    {"e:layer", false, true, false, false},
        {"path", true, true, false, false},  {"path", true, false, false, false},
    };
    // Stops the test on a mismatch, since the loop runs over the tags and would otherwise index
    // past the table.
    ASSERT_EQ(scan.tags.size(), std::size(expected));
    for (std::size_t i = 0; i < scan.tags.size(); ++i) {
        const MarkupTag& tag = scan.tags[i];
        EXPECT_EQ(tag.name, expected[i].name) << i;
        EXPECT_EQ(tag.inSvgNamespace, expected[i].svgNamespace) << i << " " << tag.name;
        EXPECT_EQ(tag.verbatim, expected[i].verbatim) << i << " " << tag.name;
        EXPECT_EQ(tag.preserveSpace, expected[i].preserve) << i << " " << tag.name;
        EXPECT_EQ(tag.inMetadata, expected[i].metadata) << i << " " << tag.name;
    }
}

// The lookup starts at the given element and climbs. The three bound cases find the default
// namespace on the root, a prefix on the root, and a prefix declared on the element itself.
TEST(OptimizerContent, NamespacesResolveThroughAncestors)
{
    const std::string source = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:a=\"urn:a\"><g><a:x/><b:y "
                               "xmlns:b=\"urn:b\"/></g></svg>";
    OptimizerScan scan;
    std::string message;
    bool invalidUtf8 = false;
    ASSERT_TRUE(swsvg::ScanAndParseForOptimizer(source, scan, message, invalidUtf8));
    EXPECT_EQ(swsvg::ResolveElementNamespace(scan.tags[1].element, "g"), "http://www.w3.org/2000/svg");
    EXPECT_EQ(swsvg::ResolveElementNamespace(scan.tags[2].element, "a:x"), "urn:a");
    EXPECT_EQ(swsvg::ResolveElementNamespace(scan.tags[3].element, "b:y"), "urn:b");
    // The prefix comes from the name passed in, not from the element, so an undeclared one can be
    // tried on g. The result is a marker string instead of an empty one.
    EXPECT_EQ(swsvg::ResolveElementNamespace(scan.tags[1].element, "c:z"), "#unbound");
    // Cuts at the first colon, leaving later colons in place, and keeps the letter case.
    EXPECT_EQ(swsvg::XmlLocalName("a:b:c"), "b:c");
    EXPECT_EQ(swsvg::XmlLocalName("Path"), "Path");
}

TEST(OptimizerCss, ScanningCopyDecodesEscapesAndDropsComments)
{
    // An escape takes at most six hex digits and then one white space, with CR LF counting as one:
    // two spaces after 6a leave one behind. With eight digits the first six are zeros and give a
    // zero byte, and 6A remains as lower-cased text. That row needs an explicit length because of
    // the zero byte, and a split literal, since a 6 straight after the zero would join the octal
    // escape.
    const std::pair<const char*, std::string> cases[] = {
        {"FILL: Red", "fill: red"},
        {"a/* x */b", "a b"},
        {"a/* never closed", "a"},
        {"\\4A avascript", "javascript"},
        {"\\6a\r\nx", "jx"},
        {"\\6a\tx", "jx"},
        {"\\6a  x", "j x"},
        {"\\00006Ax", "jx"},
        {"\\0000006A", std::string("\0"
                                   "6a",
                                   3)},
        {"\\e9 t\\E9", "?t?"},
        {"\\:x", ":x"},
        {"end\\", "end\\"},
        {"\\/* not a comment", "/* not a comment"},
    };
    for (const auto& [css, copy] : cases)
        EXPECT_EQ(swsvg::CssScanningCopy(css), copy) << css;
}

// The kept-CSS grammar by the kind of text, beside the generated spellings
// of functions that fetch: case, a vendor prefix, escapes and comments
// inside the name, each in a value, a declaration list and a sheet.
TEST(OptimizerCss, KeptCssPassesByTheGrammarAlone)
{
    using swsvg::CssText;
    // The kind decides the grammar: a trailing important is refused in a lone value but passes in
    // a declaration list. A comment inside a name splits it, so the url broken after ur is
    // reported as a function called l. The nesting row has nine levels against a limit of eight.
    // The control character literal is split because the b would otherwise be read as a further
    // hex digit.
    const struct {
        CssText kind;
        const char* css;
        const char* found;  // "" passes
    } cases[] = {
        {CssText::Value, "url(#a)", ""},
        {CssText::Value, "url( '#a' ) rgb(1, 2, 3) rgba(0,0,0,.5)", ""},
        {CssText::Value, "hsl(1, 2%, 3%) HSLA(1deg 2% 3% / .5)", ""},
        {CssText::Value, "hwb(1 2% 3%)", "the hwb() function"},
        {CssText::Value, "hsl(var(--h) 2% 3%)", "the var() function"},
        {CssText::Value, "calc(1px)", "the calc() function"},
        {CssText::Value, "image-set('a.png' 1x)", "the image-set() function"},
        {CssText::Value, "\\69mage-set('a.png' 1x)", "an escape"},
        {CssText::Value, "(1)", "a parenthesis that is no known function"},
        {CssText::Value, "url(#a", "a url() that leaves the file"},
        {CssText::Value, "url(a.svg#b)", "a url() that leaves the file"},
        {CssText::Value, "rgb(rgb(rgb(rgb(rgb(rgb(rgb(rgb(rgb(1)))))))))", "functions nested more than 8 deep"},
        {CssText::Value, "'a", "unbalanced quotes or parentheses"},
        {CssText::Value, "red !important", "the delimiter !"},
        {CssText::Value, "a\x01" "b", "a control character"},
        {CssText::Declarations, "font-family:'a;b'; fill : red !important", ""},
        {CssText::Declarations, "fill:red;;", ""},
        {CssText::Declarations, "--x: url(a)", "the property name --x"},
        {CssText::Declarations, "behavior: url(#a)", "the behavior property"},
        {CssText::Declarations, "-webkit-animation-name: a", "the -webkit-animation-name property"},
        {CssText::Declarations, "fill", "a declaration without a colon"},
        {CssText::Declarations, "fill: red /* unclosed", "an unclosed comment"},
        {CssText::Declarations, "background: ur/**/l(x.png)", "the l() function"},
        {CssText::Sheet, "g > path, .a:not(.b) { fill: url(#a) } rect[x='1']{}", ""},
        {CssText::Sheet, "<!-- .a{fill:red} -->", ""},
        {CssText::Sheet, "@import url(x.css); .a{fill:#f00}", "the @import rule"},
        {CssText::Sheet, ".a{fill:red} @MEDIA print{}", "the @media rule"},
        {CssText::Sheet, ".a{fill:red}} .b{}", "the delimiter } in a selector"}, {CssText::Sheet, ".a{} b", "text outside a rule"},
        {CssText::Sheet, ".a{b{}}", "a nested block"},
        {CssText::Sheet, ".\\61{fill:red}", "an escape"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::FindActiveCss(c.css, c.kind), c.found) << c.css;

    // The url entry is refused for its outside target, as url itself is allowed with a local one.
    // New names must begin with a letter whose code has a low hex digit from 0 to 9; see the
    // escaped spelling below.
    const char* const fetching[] = {"image-set", "image", "cross-fade", "element", "paint", "src", "var", "env",
                                    "attr", "expression", "image-rect", "url"};
    for (const char* function : fetching) {
        // Spelling 0 leaves the name as it is; 1 to 4 each apply one change to a fresh copy, so
        // the changes never add up.
        for (int spelling = 0; spelling < 5; ++spelling) {
            std::string name = function;
            if (spelling == 1)
                for (char& c : name)
                    c = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
            if (spelling == 2)
                name = "-webkit-" + name;
            // Writes the first letter as a hex escape: i is 105, 105 / 16 is 6 and the remainder
            // is 9, giving 69. Both digits are printed in decimal, so a letter such as j, with
            // remainder 10, would yield 610 instead of 6A. The space ends the escape; without it
            // the a in paint would be read as a third hex digit.
            if (spelling == 3)
                name = "\\" + std::to_string(int(name[0]) / 16) + std::to_string(int(name[0]) % 16) + " " +
                       name.substr(1);
            // CSS ends a name at a comment, so image-set becomes a lone i followed by a function
            // named mage-set, which has to be refused as unknown.
            if (spelling == 4)
                name.insert(1, "/**/");
            const std::string value = name + "('http://127.0.0.1:9/c.png' 1x)";
            // Any non-empty reason will do, because it differs by spelling: an escape is reported
            // as such, a plain name as a function. The declaration list puts a harmless fill
            // first, so the check has to look past the first declaration.
            EXPECT_NE(swsvg::FindActiveCss(value, CssText::Value), "") << value;
            EXPECT_NE(swsvg::FindActiveCss("fill:red;background:" + value, CssText::Declarations), "") << value;
            EXPECT_NE(swsvg::FindActiveCss(".a{background:" + value + "}", CssText::Sheet), "") << value;
            EXPECT_FALSE(swsvg::IsPassiveCss("x:" + value)) << value;
        }
    }
}

// The pass rows and their near misses show how names are matched. A property is refused when it
// merely begins with animation, yet the same word as a font value passes, and urlish passes
// because no parenthesis follows url.
TEST(OptimizerCss, PassiveCssAllowsOnlyLocalReferences)
{
    // Blanks around a quoted reference are ignored, but blanks inside the quotes belong to the
    // address, so it no longer starts with the hash sign and is refused. In the escaped row r is
    // no hex digit, so the backslash simply yields r and the name reads as url. Empty text passes.
    const std::pair<const char*, bool> cases[] = {
        {"fill:url(#a)", true},
        {"fill:url( \"#a\" )", true},
        {"fill: URL(#a)", true},
        {"fill:url(a.svg#b)", false},
        {"fill:url('  #a')", false},
        {"fill:url(\"\"#a)", false},
        {"fill:url(", false},
        {"fill: u\\rl(x.svg)", false},
        {"urlish: red", true},
        {"@IMPORT 'x.css'", false},
        {"@media print{}", false},
        {"x: vbscript :y", true},
        {"animation:spin 1s", false},
        {"animation : spin", false},
        {"animations-are-fun: 1", false},
        {"font: animation", true},
        {"transition-property: fill", false},
        {"behaviour: x", true},
        {"", true},
    };
    for (const auto& [css, passive] : cases)
        EXPECT_EQ(swsvg::IsPassiveCss(css), passive) << css;
}

}  // namespace
