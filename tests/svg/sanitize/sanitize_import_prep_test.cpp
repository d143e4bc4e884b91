// Preparing a dropped drawing for an open icon: fresh ids, remapped
// references, a named group around everything.
#include <gtest/gtest.h>

#include <string>

#include "support/XmlTreeSupport.h"
#include "svg/sanitize/SvgImport.h"

using namespace sanitize_test;

namespace {

// Feeds small SVG bodies to swsvg::PrepareSvgForEditorImport under the fixed prefix "drop-1" and
// checks the text, group name and error that come back. Prepare wraps a body in this root, makes
// one call and hands the outputs over as UTF-8 strings. The tests then search the raw text where
// the spelling of a reference matters, or parse it again where the tree does.
const std::string kPrepOpen = R"~(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )~"
                          R"~(viewBox="0 0 24 24" width="24" height="24">)~";

struct Prepared {
    bool ok = false;
    std::string text;
    std::string group;
    std::string error;
};

Prepared Prepare(const std::string& body, const std::string& name = "", const std::vector<wxString>& reserved = {})
{
    swsvg::SvgEditorImportPreparation result;
    // Non-empty on purpose: a successful call has to clear it, and a test that expects "" would
    // otherwise pass without that.
    wxString error = "stale";
    Prepared prepared;
    prepared.ok = swsvg::PrepareSvgForEditorImport(wxString::FromUTF8(kPrepOpen + body + "</svg>"), "drop-1",
                                                   wxString::FromUTF8(name), result, &error, reserved);
    prepared.text = result.svgText.utf8_string();
    prepared.group = result.groupName.utf8_string();
    prepared.error = error.utf8_string();
    return prepared;
}

TEST(SanitizeImportPrep, IdStems)
{
    // Runs of separators shrink to one hyphen and outer hyphens go, so "a..b__c" gives "a-b-c". A
    // leading digit gets "id-" in front, and an id with nothing usable becomes "id-" alone.
    const struct {
        const char* id;
        const char* stem;
    } cases[] = {
        {"Big Star", "big-star"}, {"\xC3\xA4pfel", "apfel"},
        {"123", "id-123"},        {"#", "id-"},
        {"a..b__c", "a-b-c"},     {"-x-", "x"},
        {"\xC3\x9F", "ss"},       {"\xE2\x82\xAC", "id-"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(swsvg::MakeIdStem(wxString::FromUTF8(c.id)).utf8_string(), c.stem) << c.id;
    EXPECT_EQ(swsvg::MakeIdStem(wxString(300, 'a')).length(), 128u);
}

TEST(SanitizeImportPrep, IdsAreRenamedAndReferencesFollow)
{
    // "Big Star" and "Big_Star" share the stem "big-star", so the second one in document order
    // takes the suffix "-1".
    const Prepared prepared =
        Prepare(R"~(<linearGradient id="a"><stop offset="0"/></linearGradient>)~"
                R"~(<path id="Big Star" fill="url('#a')" d="M0 0H4"/><path id="Big_Star" d="M0 1H4"/>)~"
                R"~(<use xlink:href=" #a "/><use href="#elsewhere"/><path id="u" fill="url(#a) red" d="M0 2H4"/>)~"
                R"~(<path id="n" data-note="caf&#xE9; #a" d="M0 3H4"/>)~");
    ASSERT_TRUE(prepared.ok) << prepared.error;
    EXPECT_EQ(prepared.error, "");
    auto document = ParseTree(prepared.text);
    EXPECT_NE(FindById(document->GetRoot(), "drop-1-big-star"), nullptr);
    EXPECT_NE(FindById(document->GetRoot(), "drop-1-big-star-1"), nullptr);
    EXPECT_NE(prepared.text.find("fill=\"url(#drop-1-a)\""), std::string::npos) << prepared.text;
    EXPECT_NE(prepared.text.find("xlink:href=\"#drop-1-a\""), std::string::npos);
    // No element has this id, so the reference stays as written.
    EXPECT_NE(prepared.text.find("href=\"#elsewhere\""), std::string::npos);
    EXPECT_NE(prepared.text.find("url(#drop-1-a) red"), std::string::npos);
    // "#a" in an attribute that holds no reference is plain text and must not be renamed.
    EXPECT_NE(prepared.text.find("caf\xC3\xA9 #a"), std::string::npos);
}

TEST(SanitizeImportPrep, Refusals)
{
    const struct {
        const char* body;
        const char* error;
    } cases[] = {
        {R"~(<rect id="" width="2" height="2"/>)~", "The SVG contains duplicate or empty identifiers."},
        {R"~(<rect id="a" width="2" height="2"/><rect id="a" width="2" height="2"/>)~",
         "The SVG contains duplicate or empty identifiers."},
        {R"~(<style>.x{fill:#a}</style><rect id="a" width="2" height="2"/>)~",
         "A stylesheet reference could not be remapped safely."},
    };
    for (const auto& c : cases) {
        const Prepared prepared = Prepare(c.body);
        EXPECT_FALSE(prepared.ok) << c.body;
        EXPECT_EQ(prepared.error, c.error) << c.body;
        // A refusal leaves both outputs empty, so a caller cannot pick up half-prepared text.
        EXPECT_TRUE(prepared.text.empty());
        EXPECT_TRUE(prepared.group.empty());
    }
    swsvg::SvgEditorImportPreparation result;
    wxString error;
    // Called directly, because Prepare would put an svg root around the body.
    EXPECT_FALSE(swsvg::PrepareSvgForEditorImport("<html/>", "p", "", result, &error));
    EXPECT_EQ(error, "The SVG XML could not be prepared for import.");
}

TEST(SanitizeImportPrep, StyleSheetSelectorsAndUrls)
{
    // "#ab" begins with the renamed "#a" but is another id. Replacing by prefix would turn it into
    // "#drop-1-ab".
    const Prepared prepared = Prepare(R"~(<style>#a{fill:url(#g)} #ab{stroke:red}</style>)~"
                                      R"~(<linearGradient id="g"/><rect id="a" width="2" height="2"/>)~");
    ASSERT_TRUE(prepared.ok) << prepared.error;
    EXPECT_NE(prepared.text.find("#drop-1-a{fill:url(#drop-1-g)} #ab{stroke:red}"), std::string::npos) << prepared.text;
}

TEST(SanitizeImportPrep, GroupNameAvoidsReservedNamesAndTakesEverything)
{
    // A blank name falls back to "Imported SVG". That and "Imported SVG 2" are reserved, so the
    // count goes on to 3.
    const Prepared prepared = Prepare("<!-- note --><path d=\"M0 0H4\"/>", "  ", {"Imported SVG", "Imported SVG 2"});
    ASSERT_TRUE(prepared.ok) << prepared.error;
    EXPECT_EQ(prepared.group, "Imported SVG 3");
    auto document = ParseTree(prepared.text);
    const wxXmlNode* root = document->GetRoot();
    // Counts elements only, as the comment and any white space are nodes too.
    int elements = 0;
    for (const wxXmlNode* child = root->GetChildren(); child; child = child->GetNext())
        elements += child->GetType() == wxXML_ELEMENT_NODE ? 1 : 0;
    EXPECT_EQ(elements, 1);
    const wxXmlNode* group = ById(*document, "Imported SVG 3");
    ASSERT_NE(group, nullptr);
    EXPECT_NE(prepared.text.find("<!-- note -->"), std::string::npos);
    EXPECT_EQ(Prepare("<path d=\"M0 0H4\"/>", " Mine ").group, "Mine");
}

}  // namespace
