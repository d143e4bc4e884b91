// The canonical parameter text of a transforming job and the sprite edits
// computed from one input's bytes, on command lines parsed as a script
// would type them.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <wx/init.h>

#include "cli/catalog/CommandLineParser.h"
#include "cli/output/SpriteEdit.h"
#include "cli/output/TransformDescriptor.h"

namespace {

using nlohmann::json;
using swcli::CommandLine;

// Adds the input and output options that each command line here shares, so a caller writes just
// the command and its own options. The vector comes by value because it is extended. A command
// line that the parser refuses fails the test with the first diagnostic's message, yet the call
// goes on and returns the line as the parser left it.
CommandLine Parse(std::vector<std::string> arguments)
{
    for (const char* tail : {"--input", "/tmp/a.svg", "--output-dir", "/tmp/out"})
        arguments.push_back(tail);
    CommandLine line;
    std::vector<swcli::Diagnostic> diagnostics;
    EXPECT_TRUE(swcli::ParseCommandLine(arguments, line, diagnostics))
        << (diagnostics.empty() ? std::string() : diagnostics.front().message);
    return line;
}

// With no library and no palette both stay JSON null, and the text then has no "style" or
// "palette" member, as the outline-strokes case below checks. A style or palette command is given
// the matching object by its caller.
std::string Describe(std::vector<std::string> arguments, const json& library = nullptr,
                     const json& palette = nullptr)
{
    return swcli::BuildTransformResult(Parse(std::move(arguments)), library, palette);
}

TEST(TransformDescriptor, EqualParametersGiveEqualTextAndEveryChangeShows)
{
    EXPECT_EQ(Describe({"transform", "fit", "--margin", "1"}), Describe({"transform", "fit", "--margin", "1"}));
    // Each row holds two command lines and whether their texts must agree. The colour row differs
    // just in the case of the hex digits, which the descriptor folds, so it is the one marked
    // true. The resize row swaps 48 and 32, so a text that lost track of which number is the width
    // would fail.
    const struct {
        std::vector<std::string> a;
        std::vector<std::string> b;
        bool same;
    } pairs[] = {
        {{"transform", "fit", "--margin", "1"}, {"transform", "fit", "--margin", "1.5"}, false},
        {{"color", "replace", "--from", "#ff8000", "--to", "#000000"},
         {"color", "replace", "--from", "#FF8000", "--to", "#000000"},
         true},
        {{"transform", "rotate", "--angle", "90"}, {"transform", "rotate", "--angle", "180"}, false},
        {{"stroke", "--width", "1"}, {"stroke", "--width", "2"}, false},
        {{"resize", "--width", "48", "--height", "32"}, {"resize", "--width", "32", "--height", "48"}, false},
        {{"sprite", "rename", "--entry-id", "a", "--new-id", "b"},
         {"sprite", "rename", "--entry-id", "a", "--new-id", "c"},
         false},
    };
    // Comparing the outcome of == with the flag lets one loop check equal and unequal pairs; both
    // texts are printed because a bare true or false would not show which member differs.
    for (const auto& pair : pairs)
        EXPECT_EQ(Describe(pair.a) == Describe(pair.b), pair.same) << Describe(pair.a) << "\n" << Describe(pair.b);
}

TEST(TransformDescriptor, MembersAndTheirDefaults)
{
    // A command without options of its own shows the value that each member takes when nothing
    // sets it.
    const json outline = json::parse(Describe({"outline-strokes"}));
    EXPECT_EQ(outline["schemaVersion"], 1);
    EXPECT_EQ(outline["command"], "outline-strokes");
    // An empty object or array is not equal to null in nlohmann::json, so these two checks also
    // require that unset members are written as empty containers.
    EXPECT_EQ(outline["stroke"], json::object());
    EXPECT_EQ(outline["ids"], json::array());
    // A braced list whose elements are all pairs starting with a string becomes an object. Numbers
    // compare by value across integer and floating types, so 0.0 here would also match a plain 0.
    EXPECT_EQ(outline["geometry"], json({{"operation", 0}, {"margin", 0.0}, {"angle", 0.0}}));
    EXPECT_EQ(outline["autoGradient"]["angle"], 90);
    EXPECT_EQ(outline["autoGradient"]["force"], 15);
    EXPECT_EQ(outline["resize"]["preserveAspectRatio"], true);
    EXPECT_EQ(outline["resize"]["center"], true);
    EXPECT_FALSE(outline.contains("sprite"));
    EXPECT_FALSE(outline.contains("style"));
    EXPECT_FALSE(outline.contains("palette"));

    EXPECT_EQ(json::parse(Describe({"transform", "rotate", "--angle", "90"}))["geometry"]["angle"], 90.0);
    EXPECT_EQ(json::parse(Describe({"transform", "flip", "--axis", "vertical"}))["geometry"]["operation"], 6);
    // The keyword keeps its mixed case, while hex colours are turned to upper case, as the next
    // check shows.
    EXPECT_EQ(json::parse(Describe({"color", "current-color"}))["colorTo"], "currentColor");
    EXPECT_EQ(json::parse(Describe({"color", "replace", "--from", "#ff8000", "--to", "currentColor"}))["colorFrom"],
              "#FF8000");
    const json gradient = json::parse(Describe({"auto-gradient", "--convert-current-color", "--current-color", "#FF8000"}));
    // The colour is packed as red, green, blue into one integer: 0xFF8000 is 255 * 65536 + 128 *
    // 256 + 0 = 16744448.
    EXPECT_EQ(gradient["autoGradient"]["currentColorRgb"], 16744448);
    EXPECT_EQ(gradient["autoGradient"]["convertCurrentColor"], true);
    // Repeated --id options add up in the order given instead of the last one winning.
    const json stroke = json::parse(Describe({"stroke", "--width", "1", "--color", "#abcdef", "--id", "x", "--id", "y"}));
    EXPECT_EQ(stroke["stroke"], json({{"width", 1.0}, {"color", "#ABCDEF"}}));
    // Two plain strings are not key and value pairs, so this list is the array ["x","y"] and not
    // an object.
    EXPECT_EQ(stroke["ids"], json({"x", "y"}));

    // Options that were not given are empty strings, but a missing position is null, because 0 is
    // a position a user can ask for, as the reorder check below does.
    const json removed = json::parse(Describe({"sprite", "remove", "--entry-id", "a"}));
    EXPECT_EQ(removed["sprite"],
              json({{"entryId", "a"}, {"newId", ""}, {"name", ""}, {"resourceId", ""}, {"position", nullptr}}));
    EXPECT_EQ(json::parse(Describe({"sprite", "reorder", "--entry-id", "a", "--position", "0"}))["sprite"]["position"],
              0);
    // Sorting names no entry, yet the member is still written for a sprite command.
    EXPECT_TRUE(json::parse(Describe({"sprite", "sort"})).contains("sprite"));
}

TEST(TransformDescriptor, NamedFilesAndText)
{
    // The extra "id" must not reach the result: the descriptor picks path and sha256 and writes
    // them under its own names, libraryPath and librarySha256.
    const json library = {{"path", "/l/s.qvstyle"}, {"sha256", "ab"}, {"id", "x"}};
    const json style =
        json::parse(Describe({"style", "apply", "--library", "/l/s.qvstyle", "--style-key", "k", "--mode", "fill"},
                             library));
    EXPECT_EQ(style["style"], json({{"libraryPath", "/l/s.qvstyle"}, {"librarySha256", "ab"}, {"key", "k"}, {"mode", 1}}));
    const json palette = json::parse(Describe({"palette", "apply", "--library", "/p.qvpal"}, nullptr,
                                              {{"path", "/p.qvpal"}, {"sha256", "cd"}}));
    EXPECT_EQ(palette["palette"], json({{"path", "/p.qvpal"}, {"sha256", "cd"}}));
    // An empty object is not null, so it counts as a given library, and the lookup of a member it
    // lacks throws instead of writing an incomplete style.
    EXPECT_THROW(Describe({"style", "apply", "--library", "/l", "--style-key", "k"}, json::object()),
                 json::out_of_range);

    // Compact, sorted, and UTF-8 as it stands.
    const std::string text = Describe({"sprite", "rename", "--entry-id", "a", "--name", "Grüße"});
    // None of the values on this command line holds a comma, colon or line break followed by a
    // space, so a hit could come just from spacing between the JSON tokens.
    EXPECT_EQ(text.find(", "), std::string::npos);
    EXPECT_EQ(text.find(": "), std::string::npos);
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_NE(text.find("Grüße"), std::string::npos);
    EXPECT_LT(text.find("\"autoGradient\""), text.find("\"colorFrom\""));

    EXPECT_EQ(swcli::ToUtf8String(wxString()), "");
    EXPECT_EQ(swcli::ToUtf8String(wxString::FromUTF8("Grüße")), "Grüße");
    // A lone surrogate is no valid character and has no UTF-8 form. The whole string then converts
    // to an empty one; the valid "a" in front is not kept.
    wxString surrogate = "a";
    surrogate += wxUniChar(0xD800);
    EXPECT_EQ(swcli::ToUtf8String(surrogate), "");
}

// The icon has no id of its own, so an id found in a sprite made from it was put there by the
// edit.
const std::string kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M4 4h16v16H4z\"/></svg>";

// Keeps wxWidgets initialised while the sprite edits run, once for the whole suite instead of once
// for each test.
class SpriteEditTest : public ::testing::Test {
protected:
    // A wxInitializer starts the library when constructed and shuts it down when destroyed.
    // Holding it by pointer ties both moments to the suite; a static object would live until the
    // program exits.
    static void SetUpTestSuite() { s_toolkit = new wxInitializer; }
    static void TearDownTestSuite()
    {
        delete s_toolkit;
        s_toolkit = nullptr;
    }
    // Runs one edit on bytes held in memory. The auxiliary text is the content of the SVG to
    // import, so the path after --svg-file just has to satisfy the parser. Since Parse expects
    // success, a refusal seen by a test comes from the edit and not from the command line.
    bool Edit(std::vector<std::string> arguments, const std::string& source, const std::string& auxiliary,
              std::string& output, std::string& error)
    {
        return swcli::RunSpriteEdit(Parse(std::move(arguments)), source, auxiliary, {}, output, error);
    }
    inline static wxInitializer* s_toolkit = nullptr;
};

TEST_F(SpriteEditTest, ChainedEditsAndTheirRefusals)
{
    std::string sprite;
    std::string error;
    // This sprite is the source of the later steps, so a failure here ends the test at once.
    ASSERT_TRUE(Edit({"sprite", "create", "--new-id", "a", "--name", "First"}, kIcon, {}, sprite, error)) << error;
    EXPECT_NE(sprite.find("id=\"a\""), std::string::npos) << sprite;
    EXPECT_NE(sprite.find("data-quorvel-sprite"), std::string::npos);

    // A marker value: each refused edit has to leave the output exactly as the caller had it.
    std::string output = "untouched";
    // Rows pair one command with the source and auxiliary text that make it fail. The truncated
    // "<svg" appears once as the import and once as the source, since the two are reported with
    // different messages. The last command gets past the parser but is not an edit.
    const struct {
        std::vector<std::string> arguments;
        std::string source;
        std::string auxiliary;
        std::string error;
    } refusals[] = {
        {{"sprite", "create"}, sprite, {}, "sprite create requires a standalone SVG; use sprite add for an existing sprite."},
        {{"sprite", "duplicate", "--entry-id", "a"}, kIcon, {}, "The input is not an SVG sprite."},
        {{"sprite", "duplicate", "--entry-id", "A"}, sprite, {},
         "No sprite entry has this exact case-sensitive public ID: A"},
        {{"sprite", "add", "--svg-file", "/tmp/i.svg"}, sprite, "<svg", "The imported SVG failed bounded validation."},
        {{"sprite", "remove", "--entry-id", "a"}, "<svg", {}, "The sprite source failed bounded SVG validation."},
        {{"sprite", "export", "--entry-id", "a"}, sprite, {}, "Unsupported sprite transformation."},
    };
    for (const auto& refusal : refusals) {
        std::string message;
        EXPECT_FALSE(Edit(refusal.arguments, refusal.source, refusal.auxiliary, output, message))
            << refusal.arguments[1];
        EXPECT_EQ(message, refusal.error) << refusal.arguments[1];
        EXPECT_EQ(output, "untouched");
    }

    std::string added;
    ASSERT_TRUE(Edit({"sprite", "add", "--svg-file", "/tmp/i.svg"}, sprite, kIcon, added, error)) << error;
    std::string blank;
    // Without --svg-file and with an empty auxiliary text, add still succeeds and the sprite grows
    // by a new entry.
    ASSERT_TRUE(Edit({"sprite", "add"}, added, {}, blank, error)) << error;
    EXPECT_GT(blank.size(), added.size());
    std::string renamed;
    ASSERT_TRUE(Edit({"sprite", "rename", "--entry-id", "a", "--new-id", "zz"}, blank, {}, renamed, error)) << error;
    // This is a plain substring search, so it also fails if the old id lingers in another
    // attribute whose name ends in id.
    EXPECT_EQ(renamed.find("id=\"a\""), std::string::npos);
    EXPECT_NE(renamed.find("id=\"zz\""), std::string::npos);
}

// An icon the sprite cannot take says which of its rules refused it, through
// sprite create and sprite add alike; an icon whose classes no style rule can
// match, and one recoloured through a plain style declaration, are taken
// with their classes and declarations as written.
TEST_F(SpriteEditTest, ARefusedIconNamesItsOwnRule)
{
    // The element is left open here; the body and the closing tag are added for each case.
    const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    const std::string prefix = "This icon uses unsupported or shared SVG content and cannot be added safely.\n\n";
    // Each body breaks one rule, and the rule's text has to follow the shared prefix exactly. The
    // first row differs from the accepted style further down in that it also sets display.
    const struct {
        std::string body;
        std::string rule;
    } refused[] = {
        {"<path d=\"M0 0h9v9z\" style=\"fill:red;display:none\"/>",
         "Inline CSS is preserved in protected mode by the sprite adapter."},
        {"<path d=\"M0 0h9v9z\" pathLength=\"1\"/>", "Unsupported attribute 'pathLength' on <path> is preserved in protected mode."},
        {"<path d=\"M0 0h9v9z\" stroke=\"red\" stroke-linejoin=\"arcs\"/>",
         "This stroke join is preserved but is not editable by this test build."},
        {"<path d=\"M0 0h9v9z\">text</path>", "Text content outside a title or description requires protected mode."},
        {"<mask id=\"m\"/><path d=\"M0 0h9v9z\" mask=\"url(#m)\"/>",
         "This icon contains SVG content that is preserved in protected mode."},
    };
    std::string sprite;
    std::string error;
    ASSERT_TRUE(Edit({"sprite", "create", "--new-id", "a"}, kIcon, {}, sprite, error)) << error;
    for (const auto& c : refused) {
        const std::string icon = head + c.body + "</svg>";
        std::string output;
        std::string message;
        EXPECT_FALSE(Edit({"sprite", "add", "--svg-file", "/tmp/i.svg"}, sprite, icon, output, message)) << c.body;
        EXPECT_EQ(message, prefix + c.rule) << c.body;
        // Cleared so that the second check cannot pass on the message left by the sprite add call.
        message.clear();
        EXPECT_FALSE(Edit({"sprite", "create"}, icon, {}, output, message)) << c.body;
        EXPECT_EQ(message, prefix + c.rule) << c.body;
    }
    const std::string taken[] = {
        "<svg class=\"lucide lucide-a\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" stroke=\"currentColor\">"
        "<path class=\"p\" d=\"M0 0h9v9z\"/></svg>",
        head + "<path d=\"M0 0h9v9z\" style=\"stroke:#7B1FA2;\"/></svg>",
    };
    for (const std::string& icon : taken) {
        std::string output;
        EXPECT_TRUE(Edit({"sprite", "add", "--svg-file", "/tmp/i.svg"}, sprite, icon, output, error)) << error;
        // The icon's own text decides which fragment to look for: the full class list for the
        // first icon, the style declaration with its trailing semicolon for the second.
        EXPECT_NE(output.find(icon.find("lucide") != std::string::npos ? "class=\"lucide lucide-a\""
                                                                        : "style=\"stroke:#7B1FA2;\""),
                  std::string::npos)
            << output;
    }
}

TEST_F(SpriteEditTest, OutputDeclaresUtf8WhateverTheInputDeclared)
{
    std::string sprite;
    std::string error;
    ASSERT_TRUE(Edit({"sprite", "create", "--new-id", "a", "--name", "Caf\xC3\xA9"}, kIcon, {}, sprite, error))
        << error;
    // The same sprite as ISO-8859-1 text that says so.
    std::string latin1 = sprite;
    const std::size_t declared = latin1.find("encoding=\"UTF-8\"");
    // A replace at npos would throw, so the test stops here with the sprite printed if the
    // declaration is absent.
    ASSERT_NE(declared, std::string::npos) << sprite;
    // The 16 is the length of encoding="UTF-8" with its quotes. The new text is 21 bytes long and
    // shifts all that follows, so the accent is looked up only afterwards.
    latin1.replace(declared, 16, "encoding=\"ISO-8859-1\"");
    const std::size_t accent = latin1.find("Caf\xC3\xA9");
    ASSERT_NE(accent, std::string::npos);
    // The accented letter is the two bytes C3 A9 in UTF-8 and the single byte E9 in ISO-8859-1, so
    // five bytes become four.
    latin1.replace(accent, 5, "Caf\xE9");

    std::string duplicated;
    // The edit has to decode by the declared encoding: the byte E9 must come back as C3 A9 under a
    // UTF-8 declaration.
    ASSERT_TRUE(Edit({"sprite", "duplicate", "--entry-id", "a"}, latin1, {}, duplicated, error)) << error;
    EXPECT_NE(duplicated.find("encoding=\"UTF-8\""), std::string::npos) << duplicated;
    EXPECT_EQ(duplicated.find("ISO-8859-1"), std::string::npos);
    EXPECT_NE(duplicated.find("Caf\xC3\xA9"), std::string::npos);
}

}  // namespace
