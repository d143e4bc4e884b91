// Every text written from outside markup reads the same to a page's HTML5
// parser as to an XML reader: generated shapes that make a page keep an
// element open or leave the drawing (childless HTML elements, raw-text
// elements, comments before and after the root), each followed by a vehicle
// that runs script once a page reads it as HTML, go through every door of
// the sanitiser, the tree writer, the held-markup writer and the batch
// optimiser, and what the command line's check passes must read alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/XmlDocumentLoad.h"
#include "common/text/XmlIndentation.h"
#include "common/text/XmlText.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/optimize/ActiveContent.h"
#include "svg/optimize/BatchOptimizer.h"
#include "svg/optimize/SourceCleanup.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/sanitize/SvgSanitizer.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/writer/SvgDomSerializer.h"
#include "support/InertOutput.h"

namespace {

const char* const kXhtmlUri = "http://www.w3.org/1999/xhtml";

std::string ReplacedAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Icon(const std::string& before, const std::string& body, const std::string& after)
{
    return before +
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">" + body +
           "<path id=\"kept\" d=\"M0 0H4\"/></svg>" + after;
}

// What the command line's gate refuses in the text as read: the rule on the
// whole document, and an element written "/>" that a page keeps open.
std::string GateFinds(const std::string& icon)
{
    wxXmlDocument document;
    if (!sw::LoadXmlDocument(icon, document))
        return "(not loaded)";
    std::string found = swsvg::FindActiveContent(document.GetDocumentNode());
    if (found.empty())
        found = sw::FindElementPageKeepsOpen(icon);
    return found;
}

std::string Sanitised(const std::string& icon)
{
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic diagnostic;
    return swsvg::SanitizeSvgBytesToUtf8(icon, size, &diagnostic);
}

std::string WrittenByModel(const std::string& sanitised)
{
    const auto document = wxlunasvg::Document::loadFromData(sanitised);
    if (!document)
        return std::string();
    return swsvg::SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), nullptr, false, 2);
}

// Elements a drawing keeps, and those a page reads specially: where it
// leaves the drawing, raw text and RCDATA, and others with their own rules.
const std::vector<std::string> kNames = {
    "div",   "span",  "p",    "br",      "b",      "i",        "em",       "strong", "sub",    "sup",
    "ul",    "ol",    "li",   "table",   "tr",     "td",       "th",       "h1",     "h6",     "pre",
    "code",  "img",   "font", "a",       "style",  "textarea", "title",    "xmp",    "iframe", "noembed",
    "noscript", "noframes", "select", "template", "object", "svg", "math", "plaintext", "nobr", "listing"};

// Markup that runs script once a page reads it as HTML, but is a comment or
// text to XML and to a page still reading the drawing.
std::vector<std::string> Vehicles()
{
    std::vector<std::string> vehicles;
    for (const char* name : {"noscript", "xmp", "iframe", "noembed", "textarea", "title", "style", "noframes"})
        vehicles.push_back(ReplacedAll("<V><!--</V><img src=\"x\" onerror=\"f()\"/>--></V>", "V", name));
    vehicles.push_back("<style><![CDATA[a{font-family:\"</style><img src=x onerror=f()>\"}]]></style>");
    vehicles.push_back("<text><![CDATA[><img src=x onerror=f()>]]></text>");
    return vehicles;
}

struct Shape {
    std::string label;
    std::string markup;
};

std::vector<Shape> Shapes()
{
    std::vector<Shape> shapes;
    for (const std::string& name : kNames) {
        shapes.push_back({name + " self-closed", "<" + name + " xmlns=\"" + kXhtmlUri + "\"/>"});
        shapes.push_back({name + " empty", "<" + name + " xmlns=\"" + kXhtmlUri + "\"></" + name + ">"});
        shapes.push_back({name + " unqualified self-closed", "<" + name + "/>"});
        const std::string upper = std::string(1, char(name[0] - 32)) + name.substr(1);
        shapes.push_back({name + " upper case", "<" + upper + " xmlns=\"" + kXhtmlUri + "\"/>"});
    }
    return shapes;
}

struct Place {
    std::string label;
    std::string before, open, close, after;
};

const std::vector<Place> kPlaces = {
    {"foreignObject", "", "<foreignObject width=\"4\" height=\"4\">", "</foreignObject>", ""},
    {"title", "", "<title>", "</title>", ""},
    {"desc", "", "<desc>", "</desc>", ""},
    {"group", "", "<g>", "</g>", ""},
};

// What every road gives for `icon`, each read by both parsers.
void ExpectEveryRoadReadsAlike(const std::string& icon, const std::string& label)
{
    const std::string sanitised = Sanitised(icon);
    ASSERT_FALSE(sanitised.empty()) << label;
    EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << label << "\n" << sanitised;
    EXPECT_NE(sanitised.find("M0 0H4"), std::string::npos) << label;
    const std::string written = WrittenByModel(sanitised);
    EXPECT_EQ(swtest::FindActiveMarkup(written), "") << label << " (model)\n" << written;

    // The tree writer and the held-markup writer on what the door kept, and
    // on the text as read where the check passes it (a tag by which a page
    // leaves the drawing is the check's to refuse, not the writers' to mend).
    const std::string gate = GateFinds(icon);
    wxXmlDocument document;
    if (swsvg::LoadXmlWithinLimits(gate.empty() ? icon : sanitised, document)) {
        for (const bool keepTextRuns : {false, true}) {
            std::string out;
            ASSERT_TRUE(swsvg::WriteXmlTreeAsUtf8(document, 2, out, keepTextRuns)) << label;
            EXPECT_EQ(swtest::FindPageDifference(out), "") << label << " (tree writer)\n" << out;
        }
    }

    // The indenting writer the save and the code window use.
    for (const std::string* text : {&sanitised, &written, gate.empty() ? &icon : &sanitised}) {
        std::string indented;
        if (sw::FormatXmlIndentedUtf8(*text, indented)) {
            EXPECT_EQ(swtest::FindPageDifference(indented), "") << label << " (indented)\n" << indented;
        }
    }

    // The held-markup writer, as the model writes what it does not edit.
    std::string held;
    sw::AppendMarkupForHtml(held, gate.empty() ? icon : sanitised);
    if (document.IsOk()) {
        EXPECT_EQ(swtest::FindPageDifference(held), "") << label << " (held markup)\n" << held;
    }

    // What the check lets through is inert in a page too; what a page reads
    // otherwise than XML, it refuses.
    if (gate.empty()) {
        EXPECT_EQ(swtest::FindActiveMarkup(icon), "") << label << " (passed the check)\n" << icon;
    }

    const swsvg::SvgBatchOptimizeResult optimised = swsvg::OptimizeSvgForBatch(icon, sw::SvgBatchOptimizeOptions());
    if (optimised.status == swsvg::SvgBatchOptimizeStatus::Optimized) {
        EXPECT_EQ(swtest::FindActiveMarkup(optimised.text), "") << label << " (optimiser)\n" << optimised.text;
    }
}

}  // namespace

TEST(SanitizePageReading, GeneratedShapesAndVehiclesReadAlikeOnEveryRoad)
{
    const std::vector<std::string> vehicles = Vehicles();
    for (const Shape& shape : Shapes()) {
        for (const Place& place : kPlaces) {
            for (const std::string& vehicle : vehicles) {
                const std::string icon =
                    Icon(place.before, place.open + shape.markup + place.close + "<g>" + vehicle + "</g>", place.after);
                ExpectEveryRoadReadsAlike(icon, shape.label + " in " + place.label + ", then " + vehicle);
                if (HasFailure())
                    return;
            }
        }
    }
}

// Comments before and after the root that a page ends elsewhere than XML.
TEST(SanitizePageReading, PrologAndEpilogueCommentsAreRefusedOrWrittenSafely)
{
    const std::vector<std::string> comments = {"<!--><img src=x onerror=f()>-->", "<!---><img src=x onerror=f()>-->",
                                               "<!-- ->-><img src=x onerror=f()> -->"};
    for (const std::string& comment : comments) {
        for (const bool prolog : {true, false}) {
            const std::string icon = prolog ? Icon(comment, "", "") : Icon("", "", comment);
            const std::string label = comment + (prolog ? " before the root" : " after the root");
            const bool differs = !swtest::FindPageDifference(icon).empty();
            if (differs) {
                EXPECT_NE(GateFinds(icon), "") << label;
            }
            ExpectEveryRoadReadsAlike(icon, label);
        }
    }
    // An honest comment passes and stays.
    const std::string honest = Icon("<!-- drawn by hand -->\n", "", "\n<!-- end -->");
    EXPECT_EQ(GateFinds(honest), "");
    ExpectEveryRoadReadsAlike(honest, "honest comments");
}

// Attribute names as a page reads them: without case, and with nothing
// loaded from an element a page may know as HTML.
TEST(SanitizePageReading, AttributesAreJudgedAsAPageReadsThem)
{
    struct Case {
        const char* markup;
        bool refused;
    };
    const std::vector<Case> cases = {
        {"<font COLOR=\"red\"/>", true},
        {"<font Face=\"x\"/>", true},
        {"<font SIZE=\"3\"/>", true},
        {"<font horiz-adv-x=\"10\"/>", false},
        {"<link rel=\"preload\" as=\"image\" imagesrcset=\"http://127.0.0.1:9/a.png\"/>", true},
        {"<link imagesizes=\"10px\" href=\"#a\"/>", true},
        {"<link class=\"a\"/>", false},
        {"<flowRoot transform=\"translate(1 1)\" style=\"fill:#000\"><flowPara>a</flowPara></flowRoot>", false},
        {"<feDropShadow dx=\"1\" dy=\"1\" stdDeviation=\"1\"/>", false},
        {"<video poster=\"#a\" autoplay=\"\"/>", true},
        {"<set attributeName=\" href\" to=\"http://127.0.0.1:9/\"/>", true},
        {"<set attributeName=\"xml:base\" to=\"http://127.0.0.1:9/\"/>", true},
        {"<set attributeName=\" onload\" to=\"f()\"/>", true},
        {"<set ATTRIBUTENAME=\"onclick\" TO=\"f()\"/>", true},
        {"<set ATTRIBUTENAME=\"href\" TO=\"http://127.0.0.1:9/\"/>", true},
        {"<set attributeName=\"href\" to=\"#kept\"/>", false},
        {"<set attributeName=\"fill\" to=\"red\"/>", false},
        {"<image width=\"1\" height=\"1\" imagesrcset=\"http://127.0.0.1:9/a.png\"/>", true},
        {"<rect XML:BASE=\"http://127.0.0.1:9/\" width=\"1\" height=\"1\"/>", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.markup);
        const std::string icon = Icon("", c.markup, "");
        EXPECT_EQ(GateFinds(icon).empty(), !c.refused) << GateFinds(icon);
        const std::string sanitised = Sanitised(icon);
        EXPECT_EQ(swtest::FindActiveMarkup(sanitised), "") << sanitised;
        for (const char* gone : {"COLOR", "Face", "SIZE", "imagesrcset", "imagesizes", "127.0.0.1", "autoplay", "f()"})
            EXPECT_EQ(sanitised.find(gone), std::string::npos) << gone << "\n" << sanitised;
    }
    // Generated: every case spelling of the font's colour goes everywhere.
    for (const std::string name : {"color", "face", "size"}) {
        for (unsigned mask = 0; mask < (1u << name.size()); ++mask) {
            std::string spelled = name;
            for (std::size_t i = 0; i < spelled.size(); ++i)
                if (mask & (1u << i))
                    spelled[i] = char(spelled[i] - 32);
            const std::string icon = Icon("", "<font " + spelled + "=\"1\"/><g><noscript><!--</noscript><img src=\"x\" "
                                                                    "onerror=\"f()\"/>--></noscript></g>",
                                          "");
            EXPECT_NE(GateFinds(icon), "") << spelled;
            EXPECT_EQ(Sanitised(icon).find(spelled + "="), std::string::npos) << spelled;
        }
    }
}

// Honest markup that a page reads as HTML keeps its text and its spaces.
TEST(SanitizePageReading, HonestPageMarkupKeepsTextAndSpaces)
{
    const std::string icon = Icon(
        "", std::string("<foreignObject width=\"8\" height=\"8\"><div xmlns=\"") + kXhtmlUri +
                "\"><b>bold</b> <i>it</i><br/><span></span></div></foreignObject><title>A <b xmlns=\"" + kXhtmlUri +
                "\">b</b> c</title>",
        "");
    EXPECT_EQ(GateFinds(icon), "");
    const std::string sanitised = Sanitised(icon);
    EXPECT_NE(sanitised.find("<b>bold</b> <i>it</i>"), std::string::npos) << sanitised;
    EXPECT_NE(sanitised.find("<span></span>"), std::string::npos) << sanitised;
    EXPECT_NE(sanitised.find("<br/>"), std::string::npos) << sanitised;
    ExpectEveryRoadReadsAlike(icon, "honest page markup");
    // The model's writer, plain and minified, keeps the space too.
    const auto document = wxlunasvg::Document::loadFromData(sanitised);
    ASSERT_TRUE(document);
    for (const bool minify : {false, true}) {
        const std::string written = swsvg::SvgDomSerializer(
            document.get(), wxlunasvg::Element(document->rootElement()), nullptr, minify, 2);
        EXPECT_NE(written.find("<b>bold</b> <i>it</i>"), std::string::npos) << minify << "\n" << written;
        EXPECT_EQ(swtest::FindPageDifference(written), "") << written;
        std::string indented;
        ASSERT_TRUE(sw::FormatXmlIndentedUtf8(written, indented));
        EXPECT_NE(indented.find("<b>bold</b> <i>it</i>"), std::string::npos) << indented;
        // The clean text the minified code and the Vue template start from.
        const std::string clean = swsvg::CleanupSvgSource(wxString::FromUTF8(written), 3).utf8_string();
        EXPECT_NE(clean.find("<b>bold</b> <i>it</i>"), std::string::npos) << clean;
        EXPECT_EQ(swtest::FindPageDifference(clean), "") << clean;
    }
}
