// Hostile input fed to every public entry point that reads text or files a
// user may have been sent: each case must come back with an error or a
// neutral result, quickly, without crashing or tripping a sanitizer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/files/SourceFile.h"
#include "common/paint/ColorText.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/SamplePack.h"
#include "common/text/NumberText.h"
#include "geometry/LivarotPathData.h"
#include "geometry/PathEditor.h"
#include "geometry/PathOperations.h"
#include "geometry/PixelAlign.h"
#include "geometry/livarot/Path.h"
#include "geometry/livarot/Shape.h"
#include "graphics/ImageDecoder.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/export/XamlCanvasExporter.h"
#include "svg/export/XamlDrawingGroupExporter.h"
#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/validation/OutputValidation.h"
#include "svg/writer/NumberFormat.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/ValueText.h"

using namespace sw;
using namespace swsvg;

namespace fs = std::filesystem;

namespace {

// Root tag shared by Wrap and by the cases that cut a document short. It declares the xlink
// namespace so that cases can use either form of href. It must begin with "<svg" directly, because
// the case that uses the root inserts an id at character 4 and the serializer check looks for the
// same prefix.
const char* const kHostileSvgOpen =
    "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
    "width='64' height='64' viewBox='0 0 64 64'>";

// The body goes in unescaped, so a case can carry broken markup or raw bytes, and the closing tag
// is added whatever the body leaves open.
std::string Wrap(const std::string& body) { return std::string(kHostileSvgOpen) + body + "</svg>"; }

// The whole size is reserved first, so repeating a piece 200,000 times does not reallocate along
// the way. A count of zero gives an empty string.
std::string Repeat(std::string_view piece, std::size_t count)
{
    std::string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i)
        out += piece;
    return out;
}

// `levels` levels of `fan` uses, each naming every element of the level
// below: fan^levels copies if expanded without limit.
std::string UseFanOut(int levels, int fan, const std::string& leaf)
{
    // With levels 2 and fan 3, l1 holds three uses of l0 and l2 three uses of l1, so the closing
    // use stands for 9 leaves while the source holds one. Ten levels of ten stand for
    // 10,000,000,000 leaves, and thirty levels of two for about 1.07 billion.
    std::string body = "<defs><g id='l0'>" + leaf + "</g>";
    for (int level = 1; level <= levels; ++level) {
        body += "<g id='l" + std::to_string(level) + "'>";
        for (int i = 0; i < fan; ++i)
            body += "<use href='#l" + std::to_string(level - 1) + "'/>";
        body += "</g>";
    }
    // Content of defs is not drawn by itself, so this use outside it is what sets off the
    // expansion of every level below.
    body += "</defs><use href='#l" + std::to_string(levels) + "'/>";
    return Wrap(body);
}

// Depth must not be negative: the cast to size_t would turn -1 into an enormous count. A depth of
// 2 around "x" gives two opening tags, the x and two closing tags.
std::string Nested(const std::string& open, const std::string& close, int depth, const std::string& inner)
{
    return Repeat(open, static_cast<std::size_t>(depth)) + inner + Repeat(close, static_cast<std::size_t>(depth));
}

// Runs every consumer of a parsed document: layout, rendering, the SVG
// writer and the code exporters. Exceptions that an exporter documents are
// allowed; anything else fails the case.
void ExerciseDocument(const wxlunasvg::Document& document, const std::string& label)
{
    const wxlunasvg::Element root(document.rootElement());
    (void)document.boundingBox();
    (void)root.computeBoundingBox();
    // Drawn at a fixed size first and then, below, with no size passed. The fixed size keeps the
    // bitmap small whatever the document says, so the second call is the one where a root of 1e9
    // by 1e9 can matter. Neither result is checked, because declining to draw is a valid answer.
    wxlunasvg::Bitmap bitmap = document.renderToBitmap(48, 48);
    (void)bitmap;
    wxlunasvg::Bitmap natural = document.renderToBitmap();
    (void)natural;
    // Each direct child that is an element is also drawn by itself, which enters rendering below
    // the root. Text and other nodes are skipped before the conversion to an element.
    for (const wxlunasvg::Node& child : root.children()) {
        if (child.isElement())
            (void)child.toElement().renderToBitmap(16, 16);
    }

    for (bool minify : {false, true}) {
        // A negative, a zero, an ordinary and an absurdly large precision, since callers may pass
        // any int.
        for (int precision : {-3, 0, 2, 1000}) {
            const std::string text = SvgDomSerializer(&document, root, nullptr, minify, precision);
            if (minify)
                continue;
            // Searching backwards from position 0 can match at the start only, so this is a prefix
            // test whose cost does not grow with the text. It applies to the unminified form
            // alone.
            EXPECT_EQ(text.rfind("<svg", 0), 0u) << label;
        }
    }

    swsvg::VectorDrawableExporter vector;
    vector.document = &document;
    vector.precision = 2;
    // Text the drawable cannot hold (junk bytes in path data) refuses the
    // export with a message; anything else exports.
    const std::string drawable = vector.Export(root);
    // Exactly one of the two must be empty. A refusal without a message fails, and so does a text
    // that comes with an error.
    EXPECT_NE(drawable.empty(), vector.error.empty()) << label;
    // The same exporter object runs a second time with one setting changed, so a second Export on
    // a used object has to work as well. Its result is not compared.
    vector.minify = true;
    (void)vector.Export(root);

    // Numbers that overflow once mapped refuse the SwiftUI export, with a message.
    std::string swiftError;
    const std::string swift = swsvg::SwiftUIShapeExporter::Export(&document, 3, &swiftError);
    // The same either-or rule as for the drawable: a text or a message, not both and not neither.
    EXPECT_NE(swift.empty(), swiftError.empty()) << label;

    // Each exporter has its own try block, so a refusal by the first does not skip the second. The
    // handlers name the accepted exception types one by one. Any other type leaves this function
    // and GoogleTest reports it as a failure, so widening a handler would weaken the test.
    for (bool compact : {false, true}) {
        try {
            (void)swsvg::XamlCanvasExporter(root, nullptr, compact, 2);
        } catch (const std::invalid_argument&) {
        } catch (const std::out_of_range&) {
        } catch (const std::length_error&) {
        }
        try {
            (void)swsvg::XamlDrawingGroupExporter(root, nullptr, compact, 2);
        } catch (const std::length_error&) {
        }
    }
}

// Either is for input where loading and refusing are both reasonable. Such a case still has to
// return, and a document that does load is put through every consumer.
enum class LoadOutcome { Refused, Accepted, Either };

// The text is a std::string rather than a character pointer so that it can hold zero bytes.
struct DocumentCase {
    const char* label;
    std::string text;
    LoadOutcome load;
};

void RunDocumentCases(const std::vector<DocumentCase>& cases)
{
    for (const DocumentCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The length is passed along, so a zero byte inside the text reaches the parser instead of
        // ending the text early.
        std::unique_ptr<wxlunasvg::Document> document = wxlunasvg::Document::loadFromData(c.text.data(), c.text.size());
        if (c.load == LoadOutcome::Refused) {
            EXPECT_FALSE(document);
        }
        if (c.load == LoadOutcome::Accepted) {
            EXPECT_TRUE(document);
        }
        // Depends on the loaded document and not on the expectation, so a document that should
        // have been refused is exercised as well, after its failure has been recorded.
        if (document)
            ExerciseDocument(*document, c.label);
    }
}

}  // namespace

// ---- the element model, the writer and the exporters ----

TEST(HostileDocuments, NestingAndTruncation)
{
    // The accepted nesting case subtracts 2 from the limit because the root svg and the innermost
    // rect each take a level, so the deepest element sits exactly at the limit. The element-count
    // case goes 10 past its limit before the root is counted. Cut documents appear at several
    // places, such as inside a tag, a comment, CDATA and an entity, because each one leaves the
    // parser in a different state at the end of the text.
    const std::vector<DocumentCase> cases = {
        {"10,000 nested groups", Wrap(Nested("<g>", "</g>", 10000, "<rect width='5' height='5'/>")),
         LoadOutcome::Refused},
        {"groups just within the depth limit",
         Wrap(Nested("<g>", "</g>", wxlunasvg::kMaxSvgDepth - 2, "<rect width='5' height='5'/>")),
         LoadOutcome::Accepted},
        {"10,000 nested svg elements", Wrap(Nested("<svg>", "</svg>", 10000, "")), LoadOutcome::Refused},
        {"10,000 unclosed groups", std::string(kHostileSvgOpen) + Repeat("<g>", 10000), LoadOutcome::Refused},
        {"nested text spans", Wrap("<text>" + Nested("<tspan>", "</tspan>", 250, "x") + "</text>"),
         LoadOutcome::Either},
        {"empty", "", LoadOutcome::Refused},
        {"only a start", "<svg", LoadOutcome::Refused},
        {"open attribute", "<svg xmlns='http://www.w3.org/2000/svg' width='", LoadOutcome::Refused},
        {"cut in a child", std::string(kHostileSvgOpen) + "<rect width='1", LoadOutcome::Refused},
        {"cut comment", std::string(kHostileSvgOpen) + "<!-- ", LoadOutcome::Either},
        {"cut CDATA", std::string(kHostileSvgOpen) + "<style><![CDATA[ rect { fill: red", LoadOutcome::Either},
        {"cut entity", std::string(kHostileSvgOpen) + "<text>&am", LoadOutcome::Either},
        {"cut declaration", "<?xml version='1.0'", LoadOutcome::Refused},
        {"stray end tags", Wrap("</g></g></g>"), LoadOutcome::Either},
        {"no root element", "<?xml version='1.0'?><!-- nothing -->", LoadOutcome::Refused},
        {"not SVG", "<html><body/></html>", LoadOutcome::Either},
        {"more elements than allowed", Wrap(Repeat("<rect/>", wxlunasvg::kMaxSvgElements + 10)), LoadOutcome::Refused},
    };
    RunDocumentCases(cases);
}

TEST(HostileDocuments, UseReferences)
{
    // The cycles come in three kinds: an element naming itself, two naming each other, and a use
    // inside the group it names. For the use of the root, replace(4, 0, ...) inserts the id right
    // after "<svg". References to a missing id, to another file or to a gradient must not refuse
    // the document, which is why those cases say Accepted.
    const std::vector<DocumentCase> cases = {
        {"use of itself", Wrap("<use id='a' href='#a'/>"), LoadOutcome::Either},
        {"two uses naming each other", Wrap("<use id='a' href='#b'/><use id='b' href='#a'/>"), LoadOutcome::Either},
        {"use of its own group", Wrap("<g id='g'><rect width='4' height='4'/><use href='#g' x='5'/></g>"),
         LoadOutcome::Either},
        {"use of the root", Wrap("<use href='#r'/>").replace(4, 0, " id='r'"), LoadOutcome::Either},
        {"long use chain",
         [] {
             std::string body = "<rect id='u0' width='2' height='2'/>";
             // Each use names the one before it, so u1999 is 1,999 steps away from the rect. All
             // of them are drawn, so following each chain from its start takes about two million
             // steps in total, and recursion along the chain goes equally deep.
             for (int i = 1; i < 2000; ++i)
                 body += "<use id='u" + std::to_string(i) + "' href='#u" + std::to_string(i - 1) + "' x='0.01'/>";
             return Wrap(body);
         }(),
         LoadOutcome::Either},
        {"ten levels of ten uses", UseFanOut(10, 10, "<rect width='1' height='1'/>"), LoadOutcome::Either},
        {"thirty levels of two uses", UseFanOut(30, 2, "<circle r='1'/>"), LoadOutcome::Either},
        {"use of a missing id", Wrap("<use href='#nothing'/><use href='#'/><use href=''/>"), LoadOutcome::Accepted},
        {"use of an external file", Wrap("<use href='other.svg#a'/><use href='file:///etc/passwd#x'/>"),
         LoadOutcome::Accepted},
        {"use of a gradient", Wrap("<linearGradient id='l'/><use href='#l'/>"), LoadOutcome::Accepted},
    };
    RunDocumentCases(cases);
}

// Sound behaviour: a use expansion is bounded by the bytes it copies as well
// as by its element count, so a long path named through a fan of uses loads
// and lays out in about the time of its source.
TEST(HostileDocuments, FanOutOfLongPath)
{
    // The path data is about 20,000 bytes, and six levels of ten uses name it a million times.
    // Full copies would take about 20 GB, although the element count of each copy is tiny.
    RunDocumentCases({{"fan-out of a long path", UseFanOut(6, 10, "<path d='M0 0" + Repeat(" L1 1 L2 0", 2000) + "'/>"),
                       LoadOutcome::Either}});
}

// Sound behaviour: drawing a text costs time in proportion to its length.
TEST(HostileDocuments, LongText)
{
    // With 200,000 characters, work that restarts from the beginning for each character would take
    // around 20 billion steps, so a quadratic layout shows up as a test that does not finish in
    // reasonable time.
    RunDocumentCases({{"long text", Wrap("<text y='20' font-size='0.01'>" + std::string(200000, 'W') + "</text>"),
                       LoadOutcome::Accepted}});
}

TEST(HostileDocuments, NumbersAndSizes)
{
    // The values sit around the limits of float, whose largest value is about 3.4e38. So 3.5e39
    // overflows, 1e38 is finite but overflows once multiplied by 4, and 1e-45 rounds to the
    // smallest subnormal. A bad root size may refuse the document, while bad numbers on shapes,
    // strokes and text must not. The last two cases have 100,000 digits or a 5,000-digit exponent,
    // which a parser with a fixed buffer or an int exponent has to cope with.
    const std::vector<DocumentCase> cases = {
        {"huge root size",
         "<svg xmlns='http://www.w3.org/2000/svg' width='1e9' height='1e9'><rect width='1e9' "
         "height='1e9'/></svg>",
         LoadOutcome::Accepted},
        {"root size past float", "<svg xmlns='http://www.w3.org/2000/svg' width='3.5e39' height='1e38'/>",
         LoadOutcome::Either},
        {"tiny root size",
         "<svg xmlns='http://www.w3.org/2000/svg' width='1e-45' height='1e-45'><rect width='1' "
         "height='1'/></svg>",
         LoadOutcome::Either},
        {"negative zero size", "<svg xmlns='http://www.w3.org/2000/svg' width='-0' height='-0'/>", LoadOutcome::Either},
        {"negative size", "<svg xmlns='http://www.w3.org/2000/svg' width='-10' height='-10'/>", LoadOutcome::Either},
        {"nan and inf size", "<svg xmlns='http://www.w3.org/2000/svg' width='nan' height='inf'/>", LoadOutcome::Either},
        {"huge view box",
         "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='-1e38 -1e38 3.5e39 "
         "1e-45'><rect width='1' height='1'/></svg>",
         LoadOutcome::Either},
        {"zero view box",
         "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 0 0'><rect "
         "width='1' height='1'/></svg>",
         LoadOutcome::Either},
        {"shape numbers",
         Wrap("<rect x='1e38' y='-1e38' width='3.5e39' height='1e-45' rx='nan' ry='inf'/>"
              "<rect width='-0' height='-0'/><rect width='1e38' height='1e38' rx='1e38'/>"
              "<circle cx='nan' cy='inf' r='1e38'/><circle r='3.5e39'/><circle r='-1'/>"
              "<ellipse rx='1e-45' ry='1e38'/><line x1='-inf' y1='nan' x2='1e38' y2='-1e38' stroke='red'/>"
              "<polygon points='1e38 1e38 -1e38 1e38 nan nan inf 0'/>"
              "<polyline points='0,0 1e-45,1e-45 3.5e39,0' stroke='red'/>"),
         LoadOutcome::Accepted},
        {"stroke numbers",
         Wrap("<path d='M0 0L10 10' stroke='red' stroke-width='1e38' stroke-miterlimit='1e38'/>"
              "<path d='M0 0L10 10L0 10' stroke='red' stroke-width='nan' stroke-miterlimit='-1'/>"
              "<path d='M0 0L10 10' stroke='red' stroke-width='3.5e39' stroke-opacity='nan' opacity='inf'/>"
              "<path d='M0 0L10 10' stroke='red' stroke-width='1e-45'/>"),
         LoadOutcome::Accepted},
        {"font sizes",
         Wrap("<text font-size='1e30' x='1' y='10'>Huge</text><text font-size='3.5e39'>x</text>"
              "<text font-size='-5'>x</text><text font-size='nan'>x</text><text font-size='1e-45'>x</text>"
              "<text font-size='100000'>W</text>"),
         LoadOutcome::Accepted},
        {"text positions", Wrap("<text x='1e38 nan inf -1e38' y='3.5e39' dx='1e38' rotate='nan 1e38'>abcd</text>"),
         LoadOutcome::Accepted},
        {"very long number",
         Wrap("<rect width='" + std::string(100000, '9') + "' height='0." + std::string(100000, '0') + "1'/>"),
         LoadOutcome::Accepted},
        {"very long exponent",
         Wrap("<rect width='1e" + std::string(5000, '9') + "' height='1e-" + std::string(5000, '9') + "'/>"),
         LoadOutcome::Accepted},
    };
    RunDocumentCases(cases);
}

TEST(HostileDocuments, PathData)
{
    // Every case must load: trouble in path data concerns that path and not the document. The long
    // cases repeat one kind of command each, because lines, implicit pairs, closes, moves and arcs
    // can each take a different route through parsing and stroking. A close that follows a close
    // adds no geometry, yet 200,000 of them still have to be stepped through.
    const std::vector<DocumentCase> cases = {
        {"200,000 line commands", Wrap("<path stroke='red' d='M0 0" + Repeat(" L1 1", 200000) + "'/>"),
         LoadOutcome::Accepted},
        {"200,000 implicit pairs", Wrap("<path d='M0 0 " + Repeat("1 1 ", 200000) + "z'/>"), LoadOutcome::Accepted},
        {"200,000 closes", Wrap("<path stroke='red' d='M0 0" + Repeat("z", 200000) + "'/>"), LoadOutcome::Accepted},
        {"100,000 moves", Wrap("<path d='" + Repeat("M1 1", 100000) + "'/>"), LoadOutcome::Accepted},
        {"20,000 arcs", Wrap("<path d='M0 0" + Repeat("a1e38 1e-45 nan 1 1 3 3", 20000) + "'/>"),
         LoadOutcome::Accepted},
        {"huge and odd numbers",
         Wrap("<path stroke='red' d='M1e38 1e38 L-1e38 3.5e39 C nan inf 1e-45 -0 1 1 Q0 0 0 0 T1e38 1e38 z'/>"),
         LoadOutcome::Accepted},
        {"junk path", Wrap("<path d='M 0 0 L \xff\xfe\x01 ,,,, ---- ....e+e+ 1e'/>"), LoadOutcome::Accepted},
        {"arc with zero and huge radii", Wrap("<path d='M0 0A0 0 0 1 1 10 10A1e38 1e38 1e38 1 1 20 20'/>"),
         LoadOutcome::Accepted},
        {"points with 200,000 pairs", Wrap("<polyline stroke='red' points='" + Repeat("1,2 ", 200000) + "'/>"),
         LoadOutcome::Accepted},
    };
    RunDocumentCases(cases);
}

TEST(HostileDocuments, PaintServersAndEffects)
{
    // Paint servers can fail by size or by reference. A tile of 1e-6 repeats 64 million times
    // along each side of the 64-unit rect, while a tile of 1e6 bounding boxes is 64 million units
    // wide, so neither can be drawn tile by tile or kept as a full bitmap. The cycles run through
    // fills, hrefs, markers, masks and clips, both directly and by way of a second element, and
    // each must end while the document still loads.
    const std::vector<DocumentCase> cases = {
        {"huge pattern tile",
         Wrap("<pattern id='p' width='1e9' height='1e9' patternUnits='userSpaceOnUse'><rect width='1e9' "
              "height='1e9'/></pattern><rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"huge pattern tile in bounding-box units",
         Wrap("<pattern id='p' width='1e6' height='1e6'><rect width='10' height='10'/></pattern>"
              "<rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"tiny pattern tile",
         Wrap("<pattern id='p' width='1e-6' height='1e-6' patternUnits='userSpaceOnUse'><rect width='1' "
              "height='1'/></pattern><rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"pattern scaled up",
         Wrap("<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse' patternTransform='scale(1e9)'>"
              "<rect width='5' height='5'/></pattern><rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"pattern filled by itself",
         Wrap("<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'><rect width='5' height='5' "
              "fill='url(#p)'/></pattern><rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"patterns filled by each other",
         Wrap("<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse'><rect width='5' height='5' "
              "fill='url(#q)'/></pattern><pattern id='q' width='10' height='10' patternUnits='userSpaceOnUse'>"
              "<rect width='5' height='5' fill='url(#p)'/></pattern><rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"pattern href cycle",
         Wrap("<pattern id='p' href='#q' width='4' height='4'/><pattern id='q' href='#p'/>"
              "<rect width='64' height='64' fill='url(#p)'/>"),
         LoadOutcome::Accepted},
        {"5,000 gradient stops",
         Wrap("<linearGradient id='l'>" +
              Repeat("<stop offset='0.5' stop-color='red'/><stop offset='nan' "
                     "stop-color='#00f' stop-opacity='1e38'/>",
                     2500) +
              "</linearGradient><rect width='64' height='64' fill='url(#l)' stroke='url(#l)'/>"),
         LoadOutcome::Accepted},
        {"gradient href cycle",
         Wrap("<linearGradient id='a' href='#b'/><linearGradient id='b' href='#a'/>"
              "<radialGradient id='c' xlink:href='#c'/><rect width='64' height='64' fill='url(#a)' "
              "stroke='url(#c)'/>"),
         LoadOutcome::Accepted},
        {"long gradient href chain",
         [] {
             std::string body = "<linearGradient id='g0'><stop offset='1' stop-color='red'/></linearGradient>";
             // Only g0 has a stop, so resolving the fill that names g2999 means following 2,999
             // hrefs before any colour is found.
             for (int i = 1; i < 3000; ++i)
                 body += "<linearGradient id='g" + std::to_string(i) + "' href='#g" + std::to_string(i - 1) + "'/>";
             return Wrap(body + "<rect width='64' height='64' fill='url(#g2999)'/>");
         }(),
         LoadOutcome::Accepted},
        {"gradient numbers",
         Wrap("<linearGradient id='l' x1='nan' x2='1e38' y1='-inf' gradientTransform='scale(0)' "
              "spreadMethod='repeat'><stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/>"
              "</linearGradient><radialGradient id='r' r='1e-45' fx='1e38' gradientUnits='userSpaceOnUse' "
              "spreadMethod='reflect'><stop offset='0' stop-color='red'/><stop offset='1'/></radialGradient>"
              "<rect width='64' height='64' fill='url(#l)'/><circle r='30' cx='32' cy='32' fill='url(#r)'/>"),
         LoadOutcome::Accepted},
        {"marker of itself",
         Wrap("<marker id='m' markerWidth='10' markerHeight='10'><path d='M0 0L5 5L0 5' marker-start='url(#m)' "
              "marker-mid='url(#m)' marker-end='url(#m)'/></marker><path d='M0 0L10 10L20 0' stroke='red' "
              "marker-start='url(#m)' marker-mid='url(#m)' marker-end='url(#m)'/>"),
         LoadOutcome::Accepted},
        {"markers of each other",
         Wrap("<marker id='a'><path d='M0 0L5 5' marker-end='url(#b)'/></marker><marker id='b'><path d='M0 0L5 5' "
              "marker-end='url(#a)'/></marker><path d='M0 0L10 10' marker-end='url(#a)'/>"),
         LoadOutcome::Accepted},
        {"markers on 200,000 vertices",
         Wrap("<marker id='m' markerWidth='2' markerHeight='2'><circle r='1'/></marker><path marker-mid='url(#m)' "
              "d='M0 0" +
              Repeat(" L1 1", 20000) + "'/>"),
         LoadOutcome::Accepted},
        {"huge marker",
         Wrap("<marker id='m' markerWidth='1e38' markerHeight='1e38' viewBox='0 0 1e-45 1e-45'>"
              "<rect width='1' height='1'/></marker><path d='M0 0L10 10' marker-end='url(#m)' "
              "stroke-width='1e38'/>"),
         LoadOutcome::Accepted},
        {"mask of itself",
         Wrap("<mask id='m'><rect width='64' height='64' fill='white' mask='url(#m)'/></mask>"
              "<rect width='64' height='64' mask='url(#m)'/>"),
         LoadOutcome::Accepted},
        {"mask on itself",
         Wrap("<mask id='m' mask='url(#m)'><rect width='64' height='64' fill='white'/></mask>"
              "<rect width='64' height='64' mask='url(#m)'/>"),
         LoadOutcome::Accepted},
        {"masks of each other",
         Wrap("<mask id='a' mask='url(#b)'><rect width='9' height='9' fill='white'/></mask><mask id='b' "
              "mask='url(#a)'><rect width='9' height='9' fill='white'/></mask><rect width='64' height='64' "
              "mask='url(#a)'/>"),
         LoadOutcome::Accepted},
        {"clip of itself",
         Wrap("<clipPath id='c' clip-path='url(#c)'><rect width='10' height='10' clip-path='url(#c)'/></clipPath>"
              "<rect width='64' height='64' clip-path='url(#c)'/>"),
         LoadOutcome::Accepted},
        {"clips of each other",
         Wrap("<clipPath id='a' clip-path='url(#b)'><rect width='10' height='10'/></clipPath><clipPath id='b' "
              "clip-path='url(#a)'><rect width='10' height='10'/></clipPath><rect width='64' height='64' "
              "clip-path='url(#a)'/>"),
         LoadOutcome::Accepted},
        {"clip through a use of itself",
         Wrap("<clipPath id='c'><use href='#r'/></clipPath><rect id='r' width='9' height='9' clip-path='url(#c)'/>"),
         LoadOutcome::Accepted},
        {"paint of a missing or wrong element",
         Wrap("<rect width='9' height='9' fill='url(#none)' stroke='url(#r)' id='r'/><rect width='9' height='9' "
              "fill='url(' stroke='url(#)' mask='url(#r)' clip-path='url(#r)'/>"),
         LoadOutcome::Accepted},
    };
    RunDocumentCases(cases);
}

TEST(HostileDocuments, TextEncodingAndImages)
{
    // The explicit length is needed: built from the literal alone, the string would be empty and
    // the zero-byte cases would test nothing.
    const std::string nul("\0", 1);
    // The byte sequences break UTF-8 in different ways: bytes that cannot start a character,
    // sequences cut short, an encoded surrogate and a code point above U+10FFFF. In the entity
    // case a stands for 10 characters and each later entity for ten times the one before, so h
    // stands for 100 million. Image references to device files must not be read to their end,
    // since /dev/zero has none.
    const std::vector<DocumentCase> cases = {
        {"invalid UTF-8 in text",
         Wrap("<text x='1' y='10'>\xff\xfe\xc3\x28\xe2\x82\xf0\x9f\x98 \xed\xa0\x80 \xf4\x90\x80\x80</text>"),
         LoadOutcome::Either},
        {"invalid UTF-8 in names",
         Wrap("<rect id='\xff\xfe' class='\xc0\xaf' fill='\xe2\x82' width='1' height='1'/>"
              "<\xff\xfe/>"),
         LoadOutcome::Either},
        {"NUL bytes", Wrap("<rect width='5" + nul + "' height='5'/>" + nul + "<text>a" + nul + "b</text>"),
         LoadOutcome::Either},
        {"NUL before the root", nul + Wrap("<rect/>"), LoadOutcome::Either},
        {"long attribute values",
         Wrap("<rect id='" + std::string(1 << 20, 'i') + "' class='" + std::string(1 << 20, 'c') + "' fill='" +
              std::string(1 << 20, 'f') + "' transform='" + Repeat("translate(1) ", 50000) +
              "' width='5' "
              "height='5'/>"),
         LoadOutcome::Accepted},
        {"long style sheet",
         Wrap("<style>" + Repeat("rect.a > g + text ~ * { fill: red; stroke: url(#x) } ", 20000) +
              "</style><rect class='a' width='4' height='4'/>"),
         LoadOutcome::Either},
        {"deep style selector", Wrap("<style>" + Repeat("g ", 20000) + "{ fill: red }</style><g><rect/></g>"),
         LoadOutcome::Either},
        {"junk data images",
         Wrap("<image width='10' height='10' href='data:image/png;base64,!!!!'/>"
              "<image width='10' height='10' href='data:'/><image width='10' height='10' href='data:,'/>"
              "<image width='10' height='10' href='data:image/png;base64,iVBORw0KGgo='/>"
              "<image width='10' height='10' href='data:image/jpeg;base64,/9j/4AAQ'/>"
              "<image width='10' height='10' href='data:image/png;base64," +
              std::string(100000, 'A') +
              "'/>"
              "<image width='10' height='10' href='data:image/gif;base64,R0lGODlh'/>"
              "<image width='1e9' height='1e9' href='data:image/png,%89PNG'/>"),
         LoadOutcome::Accepted},
        {"data image of an SVG that names itself",
         Wrap("<image width='10' height='10' href=\"data:image/svg+xml,<svg xmlns='http://www.w3.org/2000/svg'>"
              "<image href='data:image/svg+xml,x' width='5' height='5'/></svg>\"/>"),
         LoadOutcome::Either},
        {"image files",
         Wrap("<image width='10' height='10' href='/dev/zero'/><image width='10' height='10' "
              "href='/dev/urandom'/><image width='10' height='10' href='../../../../etc/passwd'/>"),
         LoadOutcome::Accepted},
        {"entity expansion",
         "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
         "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'><!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'>"
         "<!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'><!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'>"
         "<!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'><!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'>]>" +
             Wrap("<text>&h;</text>"),
         LoadOutcome::Either},
        {"character references", Wrap("<text>&#0; &#xD800; &#x110000; &#99999999999; &#x; &#; &bogus;</text>"),
         LoadOutcome::Either},
    };
    RunDocumentCases(cases);
}

TEST(HostileDocuments, TransformsAndDashes)
{
    // Two thousand scale(2) steps multiply to 2 to the power 2000, beyond the range of a double. A
    // dash of 1e-30 on a line about 85 units long means more than 1e31 dashes, so dashing needs a
    // limit that does not depend on cutting them one by one. In the last case the line is drawn
    // about 14 units long but measures 1.4e21 in its own units, so a limit judged by the drawn
    // size alone would miss it.
    const std::vector<DocumentCase> cases = {
        {"degenerate transforms",
         Wrap("<g transform='scale(0)'><rect width='9' height='9'/></g><g transform='matrix(nan nan nan nan nan nan)'>"
              "<rect width='9' height='9' stroke='red'/></g><g transform='matrix(0 0 0 0 0 0)'><circle r='4'/></g>"
              "<g transform='scale(1e38) rotate(inf) skewX(90) skewY(-90)'><rect width='9' height='9'/></g>"
              "<g transform='translate(1e38 -1e38) scale(1e-45)'><text>x</text></g>"
              "<g transform='rotate(1e38 nan inf)'><line x2='9' stroke='red'/></g>"),
         LoadOutcome::Accepted},
        {"transform lists",
         Wrap("<g transform='" + Repeat("scale(2)", 2000) +
              "'><rect width='1' height='1'/></g>"
              "<g transform='matrix(1 2 3'><rect width='1' height='1'/></g><g transform='(((((('/>"),
         LoadOutcome::Accepted},
        {"degenerate use and symbol",
         Wrap("<symbol id='s' viewBox='0 0 0 0'><rect width='4' height='4'/></symbol><use href='#s' width='1e38' "
              "height='nan' x='inf' transform='scale(0)'/>"),
         LoadOutcome::Accepted},
        {"odd dash arrays",
         Wrap("<path d='M0 0L60 60' stroke='red' stroke-dasharray='0 0'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='0'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='-1 2'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='-5 -5'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='1e-30 1e-30'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='0.001 0' stroke-dashoffset='1e38'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='nan inf'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='1e38 1e38' stroke-dashoffset='-1e38'/>"
              "<path d='M0 0L1e30 1e30' stroke='red' stroke-dasharray='1 1'/>"
              "<path d='M0 0L60 60' stroke='red' stroke-dasharray='" +
              Repeat("1 ", 20000) + "'/>"),
         LoadOutcome::Accepted},
        {"dashes in a scaled-down group",
         Wrap("<g transform='scale(1e-20)'><path d='M0 0L1e21 1e21' stroke='red' stroke-width='1e20' "
              "stroke-dasharray='1 1'/></g>"),
         LoadOutcome::Accepted},
    };
    RunDocumentCases(cases);
}

TEST(HostileDocuments, SelectionsAndPrecisions)
{
    auto document = wxlunasvg::Document::loadFromData(
        Wrap("<g id='g'><rect id='r' width='1e38' height='3.5e39' opacity='1e-45'/><path id='p' d='M1e38 0L-0 nan'/>"
             "<use href='#g'/></g>"));
    ASSERT_TRUE(document);
    const wxlunasvg::Element root(document->rootElement());
    // The list holds no entry, zero, the largest value, one with the top bit set, and 10,000
    // copies of one number. The largest values would turn negative if they were narrowed to a
    // signed 32-bit type, and the copies check that duplicates do no harm.
    const std::vector<std::vector<std::uint32_t>> selections = {
        {}, {0u}, {0xFFFFFFFFu}, {0x80000000u, 1u, 2u, 3u}, std::vector<std::uint32_t>(10000, 7u)};
    // The two extremes matter because negating the smallest int or adding one to the largest
    // overflows.
    const int precisions[] = {std::numeric_limits<int>::min(), -1, 0, 17, 60, 100000, std::numeric_limits<int>::max()};
    for (const auto& selection : selections) {
        for (int precision : precisions) {
            (void)SvgDomSerializer(document.get(), root, &selection, true, precision);
            (void)SvgDomSerializer(document.get(), root, &selection, false, precision);
            // The canvas exporter may refuse these numbers by throwing. The drawing group export
            // after it stands outside the block, so an exception from that one fails the test.
            try {
                (void)swsvg::XamlCanvasExporter(root, &selection, true, precision);
            } catch (const std::exception&) {
            }
            (void)swsvg::XamlDrawingGroupExporter(root, &selection, true, precision);
        }
    }
    for (int precision : precisions) {
        (void)swsvg::SwiftUIShapeExporter::Export(document.get(), precision);
        // A fresh exporter for each precision, so no error or setting carries over from the run
        // before.
        swsvg::VectorDrawableExporter vector;
        vector.document = document.get();
        vector.precision = precision;
        vector.minify = true;
        (void)vector.Export(root);
    }
    // A null document gives empty text from both the serializer and the SwiftUI exporter, not a
    // crash.
    EXPECT_TRUE(SvgDomSerializer(nullptr, wxlunasvg::Element(), nullptr, true, 2).empty());
    EXPECT_TRUE(swsvg::SwiftUIShapeExporter::Export(nullptr, 2).empty());
}

TEST(HostileDocuments, OversizedSource)
{
    // One byte more than the limit. The two calls after it pass a null pointer, once with a length
    // of 10, so the pointer has to be checked before any byte is read.
    const std::string big(wxlunasvg::kMaxSvgSourceBytes + 1, ' ');
    EXPECT_FALSE(wxlunasvg::Document::loadFromData(big.data(), big.size()));
    EXPECT_FALSE(wxlunasvg::Document::loadFromData(nullptr, 10));
    EXPECT_FALSE(wxlunasvg::Document::loadFromData(static_cast<const char*>(nullptr)));
}

// ---- number text ----

TEST(HostileNumberText, FormatAndReformat)
{
    // Both signs of zero, of the largest value and of infinity are here, because a sign adds a
    // character and takes its own route through trimming. The smallest subnormal and the smallest
    // normal value need far more decimals than an ordinary precision shows.
    const float values[] = {0.f,
                            -0.f,
                            1e38f,
                            -1e38f,
                            std::numeric_limits<float>::max(),
                            std::numeric_limits<float>::lowest(),
                            std::numeric_limits<float>::denorm_min(),
                            std::numeric_limits<float>::min(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    const int precisions[] = {std::numeric_limits<int>::min(), -1, 0, 6, 80, 81, 1100, 5000,
                              std::numeric_limits<int>::max()};
    for (float value : values) {
        for (int precision : precisions) {
            // The largest float has 39 digits before the point, so 64 characters leave room for a
            // sign, a point and 23 decimals. A precision of 5000 must therefore be capped rather
            // than written out.
            const std::string text = FormatTrimmedNumber(value, precision);
            EXPECT_FALSE(text.empty());
            EXPECT_LE(text.size(), 64u) << value << " at " << precision;
        }
    }

    // The texts stop at each stage of a number: sign, point, exponent letter, exponent sign, and
    // the spelled-out forms of nan and inf with open brackets. Strings with a zero byte are built
    // with their length so that the part after it is kept.
    const struct {
        std::string text;
    } texts[] = {
        {""},
        {"-"},
        {"+"},
        {"."},
        {"e5"},
        {"1e"},
        {"1e+"},
        {"nan"},
        {"-nan(abc_1)"},
        {"nan("},
        {"nan(((("},
        {"inf"},
        {"-Infinity"},
        {"infinit"},
        {"1e38"},
        {"3.5e39"},
        {"-3.5e39"},
        {"1e-45"},
        {"1e-46"},
        {"-0"},
        {"0x1p3"},
        {std::string(100000, '9')},
        {"0." + std::string(100000, '0') + "1"},
        {"1e" + std::string(1000, '9')},
        {"1e-" + std::string(1000, '9')},
        {std::string("1\0 2", 4)},
        {"\xff\xfe"},
        {std::string(100000, ' ') + "5"},
        {"\"'\"'"},
        {"'1,5'"},
        {"1,5"},
        {",,,"},
        {"%"},
        {" 50 % "},
        {"1e38%"},
    };
    for (const auto& t : texts) {
        for (int precision : precisions) {
            (void)ReformatNumberText(t.text, precision);
            (void)NormalizeNumberAttribute(t.text, true, precision);
            (void)NormalizeNumberAttribute(t.text, false, precision);
        }
        double value = 12345.0;
        // The value is checked only when the parser reports success, and then it must not be NaN.
        // Infinity is not excluded here.
        if (TryParseSvgNumber(t.text, value)) {
            EXPECT_FALSE(std::isnan(value)) << t.text;
        }
        (void)ShortenHexColor(t.text);
        // The matched length is cut off the text and handed to ReadDecimal, which therefore sees
        // just what MatchDecimal took for a number, in double and in float. A length of 0 means no
        // number was found, so there is nothing to read.
        const std::size_t length = sw::MatchDecimal(t.text);
        EXPECT_LE(length, t.text.size());
        if (length > 0) {
            double d = 0;
            float f = 0;
            (void)sw::ReadDecimal(std::string_view(t.text).substr(0, length), d);
            (void)sw::ReadDecimal(std::string_view(t.text).substr(0, length), f);
        }
    }
    // A number beyond float range comes back as it was written, instead of turning into text for
    // infinity. Colour text too short to shorten comes back unchanged as well.
    EXPECT_EQ(ReformatNumberText("3.5e39", 2), "3.5e39");
    EXPECT_EQ(ShortenHexColor("#"), "#");
    EXPECT_EQ(ShortenHexColor(""), "");
}

TEST(HostileNumberText, MinifyPathData)
{
    // Runs of a lone sign, point, comma or unfinished exponent hold no complete number, so a
    // reader that does not advance over such a piece would loop forever on the first one.
    const std::string cases[] = {
        "M0 0" + Repeat(" L1.000 1.000", 200000),
        Repeat("-", 200000),
        Repeat(".", 200000),
        Repeat("1e-", 100000),
        Repeat(",", 200000),
        "M" + std::string(100000, '9') + " 0",
        "M 1e38 3.5e39 1e-45 nan inf -0",
        std::string("M0\0 0", 5),
        "\xff\xfe\xc3\x28",
    };
    for (const std::string& c : cases) {
        for (int precision : {-1, 0, 3, 100000}) {
            const std::string out = wxlunasvg::minifyPathData(c, precision);
            // The bound allows 64 output bytes per input byte plus a fixed 64, so the four-byte
            // case may grow to 320. It catches a huge precision that pads every number with
            // decimals.
            EXPECT_LE(out.size(), c.size() * 64 + 64);
        }
    }
}

// ---- path data, editable paths and path operations ----

namespace {

const std::vector<std::string>& HostilePathData()
{
    // Static, so the long strings are built once on the first call and the returned reference
    // stays valid for the three tests that loop over it. The case with the zero byte gives its
    // length of 11, without which the line after that byte would be lost.
    static const std::vector<std::string> cases = {
        "",
        "M",
        "M0",
        "M0 0 L",
        "z",
        "L1 1",
        "M0 0" + Repeat(" L1 1", 200000),
        "M0 0" + Repeat("z", 200000),
        Repeat("M1 1", 100000),
        "M0 0" + Repeat(" C1 1 2 2 3 3", 50000),
        "M0 0" + Repeat(" a5 5 0 1 1 10 0", 20000),
        "M1e38 1e38 L-1e38 -1e38 L1e38 -1e38 Z",
        "M3.5e39 0 L0 3.5e39 Z",
        "M1e-45 1e-45 L2e-45 0 L0 2e-45 Z",
        "M nan nan L inf inf L -inf 0 Z",
        "M0 0 L-0 -0 L0 0 Z",
        "M0 0 A1e38 1e-45 nan 1 1 10 10 A0 0 0 0 0 5 5 A1 1 1e38 1 1 1e38 1e38",
        "M0 0 Q1e38 1e38 0 0 T1e38 0 S1 1 1e38 1e38 Z",
        "M 0 0 L \xff\xfe\x01 ,,,, ---- ....e+e+ 1e",
        std::string("M0 0\0L10 10", 11),
        "M0 0 L" + std::string(100000, '9') + " 0",
        "M0 0 H1e38 V-1e38 h1e38 v1e38 Z",
    };
    return cases;
}

}  // namespace

TEST(HostilePathData, ReadersAndWriters)
{
    for (const std::string& data : HostilePathData()) {
        // The trace shows the first 60 bytes, because some cases are a megabyte long and would
        // swamp a failure message.
        SCOPED_TRACE(data.substr(0, 60));
        // A null result means the data was refused, which is a valid answer, so writing back is
        // tried just for the paths that were read.
        std::unique_ptr<livarot::Path> path = PathFromSvgData(data);
        if (path) {
            (void)LivarotPathToSvgData(*path);
        }
        livarot::Path partial;
        PathDataError error;
        // The reader takes a C string and so stops at a zero byte. The copy is cut at the same
        // place, which makes its size the right bound for the error position: the 11-byte case
        // with a zero byte becomes 4 bytes here.
        const std::string terminated(data.c_str());
        if (!ReadSvgPathData(&partial, terminated.c_str(), &error)) {
            // Tested for sign separately, because the cast in the next check would turn a negative
            // position into a huge one. A position equal to the size is allowed and means the end
            // of the text.
            EXPECT_GE(error.position, 0);
            EXPECT_LE(static_cast<std::size_t>(error.position), terminated.size());
        }
        (void)PathToSvgData(nullptr);
    }
    livarot::Path arcs;
    // The move gives the path a starting point before arcs are added. Every radius then goes into
    // the same path, so the writer at the end meets the results of all of them together.
    arcs.MoveTo(livarot::Point{0, 0});
    for (double r : {0.0, -1.0, 1e-300, 1e38, 1e300, std::numeric_limits<double>::quiet_NaN(),
                     std::numeric_limits<double>::infinity()}) {
        double cx = 0, cy = 0;
        AppendSvgArc(arcs, 0, 0, 10, 10, r, r, r, true, false, cx, cy);
    }
    (void)LivarotPathToSvgData(arcs);
}

TEST(HostilePathData, EditablePaths)
{
    for (const std::string& data : HostilePathData()) {
        SCOPED_TRACE(data.substr(0, 60));
        // Converted with the explicit length, so a zero byte inside the data does not end the
        // text.
        const wxString text = wxString::FromUTF8(data.data(), data.size());
        EditablePath path;
        (void)parseSVGPathData(path, text, swgfx::Point{0.f, 0.f});
        (void)path.ToPathData();
        (void)path.CountAnchors();
        (void)path.InsertAnchorAt(swgfx::Point{1.f, 1.f});
        (void)SplitPathDataAtMoves(text);
        // The costlier edits run on the shorter cases only, which keeps the test quick; the long
        // repeated cases still go through parsing, writing, counting and splitting above. The edit
        // works on a copy, so the parsed path itself is left as it was.
        if (data.size() < 100000) {
            EditablePath copy = path;
            copy.RemoveRedundantPoints(0.5f);
            (void)copy.ToPathData();
            (void)TidyPathData(data, 0.1f);
        }
    }
    // Loading from an element is tried with odd numbers in its path data, then with a rect and
    // with an empty element. The last two have no path to read, so both must return false.
    auto document = wxlunasvg::Document::loadFromData(Wrap("<path id='p' d='M1e38 nan L3.5e39 -0 z'/><rect id='r'/>"));
    ASSERT_TRUE(document);
    EditablePath fromElement;
    (void)fromElement.LoadFromElement(document->getElementById("p"));
    (void)fromElement.ToPathData();
    EditablePath none;
    EXPECT_FALSE(none.LoadFromElement(document->getElementById("r")));
    EXPECT_FALSE(none.LoadFromElement(wxlunasvg::Element()));
}

TEST(HostilePathData, Operations)
{
    // A short list, because every shape is combined with eight amounts in three operations, then
    // with eight dash patterns and three widths.
    const std::vector<std::string> shapes = {
        "",
        "M0 0",
        "M0 0 L",
        "M0 0 L10 0 L10 10 Z",
        "M1e38 1e38 L-1e38 -1e38 L1e38 -1e38 Z",
        "M1e-45 1e-45 L2e-45 0 L0 2e-45 Z",
        "M nan nan L inf inf L -inf 0 Z",
        "M0 0" + Repeat(" L1 1 L2 0", 50) + " Z",
        "M0 0 A1e38 1e-45 nan 1 1 10 10 Z",
    };
    // The amounts serve as offset distance, as simplifying tolerance and as stroke width in turn,
    // so zero, negative, subnormal, huge and non-finite values reach each of these roles.
    const float amounts[] = {0.f,
                             -0.f,
                             1e-45f,
                             1.f,
                             -1.f,
                             1e38f,
                             std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity()};
    for (const std::string& data : shapes) {
        SCOPED_TRACE(data.substr(0, 60));
        for (float amount : amounts) {
            SCOPED_TRACE(amount);
            // A runtime_error is the accepted way to refuse. Each operation has its own block, so
            // that a refusal by one does not keep the next from running.
            try {
                (void)OffsetPathDataUtf8(data, amount);
            } catch (const std::runtime_error&) {
            }
            try {
                (void)SimplifyPathDataUtf8(data, amount);
            } catch (const std::runtime_error&) {
            }
            try {
                (void)OutlineStroke(data, amount, "round", "round", "1e38");
            } catch (const std::runtime_error&) {
            }
        }
        // These patterns add up to nothing, are negative, are far shorter than the shape, have no
        // gap, or overflow when summed, while 1 1 is the ordinary one to compare with.
        for (const char* dashes : {"0 0", "0", "-1 2", "1e-30 1e-30", "0.001 0", "nan inf", "1e38 1e38", "1 1"}) {
            SCOPED_TRACE(dashes);
            try {
                (void)OutlineStrokeToPathData(data, 1.f, "butt", "miter", "4", dashes, "1e38");
            } catch (const std::runtime_error&) {
            }
        }
        for (float width : {0.f, 1.f, 1e38f}) {
            // Parsed again for each width, so that no run starts from a path an earlier ToShape
            // call may have worked on. A null path means the data was refused and there is nothing
            // to convert.
            std::unique_ptr<livarot::Path> path = PathFromSvgData(data);
            if (path)
                (void)ToShape(*path, 0.1f, width, "round", "bevel", "nan");
        }
    }
}

// Dashes with no gap between them draw the plain stroke, and are outlined as
// quickly as it.
TEST(HostilePathData, GaplessDashesOutlineThePlainStroke)
{
    const std::string square = "M0 0 L10 0 L10 10 Z";
    const std::string plain = OutlineStroke(square, 1.f, "butt", "miter", "4");
    // The outline is about 34 units long, so dashes of 1e-6 would mean some 34 million pieces if
    // they were cut one by one. The result has to match the plain stroke character for character,
    // so the gapless pattern must be recognised before any cutting. The patterns cover one pair,
    // several pairs and a comma as separator.
    for (const char* dashes : {"0.001 0", "0.001 0 0.002 0", "1e-6,0"})
        EXPECT_EQ(OutlineStrokeToPathData(square, 1.f, "butt", "miter", "4", dashes, "0"), plain) << dashes;
}

// Sound behaviour: simplifying a path whose numbers lie beyond the single
// precision range ends quickly (refused or returned as it is).
TEST(HostilePathData, SimplifyBeyondFloatRange) { (void)SimplifyPathDataUtf8("M3.5e39 0 L0 3.5e39 Z", 0.5f); }

// Sound behaviour: a tolerance below any representable distance simplifies
// in about the time of a sensible one.
TEST(HostilePathData, SimplifyAtTinyTolerance)
{
    (void)SimplifyPathDataUtf8("M0 0" + Repeat(" L1 1 L2 0", 2000) + " Z", 1e-45f);
}

TEST(HostilePathData, PixelAlignment)
{
    const double odd[] = {0.0,
                          -0.0,
                          -1.0,
                          1e-300,
                          1e38,
                          1e300,
                          std::numeric_limits<double>::quiet_NaN(),
                          std::numeric_limits<double>::infinity()};
    for (const std::string& data : HostilePathData()) {
        if (std::count(data.begin(), data.end(), 'M') > 1000)
            continue;  // see ManySubpaths below
        SCOPED_TRACE(data.substr(0, 60));
        // Each value is first passed as the second argument with default options, and then in the
        // options with an ordinary 1.0 as that argument. Kept apart, a refusal caused by one does
        // not hide what the other would do.
        for (double value : odd) {
            PixelAlignOptions options;
            try {
                (void)AlignPathDataToPixels(data, value, options);
            } catch (const std::runtime_error& e) {
                // The prefix marks a refusal made by the aligner itself. A runtime_error from
                // somewhere deeper would lack it and fail here, so the prefix has to stay on every
                // message the aligner throws.
                EXPECT_EQ(std::string(e.what()).rfind("pxa: ", 0), 0u) << e.what();
            }
            // The same odd value goes into four options at once, in an object made fresh for each
            // value.
            options.targetScale = value;
            options.strokeWidthOverride = value;
            options.angleToleranceDeg = value;
            options.mergeTolerance = value;
            try {
                (void)AlignPathDataToPixels(data, 1.0, options);
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()).rfind("pxa: ", 0), 0u) << e.what();
            }
            const std::string number = FormatAlignedNumber(value);
            EXPECT_FALSE(number.empty());
            // Negative zero is among the values, so the formatter has to drop its sign. It must
            // also return some text for NaN and infinity.
            EXPECT_NE(number, "-0");
        }
    }
    // One byte more than the limit, so the size alone is a reason to refuse it.
    const std::string oversized(kMaxAlignPathDataBytes + 1, 'L');
    EXPECT_THROW((void)AlignPathDataToPixels(oversized, 1.0, PixelAlignOptions{}), std::runtime_error);
}

// Sound behaviour: the nesting of subpaths is found in less than quadratic
// time, so 100,000 subpaths align in about a second.
TEST(HostilePathData, PixelAlignManySubpaths)
{
    (void)AlignPathDataToPixels(Repeat("M1 1", 100000), 1.0, PixelAlignOptions{});
}

// ---- colour text, value text, palettes and packs ----

TEST(HostileValueText, ColoursAndValues)
{
    // Hex colours run from no digit to nine, covering the valid lengths 3, 4, 6 and 8 together
    // with the lengths beside them. The rgb forms stop at the bracket, hold empty or far too many
    // channels, or carry values outside 0 to 255. One text is a single character longer than the
    // colour length limit.
    const std::string texts[] = {
        "",
        "#",
        "#f",
        "#ff",
        "#fff",
        "#ffff",
        "#fffff",
        "#ffffff",
        "#fffffff",
        "#ffffffff",
        "#fffffffff",
        "#gggggg",
        "rgb(",
        "rgb()",
        "rgb(,,)",
        "rgba(1,2,3,",
        "rgb(1e38,3.5e39,-1e38)",
        "rgb(nan,inf,-inf)",
        "rgb(1e-45%,-0%,1e38%)",
        "rgba(0,0,0,1e38)",
        "rgba(0,0,0,nan)",
        "rgba(0,0,0,-0)",
        "RGB(256,255,255)",
        "rgb(" + Repeat("1,", 100000) + "1)",
        "url(",
        "url(#",
        "url(#)",
        "url(#'\")",
        "url(#" + std::string(5000, 'a') + ")",
        std::string(kMaxColourTextLength + 1, 'a'),
        std::string("red\0blue", 8),
        "\xff\xfe",
        "none",
        "currentColor",
        "CURRENTCOLOR",
        "transparent",
        "rebeccapurple",
        "  red  ",
    };
    for (const std::string& text : texts) {
        sw::Colour colour;
        (void)ParseColourString(text, colour);
        (void)ParseCssColor(text, colour);
        // The start value lies outside 0 to 255, so an RGB parser that reports success without
        // storing a channel fails the range check instead of passing by luck.
        int channel = -7;
        if (ParseRgbChannel(text, channel)) {
            EXPECT_GE(channel, 0) << text;
            EXPECT_LE(channel, 255) << text;
        }
        if (ParseAlphaChannel(text, channel)) {
            EXPECT_GE(channel, 0) << text;
            EXPECT_LE(channel, 255) << text;
        }
        std::string id;
        (void)ParseUrlReferenceId(text, id);
        (void)ParseSvgPaintColor(text);
        (void)ParseSvgPaintColorWithCurrentMarker(text);
        (void)ExpandShortHexColour(text);

        // There is no failure result to test: whatever the text, the answer must be a percentage
        // from 0 to 100.
        const int opacity = swsvg::ParseOpacityPercent(text);
        EXPECT_GE(opacity, 0) << text;
        EXPECT_LE(opacity, 100) << text;
        (void)swsvg::AtofClassic(text);
        const swsvg::LeadingNumber leading = swsvg::ReadLeadingNumber(text);
        EXPECT_LE(leading.length, text.size());
        double finite = 0;
        // Success promises a finite number, so callers need no check of their own for NaN or
        // infinity.
        if (swsvg::ParseFiniteNumberText(text, finite)) {
            EXPECT_TRUE(std::isfinite(finite)) << text;
        }
    }

    // The percentage 9223372036854775808 is one more than the largest signed 64-bit integer, so
    // converting to an integer before limiting the range would overflow. The value 1e-400 is too
    // small even for a double, and the runs of 100,000 nines are too large for one.
    const std::string numbers[] = {"1e38",
                                   "3.5e39",
                                   "-3.5e39",
                                   "1e-45",
                                   "1e-400",
                                   "nan",
                                   "-nan",
                                   "inf",
                                   "-0",
                                   "9223372036854775808%",
                                   "-9223372036854775808%",
                                   "1e38%",
                                   "nan%",
                                   "%",
                                   "-%",
                                   std::string(100000, '9'),
                                   std::string(100000, '9') + "%",
                                   "0x10",
                                   "+-1",
                                   "++1"};
    for (const std::string& text : numbers) {
        const int opacity = swsvg::ParseOpacityPercent(text);
        EXPECT_GE(opacity, 0) << text;
        EXPECT_LE(opacity, 100) << text;
        const swsvg::LeadingNumber leading = swsvg::ReadLeadingNumber(text);
        EXPECT_LE(leading.length, text.size());
        // A number out of range is reported by the flag and gives the value 0, so a caller that
        // overlooks the flag does not compute with infinity.
        if (leading.outOfRange) {
            EXPECT_EQ(leading.value, 0.0);
        }
    }

    const double doubles[] = {0.0,
                              -0.0,
                              1e38,
                              1e308,
                              -1e308,
                              1e-320,
                              std::numeric_limits<double>::quiet_NaN(),
                              std::numeric_limits<double>::infinity(),
                              -std::numeric_limits<double>::infinity()};
    for (double value : doubles) {
        // Both formatters must return some text for every pair of value and decimals, including
        // NaN and infinity and the two extremes of int.
        for (int decimals : {std::numeric_limits<int>::min(), -1, 0, 2, 17, 1000, std::numeric_limits<int>::max()}) {
            EXPECT_FALSE(swsvg::FormatFixedNumber(value, decimals).empty());
            EXPECT_FALSE(swsvg::FormatCompactNumber(value, decimals).empty());
        }
        (void)swsvg::DashPresetDashArray(static_cast<int>(swsvg::DashPreset::Dotted), value);
        (void)swsvg::DashPresetDashArray(static_cast<int>(swsvg::DashPreset::RoundedDash), value);
        (void)swsvg::DashPresetDashArray(-12345, value);
        (void)swsvg::MatchDashPreset("1 1", "0", value, "round");
        const float f = static_cast<float>(value);
        (void)swsvg::RoundCanvasPoint(swgfx::Point{f, f}, true);
        (void)swsvg::RoundCanvasPoint(swgfx::Point{f, f}, false);
        (void)swsvg::FormatDashArray({value, value});
    }

    const std::string dashes[] = {"0 0",
                                  "0",
                                  "-1 2",
                                  "-5 -5",
                                  "1e-30 1e-30",
                                  "nan inf",
                                  "1e38 3.5e39",
                                  "1e-400 1",
                                  Repeat("1 ", 100000),
                                  Repeat(",", 100000),
                                  "none",
                                  "NONE",
                                  "1,,2",
                                  "\xff 1",
                                  std::string("1\0 2", 4)};
    for (const std::string& text : dashes) {
        // Declared inside the loop, so every text starts with an empty list, which the check after
        // a refusal depends on.
        std::vector<double> values;
        wxString message;
        const wxString wide = wxString::FromUTF8(text.data(), text.size());
        if (swsvg::ParseDashArray(wide, values, &message)) {
            // An accepted list holds finite lengths that are zero or more, so code that walks the
            // dashes needs no check for these cases. The list may still add up to zero, as with "0
            // 0".
            for (double v : values) {
                EXPECT_TRUE(std::isfinite(v)) << text;
                EXPECT_GE(v, 0.0) << text;
            }
        } else {
            // After a refusal nothing may be left in the list. If "1,,2" were refused at its empty
            // entry, for example, the 1 read before it would have to be gone.
            EXPECT_TRUE(values.empty());
        }
        (void)swsvg::MatchDashPreset(wide, wide, 1.0, wide);
    }
}

namespace {

// Gives every test its own temporary folder with an output folder inside it. Because the output
// lies one level down, a file that is written one folder above it still lands under the root,
// where a test can look for it and where the cleanup removes it.
class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A writable array, because mkdtemp replaces the X characters in place with the name it
        // chose.
        char pattern[] = "/tmp/sw-hostile-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root_ = pattern;
        out_ = root_ + "/out";
        fs::create_directory(out_);
    }
    void TearDown() override
    {
        std::error_code ec;
        // The overload with an error code reports a failed removal there instead of throwing out
        // of the cleanup.
        fs::remove_all(root_, ec);
    }
    std::string Write(const std::string& name, const std::string& bytes)
    {
        const std::string path = root_ + "/" + name;
        // The stream is a temporary that is flushed and closed at the end of this statement, so
        // the file is complete before its path is returned. Truncating lets the cases of one test
        // reuse a name without bytes left over from a longer case, and binary mode keeps the bytes
        // as they are.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
        return path;
    }
    std::string root_;
    std::string out_;
};

std::string Be16(unsigned value)
{
    // High byte first: 0x0102 gives the bytes 01 02. Bits above the lowest 16 are dropped.
    return std::string{static_cast<char>((value >> 8) & 0xFF), static_cast<char>(value & 0xFF)};
}

std::string Le32(std::uint32_t value)
{
    std::string out;
    // Low byte first: the value 2 gives the bytes 02 00 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
    return out;
}

}  // namespace

TEST_F(HostileFiles, Palettes)
{
    // Covers both depth and count: nesting outside and inside the expected root element, and
    // 20,000 swatches whose colour text is not a valid colour. The entity case stands for just 16
    // characters, so it tests whether entities are handled at all and not how large they may grow.
    const struct {
        const char* label;
        std::string bytes;
    } xmlCases[] = {
        {"empty", ""},
        {"truncated", "<QuorvelPalette><Name>x</Na"},
        {"deep", Nested("<a>", "</a>", 10000, "")},
        {"deep inside the root", "<QuorvelPalette>" + Nested("<Swatch>", "</Swatch>", 10000, "") + "</QuorvelPalette>"},
        {"entities", "<?xml version='1.0'?><!DOCTYPE p [<!ENTITY a 'aaaa'><!ENTITY b '&a;&a;&a;&a;'>]>"
                     "<QuorvelPalette><Name>&b;</Name></QuorvelPalette>"},
        {"invalid UTF-8", "<QuorvelPalette><Name>\xff\xfe</Name><Swatch><Name>\xc3\x28</Name><Color>\xff"
                          "</Color></Swatch></QuorvelPalette>"},
        {"NUL bytes", std::string("<QuorvelPalette><Name>a\0b</Name></QuorvelPalette>", 47)},
        {"many swatches", "<QuorvelPalette>" +
                              Repeat("<Swatch><Name>n</Name><Color>#zzzzzz</Color></Swatch><Break/>", 20000) +
                              "</QuorvelPalette>"},
    };
    for (const auto& c : xmlCases) {
        SCOPED_TRACE(c.label);
        ColorPalette palette;
        (void)palette.LoadFromXml(Write("p.qvpal", c.bytes));
        // Colours and names are parallel lists that are read by the same index, so they must have
        // equal length even after a load that failed halfway. The result of the load is left open.
        EXPECT_EQ(palette.colors.size(), palette.swatchNames.size());
    }

    // The data is a run of 16-bit words: a version, a count, then five words per colour, followed
    // in version 2 by a zero word, a name length and the name. The cases make the count or the
    // name length promise more than the file holds, so a reader has to compare each with the bytes
    // that remain.
    const struct {
        const char* label;
        std::string bytes;
    } acoCases[] = {
        {"empty", ""},
        {"header only", Be16(1) + Be16(5)},
        {"count past the end", Be16(1) + Be16(65535) + Be16(0) + Be16(1) + Be16(2) + Be16(3) + Be16(4)},
        {"unknown colour space", Be16(1) + Be16(1) + Be16(77) + Be16(1) + Be16(2) + Be16(3) + Be16(4)},
        {"name length past the end",
         Be16(2) + Be16(1) + Be16(0) + Be16(1) + Be16(2) + Be16(3) + Be16(4) + Be16(0) + Be16(65535) + Be16('a')},
        {"lone surrogates", Be16(2) + Be16(1) + Be16(1) + Be16(65535) + Be16(65535) + Be16(65535) + Be16(0) + Be16(0) +
                                Be16(3) + Be16(0xD800) + Be16(0xDC00 - 1) + Be16(0xDFFF)},
        {"extreme values", Be16(1) + Be16(4) + Be16(1) + Be16(65535) + Be16(65535) + Be16(65535) + Be16(65535) +
                               Be16(2) + Be16(0) + Be16(0) + Be16(0) + Be16(0) + Be16(8) + Be16(65535) + Be16(0) +
                               Be16(0) + Be16(0) + Be16(8) + Be16(10001) + Be16(0) + Be16(0) + Be16(0)},
    };
    for (const auto& c : acoCases) {
        SCOPED_TRACE(c.label);
        ColorPalette palette;
        (void)palette.LoadFromAco(Write("p.aco", c.bytes));
        EXPECT_EQ(palette.colors.size(), palette.swatchNames.size());
    }
    ColorPalette missing;
    // A missing file and a folder given in place of a file must both return false.
    EXPECT_FALSE(missing.LoadFromXml(root_ + "/none.qvpal"));
    EXPECT_FALSE(missing.LoadFromAco(root_));
}

TEST_F(HostileFiles, SamplePacks)
{
    // The accepted case shows the layout: four bytes of magic, a name length, the name, a
    // little-endian 32-bit size, that many bytes of content, and a closing zero byte. The literals
    // are split after the length byte because a hex escape takes in every hex digit that follows,
    // so a name starting with "a" would otherwise become part of the escape.
    const struct {
        const char* label;
        std::string bytes;
        bool ok;
    } cases[] = {
        {"empty", "", false},
        {"magic only", "QVPK", false},
        {"wrong magic", "QVPX\0", false},
        {"cut in a name",
         "QVPK\x05"
         "ab",
         false},
        {"cut in a size",
         "QVPK\x01"
         "a\x01\x00",
         false},
        {"size past the end",
         "QVPK\x01"
         "a" +
             Le32(0xFFFFFFFFu) + "x",
         false},
        {"zero size",
         "QVPK\x01"
         "a" +
             Le32(0) + std::string(1, '\0'),
         false},
        {"name with NUL",
         std::string("QVPK\x03"
                     "a\0b",
                     8) +
             Le32(1) + "x" + std::string(1, '\0'),
         false},
        {"name with a folder",
         "QVPK\x06"
         "../a.s" +
             Le32(1) + "x" + std::string(1, '\0'),
         false},
        {"name dot dot",
         "QVPK\x02"
         ".." +
             Le32(1) + "x" + std::string(1, '\0'),
         false},
        {"absolute name",
         "QVPK\x04"
         "/etc" +
             Le32(1) + "x" + std::string(1, '\0'),
         false},
        {"invalid UTF-8 name",
         "QVPK\x02"
         "\xff\xfe" +
             Le32(1) + "x" + std::string(1, '\0'),
         true},
        {"no end marker",
         "QVPK\x01"
         "a" +
             Le32(1) + "x",
         false},
        {"good",
         "QVPK\x01"
         "a" +
             Le32(2) + "xy" + std::string(1, '\0'),
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ExtractPackFile(Write("p.qvp", c.bytes), out_), c.ok);
    }
    EXPECT_FALSE(ExtractPackFile(root_ + "/missing.qvp", out_));
    EXPECT_FALSE(ExtractPackFile(Write("p.qvp", "QVPK"), root_ + "/missing-folder"));
    // The entry that climbs out of the output folder would have been written here, so this checks
    // the disk as well as the return value.
    EXPECT_FALSE(fs::exists(root_ + "/a.s"));
}

// ---- opening a document as the editor does ----

namespace {

// A PNG whose only data chunk claims 2 GiB that are not there.
std::string LyingPng()
{
    std::string png("\x89PNG\r\n\x1a\n", 8);
    // The length has to be given because the bytes contain zeros. It covers a 4-byte length, a
    // 4-byte type, the 13 bytes of header data and a 4-byte checksum, which makes 25.
    png += std::string("\0\0\0\x0dIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89", 25);
    // The length field is big-endian, so its first byte 0x80 makes 2,147,483,648. The string ends
    // right after the chunk type, so none of the promised bytes follow.
    png += std::string("\x80\0\0\0IDAT", 8);
    return png;
}

std::string Base64(std::string_view bytes)
{
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); i += 3) {
        // Three bytes are packed into the low 24 bits of n. Going through an unsigned byte first
        // keeps a value such as 0x89 from being sign-extended over the bits of its neighbours.
        std::uint32_t n = std::uint32_t(std::uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            n |= std::uint32_t(std::uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            n |= std::uint8_t(bytes[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        // Missing input bytes are marked with padding. The single byte 0x4D gives the 6-bit groups
        // 19 and 16, so the result is TQ followed by two equals signs.
        out += i + 1 < bytes.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

std::string LongPathData(std::size_t bytes)
{
    std::string d = "M0 0";
    d.reserve(bytes + 16);
    // Stops at the first length that reaches the request. The longest piece has 10 characters, so
    // the result runs over by at most 9, which the 16 extra reserved bytes cover. Pieces alternate
    // so that neighbouring segments end at different points. A request of 4 bytes or fewer returns
    // just the opening move.
    for (unsigned i = 0; d.size() < bytes; ++i)
        d += (i & 1) ? "L10 20" : "L30.5 4.25";
    return d;
}

}  // namespace

TEST(HostileDocumentOpen, RefusedOrLoadedWithoutCrashing)
{
    enum class Expect { Refused, Loaded, Either };
    struct OpenCase {
        const char* label;
        std::string text;
        Expect expect;
    };
    std::string attributes = "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'><rect";
    // Every attribute gets a name of its own, because repeated names would make the XML malformed
    // and the case would be refused for that reason instead of meeting the sheer number.
    for (int i = 0; i < 200000; ++i)
        attributes += " a" + std::to_string(i) + "='1'";
    attributes += "/></svg>";
    // The entity a stands for 10 characters and each later one for ten times the one before, so i
    // in the title stands for a thousand million characters from a source of less than a kilobyte.
    const std::string laughs =
        "<?xml version='1.0'?><!DOCTYPE svg [<!ENTITY a 'aaaaaaaaaa'>"
        "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>"
        "<!ENTITY d '&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;'><!ENTITY e '&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;'>"
        "<!ENTITY f '&e;&e;&e;&e;&e;&e;&e;&e;&e;&e;'><!ENTITY g '&f;&f;&f;&f;&f;&f;&f;&f;&f;&f;'>"
        "<!ENTITY h '&g;&g;&g;&g;&g;&g;&g;&g;&g;&g;'><!ENTITY i '&h;&h;&h;&h;&h;&h;&h;&h;&h;&h;'>]>" +
        Wrap("<title>&i;</title>");
    // The long path is asked for 512 bytes short of 16 MiB, which leaves room for the markup
    // around it, so the whole text stays under 16 MiB and has to load. Long path data and a long
    // title must therefore be accepted, while deep nesting, too many elements and runaway entities
    // must be refused.
    const std::vector<OpenCase> cases = {
        {"200,000 nested groups", Wrap(Nested("<g>", "</g>", 200000, "")), Expect::Refused},
        {"a single 16 MiB path", Wrap("<path d='" + LongPathData((16u << 20) - 512) + "'/>"), Expect::Loaded},
        {"a 1.4 MB title", Wrap("<title>" + Repeat("title ", 240000) + "</title><rect width='4' height='4'/>"),
         Expect::Loaded},
        {"a 1.4 MB embedded image",
         Wrap("<image width='8' height='8' href='data:image/png;base64," + Repeat("iVBORw0KGgo", 130000) + "'/>"),
         Expect::Either},
        {"200,000 attributes", attributes, Expect::Either},
        {"a billion laughs", laughs, Expect::Refused},
        {"a PNG claiming 2 GiB",
         Wrap("<image width='8' height='8' href='data:image/png;base64," + Base64(LyingPng()) + "'/>"), Expect::Either},
        {"100,001 elements", Wrap(Repeat("<g/>", 100001)), Expect::Refused},
    };
    for (const OpenCase& c : cases) {
        // A new document for each case, so nothing from an earlier load can affect the next one.
        qvSvgDocument document;
        const bool loaded = document.LoadFromData(wxString::FromUTF8(c.text), wxString(), true);
        if (c.expect == Expect::Refused) {
            EXPECT_FALSE(loaded) << c.label;
        } else if (c.expect == Expect::Loaded) {
            EXPECT_TRUE(loaded) << c.label;
        }
        if (loaded) {
            // A load that reports success must leave a document whose text can be read back,
            // including in the cases where refusal would also have been fine.
            EXPECT_FALSE(document.GetSvgText().empty()) << c.label;
        }
    }
}

TEST(HostileDocumentOpen, WellFormednessCheckNamesTheLimit)
{
    wxString error;
    EXPECT_FALSE(ValidateSvgOutputUtf8(Wrap(Nested("<g>", "</g>", 300, "")), &error));
    // The message has to contain the limit itself, so a reader learns why the text was refused.
    // Changing the depth or element limit means changing these expected numbers too.
    EXPECT_TRUE(error.Contains("256")) << error;
    EXPECT_FALSE(ValidateSvgOutputUtf8(Wrap(Repeat("<g/>", 100001)), &error));
    EXPECT_TRUE(error.Contains("100000")) << error;
    // The wrapping svg counts as a level, so 255 groups make exactly 256 and pass. The two bare
    // checks below have no wrapper, so there 256 levels pass and 257 fail.
    EXPECT_TRUE(ValidateSvgOutputUtf8(Wrap(Nested("<g>", "</g>", 255, "")), &error)) << error;
    EXPECT_FALSE(CheckXmlLimits(Nested("<a>", "</a>", 257, ""), &error));
    EXPECT_TRUE(CheckXmlLimits(Nested("<a>", "</a>", 256, ""), &error)) << error;
    // Numbers are still checked, in attributes, style attributes and style
    // sheets, but not inside a title.
    EXPECT_FALSE(ValidateSvgOutputUtf8(Wrap("<rect width='1e39'/>"), &error));
    EXPECT_FALSE(ValidateSvgOutputUtf8(Wrap("<rect style='width: NaN'/>"), &error));
    EXPECT_FALSE(ValidateSvgOutputUtf8(Wrap("<style>rect { stroke-width: 1e40 }</style>"), &error));
    EXPECT_TRUE(ValidateSvgOutputUtf8(Wrap("<title x='NaN'>1e40</title>"), &error)) << error;
    // Well-formed XML is not enough: the root has to be an svg element.
    EXPECT_FALSE(ValidateSvgOutputUtf8("<html/>", &error));
}

TEST(HostileDocumentOpen, PngChunkLongerThanTheFileIsRefusedBeforeDecoding)
{
    const std::string png = LyingPng();
    // Signature 8, header chunk 25 and the start of the data chunk 8 add up to 41. This guards the
    // hand-counted lengths, since a wrong count would give a different malformed image and the
    // refusal below would no longer be about the overlong chunk.
    EXPECT_EQ(png.size(), 41u);
    EXPECT_FALSE(swgfx::decodeImage(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
}
