// Text from the element model that the output cannot hold (control
// characters, bytes that are not UTF-8) refuses the VectorDrawable and SwiftUI
// exports with a message, rather than writing text that no reader accepts.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "svg/export/ExportAttributes.h"
#include "svg/export/SwiftUIShapeExporter.h"
#include "svg/export/VectorDrawableExporter.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"

namespace {

// Puts the body into the document byte for byte, so control characters and broken UTF-8 reach the
// parser as they are. The result is null when loading fails, which callers assert on first.
std::unique_ptr<wxlunasvg::Document> LoadWithBody(const std::string& body)
{
    return wxlunasvg::Document::loadFromData("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">" +
                                             body + "</svg>");
}

bool HasRawControlCharacter(const std::string& text)
{
    // The loop variable must be unsigned: with a signed char the bytes of UTF-8 text, such as
    // 0xC3, would be negative, fall below 0x20 and count as control characters.
    for (unsigned char c : text)
        if ((c < 0x20 && c != '\n' && c != '\t' && c != '\r') || c == 0x7F)
            return true;
    return false;
}

}  // namespace

TEST(ExportUnwritableText, VectorDrawableRefusesWithElementAndAttribute)
{
    // The bytes C2 85 are well-formed UTF-8 for U+0085, so that case is refused as a control
    // character, whereas FF cannot occur in UTF-8 at all. Each hex escape is followed by a
    // character that is no hex digit, since the escape would otherwise swallow it.
    const struct {
        std::string body;
        const char* message;
    } cases[] = {
        {"<path d=\"M0 0L9 9\x01\"/>", "<path> attribute 'd' holds the control character U+0001"},
        {"<polygon points=\"0 0 9 9 9 0\x1b\"/>", "<polygon> attribute 'points'"},
        {"<g id=\"a\x02\"><path d=\"M0 0L9 9\"/></g>", "<g> attribute 'id' holds the control character U+0002"},
        {"<path id=\"a\xff\" d=\"M0 0L9 9\"/>", "<path> attribute 'id' holds bytes that are not UTF-8"},
        {"<path d=\"M0 0L9 9\"/><path d=\"M1 1L9 9\xc2\x85\"/>", "the control character U+0085"},
    };
    for (const auto& c : cases) {
        auto doc = LoadWithBody(c.body);
        ASSERT_TRUE(doc) << c.body;
        swsvg::VectorDrawableExporter exporter;
        // The exporter only borrows the document; the unique_ptr in doc keeps it alive through
        // both exports.
        exporter.document = doc.get();
        // Both layouts run on the same exporter, so the refusal must not depend on minify.
        for (bool minify : {false, true}) {
            exporter.minify = minify;
            const std::string text = exporter.Export(wxlunasvg::Element(doc->rootElement()));
            EXPECT_TRUE(text.empty()) << text;
            EXPECT_NE(exporter.error.find(c.message), std::string::npos) << c.body << "\n" << exporter.error;
        }
    }
    // A clean document exports and clears the error of an earlier refusal.
    auto bad = LoadWithBody("<path d=\"M0 0L9 9\x01\"/>");
    auto good = LoadWithBody("<path id=\"caf\xc3\xa9\" d=\"M0 0L9 9\"/>");
    // One exporter handles both documents on purpose: error is a member that outlives a call, and
    // a successful export has to empty it.
    swsvg::VectorDrawableExporter exporter;
    exporter.document = bad.get();
    EXPECT_TRUE(exporter.Export(wxlunasvg::Element(bad->rootElement())).empty());
    exporter.document = good.get();
    const std::string text = exporter.Export(wxlunasvg::Element(good->rootElement()));
    EXPECT_TRUE(exporter.error.empty()) << exporter.error;
    EXPECT_NE(text.find("android:name=\"caf\xc3\xa9\""), std::string::npos) << text;
}

TEST(ExportUnwritableText, SwiftUIWritesNothingItCannotHold)
{
    for (const char* body : {"<path d=\"M0 0L9 9\x01\"/>", "<path id=\"a\xff\" d=\"M0 0L9 9\"/>"}) {
        auto doc = LoadWithBody(body);
        ASSERT_TRUE(doc) << body;
        std::string error;
        const std::string source = swsvg::SwiftUIShapeExporter::Export(doc.get(), 2, &error);
        // Either the source is clean or it is refused with a message.
        EXPECT_NE(source.empty(), error.empty()) << body;
        EXPECT_FALSE(HasRawControlCharacter(source)) << source;
        EXPECT_TRUE(swsvg::DescribeUnwritableText(source).empty()) << source;
    }
}

TEST(ExportUnwritableText, DescribesWhatCannotBeWritten)
{
    // The string with a NUL needs its length, because construction from a plain pointer would stop
    // after "a". EF BF BE is well-formed UTF-8 but stands for a non-character, C0 AF is an
    // overlong form of "/", ED A0 80 encodes a surrogate, and E2 82 is a three-byte sequence cut
    // short.
    const struct {
        std::string text;
        const char* expected;
    } cases[] = {
        {"M0 0 L9 9\tz\r\n", ""},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", ""},
        {std::string("a\0b", 3), "the control character U+0000"},
        {"a\x7f", "the control character U+007F"},
        {"\xef\xbf\xbe", "the non-character U+FFFE"},
        {"\xc0\xaf", "bytes that are not UTF-8"},
        {"\xed\xa0\x80", "bytes that are not UTF-8"},
        {"abc\xe2\x82", "bytes that are not UTF-8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::DescribeUnwritableText(c.text), c.expected) << c.text;
}
