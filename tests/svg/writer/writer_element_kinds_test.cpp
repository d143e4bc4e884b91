// Every element kind the model keeps survives the writer: its tag and own
// attributes are written, and the written text draws what the source drew.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "svg/model/Element.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace swsvg;

namespace {

// Writes the whole tree of the parsed text: a null selection leaves nothing out, and numbers are
// not minified. Text that does not parse gives an empty string, in which none of the expected
// pieces can be found, so the caller's search fails instead of crashing here.
std::string WriteKinds(const std::string& text)
{
    const auto document = wxlunasvg::Document::loadFromData(text);
    if (!document)
        return {};
    return SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), nullptr, false, 2);
}

// Counts the pixels in which at least one of the four channels differs by more than 8 levels; 100
// against 108 still counts as equal, 100 against 109 does not. The loops run over the size of a
// alone, so b must be at least as large. The caller draws both at 48 by 48.
long DifferentPixels(const wxlunasvg::Bitmap& a, const wxlunasvg::Bitmap& b)
{
    long different = 0;
    // Each bitmap is indexed with its own stride, since the bytes in a row may be more than width
    // times 4.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int c = 0; c < 4; ++c)
                if (std::abs(int(a.data()[y * a.stride() + x * 4 + c]) - int(b.data()[y * b.stride() + x * 4 + c])) >
                    8) {
                    ++different;
                    // Leaves the channel loop only, so a pixel that differs in several channels is
                    // still counted once.
                    break;
                }
    return different;
}

// Counts the pixels that are not fully transparent. The fourth byte of a pixel is taken as its
// alpha, which is where 32-bit ARGB keeps it in little-endian memory.
long Painted(const wxlunasvg::Bitmap& bitmap)
{
    long painted = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x)
            painted += bitmap.data()[y * bitmap.stride() + x * 4 + 3] != 0;
    return painted;
}

// Write callback for cairo's PNG stream. Cairo may hand over the file in several chunks, so each
// is appended to the string behind closure, and the success status tells cairo to go on.
cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A 2 by 2 opaque red PNG as a data URL.
std::string RedPngDataUrl()
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 2, 2);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 0);
    cairo_paint(cr);
    // The context holds its own reference to the surface, so releasing it first leaves the surface
    // alive for the PNG write below.
    cairo_destroy(cr);
    std::string png;
    cairo_surface_write_to_png_stream(surface, AppendBytes, &png);
    cairo_surface_destroy(surface);
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out = "data:image/png;base64,";
    // Base64 by hand: three bytes form one 24-bit number, which is cut into four 6-bit digits from
    // the top. The first three bytes of a PNG, 89 50 4E in hex, split into 34, 21, 1 and 14 and
    // give "iVBO".
    for (std::size_t i = 0; i < png.size(); i += 3) {
        // The cast to an unsigned byte comes before the widening. Where char is signed, a byte
        // such as 0x89 would otherwise be sign-extended and fill the upper bits of n.
        std::uint32_t n = std::uint32_t(std::uint8_t(png[i])) << 16;
        if (i + 1 < png.size())
            n |= std::uint32_t(std::uint8_t(png[i + 1])) << 8;
        if (i + 2 < png.size())
            n |= std::uint8_t(png[i + 2]);
        out += kDigits[(n >> 18) & 63];
        out += kDigits[(n >> 12) & 63];
        // A last group of one byte ends in "==" and one of two bytes in "=", so the output length
        // stays a multiple of four.
        out += i + 1 < png.size() ? kDigits[(n >> 6) & 63] : '=';
        out += i + 2 < png.size() ? kDigits[n & 63] : '=';
    }
    return out;
}

struct Case {
    const char* name;
    // A std::string and not a literal, because the image case joins its markup with a data URL
    // made at run time.
    std::string body;
    // Pieces that must each occur somewhere in the written text; neither their order nor their
    // distance is checked.
    std::vector<const char*> written;
};

}  // namespace

TEST(SvgWriterElementKinds, WrittenTextDrawsLikeTheSource)
{
    // The bodies quote attributes with single quotes and the pieces expect double ones, so a piece
    // with an attribute can only match what the writer formatted itself, not markup copied
    // through. The text case also shows a changed order: x, y, font-size, fill is read, and fill,
    // font-size, x, y is written.
    const std::vector<Case> cases = {
        {"clip path",
         "<clipPath id='c' clipPathUnits='userSpaceOnUse'><circle cx='24' cy='24' r='10'/></clipPath>"
         "<rect width='48' height='48' fill='blue' clip-path='url(#c)' clip-rule='evenodd'/>",
         {"<clipPath id=\"c\" clipPathUnits=\"userSpaceOnUse\">", "</clipPath>", "clip-path=\"url(#c)\"",
          "clip-rule=\"evenodd\""}},
        {"mask",
         "<mask id='m' x='0' y='0' width='48' height='48' maskUnits='userSpaceOnUse'>"
         "<rect x='8' y='8' width='20' height='20' fill='white'/></mask>"
         "<rect width='48' height='48' fill='green' mask='url(#m)'/>",
         {"<mask id=\"m\" x=\"0\" y=\"0\" width=\"48\" height=\"48\" maskUnits=\"userSpaceOnUse\">", "</mask>"}},
        {"markers",
         "<marker id='k' viewBox='0 0 4 4' refX='2' refY='2' markerWidth='6' markerHeight='6' orient='auto'>"
         "<rect width='4' height='4' fill='red'/></marker>"
         "<path d='M8 8L24 24L40 8' stroke='black' fill='none' marker-start='url(#k)' marker-mid='url(#k)' "
         "marker-end='url(#k)'/>",
         {"<marker id=\"k\" viewBox=\"0 0 4 4\" refX=\"2\" refY=\"2\" markerWidth=\"6\" markerHeight=\"6\" "
          "orient=\"auto\">",
          "marker-start=\"url(#k)\" marker-mid=\"url(#k)\" marker-end=\"url(#k)\""}},
        {"pattern",
         "<pattern id='p' width='8' height='8' patternUnits='userSpaceOnUse'>"
         "<rect width='4' height='4' fill='purple'/></pattern>"
         "<rect width='48' height='48' fill='url(#p)'/>",
         {"<pattern id=\"p\" width=\"8\" height=\"8\" patternUnits=\"userSpaceOnUse\">", "</pattern>"}},
        {"symbol and use",
         "<symbol id='s' viewBox='0 0 10 10'><circle cx='5' cy='5' r='5' fill='orange'/></symbol>"
         "<use href='#s' x='4' y='4' width='20' height='20'/>",
         {"<symbol id=\"s\" viewBox=\"0 0 10 10\">", "href=\"#s\" x=\"4\" y=\"4\" width=\"20\" height=\"20\"/>"}},
        {"use placed by x and y",
         "<rect id='r' width='10' height='10' fill='teal'/><use href='#r' x='12' y='12'/>",
         {"<use xlink:href=\"#r\" href=\"#r\" x=\"12\" y=\"12\"/>"}},
        {"nested svg",
         "<svg x='16' y='8' width='24' height='24' viewBox='0 0 12 12' fill='maroon'><rect width='12' height='12'/>"
         "</svg>",
         {"viewBox=\"0 0 12 12\" x=\"16\" y=\"8\" fill=\"maroon\""}},
        {"image",
         std::string("<image x='4' y='6' width='20' height='20' preserveAspectRatio='none' href='") + RedPngDataUrl() +
             "'/>",
         {"<image xlink:href=\"data:image/png",
          "x=\"4\" y=\"6\" width=\"20\" height=\"20\" preserveAspectRatio=\"none\"/>"}},
        {"text",
         "<text x='4' y='30' font-size='20' fill='black'>Ab<tspan dy='-4' fill='red'>c</tspan></text>",
         {"<text fill=\"black\" font-size=\"20\" x=\"4\" y=\"30\">Ab<tspan fill=\"red\" dy=\"-4\">c</tspan></text>"}},
    };
    for (const Case& c : cases) {
        // The root is as large as the bitmaps drawn below and has no viewBox, so one user unit is
        // one pixel.
        const std::string source =
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='48' "
            "height='48'>" +
            c.body + "</svg>";
        const std::string written = WriteKinds(source);
        for (const char* piece : c.written)
            EXPECT_NE(written.find(piece), std::string::npos) << c.name << ": " << piece << "\n" << written;
        const auto before = wxlunasvg::Document::loadFromData(source);
        const auto after = wxlunasvg::Document::loadFromData(written);
        // Both documents are dereferenced next, so this has to be an assertion. It ends the whole
        // test, and the cases after a failing one do not run.
        ASSERT_TRUE(before && after) << c.name << "\n" << written;
        const wxlunasvg::Bitmap a = before->renderToBitmap(48, 48);
        const wxlunasvg::Bitmap b = after->renderToBitmap(48, 48);
        ASSERT_FALSE(a.isNull() || b.isNull()) << c.name;
        // Two blank pictures would compare as equal, so the source must be shown to draw something
        // before the comparison means anything.
        EXPECT_GT(Painted(a), 0) << c.name;
        EXPECT_EQ(DifferentPixels(a, b), 0) << c.name << "\n" << written;
    }
}

namespace {

// Counts matches that may overlap, as the search resumes one character after the start of the last
// match: "aa" occurs twice in "aaa".
std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

}  // namespace

// What the model does not edit comes back as it was read, where it stood:
// text it draws (held as elements when it holds all of them), and what it
// holds only as markup.
TEST(SvgWriterElementKinds, ContentTheModelDoesNotEditIsWrittenBackWhereItStood)
{
    const std::string open = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    // The flag picks the check made below: a drawn element is compared by tag and by a second pass
    // through the writer, the others must come back character for character.
    const struct {
        const char* markup;
        // Held as an element the model draws (not only as markup).
        bool drawn;
    } cases[] = {
        {"<text x=\"2\" y=\"23\" font-size=\"4\" fill=\"#00aa00\">Hi</text>", true},
        {"<text x=\"2\" y=\"9\">A<tspan dy=\"1\" fill=\"red\">b</tspan>c</text>", true},
        // Drawn, but held as the markup it was read from as well.
        {"<text x=\"2\" y=\"9\" letter-spacing=\"2\">spaced</text>", false},
        {"<text x=\"2\" y=\"9\"><textPath href=\"#p\">on a path</textPath></text>", false},
        {"<image x=\"1\" y=\"1\" width=\"4\" height=\"4\" href=\"data:image/png;base64,AAAA\"/>", true},
        {"<image x=\"1\" width=\"4\" height=\"4\" href=\"data:,\" image-rendering=\"pixelated\"/>", false},
        {"<foreignObject width=\"8\" height=\"8\"><div xmlns=\"http://www.w3.org/1999/xhtml\">d &amp; e</div>"
         "</foreignObject>",
         false},
        {"<switch><rect systemLanguage=\"de\" width=\"2\" height=\"2\"/><rect width=\"3\" height=\"3\"/></switch>",
         false},
        {"<thing a=\"1\"><inner/>t</thing>", false},
        {"<filter id=\"f\"><feGaussianBlur stdDeviation=\"1\"/></filter>", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        // Each markup is placed twice, once directly under the root and once inside a group, so
        // both the count and the position are tested at two depths.
        const std::string source = open + "<rect width=\"2\" height=\"2\"/>" + c.markup +
                                   "<g><circle r=\"1\"/>" + c.markup + "</g></svg>";
        const auto document = wxlunasvg::Document::loadFromData(source);
        ASSERT_TRUE(document);
        const std::string written =
            SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), nullptr, false, 2);
        if (c.drawn) {
            // Written by the writer's own rules: the same element again.
            const std::string tag = std::string(c.markup).substr(0, std::string(c.markup).find(' '));
            // The space after the tag keeps longer names apart: "<text " does not match
            // "<textPath".
            EXPECT_EQ(Occurrences(written, tag + " "), 2u) << written;
            // Reading the output and writing it again must change nothing, so the writer's own
            // form is a fixed point.
            EXPECT_EQ(WriteKinds(written), written) << "written again as it was written";
        } else {
            EXPECT_EQ(Occurrences(written, c.markup), 2u) << written;
        }
        // In its place: after the rect, and inside the group after the circle.
        const std::size_t rect = written.find("<rect");
        const std::size_t circle = written.find("<circle");
        // Six characters are enough to tell the markup from the rect, group and circle around it,
        // for example "<text " or "<image".
        const std::string head = std::string(c.markup).substr(0, 6);
        const std::size_t first = written.find(head, rect);
        EXPECT_LT(rect, first);
        // If the element is missing, first is npos, the largest value. The check against rect then
        // still passes, and this one fails.
        EXPECT_LT(first, circle);
        EXPECT_NE(written.find(head, circle), std::string::npos);
        // A copy of the tree (undo, paste) holds it as well.
        const auto copied = wxlunasvg::Document::loadFromData(open + "</svg>");
        ASSERT_TRUE(copied);
        // Deep clones are moved into an empty document with the same start tag. Equal output shows
        // that the held markup travels with the nodes and does not hang on the document they were
        // read from.
        for (wxlunasvg::SVGNode* child : document->rootElement()->children())
            copied->rootElement()->appendChild(child->clone(true));
        EXPECT_EQ(SvgDomSerializer(copied.get(), wxlunasvg::Element(copied->rootElement()), nullptr, false, 2), written);
    }

    // A text the model draws but does not hold whole is written by the
    // writer's own rules once it is changed.
    const auto document = wxlunasvg::Document::loadFromData(
        open + "<text x=\"2\" y=\"9\" letter-spacing=\"2\">spaced<tspan>on</tspan></text></svg>");
    ASSERT_TRUE(document);
    // The casts are unchecked and rely on the source above: no white space stands before the text,
    // and nothing follows the tspan inside it.
    auto* text = static_cast<wxlunasvg::SVGElement*>(document->rootElement()->firstChild());
    ASSERT_EQ(text->id(), wxlunasvg::ElementID::Text);
    auto* span = static_cast<wxlunasvg::SVGElement*>(text->lastChild());
    // The change is made on the child, not on the text itself, yet the markup held for the whole
    // text must no longer be used.
    span->setAttribute("dx", "1");
    const std::string written =
        SvgDomSerializer(document.get(), wxlunasvg::Element(document->rootElement()), nullptr, false, 2);
    // The attribute stood in the held markup, so its absence shows that the text was built anew
    // from the elements.
    EXPECT_EQ(written.find("letter-spacing"), std::string::npos) << written;
    EXPECT_NE(written.find("<tspan dx=\"1\">on</tspan>"), std::string::npos) << written;
}
