// The editing session of an open sprite: its creation, workspaces built on
// first use, and edits submitted through the history that compose into the
// saved text byte for byte outside the edited icon, with undo and redo
// moving the modified state.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/core/Command.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/EnginePasteProbe.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

using swsprite::Session;

namespace {

// Icons a and c share the gradient sg, and c also uses the class ink, while b refers to its own
// path by id. The comment, the indentation and the double space in b's tag are there to show that
// text outside an edit is kept as written.
std::string ThreeIcons()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
           "  <!-- kept as written -->\n"
           "  <style>.ink { fill: #123456; }</style>\n"
           "  <defs><linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/>"
           "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient></defs>\n"
           "  <symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" d=\"M0 0L10 10\"/></symbol>\n"
           "  <symbol id=\"b\"  viewBox=\"0 0 24 24\"><path id=\"dot\" d=\"M2 2h4v4z\"/><use href=\"#dot\" x=\"8\"/>"
           "</symbol>\n"
           "  <symbol id=\"c\" viewBox=\"0 0 24 24\"><path class=\"ink\" fill=\"url(#sg)\" d=\"M1 1L20 20\"/></symbol>\n"
           "</svg>\n";
}

// The host the history asks for the active document and its session.
class SessionHost : public sw::EditorHost {
public:
    // Not owned: a test points it at a workspace that the session or a local pointer keeps alive,
    // and clears it before that workspace goes.
    qvSvgDocument* active = nullptr;
    std::shared_ptr<Session> session;
    qvSvgDocument* ActiveDocument() override { return active; }
    std::shared_ptr<sw::SpriteEditingSession> SpriteSessionOf(const qvSvgDocument& document) override
    {
        // Both conditions must hold: a session is set, and it knows the document as the workspace
        // of one of its entries.
        return session && session->EntryIndexOf(document) ? session : nullptr;
    }
};

// Rewrites the path data of the first path of a workspace.
class SetPathData : public sw::Command {
public:
    SetPathData(qvSvgDocument& document, std::string data) : m_document(document), m_data(std::move(data)) {}
    // The old data is read at each execution, in the same pass that writes the new data, so undo
    // returns to what stood there just before.
    void execute() override { Write(m_data, &m_previous); }
    // Passes no place for the old data, so m_previous is not overwritten while it is being written
    // back.
    void undo() override { Write(m_previous, nullptr); }
    void refresh() override {}

private:
    // Serves both directions, so execute and undo pick their element by the same search and end
    // with the same layout update. The search finds the same element as long as the document's
    // order has not changed in between.
    void Write(const std::string& data, std::string* previous)
    {
        for (wxlunasvg::SVGElement* element : m_document.GetElements())
            if (element->hasAttribute("d")) {
                if (previous)
                    *previous = element->getAttribute("d");
                element->setAttribute("d", data);
                // The attribute alone has changed so far; the layout is brought in line with it
                // before control returns to the history.
                m_document.GetElementModel()->updateLayout();
                return;
            }
        // Reached only when no element has a d attribute. FAIL returns from the function, which is
        // why it has to stand in one that returns void.
        FAIL() << "no path in the workspace";
    }

    // A reference, so the document has to outlive every history that still holds this command.
    qvSvgDocument& m_document;
    std::string m_data;
    std::string m_previous;
};

// Keeps the carrier document and its session together, so a test that holds this holds both alive.
struct OpenSprite {
    std::unique_ptr<qvSvgDocument> carrier;
    std::shared_ptr<Session> session;
};

// Uses EXPECT instead of ASSERT, because a function that returns a value cannot use the fatal
// form. On failure the session stays null, so callers assert on it before they use it.
OpenSprite Open(const std::string& text)
{
    OpenSprite open;
    wxString error;
    bool isSprite = false;
    // The sprite comes from the text argument; the path supplies the name, and the carrier later
    // reports "icons.svg" from it.
    open.carrier = Session::Create(sw::FromUtf8(text), "/tmp/icons.svg", &error, &isSprite);
    EXPECT_TRUE(isSprite);
    EXPECT_TRUE(open.carrier) << error;
    if (open.carrier)
        open.session = std::dynamic_pointer_cast<Session>(open.carrier->GetSpriteSession());
    return open;
}

// Installs a host for the length of each test, so that the history can find the active document
// and its session.
class SpriteSessionEdits : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto host = std::make_unique<SessionHost>();
        // Taken before ownership moves to the editor, so tests can still set the host's members.
        m_host = host.get();
        m_previous = sw::InstallEditorHost(std::move(host));
    }
    // Runs after a fatal assertion in the test body too, so the earlier host comes back and no
    // test leaves its own installed for the next.
    void TearDown() override { sw::InstallEditorHost(std::move(m_previous)); }

    SessionHost* m_host = nullptr;
    std::unique_ptr<sw::EditorHost> m_previous;
};

}  // namespace

// Options/DecimalPrecision of -1 turns the session's rounding off: a sprite
// whose paths carry more decimals opens unmodified and, with every icon's
// workspace built, gives its text back byte for byte; at 0 the same sprite
// opens rounded.
TEST(SpriteSession, ANegativePrecisionLeavesTheSpriteAsItIs)
{
    // The coordinates carry two or three decimals, such as 6.41 and 3.125, so rounding to whole
    // numbers has to alter the text.
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
        "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M5,6.41L6.41,5L17,15.59ZM1.25,1.25L2.5,2.5L1,3Z\"/></symbol>\n"
        "<symbol id=\"b\" viewBox=\"0 0 24 24\"><path d=\"M19,6.41L17.59,5L12,10.59ZM3.125,3L4,4.375L3,5Z\"/></symbol>\n"
        "</svg>\n";
    // The settings are shared by the whole process, so the values found here are put back after
    // the loop.
    const sw::Settings saved = sw::CurrentSettings();
    for (const int precision : {-1, 0}) {
        sw::Settings settings = saved;
        settings.decimalPrecision = precision;
        // The same precision goes into the current settings and into Create's last argument, so
        // the two agree during opening and while workspaces are built.
        sw::SetCurrentSettings(settings);
        wxString error;
        bool isSprite = false;
        std::unique_ptr<qvSvgDocument> carrier =
            Session::Create(sw::FromUtf8(text), "/tmp/icons.svg", &error, &isSprite, precision);
        ASSERT_TRUE(carrier) << error;
        const auto session = std::dynamic_pointer_cast<Session>(carrier->GetSpriteSession());
        ASSERT_TRUE(session);
        // Builds every workspace before the text is read, to show that building one does not by
        // itself rewrite its icon.
        for (std::size_t i = 0; i < session->EntryCount(); ++i)
            ASSERT_TRUE(session->PrepareEntryWorkspace(i)) << i;
        const std::string out = sw::ToUtf8(session->EffectiveSource(&error));
        if (precision < 0) {
            EXPECT_FALSE(carrier->IsModified());
            EXPECT_EQ(out, text);
        } else {
            // No command has run, yet the sprite counts as modified: rounding took place while it
            // was opened, and its text no longer equals what was read.
            EXPECT_TRUE(carrier->IsModified());
            EXPECT_NE(out, text);
        }
    }
    sw::SetCurrentSettings(saved);
}

TEST(SpriteSession, CreateNumbersEntriesAndBuildsOnlyTheFirstWorkspace)
{
    OpenSprite open = Open(ThreeIcons());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    // Keys count from 1 while indexes count from 0, so index 0 has key 1 and index 2 has key 3.
    EXPECT_EQ(session.EntryKeys(), (std::vector<sw::SpriteEntryKey>{1, 2, 3}));
    // Index 3 is one past the last icon. It yields 0, which cannot be mistaken for an icon here
    // because the keys given out start at 1.
    EXPECT_EQ(session.EntryIdentity(3), 0u);
    // Opening builds the first workspace; the other two slots stay empty until
    // PrepareEntryWorkspace asks for them.
    EXPECT_TRUE(session.entryWorkspaces[0]);
    EXPECT_FALSE(session.entryWorkspaces[1]);
    EXPECT_FALSE(session.entryWorkspaces[2]);
    // Building that first workspace is not an edit, so the carrier stays unmodified and the text
    // comes back as it was read.
    EXPECT_FALSE(open.carrier->IsModified());
    EXPECT_EQ(open.carrier->GetFileName(), "icons.svg");
    EXPECT_EQ(session.EffectiveSource(nullptr), sw::FromUtf8(ThreeIcons()));
    // The same workspace comes back on every request.
    const std::shared_ptr<qvSvgDocument> first = session.PrepareEntryWorkspace(1);
    // Compares pointers, not content: a second request that built a new document would lose edits
    // held in the first.
    EXPECT_EQ(session.PrepareEntryWorkspace(1), first);
    wxString error;
    // The index is again one past the end. The call returns null and explains why in the message
    // instead of throwing.
    EXPECT_FALSE(session.PrepareEntryWorkspace(3, &error));
    EXPECT_EQ(error, "The requested sprite entry no longer exists.");
}

TEST(SpriteSession, EmptySpriteHasACarrierAndABlankWorkspace)
{
    // A sprite element with no symbols still opens. The carrier falls back to 32 by 32, and index
    // 0 yields a blank 24 by 24 workspace although there is no entry behind it.
    OpenSprite open = Open("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"></svg>");
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    EXPECT_EQ(open.carrier->GetWidth(), 32.f);
    EXPECT_EQ(open.carrier->GetHeight(), 32.f);
    const std::shared_ptr<qvSvgDocument> workspace = session.PrepareEntryWorkspace(0);
    ASSERT_TRUE(workspace);
    EXPECT_EQ(workspace->GetWidth(), 24.f);
    EXPECT_EQ(workspace->GetHeight(), 24.f);
    // The blank workspace is for show only: each query about index 0 answers no, and the reason
    // names the missing entry.
    EXPECT_FALSE(session.IsEntryEditable(0));
    EXPECT_FALSE(session.CanProjectEntry(0));
    EXPECT_FALSE(session.IsSharedEditingEntry(0));
    EXPECT_FALSE(session.IsSharedEditingActive());
    EXPECT_EQ(session.EntryUnavailableReason(0), "This sprite has no editable entry.");
    EXPECT_FALSE(session.RequestEntryActivation(0)) << "no handler installed";
    session.SetCanvasSessionCallback([](std::size_t) { return true; });
    EXPECT_TRUE(session.RequestEntryActivation(0));
    // The handler would accept any index, so this refusal comes from the session's own range
    // check. Index 0 passes above even though the sprite is empty.
    EXPECT_FALSE(session.RequestEntryActivation(1));
}

TEST(SpriteSession, PlainIconsAndBrokenSpritesAreToldApart)
{
    // Neither input counts as a sprite, and neither is worth a message: one is a valid icon
    // without the sprite marker, the other is not XML at all.
    const struct {
        const char* text;
        bool sprite;
        bool hasMessage;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 4 4\"><path d=\"M0 0h1\"/></svg>", false, false},
        {"not xml", false, false},
    };
    for (const auto& c : cases) {
        // Both outputs start with the opposite of what is expected, so the checks pass only if
        // Create resets them even when it returns null.
        wxString error = "stale";
        bool isSprite = true;
        EXPECT_FALSE(Session::Create(c.text, wxString(), &error, &isSprite)) << c.text;
        EXPECT_EQ(isSprite, c.sprite) << c.text;
        EXPECT_EQ(!error.empty(), c.hasMessage) << c.text << ": " << error;
    }
}

TEST_F(SpriteSessionEdits, OneEditedIconSavesAloneAndUndoRedoMoveTheModifiedState)
{
    const std::string text = ThreeIcons();
    // Each icon gets a freshly opened sprite, so an edit to one cannot show up in the comparison
    // for the next.
    for (std::size_t k = 0; k < 3; ++k) {
        OpenSprite open = Open(text);
        ASSERT_TRUE(open.session);
        Session& session = *open.session;
        // Plays the part of the canvas: it makes the requested entry active and reports success.
        // The session is captured by reference, which holds because open outlives the calls.
        session.SetCanvasSessionCallback([&session](std::size_t index) {
            session.SetActiveEntry(index);
            return true;
        });
        const std::shared_ptr<qvSvgDocument> workspace = session.PrepareEntryWorkspace(k);
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(session.IsEntryEditable(k)) << session.EntryUnavailableReason(k);
        // The host must know the workspace and the session before Submit, since the history asks
        // it for both.
        m_host->active = workspace.get();
        m_host->session = open.session;

        sw::CommandHistory history;
        history.Submit(std::make_unique<SetPathData>(*workspace, "M3 3L7 7"));
        EXPECT_TRUE(workspace->IsModified()) << k;
        wxString error;
        const std::string saved = sw::ToUtf8(session.EffectiveSource(&error));
        ASSERT_FALSE(saved.empty()) << k << ": " << error;
        // Only icon k's element differs.
        const std::string heads[] = {"<symbol id=\"a\"", "<symbol id=\"b\"", "<symbol id=\"c\""};
        const std::size_t start = text.find(heads[k]);
        // The 9 is the length of "</symbol>", so end lies just past the closing tag and tail
        // counts the bytes that must survive after it.
        const std::size_t end = text.find("</symbol>", start) + 9;
        const std::size_t tail = text.size() - end;
        // Without this check a short result would make the subtraction below wrap around.
        ASSERT_GT(saved.size(), tail);
        EXPECT_EQ(saved.substr(0, start), text.substr(0, start)) << k;
        EXPECT_EQ(saved.substr(saved.size() - tail), text.substr(end)) << k;
        EXPECT_NE(saved.find("M3 3L7 7"), std::string::npos) << saved;
        // A separate source reads the saved text from scratch, so the ids and their order are
        // checked against the text alone and not against state the session keeps.
        swsprite::Source reloaded;
        ASSERT_EQ(reloaded.Load(sw::FromUtf8(saved)), swsprite::Source::LoadResult::Loaded);
        ASSERT_EQ(reloaded.Entries().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(reloaded.Entries()[i].id, session.Entries()[i].id);

        // Saved, then undone: modified again until redone.
        workspace->MarkSaved();
        // MarkSaved moves the clean point to the edited state. From here undo leads away from it
        // and marks the workspace modified, and redo leads back to it, even though the undone text
        // equals the sprite as opened.
        EXPECT_FALSE(workspace->IsModified());
        history.Undo();
        EXPECT_TRUE(workspace->IsModified());
        EXPECT_EQ(session.EffectiveSource(nullptr), sw::FromUtf8(text)) << k;
        history.Redo();
        EXPECT_FALSE(workspace->IsModified());
        EXPECT_EQ(sw::ToUtf8(session.EffectiveSource(nullptr)), saved);
        history.Undo();
        m_host->active = nullptr;
    }
}

// An icon whose classes no rule can match, and one recoloured through plain
// style declarations, take an edit: the saved sprite loads with both still
// editable, keeps the classes and the colour, and undo gives it back.
TEST_F(SpriteSessionEdits, ClassedAndRecolouredIconsTakeEdits)
{
    // There is no style element, so the classes on the first icon match nothing. The second icon
    // takes its colour from a style attribute on the path. Neither may count as a reason to
    // protect the icon.
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
        "<symbol class=\"lucide lucide-a\" fill=\"none\" stroke=\"currentColor\" stroke-width=\"2\" id=\"a\" "
        "viewBox=\"0 0 24 24\"><path class=\"p\" d=\"M5 3 2 6\"/></symbol>\n"
        "<symbol fill=\"none\" stroke=\"currentColor\" id=\"b\" viewBox=\"0 0 24 24\"><path d=\"m22 6-3-3\" "
        "style=\"stroke:#7B1FA2;\"/></symbol>\n"
        "</svg>\n";
    for (std::size_t k = 0; k < 2; ++k) {
        OpenSprite open = Open(text);
        ASSERT_TRUE(open.session);
        Session& session = *open.session;
        session.SetCanvasSessionCallback([&session](std::size_t index) {
            session.SetActiveEntry(index);
            return true;
        });
        const std::shared_ptr<qvSvgDocument> workspace = session.PrepareEntryWorkspace(k);
        ASSERT_TRUE(workspace);
        ASSERT_TRUE(session.IsEntryEditable(k)) << session.EntryUnavailableReason(k);
        m_host->active = workspace.get();
        m_host->session = open.session;
        sw::CommandHistory history;
        history.Submit(std::make_unique<SetPathData>(*workspace, "M3 3L7 7"));
        wxString error;
        const std::string saved = sw::ToUtf8(session.EffectiveSource(&error));
        ASSERT_FALSE(saved.empty()) << k << ": " << error;
        EXPECT_NE(saved.find("M3 3L7 7"), std::string::npos) << saved;
        // Checked whichever icon was edited, so these two lines cover both cases: the edited icon
        // keeps its own class or colour, and the untouched one is not disturbed.
        EXPECT_NE(saved.find("lucide lucide-a"), std::string::npos) << saved;
        EXPECT_NE(saved.find("#7B1FA2"), std::string::npos) << saved;
        swsprite::Source reloaded;
        ASSERT_EQ(reloaded.Load(sw::FromUtf8(saved)), swsprite::Source::LoadResult::Loaded);
        ASSERT_EQ(reloaded.Entries().size(), 2u);
        // Looks at both entries after reloading: writing an edited icon must not add anything that
        // would protect it, or its neighbour, the next time the sprite is opened.
        for (const swsprite::Entry& entry : reloaded.Entries())
            EXPECT_TRUE(entry.editable) << k << " " << entry.id << ": " << entry.reason << "\n" << saved;
        history.Undo();
        EXPECT_EQ(sw::ToUtf8(session.EffectiveSource(nullptr)), text) << k;
        m_host->active = nullptr;
    }
}

TEST_F(SpriteSessionEdits, UndoBackToTheOpenedStateMakesTheSpriteClean)
{
    OpenSprite open = Open(ThreeIcons());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    session.SetCanvasSessionCallback([](std::size_t) { return true; });
    const std::shared_ptr<qvSvgDocument> workspace = session.PrepareEntryWorkspace(0);
    m_host->active = workspace.get();
    m_host->session = open.session;
    sw::CommandHistory history;
    history.Submit(std::make_unique<SetPathData>(*workspace, "M4 4L8 8"));
    // The edit was made in a workspace, but the carrier reports it too, since it stands for the
    // sprite as a whole.
    EXPECT_TRUE(open.carrier->IsModified());
    history.Undo();
    // With nothing saved in between, the clean point is still the state at opening, so one undo
    // reaches it.
    EXPECT_FALSE(open.carrier->IsModified());
    EXPECT_EQ(session.EffectiveSource(nullptr), sw::FromUtf8(ThreeIcons()));

    // A document that is no (longer an) entry's workspace is protected.
    qvSvgDocument stray;
    ASSERT_TRUE(stray.New("x", 8, 8, false, false));
    // The stray document claims entry 0, but the session already has another document as that
    // entry's workspace. The claim alone must not make it editable.
    stray.AttachSpriteWorkspace(open.session, 0);
    m_host->active = &stray;
    try {
        // Submit is expected to throw before it returns, so reaching the next line is itself the
        // failure.
        history.Submit(std::make_unique<SetPathData>(stray, "M0 0"));
        ADD_FAILURE() << "a stray document was edited as a sprite entry";
    } catch (const swsvg::PreservationError& e) {
        EXPECT_STREQ(e.what(), "This sprite entry is protected and cannot be edited.");
    }
    m_host->active = nullptr;
}

namespace {

// Wraps ManageEntries in the callback shape that the history expects, so the history decides when
// the change is prepared. The request is copied into the callback; the session is held by
// reference and must outlive it.
sw::CommandHistory::PrepareSpriteStates Manage(Session& session, swsprite::StructureRequest request)
{
    return [&session, request](std::shared_ptr<const sw::SpriteStructureState>& before,
                               std::shared_ptr<const sw::SpriteStructureState>& after, std::string& error) {
        // ManageEntries fills pointers to the session's own state type, and a reference to one
        // kind of shared_ptr cannot bind to another. The results therefore land in locals first
        // and are converted by the assignments below.
        std::shared_ptr<Session::StructureState> b;
        std::shared_ptr<Session::StructureState> a;
        wxString message;
        const bool ok = session.ManageEntries(request, b, a, &message);
        // Set on success as well, so a message left from an earlier call does not linger.
        error = sw::ToUtf8(message);
        before = b;
        after = a;
        return ok;
    };
}

swsprite::StructureRequest Request(swsprite::StructureKind kind, std::size_t index, std::size_t target)
{
    swsprite::StructureRequest request;
    // The request stores its kind as a plain 32-bit integer, so the enum value needs an explicit
    // cast.
    request.kind = static_cast<std::int32_t>(kind);
    request.index = index;
    request.target = target;
    return request;
}

}  // namespace

TEST_F(SpriteSessionEdits, StructureChangesAreOneStepThatUndoAndRedoRestoreExactly)
{
    OpenSprite open = Open(ThreeIcons());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    session.SetCanvasSessionCallback([](std::size_t) { return true; });
    // Only the plain pointer is kept here; the session holds its own share of the workspace in
    // entryWorkspaces.
    m_host->active = session.PrepareEntryWorkspace(0).get();
    m_host->session = open.session;
    sw::CommandHistory history;
    std::string error;

    // A move to the place the icon has records nothing.
    EXPECT_FALSE(history.SubmitSpriteStructureChange(
        open.session, Manage(session, Request(swsprite::StructureKind::Move, 1, 1)), error));
    // Moving index 1 to index 1 changes nothing, so it is refused with a message, and no empty
    // step appears in the undo list.
    EXPECT_EQ(error, "The sprite is already in the requested state.");
    EXPECT_FALSE(history.CanUndo());

    // An open transaction refuses before anything is prepared.
    ASSERT_TRUE(history.BeginTransaction("t", "T"));
    // Set only if the history runs the callback, which tells an early refusal from one made after
    // the work was prepared.
    bool prepared = false;
    EXPECT_FALSE(history.SubmitSpriteStructureChange(
        open.session,
        [&prepared](std::shared_ptr<const sw::SpriteStructureState>&, std::shared_ptr<const sw::SpriteStructureState>&,
                    std::string&) { return prepared = true; },
        error));
    EXPECT_EQ(error, "Finish the current editing transaction before changing sprite icons.");
    EXPECT_FALSE(prepared);
    // The transaction has to end here, or the real move below would be refused for the same
    // reason.
    ASSERT_TRUE(history.RollbackTransaction("t"));

    const wxString original = session.EffectiveSource(nullptr);
    const std::vector<sw::SpriteEntryKey> keys = session.EntryKeys();
    // Moving index 0 to index 2 turns a, b, c into b, c, a.
    ASSERT_TRUE(history.SubmitSpriteStructureChange(
        open.session, Manage(session, Request(swsprite::StructureKind::Move, 0, 2)), error))
        << error;
    EXPECT_EQ(history.UndoCount(), 1u);
    const wxString moved = session.EffectiveSource(nullptr);
    EXPECT_NE(moved, original);
    EXPECT_EQ(session.Entries()[2].id, "a");
    // Keys travel with their icons: 1, 2, 3 becomes 2, 3, 1. An icon can thus be followed across a
    // move even though its index changed.
    EXPECT_EQ(session.EntryKeys(), (std::vector<sw::SpriteEntryKey>{keys[1], keys[2], keys[0]}));
    EXPECT_TRUE(open.carrier->IsModified());

    history.Undo();
    // Text, keys and the modified state all return together, so the whole move is undone as one
    // step.
    EXPECT_EQ(session.EffectiveSource(nullptr), original);
    EXPECT_EQ(session.EntryKeys(), keys);
    EXPECT_FALSE(open.carrier->IsModified());
    history.Redo();
    EXPECT_EQ(session.EffectiveSource(nullptr), moved);
    EXPECT_EQ(session.Entries()[2].id, "a");
    m_host->active = nullptr;
}

TEST_F(SpriteSessionEdits, UndoingADuplicateGivesBackTheWorkspacesWithTheirPendingEdits)
{
    OpenSprite open = Open(ThreeIcons());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    session.SetCanvasSessionCallback([](std::size_t) { return true; });
    const std::shared_ptr<qvSvgDocument> first = session.PrepareEntryWorkspace(0);
    m_host->active = first.get();
    m_host->session = open.session;
    sw::CommandHistory history;
    // Leaves an edit that exists only in the first workspace when the structure change arrives.
    history.Submit(std::make_unique<SetPathData>(*first, "M5 5L6 6"));
    // Entry 2 gets a workspace without an edit, so the undo is tested for a touched and an
    // untouched one; entry 1 is not built here.
    const std::shared_ptr<qvSvgDocument> third = session.PrepareEntryWorkspace(2);
    // Both texts are taken after the edit and before the duplicate, since that is the state the
    // undo has to reach.
    const wxString pending = first->GetSvgText();
    const wxString withEdit = session.EffectiveSource(nullptr);

    std::string error;
    ASSERT_TRUE(history.SubmitSpriteStructureChange(
        open.session, Manage(session, Request(swsprite::StructureKind::Duplicate, 0, swsprite::kNoIndex)), error))
        << error;
    ASSERT_EQ(session.EntryCount(), 4u);
    // The copy is a new entry with a fresh identity; the edit went into the
    // sprite text and stays there.
    EXPECT_EQ(session.EntryKeys().size(), 4u);
    // The duplicate is made from the sprite with its pending edit included, so that edit must not
    // be lost.
    EXPECT_NE(sw::ToUtf8(session.EffectiveSource(nullptr)).find("M5 5L6 6"), std::string::npos);

    history.Undo();
    ASSERT_EQ(session.EntryCount(), 3u);
    // The very same documents must come back, not equal copies: the earlier path command still
    // refers to the first one, and a further undo would write to it.
    EXPECT_EQ(session.entryWorkspaces[0], first);
    EXPECT_EQ(session.entryWorkspaces[2], third);
    EXPECT_EQ(first->GetSvgText(), pending);
    EXPECT_EQ(session.EffectiveSource(nullptr), withEdit);
    m_host->active = nullptr;
}

TEST(SpritePasteProbe, TheEngineProjectsTheOneIconOfAPasteSprite)
{
    swsprite::EnginePasteProbe probe;
    // One symbol is accepted, two are refused. The message is compared in both cases.
    const struct {
        const char* name;
        std::string sprite;
        bool ok;
        const char* message;
    } cases[] = {
        {"one icon",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"><symbol id=\"p\" viewBox=\"0 0 8 8\">"
         "<path d=\"M0 0h4v4z\"/></symbol></svg>",
         true, ""},
        {"two icons",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"><symbol id=\"p\" viewBox=\"0 0 8 8\"/>"
         "<symbol id=\"q\" viewBox=\"0 0 8 8\"/></svg>",
         false, "The inserted SVG must form exactly one sprite icon."},
    };
    for (const auto& c : cases) {
        std::string projected;
        // Starts with leftover text, so the accepted case passes only if the probe clears the
        // message.
        std::string message = "stale";
        EXPECT_EQ(probe.ProjectSingleEntry(c.sprite, projected, message), c.ok) << c.name;
        EXPECT_EQ(message, c.message) << c.name;
        if (c.ok) {
            // The projected text must carry the icon's drawing and its viewBox, so the icon keeps
            // its coordinate system once it stands alone.
            EXPECT_NE(projected.find("<path d=\"M0 0h4v4z\""), std::string::npos) << projected;
            EXPECT_NE(projected.find("viewBox=\"0 0 8 8\""), std::string::npos) << projected;
        }
    }
}

TEST_F(SpriteSessionEdits, SharedGradientAndStyleEditsAreOneStepForEveryUser)
{
    OpenSprite open = Open(ThreeIcons());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    session.SetCanvasSessionCallback([](std::size_t) { return true; });
    const std::shared_ptr<qvSvgDocument> first = session.PrepareEntryWorkspace(0);
    m_host->active = first.get();
    m_host->session = open.session;
    sw::CommandHistory history;
    std::string error;

    const std::vector<swsprite::SharedResource> gradients = session.CommittedSource().SharedGradientUsers();
    // Two icons use sg, yet it is listed once: the list goes by resource, not by use.
    ASSERT_EQ(gradients.size(), 1u);
    ASSERT_EQ(gradients[0].id, "sg");
    const std::string markup = sw::ToUtf8(gradients[0].markup);
    // Handing back the markup unchanged is refused, like a move to the same place, and leaves no
    // step to undo.
    EXPECT_FALSE(history.SubmitSharedGradientEdit(open.session, "sg", markup, error));
    EXPECT_EQ(error, "The shared gradient is already in the requested state.");
    EXPECT_FALSE(history.CanUndo());

    const wxString original = session.EffectiveSource(nullptr);
    std::string green = markup;
    // Replaces the three letters of the first stop's colour and leaves the rest of the markup
    // alone, so the edit differs from the original in one value.
    green.replace(green.find("red"), 3, "green");
    ASSERT_TRUE(history.SubmitSharedGradientEdit(open.session, "sg", green, error)) << error;
    EXPECT_EQ(history.UndoCount(), 1u);
    // Every workspace is rebuilt from the new text: the icon shows the change.
    EXPECT_FALSE(session.entryWorkspaces[0]);
    // The slot was emptied by the edit, so this request builds a document from the changed text.
    // The old one lives on through first.
    const std::shared_ptr<qvSvgDocument> rebuilt = session.PrepareEntryWorkspace(0);
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(sw::ToUtf8(rebuilt->GetSvgText()).find("green"), std::string::npos);
    const wxString changed = session.EffectiveSource(nullptr);
    EXPECT_NE(sw::ToUtf8(changed).find("stop-color=\"green\""), std::string::npos);

    history.Undo();
    EXPECT_EQ(session.EffectiveSource(nullptr), original);
    // Undo puts the old workspace object back into its slot, and the redo below does the same with
    // the rebuilt one, so neither is built a second time.
    EXPECT_EQ(session.entryWorkspaces[0], first);
    EXPECT_FALSE(open.carrier->IsModified());
    history.Redo();
    EXPECT_EQ(session.EffectiveSource(nullptr), changed);
    EXPECT_EQ(session.entryWorkspaces[0], rebuilt);

    // The host still points at the old first workspace, which the redo has replaced. It has to
    // follow, because the history accepts shared edits only for the session of the active
    // document.
    m_host->active = session.entryWorkspaces[0].get();
    EXPECT_FALSE(history.SubmitSharedStyleEdit(open.session, "ink", "fill: #123456;", error));
    EXPECT_EQ(error, "The shared CSS class is unchanged.") << "the engine says so first";
    ASSERT_TRUE(history.SubmitSharedStyleEdit(open.session, "ink", "fill: #654321;", error)) << error;
    // Only the declarations inside the braces change; the selector and the spacing around them
    // stay as in the sprite.
    EXPECT_NE(sw::ToUtf8(session.EffectiveSource(nullptr)).find(".ink { fill: #654321; }"), std::string::npos)
        << sw::ToUtf8(session.EffectiveSource(nullptr));

    // Not the session of the active document: refused before anything runs.
    m_host->active = nullptr;
    // The declarations would be a real change, so the refusal can only come from the missing
    // active document.
    EXPECT_FALSE(history.SubmitSharedStyleEdit(open.session, "ink", "fill: #000000;", error));
    EXPECT_EQ(error, "Finish the current editing transaction before changing shared resources.");
}

// An icon drawn through a nested viewport whose workspace cannot keep the
// viewport's identity is refused by name, as a protected entry, not thrown.
TEST(SpriteSession, ANestedViewportThatCannotBeEditedIsRefusedByName)
{
    // The second icon draws through an inner svg element that scales a 40 by 40 viewBox into 20 by
    // 20 units and has no id of its own. The plain icon is there for contrast.
    const std::vector<swsprite::StandaloneIconInput> icons = {
        {wxS("plain"), wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2h8v8z\"/></svg>")},
        {wxS("nested"), wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                            "<svg x=\"2\" y=\"2\" width=\"20\" height=\"20\" viewBox=\"0 0 40 40\"><circle cx=\"20\" "
                            "cy=\"20\" r=\"14\" fill=\"none\" stroke=\"#000\" stroke-width=\"3\" "
                            "stroke-dasharray=\"6 3 1\"/></svg></svg>")},
    };
    wxString created, error;
    std::size_t failed = 0;
    // On failure the index of the offending icon goes into failed, and the message uses it.
    ASSERT_TRUE(swsprite::Source::CreateFromIcons(wxS("Nested"), icons, created, failed, &error))
        << "icon " << failed << ": " << error;
    OpenSprite open = Open(sw::ToUtf8(created));
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    ASSERT_EQ(session.EntryCount(), 2u);
    std::shared_ptr<qvSvgDocument> workspace;
    // The assignment sits inside the macro so that an exception from building the workspace is
    // reported as a failure of this line.
    EXPECT_NO_THROW(workspace = session.PrepareEntryWorkspace(1, &error));
    // Protected does not mean absent: the icon still gets a workspace to show, and only editing it
    // is refused.
    EXPECT_TRUE(workspace) << error;
    EXPECT_FALSE(session.IsEntryEditable(1));
    EXPECT_EQ(session.EntryUnavailableReason(1), "Nested sprite viewports must retain unique SVG IDs.");

    // As the first icon, whose workspace opening the sprite builds.
    ASSERT_TRUE(swsprite::Source::CreateFromIcons(wxS("Nested"), {icons[1], icons[0]}, created, failed, &error))
        << "icon " << failed << ": " << error;
    OpenSprite first;
    // Opening builds the workspace of entry 0, so an exception raised for the nested icon would
    // keep the whole sprite from opening.
    EXPECT_NO_THROW(first = Open(sw::ToUtf8(created)));
    ASSERT_TRUE(first.session);
    EXPECT_EQ(first.session->EntryUnavailableReason(0), "Nested sprite viewports must retain unique SVG IDs.");
    // The protection stays with the one icon; the plain icon beside it can still be edited.
    EXPECT_TRUE(first.session->IsEntryEditable(1));
}
