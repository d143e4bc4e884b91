// From an icon's projection to its workspace: the style elements a clean-up
// of transformed content keeps, the standalone form with its style sheet,
// and the rounding of long path data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text/TextConversion.h"
#include "sprites/session/SpriteWorkspaceText.h"
#include "styles/embedded/ImportMapping.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace {

// Returns the data of the first element in GetElements order that has a d attribute, or an empty
// string if there is none. The documents in these tests hold a single path, so the test can call
// this before and after rounding and compare the same path with itself.
std::string FirstPathData(const qvSvgDocument& document)
{
    for (wxlunasvg::SVGElement* element : document.GetElements())
        if (element->hasAttribute("d"))
            return element->getAttribute("d");
    return {};
}

}  // namespace

TEST(SpriteWorkspaceText, OnlyLongMultiPathDataIsRounded)
{
    // Two conditions have to meet before data is rounded: more than one subpath, and a number that
    // two decimals cannot hold as written. The first row has 0.12345 but one M, the second has two
    // M but at most two decimals, so both stay. 1e-1 is short, yet its exponent form is enough to
    // have the data rewritten.
    const struct {
        const char* name;
        const char* data;
        bool rounded;
    } cases[] = {
        {"one subpath", "M0.12345 0L5.98765 5", false},
        {"short numbers", "M0.12 0L5 5M1 1L2.5 2", false},
        {"long numbers", "M0.12345 0L5.98765 5M1 1L2 2", true},
        {"exponent", "M1e-1 0L5 5M1 1L2 2", true},
        // Rounding would make the drawing lose its whole width.
        {"flattened", "M0 0L0.001 0.5M0 1L0.002 1.5", false},
    };
    for (const auto& c : cases) {
        qvSvgDocument document;
        const std::string svg = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                                            "<path d=\"") +
                                c.data + "\"/></svg>";
        ASSERT_TRUE(document.LoadFromData(sw::FromUtf8(svg), wxString(), false)) << c.name;
        // The baseline is the text as loaded, not c.data, so any change made by loading is not
        // mistaken for rounding.
        const std::string loaded = FirstPathData(document);
        EXPECT_EQ(swsprite::RoundWorkspacePathData(document, 2), c.rounded) << c.name << ": " << loaded;
        EXPECT_EQ(FirstPathData(document) != loaded, c.rounded) << c.name << ": " << FirstPathData(document);
        // A precision of -1 rounds nothing, whichever row is loaded, and is reported as no change.
        EXPECT_FALSE(swsprite::RoundWorkspacePathData(document, -1)) << c.name;
    }
}

TEST(SpriteWorkspaceText, TransformedContentKeepsItsStyleElementsFirst)
{
    wxString failure;
    wxString plain = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 8\"><style>.a{fill:red}</style>"
                     "<path class=\"a\" d=\"M0 0h4\"/></svg>";
    ASSERT_TRUE(swsprite::PrepareWorkspaceText(plain, failure, false)) << failure;
    // The root has no width or height of its own, so both must be derived from the viewBox: 0 0 16
    // 8 gives 16 and 8.
    EXPECT_NE(sw::ToUtf8(plain).find("width=\"16\" height=\"8\""), std::string::npos) << sw::ToUtf8(plain);

    wxString moved = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 16 8\"><g transform=\"translate(1 1)\">"
                     "<path class=\"a\" d=\"M0 0h4\"/></g><style>.a{fill:red}</style></svg>";
    ASSERT_TRUE(swsprite::PrepareWorkspaceText(moved, failure, false)) << failure;
    const std::string text = sw::ToUtf8(moved);
    // In the input the style element follows the group. Its position in the result must come
    // before the first path, which shows that it was kept and also moved ahead of the drawing.
    const std::size_t style = text.find("<style>");
    ASSERT_NE(style, std::string::npos) << text;
    EXPECT_LT(style, text.find("<path")) << text;

    // Without a viewBox, width or height there is nothing to take a canvas size from, so the call
    // must return false and give its reason in failure.
    wxString none = "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0h4\"/></svg>";
    EXPECT_FALSE(swsprite::PrepareWorkspaceText(none, failure, false));
    EXPECT_EQ(failure, "The sprite icon has no finite logical canvas.");
}

TEST(SpriteWorkspaceText, StandaloneFormReportsItsStyleSheet)
{
    wxString failure;
    bool sheet = false;
    wxString text = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><style>.a{fill:red}</style>"
                    "<path class=\"a\" d=\"M0 0h4v4z\"/></svg>";
    // The last argument is an out flag. It starts as false, so a true afterwards can have come
    // from nowhere but this call.
    ASSERT_TRUE(swsprite::PrepareWorkspaceText(text, failure, true, &sheet)) << failure;
    EXPECT_TRUE(sheet);
    // A sheet folded into attributes by the standalone form comes back
    // when the workspace loads.
    const std::shared_ptr<qvSvgDocument> workspace = swsprite::LoadWorkspaceDocument(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"><style>.a{fill:red}</style>"
        "<path class=\"a\" d=\"M0 0h4v4z\"/></svg>",
        wxString(), true, failure);
    ASSERT_TRUE(workspace) << failure;
    // The sheet is looked for in the loaded document rather than in the prepared text, since the
    // standalone form may carry the same rule as plain attributes.
    EXPECT_TRUE(swsvgstyles::HasStyleSheet(*workspace)) << sw::ToUtf8(workspace->GetSvgText());
}

// The character data of each text element, as an XML reader reads it: the
// workspace text must hold the runs and the blanks between them as the icon
// did, since SVG draws them.
namespace {

// Collects one string per text element by scanning the XML directly. Markup inside the element is
// dropped and every other character is kept, blanks included, because a lost or added blank is
// what the test has to notice.
std::vector<std::string> TextContents(const std::string& xml)
{
    std::vector<std::string> contents;
    for (std::size_t at = xml.find("<text"); at != std::string::npos; at = xml.find("<text", at + 1)) {
        const std::size_t open = xml.find('>', at);
        const std::size_t close = xml.find("</text>", open);
        // An element without an end stops the scan, and what was collected before it is returned.
        if (open == std::string::npos || close == std::string::npos)
            break;
        std::string plain;
        bool inTag = false;
        // For A<tspan>BCD</tspan>E the flag goes up at each < and down at each >, so the two tags
        // vanish and ABCDE remains.
        for (std::size_t i = open + 1; i < close; ++i) {
            if (xml[i] == '<')
                inTag = true;
            else if (xml[i] == '>')
                inTag = false;
            else if (!inTag)
                plain += xml[i];
        }
        contents.push_back(plain);
    }
    return contents;
}

}  // namespace

TEST(SpriteWorkspaceText, TextRunsAndTheBlanksBetweenThemStay)
{
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
                            "<text x=\"1\" y=\"10\">A<tspan>BCD</tspan>E</text>"
                            "<text x=\"1\" y=\"20\"><tspan>A</tspan> <tspan>B</tspan></text></svg>";
    // Plain, and with a transform, which sends the text through the clean-up.
    for (const std::string& body : {svg, svg.substr(0, svg.size() - 6) + "<g transform=\"translate(1 1)\"/></svg>"}) {
        // The second body is the first without its last six characters, which are the closing svg
        // tag, followed by an empty transformed group and the closing tag again. Both bodies
        // therefore hold the same two text elements.
        wxString text = sw::FromUtf8(body);
        wxString failure;
        ASSERT_TRUE(swsprite::PrepareWorkspaceText(text, failure, false)) << failure;
        const std::string written = sw::ToUtf8(text);
        EXPECT_EQ(TextContents(written), (std::vector<std::string>{"ABCDE", "A B"})) << written;
    }
}
