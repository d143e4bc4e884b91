/*
 * Checks how a gradient fill is copied so that it keeps its look when the shape it paints is
 * replaced. A fixture extracts a paint model from a small document, then asks for a fill to be
 * rewritten against the old box of one shape. The result is a paint string, while the gradient
 * copy is appended to a definitions string and a counter supplies the new IDs. Both carry over
 * between calls on one fixture, so the order of calls decides which numbers the copies receive.
 * Some tests edit the extracted tree first, to reach states that the extraction would refuse.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <wx/xml/xml.h>

#include "batch/transform/CutoutGradients.h"
#include "batch/transform/PaintOperationModel.h"

namespace {

// Returns the message of a runtime_error, or an empty string if nothing was thrown. Other
// exception types pass through and fail the test, so a wrong index or an unknown ID in a test is
// not mistaken for an expected refusal.
std::string CutoutFailure(const std::function<void()>& call)
{
    try {
        call();
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return {};
}

// One model over a document of the given body; shapes are addressed by
// their rendering order.
struct CutoutFixture {
    // The view box of 100 by 100 fixes the viewport, so that percentages in user space come out as
    // round numbers. A failed extraction is recorded but does not stop the constructor, and the
    // test then goes on with an incomplete model.
    explicit CutoutFixture(const std::string& body, bool standalone = false)
    {
        text =
            R"x(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 100 100">)x" +
            body + "</svg>";
        std::string message;
        bool parseFailure = false;
        EXPECT_TRUE(sw::ExtractPaintOperations(model, text, message, parseFailure, standalone)) << message;
        // The parameter hides the member of the same name, so the member needs the explicit this.
        this->standalone = standalone;
    }

    // Each call adds to the shared definitions and moves the counter on. A shape index out of
    // range throws out_of_range, which is not a runtime_error and therefore is not caught as an
    // expected failure.
    std::string Rewrite(std::string_view fill, std::size_t shape = 0, const wxlunasvg::Transform* extra = nullptr)
    {
        return sw::RewriteCutoutGradients(model, fill, model.renderedGeometry.at(shape), definitions, counter,
                                          standalone, extra);
    }

    const wxXmlNode* Gradient(const char* id) const { return model.gradientsById.at(id); }
    // The model refuses such trees when it reads a source; other callers
    // (the sprite flattening) hand over trees they have edited since.
    void SetAfterExtraction(const char* id, const char* name, const char* value)
    {
        // The old attribute is deleted first because adding one to a wxXmlNode does not replace an
        // existing attribute of that name. The node would otherwise hold both values, and a lookup
        // would find the old one.
        wxXmlNode* node = model.gradientsById.at(id);
        node->DeleteAttribute(name);
        node->AddAttribute(name, wxString::FromUTF8(value));
    }

    std::string text;
    sw::PaintOperationModel model;
    std::string definitions;
    std::uint64_t counter = 1;
    bool standalone = false;
};

// Removes the line breaks the XML writer puts around each stop, so that
// the expectations hold whatever white space it chooses.
std::string WithoutWriterBreaks(std::string text)
{
    // Only the line break characters go. Spaces between attributes stay and are part of what the
    // tests compare.
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

TEST(CutoutGradients, PaintsThatNeedNoCopyComeBackUnchanged)
{
    // A gradient in user space does not depend on the box of the shape, so outside standalone mode
    // it can go on being shared. The paint string comes back exactly as given, with its leading
    // space where it has one.
    CutoutFixture fixture(
        R"x(<defs><linearGradient id="u" gradientUnits="userSpaceOnUse"><stop offset="0"/></linearGradient>)x"
        R"x(</defs><rect width="10" height="10" fill="url(#u)"/>)x");
    for (const char* fill : {"red", "currentColor", "none", " url(#u)", "url(#u)"}) {
        EXPECT_EQ(fixture.Rewrite(fill), fill);
    }
    EXPECT_EQ(fixture.definitions, "");
    // The counter has not moved, so a paint that needs no copy does not use up an ID either.
    EXPECT_EQ(fixture.counter, 1u);
}

TEST(CutoutGradients, ObjectBoundsGradientIsPinnedToTheOldBox)
{
    // The box at 10,20 with size 40 by 10 becomes matrix(40 0 0 10 10 20), which maps the unit
    // square onto it: the default end point 1,0 lands on 50,20. With user space units the copy no
    // longer follows the bounds of whatever shape uses it later.
    CutoutFixture fixture(R"x(<defs><linearGradient id="g"><stop offset="0" stop-color="red"/>)x"
                          R"x(<stop offset="1" stop-color="blue"/></linearGradient></defs>)x"
                          R"x(<rect x="10" y="20" width="40" height="10" fill="url(#g)"/>)x");
    EXPECT_EQ(fixture.Rewrite("url(#g)"), "url(#sw-cutout-gradient-1)");
    EXPECT_EQ(WithoutWriterBreaks(fixture.definitions),
              R"x(<linearGradient id="sw-cutout-gradient-1" gradientUnits="userSpaceOnUse" )x"
              R"x(gradientTransform="matrix(40 0 0 10 10 20)" spreadMethod="pad" color="inherit" )x"
              R"x(x1="0" y1="0" x2="1" y2="0">)x"
              R"x(<stop offset="0" stop-color="red" color="inherit"/>)x"
              R"x(<stop offset="1" stop-color="blue" color="inherit"/></linearGradient>)x");
    // The new ID is entered in the model's set, so later copies and other code that picks IDs from
    // this model will avoid it.
    EXPECT_TRUE(fixture.model.ids.count("sw-cutout-gradient-1"));

    // A second shape sharing the gradient gets its own copy.
    EXPECT_EQ(fixture.Rewrite("url(#g)"), "url(#sw-cutout-gradient-2)");
    EXPECT_NE(fixture.definitions.find(R"x(id="sw-cutout-gradient-2")x"), std::string::npos);
}

TEST(CutoutGradients, NewIdsSkipIdsOfTheSource)
{
    // The document already uses numbers 1 and 3. The copies therefore take 2 and 4, and the
    // counter ends at 5, behind the last number taken.
    CutoutFixture fixture(R"x(<defs><linearGradient id="g"/></defs><g id="sw-cutout-gradient-1"/>)x"
                          R"x(<rect id="sw-cutout-gradient-3" width="4" height="4" fill="url(#g)"/>)x");
    EXPECT_EQ(fixture.Rewrite("url(#g)"), "url(#sw-cutout-gradient-2)");
    EXPECT_EQ(fixture.Rewrite("url(#g)"), "url(#sw-cutout-gradient-4)");
    EXPECT_EQ(fixture.counter, 5u);
}

TEST(CutoutGradients, CopyMatrixAppliesTheGradientTransformInsideTheBox)
{
    struct Case {
        const char* gradient;
        const char* matrix;
    };
    // The gradient's own transform acts first, in unit space, and the box matrix after it. For
    // translate(0.5 0) the x offset is 40 * 0.5 + 10 = 30; in the opposite order it would be 10.5.
    // The rotated case gives 40 * 1 + 10 = 50 in the same way.
    const Case cases[] = {
        {R"x(<linearGradient id="g" gradientTransform="translate(0.5 0)"/>)x", "matrix(40 0 0 10 30 20)"},
        {R"x(<linearGradient id="g" gradientTransform="scale(2 3)"/>)x", "matrix(80 0 0 30 10 20)"},
        {R"x(<linearGradient id="g" gradientTransform="matrix(0 1 -1 0 1 0)"/>)x", "matrix(0 10 -40 0 50 20)"},
        // The transform is found through the chain.
        {R"x(<linearGradient id="base" gradientTransform="translate(0 1)"/><linearGradient id="g" href="#base"/>)x",
         "matrix(40 0 0 10 10 30)"},
    };
    for (const Case& c : cases) {
        CutoutFixture fixture(std::string("<defs>") + c.gradient +
                              R"x(</defs><rect x="10" y="20" width="40" height="10" fill="url(#g)"/>)x");
        fixture.Rewrite("url(#g)");
        EXPECT_NE(fixture.definitions.find(std::string("gradientTransform=\"") + c.matrix + "\""), std::string::npos)
            << c.gradient << "\n"
            << fixture.definitions;
    }
}

TEST(CutoutGradients, RadialCoordinatesAndFocusDefaults)
{
    // In box units 25% is the plain fraction 0.25, and the px suffix is dropped. The focus is not
    // given, so it takes the centre of this gradient, 0.25 and 0.75, and not a fixed default.
    CutoutFixture fixture(R"x(<defs><radialGradient id="g" cx="25%" cy="0.75" r="10px" spreadMethod="reflect"/>)x"
                          R"x(</defs><rect width="10" height="10" fill="url(#g)"/>)x");
    fixture.Rewrite("url(#g)");
    EXPECT_NE(fixture.definitions.find(R"x(<radialGradient id="sw-cutout-gradient-1" gradientUnits="userSpaceOnUse")x"),
              std::string::npos);
    EXPECT_NE(fixture.definitions.find(
                  R"x( spreadMethod="reflect" color="inherit" cx="0.25" cy="0.75" r="10" fx="0.25" fy="0.75">)x"),
              std::string::npos)
        << fixture.definitions;
    EXPECT_NE(fixture.definitions.find("</radialGradient>"), std::string::npos);
}

TEST(CutoutGradients, StandaloneCopiesUserSpaceGradientsAgainstTheViewport)
{
    // In standalone mode a user space gradient is copied as well. Percentages are resolved against
    // the 100 by 100 viewport, so the missing centre becomes 50 and fx becomes 10, while fy
    // follows cy.
    CutoutFixture fixture(R"x(<defs><radialGradient id="g" gradientUnits="userSpaceOnUse" r="50%" fx="10%" )x"
                          R"x(gradientTransform="scale(2)"/></defs><rect width="10" height="10" fill="url(#g)"/>)x",
                          true);
    // The extra translation comes after the gradient's own scale and stays 5,6. Applied before it,
    // the offset would have been doubled to 10,12.
    const wxlunasvg::Transform extra = wxlunasvg::Transform::makeTranslation(5, 6);
    EXPECT_EQ(fixture.Rewrite("url(#g)", 0, &extra), "url(#sw-cutout-gradient-1)");
    EXPECT_NE(fixture.definitions.find(R"x(gradientTransform="matrix(2 0 0 2 5 6)")x"), std::string::npos)
        << fixture.definitions;
    EXPECT_NE(fixture.definitions.find(R"x( cx="50" cy="50" r="50" fx="10" fy="50">)x"), std::string::npos)
        << fixture.definitions;
}

TEST(CutoutGradients, StandaloneExtraMatrixAppliesAfterTheBox)
{
    CutoutFixture fixture(
        R"x(<defs><linearGradient id="g"/></defs><rect x="10" y="20" width="40" height="10" fill="url(#g)"/>)x", true);
    // The extra scale acts on the finished box matrix, so the offsets 10,20 double along with the
    // size. Applied inside the box it would have left them at 10,20 and moved the gradient off the
    // shape.
    const wxlunasvg::Transform extra = wxlunasvg::Transform::makeScale(2, 2);
    fixture.Rewrite("url(#g)", 0, &extra);
    EXPECT_NE(fixture.definitions.find(R"x(gradientTransform="matrix(80 0 0 20 20 40)")x"), std::string::npos)
        << fixture.definitions;
}

TEST(CutoutGradients, StopsComeThroughTheHrefChain)
{
    // Each coordinate is looked up on its own along the href chain: x2 comes from the base, y2
    // from the gradient itself, and x1 and y1 from the defaults. The stops come from the base
    // because the gradient has none.
    CutoutFixture fixture(
        R"x(<defs><linearGradient id="base" x2="0.5"><stop offset="0.25" stop-color="red"/></linearGradient>)x"
        R"x(<linearGradient id="g" xlink:href="#base" y2="1"/>)x"
        R"x(<linearGradient id="a" x1="0.1"/><linearGradient id="b" y1="0.2"/></defs>)x"
        R"x(<rect width="10" height="10" fill="url(#g)"/><rect width="10" height="10" fill="url(#a)"/>)x");
    fixture.Rewrite("url(#g)");
    const std::string first = WithoutWriterBreaks(fixture.definitions);
    EXPECT_NE(first.find(R"x(x1="0" y1="0" x2="0.5" y2="1">)x"), std::string::npos) << first;
    EXPECT_NE(first.find(R"x(<stop offset="0.25" stop-color="red" color="inherit"/>)x"), std::string::npos) << first;

    // A loop without stops still ends, with what the chain holds.
    fixture.SetAfterExtraction("a", "href", "#b");
    // Closes the loop from a to b and back to a. The walk has to remember what it has visited, or
    // the search for stops would never end.
    fixture.SetAfterExtraction("b", "href", "#a");
    fixture.definitions.clear();
    // The copy still collects x1 from one gradient and y1 from the other. The long decimals are
    // 0.1 and 0.2 written with 17 significant digits.
    fixture.Rewrite("url(#a)", 1);
    EXPECT_EQ(fixture.definitions.find("<stop"), std::string::npos);
    EXPECT_NE(fixture.definitions.find(R"x(x1="0.10000000000000001" y1="0.20000000000000001" x2="1" y2="0">)x"),
              std::string::npos)
        << fixture.definitions;
    EXPECT_NE(fixture.definitions.find("</linearGradient>"), std::string::npos);
}

TEST(CutoutGradients, StopCopiesGetFreshIdsAndTheirInheritedColour)
{
    // The copies leave the defs element whose color they inherited, so the resolved colour is
    // written on each stop: #00F for the one that says inherit, and lime for the one with its own
    // style. Otherwise currentColor could resolve differently in the new place.
    CutoutFixture fixture(
        R"x(<defs style="color:#00F"><linearGradient id="g">)x"
        R"x(<stop id="s1" color="inherit" offset="0" stop-color="currentColor"/>)x"
        R"x(<stop id="s2" offset="1" style="color:lime" stop-color="currentColor"/></linearGradient></defs>)x"
        R"x(<rect width="10" height="10" fill="url(#g)"/>)x");
    fixture.Rewrite("url(#g)");
    const std::string text = WithoutWriterBreaks(fixture.definitions);
    EXPECT_NE(text.find(R"x(<stop offset="0" stop-color="currentColor" id="sw-cutout-gradient-2" color="#00F"/>)x"),
              std::string::npos)
        << text;
    EXPECT_NE(
        text.find(
            R"x(<stop offset="1" style="color:lime" stop-color="currentColor" id="sw-cutout-gradient-3" color="lime"/>)x"),
        std::string::npos)
        << text;
    // The gradient took number 1 and the two stops 2 and 3. A registered number 4 would mean that
    // an ID was drawn without need.
    EXPECT_FALSE(fixture.model.ids.count("sw-cutout-gradient-4"));
}

TEST(CutoutGradients, FailuresLeaveTheDefinitionsAsTheyWere)
{
    // A null attribute means that the gradient is used as extracted. The other rows damage it
    // afterwards, to reach checks that reading a source would already have stopped at.
    struct Case {
        const char* shape;
        const char* fill;
        const char* attribute;  // set on the gradient after extraction
        const char* value;
        const char* message;
    };
    // The path runs straight down from 10,0 to 10,20, so its box has no width and the unit square
    // cannot be mapped onto it, even though the path has a stroke. In the last row each number
    // fits a float, but 1e30 * 1e20 = 1e50 does not.
    const Case cases[] = {
        {R"x(<rect width="10" height="10"/>)x", "url(#missing)", nullptr, nullptr,
         "Cutout fill gradient is unresolved."},
        {R"x(<rect width="10" height="10"/>)x", "url(", nullptr, nullptr, "Cutout fill gradient is unresolved."},
        {R"x(<path d="M10 0 L10 20" stroke="red"/>)x", "url(#g)", nullptr, nullptr,
         "A degenerate object-bounds gradient cannot be preserved through cutout."},
        {R"x(<rect width="10" height="10"/>)x", "url(#g)", "gradientTransform", "rotate(",
         "Invalid gradient transform."},
        {R"x(<rect width="10" height="10"/>)x", "url(#g)", "x1", "left", "Unsupported gradient coordinate."},
        // The shared number reader already refuses what a float cannot hold.
        {R"x(<rect width="10" height="10"/>)x", "url(#g)", "x2", "1e39", "Unsupported gradient coordinate."},
        {R"x(<rect width="1e30" height="1e30"/>)x", "url(#g)", "gradientTransform", "scale(1e20)",
         "A generated coordinate is outside the supported numeric range."},
    };
    for (const Case& c : cases) {
        CutoutFixture fixture(
            std::string(R"x(<defs><linearGradient id="g"><stop offset="0"/></linearGradient></defs>)x") + c.shape);
        if (c.attribute)
            fixture.SetAfterExtraction("g", c.attribute, c.value);
        // Earlier content is put in place before the call, so that a copy written halfway before
        // the exception would show up as a difference.
        fixture.definitions = "<linearGradient id=\"kept\"/>";
        EXPECT_EQ(CutoutFailure([&] { fixture.Rewrite(c.fill); }), c.message) << c.shape << " " << c.fill;
        EXPECT_EQ(fixture.definitions, "<linearGradient id=\"kept\"/>") << c.shape;
    }
}

TEST(CutoutGradients, StandaloneCopiesKeepToTheByteBudget)
{
    CutoutFixture fixture(R"x(<defs><linearGradient id="g"><stop offset="0"/></linearGradient></defs>)x"
                          R"x(<rect width="10" height="10" fill="url(#g)"/>)x",
                          true);
    fixture.Rewrite("url(#g)");
    // Measures one copy to work out the padding. This holds for the next copy only because numbers
    // 1 and 2 have the same count of digits; an ID ending in 10 would make it one byte longer.
    const std::size_t copySize = fixture.definitions.size();
    const std::string padding(sw::kMaxStandaloneGradientBytes - copySize, ' ');

    // A copy that exactly fills the budget passes; one byte more is refused.
    fixture.definitions = padding;
    EXPECT_EQ(fixture.Rewrite("url(#g)"), "url(#sw-cutout-gradient-2)");
    EXPECT_EQ(fixture.definitions.size(), sw::kMaxStandaloneGradientBytes);
    fixture.definitions = padding + " ";
    EXPECT_EQ(CutoutFailure([&] { fixture.Rewrite("url(#g)"); }),
              "Standalone gradient copies exceed the output byte budget.");
    // The refusal is raised before anything is appended, so the definitions still hold just the
    // padding and the one extra space.
    EXPECT_EQ(fixture.definitions.size(), padding.size() + 1);

    // Without standalone mode the budget does not apply.
    fixture.standalone = false;
    // The number is 4 and not 3, because the refused attempt had already drawn an ID. Gaps in the
    // numbering are normal after a failure.
    EXPECT_EQ(fixture.Rewrite("url(#g)"), "url(#sw-cutout-gradient-4)");
}

TEST(CutoutGradients, AttributeFollowsTheChainAndFallsBack)
{
    // Once the references below are set, a, b and c form a ring in which each holds a different
    // coordinate. An attribute found nowhere in the ring must end in the fallback and not in an
    // endless walk.
    CutoutFixture fixture(R"x(<defs><linearGradient id="a" x1=" 3 "/><linearGradient id="b" y1="4"/>)x"
                          R"x(<linearGradient id="c" x2="5"/><linearGradient id="d"/></defs>)x");
    fixture.SetAfterExtraction("a", "href", "#b");
    // This link uses the xlink spelling and its neighbours the plain one, so the chain has to
    // follow both.
    fixture.SetAfterExtraction("b", "xlink:href", "#c");
    fixture.SetAfterExtraction("c", "href", "#a");
    // A bare hash names no element. The chain ends there and the fallback is returned, without an
    // error.
    fixture.SetAfterExtraction("d", "href", "#");
    const wxXmlNode* a = fixture.Gradient("a");
    // The raw text is returned with its spaces; trimming and number parsing are left to the
    // caller.
    EXPECT_EQ(sw::CutoutGradientAttribute(a, fixture.model, "x1", "d"), " 3 ");
    EXPECT_EQ(sw::CutoutGradientAttribute(a, fixture.model, "y1", "d"), "4");
    EXPECT_EQ(sw::CutoutGradientAttribute(a, fixture.model, "x2", "d"), "5");
    EXPECT_EQ(sw::CutoutGradientAttribute(a, fixture.model, "y2", "d"), "d");
    EXPECT_EQ(sw::CutoutGradientAttribute(fixture.Gradient("d"), fixture.model, "x1", "none"), "none");
}

TEST(CutoutGradients, FragmentHoldsTheElementWithoutDeclaration)
{
    wxXmlNode stop(wxXML_ELEMENT_NODE, "stop");
    stop.AddAttribute("offset", "0.5");
    // Mixes a two-byte UTF-8 character with a quote and a less-than sign. The character must come
    // out as the same bytes, while the other two have to be escaped to keep the attribute well
    // formed.
    stop.AddAttribute("stop-color", wxString::FromUTF8("a\xC3\xA9\"<"));
    const std::string text = sw::SerializeElementFragment(&stop);
    // A fragment is placed inside a larger document, where an XML declaration would be an error,
    // so the closing mark of one must not occur.
    EXPECT_EQ(text.find("?>"), std::string::npos) << text;
    EXPECT_EQ(WithoutWriterBreaks(text), "<stop offset=\"0.5\" stop-color=\"a\xC3\xA9&quot;&lt;\"/>");
}

}  // namespace
