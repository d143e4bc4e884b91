// The XAML Viewbox/Canvas and DrawingImage texts of a document.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "svg/document/XamlDocumentTexts.h"
#include "svg/model/Element.h"
#include "svg/model/Elements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgNumericError.h"

using namespace swsvg;

namespace {

// Feeds the XAML text builders a parsed document, a canvas size and a switchable failure, so each
// test sets up a source, asks for a text and checks the result. The fields are public because
// tests change the size or svgFails after construction and read trials afterwards. The source owns
// the model, so Element handles taken from it must not outlive it. Text that does not parse leaves
// a null model, which the last test relies on.
class TestSource final : public XamlTextSource {
public:
    explicit TestSource(const std::string& svg) : m_document(wxlunasvg::Document::loadFromData(svg)) {}
    wxlunasvg::Document* ElementModel() const override { return m_document.get(); }
    float CanvasWidth() const override { return m_width; }
    float CanvasHeight() const override { return m_height; }
    void TrySvgText(const std::vector<std::uint32_t>*) const override
    {
        // Counted before the throw, so a trial that fails is counted too. The counter is mutable
        // because the interface makes this method const.
        ++trials;
        if (svgFails)
            throw SvgNumericError("The canvas width is not a finite number.");
    }
    std::string GeneratorComment() const override { return "<!-- generated -->\n"; }

    float m_width = 24, m_height = 24;
    bool svgFails = false;
    mutable int trials = 0;

private:
    std::unique_ptr<wxlunasvg::Document> m_document;
};

const char* kSvgOpen = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\">";

}  // namespace

TEST(XamlDocument, CanvasHeaderTruncatesTheSize)
{
    TestSource source(std::string(kSvgOpen) + "</svg>");
    // Fractions on both sides of one half tell truncation from rounding: 32.9 must become 32,
    // where rounding would give 33, and 16.2 must become 16.
    source.m_width = 32.9f;
    source.m_height = 16.2f;
    EXPECT_EQ(MakeXamlCanvasHeader(source, true),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- generated -->\n"
              "<Viewbox xmlns=\"http://schemas.microsoft.com/winfx/2006/xaml/presentation\" "
              "xmlns:x=\"http://schemas.microsoft.com/winfx/2006/xaml\" Stretch=\"Uniform\">\n"
              "<Canvas Width=\"32\" Height=\"16\" Canvas.Left=\"0\" Canvas.Top=\"0\">\n");
    const std::string text = GetXamlCanvasText(source, nullptr, false);
    // One export makes exactly one trial of the SVG text.
    EXPECT_EQ(source.trials, 1);
    EXPECT_NE(text.find("<Canvas Width=\"32\" Height=\"16\""), std::string::npos);
    // The tail is 10 characters of the closing Canvas line plus 11 of the closing Viewbox line,
    // newlines included. A text shorter than 21 characters would make substr throw rather than
    // compare.
    EXPECT_EQ(text.substr(text.size() - 21), "</Canvas>\n</Viewbox>\n");
}

TEST(XamlDocument, CanvasScalesDashesAndRestoresThemOnFailure)
{
    TestSource good(std::string(kSvgOpen) +
                    "<path id=\"p\" d=\"M0 0H9\" stroke=\"red\" stroke-width=\"2\" stroke-dasharray=\"4 2\"/></svg>");
    const std::string text = GetXamlCanvasText(good, nullptr, false);
    // Dash lengths come out in multiples of the stroke width, so 4 with a width of 2 is written as
    // 2. The model must still read "4 2" afterwards, because the scaling belongs to the exported
    // text alone.
    EXPECT_NE(text.find("StrokeDashArray=\"2"), std::string::npos) << text;
    wxlunasvg::Element path = good.ElementModel()->getElementById("p");
    EXPECT_EQ(path.getAttribute("stroke-dasharray"), "4 2");

    // The bad circle stands after the dashed path, so the export throws once the path has already
    // been handled. Offset and cap are set here as well, to show that all three dash attributes
    // get their values back when an exception ends the export.
    TestSource bad(std::string(kSvgOpen) +
                   "<path id=\"p\" d=\"M0 0H9\" stroke=\"red\" stroke-width=\"2\" stroke-dasharray=\"4 2\" "
                   "stroke-dashoffset=\"1\" stroke-linecap=\"round\"/><circle r=\"abc\"/></svg>");
    EXPECT_THROW(GetXamlCanvasText(bad, nullptr, false), SvgNumericError);
    wxlunasvg::Element failed = bad.ElementModel()->getElementById("p");
    EXPECT_EQ(failed.getAttribute("stroke-dasharray"), "4 2");
    EXPECT_EQ(failed.getAttribute("stroke-dashoffset"), "1");
    EXPECT_EQ(failed.getAttribute("stroke-linecap"), "round");
}

// Every attribute of every element, in storage order, with its specificity.
std::vector<std::string> AttributeDump(const wxlunasvg::Document& document)
{
    std::vector<std::string> out;
    // The root is dereferenced without a check, so callers must pass a document that has one.
    // Siblings are pushed in order and popped from the back, so later ones are listed first; that
    // is harmless, as dumps are compared only with dumps of the same tree.
    std::vector<const wxlunasvg::SVGElement*> stack{document.rootElement()};
    while (!stack.empty()) {
        const wxlunasvg::SVGElement* e = stack.back();
        stack.pop_back();
        // The marker separates the attribute lists, so an attribute that moved from one element to
        // its neighbour would still change the dump.
        out.push_back("<" + std::to_string(static_cast<int>(e->id())) + ">");
        for (const wxlunasvg::AttributeEntry& a : e->attributes())
            out.push_back(std::to_string(static_cast<int>(a.id)) + "@" + std::to_string(a.specificity) + "=" + a.value);
        for (const wxlunasvg::SVGNode* c = e->firstChild(); c; c = c->nextSibling())
            if (c->isElement())
                stack.push_back(static_cast<const wxlunasvg::SVGElement*>(c));
    }
    return out;
}

TEST(XamlDocument, CanvasExportLeavesTheTreeUntouched)
{
    struct Case {
        const char* name;
        const char* body;
        bool fails;
        const char* expected;  // in the text of a successful export
    };
    // The first case traces to "2 1", which is 4 and 2 divided by the width 2. In the second the
    // path inherits its dashes, so an export that wrote scaled dashes onto the path and left them
    // there would show up in the dump. The value 1e999 lies beyond the range of a double.
    const Case cases[] = {
        // No offset or cap on the dashed path: they must stay absent, not
        // come back as empty attributes.
        {"dashes only", "<path id=\"p\" d=\"M0 0H9\" stroke=\"red\" stroke-width=\"2\" stroke-dasharray=\"4 2\"/>",
         false, "StrokeDashArray=\"2 1\""},
        {"dash from the parent",
         "<g stroke-dasharray=\"6\" stroke-width=\"3\"><path id=\"p\" d=\"M0 0H9\" stroke=\"red\"/></g>", false,
         "<Path Data=\"M0 0H9\""},
        {"fails after scaling",
         "<path id=\"p\" d=\"M0 0H9\" stroke=\"red\" stroke-width=\"2\" stroke-dasharray=\"4 2\"/>"
         "<circle r=\"abc\"/>",
         true, ""},
        {"non-finite number",
         "<path id=\"p\" d=\"M0 0H9\" stroke=\"red\" stroke-width=\"2\" stroke-dasharray=\"4 2\"/>"
         "<rect width=\"1e999\" height=\"1\"/>",
         true, ""},
    };
    for (const Case& c : cases) {
        TestSource source(std::string(kSvgOpen) + c.body + "</svg>");
        // Fatal on purpose, since the next line dereferences the model.
        ASSERT_NE(source.ElementModel(), nullptr) << c.name;
        const std::vector<std::string> before = AttributeDump(*source.ElementModel());
        if (c.fails) {
            EXPECT_THROW(GetXamlCanvasText(source, nullptr, false), SvgNumericError) << c.name;
        } else {
            const std::string text = GetXamlCanvasText(source, nullptr, false);
            EXPECT_NE(text.find(c.expected), std::string::npos) << c.name << text;
        }
        // Compared after a successful export and after a thrown one alike, so both ways out of the
        // function have to restore the tree.
        EXPECT_EQ(AttributeDump(*source.ElementModel()), before) << c.name;
        const wxlunasvg::Element path = source.ElementModel()->getElementById("p");
        EXPECT_FALSE(path.hasAttribute("stroke-dashoffset")) << c.name;
        EXPECT_FALSE(path.hasAttribute("stroke-linecap")) << c.name;
    }
}

TEST(XamlDocument, CanvasSelectionStillMatchesTheDocumentSerials)
{
    TestSource source(std::string(kSvgOpen) + "<rect id=\"a\" x=\"5\" width=\"2\" height=\"2\"/></svg>");
    const wxlunasvg::Document& model = *source.ElementModel();
    // A selection holding just the root's serial exports the rect, while one holding just the
    // rect's own id exports no Rectangle. The pair also shows that serial() and uniqueId() are
    // both usable as selection numbers.
    const std::vector<std::uint32_t> withRoot{static_cast<std::uint32_t>(model.rootElement()->serial())};
    const std::vector<std::uint32_t> withoutRoot{static_cast<std::uint32_t>(model.getElementById("a").uniqueId())};
    EXPECT_NE(GetXamlCanvasText(source, &withRoot, false).find("x:Name=\"a\""), std::string::npos);
    EXPECT_EQ(GetXamlCanvasText(source, &withoutRoot, false).find("Rectangle"), std::string::npos);
}

TEST(XamlDocument, TrialSvgFailureExportsNothing)
{
    TestSource source(std::string(kSvgOpen) + "<rect width=\"1\" height=\"1\"/></svg>");
    // With the trial failing, both builders must pass the exception on instead of returning a
    // partial text.
    source.svgFails = true;
    EXPECT_THROW(GetXamlCanvasText(source, nullptr, false), SvgNumericError);
    EXPECT_THROW(GetXamlDrawingImageText(source), SvgNumericError);
}

TEST(XamlDocument, DrawingImageText)
{
    // With nothing visible the wrapper is still written but holds no DrawingGroup; the visible
    // rect below brings the group in.
    TestSource hidden(std::string(kSvgOpen) + "<rect width=\"1\" height=\"1\" display=\"none\"/></svg>");
    EXPECT_EQ(GetXamlDrawingImageText(hidden), "<DrawingImage x:Key=\"icon_name\">\n  <DrawingImage.Drawing>\n"
                                               "  </DrawingImage.Drawing>\n</DrawingImage>\n");
    TestSource one(std::string(kSvgOpen) + "<rect width=\"1\" height=\"1\"/></svg>");
    const std::string text = GetXamlDrawingImageText(one);
    EXPECT_NE(text.find("  <DrawingImage.Drawing>\n<DrawingGroup>\n"), std::string::npos) << text;

    TestSource none("not svg");
    EXPECT_EQ(GetXamlDrawingImageText(none), "");
    EXPECT_EQ(GetXamlCanvasText(none, nullptr, false), "");
    // A missing model is noticed before the trial is made, so the count stays at zero after both
    // calls.
    EXPECT_EQ(none.trials, 0);
}
