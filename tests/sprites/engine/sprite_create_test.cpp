// New sprites made from placeholders or standalone icons, and the sprite's
// own name, description and default icon size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteModel.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStructure.h"

using namespace swsprite;
using LoadResult = Source::LoadResult;

namespace {

// The attributes go into the root tag as given, so callers write them with their own quotes. The
// default content is one short path, which leaves the root attributes as the thing a test varies.
std::string StandaloneSvg(const std::string& attributes, const std::string& content = "<path d=\"M0 0L9 9\"/>")
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" " + attributes + ">" + content + "</svg>";
}

// The default root has a valid viewBox, so a test about names can leave the SVG out and have
// nothing else to be refused for.
StandaloneIconInput InputIcon(const std::string& name, const std::string& svg = StandaloneSvg("viewBox=\"0 0 24 24\""))
{
    return {sw::FromUtf8(name), sw::FromUtf8(svg)};
}

struct CreateOutcome {
    bool ok = false;
    std::string text;
    // Starts at 0, which is also the index of the first icon. An expectation of kNoIndex therefore
    // holds only if CreateFromIcons wrote the value itself.
    std::size_t failed = 0;
    std::string error;
};

// The text starts empty, so a refused creation can be checked for having written nothing to it.
CreateOutcome CreateSprite(const std::string& name, const std::vector<StandaloneIconInput>& icons)
{
    CreateOutcome created;
    wxString text;
    wxString error;
    created.ok = Source::CreateFromIcons(sw::FromUtf8(name), icons, text, created.failed, &error);
    created.text = sw::ToUtf8(text);
    created.error = sw::ToUtf8(error);
    return created;
}

// Loads the created text back and takes the ids from the parsed entries, which also proves that
// the result is a readable sprite whose icons can be edited. It uses EXPECT because a fatal ASSERT
// cannot stand in a function that returns a value.
std::vector<std::string> CreatedEntryIds(const std::string& text)
{
    Source source;
    EXPECT_EQ(source.Load(sw::FromUtf8(text)), LoadResult::Loaded) << text;
    std::vector<std::string> ids;
    for (const Entry& entry : source.Entries()) {
        EXPECT_TRUE(entry.editable) << entry.reason;
        ids.push_back(sw::ToUtf8(entry.id));
    }
    return ids;
}

using StringList = std::vector<std::string>;

}  // namespace

TEST(SpriteCreation, EmptySpriteOfPlaceholders)
{
    NewSpriteSettings settings;
    // The padding must not reach the document: the title expected below is "Toolbar", trimmed at
    // both ends.
    settings.name = "  Toolbar \t";
    // Width and height differ so that swapping them would show, both in the root markers and in
    // each viewBox.
    settings.iconWidth = 32;
    settings.iconHeight = 16;
    settings.iconCount = 3;
    wxString text;
    wxString error;
    ASSERT_TRUE(Source::CreateEmpty(settings, text, &error)) << error;
    // The whole text is compared, so attribute order, the numbering from 1 and the final line
    // break are all part of the expected result.
    EXPECT_EQ(sw::ToUtf8(text),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
              "data-quorvel-sprite=\"1\" data-quorvel-sprite-icon-width=\"32\" data-quorvel-sprite-icon-height=\"16\">"
              "<title>Toolbar</title>"
              "<symbol id=\"icon-1\" viewBox=\"0 0 32 16\"><title>icon-1</title></symbol>"
              "<symbol id=\"icon-2\" viewBox=\"0 0 32 16\"><title>icon-2</title></symbol>"
              "<symbol id=\"icon-3\" viewBox=\"0 0 32 16\"><title>icon-3</title></symbol></svg>\n");
    EXPECT_EQ(CreatedEntryIds(sw::ToUtf8(text)), (StringList{"icon-1", "icon-2", "icon-3"}));

    // Takes the settings by value and returns the message for the caller to compare. The output is
    // filled beforehand because a refusal must leave the caller's text untouched, not cleared.
    const auto refused = [](NewSpriteSettings bad) {
        wxString out = "kept";
        wxString message;
        EXPECT_FALSE(Source::CreateEmpty(bad, out, &message));
        EXPECT_EQ(out, "kept");
        return sw::ToUtf8(message);
    };
    NewSpriteSettings bad = settings;
    // Only white space, so trimming leaves 0 characters, below the minimum of 1.
    bad.name = " \n ";
    EXPECT_EQ(refused(bad), "Use a sprite name containing between 1 and 128 characters.");
    // Each U+1F600 takes a surrogate pair: 64 * 2 + 1 = 129. The name has only 65 code points, so
    // a limit counted in code points would let it through.
    bad.name = wxString(wxUniChar(0x1F600), 64) + "x";  // 129 UTF-16 units
    EXPECT_EQ(refused(bad), "Use a sprite name containing between 1 and 128 characters.");
    // Going back to the good settings before each group leaves one bad value at a time, so the
    // message can only come from that value.
    bad = settings;
    bad.description = wxString('d', 2049);
    EXPECT_EQ(refused(bad), "The sprite description is limited to 2,048 characters.");
    // The limit is inclusive: 2,048 characters are accepted where 2,049 were refused.
    bad.description = wxString('d', 2048);
    EXPECT_TRUE(Source::CreateEmpty(bad, text, &error)) << error;
    bad = settings;
    bad.iconWidth = 7;
    EXPECT_EQ(refused(bad), "Icon dimensions must be between 8 and 1,024 pixels.");
    // 8 is the smallest width allowed, so the refusal that follows is due to the height of 1025
    // alone.
    bad.iconWidth = 8;
    bad.iconHeight = 1025;
    EXPECT_EQ(refused(bad), "Icon dimensions must be between 8 and 1,024 pixels.");
    bad = settings;
    bad.iconCount = 1001;
    EXPECT_EQ(refused(bad), "Create between 1 and 1,000 icons in a new sprite.");
}

TEST(SpriteCreation, IconIdsFollowNamesAndStayUnique)
{
    // Characters that cannot stay become a hyphen inside the name and vanish at its ends: "Home
    // page!" gives "Home-page". A base that would start with a digit or a hyphen gets "icon-" in
    // front, and one with nothing left is "icon". The third literal is split because the "c" of
    // "code" is a hex digit and would be read into the escape before it.
    const struct {
        const char* name;
        const char* base;
    } bases[] = {{"Home page!", "Home-page"}, {"3D box", "icon-3D-box"}, {"\xC3\x9Cn\xC3\xAF" "code", "n-code"},
                 {"!!!", "icon"},             {"_x.y", "_x.y"},          {"-lead", "icon--lead"}};
    for (const auto& row : bases)
        EXPECT_EQ(MakeIconIdBase(sw::FromUtf8(row.name)), row.base) << row.name;

    // Three icons want the id "Home", and the fourth holds a path with that id inside. Ids inside
    // the artwork share the same space, so the inner one is renamed too and takes the next free
    // number, "Home-4".
    const CreateOutcome homes = CreateSprite("Set", {InputIcon("Home"), InputIcon("Home"), InputIcon("Home"),
                                         InputIcon("3D box", StandaloneSvg("viewBox=\"0 0 24 24\"", "<path id=\"Home\" d=\"M0 0\"/>"))});
    ASSERT_TRUE(homes.ok) << homes.error;
    EXPECT_EQ(homes.failed, kNoIndex);
    EXPECT_EQ(CreatedEntryIds(homes.text), (StringList{"Home", "Home-2", "Home-3", "icon-3D-box"}));
    EXPECT_NE(homes.text.find("id=\"Home-4\""), std::string::npos) << homes.text;

    // "?" and "*" both come down to the base "icon", so the second becomes "icon-2". "1" becomes
    // "icon-1" through the digit prefix, which clashes with neither.
    const CreateOutcome odd = CreateSprite("  Set  ", {InputIcon("?"), InputIcon("*"), InputIcon("1")});
    ASSERT_TRUE(odd.ok) << odd.error;
    EXPECT_EQ(CreatedEntryIds(odd.text), (StringList{"icon", "icon-2", "icon-1"}));
    EXPECT_NE(odd.text.find("<title>Set</title>"), std::string::npos);
}

TEST(SpriteCreation, FromIconsRefusesWithTheIconAtFault)
{
    // A well-formed SVG whose root carries the sprite marker, given below as if it were a single
    // icon.
    const std::string sprite =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"><symbol id=\"s\" viewBox=\"0 0 2 2\"/></svg>";
    // The expected index counts from 0 and points at the icon to blame. It is kNoIndex where the
    // refusal concerns the whole request, such as too few icons or a blank sprite name.
    const struct {
        std::vector<StandaloneIconInput> icons;
        const char* name;
        std::size_t failed;
        const char* message;
    } cases[] = {
        {{InputIcon("a")}, "S", kNoIndex, "Select between 2 and 1,000 SVG icons to create a sprite."},
        {{InputIcon("a"), InputIcon("b")}, "   ", kNoIndex, "Choose a valid sprite name."},
        {{InputIcon("a"), InputIcon("")}, "S", 1, "Choose an icon name containing between 1 and 512 characters."},
        {{InputIcon("a"), InputIcon("b"), InputIcon("c", sprite)}, "S", 2, "An SVG sprite cannot be added as a standalone icon."},
        {{InputIcon("a", StandaloneSvg("width=\"100%\" height=\"24\"")), InputIcon("b")},
         "S",
         0,
         "The SVG icon needs a valid viewBox or positive pixel dimensions."},
        {{InputIcon("a"), InputIcon("b", StandaloneSvg("viewBox=\"0 0 0 24\" width=\"24\" height=\"24\""))},
         "S",
         1,
         "The SVG icon needs a valid viewBox or positive pixel dimensions."},
        // A document type naming a DTD of its own is refused as every other
        // reader of icons refuses it (SVG 1.1's own is taken).
        {{InputIcon("a"), InputIcon("b", "<!DOCTYPE svg SYSTEM \"file:///etc/passwd\">" + StandaloneSvg("viewBox=\"0 0 24 24\""))},
         "S",
         1,
         "External XML declarations are not supported."},
        {{InputIcon("a", "<?xml version=\"1.0\"?><!-- x --><!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                         "\"http://example.com/svg11.dtd\">" + StandaloneSvg("viewBox=\"0 0 24 24\"")),
          InputIcon("b")},
         "S",
         0,
         "External XML declarations are not supported."},
    };
    for (const auto& row : cases) {
        const CreateOutcome created = CreateSprite(row.name, row.icons);
        EXPECT_FALSE(created.ok);
        EXPECT_TRUE(created.text.empty());
        EXPECT_EQ(created.failed, row.failed) << row.message;
        EXPECT_EQ(created.error, row.message);
    }
    // One icon more than the 1,000 that the message in the first case allows.
    EXPECT_FALSE(CreateSprite("S", std::vector<StandaloneIconInput>(1001, InputIcon("a"))).ok);

    // The same public identifier as in the last refused case, but with the standard system
    // identifier: it takes both to be accepted.
    const CreateOutcome typed = CreateSprite(
        "S", {InputIcon("a", "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                             "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">" + StandaloneSvg("viewBox=\"0 0 24 24\"")),
              InputIcon("b")});
    EXPECT_TRUE(typed.ok) << typed.error;

    // A pixel size without a viewBox becomes one.
    const CreateOutcome sized = CreateSprite("S", {InputIcon("a", StandaloneSvg("width=\"24px\" height=\"24\"")), InputIcon("b")});
    ASSERT_TRUE(sized.ok) << sized.error;
    // "24px" and "24" both read as 24. The match also fixes where the new viewBox goes, directly
    // before the id.
    EXPECT_NE(sized.text.find("viewBox=\"0 0 24 24\" id=\"a\""), std::string::npos) << sized.text;
}

TEST(SpriteCreation, CanvasSizeOfStandaloneIcons)
{
    // Usable pixel sizes win over the viewBox, so the first row is 16 by 12 and not 24 by 24. If
    // one side is a percentage or zero, both sides come from the viewBox: the height of 12 is
    // dropped and the result is 24 by 20. A viewBox of three numbers or another root element gives
    // no size.
    const struct {
        std::string svg;
        bool ok;
        double width;
        double height;
    } cases[] = {
        {StandaloneSvg("width=\"16px\" height=\"12\" viewBox=\"0 0 24 24\""), true, 16, 12},
        {StandaloneSvg("width=\"50%\" height=\"12\" viewBox=\"0 0 24 20\""), true, 24, 20},
        {StandaloneSvg("width=\"0\" height=\"12\" viewBox=\"0 0 24 20\""), true, 24, 20},
        {StandaloneSvg("viewBox=\"0 0 24\""), false, 0, 0},
        {"<notsvg/>", false, 0, 0},
    };
    for (const auto& row : cases) {
        // Reset for each row, so that a failed read is seen to leave both at 0.
        double width = 0;
        double height = 0;
        EXPECT_EQ(ReadSvgCanvasSize(sw::FromUtf8(row.svg), width, height), row.ok) << row.svg;
        EXPECT_EQ(width, row.width) << row.svg;
        EXPECT_EQ(height, row.height) << row.svg;
    }
}

TEST(SpriteProperties, DefaultSizeComesFromMarkersThenTheFirstIcon)
{
    // Builds a sprite of one icon in which only the root attributes and that icon's viewBox vary,
    // the two places a default size can come from.
    const auto size = [](const std::string& rootAttributes, const std::string& firstViewBox) {
        Source source;
        EXPECT_EQ(source.Load(sw::FromUtf8("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"" +
                                           rootAttributes + "><symbol id=\"a\" viewBox=\"" + firstViewBox +
                                           "\"/></svg>")),
                  LoadResult::Loaded);
        return source.GetSpriteProperties();
    };
    using Size = std::pair<int, int>;
    // Halves round up: 32.5 becomes 33, not the even 32.
    EXPECT_EQ(size("", "0 0 32.5 32.5"), (Size{33, 33}));
    // One unusable side discards both. A width of 4 is under the minimum of 8, and the result is
    // 24 by 24, not 24 by 40.
    EXPECT_EQ(size("", "0 0 4 40"), (Size{24, 24}));
    // Markers win over the 40 by 40 icon, and leading zeros are accepted up to four digits.
    EXPECT_EQ(size(" data-quorvel-sprite-icon-width=\"0024\" data-quorvel-sprite-icon-height=\"16\"", "0 0 40 40"),
              (Size{24, 16}));
    // A sign, a space, a unit, a fifth digit or a value under 8 makes the width marker unusable.
    // The valid height of 16 is then ignored as well, and the size is the icon's 40 by 40.
    for (const char* width : {"+24", " 24", "24px", "00024", "7"})
        EXPECT_EQ(size(std::string(" data-quorvel-sprite-icon-width=\"") + width +
                           "\" data-quorvel-sprite-icon-height=\"16\"",
                       "0 0 40 40"),
                  (Size{40, 40}))
            << width;
    // With nothing loaded there is neither marker nor icon, which leaves the fixed 24 by 24.
    EXPECT_EQ(Source().GetSpriteProperties(), (Size{24, 24}));
}

TEST(SpriteProperties, SettingPatchesOnlyTheRootTagTitleAndDescription)
{
    // The double space in the root tag and the line breaks would be lost if the document were
    // written out afresh instead of patched.
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\"  data-quorvel-sprite=\"1\">\n"
                             "<title>Old</title>\n<symbol id=\"a\" viewBox=\"0 0 24 24\"/></svg>";
    Source source;
    ASSERT_EQ(source.Load(sw::FromUtf8(text)), LoadResult::Loaded);
    SpriteInfo info = source.GetSpriteInfo();
    EXPECT_EQ(info.name, "Old");
    EXPECT_TRUE(info.description.empty());

    wxString out;
    wxString error;
    // Setting unchanged values must add nothing. In particular the size of 24 by 24, which came
    // from the icon, is not written out as markers.
    ASSERT_TRUE(source.SetSpriteProperties(info, out, &error)) << error;
    EXPECT_EQ(sw::ToUtf8(out), text);

    // The name is trimmed and the description escaped. Changing the width alone writes both size
    // markers, the height with its current 24. The missing desc goes directly after the root tag,
    // while the title is replaced where it stands.
    info.name = "  New  ";
    info.description = "About <it>";
    info.iconWidth = 32;
    ASSERT_TRUE(source.SetSpriteProperties(info, out, &error)) << error;
    EXPECT_EQ(sw::ToUtf8(out),
              "<svg xmlns=\"http://www.w3.org/2000/svg\"  data-quorvel-sprite=\"1\" data-quorvel-sprite-icon-width=\"32\" "
              "data-quorvel-sprite-icon-height=\"24\"><desc>About &lt;it&gt;</desc>\n"
              "<title>New</title>\n<symbol id=\"a\" viewBox=\"0 0 24 24\"/></svg>");

    // Reading the properties again gives valid values, so the name set next is the only one to
    // refuse.
    info = source.GetSpriteInfo();
    info.name = wxString('n', 129);
    EXPECT_FALSE(source.SetSpriteProperties(info, out, &error));
    EXPECT_EQ(error, "Use a name of at most 128 characters and a description of at most 2,048 characters.");
    info = source.GetSpriteInfo();
    info.iconHeight = 1025;
    EXPECT_FALSE(source.SetSpriteProperties(info, out, &error));
    EXPECT_EQ(error, "Default icon dimensions must be between 8 and 1,024 pixels.");
    // The info still holds the bad height of 1025, yet the error is about the missing document, so
    // that check comes first.
    EXPECT_FALSE(Source().SetSpriteProperties(info, out, &error));
    EXPECT_EQ(error, "No sprite document is loaded.");
}
