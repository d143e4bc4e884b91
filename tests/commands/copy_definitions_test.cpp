// A copy carries the definitions its elements use and no others: a shape
// copied out of a clipped group, then pasted twice, leaves the document
// without a definition that nothing references; a shape that uses a clip
// path, a gradient chain or a marker takes them along.
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/xml/xml.h>

#include "commands/PasteCommand.h"
#include "common/text/XmlDocumentLoad.h"
#include "commands/support/StructureCommandTestSupport.h"

using structure_test::LoadedIcon;
using structure_test::SerialOf;

namespace {

// Names are compared exactly, and just these seven elements count as definitions. Others, such as
// gradient stops, are passed over.
bool IsDefinition(const wxString& name)
{
    return name == "clipPath" || name == "mask" || name == "marker" || name == "pattern" ||
           name == "linearGradient" || name == "radialGradient" || name == "symbol";
}

// The ids of the definitions in `svg`, and the ids its text names by
// url(#id) or href="#id" anywhere (a definition naming itself aside).
void Read(const std::string& svg, std::set<std::string>& definitions, std::set<std::string>& named)
{
    wxXmlDocument document;
    // The fatal assertion needs a function returning void, which is why the results go out through
    // parameters. It ends this function but not the calling test, which then goes on with the sets
    // as they were passed in.
    ASSERT_TRUE(sw::LoadXmlDocument(svg, document, wxXMLDOC_NONE)) << svg;
    // Walks the tree with its own stack instead of recursion. The order of visits does not matter,
    // because the results are sets.
    std::vector<const wxXmlNode*> stack{document.GetRoot()};
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        const std::string id = node->GetAttribute("id", wxString()).utf8_string();
        if (IsDefinition(node->GetName()) && !id.empty())
            definitions.insert(id);
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            const std::string value = a->GetValue().utf8_string();
            // Searching on from at + 1 finds each reference in a value that holds several. In
            // "url(#c)" the match is at 0 and the bracket at 6, so one character is taken from
            // position 5: "c".
            for (std::size_t at = value.find("url(#"); at != std::string::npos; at = value.find("url(#", at + 1))
                named.insert(value.substr(at + 5, value.find(')', at) - at - 5));
            // Dropping the prefix makes href and xlink:href equal. The rfind from position 0 tests
            // whether the value starts with "#", so links to other documents are left out.
            if (a->GetName().AfterLast(':') == "href" && value.rfind('#', 0) == 0)
                named.insert(value.substr(1));
        }
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext()) {
            // Text and comment nodes carry neither ids nor references.
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
        }
    }
}

// A reference counts wherever it stands, even inside a definition that is itself unused. Of two
// chained gradients that nothing paints with, just the head of the chain is returned.
std::vector<std::string> Unreferenced(const std::string& svg)
{
    std::set<std::string> definitions;
    std::set<std::string> named;
    Read(svg, definitions, named);
    std::vector<std::string> unused;
    for (const std::string& id : definitions) {
        if (!named.count(id))
            unused.push_back(id);
    }
    return unused;
}

// Copies a single element. The selection is made of serials, so the id is looked up in the loaded
// icon first.
std::string Copy(LoadedIcon& icon, const char* id)
{
    const qvSvgDocument::Selection serials{SerialOf(icon.byId(id))};
    return icon.document.GetClipboardSvgText(&serials, false).utf8_string();
}

}  // namespace

// The clip path belongs to the group, not to the box inside it, so the box alone must be copied
// without it. Two pastes into that same group then show that repetition does not pile up
// definitions either.
TEST(CopyDefinitions, ACopyFromAClippedGroupCarriesNoClipAndPastesAddNone)
{
    LoadedIcon icon("<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' viewBox='0 0 24 24'>"
                    "<clipPath id='c'><rect width='12' height='24'/></clipPath>"
                    "<g id='grp' clip-path='url(#c)'><rect id='box' width='20' height='20' fill='#f00'/></g></svg>");
    ASSERT_TRUE(icon.loaded);
    const std::string copied = Copy(icon, "box");
    EXPECT_EQ(copied.find("clipPath"), std::string::npos) << copied;
    EXPECT_NE(copied.find("<rect"), std::string::npos) << copied;
    EXPECT_TRUE(Unreferenced(copied).empty()) << copied;
    for (int paste = 0; paste < 2; ++paste) {
        sw::PasteCommand command(wxString::FromUTF8(copied), icon.model(), icon.byId("grp"), false, false);
        command.execute();
    }
    const std::string written = icon.Text();
    // Clip c is still in the document and still used by the group, so an empty list is right even
    // though a definition exists.
    EXPECT_EQ(Unreferenced(written), std::vector<std::string>()) << written;
    // Catches a second clip path brought in under a numbered id because c was already taken.
    EXPECT_EQ(written.find("c-2"), std::string::npos) << written;
}

TEST(CopyDefinitions, ACopyKeepsWhatItsElementsUseAndWhatThatUses)
{
    // References run more than one step deep: painted uses chained, which takes its stops from
    // base, and clipped uses clip, whose own rect is filled with inner. Nothing refers to the
    // radial gradient.
    const std::string icon = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                             "width='24' height='24' viewBox='0 0 24 24'><defs>"
                             "<linearGradient id='base'><stop offset='0' stop-color='#f00'/>"
                             "<stop offset='1' stop-color='#00f'/></linearGradient>"
                             "<linearGradient id='chained' xlink:href='#base' x2='0.5'/>"
                             "<clipPath id='clip'><rect width='12' height='24' fill='url(#inner)'/></clipPath>"
                             "<linearGradient id='inner'><stop offset='0' stop-color='#0f0'/></linearGradient>"
                             "<marker id='dot'><circle r='1'/></marker>"
                             "<radialGradient id='unused'><stop offset='0' stop-color='#000'/></radialGradient>"
                             "</defs>"
                             "<rect id='painted' width='10' height='10' fill='url(#chained)'/>"
                             "<rect id='clipped' width='10' height='10' clip-path='url(#clip)'/>"
                             "<path id='marked' d='M1 1H9' stroke='#000' marker-end='url(#dot)'/>"
                             "<rect id='plain' width='4' height='4'/></svg>";
    const struct {
        const char* copied;
        std::vector<std::string> kept;
    } cases[] = {
        {"painted", {"base", "chained"}},
        {"clipped", {"clip", "inner"}},
        {"marked", {"dot"}},
        {"plain", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copied);
        // Each case loads its own icon, since serials belong to one loaded document.
        LoadedIcon loaded(icon);
        ASSERT_TRUE(loaded.loaded);
        const std::string copied = Copy(loaded, c.copied);
        std::set<std::string> definitions;
        std::set<std::string> named;
        Read(copied, definitions, named);
        // Comparing whole sets catches a definition that is missing as well as one too many.
        EXPECT_EQ(definitions, std::set<std::string>(c.kept.begin(), c.kept.end())) << copied;
    }
    // The whole document's text is written as it was: nothing is left out.
    LoadedIcon whole(icon);
    // The source has its attributes in single quotes; the writer puts them in double quotes, hence
    // the form searched for.
    EXPECT_NE(whole.Text().find("id=\"unused\""), std::string::npos) << whole.Text();
}
