// What a document made from one very long text costs at its peak: the
// bridge's replacement of the whole icon prepares the new document from the
// text it was sent, and the text may be as large as the bridge's line. Every
// allocation of this program goes through the counting operators below, so
// the peak of the bytes held at once is exact.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "editor/documents/McpPreparation.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/OpenFindings.h"
#include "svg/validation/SourceValidation.h"

namespace {

std::atomic<std::size_t> g_live{0};
std::atomic<std::size_t> g_peak{0};

// Each block carries its size in front of it, so that every form of delete
// knows what it gives back.
constexpr std::size_t kHeader = alignof(std::max_align_t);

void* Take(std::size_t size)
{
    void* block = std::malloc(size + kHeader);
    if (!block)
        throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    const std::size_t now = g_live.fetch_add(size) + size;
    std::size_t peak = g_peak.load();
    while (now > peak && !g_peak.compare_exchange_weak(peak, now)) {
    }
    return static_cast<char*>(block) + kHeader;
}

void Give(void* pointer) noexcept
{
    if (!pointer)
        return;
    void* block = static_cast<char*>(pointer) - kHeader;
    g_live.fetch_sub(*static_cast<std::size_t*>(block));
    std::free(block);
}

// The most held at once while `work` runs, above what was held before it.
template <typename Work>
std::size_t PeakAddedBy(Work&& work)
{
    const std::size_t before = g_live.load();
    g_peak.store(before);
    work();
    return g_peak.load() - before;
}

// An icon whose description is `repeats` times `unit` (written escaped).
std::string IconWithDescription(std::string_view unit, std::size_t repeats)
{
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><desc>";
    for (std::size_t i = 0; i < repeats; ++i) {
        for (const char c : unit)
            svg += c == '&' ? std::string("&amp;") : c == '<' ? std::string("&lt;") : c == '>' ? std::string("&gt;")
                                                                                        : std::string(1, c);
    }
    svg += "</desc><rect width=\"4\" height=\"4\"/></svg>";
    return svg;
}

// The prepared document holds the description once, in the form the file
// takes (a wide string would take four bytes a character), and writing the
// document does not pass the description through a wide copy either.
TEST(LargeTextMemory, ALongDescriptionIsHeldOnceAndWrittenWithoutAWideCopy)
{
    const struct {
        const char* name;
        std::string_view unit;
        std::size_t repeats;
    } cases[] = {
        {"16 MiB of one letter", "d", 16u * 1024 * 1024 - 512},
        {"4 MiB of words and lines", "lorem ipsum\n", 4u * 1024 * 1024 / 12},
        {"2 MiB with characters to escape", "a&b<c>\"d'", 2u * 1024 * 1024 / 10},
        {"1 MiB of two-byte letters", "\xc3\xa9", 512 * 1024},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string svg = IconWithDescription(c.unit, c.repeats);
        std::string expected;
        for (std::size_t i = 0; i < c.repeats; ++i)
            expected.append(c.unit);
        std::unique_ptr<qvSvgDocument> document;
        wxString error;
        sw::DocumentRoadSeams seams;
        const std::size_t before = g_live.load();
        document = sw::PrepareDocumentForMcp(svg, wxString(), false, seams, error);
        const std::size_t kept = g_live.load() - before;
        ASSERT_TRUE(document) << error;
        EXPECT_EQ(document->GetDescriptionUtf8(), expected);
        const double size = static_cast<double>(svg.size());
        EXPECT_LE(static_cast<double>(kept), 1.5 * size) << kept << " bytes kept for a text of " << svg.size();

        // Written back, the description is the text it was read from.
        std::string written;
        const std::size_t writing = PeakAddedBy([&] { written = document->GetSvgTextForSaveUtf8(); });
        const std::size_t open = written.find("<desc>");
        ASSERT_NE(open, std::string::npos);
        const std::size_t close = written.find("</desc>", open);
        ASSERT_NE(close, std::string::npos);
        const std::string_view inner(written.data() + open + 6, close - open - 6);
        const std::size_t source = svg.find("<desc>") + 6;
        EXPECT_TRUE(inner == std::string_view(svg).substr(source, svg.find("</desc>") - source));
        EXPECT_LE(static_cast<double>(writing), 4.0 * size) << writing << " bytes to write a text of " << svg.size();

        // The bridge's road: the strict check, then the preparation of a
        // text handed over. Neither widens the text whole.
        const std::size_t checking =
            PeakAddedBy([&] { EXPECT_TRUE(swsvg::ValidateSvgSourceUtf8(svg, {}, swsvg::OpenCheckOptions(true)).valid); });
        EXPECT_LE(static_cast<double>(checking), 2.0 * size) << checking << " bytes to check a text of " << svg.size();
        std::string handed = svg;
        document.reset();
        const std::size_t preparing = PeakAddedBy(
            [&] { document = sw::PrepareDocumentForMcp(std::move(handed), wxString(), false, seams, error); });
        ASSERT_TRUE(document) << error;
        EXPECT_TRUE(document->GetDescriptionUtf8() == expected);
        EXPECT_LE(static_cast<double>(preparing), 3.0 * size) << preparing << " bytes to prepare a text of " << svg.size();
    }
}

}  // namespace

void* operator new(std::size_t size) { return Take(size); }
void* operator new[](std::size_t size) { return Take(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept
{
    try {
        return Take(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* pointer) noexcept { Give(pointer); }
void operator delete[](void* pointer) noexcept { Give(pointer); }
void operator delete(void* pointer, std::size_t) noexcept { Give(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Give(pointer); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Give(pointer); }
