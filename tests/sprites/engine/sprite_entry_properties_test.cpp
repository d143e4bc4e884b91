// The properties of single icons: read from the icon element, changed by
// patching its start tag and metadata, an id change going through a rename.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// The icons differ on purpose: a has a shifted viewBox origin, a width without a height, a title
// and an outside reference through aria-labelledby, while b has none of these. The tests compare
// output with this text byte for byte, so editing it means rechecking the search strings and
// lengths used below.
const std::string kPropertiesSprite =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
    "<symbol id=\"a\" viewBox=\"2 3 32 32\" width=\"32\"><title>Alpha</title><path d=\"M0 0L9 9\"/></symbol>\n"
    "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path d=\"M1 1\"/></symbol>\n<g aria-labelledby=\"a\"/></svg>";

struct Changed {
    bool ok = false;
    std::string text;
    std::string error;
};

// Seeds the output with a marker before calling SetEntryProperties, so a refused change that still
// wrote to the text would show up. The source is const, so each call starts from the same loaded
// sprite and changes don't build up between calls.
Changed ChangeEntry(const Source& source, std::size_t index, const EntryPropertyChange& change)
{
    Changed changed;
    wxString text = "untouched";
    wxString error;
    changed.ok = source.SetEntryProperties(index, change, text, &error);
    changed.text = sw::ToUtf8(text);
    changed.error = sw::ToUtf8(error);
    return changed;
}

}  // namespace

TEST(SpriteEntryProperties, ReadFromTheIconElement)
{
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(kPropertiesSprite)), LoadResult::Loaded);
    EntryProperties properties;
    ASSERT_TRUE(source.GetEntryProperties(0, properties));
    EXPECT_EQ(properties.id, "a");
    EXPECT_EQ(properties.name, "Alpha");
    EXPECT_EQ(properties.width, "32");
    EXPECT_TRUE(properties.hasViewBox);
    EXPECT_EQ(properties.viewBox[0], 2);
    EXPECT_EQ(properties.viewBox[3], 32);
    EXPECT_TRUE(properties.editable) << properties.reason;
    wxString error;
    // The sprite has two icons, so index 2 is the first one out of range.
    EXPECT_FALSE(source.GetEntryProperties(2, properties, &error));
    EXPECT_EQ(error, "The requested sprite icon does not exist.");
}

TEST(SpriteEntryProperties, ChangesPatchOnlyTheIcon)
{
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(kPropertiesSprite)), LoadResult::Loaded);

    // A change with no field set succeeds and returns the sprite exactly as it was loaded.
    EXPECT_TRUE(ChangeEntry(source, 0, {}).ok);
    EXPECT_EQ(ChangeEntry(source, 0, {}).text, kPropertiesSprite);

    // Id, name and canvas at once: the rename comes first, then the rest is
    // applied to the renamed text; min-x and min-y stay.
    EntryPropertyChange change;
    change.id = wxString("alpha");
    change.name = wxString(" Renamed ");
    change.width = 8;
    change.height = 1024;
    const Changed all = ChangeEntry(source, 0, change);
    ASSERT_TRUE(all.ok) << all.error;
    std::string expected = kPropertiesSprite;
    // The new size goes into the viewBox only: 2 3 32 32 becomes 2 3 8 1024, while the symbol's
    // own width="32" stays. The 26 is the length of the searched text.
    expected.replace(expected.find("id=\"a\" viewBox=\"2 3 32 32\""), 26, "id=\"alpha\" viewBox=\"2 3 8 1024\"");
    expected.replace(expected.find("Alpha"), 5, "Renamed");
    // The trailing slash makes this match only the aria-labelledby reference, since the symbol's
    // id is followed by another attribute. It proves that the rename also updates references
    // outside the icon.
    expected.replace(expected.find("=\"a\"/>"), 6, "=\"alpha\"/>");
    EXPECT_EQ(all.text, expected);

    // An id that belongs to the other icon fails the whole change. The valid name sent along with
    // it must not be applied, and the output keeps its marker.
    change = {};
    change.id = wxString("b");
    change.name = wxString("Lost");
    const Changed taken = ChangeEntry(source, 0, change);
    EXPECT_FALSE(taken.ok);
    EXPECT_EQ(taken.text, "untouched");
    EXPECT_EQ(taken.error, "Choose an unused valid SVG ID.");

    // Values are case-sensitive, outer spaces are tolerated, none takes no second word, and a
    // third word is refused.
    const struct {
        const char* value;
        bool ok;
    } aspects[] = {{"xMinYMax slice", true}, {"none", true},         {"  xMidYMid  ", true},
                   {"", true},               {"none meet", false},   {"xmidymid", false},
                   {"xMidYMid meet x", false}, {"xMidYMid cover", false}};
    for (const auto& row : aspects) {
        change = {};
        change.preserveAspectRatio = wxString(row.value);
        const Changed result = ChangeEntry(source, 0, change);
        EXPECT_EQ(result.ok, row.ok) << row.value;
        if (!row.ok) {
            EXPECT_EQ(result.error, "Choose a supported SVG preserveAspectRatio value.") << row.value;
        }
    }
    // The value is written without its outer spaces, and the new attribute is added after the last
    // existing one, right before the closing bracket.
    change.preserveAspectRatio = wxString("  xMidYMid slice ");
    EXPECT_NE(ChangeEntry(source, 0, change).text.find("width=\"32\" preserveAspectRatio=\"xMidYMid slice\">"),
              std::string::npos);

    // The limits are inclusive, as 8 and 1024 were accepted above. NaN needs its own row because
    // every ordered comparison with it is false, so a plain check for too small or too large would
    // let it through.
    for (const double bad : {7.999, 1024.5, std::nan("")}) {
        change = {};
        change.width = bad;
        EXPECT_EQ(ChangeEntry(source, 0, change).error, "Icon dimensions must be between 8 and 1,024 pixels.") << bad;
    }
    change = {};
    // One character over the limit of 512; the description below is likewise one over 2,048.
    change.name = wxString('n', 513);
    EXPECT_EQ(ChangeEntry(source, 0, change).error, "Icon names are limited to 512 characters.");
    change = {};
    change.description = wxString('d', 2049);
    EXPECT_EQ(ChangeEntry(source, 0, change).error, "Descriptions are limited to 2,048 characters.");
    change = {};
    // An id set to an empty string is a request for an empty id and is refused, unlike an unset
    // id, which leaves the icon's id alone.
    change.id = wxString();
    EXPECT_EQ(ChangeEntry(source, 0, change).error, "Choose an unused valid SVG ID.");
}

// Here the viewBox sits on the sprite root and the groups have none of their own. A width of 32 is
// within the normal limits, so the refusal comes from the layout and not from the number.
TEST(SpriteEntryProperties, LayoutViewportsKeepTheirCanvas)
{
    Source source;
    ASSERT_EQ(source.Load("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\" "
                          "data-quorvel-sprite-layout=\"defs-group\" viewBox=\"0 0 24 24\"><defs>"
                          "<g id=\"a\"><path d=\"M0 0L9 9\"/></g><g id=\"b\"><path d=\"M0 0L9 9\"/></g></defs></svg>"),
              LoadResult::Loaded);
    // Confirms that both groups count as icons, so index 0 below names a real entry.
    ASSERT_EQ(source.Entries().size(), 2u);
    EntryPropertyChange change;
    change.width = 32;
    EXPECT_EQ(ChangeEntry(source, 0, change).error,
              "This entry uses an inherited or atlas viewport; its canvas and aspect ratio are preserved by the sprite "
              "layout.");
}
