// Style sheets resolved into attributes, inherited paint pushed onto
// transformed shapes, and stop colours taken from their context.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "support/XmlTreeSupport.h"

using namespace sanitize_test;

namespace {

TEST(SanitizeStyles, PresentationAttributeTakesPropertyOutOfStyle)
{
    // A declaration in style outranks the attribute of the same name, so an old fill left there
    // would hide the new value. The name is matched without regard to case or surrounding space. A
    // piece without a colon stays, empty pieces go, and a style with nothing left is removed.
    const struct {
        const char* style;
        const char* kept;  // nullptr: style attribute gone
    } cases[] = {
        {"fill:blue;stroke:red", "stroke:red"},
        {"fill:blue", nullptr},
        {" Fill : blue ;stroke:red;odd", "stroke:red;odd"},
        {"stroke:red;;", "stroke:red"},
    };
    for (const auto& c : cases) {
        auto document = ParseTree(std::string("<path style=\"") + c.style + "\" id=\"p\"/>");
        swsvg::SetPresentationAttribute(document->GetRoot(), "fill", "green");
        EXPECT_EQ(AttrOf(document->GetRoot(), "fill"), "green") << c.style;
        if (c.kept) {
            EXPECT_EQ(AttrOf(document->GetRoot(), "style"), c.kept) << c.style;
            // The source has style before id. The shortened style is therefore not edited in place
            // but set anew behind id, followed by the new fill.
            EXPECT_EQ(AttributeOrder(document->GetRoot()), "id style fill") << c.style;
        } else {
            EXPECT_FALSE(HasAttr(document->GetRoot(), "style")) << c.style;
        }
    }
}

TEST(SanitizeStyles, SheetsBecomeAttributes)
{
    // One sheet sits under the root and one inside a group, and both must apply. The path without
    // a class checks that rules reach just the elements they match.
    auto document = ParseTree(R"~(<svg xmlns="http://www.w3.org/2000/svg"><style>.a{fill:red}</style>)~"
                              R"~(<g><style>.b{stroke:blue}</style><path id="p" class="a" d="M0 0H4"/>)~"
                              R"~(<path id="q" class="b" d="M0 0H4"/></g><path id="n" d="M0 0H4"/></svg>)~");
    ASSERT_TRUE(swsvg::InlineStyleSheets(document->GetRoot()));
    EXPECT_EQ(AttrOf(ById(*document, "p"), "fill"), "red");
    EXPECT_EQ(AttrOf(ById(*document, "q"), "stroke"), "blue");
    EXPECT_FALSE(HasAttr(ById(*document, "n"), "fill"));
    // The answer comes back through the first argument, so it starts as false here. Once resolved,
    // no style element may remain, or the rules would be stored twice.
    bool found = false;
    swsvg::TreeHasStyleElement(found, document->GetRoot());
    EXPECT_FALSE(found);
}

TEST(SanitizeStyles, TreeWithoutSheetIsUntouched)
{
    auto document = ParseTree(R"~(<svg><path style="fill:red" d="M0 0"/></svg>)~");
    const std::string before = TextOf(*document);
    // Having no sheet counts as success. The inline style is not turned into attributes either, as
    // the unchanged text shows.
    EXPECT_TRUE(swsvg::InlineStyleSheets(document->GetRoot()));
    EXPECT_EQ(TextOf(*document), before);
}

// A resolver that fails leaves the tree as it was.
TEST(SanitizeStyles, UnresolvableSheetChangesNothing)
{
    struct Refusing : swsvg::StyleSheetResolver {
        bool BuildRendererCopy(const wxString&, wxString&) const override { return false; }
    } refusing;
    auto document = ParseTree(R"~(<svg><style>path{fill:red}</style><path d="M0 0"/></svg>)~");
    const std::string before = TextOf(*document);
    swsvg::SetStyleSheetResolver(&refusing);
    // This check is non-fatal on purpose of the next line: a fatal one would leave the test with
    // the resolver still set.
    EXPECT_FALSE(swsvg::InlineStyleSheets(document->GetRoot()));
    // The resolver is a local object, so it must be unset before the function ends; otherwise
    // later tests would call through a dangling pointer.
    swsvg::SetStyleSheetResolver(nullptr);
    EXPECT_EQ(TextOf(*document), before);
}

TEST(SanitizeStyles, InheritedPaintOnTransformedShapes)
{
    // The cases are a shape below a transform with no paint set, one without a transform, a group
    // that says inherit, a shape inside defs, and a shape with its own transform and style.
    auto document =
        ParseTree(R"~(<svg><g transform="translate(1 1)"><path id="t" d="M0 0"/></g>)~"
                  R"~(<g><path id="u" d="M0 0"/></g>)~"
                  R"~(<g fill="red" transform="scale(2)"><g fill="inherit"><rect id="i"/></g></g>)~"
                  R"~(<g transform="scale(2)" stroke="red"><defs><path id="d"/></defs></g>)~"
                  R"~(<path id="own" transform="scale(2)" style="stroke:blue" stroke-linecap="round"/></svg>)~");
    swsvg::PushDownInheritedPaint(document->GetRoot(), false, {});
    const wxXmlNode* t = ById(*document, "t");
    // Defaults are written out behind the existing attributes, in a fixed order, for a shape that
    // inherits no paint of its own.
    EXPECT_EQ(AttributeOrder(t), "id d fill stroke stroke-dasharray stroke-dashoffset stroke-width");
    EXPECT_EQ(AttrOf(t, "fill"), "black");
    EXPECT_EQ(AttrOf(t, "stroke"), "none");
    EXPECT_EQ(AttrOf(t, "stroke-width"), "1");
    EXPECT_EQ(AttrOf(t, "stroke-dasharray"), "none");
    EXPECT_EQ(AttrOf(t, "stroke-dashoffset"), "0");
    // No transform lies above this shape, so it must not gain a single attribute.
    EXPECT_EQ(AttributeOrder(ById(*document, "u")), "id d");
    // inherit on the inner group is looked through, and the rect receives the real value from the
    // outer one.
    EXPECT_EQ(AttrOf(ById(*document, "i"), "fill"), "red");
    // Shapes inside defs are left alone, although both the transform and the stroke lie above
    // them.
    EXPECT_EQ(AttributeOrder(ById(*document, "d")), "id");
    const wxXmlNode* own = ById(*document, "own");
    EXPECT_EQ(AttrOf(own, "stroke"), "blue");
    EXPECT_EQ(AttrOf(own, "stroke-linecap"), "round");
    // The stroke moved from the style into an attribute, and since it was the style's sole
    // declaration the empty style is removed.
    EXPECT_FALSE(HasAttr(own, "style"));
}

TEST(SanitizeStyles, StopCurrentColour)
{
    auto document = ParseTree(
        R"~(<svg><g color="teal"><linearGradient><stop id="s" stop-color="currentColor"/>)~"
        R"~(</linearGradient></g><linearGradient><stop id="lone" style="stop-color:currentColor"/>)~"
        R"~(</linearGradient><g style="color:inherit" color="olive"><stop id="t" stop-color="currentColor"/></g></svg>)~");
    // A running total of colour bytes written, shared by the calls below; "teal" adds four.
    std::uint64_t budget = 0;
    wxXmlNode target(wxXML_ELEMENT_NODE, "stop");
    // The colour is looked up from the second node through its ancestors and written to the first,
    // which is not part of the tree.
    EXPECT_TRUE(swsvg::ResolveStopCurrentColor(&target, ById(*document, "s"), budget));
    EXPECT_EQ(AttrOf(&target, "stop-color"), "teal");
    EXPECT_EQ(budget, 4u);

    wxXmlNode lone(wxXML_ELEMENT_NODE, "stop");
    EXPECT_TRUE(swsvg::ResolveStopCurrentColor(&lone, ById(*document, "lone"), budget));
    // No ancestor sets a color, so the call succeeds but writes nothing and leaves the choice to
    // the renderer.
    EXPECT_FALSE(HasAttr(&lone, "stop-color"));

    wxXmlNode inheritStyle(wxXML_ELEMENT_NODE, "stop");
    EXPECT_TRUE(swsvg::ResolveStopCurrentColor(&inheritStyle, ById(*document, "t"), budget));
    EXPECT_FALSE(HasAttr(&inheritStyle, "stop-color")) << "a style of inherit outranks the attribute";

    // Three bytes are left and "teal" needs four, so the call must refuse, with the total
    // unchanged and no attribute written.
    std::uint64_t full = swsvg::kMaxStopColourBytes - 3;
    wxXmlNode refused(wxXML_ELEMENT_NODE, "stop");
    EXPECT_FALSE(swsvg::ResolveStopCurrentColor(&refused, ById(*document, "s"), full));
    EXPECT_EQ(full, swsvg::kMaxStopColourBytes - 3);
    EXPECT_FALSE(HasAttr(&refused, "stop-color"));
}

}  // namespace
