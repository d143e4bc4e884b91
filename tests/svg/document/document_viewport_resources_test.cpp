/*
 * Loads small SVG documents, serializes them, and checks how nested viewports and gradient
 * references are put back into that text from the document tree. Each restore call takes the text
 * together with the tree's root, and the two are matched by element IDs. Several cases pass
 * hand-written or outdated text on purpose, to show what happens when it no longer agrees with the
 * tree. The outcome is either a completed text, the same text unchanged, or an exception whose
 * message is compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "svg/document/ViewportResources.h"
#include "svg/document/support/NumericErrorSupport.h"
#include "svg/model/Element.h"
#include "svg/model/Property.h"
#include "svg/model/StructureElements.h"
#include "svg/model/wxlunasvg.h"
#include "svg/writer/SvgDomSerializer.h"
#include "svg/writer/SvgNumericError.h"

using namespace swsvg;

namespace {

// Keeps a document together with the text serialized from it. The element returned by root()
// refers into the document, so this object must outlive it, and root() may only be called when
// loading succeeded.
struct Written {
    std::unique_ptr<wxlunasvg::Document> document;
    wxString text;
    wxlunasvg::Element root() const { return wxlunasvg::Element(document->rootElement()); }
};

// Reports a failed load without stopping, because a function that returns a value cannot use
// ASSERT. The result then holds a null document and empty text, which is why the tests assert the
// document before they call root().
Written LoadWritten(const std::string& source)
{
    Written written;
    written.document = wxlunasvg::Document::loadFromData(source);
    EXPECT_TRUE(written.document) << source;
    if (written.document) {
        written.text = wxString::FromUTF8(SvgDomSerializer(written.document.get(), written.root(), nullptr, false, 2));
    }
    return written;
}

using documenttest::ThrownMessage;

// The inner viewport sits at 0,0 with the size and viewBox of the outer one, so it neither moves
// nor scales its content.
const char* const kPlainIcon =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
    "<svg id='inner' x='0' y='0' width='24' height='24' viewBox='0 0 24 24' fill='red' overflow='visible'>"
    "<path d='M0 0'/></svg></svg>";

TEST(NestedViewports, LenientRestoresPlainViewportsOnly)
{
    const Written icon = LoadWritten(kPlainIcon);
    ASSERT_TRUE(icon.document);
    // With the last argument true, viewports that cannot be restored leave the text as it is; the
    // calls with false below throw instead.
    const wxString restored = RestoreNestedViewports(icon.text, icon.root(), true, true);
    EXPECT_NE(restored.Find("id=\"inner\" x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\" "
                            "overflow=\"visible\" fill=\"red\">"),
              wxNOT_FOUND)
        << restored;

    std::string shifted = kPlainIcon;
    // find returns the first match, which is the outer viewBox; the 9 characters replaced are "0 0
    // 24 24". The inner viewport keeps its values and so no longer coincides with the outer one,
    // and the text must come back unchanged.
    shifted.replace(shifted.find("0 0 24 24"), 9, "1 1 24 24");
    const Written moved = LoadWritten(shifted);
    ASSERT_TRUE(moved.document);
    EXPECT_EQ(RestoreNestedViewports(moved.text, moved.root(), true, true), moved.text);

    // Two elements share the ID "a", so the text cannot be matched to the tree without doubt. The
    // strict call in the next test throws for such a pair.
    const Written twins = LoadWritten("<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24'>"
                                      "<svg id='a' width='24' height='24' viewBox='0 0 24 24'/>"
                                      "<svg id='a' width='24' height='24' viewBox='0 0 24 24'/></svg>");
    ASSERT_TRUE(twins.document);
    EXPECT_EQ(RestoreNestedViewports(twins.text, twins.root(), true, true), twins.text);
}

TEST(NestedViewports, StrictRequiresUniqueSurvivingIds)
{
    const Written twins = LoadWritten("<svg xmlns='http://www.w3.org/2000/svg'>"
                                      "<svg id='a'/><svg id='a'/></svg>");
    ASSERT_TRUE(twins.document);
    EXPECT_EQ(ThrownMessage([&] { RestoreNestedViewports(twins.text, twins.root(), true, false); }),
              "Nested sprite viewports must retain unique SVG IDs.");

    const Written sprite = LoadWritten("<svg xmlns='http://www.w3.org/2000/svg'>"
                                       "<svg id='a' width='10'/><svg id='b' width='20'/></svg>");
    ASSERT_TRUE(sprite.document);
    // Written by hand without "b" and without the widths, as if the serializer had dropped them.
    const wxString onlyA = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<svg id=\"a\">\n</svg>\n</svg>\n";
    EXPECT_EQ(ThrownMessage([&] { RestoreNestedViewports(onlyA, sprite.root(), true, false); }),
              "A nested sprite viewport was lost during serialization.");
    // With the third argument false a viewport missing from the text is tolerated, and "a" still
    // gets its width of 10 from the tree.
    EXPECT_NE(RestoreNestedViewports(onlyA, sprite.root(), false, false).Find("<svg id=\"a\" width=\"10\">"),
              wxNOT_FOUND);

    // An element without an ID cannot be assigned to either viewport of the tree, so this throws
    // even where a lost viewport is tolerated.
    const wxString withoutId = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n<svg>\n</svg>\n</svg>\n";
    EXPECT_EQ(ThrownMessage([&] { RestoreNestedViewports(withoutId, sprite.root(), false, false); }),
              "A nested sprite viewport lost its identity during serialization.");
    // Neither element is closed, so the text has no complete structure to restore into.
    EXPECT_EQ(ThrownMessage([&] { RestoreNestedViewports("<svg><svg id='a'>", sprite.root(), false, false); }),
              "Nested sprite viewports could not be serialized safely.");
}

TEST(GradientResources, ChainsInFileTextAndEveryIdInClipboardText)
{
    const Written chained =
        LoadWritten("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                    "<radialGradient id='base' fr='0.2' cx='1'/>"
                    "<linearGradient id='derived' xlink:href='#base'/>"
                    "<linearGradient id='alone' x1='5'/></svg>");
    ASSERT_TRUE(chained.document);
    const wxString restored = RestoreGradientResources(chained.text, chained.root(), GradientResourcesFileText);
    // The model carries the focal radius, so the chain keeps it.
    EXPECT_NE(restored.Find("<radialGradient id=\"base\" cx=\"1\" fr=\"0.2\">"), wxNOT_FOUND) << restored;
    // The reference appears in both spellings, so a reader that knows only one of href and
    // xlink:href still finds the base gradient.
    EXPECT_NE(restored.Find("<linearGradient id=\"derived\" href=\"#base\" xlink:href=\"#base\">"), wxNOT_FOUND)
        << restored;
    // Not part of a chain: written as the writer wrote it.
    EXPECT_NE(restored.Find("<linearGradient id=\"alone\" x1=\"5\" y1=\"0%\" x2=\"100%\" y2=\"0%\">"), wxNOT_FOUND)
        << restored;

    // A single gradient that refers to nothing forms no chain, so the result must equal the input
    // exactly.
    const Written lonely = LoadWritten("<svg xmlns='http://www.w3.org/2000/svg'><linearGradient id='g'/></svg>");
    ASSERT_TRUE(lonely.document);
    EXPECT_EQ(RestoreGradientResources(lonely.text, lonely.root(), GradientResourcesFileText), lonely.text);

    // The ID is shared by a gradient and a path. Clipboard mode requires it to be unique among all
    // these elements, not just among gradients.
    const Written shared = LoadWritten("<svg xmlns='http://www.w3.org/2000/svg'>"
                                       "<linearGradient id='g'/><path id='g' d='M0 0'/></svg>");
    ASSERT_TRUE(shared.document);
    EXPECT_EQ(
        ThrownMessage([&] { RestoreGradientResources(shared.text, shared.root(), GradientResourcesClipboardText); }),
        "Clipboard gradient resources require unique SVG IDs.");
}

// The same text over an unchanged tree is restored once and the result
// reused; an edit of the tree, another mode or another text is restored anew.
TEST(GradientResources, RepeatedTextFollowsEditsOfTheTree)
{
    const Written chained =
        LoadWritten("<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                    "<linearGradient id='base' x1='0.25'/>"
                    "<linearGradient id='derived' xlink:href='#base'/></svg>");
    ASSERT_TRUE(chained.document);
    // Serialized once and kept through the edit below. It still describes the old tree, so a value
    // of 0.75 in a result can only come from the tree itself.
    const std::string text = chained.text.utf8_string();
    const std::string first = RestoreGradientResourcesUtf8(text, chained.root(), GradientResourcesFileText);
    EXPECT_NE(first.find("x1=\"0.25\""), std::string::npos) << first;
    EXPECT_EQ(RestoreGradientResourcesUtf8(text, chained.root(), GradientResourcesFileText), first);

    wxlunasvg::SVGElement* base = chained.document->rootElement()->findElementById("base");
    ASSERT_NE(base, nullptr);
    // Changes the tree but not the text. A result reused on the strength of equal text alone would
    // still show 0.25.
    EXPECT_TRUE(base->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::X1, "0.75"));
    const std::string edited = RestoreGradientResourcesUtf8(text, chained.root(), GradientResourcesFileText);
    EXPECT_NE(edited.find("x1=\"0.75\""), std::string::npos) << edited;
    EXPECT_EQ(edited.find("x1=\"0.25\""), std::string::npos) << edited;
    // Same text and same tree as the call before, with only the mode changed; the edited value
    // must show up here as well.
    const std::string clipboard = RestoreGradientResourcesUtf8(text, chained.root(), GradientResourcesClipboardText);
    EXPECT_NE(clipboard.find("x1=\"0.75\""), std::string::npos) << clipboard;
}

}  // namespace
