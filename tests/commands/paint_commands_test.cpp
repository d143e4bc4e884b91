/*
 * Runs the paint commands on icons built from text and checks the attributes they write, the
 * gradient definitions they add, reuse or drop, and the exact return on undo. A test picks its
 * targets by id, captures their state before the change, hands both to a command and executes it.
 * Attributes are read from the elements, gradient ids from the definitions captured out of the
 * document, and whole-document effects by comparing serialized text. The automatic gradients share
 * the same scheme, with ids of their own form and one definition for equal colours.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <random>
#include <set>

#include "commands/AutoGradientCommand.h"
#include "commands/PaintCommands.h"
#include "support/GeometryCommandFixtures.h"
#include "svg/document/DocumentGradients.h"
#include "svg/model/StructureElements.h"
#include "svg/writer/SvgDomSerializer.h"

using namespace sw;

using namespace geometry_fixtures;

namespace {

// State i belongs to target i, and undo relies on that pairing. The capture has to happen before
// the command executes, or undo would bring back the painted values.
sw::PaintBeforeStates PaintCaptured(const sw::PaintTargets& targets)
{
    sw::PaintBeforeStates states(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        states[i].Capture(targets[i]);
    return states;
}

// Serializes from the root, so comparing two texts also catches changes outside the targets, such
// as a definition left behind.
std::string PaintSvgText(const wxlunasvg::Document& document)
{
    return swsvg::SvgDomSerializer(&document, wxlunasvg::Element(document.rootElement()), nullptr, false, 3);
}

// Returns the ids in the order the definitions are captured, and fails the running test if one of
// them does not parse back.
std::vector<std::string> PaintGradientIds(const wxlunasvg::Document& document)
{
    std::vector<std::string> ids;
    for (const wxString& text : swsvg::CaptureGradientDefinitions(&document)) {
        sw::GradientData data;
        EXPECT_TRUE(sw::ParseGradientData(text.utf8_string(), data));
        ids.push_back(data.id);
    }
    return ids;
}

// Has no id of its own: the command must either find an equal definition in the document or choose
// an id for a new one.
GradientData RedBlueGradient()
{
    GradientData gradient;
    gradient.stops = {{0.0, 1.0, sw::Colour(255, 0, 0)}, {1.0, 1.0, sw::Colour(0, 0, 255)}};
    return gradient;
}

// Takes the gradient by value, so the caller's copy stays without the id and can be passed to a
// command afterwards.
std::string GradientWithId(sw::GradientData gradient, const std::string& id)
{
    gradient.id = id;
    return gradient.ToSvg();
}

TEST(PaintColour, FillTextsForReservedAndTranslucentColours)
{
    struct Case {
        sw::Colour colour;
        const char* fill;
    };
    // With alpha 0 the other channels select a meaning: all zero is "none", (1, 0, 1) is
    // "currentColor". Alpha 128 is written as a fourth byte, 0x80, giving "#12ABCD80"; an opaque
    // colour gets no alpha digits.
    const Case cases[] = {
        {sw::Colour(0, 0, 0, 0), "none"},
        {sw::Colour(1, 0, 1, 0), "currentColor"},
        {sw::Colour(0x12, 0xAB, 0xCD, 128), "#12ABCD80"},
        {sw::Colour(0x12, 0xAB, 0xCD), "#12ABCD"},
    };
    for (const Case& c : cases) {
        auto document = LoadIcon("<g id=\"g\" fill=\"blue\"><rect id=\"r\" fill=\"red\"/><rect id=\"o\"/></g>");
        // Both the group and its child are targets, which shows that the group is passed over even
        // when it is named itself.
        const sw::PaintTargets targets = ByIds(*document, {"g", "r"});
        sw::SetFillColorCommand command(targets, PaintCaptured(targets), c.colour);
        command.execute();
        EXPECT_EQ(ById(*document, "r")->getAttribute("fill"), c.fill);
        // A group is never painted, and its other children only as targets.
        EXPECT_EQ(ById(*document, "g")->getAttribute("fill"), "blue");
        EXPECT_FALSE(ById(*document, "o")->hasAttribute("fill"));
        command.undo();
        EXPECT_EQ(ById(*document, "r")->getAttribute("fill"), "red");
    }
    auto document = LoadIcon("<rect id=\"r\" stroke=\"red\"/>");
    const sw::PaintTargets targets = ByIds(*document, {"r"});
    // The marker must mean the same for strokes, which a separate command writes.
    sw::SetStrokeColorCommand marker(targets, PaintCaptured(targets), sw::Colour(1, 0, 1, 0));
    marker.execute();
    EXPECT_EQ(targets[0]->getAttribute("stroke"), "currentColor");
}

TEST(PaintColour, TransparentStrokeRemovesStrokeAndWidthUntilUndo)
{
    auto document = LoadIcon("<rect id=\"r\" width=\"5\" height=\"5\" stroke=\"#00FF00\" stroke-width=\"3\"/>");
    const sw::PaintTargets targets = ByIds(*document, {"r"});
    const std::string before = PaintSvgText(*document);
    sw::SetStrokeColorCommand command(targets, PaintCaptured(targets), sw::Colour(0, 0, 0, 0));
    command.execute();
    const std::string after = PaintSvgText(*document);
    // Searching for "stroke" also finds "stroke-width", so this one check proves that both
    // attributes are gone from the text.
    EXPECT_EQ(after.find("stroke"), std::string::npos) << after;
    command.undo();
    EXPECT_EQ(PaintSvgText(*document), before);
}

TEST(PaintGradient, EqualGradientIsReusedWithoutANewDefinition)
{
    auto document = LoadIcon("<defs>" + GradientWithId(RedBlueGradient(), "keep") +
                             "</defs><rect id=\"a\" fill=\"url(#keep)\"/><rect id=\"b\" fill=\"red\"/>");
    // The gradient passed in has no id while the stored one is called "keep", so equality has to
    // be judged on the content without the id.
    const sw::PaintTargets targets = ByIds(*document, {"b"});
    sw::SetFillGradientCommand command(targets, PaintCaptured(targets), RedBlueGradient());
    command.execute();
    EXPECT_EQ(targets[0]->getAttribute("fill"), "url(#keep)");
    EXPECT_EQ(PaintGradientIds(*document), std::vector<std::string>{"keep"});
}

// The new id is the lowest number free among gradients and every other
// element: an element called SVGID_2_ must not be shadowed by a gradient.
TEST(PaintGradient, NewIdIsTheLowestFreeAcrossTheDocument)
{
    sw::GradientData other = RedBlueGradient();
    // A different last stop keeps these definitions from being equal to the painted gradient;
    // otherwise one would be reused and no new id chosen.
    other.stops[1].colour = sw::Colour(0, 255, 0);
    // Both definitions have a shape using them, so neither is an unused one that a paint command
    // might drop.
    const std::string defs =
        "<defs>" + GradientWithId(other, "SVGID_1_") + GradientWithId(other, "SVGID_3_") +
        "</defs><rect id=\"u1\" fill=\"url(#SVGID_1_)\"/><rect id=\"u3\" fill=\"url(#SVGID_3_)\"/>";
    struct Case {
        const char* extra;
        const char* expected;
    };
    // Numbers 1 and 3 are held by gradients, so 2 is free. Once the circle holds 2 as well, the
    // search has to go on to 4.
    const Case cases[] = {{"", "SVGID_2_"}, {"<circle id=\"SVGID_2_\" r=\"1\"/>", "SVGID_4_"}};
    for (const Case& c : cases) {
        auto document = LoadIcon(defs + c.extra + "<rect id=\"t\"/>");
        const sw::PaintTargets targets = ByIds(*document, {"t"});
        sw::SetStrokeGradientCommand command(targets, PaintCaptured(targets), RedBlueGradient());
        command.execute();
        EXPECT_EQ(targets[0]->getAttribute("stroke"), std::string("url(#") + c.expected + ")");
        // The command's own gradient carries the chosen id after execute, so a caller can learn
        // which definition was used.
        EXPECT_EQ(command.Gradient().id, c.expected);
        const std::vector<std::string> ids = PaintGradientIds(*document);
        EXPECT_EQ(ids, (std::vector<std::string>{"SVGID_1_", "SVGID_3_", c.expected}));
        // Redo after undo decides the same way.
        command.undo();
        // Undo must remove the added definition too. If it stayed, the redo would meet a document
        // other than the one it first ran on.
        EXPECT_EQ(PaintGradientIds(*document), (std::vector<std::string>{"SVGID_1_", "SVGID_3_"}));
        EXPECT_FALSE(targets[0]->hasAttribute("stroke"));
        command.execute();
        EXPECT_EQ(targets[0]->getAttribute("stroke"), std::string("url(#") + c.expected + ")");
    }
}

TEST(PaintGradient, ReplacingTheOnlyUseRemovesTheDefinitionAndUndoRestoresIt)
{
    auto document =
        LoadIcon("<defs>" + GradientWithId(RedBlueGradient(), "only") + "</defs><rect id=\"r\" fill=\"url(#only)\"/>");
    // The rect is the sole user of "only", so painting it with a plain colour leaves that
    // definition without a reference.
    const sw::PaintTargets targets = ByIds(*document, {"r"});
    const std::string before = PaintSvgText(*document);
    sw::SetFillColorCommand command(targets, PaintCaptured(targets), sw::Colour(255, 0, 0));
    command.execute();
    EXPECT_TRUE(PaintGradientIds(*document).empty());
    command.undo();
    EXPECT_EQ(PaintGradientIds(*document), std::vector<std::string>{"only"});
    EXPECT_EQ(targets[0]->getAttribute("fill"), "url(#only)");
    // Comparing the text goes beyond the id: the restored definition must also have its old
    // content and its old place.
    EXPECT_EQ(PaintSvgText(*document), before);

    // A stroke colour leaves the definitions alone.
    auto stroked =
        LoadIcon("<defs>" + GradientWithId(RedBlueGradient(), "s") + "</defs><rect id=\"r\" stroke=\"url(#s)\"/>");
    // Here the definition loses its last user as well, yet it stays: the clean-up seen above
    // belongs to the fill command.
    const sw::PaintTargets strokeTargets = ByIds(*stroked, {"r"});
    sw::SetStrokeColorCommand stroke(strokeTargets, PaintCaptured(strokeTargets), sw::Colour(255, 0, 0));
    stroke.execute();
    EXPECT_EQ(PaintGradientIds(*stroked), std::vector<std::string>{"s"});
}

TEST(PaintStyleText, NamedPropertiesAndPiecesWithoutColonLeave)
{
    // Names match without regard to case or to the spaces around them. Of the pieces, "
    // Stroke-Dasharray : 5 " goes because it is named, "junk" because it has no colon, and the
    // empty ones vanish, so no trailing semicolon remains.
    EXPECT_EQ(sw::RemoveStyleProperties("fill:red; Stroke-Dasharray : 5 ;color:blue;junk;;", {"stroke-dasharray"}),
              "fill:red;color:blue");
    EXPECT_EQ(sw::RemoveStyleProperties("fill:red;opacity:.5", {"fill"}), "opacity:.5");
    EXPECT_EQ(sw::RemoveStyleProperties("", {"fill"}), "");
}

TEST(PaintGradient, MismatchedBeforeStatesChangeNothing)
{
    auto document = LoadIcon("<rect id=\"r\" fill=\"red\"/>");
    // One target with no captured state: the command could not undo such a change, so it must not
    // make it.
    sw::SetFillColorCommand command(ByIds(*document, {"r"}), {}, sw::Colour(0, 0, 255));
    command.execute();
    EXPECT_EQ(ById(*document, "r")->getAttribute("fill"), "red");
}

TEST(AutoGradientCommand, SameColoursShareOneDefinition)
{
    // Red comes in three spellings: upper case twice as an attribute, and once in lower case
    // inside a style beside a piece without a colon. Matching has to compare the colours and not
    // their text.
    auto document = LoadIcon("<rect id=\"a\" fill=\"#FF0000\"/><rect id=\"b\" fill=\"#FF0000\"/>"
                             "<rect id=\"c\" style=\"fill:#ff0000;opacity:.5;junk\"/><rect id=\"d\" fill=\"#0000FF\"/>"
                             "<rect id=\"n\" fill=\"none\"/>");
    const sw::PaintTargets targets = ByIds(*document, {"a", "b", "c", "d", "n"});
    const std::string before = PaintSvgText(*document);
    sw::AutoGradientCommand command(targets, PaintCaptured(targets), 0, 0, 90, 15);
    command.execute();
    // Five targets give two definitions: a, b and c share the first, d takes the second, and the
    // unfilled n takes none.
    EXPECT_EQ(PaintGradientIds(*document), (std::vector<std::string>{"swAutoGrad1", "swAutoGrad2"}));
    EXPECT_EQ(targets[0]->getAttribute("fill"), "url(#swAutoGrad1)");
    EXPECT_EQ(targets[1]->getAttribute("fill"), "url(#swAutoGrad1)");
    EXPECT_EQ(targets[2]->getAttribute("fill"), "url(#swAutoGrad1)");
    // The style's other property must survive when the fill is taken out of it, and is found
    // afterwards as an attribute.
    EXPECT_EQ(targets[2]->getAttribute("opacity"), ".5");
    EXPECT_EQ(targets[3]->getAttribute("fill"), "url(#swAutoGrad2)");
    EXPECT_EQ(targets[4]->getAttribute("fill"), "none");
    command.undo();
    // The style text has to come back exactly, including "junk", so undo must restore the captured
    // original and not rebuild it.
    EXPECT_EQ(PaintSvgText(*document), before);
}

TEST(AutoGradientCommand, TakenIdIsSkippedAndASecondRunReusesTheGradient)
{
    // The first rect is itself called swAutoGrad1, so a gradient of that id would clash with it;
    // the first run has to take number 2.
    auto document = LoadIcon("<rect id=\"swAutoGrad1\" fill=\"#00FF00\"/><rect id=\"x\" fill=\"#00FF00\"/>");
    const sw::PaintTargets targets = ByIds(*document, {"x"});
    sw::AutoGradientCommand first(targets, PaintCaptured(targets), 0, 1, 0, 20);
    first.execute();
    EXPECT_EQ(targets[0]->getAttribute("fill"), "url(#swAutoGrad2)");

    const sw::PaintTargets other = ByIds(*document, {"swAutoGrad1"});
    // Same colour and same settings as the first run, so the gradient already in the document fits
    // and no third id is needed.
    sw::AutoGradientCommand second(other, PaintCaptured(other), 0, 1, 0, 20);
    second.execute();
    EXPECT_EQ(other[0]->getAttribute("fill"), "url(#swAutoGrad2)");
    EXPECT_EQ(PaintGradientIds(*document), std::vector<std::string>{"swAutoGrad2"});
}

// Generated icons of many colours, some repeated, beside elements that
// already hold ids of the form the gradients take: each new colour takes
// the lowest number still free, in the order the colours come, and equal
// colours share one definition.
TEST(AutoGradientCommand, ManyColoursTakeTheLowestFreeIdsInTurn)
{
    // A fixed seed gives the same icons on each run, so a failing round and shape can be
    // reproduced.
    std::mt19937 random(4021);
    for (int round = 0; round < 6; ++round) {
        std::set<int> taken;
        std::string body;
        for (int i = 0; i < 40; ++i) {
            const int n = 1 + static_cast<int>(random() % 400);
            // The set rejects a number drawn twice, which keeps the ids in the icon unique; fewer
            // than 40 may result.
            if (taken.insert(n).second)
                body += "<rect id=\"swAutoGrad" + std::to_string(n) + "\" fill=\"none\"/>";
        }
        std::vector<std::string> ids;
        std::vector<int> colours;
        for (int i = 0; i < 300; ++i) {
            // Fewer colours than shapes: about a third repeat one before.
            const int colour = static_cast<int>(random() % 200) * 0x010203 + 0x100000;
            colours.push_back(colour);
            char fill[16];
            // The largest colour is 199 * 0x010203 + 0x100000 = 14192725, below 0xFFFFFF, so the
            // mask changes nothing and different draws never end up as the same text.
            std::snprintf(fill, sizeof fill, "#%06X", colour & 0xFFFFFF);
            ids.push_back("t" + std::to_string(i));
            body += "<rect id=\"" + ids.back() + "\" fill=\"" + fill + "\"/>";
        }
        auto document = LoadIcon(body);
        const sw::PaintTargets targets = ByIds(*document, ids);
        sw::AutoGradientCommand command(targets, PaintCaptured(targets), 0, 0, 90, 15);
        command.execute();
        // A small model of the expected numbering: it maps a colour to its number, and next only
        // moves forward. With 2 taken, the first new colour gets 1 and the second gets 3, while a
        // repeated colour looks up the number it was given before.
        std::map<int, int> given;
        int next = 1;
        for (std::size_t i = 0; i < targets.size(); ++i) {
            if (!given.count(colours[i])) {
                while (taken.count(next))
                    ++next;
                given[colours[i]] = next++;
            }
            // Stops at the first wrong shape, since one number out of step would shift those of
            // the later colours too.
            ASSERT_EQ(targets[i]->getAttribute("fill"), "url(#swAutoGrad" + std::to_string(given[colours[i]]) + ")")
                << "round " << round << ", shape " << i;
        }
        // The fills alone would not reveal a surplus definition that no shape refers to; the count
        // does.
        EXPECT_EQ(PaintGradientIds(*document).size(), given.size());
    }
}

}  // namespace
