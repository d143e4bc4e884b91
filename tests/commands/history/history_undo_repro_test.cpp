// Edits that once undid to something else than what was there, crashed on
// undo or wrote what they should have refused; each through the history, as
// the editor runs them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/AutoGradientCommand.h"
#include "commands/BooleanPathCommands.h"
#include "commands/ConvertToPathCommands.h"
#include "commands/GeometryEdits.h"
#include "commands/GroupCommands.h"
#include "commands/MoveCommands.h"
#include "commands/PaintCommands.h"
#include "commands/PasteCommand.h"
#include "commands/SimpleElementCommands.h"
#include "commands/StrokeStyleCommands.h"
#include "commands/history/CommandHistory.h"
#include "commands/history/RecordedCommand.h"
#include "svg/document/DocumentGradients.h"

using historytest::HostedDocument;
using historytest::WhatOf;
using wxlunasvg::SVGElement;

namespace {

// Gives the text as a save would write it, returned by value, so a copy taken before a step can be
// compared as a whole with the text after it.
std::string Saved(const HostedDocument& doc) { return doc.document.GetSvgTextForSaveUtf8(); }

// Counts hits that may overlap, because the search goes on one character after the last hit and
// not behind it: "aa" is found twice in "aaa". An empty piece would be found at every position,
// which gives the length of the text plus one.
std::size_t Count(const std::string& text, const std::string& piece)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The gradient stands directly under the root, with no defs around it, and "a" is its one user.
// "b" has no fill of its own and follows "a", so the order of the two can be checked after an
// undo.
const char kLooseGradient[] =
    R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><linearGradient id="g"><stop offset="0"/>)~"
    R"~(</linearGradient><path id="a" fill="url(#g)" d="M2 2h10v10H2z"/><path id="b" d="M12 12h10v10H12z"/></svg>)~";

// The delete takes out two things at different places in the tree, the path and the gradient that
// lost its user, and the undo has to put both back where they stood.
TEST(HistoryUndoRepro, DeleteOfTheLastUserOfALooseGradientUndoesInPlace)
{
    HostedDocument doc(kLooseGradient, true);
    sw::CommandHistory history;
    const std::string loaded = Saved(doc);
    history.Submit(std::make_unique<sw::DeleteCommand>(std::vector<SVGElement*>{doc.Element("a")}));
    // "a" was the last element to refer to the gradient, so the gradient goes in the same step.
    EXPECT_EQ(Saved(doc).find("linearGradient"), std::string::npos);
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
    // The loaded text has no defs element. This pins down that the undo does not bring the
    // gradient back inside a newly made one.
    EXPECT_EQ(Count(Saved(doc), "<defs"), 0u);
    EXPECT_LT(Saved(doc).find("id=\"a\""), Saved(doc).find("id=\"b\""));
    // A second round: the redo now has to work on what the first undo put back, and its own undo
    // must still end at the loaded text.
    history.Redo();
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
}

// Two steps on the same element, the second taken while "b" is inside the new group. Undo runs in
// reverse order, so the fill has to come off before the group is dissolved.
TEST(HistoryUndoRepro, GroupThenFillUndoesTwiceToTheLoadedText)
{
    HostedDocument doc(kLooseGradient, true);
    sw::CommandHistory history;
    const std::string loaded = Saved(doc);
    history.Submit(std::make_unique<sw::GroupCommand>(doc.document.GetElementModel(),
                                                      std::vector<SVGElement*>{doc.Element("a"), doc.Element("b")}));
    // The text between the two steps; without it, a first undo that took back too much could not
    // be told from a right one.
    const std::string grouped = Saved(doc);
    std::vector<SVGElement*> targets{doc.Element("b")};
    // The before states are captured while the arguments are built, thus before the command writes
    // anything; captured later they would hold the new fill.
    history.Submit(std::make_unique<sw::SetFillColorCommand>(targets, sw::CaptureBeforeStates(targets),
                                                             sw::Colour(0x11, 0x22, 0x33)));
    const std::string filled = Saved(doc);
    history.Undo();
    EXPECT_EQ(Saved(doc), grouped);
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
    history.Redo();
    history.Redo();
    EXPECT_EQ(Saved(doc), filled);
}

// The path starts with a curve just .003 units wide, which a rewrite of the data could round or
// drop. The edit is aimed at the rectangle, so the text of the path has no reason to change.
TEST(HistoryUndoRepro, NearZeroCurvesKeepTheirLoadedTextThroughOtherEdits)
{
    HostedDocument doc(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)~"
                       R"~(<path id="p" d="M10 10c.001 0 .002 0 .003 0L20 20" stroke="#000"/>)~"
                       R"~(<rect id="r" x="1" y="1" width="4" height="4"/></svg>)~",
                       true);
    sw::CommandHistory history;
    const std::string loadedData = doc.Attribute("p", "d");
    const std::string loaded = Saved(doc);
    history.Submit(std::make_unique<sw::MoveCommand>(std::vector<SVGElement*>{doc.Element("r")}, 3.f, 2.f));
    // Checked while the move is still applied: a comparison after the undo alone would miss data
    // that was rewritten and then restored.
    EXPECT_EQ(doc.Attribute("p", "d"), loadedData);
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
    // The index update of a refresh writes nothing.
    doc.document.UpdateAfterEdit();
    EXPECT_EQ(Saved(doc), loaded);
}

// One rectangle and one path go through the same command, first run directly and then through the
// history, and a second run has to give the same text as the first.
TEST(HistoryUndoRepro, RotateWithConvertRedoTurnsPathsAndShapesAlike)
{
    const char icon[] = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)~"
                        R"~(<rect id="r" x="2" y="2" width="8" height="6"/><path id="p" d="M14 14h6v6h-6z"/></svg>)~";
    {
        HostedDocument doc(icon, true);
        // Driven without a history here, so the undo and the second execute are the command's own.
        // The block ends the life of this document before the second one is made.
        sw::RotateWithConvertCommand command(doc.document.GetElementModel(),
                                             std::vector<SVGElement*>{doc.Element("r"), doc.Element("p")}, 30.0);
        command.execute();
        const std::string forward = Saved(doc);
        // One serial for each of the two targets. The count is checked again after the second
        // execute, where a target left out would show as 1.
        EXPECT_EQ(command.ResultSerials().size(), 2u);
        command.undo();
        command.execute();
        EXPECT_EQ(command.ResultSerials().size(), 2u);
        EXPECT_EQ(Saved(doc), forward);
    }
    HostedDocument doc(icon, true);
    sw::CommandHistory history;
    const std::string loaded = Saved(doc);
    // The same rotation on a fresh document, now with undo and redo called on the history. Here
    // the undo is compared with the loaded text as well.
    history.Submit(std::make_unique<sw::RotateWithConvertCommand>(
        doc.document.GetElementModel(), std::vector<SVGElement*>{doc.Element("r"), doc.Element("p")}, 30.0));
    const std::string forward = Saved(doc);
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
    history.Redo();
    EXPECT_EQ(Saved(doc), forward);
}

// Two elements are handed over, but "g" is a group that holds a rectangle, so just one operand is
// a path. The count of the selection alone would let this pass.
TEST(HistoryUndoRepro, ABooleanWithoutPathOperandsIsRefusedAndChangesNothing)
{
    HostedDocument doc(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)~"
                       R"~(<path id="p" d="M2 2h10v10H2z"/><g id="g"><rect x="4" y="4" width="9" height="9"/></g></svg>)~",
                       true);
    sw::CommandHistory history;
    const std::string loaded = Saved(doc);
    // The refusal comes out of Submit as an exception, and WhatOf gives its text.
    const std::string message = WhatOf([&] {
        history.Submit(std::make_unique<sw::PathUnionCommand>(
            doc.document.GetElementModel(), std::vector<SVGElement*>{doc.Element("p"), doc.Element("g")}));
    });
    EXPECT_EQ(message, "The path operation needs at least two paths; the paths are unchanged.");
    EXPECT_EQ(Saved(doc), loaded);
    // A refused step must leave no entry, or the next undo would run a step that never took place.
    EXPECT_FALSE(history.CanUndo());
}

// The document and the clipboard both have a gradient "k", with different stop colours. Neither
// may replace the other, so the pasted one has to come in under another id.
TEST(HistoryUndoRepro, PasteOfALooseGradientUnderATakenIdLeavesOneGradientPerId)
{
    HostedDocument doc(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><defs>)~"
                       R"~(<linearGradient id="k"><stop offset="0" stop-color="#f00"/><stop offset="1" stop-color="#00f"/>)~"
                       R"~(</linearGradient></defs><rect id="r" width="8" height="8" fill="url(#k)"/></svg>)~",
                       true);
    sw::CommandHistory history;
    const std::string loaded = Saved(doc);
    const wxString clip = wxString::FromUTF8(
        R"~(<svg xmlns="http://www.w3.org/2000/svg"><linearGradient id="k"><stop offset="0" stop-color="#0f0"/>)~"
        R"~(<stop offset="1" stop-color="#ff0"/></linearGradient><rect width="10" height="10" fill="url(#k)"/></svg>)~");
    history.Submit(std::make_unique<sw::PasteCommand>(clip, doc.document.GetElementModel(), nullptr, false, false));
    const std::string pasted = Saved(doc);
    // Together the two counts tell the outcomes apart: one "k" among two gradients means the
    // pasted one was renamed, while a single gradient would mean it was dropped or merged. The
    // closing tag has a slash after its bracket and is not counted.
    EXPECT_EQ(Count(pasted, "id=\"k\""), 1u) << pasted;
    EXPECT_EQ(Count(pasted, "<linearGradient"), 2u) << pasted;
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
}

// Each refused value must leave the text and the history untouched, so the cases can share one
// document and each starts from the loaded state.
TEST(HistoryUndoRepro, StrokeValuesThatAreNotValuesAreRefusedBeforeAnyChange)
{
    HostedDocument doc(R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)~"
                       R"~(<rect id="r" x="2" y="2" width="8" height="6" stroke="#000" stroke-width="2"/></svg>)~",
                       true);
    sw::CommandHistory history;
    const std::string loaded = Saved(doc);
    std::vector<SVGElement*> targets{doc.Element("r")};
    // Holds a function that makes the command, not the command itself, so that the before states
    // are captured when the case runs. The lambdas refer to the local targets and must not outlive
    // them.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<sw::Command>()> make;
        const char* message;
    };
    const char* widthRefused = "The stroke width must be a finite number of at least 0.";
    const char* dashRefused = "Unsupported dash array; lengths require comma or whitespace separators.";
    const Case cases[] = {
        {"negative width",
         [&] { return std::make_unique<sw::SetStrokeWidthCommand>(targets, sw::CaptureBeforeStates(targets), -3.f); },
         widthRefused},
        {"infinite width",
         [&] {
             return std::make_unique<sw::SetStrokeWidthCommand>(targets, sw::CaptureBeforeStates(targets),
                                                                std::numeric_limits<float>::infinity());
         },
         widthRefused},
        {"not a number",
         [&] {
             // NaN compares false with everything, so a test for "less than 0" alone would let it
             // through, as it would infinity.
             return std::make_unique<sw::SetStrokeWidthCommand>(targets, sw::CaptureBeforeStates(targets),
                                                                std::numeric_limits<float>::quiet_NaN());
         },
         widthRefused},
        {"dash with a word",
         [&] {
             // Numbers stand on both sides of the word: a reader that stops at the first bad part,
             // or skips it, would still find lengths here.
             return std::make_unique<sw::SetStrokeDashCommand>(targets, sw::CaptureBeforeStates(targets), "4 wide 2",
                                                               "", 0, false);
         },
         dashRefused},
        {"negative dash",
         [&] {
             // The first length is good and the second is negative, so a check of the first alone
             // is not enough.
             return std::make_unique<sw::SetStrokeDashCommand>(targets, sw::CaptureBeforeStates(targets), "4,-2", "",
                                                               0, false);
         },
         dashRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The command is made inside the call as well, so a refusal by its constructor would be
        // caught in the same way as one by Submit.
        EXPECT_EQ(WhatOf([&] { history.Submit(c.make()); }), c.message);
        EXPECT_EQ(Saved(doc), loaded);
        EXPECT_FALSE(history.CanUndo());
    }
    // Lists the refusal must not catch.
    history.Submit(std::make_unique<sw::SetStrokeDashCommand>(targets, sw::CaptureBeforeStates(targets), "4, 2 1.5px 10%",
                                                              "", 0, false));
    // Comma, spaces, a unit and a percentage in one list; the attribute keeps the text as it was
    // given, not a normalized form.
    EXPECT_EQ(doc.Attribute("r", "stroke-dasharray"), "4, 2 1.5px 10%");
    // Zero is the lower bound of the allowed widths and is accepted, which makes two steps to undo
    // below.
    history.Submit(std::make_unique<sw::SetStrokeWidthCommand>(targets, sw::CaptureBeforeStates(targets), 0.f));
    history.Undo();
    history.Undo();
    EXPECT_EQ(Saved(doc), loaded);
}

// Replacing the gradients by the very list just captured must leave the existing element in place
// and not build an equal one anew.
TEST(HistoryUndoRepro, GradientRebuildKeepsListedGradientsAsTheyAre)
{
    HostedDocument doc(kLooseGradient, true);
    SVGElement* gradient = doc.Element("g");
    const std::vector<wxString> listed = swsvg::CaptureGradientDefinitions(doc.document.GetElementModel());
    ASSERT_EQ(listed.size(), 1u);
    const std::string loaded = Saved(doc);
    EXPECT_TRUE(swsvg::ReplaceGradientDefinitions(doc.document.GetElementModel(), listed));
    // Compares addresses. The text alone could not tell a kept element from a rebuilt copy, and a
    // rebuilt one would leave pointers held elsewhere dangling.
    EXPECT_EQ(doc.Element("g"), gradient);
    EXPECT_EQ(Saved(doc), loaded);
}

TEST(HistoryUndoRepro, ARecordedStepNamesWhatItChangedToTheHost)
{
    HostedDocument doc(kLooseGradient, true);
    sw::CommandHistory history;
    // Keeps the serials of the latest call, since each call replaces the list before it.
    struct NotingHost : historytest::RecordingHost {
        std::vector<std::uint32_t> noted;
        void NoteChangedElements(const std::vector<std::uint32_t>& serials) override { noted = serials; }
    };
    auto host = std::make_unique<NotingHost>();
    // The plain pointer is taken before the ownership moves to the installed host, and it is good
    // for as long as that host stays installed.
    NotingHost* noting = host.get();
    noting->document = &doc.document;
    sw::InstallEditorHost(std::move(host));
    history.Submit(std::make_unique<sw::MoveCommand>(std::vector<SVGElement*>{doc.Element("b")}, 1.f, 1.f));
    // Just the moved element is named, neither its sibling nor the gradient.
    EXPECT_EQ(noting->noted, std::vector<std::uint32_t>{doc.Serial("b")});
    history.Undo();
    EXPECT_EQ(noting->noted, std::vector<std::uint32_t>{doc.Serial("b")});
}

// A recorded step that writes many elements and brings many new ids (the
// automatic gradient over generated colours, beside elements already named
// as its gradients are): every new id names its gradient after the step
// and its redo, and nothing after its undo, while the ids that were there
// keep their elements.
TEST(HistoryUndoRepro, AStepOfManyNewIdsLeavesTheIdMapAsTheTreeGives)
{
    // The seed is fixed and the engine's sequence is set by the standard, so every run builds the
    // same document.
    std::mt19937 random(515);
    std::string svg = R"~(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 64 64">)~";
    std::vector<std::string> ids, named;
    for (int i = 0; i < 400; ++i) {
        char fill[16];
        // The mask keeps the value to six hex digits; with the hash and the terminator that takes
        // 8 of the 16 bytes.
        std::snprintf(fill, sizeof fill, "#%06X", static_cast<unsigned>(random() & 0xFFFFFF));
        ids.push_back("t" + std::to_string(i));
        svg += "<rect id=\"" + ids.back() + "\" width=\"1\" height=\"1\" fill=\"" + fill + "\"/>";
        if (random() % 8 == 0) {
            named.push_back("swAutoGrad" + std::to_string(1 + random() % 300));
            // The new name is already in the list, so a count above 1 means it was drawn before.
            // It is then taken out again, as two elements with one id would leave no single owner
            // to check.
            if (std::count(named.begin(), named.end(), named.back()) > 1)
                named.pop_back();
            else
                svg += "<circle id=\"" + named.back() + "\" r=\"1\"/>";
        }
    }
    svg += "</svg>";
    HostedDocument doc(svg.c_str(), true);
    wxlunasvg::Document* model = doc.document.GetElementModel();
    std::vector<wxlunasvg::SVGElement*> targets;
    for (const std::string& id : ids)
        targets.push_back(doc.Element(id.c_str()));
    // Filled before the command exists and then moved into it, one state per target in the same
    // order.
    sw::PaintBeforeStates before(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i)
        before[i].Capture(targets[i]);
    // The owners of the names are noted before the step, so that the check can ask for the same
    // element and not just for some element with that id.
    std::vector<wxlunasvg::SVGElement*> namedElements;
    for (const std::string& id : named)
        namedElements.push_back(doc.Element(id.c_str()));
    sw::CommandHistory history;
    history.Submit(std::make_unique<sw::AutoGradientCommand>(targets, std::move(before), 0, 0, 90, 15));
    std::vector<std::string> made;
    for (wxlunasvg::SVGElement* target : targets) {
        const std::string fill = target->getAttribute("fill");
        // Searching backwards from position 0 can match at the very start alone, which makes this
        // a test for the prefix.
        ASSERT_EQ(fill.rfind("url(#", 0), 0u) << fill;
        // Cuts off the five characters in front and the closing bracket: "url(#swAutoGrad7)" has
        // 17 characters, and the 11 from position 5 on are "swAutoGrad7".
        made.push_back(fill.substr(5, fill.size() - 6));
    }
    // Looks ids up in the model's map. An ASSERT in here leaves this lambda and not the whole
    // test.
    const auto check = [&](bool present) {
        for (const std::string& id : made) {
            wxlunasvg::SVGElement* found = model->getElementById(id).element();
            if (present) {
                ASSERT_NE(found, nullptr) << id;
                EXPECT_EQ(found->id(), wxlunasvg::ElementID::LinearGradient) << id;
            } else {
                EXPECT_EQ(found, nullptr) << id;
            }
        }
        // Runs in both modes: the names that were there before must lead to their own elements
        // whether the step is applied or undone.
        for (std::size_t i = 0; i < named.size(); ++i) {
            ASSERT_NE(namedElements[i], nullptr) << named[i];
            EXPECT_EQ(model->getElementById(named[i]).element(), namedElements[i]) << named[i];
        }
    };
    check(true);
    history.Undo();
    check(false);
    history.Redo();
    check(true);
}

}  // namespace
