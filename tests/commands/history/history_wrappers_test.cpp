// The wrappers the history puts around submitted commands: the style wrapper
// and the sprite entry and shared-symbol wrappers, with a fake sprite session.
#include <gtest/gtest.h>

#include <optional>

#include "HistoryTestSupport.h"
#include "commands/ColorizeCommand.h"
#include "commands/SpriteWrappers.h"
#include "common/paint/ColourAdjustment.h"
#include "commands/history/CommandHistory.h"
#include "svg/document/DocumentServices.h"

using historytest::Failure;
using historytest::HostedDocument;
using historytest::WhatOf;
using historytest::WriteAttributeCommand;

namespace {

// Element "a" starts with x="1", the value the tests expect back after an undo or a failed step.
const char kWrappedIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                            R"(<rect id="a" x="1" width="4" height="4"/></svg>)";
// Has an element "a" with the same attributes, so after a replacement a lookup by id would still
// succeed; what differs is the document, not the name.
const char kOtherIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16">)"
                          R"(<rect id="a" x="1" width="4" height="4"/></svg>)";

constexpr char kContextGone[] = "The sprite editing context is no longer available.";
constexpr char kProtected[] = "This sprite entry is protected and cannot be edited.";

// Carries just a name, by which a test can read from the session's list which state was applied
// and in what order.
struct FakeSpriteState : sw::SpriteStructureState {
    explicit FakeSpriteState(std::string n) : name(std::move(n)) {}
    std::string name;
};

// A sprite of two entries; the test's document is the workspace of entry 0.
class FakeSpriteSession : public sw::SpriteEditingSession {
public:
    // The shared pointer is built from an empty owner and a plain address, so it never deletes the
    // document, which must outlive the session. Entry 1 has no workspace.
    explicit FakeSpriteSession(qvSvgDocument& document)
        : workspace(std::shared_ptr<void>(), &document), workspaces{&document, nullptr}
    {
    }

    std::shared_ptr<qvSvgDocument> workspace;  // not owned
    // Keys, workspaces and editable flags belong together by index, so erasing a key shifts the
    // later ones against the other two lists.
    std::vector<sw::SpriteEntryKey> keys{101, 102};
    std::vector<qvSvgDocument*> workspaces;
    std::vector<bool> editable{true, true};
    bool viewAvailable = true;
    std::optional<std::size_t> sharedEntry;
    // All three start equal, which stands for a saved sprite; the first new revision is 6.
    std::uint64_t current = 5, saved = 5, counter = 5;
    int changes = 0;
    std::vector<std::string> restored;

    std::vector<sw::SpriteEntryKey> EntryKeys() const override { return keys; }
    // Finds the entry by the address of its workspace. The loop stops at the shorter list because
    // a test shortens the keys; a document that is no entry's workspace gives no index.
    std::optional<std::size_t> EntryIndexOf(const qvSvgDocument& document) const override
    {
        for (std::size_t i = 0; i < workspaces.size() && i < keys.size(); ++i)
            if (workspaces[i] == &document)
                return i;
        return std::nullopt;
    }
    // Shared editing opens an entry whose own flag is off. An empty sharedEntry equals no index,
    // and an index past the flags is refused in either case.
    bool IsEntryEditable(std::size_t index) const override
    {
        return index < editable.size() && (editable[index] || sharedEntry == index);
    }
    bool IsSharedEditingEntry(std::size_t index) const override { return sharedEntry == index; }
    // Hands out the one workspace whatever the index; a test swaps it to act as if the entry had
    // been given another.
    std::shared_ptr<qvSvgDocument> PrepareEntryWorkspace(std::size_t) override { return workspace; }
    bool IsEntryViewAvailable(std::size_t index) const override { return viewAvailable && index < keys.size(); }
    // Without a shared entry it refuses and leaves both states as they were. Otherwise it hands
    // out two states named for their side of the edit.
    bool CommitSharedSymbolEdit(std::shared_ptr<const sw::SpriteStructureState>& before,
                                std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error) override
    {
        if (!sharedEntry) {
            error = "Explicit shared-symbol editing is not active.";
            return false;
        }
        before = std::make_shared<FakeSpriteState>("before");
        after = std::make_shared<FakeSpriteState>("after");
        return true;
    }
    // Notes the name of each applied state, with "?" added when the inventory flag is off: "after"
    // without it is noted as "after?". The cast relies on the states being those
    // CommitSharedSymbolEdit made.
    bool RestoreStructureState(const std::shared_ptr<const sw::SpriteStructureState>& state, bool inventory,
                               std::string& error) override
    {
        if (!state) {
            error = "The sprite history state is missing.";
            return false;
        }
        restored.push_back(static_cast<const FakeSpriteState&>(*state).name + (inventory ? "" : "?"));
        ++changes;
        return true;
    }
    std::uint64_t CurrentRevision() const override { return current; }
    void SetCurrentRevision(std::uint64_t revision) override { current = revision; }
    // Counts up apart from the current revision, so going back by an undo does not make an old
    // number come up again for a new edit.
    std::uint64_t NewRevision() override { return ++counter; }
    void CountChange() override { ++changes; }
};

// The document is declared before the session because members are built in that order and the
// session is given its address. The constructor then puts the session into the host, where the
// history finds it.
struct SpriteFixture : ::testing::Test {
    HostedDocument doc{kWrappedIcon};
    std::shared_ptr<FakeSpriteSession> session = std::make_shared<FakeSpriteSession>(doc.document);
    sw::CommandHistory history;
    std::vector<std::string> log;

    SpriteFixture() { doc.host->session = session; }
    // Makes a command that writes x of "a" and notes its calls in the shared log, so an empty log
    // shows that it never ran.
    std::unique_ptr<sw::Command> Write(const char* name, const char* value, Failure failure = Failure::None)
    {
        return std::make_unique<WriteAttributeCommand>(doc, name, log, "a", "x", value, failure);
    }
};

TEST_F(SpriteFixture, AProtectedEntryTakesNoSubmission)
{
    session->editable[0] = false;
    EXPECT_EQ(WhatOf([&] { history.Submit(Write("p", "2")); }), kProtected);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(history.CanUndo());

    // A document that is no longer the workspace of its entry is refused too.
    session->editable[0] = true;
    // Now EntryIndexOf finds no entry for the document, though the entry itself is editable again.
    session->workspaces[0] = nullptr;
    EXPECT_EQ(WhatOf([&] { history.Submit(Write("p", "2")); }), kProtected);
    EXPECT_TRUE(log.empty());
}

// The session starts at 5, the two edits take it to 6 and 7, and 6 is marked as saved. The undo
// must set 6 again, so that the sprite counts as unchanged, and not draw a new number.
TEST_F(SpriteFixture, EntryEditsMoveTheRevisionAndUndoBackToTheSavedOne)
{
    history.Submit(Write("p", "2"));
    EXPECT_EQ(session->current, 6u);
    EXPECT_EQ(doc.document.GetChangeCount(), 0);  // the session counts instead
    session->saved = session->current;
    history.Submit(Write("q", "3"));
    EXPECT_NE(session->current, session->saved);
    history.Undo();
    EXPECT_EQ(session->current, session->saved);
    EXPECT_EQ(doc.Attribute("a", "x"), "2");
    history.Redo();
    // The redo returns to the number the edit had; a fresh one would be 8.
    EXPECT_EQ(session->current, 7u);
}

// A sprite entry's step is undone by the command itself (no record follows
// it between the entry and its workspace): a colour step keeps its texts.
TEST_F(SpriteFixture, AColourStepOfAnEntryUndoesByItsOwnTexts)
{
    history.Submit(std::make_unique<sw::ColorizeIconCommand>(doc.document.GetElementModel(), sw::kIconColorInvert));
    // The rectangle has no fill attribute and so paints in SVG's initial black, whose inverse is
    // white.
    EXPECT_EQ(doc.Attribute("a", "fill"), "#FFFFFF");
    history.Undo();
    // The undo has to take the attribute away again; writing black would look the same but change
    // the text.
    EXPECT_EQ(doc.Attribute("a", "fill"), "");
    history.Redo();
    EXPECT_EQ(doc.Attribute("a", "fill"), "#FFFFFF");
}

TEST_F(SpriteFixture, AGoneEntryRefusesUndoAndTheStepStays)
{
    history.Submit(Write("p", "2"));
    // The step was made for key 101. After this, position 0 holds key 102, so an index alone would
    // point at the wrong entry.
    session->keys.erase(session->keys.begin());
    EXPECT_EQ(WhatOf([&] { history.Undo(); }), kContextGone);
    // The refused undo leaves the step on the stack and its value in the document, so the two
    // still agree.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(doc.Attribute("a", "x"), "2");

    // A closed entry view counts as gone as well.
    session->keys = {101, 102};
    // The key is back, which shows that the open view is a condition of its own.
    session->viewAvailable = false;
    EXPECT_EQ(WhatOf([&] { history.Undo(); }), kContextGone);
    EXPECT_EQ(history.UndoCount(), 1u);
}

// The command throws a plain runtime error while it runs. The attribute, the revision and the
// stack must all be as before the submission.
TEST_F(SpriteFixture, AnyFailureInsideASessionIsUndone)
{
    EXPECT_EQ(WhatOf([&] { history.Submit(Write("p", "2", Failure::Runtime)); }), "something else went wrong");
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_EQ(session->current, session->saved);
    EXPECT_FALSE(history.CanUndo());
}

TEST_F(SpriteFixture, SharedSymbolEditsCarryTheSpriteStates)
{
    session->sharedEntry = 0;
    history.Submit(Write("p", "2"));
    // Every state a drawing step applies marks the icons it invalidated
    // stale ("?"): the consumers' thumbnails must follow the symbol.
    EXPECT_EQ(session->restored, (std::vector<std::string>{"after?"}));
    session->restored.clear();
    history.Undo();
    // The undo first applies the state it starts from and then the one it goes to; the redo below
    // does the same the other way round.
    EXPECT_EQ(session->restored, (std::vector<std::string>{"after?", "before?"}));
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    session->restored.clear();
    // Redo works from the recorded states even after shared editing ended.
    session->sharedEntry.reset();
    history.Redo();
    EXPECT_EQ(session->restored, (std::vector<std::string>{"before?", "after?"}));
    EXPECT_EQ(doc.Attribute("a", "x"), "2");
}

TEST(SpriteSharedGeometry, RefusesWhenItsContextIsGone)
{
    HostedDocument doc{kWrappedIcon};
    std::vector<std::string> log;
    auto session = std::make_shared<FakeSpriteSession>(doc.document);
    // Takes the workspace the session holds at the moment of the call, and this is what the second
    // case depends on.
    auto make = [&] {
        return sw::SpriteSharedGeometryCommand(session, 0, session->workspace,
                                               std::make_unique<WriteAttributeCommand>(doc, "p", log, "a", "x", "2"));
    };
    // Building the command without shared editing is allowed; the refusal comes from execute.
    sw::SpriteSharedGeometryCommand notShared = make();
    EXPECT_EQ(WhatOf([&] { notShared.execute(); }), "Explicit shared-symbol editing is no longer active.");

    session->sharedEntry = 0;
    sw::SpriteSharedGeometryCommand moved = make();
    // Swapped after the command was built, so the session's workspace is no longer the one the
    // command kept, although sharing is active.
    session->workspace = std::make_shared<qvSvgDocument>();
    EXPECT_EQ(WhatOf([&] { moved.execute(); }),
              "The shared symbol's retained editing workspace is no longer available.");
    // In both cases the refusal came before the wrapped command was run.
    EXPECT_TRUE(log.empty());
}

// Two steps and one undo leave one entry on each stack, so undo and redo can both be tried after
// the document is loaded anew.
TEST(AutomaticStyle, ARecordedDocumentThatWasReplacedIsRefused)
{
    HostedDocument doc{kWrappedIcon};
    sw::CommandHistory history;
    std::vector<std::string> log;
    history.Submit(std::make_unique<WriteAttributeCommand>(doc, "p", log, "a", "x", "2"));
    history.Submit(std::make_unique<WriteAttributeCommand>(doc, "q", log, "a", "y", "3"));
    history.Undo();
    ASSERT_TRUE(doc.document.LoadFromData(wxString::FromUTF8(kOtherIcon), wxString(), false));
    // Drops the notes of the steps above, so that anything found at the end was written by a
    // refused call.
    log.clear();
    EXPECT_EQ(WhatOf([&] { history.Undo(); }), "This operation belongs to a replaced SVG document. Its saved element "
                                               "pointers cannot be replayed safely.");
    EXPECT_EQ(WhatOf([&] { history.Redo(); }), "This operation belongs to a replaced SVG document. Reopen the icon "
                                               "before editing its earlier history.");
    EXPECT_TRUE(log.empty());  // no stale element pointer was touched
    // Neither refusal moves or drops an entry.
    EXPECT_EQ(history.UndoCount(), 1u);
    EXPECT_EQ(history.RedoCount(), 1u);
}

// Fails each preparation of the styles with a fixed message and no command, so the part of a step
// that follows the edit's own writes can be made to fail at will.
class RefusingStyleServices : public swsvg::DocumentServices {
public:
    bool PrepareCanonicalStyleReconciliation(qvSvgDocument&, std::unique_ptr<sw::Command>& command,
                                             swsvg::StyleDiagnostic& diagnostic, std::function<void()>) override
    {
        command.reset();
        diagnostic.message = "The embedded styles could not follow this edit.";
        return false;
    }
};

// A plain document's colour step keeps no texts of its own: when a later
// part of the step fails, its record takes the writes back.
TEST(AutomaticStyle, AColourStepThatFailsAfterItsWritesIsTakenBackByTheRecord)
{
    HostedDocument doc{kWrappedIcon};
    const std::string before = doc.document.GetSvgTextUtf8();
    // The services are installed for the whole process, not for this history, so they are taken
    // out again before the first check and later tests do not meet them.
    swsvg::InstallDocumentServices(std::make_unique<RefusingStyleServices>());
    sw::CommandHistory history;
    const std::string message = WhatOf([&] {
        history.Submit(std::make_unique<sw::ColorizeIconCommand>(doc.document.GetElementModel(), sw::kIconColorInvert));
    });
    swsvg::InstallDocumentServices(nullptr);
    EXPECT_EQ(message, "The embedded styles could not follow this edit.");
    EXPECT_EQ(doc.Attribute("a", "fill"), "");
    // The whole text is compared as well, since an empty fill alone would not show other leftovers
    // of the step.
    EXPECT_EQ(doc.document.GetSvgTextUtf8(), before);
    EXPECT_FALSE(history.CanUndo());
}

TEST(AutomaticStyle, AFailedStylePreparationUndoesTheEdit)
{
    HostedDocument doc{kWrappedIcon};
    swsvg::InstallDocumentServices(std::make_unique<RefusingStyleServices>());
    sw::CommandHistory history;
    std::vector<std::string> log;
    std::string message;
    try {
        history.Submit(std::make_unique<WriteAttributeCommand>(doc, "p", log, "a", "x", "2"));
    } catch (const swsvg::PreservationError& error) {
        message = error.what();
    }
    swsvg::InstallDocumentServices(nullptr);
    EXPECT_EQ(message, "The embedded styles could not follow this edit.");
    EXPECT_EQ(doc.Attribute("a", "x"), "1");
    EXPECT_FALSE(history.CanUndo());
}

}  // namespace
