// Composing edited workspaces back into a sprite: named views through their
// owner cells, with every byte outside the owner kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// Three views over three cells; the middle cell carries its own title and
// description, formatted unusually so any rewrite would show.
std::string AtlasText()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
           "  <!-- views -->\n"
           "  <view id=\"v0\" viewBox=\"0 0 24 24\"/><view id=\"v1\" viewBox=\"30 0 24 24\"/>"
           "<view id=\"v2\" viewBox=\"60 0 24 24\"/>\n"
           "  <svg x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></svg>\n"
           "  <svg id=\"cell\" x=\"30\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
           "<title  >Cell &amp; one</title ><desc>Second</desc><path d=\"M0 0L2 2\"/></svg>\n"
           "  <svg x=\"60\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M1 1L2 2\"/></svg>\n"
           "</svg>\n";
}

// The edit carries the view's projection twice, so its edited text equals the text it started
// from. A failed projection is recorded as a test failure but does not stop the caller.
EntryEdit UnchangedEdit(const Source& source, std::size_t index)
{
    wxString projection;
    wxString error;
    EXPECT_TRUE(source.BuildEntrySource(index, projection, &error)) << error;
    return EntryEdit{index, projection, projection};
}

}  // namespace

TEST(SpriteCompose, UnchangedViewEditKeepsEveryByteOutsideTheOwner)
{
    const std::string text = AtlasText();
    Source source;
    wxString error;
    ASSERT_EQ(source.Load(sw::FromUtf8(text), &error), LoadResult::Loaded) << error;
    ASSERT_TRUE(source.Model()->canonicalAtlas);
    ASSERT_TRUE(source.Entries()[1].editable) << source.Entries()[1].reason;

    wxString composed;
    ASSERT_TRUE(source.Compose({UnchangedEdit(source, 1)}, composed, &error)) << error;
    const std::string result = sw::ToUtf8(composed);
    // Entry 1 is the view at x = 30, whose owner is the cell at the same place. That cell has no
    // nested svg, so the first closing tag after its start is its own, and the 6 added is the
    // length of that tag.
    const std::size_t ownerStart = text.find("<svg id=\"cell\"");
    const std::size_t ownerEnd = text.find("</svg>", ownerStart) + 6;
    // substr throws when its start lies past the end, so a result that is too short must stop the
    // test here.
    ASSERT_GE(result.size(), ownerStart);
    EXPECT_EQ(result.substr(0, ownerStart), text.substr(0, ownerStart));
    // The part after the owner is measured from the end, because the composed owner may differ in
    // length from the original.
    const std::size_t tail = text.size() - ownerEnd;
    EXPECT_EQ(result.substr(result.size() - tail), text.substr(ownerEnd));
    const std::string owner = result.substr(ownerStart, result.size() - tail - ownerStart);
    // The odd spaces inside the title tags survive only if the text is copied, not written anew
    // from a parsed tree.
    EXPECT_NE(owner.find("<title  >Cell &amp; one</title ><desc>Second</desc>"), std::string::npos) << owner;
    EXPECT_NE(owner.find("id=\"cell\""), std::string::npos) << owner;
    EXPECT_NE(owner.find("x=\"30\""), std::string::npos) << owner;
    EXPECT_NE(owner.find("<path d=\"M0 0L2 2\"/>"), std::string::npos) << owner;

    // Two different views compose one after the other.
    ASSERT_TRUE(source.Compose({UnchangedEdit(source, 0), UnchangedEdit(source, 2)}, composed, &error)) << error;
    // Loading the output again shows that it is still a valid sprite with all three views.
    Source reloaded;
    EXPECT_EQ(reloaded.Load(composed), LoadResult::Loaded);
    EXPECT_EQ(reloaded.Entries().size(), 3u);
}

TEST(SpriteCompose, RefusalsNameTheirCause)
{
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(AtlasText())), LoadResult::Loaded);
    const EntryEdit view = UnchangedEdit(source, 1);
    EntryEdit changed = view;
    // One trailing space is enough to make the edited text differ from its starting text.
    changed.edited += " ";
    struct Case {
        const char* name;
        std::vector<EntryEdit> edits;
        const char* error;
    };
    // The atlas has entries 0 to 2, so 9 is out of range. The wording depends on the whole list:
    // the same missing entry gets one message alone and another beside a valid view.
    const Case cases[] = {
        {"same view twice", {view, view}, "The named-view transaction has an invalid or repeated entry."},
        {"view beside a missing entry", {view, EntryEdit{9, "", ""}}, "The sprite edit has an invalid entry."},
        {"missing entry alone", {EntryEdit{9, "", ""}}, "The sprite edit has an invalid or repeated entry."},
    };
    for (const Case& c : cases) {
        // The preset text shows that a refused edit leaves the caller's output untouched.
        wxString text = "kept";
        wxString error;
        EXPECT_FALSE(source.Compose(c.edits, text, &error)) << c.name;
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.name;
        EXPECT_EQ(text, "kept") << c.name;
    }

    wxString text;
    // An empty list of edits succeeds and gives back the loaded text; without a loaded document
    // the same call is refused, as the end of this test checks.
    EXPECT_TRUE(source.Compose({}, text));
    EXPECT_EQ(text, source.Text());
    // A changed owner cell composes through the icon composer.
    wxString error;
    ASSERT_TRUE(source.Compose({changed}, text, &error)) << error;
    Source reloaded;
    EXPECT_EQ(reloaded.Load(text), LoadResult::Loaded);
    EXPECT_EQ(reloaded.Entries().size(), 3u);

    Source empty;
    EXPECT_FALSE(empty.Compose({}, text, &error));
    EXPECT_EQ(error, "No sprite document is loaded.");
}

TEST(SpriteCompose, EveryRefusedIconEditSaysWhy)
{
    Source source;
    // This sprite holds a symbol instead of views over cells, so these edits concern an icon.
    ASSERT_EQ(source.Load(sw::FromUtf8("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                                       "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0L5 5\"/></symbol></svg>")),
              LoadResult::Loaded);
    const EntryEdit base = UnchangedEdit(source, 0);
    // Nothing is written, and the refusal names its cause.
    for (const char* edited : {"", " ", "not xml", "<!-- only a comment -->", "<?xml version=\"1.0\"?>", "<svg"}) {
        // Each pass starts from a fresh copy of the valid edit, so only the edited text can cause
        // the refusal.
        EntryEdit edit = base;
        edit.edited = edited;
        wxString text = "kept";
        wxString error;
        EXPECT_FALSE(source.Compose({edit}, text, &error)) << edited;
        EXPECT_FALSE(error.empty()) << edited;
        EXPECT_EQ(text, "kept") << edited;
    }
}
