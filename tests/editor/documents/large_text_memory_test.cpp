// What a document made from one very long text costs at its peak: the
// bridge's replacement of the whole icon prepares the new document from the
// text it was sent, and the text may be as large as the bridge's line. Every
// allocation of this program is counted (support/CountedAllocations.h), so
// the peak of the bytes held at once is exact.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "editor/documents/McpPreparation.h"
#include "editor/documents/support/CountedAllocations.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceValidation.h"

namespace {

using counted_allocations::PeakAddedBy;

// The text `ends`, `repeats` times `unit`, `ends` again.
std::string TextOf(std::string_view ends, std::string_view unit, std::size_t repeats)
{
    std::string text(ends);
    text.reserve(2 * ends.size() + unit.size() * repeats);
    for (std::size_t i = 0; i < repeats; ++i)
        text.append(unit);
    return text.append(ends);
}

// An icon whose `element` (desc or title) holds `text`, written escaped.
std::string IconWithText(std::string_view element, std::string_view text)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><";
    svg.append(element).append(">");
    for (const char c : text)
        svg += c == '&'   ? std::string("&amp;")
               : c == '<' ? std::string("&lt;")
               : c == '>' ? std::string("&gt;")
                          : std::string(1, c);
    svg.append("</").append(element).append("><rect width=\"4\" height=\"4\"/></svg>");
    return svg;
}

const std::string& HeldText(const qvSvgDocument& document, std::string_view element)
{
    return element == "desc" ? document.GetDescriptionUtf8() : document.GetTitleUtf8();
}

// The texts every case below is read from: named ones (long, escaped,
// multi-byte, either side of the length from which the source's trees hold a
// text beside them), then generated ones of random lengths and letters.
struct TextCase {
    std::string name;
    std::string text;
};

std::vector<TextCase> TextCases()
{
    constexpr std::size_t kHeld = std::size_t(16) << 10;
    std::vector<TextCase> cases = {
        {"16 MiB of one letter", TextOf("", "d", 16u * 1024 * 1024 - 512)},
        {"4 MiB of words and lines", TextOf("", "lorem ipsum\n", 4u * 1024 * 1024 / 12)},
        {"2 MiB with characters to escape", TextOf("", "a&b<c>\"d'", 2u * 1024 * 1024 / 10)},
        {"1 MiB of two-byte letters", TextOf("", "\xc3\xa9", 512 * 1024)},
        // Four-byte letters at both ends; the lengths are in bytes.
        {"one byte under the held length", TextOf("\xf0\x9f\x98\x80", "x", kHeld - 9)},
        {"the held length", TextOf("\xf0\x9f\x98\x80", "x", kHeld - 8)},
        {"one byte over the held length", TextOf("\xe2\x82\xac", "&", kHeld - 5)},
    };
    std::mt19937 random(174);
    const char* const letters[] = {
        "a", " ", "\n", "&", "<", ">", "\"", "'", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80"};
    for (int i = 0; i < 10; ++i) {
        const std::size_t length = std::uniform_int_distribution<std::size_t>(kHeld - 64, kHeld + 64)(random)
                                   << (i % 5);
        TextCase generated{"generated " + std::to_string(i) + ", " + std::to_string(length) + " bytes", {}};
        // Starts and ends with a letter other than white space, which the
        // loader would not keep at the text's edges.
        generated.text = "\xe2\x82\xac";
        while (generated.text.size() < length)
            generated.text += letters[std::uniform_int_distribution<std::size_t>(0, std::size(letters) - 1)(random)];
        generated.text += "\xc3\xa9";
        cases.push_back(std::move(generated));
    }
    return cases;
}

// The prepared document holds a long description or title once, in the
// form the file takes (a wide string would take four bytes a character),
// gives it to the wide readers as they were given it before, and writing the
// document does not pass it through a wide copy either.
TEST(LargeTextMemory, ALongDescriptionOrTitleIsHeldOnceAndWrittenWithoutAWideCopy)
{
    const std::vector<TextCase> cases = TextCases();
    for (const std::string_view element : {"desc", "title"}) {
        for (const TextCase& c : cases) {
            SCOPED_TRACE(std::string(element) + ": " + c.name);
            const std::string svg = IconWithText(element, c.text);
            const std::string& expected = c.text;
            const std::string open = "<" + std::string(element) + ">";
            const std::string close = "</" + std::string(element) + ">";
            std::unique_ptr<qvSvgDocument> document;
            wxString error;
            sw::DocumentRoadSeams seams;
            const std::size_t before = counted_allocations::LiveBytes();
            document = sw::PrepareDocumentForMcp(svg, wxString(), false, seams, error);
            const std::size_t kept = counted_allocations::LiveBytes() - before;
            ASSERT_TRUE(document) << error;
            EXPECT_TRUE(HeldText(*document, element) == expected);
            const double size = static_cast<double>(svg.size());
            // Small icons cost their tree and model more than their text.
            const double keptBound = std::max(1.5 * size, size + 256.0 * 1024);
            EXPECT_LE(static_cast<double>(kept), keptBound) << kept << " bytes kept for a text of " << svg.size();

            // Written back, the text is the text it was read from.
            std::string written;
            const std::size_t writing = PeakAddedBy([&] { written = document->GetSvgTextForSaveUtf8(); });
            const std::size_t from = written.find(open);
            ASSERT_NE(from, std::string::npos);
            const std::size_t to = written.find(close, from);
            ASSERT_NE(to, std::string::npos);
            const std::string_view inner(written.data() + from + open.size(), to - from - open.size());
            const std::size_t source = svg.find(open) + open.size();
            EXPECT_TRUE(inner == std::string_view(svg).substr(source, svg.find(close) - source));
            // The written text alone: the description is escaped straight
            // into it, with room for the prolog kept.
            EXPECT_LE(static_cast<double>(writing), std::max(1.25 * size, size + 256.0 * 1024))
                << writing << " bytes to write a text of " << svg.size();

            // The bridge's road: the strict check, then the preparation of a
            // text handed over. Neither widens the text whole. A text that
            // reads as it is written (no reference in it) is not copied by
            // the checks' trees at all, and the preparation holds it at most
            // once beside what it was handed: the sanitised text, and then
            // the document's own, take its place.
            const bool verbatim = svg.find('&') == std::string::npos;
            const std::size_t checking = PeakAddedBy(
                [&] { EXPECT_TRUE(swsvg::ValidateSvgSourceUtf8(svg, {}, swsvg::OpenCheckOptions(true)).valid); });
            EXPECT_LE(static_cast<double>(checking),
                      verbatim ? 256.0 * 1024 : std::max(2.0 * size, size + 256.0 * 1024))
                << checking << " bytes to check a text of " << svg.size();
            std::string handed = svg;
            document.reset();
            const std::size_t preparing = PeakAddedBy(
                [&] { document = sw::PrepareDocumentForMcp(std::move(handed), wxString(), false, seams, error); });
            ASSERT_TRUE(document) << error;
            EXPECT_TRUE(HeldText(*document, element) == expected);
            EXPECT_LE(static_cast<double>(preparing), verbatim ? std::max(1.1 * size, size + 512.0 * 1024)
                                                               : std::max(2.0 * size, size + 512.0 * 1024))
                << preparing << " bytes to prepare a text of " << svg.size();

            // The wide readers (the properties, the style snapshots) read
            // what they read before.
            if (element == "desc")
                EXPECT_TRUE(document->GetDescription() == wxString::FromUTF8(expected.data(), expected.size()));
            else
                EXPECT_TRUE(document->GetTitle() == wxString::FromUTF8(expected.data(), expected.size()));
        }
    }
}

}  // namespace
