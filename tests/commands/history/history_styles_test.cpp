// Saved styles as history steps: a style the document prepares is submitted,
// undone and redone through the history, and a new shape whose live style is
// refused leaves the history and the icon as they were.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/AddElementCommand.h"
#include "commands/history/CommandHistory.h"
#include "styles/library/DrawingDefaults.h"

using historytest::HostedDocument;

namespace {

// Clips, masks, patterns, markers, text, use, an image and gradients both
// inside and outside defs, around the shapes a style may reach.
const char kRichIcon[] =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" viewBox="0 0 24 24" color="#345">)svg"
    R"svg(<defs><linearGradient id="lg"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/>)svg"
    R"svg(</linearGradient><pattern id="pat" width="4" height="4" patternUnits="userSpaceOnUse">)svg"
    R"svg(<rect width="2" height="2"/></pattern><marker id="m" markerWidth="4" markerHeight="4">)svg"
    R"svg(<path d="M0 0L4 2L0 4z"/></marker><mask id="k"><rect width="24" height="24" fill="#fff"/></mask>)svg"
    R"svg(<clipPath id="c"><circle cx="12" cy="12" r="10"/></clipPath></defs>)svg"
    R"svg(<radialGradient id="loose"><stop offset="0" stop-color="#0f0"/><stop offset="1" stop-color="#000"/>)svg"
    R"svg(</radialGradient>)svg"
    R"svg(<rect id="grad" fill="url(#lg)" stroke="url(#loose)" width="6" height="6"/>)svg"
    R"svg(<circle id="dot" cx="18" cy="18" r="3" style="fill:url(#loose);stroke-width:2"/>)svg"
    R"svg(<path id="marked" d="M2 2L20 2" stroke="#000" marker-end="url(#m)"/>)svg"
    R"svg(<rect id="patterned" fill="url(#pat)" x="6" width="6" height="6"/>)svg"
    R"svg(<g mask="url(#k)"><rect id="masked" width="3" height="3"/></g>)svg"
    R"svg(<g id="clipped" clip-path="url(#c)"><rect width="3" height="3"/></g>)svg"
    R"svg(<text x="2" y="20">Hi</text><use xlink:href="#grad" x="10"/>)svg"
    R"svg(<image width="2" height="2" href="data:image/png;base64,AAAA"/>)svg"
    R"svg(<g id="group"><ellipse cx="4" cy="4" rx="2" ry="1"/><polygon points="0,0 4,0 2,3"/></g></svg>)svg";

// A complete style for the tests below: a two-stop linear gradient fill, a solid stroke, and a
// stroke width given as a plain property. The second stop is the keyword currentColor rather than
// a fixed colour, so the gradient has to work with a colour that comes from the icon.
swstyles::ElementStyle CurrentColorGradient()
{
    swstyles::ElementStyle style;
    style.key = "g";
    style.name = "Gradient";
    style.fill.kind = swstyles::PaintKind::LinearGradient;
    style.fill.stops = {{"0", "#FF0000", "1"}, {"1", "currentColor", "0.5"}};
    style.stroke.kind = swstyles::PaintKind::Solid;
    style.stroke.color = "#112233";
    style.properties["stroke-width"] = "3";
    return style;
}

}  // namespace

TEST(HistoryStyles, AppliedStyleUndoesAndRedoesToTheSameText)
{
    // The same round trip is run on the icon loaded both ways, each time with a fresh document and
    // history, so nothing carries over from one pass to the next.
    for (const bool normalize : {false, true}) {
        SCOPED_TRACE(normalize ? "opened for editing" : "as authored");
        HostedDocument doc(kRichIcon, normalize);
        sw::CommandHistory history;
        // Read after loading, so that whatever loading does to the text is part of the baseline
        // and only the style step is measured against it.
        const std::string before = doc.document.GetSvgTextUtf8();
        std::unique_ptr<sw::Command> command;
        std::uint64_t count = 0;
        swstyles::Diagnostic diagnostic;
        // Preparing hands the command back through `command`; it becomes a step when it is
        // submitted below. The ASSERT stops the test here if there is nothing to submit.
        ASSERT_TRUE(doc.document.PrepareApplyStyle({doc.Element("grad"), doc.Element("dot"), doc.Element("group")},
                                                   CurrentColorGradient(), swstyles::ApplyMode::Complete, command,
                                                   count, diagnostic, {}))
            << diagnostic.message;
        ASSERT_TRUE(command);
        // Three elements are named but four shapes are counted: "grad" and "dot" count once each,
        // and "group" stands for its ellipse and its polygon, so 1 + 1 + 2 = 4.
        EXPECT_EQ(count, 4u);
        history.Submit(std::move(command));
        const std::string applied = doc.document.GetSvgTextUtf8();
        EXPECT_NE(applied, before);
        // The gradient fill needs a definition of its own in the icon, found here by the prefix of
        // its id. Undo must therefore remove that definition as well as the changed attributes to
        // get back to `before`.
        EXPECT_NE(applied.find("sw-style-gradient-"), std::string::npos);
        EXPECT_EQ(doc.Attribute("grad", "stroke-width"), "3");

        history.Undo();
        EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);
        history.Redo();
        EXPECT_EQ(doc.document.GetSvgTextUtf8(), applied);
        // A second undo after the redo shows that a redone step can still be taken back exactly,
        // and it leaves the unstyled icon for the refusals below.
        history.Undo();
        EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);

        // Whatever the icon cannot restyle faithfully is refused with nothing
        // to submit.
        for (const char* id : {"marked", "patterned", "masked", "clipped"}) {
            // Cleared in each round, so that the null check after the call speaks of this element
            // and not of an earlier one. The four ids cover a path with a marker, a pattern fill,
            // a shape inside a masked group and a group with a clip path.
            command.reset();
            EXPECT_FALSE(doc.document.PrepareApplyStyle({doc.Element(id)}, CurrentColorGradient(),
                                                        swstyles::ApplyMode::Complete, command, count, diagnostic, {}))
                << id;
            EXPECT_FALSE(command) << id;
        }
    }
}

TEST(HistoryStyles, RefusedLiveStyleLeavesNoStep)
{
    HostedDocument doc(kRichIcon);
    sw::CommandHistory history;
    swstyles::StoreDrawingDefaultsStyle();
    // The drawing defaults are reached without a document, so the style installed here outlives
    // `doc` and would reach other tests. That is why the last line resets it; the checks in
    // between are EXPECTs, which let the test run on to that line when one fails.
    swstyles::EditorDrawingDefaults().InstallLiveStyle(CurrentColorGradient());
    const std::string before = doc.document.GetSvgTextUtf8();
    sw::ElementAttributeSnapshot spec;
    spec.x = 1, spec.y = 1, spec.width = 4, spec.height = 4;
    // Called after the live style is installed, so that the spec is filled from defaults that
    // already hold the gradient.
    spec.ApplyDrawingDefaults();
    // The new rectangle is aimed at the group with the clip path, where the gradient style is
    // refused. The refusal comes out of Submit as an exception, and the checks after it show that
    // neither a step nor a half-added shape or gradient stays behind.
    EXPECT_THROW(history.Submit(std::make_unique<sw::AddElementCommand>(
                     wxlunasvg::ElementID::Rect, spec, doc.document.GetElementModel(), doc.Element("clipped"))),
                 std::runtime_error);
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);

    // Beside the clipped group the same style is taken, and undone whole.
    history.Submit(std::make_unique<sw::AddElementCommand>(wxlunasvg::ElementID::Rect, spec,
                                                           doc.document.GetElementModel(), doc.Element("grad")));
    EXPECT_EQ(history.UndoCount(), 1u);
    // The gradient definition arrives in the same step as the rectangle, so the single undo below
    // has to remove both for the text to match `before`.
    EXPECT_NE(doc.document.GetSvgTextUtf8().find("sw-style-gradient-1"), std::string::npos);
    history.Undo();
    EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);
    swstyles::ResetDrawingDefaultsStyle();
}
