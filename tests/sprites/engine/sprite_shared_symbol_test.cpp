// Symbols that other icons draw through <use>: qualified for editing once
// for all their consumers, and edits composed only when the consumers and
// the viewport stay as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// Symbol "a" comes first and so has index 0; symbols passed in rest follow from index 1, which is
// how the expected user lists are numbered. The xlink prefix is declared here for the rows that
// use xlink:href.
std::string ConsumerSprite(const std::string& rest)
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
           "data-quorvel-sprite=\"1\"><symbol id=\"a\" viewBox=\"0 0 24 24\"><title>Base</title>"
           "<path d=\"M0 0L9 9\"/></symbol>" +
           rest + "</svg>";
}

std::string PlainSymbol(const std::string& id, const std::string& content)
{
    return "<symbol id=\"" + id + "\" viewBox=\"0 0 24 24\">" + content + "</symbol>";
}

using Users = std::vector<std::size_t>;

}  // namespace

TEST(SpriteSharedSymbol, ConsumersAreFollowedThroughUses)
{
    // Users are listed by entry index and include indirect ones: c draws b and b draws a, so
    // changing a affects {1, 2}. Two href spellings with the same target count as one user. In the
    // metadata row, a foreign attribute naming #a blocks editing and empties the list, even though
    // b still draws a.
    const struct {
        std::string rest;
        bool editable;
        Users users;
        const char* reason;
    } cases[] = {
        {PlainSymbol("b", "<use href=\"#a\"/>"), true, {1}, ""},
        {PlainSymbol("b", "<use href=\"#a\"/>") + PlainSymbol("c", "<use href=\"#b\"/>"), true, {1, 2}, ""},
        {PlainSymbol("b", "<use href=\"#a\" xlink:href=\"#a\"/>"), true, {1}, ""},
        {PlainSymbol("b", "<use href=\"#a\"/>") + PlainSymbol("c", "<metadata><item xmlns=\"urn:x\" about=\"#a\"/></metadata><path d=\"M0 0\"/>"),
         false,
         {},
         "An outside or unsupported SVG consumer prevents safe shared-symbol editing."},
        {PlainSymbol("b", "<path d=\"M0 0\"/>"), false, {}, "This icon has no remaining shared consumers."},
    };
    for (const auto& row : cases) {
        Source source;
        wxString error;
        // ASSERT leaves the whole test on a failed load, so later rows are not tried.
        ASSERT_EQ(source.Load(sw::FromUtf8(ConsumerSprite(row.rest)), &error), LoadResult::Loaded) << error;
        const SharedResource symbol = source.QualifySharedSymbol(0);
        EXPECT_EQ(symbol.editable, row.editable) << row.rest << "\n" << symbol.reason;
        EXPECT_EQ(symbol.users, row.users) << row.rest;
        EXPECT_EQ(symbol.reason, row.reason) << row.rest;
        // The id and markup are filled in for refused rows too, and for a symbol the markup field
        // carries its title text, "Base".
        EXPECT_EQ(symbol.id, "a");
        EXPECT_EQ(symbol.markup, "Base");
        // Asking again must give the same answer, so qualifying a symbol leaves nothing behind
        // that alters a later call.
        const SharedResource again = source.QualifySharedSymbol(0);
        EXPECT_EQ(again.reason, symbol.reason);
        EXPECT_EQ(again.users, symbol.users);
    }
    // Differing spellings of the reference leave the symbol protected.
    Source mixed;
    ASSERT_EQ(mixed.Load(sw::FromUtf8(ConsumerSprite(PlainSymbol("x", "<path d=\"M0 0\"/>") +
                                                     PlainSymbol("b", "<use href=\"#a\" xlink:href=\"#x\"/>")))),
              LoadResult::Loaded);
    EXPECT_FALSE(mixed.QualifySharedSymbol(0).editable);
    // A Source that never loaded anything has no entry 0, and index 9 is past the three symbols of
    // the mixed sprite; both get a reason instead of users.
    EXPECT_EQ(Source().QualifySharedSymbol(0).reason, "The shared symbol does not exist.");
    EXPECT_EQ(mixed.QualifySharedSymbol(9).reason, "The shared symbol does not exist.");
}

TEST(SpriteSharedSymbol, EditsComposeOnlyThroughTheQualifiedSymbol)
{
    Source source;
    const std::string text = ConsumerSprite(PlainSymbol("b", "<use href=\"#a\"/>"));
    ASSERT_EQ(source.Load(sw::FromUtf8(text)), LoadResult::Loaded);
    wxString workspace;
    wxString error;
    // The exported workspace is both the starting text for an edit and the baseline the edit is
    // compared with.
    ASSERT_TRUE(source.BuildExportSource(0, workspace, &error)) << error;

    wxString out = "untouched";
    // Edited text and baseline are identical here, so the composed sprite must equal the loaded
    // one byte for byte.
    ASSERT_TRUE(source.ApplySharedSymbolEdit(EntryEdit{0, workspace, workspace}, out, &error)) << error;
    EXPECT_EQ(sw::ToUtf8(out), text);

    // Changed artwork of the symbol composes and keeps its consumer.
    wxString changed = workspace;
    // Only the path data differs from the baseline; the viewport stays at 0 0 24 24, as composing
    // requires.
    changed.Replace("M0 0L9 9", "M0 0L5 5");
    ASSERT_TRUE(source.ApplySharedSymbolEdit(EntryEdit{0, changed, workspace}, out, &error)) << error;
    EXPECT_NE(sw::ToUtf8(out).find("M0 0L5 5"), std::string::npos) << sw::ToUtf8(out);
    EXPECT_NE(sw::ToUtf8(out).find("<symbol id=\"b\" viewBox=\"0 0 24 24\"><use href=\"#a\"/></symbol>"),
              std::string::npos);

    // The consumer itself is an ordinary icon.
    EXPECT_FALSE(source.ApplySharedSymbolEdit(EntryEdit{1, workspace, workspace}, out, &error));
    EXPECT_EQ(error, "This icon has no remaining shared consumers.");
}
