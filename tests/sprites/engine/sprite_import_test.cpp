// A standalone icon prepared as a sprite symbol: unique ids with their
// references, private class names, and the final check that it loads as one
// editable icon.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteReferences.h"

using namespace swsprite;

namespace {

// The document owns the node tree; root and elements are plain pointers into it and are valid only
// as long as the document lives and the nodes stay in place.
struct Prepared {
    wxXmlDocument document;
    wxXmlNode* root = nullptr;
    std::vector<wxXmlNode*> elements;
};

// An allocator like sprite creation's: the wanted id when free, else the
// next free numbered form.
IdAllocator AllocatorOver(std::set<std::string>& taken)
{
    // The set is captured by reference, so it must outlive the allocator, and ids handed out here
    // stay visible to the caller and to later icons that share the set.
    return [&taken](const std::string& wanted) {
        std::string id = wanted;
        // Numbering starts at 2: with g taken, a request for g tries g-2 next, then g-3, until one
        // is free.
        for (int n = 2; taken.count(id); ++n)
            id = wanted + "-" + std::to_string(n);
        taken.insert(id);
        return id;
    };
}

// Serializes a deep copy, so the tree stays with its document and can be changed and printed
// again. Trailing newlines are removed to keep the expected strings free of them.
std::string ImportedText(wxXmlNode* root)
{
    std::string text = SerializeWithoutDeclaration(new wxXmlNode(*root));
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    return text;
}

// Runs the first import steps in order: parse, turn the root into a symbol, then assign ids and
// collect the elements. If parsing fails, root stays null and elements stays empty, so callers
// must check the result before using them. Styles are not handled here; ImportIconStyles is a
// separate step that works on this result.
bool Prepare(Prepared& icon, const std::string& svg, const std::string& entryId, std::set<std::string>& taken,
             wxString* error)
{
    if (!ParseStandaloneSvg(sw::FromUtf8(svg), icon.document, error))
        return false;
    icon.root = icon.document.GetRoot();
    icon.root->SetName("symbol");
    return AssignImportedIds(icon.root, entryId, AllocatorOver(taken), icon.elements, error);
}

// The tag is left open so that each test can add its own root attributes before closing it.
const std::string kImportSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\"";

}  // namespace

TEST(SpriteImport, IdsAreMadeUniqueAndReferencesFollow)
{
    // Only g is taken, so the gradient becomes g-2 while t1 and t2 keep their names. The root's
    // logo is replaced by the entry id home.
    std::set<std::string> taken{"g"};
    Prepared icon;
    wxString error;
    ASSERT_TRUE(Prepare(icon,
                        kImportSvgOpen + " id=\"logo\" viewBox=\"0 0 24 24\"><defs><linearGradient id=\"g\"/></defs>"
                                   "<path id=\"t1\" fill=\"url(#g)\" d=\"M0 0\"/><path id=\"t2\" d=\"M0 0\"/>"
                                   "<use href=\"#g\"/><use xlink:href=\"#logo\"/><use href=\"other.svg#g\"/>"
                                   "<use href=\"#missing\"/><g aria-labelledby=\"t1  t2\"/>"
                                   "<style>.a{fill:url( \"#g\" )} /* url(#g) */ .b{fill:URL(#g)}</style></svg>",
                        "home", taken, &error))
        << error;
    // References to g and logo follow in href, xlink:href, fill and the style sheet, with the
    // spacing, quotes and letter case of url kept. The reference into other.svg, the unknown id
    // and the CSS comment stay as they were. Elements with an id carry it as their last attribute,
    // even where its value didn't change.
    EXPECT_EQ(ImportedText(icon.root),
              "<symbol xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
              "viewBox=\"0 0 24 24\" id=\"home\"><defs><linearGradient id=\"g-2\"/></defs>"
              "<path fill=\"url(#g-2)\" d=\"M0 0\" id=\"t1\"/><path d=\"M0 0\" id=\"t2\"/><use href=\"#g-2\"/>"
              "<use xlink:href=\"#home\"/><use href=\"other.svg#g\"/><use href=\"#missing\"/>"
              "<g aria-labelledby=\"t1  t2\"/><style>.a{fill:url( \"#g-2\" )} /* url(#g) */ .b{fill:URL(#g-2)}"
              "</style></symbol>");
    EXPECT_EQ(icon.elements.front(), icon.root);
    // Counts the root, defs, the gradient, two paths, four uses, the group and the style element.
    // The root comes first.
    EXPECT_EQ(icon.elements.size(), 11u);
}

TEST(SpriteImport, RepeatedIdsAndBadInputsAreRefused)
{
    struct Case {
        std::string svg;
        const char* error;
    };
    // The taken set is empty for each row, so duplicates can only come from the icon itself. In
    // the second row the root's a would be replaced by x anyway, yet it still counts as a
    // duplicate of the path's a. The prefixed root is refused although its namespace is the right
    // one.
    const Case cases[] = {
        {kImportSvgOpen + "><path id=\"a\"/><path id=\"a\"/></svg>", "The imported icon contains duplicate SVG IDs."},
        {kImportSvgOpen + " id=\"a\"><path id=\"a\"/></svg>", "The imported icon contains duplicate SVG IDs."},
        {kImportSvgOpen + "><path id=\"\"/><path id=\"\"/></svg>", "The imported icon contains duplicate SVG IDs."},
        {"<svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\"/>", "Import requires a valid standalone SVG."},
        {"<svg xmlns=\"urn:other\"/>", "The SVG root uses an incorrect or undefined SVG namespace."},
        {"<svg", "An SVG opening tag is unfinished."},
    };
    for (const Case& c : cases) {
        std::set<std::string> taken;
        Prepared icon;
        wxString error;
        EXPECT_FALSE(Prepare(icon, c.svg, "x", taken, &error)) << c.svg;
        EXPECT_EQ(sw::ToUtf8(error), c.error) << c.svg;
    }
}

TEST(SpriteImport, StylesBecomeOneLocalSheet)
{
    struct Case {
        const char* name;
        std::string body;
        std::set<std::string> classNames;
        bool destinationHasA;
        std::string expected;  // the symbol, or the message
        bool ok;
    };
    // In the first row style-1 is already used, so a and b become style-2 and style-3, while c has
    // no rule and keeps its name. Both sheets merge into one at the start of the symbol. In the
    // third row the declaration is dropped, but the empty rule and its renamed class remain. The
    // second and last rows have the same body: a class without a rule of its own is harmless until
    // the destination styles that name, when the icon would pick up foreign styling.
    const Case cases[] = {
        {"two rules", "<style>.a{fill:red}</style><style>.b{fill:blue}</style><path class=\"a b c\" d=\"M0 0\"/>",
         {"sw-sprite-style-1"}, false,
         "<symbol xmlns=\"http://www.w3.org/2000/svg\" id=\"s\"><style type=\"text/css\" "
         "data-quorvel-sprite-local=\"1\">.sw-sprite-style-2 { fill: red; }\n.sw-sprite-style-3 { fill: blue; }\n"
         "</style><path d=\"M0 0\" class=\"sw-sprite-style-2 sw-sprite-style-3 c\"/></symbol>",
         true},
        {"no sheet", "<path class=\"a\" d=\"M0 0\"/>", {}, false,
         "<symbol xmlns=\"http://www.w3.org/2000/svg\" id=\"s\"><path class=\"a\" d=\"M0 0\"/></symbol>", true},
        {"only enable-background", "<style>.a{enable-background:new}</style><path class=\"a\" d=\"M0 0\"/>", {}, false,
         "<symbol xmlns=\"http://www.w3.org/2000/svg\" id=\"s\"><style type=\"text/css\" "
         "data-quorvel-sprite-local=\"1\">.sw-sprite-style-1 {  }\n</style><path d=\"M0 0\" "
         "class=\"sw-sprite-style-1\"/></symbol>",
         true},
        {"repeated", "<style>.a{fill:red}.a{stroke:red}</style><path class=\"a\" d=\"M0 0\"/>", {}, false,
         "Repeated imported CSS classes require protected mode.", false},
        {"collision", "<path class=\"a\" d=\"M0 0\"/>", {}, true,
         "An imported semantic class collides with a destination style; import an explicit standalone styled copy "
         "instead.",
         false},
    };
    for (const Case& c : cases) {
        std::set<std::string> taken;
        Prepared icon;
        wxString error;
        // Must come before ImportIconStyles, which needs the symbol root and the element list
        // filled in here.
        ASSERT_TRUE(Prepare(icon, "<svg xmlns=\"http://www.w3.org/2000/svg\">" + c.body + "</svg>", "s", taken, &error))
            << c.name << error;
        // A working copy, as the table rows are const.
        std::set<std::string> classNames = c.classNames;
        // Stands in for the destination sprite's style lookup and knows at most the class a. It
        // refers to the current row, so it must not be kept beyond this iteration.
        const ClassTest test = [&c](const std::string& name) { return c.destinationHasA && name == "a"; };
        const bool ok = ImportIconStyles(icon.root, icon.elements, classNames, test, nullptr, &error);
        EXPECT_EQ(ok, c.ok) << c.name << " " << error;
        // Chooses by the actual result and not the expected one, so an unexpected failure prints
        // its message next to the symbol that was wanted.
        EXPECT_EQ(ok ? ImportedText(icon.root) : sw::ToUtf8(error), c.expected) << c.name;
    }
}

TEST(SpriteImport, TitlesAndTheEditableCheck)
{
    wxXmlDocument document;
    ASSERT_TRUE(ParseStandaloneSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"><title><![CDATA[old]]></title></svg>",
                                   document));
    // The old CDATA content is replaced as a whole, and the new title is written as ordinary text.
    EXPECT_TRUE(ReplaceTitleText(document.GetRoot(), "New"));
    EXPECT_EQ(ImportedText(document.GetRoot()), "<svg xmlns=\"http://www.w3.org/2000/svg\"><title>New</title></svg>");
    // A character outside the basic plane counts two units.
    EXPECT_TRUE(ReplaceTitleText(document.GetRoot(), wxString(wxUniChar('a'), 512)));
    // 511 letters plus one character of two units make 513, one over the limit, although there are
    // only 512 characters.
    EXPECT_FALSE(ReplaceTitleText(document.GetRoot(), wxString(wxUniChar('a'), 511) + wxUniChar(0x1F600)));

    wxXmlDocument nested;
    ASSERT_TRUE(ParseStandaloneSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"><title>a<b/></title></svg>", nested));
    // A title that contains an element is refused, so its markup isn't lost to a plain text
    // replacement.
    EXPECT_FALSE(ReplaceTitleText(nested.GetRoot(), "x"));

    wxXmlDocument untitled;
    ASSERT_TRUE(ParseStandaloneSvg("<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0\"/></svg>", untitled));
    EXPECT_TRUE(ReplaceTitleText(untitled.GetRoot(), ""));
    // Success doesn't imply that a title was added: the path is still the first child.
    EXPECT_EQ(untitled.GetRoot()->GetChildren()->GetName(), "path");
    EXPECT_TRUE(ReplaceTitleText(untitled.GetRoot(), "Home"));
    // A missing title is created as the first child, ahead of the drawing.
    EXPECT_EQ(untitled.GetRoot()->GetChildren()->GetName(), "title");

    // Shared by both icons below, which is why they ask for different entry ids.
    std::set<std::string> taken;
    Prepared good;
    ASSERT_TRUE(Prepare(good, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></svg>",
                        "a", taken, nullptr));
    wxString error;
    // The check works on text, so the symbol is first wrapped in a small sprite of its own.
    EXPECT_TRUE(CheckImportedIconEditable(MinimalSpriteText(good.root), &error)) << error;

    // Preparing an icon doesn't judge its content: the script element gets through this step and
    // is refused only by the final check.
    Prepared active;
    ASSERT_TRUE(Prepare(active, "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><script/></svg>", "b",
                        taken, nullptr));
    EXPECT_FALSE(CheckImportedIconEditable(MinimalSpriteText(active.root), &error));
    // Finding the text at position 0 makes this a prefix test. Whatever follows the blank line is
    // left open, so its wording can change without breaking the test.
    EXPECT_EQ(sw::ToUtf8(error).rfind("This icon uses unsupported or shared SVG content and cannot be added safely.\n\n", 0),
              0u)
        << error;
}
