// Class rules and gradients that several icons of a sprite share: listed
// with their users and replaced across the sprite at once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// Both icons use the ink class and the sg gradient, while line is used by b alone, giving user
// lists {0, 1} and {1}. The outside text lands between the defs and the symbols, so it belongs to
// no icon and does not shift their indexes.
std::string SharedSprite(const std::string& outside = "")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
           "<style>.ink { fill: red; } .line { stroke: blue; }</style>"
           "<defs><linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient></defs>" +
           outside +
           "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path class=\"ink\" fill=\"url(#sg)\" d=\"M0 0L9 9\"/></symbol>"
           "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path class=\"ink line\" fill=\"url(#sg)\" d=\"M1 1L9 9\"/>"
           "</symbol></svg>";
}

Source LoadShared(const std::string& text)
{
    Source source;
    wxString error;
    // A non-fatal check, since this helper returns a value; on failure the caller still receives
    // the Source as the load left it.
    EXPECT_EQ(source.Load(sw::FromUtf8(text), &error), LoadResult::Loaded) << error;
    return source;
}

using Users = std::vector<std::size_t>;

}  // namespace

TEST(SpriteSharedStyles, ListedWithUsersAndReplacedOnce)
{
    const Source source = LoadShared(SharedSprite());
    const std::vector<SharedStyle> styles = source.SharedStyleUsers();
    ASSERT_EQ(styles.size(), 2u);
    // Styles come in stylesheet order, with the class name lacking its dot and the declarations
    // lacking their braces.
    EXPECT_EQ(styles[0].className, "ink");
    EXPECT_EQ(styles[0].declarations, "fill: red;");
    EXPECT_EQ(styles[0].users, (Users{0, 1}));
    EXPECT_TRUE(styles[0].editable) << styles[0].reason;
    // A class with a single user is listed as well.
    EXPECT_EQ(styles[1].users, (Users{1}));

    wxString text;
    Users users;
    wxString error;
    // The call reports the icons it touched through users, so a caller can tell which ones
    // changed.
    ASSERT_TRUE(source.ReplaceSharedStyle("ink", "fill:green", text, users, &error)) << error;
    EXPECT_EQ(users, (Users{0, 1}));
    std::string expected = SharedSprite();
    // The stylesheet is written out anew, one rule per line, so fill:green gains its space and
    // semicolon and the untouched line rule moves to its own line. The 8 is the length of the
    // closing style tag, which makes the replaced span run from the opening tag through the
    // closing one.
    expected.replace(expected.find("<style>"), expected.find("</style>") + 8 - expected.find("<style>"),
                     "<style>.ink { fill: green; }\n.line { stroke: blue; }\n</style>");
    EXPECT_EQ(sw::ToUtf8(text), expected);

    // A null message means the wording is not fixed and any non-empty error will do. The row with
    // fill:red counts as unchanged although its spacing differs from the stored fill: red; so
    // declarations are not compared as raw text.
    const struct {
        const char* className;
        const char* declarations;
        const char* message;
    } refusals[] = {
        {"none", "fill: red", "The shared CSS class does not exist."},
        {"ink", "fill:red", "The shared CSS class is unchanged."},
        {"ink", "fill: red !important", nullptr},
        {"ink", "font-size: 3px", nullptr},
    };
    for (const auto& row : refusals) {
        // Reset for each row, so the check below shows that a refusal leaves the output argument
        // as it was.
        text = "untouched";
        EXPECT_FALSE(source.ReplaceSharedStyle(row.className, row.declarations, text, users, &error))
            << row.declarations;
        EXPECT_EQ(text, "untouched");
        if (row.message) {
            EXPECT_EQ(error, row.message);
        } else {
            EXPECT_FALSE(error.empty()) << row.declarations;
        }
    }

    // Content outside the icons that uses the class keeps it from editing.
    const Source hosted = LoadShared(SharedSprite("<rect class=\"ink\" width=\"1\" height=\"1\"/>"));
    for (const SharedStyle& style : hosted.SharedStyleUsers())
        if (style.className == "ink") {
            EXPECT_FALSE(style.editable);
            EXPECT_EQ(style.reason, "Other sprite content also uses this CSS class.");
        }
    // Replacing enforces the same rule as the listing and returns the same sentence, so a caller
    // that ignores the editable flag is still refused.
    EXPECT_FALSE(hosted.ReplaceSharedStyle("ink", "fill: green", text, users, &error));
    EXPECT_EQ(error, "Other sprite content also uses this CSS class.");
}

TEST(SpriteSharedGradients, ReplacementKeepsTypeAndIdAndGoesInAsWritten)
{
    const Source source = LoadShared(SharedSprite());
    const std::vector<SharedResource> gradients = source.SharedGradientUsers();
    ASSERT_EQ(gradients.size(), 1u);
    EXPECT_EQ(gradients[0].id, "sg");
    // For a gradient the markup field holds the whole element as written in the sprite.
    EXPECT_EQ(gradients[0].markup, "<linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>");
    EXPECT_EQ(gradients[0].users, (Users{0, 1}));
    ASSERT_TRUE(gradients[0].editable) << gradients[0].reason;

    // Double space, single quotes and a line break are deliberate: unlike a style rule, the
    // replacement must reach the sprite without being reformatted.
    const std::string replacement = "<linearGradient  id='sg' x2=\"0\">\n <stop offset='1' stop-color='blue'/></linearGradient>";
    wxString text;
    Users users;
    wxString error;
    ASSERT_TRUE(source.ReplaceSharedGradient("sg", sw::FromUtf8(replacement), text, users, &error)) << error;
    std::string expected = SharedSprite();
    // 17 is the length of the closing linearGradient tag, so the span covers the old element
    // exactly and everything around it must stay the same.
    expected.replace(expected.find("<linearGradient"),
                     expected.find("</linearGradient>") + 17 - expected.find("<linearGradient"), replacement);
    EXPECT_EQ(sw::ToUtf8(text), expected);
    EXPECT_EQ(users, (Users{0, 1}));

    // An unknown id is refused even when the markup carries that same id. A different type,
    // another or missing id and an unclosed tag share one message, while two gradients in a row
    // get their own although the first would match.
    const struct {
        const char* id;
        const char* markup;
        const char* message;
    } refusals[] = {
        {"none", "<linearGradient id=\"none\"/>", "The shared gradient does not exist."},
        {"sg", "<radialGradient id=\"sg\"/>", "The replacement must retain this gradient's type and SVG ID."},
        {"sg", "<linearGradient id=\"other\"/>", "The replacement must retain this gradient's type and SVG ID."},
        {"sg", "<linearGradient/>", "The replacement must retain this gradient's type and SVG ID."},
        {"sg", "<linearGradient id=\"sg\"", "The replacement must retain this gradient's type and SVG ID."},
        {"sg", "<linearGradient id=\"sg\"/><linearGradient id=\"sh\"/>", "Replace one shared gradient at a time."},
    };
    for (const auto& row : refusals) {
        text = "untouched";
        EXPECT_FALSE(source.ReplaceSharedGradient(row.id, row.markup, text, users, &error)) << row.markup;
        EXPECT_EQ(text, "untouched");
        EXPECT_EQ(error, row.message) << row.markup;
    }
}
