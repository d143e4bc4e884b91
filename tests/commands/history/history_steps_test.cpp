// Submit, undo and redo through the history, with the execution step's
// source check and failure handling.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "HistoryTestSupport.h"
#include "commands/history/CommandHistory.h"
#include "svg/model/StructureElements.h"

using historytest::Failure;
using historytest::HostedDocument;
using historytest::WhatOf;
using historytest::WriteAttributeCommand;

namespace {

// The tests compare with these starting values as text, for example x "1" and y "1" on a, and x
// "9" and width "2" on c, so a change here means changing their expectations too. b has a
// percentage for x and no y.
const char kStepsIcon[] =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
    R"(<rect id="a" x="1" y="1" width="4" height="4"/><rect id="b" x="50%" width="4" height="4"/>)"
    R"(<rect id="c" x="9" y="9" width="2" height="2"/></svg>)";

// Googletest builds a new fixture for every TEST_F, so counts and log start empty. Members are
// destroyed in reverse order, which makes history, with the commands it still holds, go before
// doc.
struct StepsFixture : ::testing::Test {
    HostedDocument doc{kStepsIcon};
    sw::CommandHistory history;
    std::vector<std::string> log;

    // Builds a command without running it; Submit does that. The command logs its name with a
    // mark: "+" for execute, "-" for its own undo and "!" for refresh, so a step named p that runs
    // normally leaves "p+", "p!".
    std::unique_ptr<sw::Command> Write(const char* name, const char* id, const char* attribute, const char* value,
                                   Failure failure = Failure::None)
    {
        return std::make_unique<WriteAttributeCommand>(doc, name, log, id, attribute, value, failure);
    }
};

TEST_F(StepsFixture, SubmitsAreStepsAndANewSubmitDropsTheRedoStack)
{
    history.Submit(Write("p", "a", "x", "2"));
    history.Submit(Write("q", "a", "y", "3"));
    history.Submit(Write("r", "c", "width", "4"));
    // A submit counts once in each place: on the undo stack, in the document's change count, and
    // in the host's title updates and view refreshes.
    EXPECT_EQ(history.UndoCount(), 3u);
    EXPECT_EQ(doc.document.GetChangeCount(), 3);
    EXPECT_EQ(doc.host->titleUpdates, 3);
    EXPECT_EQ(doc.host->viewRefreshes, 3);

    // The change count follows the position in the history instead of growing with every action:
    // this undo takes it from 3 to 2, and the redo below brings it back to 3.
    history.Undo();
    EXPECT_EQ(doc.Attribute("c", "width"), "2");
    EXPECT_EQ(doc.document.GetChangeCount(), 2);
    EXPECT_TRUE(history.CanRedo());

    history.Redo();
    EXPECT_EQ(doc.Attribute("c", "width"), "4");
    EXPECT_EQ(doc.document.GetChangeCount(), 3);
    // Puts r back on the redo stack, so that the submit of s has something to drop. Without this
    // undo the CanRedo check below would pass trivially.
    history.Undo();

    history.Submit(Write("s", "a", "width", "6"));
    EXPECT_FALSE(history.CanRedo());
    // The three steps are now p, q and s: two were left after the undo, and s takes the place of
    // r.
    EXPECT_EQ(history.UndoCount(), 3u);
    // Undo and redo play the step's record: the command itself runs once.
    EXPECT_EQ(log, (std::vector<std::string>{"p+", "p!", "q+", "q!", "r+", "r!", "s+", "s!"}));
}

TEST_F(StepsFixture, UndoAndRedoOnEmptyStacksDoNothing)
{
    // Neither call is guarded by CanUndo or CanRedo, since an empty stack must be a plain no-op:
    // no title update, and a change count that stays at 0 instead of going to -1.
    history.Undo();
    history.Redo();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(doc.host->titleUpdates, 0);
    EXPECT_EQ(doc.document.GetChangeCount(), 0);
}

// How the execution step treats a command whose execute throws after writing.
struct FailedRunCase {
    const char* name;
    Failure failure;
    bool singleStep;  // run inside a single-step action (undo on any failure)
    bool undone;
    // Compared with the whole text that WhatOf returns, so the exception must reach the caller
    // with its message unchanged.
    const char* message;
};

TEST_F(StepsFixture, AFailedExecuteIsUndoneAsItsKindAndFlagSay)
{
    // The four rows cross the two kinds of exception with running alone or inside a single-step
    // action. The end state expected below is the same for all of them.
    const FailedRunCase cases[] = {
        {"numeric", Failure::Numeric, false, true, "numbers went wrong"},
        {"numeric in step", Failure::Numeric, true, true, "numbers went wrong"},
        {"other", Failure::Runtime, false, false, "something else went wrong"},
        {"other in step", Failure::Runtime, true, true, "something else went wrong"},
    };
    for (const FailedRunCase& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // Written directly, past the history, so that a case that went wrong cannot hand its
        // leftover x to the next one. The change count is read after this write, so the comparison
        // at the end covers the submit alone.
        doc.Element("a")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::X, "1");
        const int before = doc.document.GetChangeCount();
        std::string message;
        auto submit = [&] { history.Submit(Write("f", "a", "x", "7", c.failure)); };
        if (c.singleStep) {
            message = WhatOf([&] {
                // The exception from submit leaves the inner lambda before its return, so
                // RunAsSingleStep has to pass it on for the outer WhatOf to see the message.
                history.RunAsSingleStep("label", [&] {
                    submit();
                    return true;
                });
            });
        } else {
            message = WhatOf(submit);
        }
        EXPECT_EQ(message, c.message);
        // The style wrapper takes back its own failed edit, and the step's
        // record takes back whatever is left, whatever the kind of failure:
        // nothing is half done. The command is not asked again.
        (void)c.undone;
        EXPECT_EQ(doc.Attribute("a", "x"), "1");
        // The log must start with "f+", "f-": execute ran, then the command's undo was called
        // once. No "f!" may follow, because a failed command is not refreshed.
        EXPECT_EQ(log.front(), "f+");
        EXPECT_EQ(log[1], "f-");
        EXPECT_EQ(std::count(log.begin(), log.end(), "f-"), 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), "f!"), 0);
        // The failed command leaves no step behind, not even an empty one from the single-step
        // action around it.
        EXPECT_EQ(history.UndoCount(), 0u);
        EXPECT_EQ(doc.document.GetChangeCount(), before);
    }
}

TEST_F(StepsFixture, AnEditThatLeavesTheDocumentUnwritableIsUndone)
{
    history.Submit(Write("p", "a", "x", "2"));
    log.clear();
    // 1e39 is above the largest float, about 3.4e38. The command itself finishes normally; it is
    // the source check after it that refuses the document, so this failure takes another path than
    // a throwing execute.
    const std::string message = WhatOf([&] { history.Submit(Write("n", "c", "x", "1e39")); });
    EXPECT_NE(message, "<nothing thrown>");
    EXPECT_EQ(doc.Attribute("c", "x"), "9");
    // Neither "n-" nor "n!" appears: x went back to "9" without the command's own undo, and the
    // refused step was not refreshed.
    EXPECT_EQ(log, (std::vector<std::string>{"n+"}));
    // The one step left is p, which the refused edit must not disturb.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(doc.document.GetChangeCount(), 1);
    // The document is writable again and takes further edits.
    history.Submit(Write("q", "c", "x", "3"));
    EXPECT_EQ(history.UndoCount(), 2u);
}

TEST_F(StepsFixture, ADocumentThatCannotBeWrittenBeforehandIsNotEdited)
{
    // Once after a proven step (the check then compares with the proven
    // tree) and once on a fresh history.
    for (bool proven : {true, false}) {
        // The first pass submits p, which leaves a proven tree behind. The second drops that proof
        // through a free function, as it is not kept in this fixture's history object.
        SCOPED_TRACE(proven ? "after a proven step" : "first step");
        if (proven)
            history.Submit(Write("p", "a", "x", "2"));
        else
            sw::ForgetProvenSource();
        // Goes straight to the element, so no step and no check sees it until the next Submit
        // looks at the document.
        doc.Element("b")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Width, "nan");
        log.clear();
        EXPECT_THROW(history.Submit(Write("q", "a", "y", "5")), swsvg::SvgNumericError);
        // An empty log shows that the check came before execute: q was never started, so there was
        // nothing to undo.
        EXPECT_TRUE(log.empty());
        EXPECT_EQ(doc.Attribute("a", "y"), "1");
        // Makes the document writable again; otherwise the submit of p in another pass would be
        // refused for this width and not for what that pass tests.
        doc.Element("b")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Width, "4");
    }
}

TEST_F(StepsFixture, UndoPlaysTheRecordWhateverTheCommandsOwnUndoWouldDo)
{
    history.Submit(Write("p", "a", "x", "2"));
    // The raw pointer is kept because ownership moves to the history in the next line. It may be
    // used only as long as the history holds the command.
    auto* command = new WriteAttributeCommand(doc, "u", log, "c", "width", "3");
    history.Submit(std::unique_ptr<sw::Command>(command));
    // Set after the submit so that the step itself runs without failure. From here on the
    // command's own undo would fail, so a quiet Undo below shows that it was not asked.
    command->SetFailure(Failure::NumericOnUndo);
    log.clear();
    EXPECT_EQ(WhatOf([&] { history.Undo(); }), "<nothing thrown>");
    EXPECT_EQ(doc.Attribute("c", "width"), "2");
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.RedoCount(), 1u);
    EXPECT_EQ(doc.document.GetChangeCount(), 1);
    // The log was cleared after the submit, so an empty one means that undo called neither the
    // command's undo nor its refresh.
    EXPECT_TRUE(log.empty());
}

TEST_F(StepsFixture, ARedoThatFailsStaysOnTheRedoStack)
{
    // Leaves one step on the redo stack and x back at "1", the state that the failed redo must
    // preserve.
    history.Submit(Write("p", "a", "x", "2"));
    history.Undo();
    // Something outside the history made the document unwritable.
    doc.Element("b")->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Height, "inf");
    // Redo checks the document before it plays the step. The step has to stay on the redo stack,
    // or a passing problem elsewhere in the document would lose the user's change.
    EXPECT_THROW(history.Redo(), swsvg::SvgNumericError);
    EXPECT_EQ(history.RedoCount(), 1u);
    EXPECT_EQ(history.UndoCount(), 0u);
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_EQ(doc.document.GetChangeCount(), 0);
}

TEST_F(StepsFixture, ClearDropsEverythingWithoutUndoing)
{
    history.Submit(Write("p", "a", "x", "2"));
    history.Submit(Write("q", "a", "x", "3"));
    // With p on the undo stack and q on the redo stack, and a transaction opened next, Clear has
    // something of every kind to drop.
    history.Undo();
    // An ASSERT, since the rest of the test means nothing unless the transaction is really open.
    ASSERT_TRUE(history.BeginTransaction("t", "label"));
    history.Submit(Write("r", "a", "y", "4"));
    history.Clear();
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_FALSE(history.HasOpenTransaction());
    // The document stays as it was at the moment of Clear: x is "2" from p because q had been
    // undone, and y is "4" although the transaction that wrote it was never closed.
    EXPECT_EQ(doc.Attribute("a", "x"), "2");
    EXPECT_EQ(doc.Attribute("a", "y"), "4");
}

TEST(HistoryWithoutDocument, CommandsRunHeadless)
{
    // The default host has no document: nothing is checked or counted.
    sw::CommandHistory history;
    std::vector<std::string> log;
    // Holds a reference to the test's log, so the log is declared before it and must outlive the
    // use of the command.
    struct Plain : sw::Command {
        std::vector<std::string>& log;
        explicit Plain(std::vector<std::string>& l) : log(l) {}
        void execute() override { log.push_back("+"); }
        void undo() override { log.push_back("-"); }
        void refresh() override { log.push_back("!"); }
    };
    history.Submit(std::make_unique<Plain>(log));
    history.Undo();
    history.Redo();
    // Without a document, undo calls the command's own undo and redo runs its execute again, both
    // followed by refresh. With a document the log would not grow here, as the steps are then
    // played from their record.
    EXPECT_EQ(log, (std::vector<std::string>{"+", "!", "-", "!", "+", "!"}));
}

}  // namespace

namespace {

// After a proven step the check looks only at what changed; it must refuse
// what writing the whole document refuses, and pass what it passes.
TEST(SourceCheckOfChanges, AgreesWithTheWholeDocumentCheck)
{
    struct ChangeCase {
        const char* name;
        const char* id;
        const char* attribute;
        const char* value;
        // The answer expected of both checks, the one over the changes and the one over the whole
        // document.
        bool writable;
    };
    // The bad numbers stand in different places: a plain attribute, a declaration inside style,
    // and one entry of the root's viewBox list. The markup characters must pass, as XML can hold
    // them in escaped form.
    const ChangeCase cases[] = {
        {"plain number", "a", "x", "12.5", true},
        {"out of range", "a", "width", "1e39", false},
        {"not a number", "b", "height", "nan", false},
        {"style number", "a", "style", "stroke-width:1e40", false},
        {"root viewBox", "root", "viewBox", "0 0 inf 32", false},
        {"markup in text", "a", "fill", "<&\"'>", true},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostedDocument doc{R"(<svg xmlns="http://www.w3.org/2000/svg" id="root" viewBox="0 0 32 32">)"
                           R"(<g id="g"><rect id="a" width="4" height="4"/><rect id="b" width="4" height="4"/></g>)"
                           R"(</svg>)"};
        sw::CheckActiveSourceBeforeStep();  // proves the document
        doc.Element(c.id)->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::propertyIdFromName(c.attribute),
                                        c.value);
        // Both results are compared with the table and not with each other, so the test also fails
        // if the two checks agree on a wrong answer.
        const bool changesPass = WhatOf([] { sw::CheckActiveSourceAfterStep(); }) == "<nothing thrown>";
        const bool wholePasses = WhatOf([] { sw::SnapshotActiveDocumentSource(); }) == "<nothing thrown>";
        EXPECT_EQ(changesPass, c.writable);
        EXPECT_EQ(wholePasses, c.writable);
    }
}

// Writes one value to several elements in one step, and may first add a
// shape carrying its own attributes.
class WriteManyCommand : public sw::Command {
public:
    // Keeps the attribute, value and width as bare pointers, so the strings must live as long as
    // the command; the callers here pass literals. A null addedWidth means that no shape is added.
    WriteManyCommand(HostedDocument& doc, std::vector<const char*> ids, const char* attribute, const char* value,
                     const char* addedWidth)
        : m_doc(doc), m_ids(std::move(ids)), m_attribute(attribute), m_value(value), m_addedWidth(addedWidth)
    {
    }
    void execute() override
    {
        const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(m_attribute);
        if (m_addedWidth) {
            // The width is set while the rectangle is still outside the tree and the shared
            // attribute once it is in it, so the step holds writes from before and after the
            // insertion.
            auto rect = wxlunasvg::SVGElement::create(m_doc.document.GetElementModel(), wxlunasvg::ElementID::Rect);
            rect->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Width, m_addedWidth);
            // The move empties rect, so the shared attribute has to be written through the pointer
            // that appendChild returns.
            wxlunasvg::SVGNode* added = m_doc.document.GetElementModel()->rootElement()->appendChild(std::move(rect));
            static_cast<wxlunasvg::SVGElement*>(added)->setAttribute(wxlunasvg::kSpecificityProgram, id, m_value);
        }
        for (const char* target : m_ids)
            m_doc.Element(target)->setAttribute(wxlunasvg::kSpecificityProgram, id, m_value);
    }
    // Does nothing on purpose: the old text can come back in the test below only if the history
    // restores it from its own record.
    void undo() override {}
    void refresh() override {}

private:
    HostedDocument& m_doc;
    std::vector<const char*> m_ids;
    const char* m_attribute;
    const char* m_value;
    const char* m_addedWidth;
};

// A step that gives many elements the same new values is written once per
// kind and set of values; whatever else is wrong in the step is still found.
TEST(SourceCheckOfChanges, OneValueWrittenToManyElementsIsCheckedOnEachOfThem)
{
    struct ManyCase {
        const char* name;
        std::vector<const char*> ids;
        const char* attribute;
        const char* value;
        const char* addedWidth;
        bool writable;
    };
    // The last row puts a bad width on the added shape beside a good colour repeated on all the
    // elements, so finding the colour good must not let the width through.
    const ManyCase cases[] = {
        {"one colour everywhere", {"a", "b", "c"}, "fill", "#123456", nullptr, true},
        {"one number everywhere", {"a", "b", "c"}, "x", "3", nullptr, true},
        {"one bad number everywhere", {"a", "b", "c"}, "y", "1e39", nullptr, false},
        {"an added shape beside them", {"a", "b"}, "fill", "#123456", "4", true},
        {"an added shape with a bad size", {"a", "b"}, "fill", "#123456", "inf", false},
    };
    for (const ManyCase& c : cases) {
        SCOPED_TRACE(c.name);
        HostedDocument doc{kStepsIcon};
        sw::CommandHistory history;
        // A first good step, so that the step under test follows a proven one and is checked by
        // its changes. It also gives the undo stack a known count of 1.
        history.Submit(std::make_unique<WriteManyCommand>(doc, std::vector<const char*>{"a"}, "x", "2", nullptr));
        // Taken after the first step, so it already has x="2" on a.
        const std::string before = doc.document.GetSvgTextUtf8();
        const std::string message = WhatOf([&] {
            history.Submit(std::make_unique<WriteManyCommand>(doc, c.ids, c.attribute, c.value, c.addedWidth));
        });
        EXPECT_EQ(message == "<nothing thrown>", c.writable) << message;
        if (!c.writable) {
            // Comparing the whole text also shows that a refused step leaves no added rectangle
            // behind.
            EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);
            EXPECT_EQ(history.UndoCount(), 1u);
            // Nothing of the refused step is left to undo, so going on would undo the first step
            // instead.
            continue;
        }
        const std::string after = doc.document.GetSvgTextUtf8();
        history.Undo();
        EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);
        history.Redo();
        EXPECT_EQ(doc.document.GetSvgTextUtf8(), after);
    }
}

// A step's account lists its elements in whatever order it has them (what
// it inserted first); each element's written attributes must be the ones
// checked on it, or a bad number written to one element goes unseen while
// another's attribute is checked in its place.
TEST(SourceCheckOfChanges, ChecksEachElementsOwnWritesInAnyOrderOfTheElements)
{
    HostedDocument doc{R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                       R"(<rect id="a" width="4" height="4"/><rect id="b" width="4" height="4"/>)"
                       R"(<rect id="c" width="4" height="4"/><rect id="d" width="4" height="4"/>)"
                       R"(<rect id="e" width="4" height="4"/><rect id="f" width="4" height="4"/></svg>)"};
    // Each element has an attribute of its own written.
    const std::vector<std::pair<const char*, const char*>> writes = {{"a", "x"},  {"b", "y"},  {"c", "width"},
                                                                     {"d", "height"}, {"e", "rx"}, {"f", "ry"}};
    std::vector<const wxlunasvg::SVGElement*> byAddress;
    for (const auto& [id, attribute] : writes)
        byAddress.push_back(doc.Element(id));
    // std::less gives a total order even for pointers to unrelated objects, which the built-in
    // comparison does not promise.
    std::sort(byAddress.begin(), byAddress.end(), std::less<const wxlunasvg::SVGElement*>{});
    const std::size_t n = byAddress.size();
    std::vector<const wxlunasvg::SVGElement*> zigzag;
    // Takes one from each end in turn: with n = 6 the positions are 0, 5, 1, 4, 2, 3. The number
    // of elements must be even, as an odd one would leave out the middle element.
    for (std::size_t i = 0; i < n / 2; ++i) {
        zigzag.push_back(byAddress[i]);
        zigzag.push_back(byAddress[n - 1 - i]);
    }
    const std::pair<const char*, std::vector<const wxlunasvg::SVGElement*>> orders[] = {
        {"ascending", byAddress},
        {"descending", {byAddress.rbegin(), byAddress.rend()}},
        {"alternating ends", zigzag},
    };
    // Three orders with bad running from -1 to 5 make 21 runs. The size is cast to int in the loop
    // because -1 compared with an unsigned size would turn into a huge number and end the loop at
    // once.
    for (const auto& [orderName, order] : orders) {
        // -1: every written value is good.
        for (int bad = -1; bad < static_cast<int>(writes.size()); ++bad) {
            SCOPED_TRACE(std::string(orderName) + ", bad value on " + (bad < 0 ? "none" : writes[bad].first));
            sw::ForgetProvenSource();
            sw::CheckActiveSourceBeforeStep();  // proves the document
            // Read after the proof and before the first write, so that the range given to
            // NoteStepChanges covers the six writes and nothing else.
            const std::uint64_t before = wxlunasvg::modelChangeCount();
            std::vector<sw::AttributeWriteNote> notes;
            for (int i = 0; i < static_cast<int>(writes.size()); ++i) {
                wxlunasvg::SVGElement* element = doc.Element(writes[i].first);
                const wxlunasvg::PropertyID id = wxlunasvg::propertyIdFromName(writes[i].second);
                element->setAttribute(wxlunasvg::kSpecificityProgram, id, i == bad ? "1e39" : "3");
                // Notes are always listed from a to f, while the element list follows the order
                // under test. The same position in the two lists may therefore mean different
                // elements, and the check must match them by element.
                notes.push_back({element, id});
            }
            sw::NoteStepChanges(doc.document.GetElementModel(), before, wxlunasvg::modelChangeCount(), order, false,
                                false, notes);
            const std::string message = WhatOf([] { sw::CheckActiveSourceAfterStep(); });
            // With bad = 2, for example, c gets width "1e39" and the other five get "3", and the
            // check has to throw whatever place c has in the list.
            EXPECT_EQ(message == "<nothing thrown>", bad < 0) << message;
            // Good values everywhere again for the next case.
            for (const auto& [id, attribute] : writes)
                doc.Element(id)->setAttribute(wxlunasvg::kSpecificityProgram,
                                              wxlunasvg::propertyIdFromName(attribute), "4");
        }
    }
}

// Elements given values that differ only inside (long path data moved by
// the same amount, say) are each written and checked: a bad character in
// the middle of one of them is found wherever it stands among the others.
TEST(SourceCheckOfChanges, ValuesAlikeAtBothEndsAreEachChecked)
{
    HostedDocument doc{R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                       R"(<path id="a" d="M0,0L1,1"/><path id="b" d="M0,0L1,1"/><path id="c" d="M0,0L1,1"/>)"
                       R"(<path id="d" d="M0,0L1,1"/></svg>)"};
    const char* const ids[] = {"a", "b", "c", "d"};
    std::string ends;
    for (int i = 0; i < 20; ++i)
        ends += "L1,1";
    // The fixed part is 80 characters long on either side, so a value has 168 characters, of which
    // the one at offset 85 differs. Comparing lengths and both ends would take different values
    // for the same.
    auto value = [&](char middle) { return "M0,0" + ends + "L" + middle + ",1" + ends; };
    // -1: every value good; the bad one's middle holds a control character.
    for (int bad = -1; bad < 4; ++bad) {
        SCOPED_TRACE(bad < 0 ? "none bad" : ids[bad]);
        sw::ForgetProvenSource();
        sw::CheckActiveSourceBeforeStep();
        const std::uint64_t before = wxlunasvg::modelChangeCount();
        std::vector<sw::AttributeWriteNote> notes;
        std::vector<const wxlunasvg::SVGElement*> changed;
        for (int i = 0; i < 4; ++i) {
            wxlunasvg::SVGElement* element = doc.Element(ids[i]);
            // Good middles alternate, "2" for a and c and "3" for b and d, so the step has equal
            // values as well as nearly equal ones. The character 1 cannot stand in an XML 1.0
            // document, not even escaped.
            element->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D,
                                  value(i == bad ? '\x01' : static_cast<char>('2' + i % 2)));
            notes.push_back({element, wxlunasvg::PropertyID::D});
            changed.push_back(element);
        }
        sw::NoteStepChanges(doc.document.GetElementModel(), before, wxlunasvg::modelChangeCount(), changed, false,
                            false, notes);
        // Run on the same state as the whole-document check below, and both must refuse exactly
        // when one path is bad.
        const bool changesPass = WhatOf([] { sw::CheckActiveSourceAfterStep(); }) == "<nothing thrown>";
        const bool wholePasses = WhatOf([] { sw::SnapshotActiveDocumentSource(); }) == "<nothing thrown>";
        EXPECT_EQ(changesPass, bad < 0);
        EXPECT_EQ(wholePasses, bad < 0);
        for (const char* id : ids)
            doc.Element(id)->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::D, "M0,0L1,1");
    }
}

TEST(SourceCheckOfChanges, SeesElementsAddedOutsideTheHistory)
{
    HostedDocument doc{R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><g id="g"/></svg>)"};
    sw::CheckActiveSourceBeforeStep();
    // Added after the proof and without any NoteStepChanges, so no account of a step mentions this
    // rectangle.
    auto rect = wxlunasvg::SVGElement::create(doc.document.GetElementModel(), wxlunasvg::ElementID::Rect);
    rect->setAttribute(wxlunasvg::kSpecificityProgram, wxlunasvg::PropertyID::Width, "inf");
    doc.Element("g")->appendChild(std::move(rect));
    // The earlier proof must not be taken as still valid: the check before the next step has to
    // notice the new element and find its infinite width.
    EXPECT_THROW(sw::CheckActiveSourceBeforeStep(), swsvg::SvgNumericError);
}

}  // namespace
