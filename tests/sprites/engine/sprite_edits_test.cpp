// Previews of the first icons of a sprite, and whole-sprite edits accepted
// only when the edited text reloads as the same sprite.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteEdits.h"
#include "sprites/engine/SpriteLoadedModels.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

std::string EditedSprite(const std::string& body)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">" + body + "</svg>";
}

std::string Icon(const std::string& id, const std::string& content = "<path d=\"M0 0L9 9\"/>")
{
    return "<symbol id=\"" + id + "\" viewBox=\"0 0 24 24\">" + content + "</symbol>";
}

// The previews a caller gets from a full load: the first icons' export
// sources, as UTF-8.
std::vector<std::string> FullLoadPreviews(const std::string& text, std::size_t slots)
{
    std::vector<std::string> previews(slots);
    Source source;
    if (source.Load(sw::FromUtf8(text)) != LoadResult::Loaded)
        return previews;
    for (std::size_t i = 0; i < slots && i < source.Entries().size(); ++i) {
        wxString preview;
        if (source.Entries()[i].previewable && source.BuildExportSource(i, preview))
            previews[i] = sw::ToUtf8(preview);
    }
    return previews;
}

std::vector<std::string> PreviewSlots(const std::string& text, std::size_t count)
{
    std::vector<unsigned char> slots[4];
    std::size_t entries = 0;
    BuildEntryPreviewSource(sw::FromUtf8(text), slots, count, entries);
    std::vector<std::string> previews;
    for (std::size_t i = 0; i < count; ++i)
        previews.emplace_back(slots[i].begin(), slots[i].end());
    return previews;
}

// The elements and text of a tree written out, without the declaration
// line, whose encoding name the engine reads from the source.
std::string WrittenTree(const wxXmlDocument& document)
{
    wxStringOutputStream out;
    document.Save(out, wxXML_NO_INDENTATION);
    const std::string written = sw::ToUtf8(out.GetString());
    return written.substr(written.find('\n') + 1);
}

// The toolkit's own reading of a text, white space kept, written out again.
std::string ToolkitTree(const std::string& utf8)
{
    wxLogNull quiet;
    wxXmlDocument document;
    wxMemoryInputStream in(utf8.data(), utf8.size());
    if (!document.Load(in, "UTF-8", wxXMLDOC_KEEP_WHITESPACE_NODES))
        return "unreadable";
    return WrittenTree(document);
}

}  // namespace

// A load takes over the tree the source check parsed instead of parsing the
// text again: the tree must be the toolkit's own, white space, sheets in
// pieces, comments and instructions included, and every preview the same as
// a full load's, byte for byte.
TEST(SpritePreviews, OneParseGivesTheToolkitTreeAndTheFullLoadPreviews)
{
    const std::string sheet = "<style>\n  <![CDATA[.a{fill:red}]]>\n  <!-- more -->\n</style>";
    const std::string texts[] = {
        EditedSprite(Icon("a") + Icon("b")),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + EditedSprite("\n  " + Icon("a") + "\n  " + Icon("b") + "\n"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + EditedSprite(Icon("a", "<title> x </title><path d=\"M0 0\"/>")),
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + EditedSprite(Icon("a") + Icon("b")),
        "<!-- made by hand -->\n<?keep this?>\n" + EditedSprite(Icon("a")) + "\n<!-- end -->\n",
        EditedSprite(sheet + Icon("a", "<path class=\"a\" d=\"M0 0L9 9\"/>") + "<?keep me?>" + Icon("b")),
        EditedSprite("<defs>\n\t" + Icon("a") + "\r\n" + Icon("b", "<g>  <path d=\"M1 1\"/>  </g>") + "</defs>" +
                     Icon("c") + Icon("d") + Icon("e")),
    };
    for (const std::string& text : texts) {
        Source source;
        ASSERT_EQ(source.Load(sw::FromUtf8(text)), LoadResult::Loaded) << text;
        EXPECT_EQ(WrittenTree(source.Model()->document), ToolkitTree(text)) << text;
        EXPECT_EQ(PreviewSlots(text, 4), FullLoadPreviews(text, 4)) << text;
    }
}

// The sprites real icon sets ship, where the cache holds them.
TEST(SpritePreviews, RealSpritesPreviewAsAFullLoadDoes)
{
    const std::filesystem::path cache = std::filesystem::path(SW_SOURCE_DIR) / ".cache" / "icons";
    const std::filesystem::path sprites[] = {
        cache / "lucide-static" / "node_modules" / "lucide-static" / "sprite.svg",
        cache / "bootstrap-icons" / "node_modules" / "bootstrap-icons" / "bootstrap-icons.svg",
    };
    std::size_t found = 0;
    for (const auto& path : sprites) {
        std::ifstream in(path, std::ios::binary);
        if (!in)
            continue;
        ++found;
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        EXPECT_EQ(PreviewSlots(text, 4), FullLoadPreviews(text, 4)) << path;
    }
    if (found == 0)
        GTEST_SKIP() << "no real sprite under " << cache << " (scripts/fetch-icons.sh lucide-static)";
}

TEST(SpritePreviews, FillTheFirstSlotsWithinTheBudget)
{
    std::vector<unsigned char> slots[4];
    for (auto& slot : slots)
        slot.assign(3, 'x');
    std::size_t count = 99;
    EXPECT_EQ(BuildEntryPreviewSource("<svg xmlns=\"http://www.w3.org/2000/svg\"/>", slots, 4, count),
              LoadResult::NotSprite);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(slots[0].size(), 3u);

    EXPECT_EQ(BuildEntryPreviewSource(sw::FromUtf8(EditedSprite(Icon("a") + Icon("b"))), slots, 4, count),
              LoadResult::Loaded);
    EXPECT_EQ(count, 2u);
    EXPECT_FALSE(slots[0].empty());
    EXPECT_FALSE(slots[1].empty());
    EXPECT_TRUE(slots[2].empty());
    EXPECT_TRUE(slots[3].empty());
    const std::string first(slots[0].begin(), slots[0].end());
    EXPECT_NE(first.find("<svg id=\"a\""), std::string::npos) << first;

    // Not previewable (an icon that uses a missing resource) leaves its slot
    // empty while later slots fill.
    EXPECT_EQ(BuildEntryPreviewSource(
                  sw::FromUtf8(EditedSprite(Icon("a", "<path fill=\"url(#none)\" d=\"M0 0\"/>") + Icon("b"))), slots,
                  4, count),
              LoadResult::Loaded);
    EXPECT_TRUE(slots[0].empty());
    EXPECT_FALSE(slots[1].empty());

    // 6, 3 and 1 MiB: the second no longer fits the 8 MiB, the third does.
    const auto sized = [](const std::string& id, std::size_t bytes) {
        // Many short paths: the XML reader slows down badly on one very
        // long token.
        std::string path = "<path d=\"M0 0";
        while (path.size() < 1000)
            path += "L9 9";
        path += "\"/>";
        std::string content;
        while (content.size() < bytes)
            content += path;
        return Icon(id, content);
    };
    const std::size_t mib = 1048576;
    EXPECT_EQ(BuildEntryPreviewSource(sw::FromUtf8(EditedSprite(sized("a", 6 * mib) + sized("b", 3 * mib) +
                                                                sized("c", mib))),
                                      slots, 3, count),
              LoadResult::Loaded);
    EXPECT_GT(slots[0].size(), 6 * mib);
    EXPECT_TRUE(slots[1].empty());
    EXPECT_GT(slots[2].size(), mib);
}

// Previews of a text some Source holds loaded take that load's model: they
// must be what a load of the text gives, and a text that differs anywhere,
// by one code point or by its length, must never be given another's model.
TEST(SpritePreviews, TakeOnlyTheModelOfTheSameText)
{
    const std::string held = EditedSprite(Icon("a", "<title>caf\xC3\xA9</title><path d=\"M0 0L9 9\"/>") + Icon("b") +
                                          Icon("c", "<path fill=\"url(#none)\" d=\"M0 0\"/>"));
    const std::string others[] = {
        // The same length, one digit of the first icon's path changed.
        EditedSprite(Icon("a", "<title>caf\xC3\xA9</title><path d=\"M0 0L9 8\"/>") + Icon("b") +
                     Icon("c", "<path fill=\"url(#none)\" d=\"M0 0\"/>")),
        // One code point of the title changed, the bytes of the same length.
        EditedSprite(Icon("a", "<title>caf\xC3\xA8</title><path d=\"M0 0L9 9\"/>") + Icon("b") +
                     Icon("c", "<path fill=\"url(#none)\" d=\"M0 0\"/>")),
        // The held text with one more icon: longer, the same beginning.
        EditedSprite(Icon("a", "<title>caf\xC3\xA9</title><path d=\"M0 0L9 9\"/>") + Icon("b") +
                     Icon("c", "<path fill=\"url(#none)\" d=\"M0 0\"/>") + Icon("d")),
    };
    std::vector<std::vector<std::string>> expected;
    for (const std::string& other : others)
        expected.push_back(FullLoadPreviews(other, 4));
    const std::vector<std::string> heldPreviews = FullLoadPreviews(held, 4);

    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(held)), LoadResult::Loaded);
    std::vector<unsigned char> slots[4];
    std::size_t count = 0;
    ASSERT_EQ(BuildEntryPreviewSource(sw::FromUtf8(held), slots, 4, count), LoadResult::Loaded);
    EXPECT_EQ(count, 3u);
    EXPECT_EQ(PreviewSlots(held, 4), heldPreviews);
    EXPECT_TRUE(slots[2].empty());
    for (std::size_t i = 0; i < std::size(others); ++i) {
        EXPECT_EQ(PreviewSlots(others[i], 4), expected[i]) << others[i];
        EXPECT_NE(PreviewSlots(others[i], 4), heldPreviews) << others[i];
    }
    ASSERT_EQ(BuildEntryPreviewSource(sw::FromUtf8(others[2]), slots, 4, count), LoadResult::Loaded);
    EXPECT_EQ(count, 4u);

    // A model the Source no longer holds is not found: the text it replaced
    // is loaded afresh, and a text that no longer loads says so.
    ASSERT_EQ(source.Load(sw::FromUtf8(others[0])), LoadResult::Loaded);
    EXPECT_EQ(PreviewSlots(held, 4), heldPreviews);
    EXPECT_EQ(BuildEntryPreviewSource(sw::FromUtf8(held.substr(0, held.size() - 1)), slots, 4, count),
              LoadResult::Invalid);
}

// A preview on another thread keeps the model it took alive while the
// Source that loaded it moves on to other texts.
TEST(SpritePreviews, OutliveTheLoadTheyTookTheModelFrom)
{
    const std::string first = EditedSprite(Icon("a") + Icon("b", "<path d=\"M1 1L5 5\"/>"));
    const std::string second = EditedSprite(Icon("c") + Icon("d"));
    const std::vector<std::string> expected = FullLoadPreviews(first, 4);
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(first)), LoadResult::Loaded);
    std::atomic<int> wrong{0};
    std::thread previews([&] {
        for (int i = 0; i < 200; ++i)
            if (PreviewSlots(first, 4) != expected)
                ++wrong;
    });
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(source.Load(sw::FromUtf8(i % 2 == 0 ? second : first)), LoadResult::Loaded);
    previews.join();
    EXPECT_EQ(wrong.load(), 0);
}

TEST(SpritePreviews, TextComparesWithUtf8CodePointByCodePoint)
{
    struct Case {
        const wchar_t* text;
        const char* utf8;
        bool equal;
    };
    const Case cases[] = {
        {L"", "", true},
        {L"svg", "svg", true},
        {L"svg", "sv", false},
        {L"sv", "svg", false},
        {L"svg", "svh", false},
        {L"caf\u00e9 \u20ac \U0001F600", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
        {L"\u00e9", "\xC3\xA8", false},
        {L"\U0001F600", "\xF0\x9F\x98", false},
        // Code units without a UTF-8 form never match the bytes their bits
        // would fold into.
        {L"\xD800", "\xED\xA0\x80", false},
        {L"\x110000", "\xF4\x90\x80\x80", false},
        {L"\x1000000", "\xF0\x80\x80\x80", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextEqualsUtf8(wxString(c.text), c.utf8), c.equal) << c.utf8;
}

TEST(SpriteCheckedEdits, AcceptOnlyTheSameIconsStillEditable)
{
    const std::string text = EditedSprite(Icon("a") + Icon("b"));
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(text)), LoadResult::Loaded);
    ASSERT_TRUE(source.Entries()[0].editable);
    const std::size_t path = text.find("<path");

    struct Case {
        const char* name;
        EditSet edits;
        const char* error;  // empty: accepted
    };
    const std::size_t secondOpen = text.find("<symbol id=\"b\"");
    const Case cases[] = {
        {"no edits", {}, ""},
        {"same bytes", {{path, {5, "<path"}}}, ""},
        {"changed path", {{path + 10, {1, "1"}}}, ""},
        {"icon lost", {{secondOpen, {text.find("</svg>") - secondOpen, ""}}}, "The SVG metadata changes could not be validated safely."},
        {"icon gained", {{secondOpen, {0, Icon("c")}}}, "The SVG metadata changes could not be validated safely."},
        {"not XML", {{path, {1, "&"}}}, "The SVG metadata changes could not be validated safely."},
        {"icon protected", {{path, {0, "<script/>"}}}, "The SVG metadata changes would protect an editable icon."},
    };
    for (const Case& c : cases) {
        wxString output = "kept";
        wxString error;
        const bool accepted = ApplyCheckedEdits(source, text, c.edits, output, &error);
        EXPECT_EQ(accepted, std::string(c.error).empty()) << c.name;
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.name;
        if (accepted) {
            EXPECT_EQ(sw::ToUtf8(output), ApplyEditSet(text, c.edits)) << c.name;
        } else {
            EXPECT_EQ(output, "kept") << c.name;
        }
    }

    // A protected icon may become editable.
    const std::string guarded = EditedSprite(Icon("a", "<script/><path d=\"M0 0\"/>"));
    Source protectedSource;
    ASSERT_EQ(protectedSource.Load(sw::FromUtf8(guarded)), LoadResult::Loaded);
    ASSERT_FALSE(protectedSource.Entries()[0].editable);
    wxString output;
    EXPECT_TRUE(ApplyCheckedEdits(protectedSource, guarded, {{guarded.find("<script/>"), {9, ""}}}, output));
}

TEST(SpriteCreation, EmptySpriteTextIsExactAndLoads)
{
    EXPECT_EQ(sw::ToUtf8(EmptySpriteText()),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" "
              "xmlns:xlink=\"http://www.w3.org/1999/xlink\" data-quorvel-sprite=\"1\"></svg>");
    Source source;
    wxString error;
    EXPECT_EQ(source.Load(EmptySpriteText(), &error), LoadResult::Loaded) << error;
    EXPECT_TRUE(source.Entries().empty());
}
