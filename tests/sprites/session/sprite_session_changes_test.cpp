// Whole-sprite changes of a session: shared-symbol editing with its drawing
// steps through the history, replacements prepared as two states, sprite and
// icon properties and resizing, and the inventory questions asked of the
// sprite with its pending edits.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "commands/EditorHost.h"
#include "commands/core/Command.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextConversion.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

using swsprite::Session;
using ChangeState = std::shared_ptr<Session::StructureState>;

namespace {

// Icon "a" is drawn by "b" through a use; "c" stands apart.
std::string ChangesSprite()
{
    return "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
           "  <title>Set</title>\n"
           "  <symbol id=\"a\" viewBox=\"0 0 24 24\"><title>Base</title><path d=\"M0 0L9 9\"/></symbol>\n"
           "  <symbol id=\"b\" viewBox=\"0 0 24 24\"><use href=\"#a\"/></symbol>\n"
           "  <symbol id=\"c\" viewBox=\"0 0 24 24\"><path d=\"M1 1L5 5\"/></symbol>\n"
           "</svg>\n";
}

class ChangesHost : public sw::EditorHost {
public:
    qvSvgDocument* active = nullptr;
    std::shared_ptr<Session> session;
    qvSvgDocument* ActiveDocument() override { return active; }
    std::shared_ptr<sw::SpriteEditingSession> SpriteSessionOf(const qvSvgDocument& document) override
    {
        return session && session->EntryIndexOf(document) ? session : nullptr;
    }
};

class SetFirstPath : public sw::Command {
public:
    SetFirstPath(qvSvgDocument& document, std::string data) : m_document(document), m_data(std::move(data)) {}
    void execute() override { Write(m_data, &m_previous); }
    void undo() override { Write(m_previous, nullptr); }
    void refresh() override {}

private:
    void Write(const std::string& data, std::string* previous)
    {
        for (wxlunasvg::SVGElement* element : m_document.GetElements())
            if (element->hasAttribute("d")) {
                if (previous)
                    *previous = element->getAttribute("d");
                element->setAttribute("d", data);
                m_document.GetElementModel()->updateLayout();
                return;
            }
        FAIL() << "no path in the workspace";
    }

    qvSvgDocument& m_document;
    std::string m_data;
    std::string m_previous;
};

struct ChangesOpened {
    std::unique_ptr<qvSvgDocument> carrier;
    std::shared_ptr<Session> session;
};

ChangesOpened OpenChangesText(const std::string& text)
{
    ChangesOpened open;
    wxString error;
    bool isSprite = false;
    open.carrier = Session::Create(sw::FromUtf8(text), "/tmp/shared.svg", &error, &isSprite);
    EXPECT_TRUE(open.carrier) << error;
    if (open.carrier)
        open.session = std::dynamic_pointer_cast<Session>(open.carrier->GetSpriteSession());
    if (open.session)
        open.session->SetCanvasSessionCallback([](std::size_t) { return true; });
    return open;
}

class SpriteSessionChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto host = std::make_unique<ChangesHost>();
        m_host = host.get();
        m_previous = sw::InstallEditorHost(std::move(host));
    }
    void TearDown() override { sw::InstallEditorHost(std::move(m_previous)); }

    ChangesHost* m_host = nullptr;
    std::unique_ptr<sw::EditorHost> m_previous;
};

bool ChangesContain(const wxString& text, const std::string& part)
{
    return sw::ToUtf8(text).find(part) != std::string::npos;
}

}  // namespace

TEST_F(SpriteSessionChanges, SharedSymbolStepsReachEveryUserAndUndoExactly)
{
    ChangesOpened open = OpenChangesText(ChangesSprite());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    const wxString original = session.EffectiveSource(nullptr);
    EXPECT_TRUE(session.CanEditSharedSymbol(0));
    EXPECT_FALSE(session.CanEditSharedSymbol(2));
    const swsprite::SharedResource symbol = session.QualifySharedSymbol(0);
    ASSERT_TRUE(symbol.editable) << symbol.reason;
    EXPECT_EQ(symbol.users, (std::vector<std::size_t>{1}));

    // An edit pending in "c" stays when the symbol is edited.
    const std::shared_ptr<qvSvgDocument> third = session.PrepareEntryWorkspace(2);
    m_host->active = third.get();
    m_host->session = open.session;
    sw::CommandHistory history;
    history.Submit(std::make_unique<SetFirstPath>(*third, "M2 2L6 6"));
    const std::shared_ptr<qvSvgDocument> consumer = session.PrepareEntryWorkspace(1);

    wxString error;
    ASSERT_TRUE(session.EnterSharedSymbolEditing(0, &error)) << error;
    EXPECT_TRUE(session.IsSharedEditingActive());
    EXPECT_TRUE(session.IsSharedEditingEntry(0));
    EXPECT_TRUE(session.IsEntryEditable(0));
    const std::shared_ptr<qvSvgDocument> shared = session.PrepareEntryWorkspace(0);
    EXPECT_TRUE(session.EnterSharedSymbolEditing(0, &error)) << "the same symbol again changes nothing";
    EXPECT_EQ(session.PrepareEntryWorkspace(0), shared);
    EXPECT_FALSE(session.EnterSharedSymbolEditing(1, &error));
    EXPECT_EQ(error, "Finish the current shared-symbol edit before selecting another shared symbol.");
    // Whole-sprite changes wait until the symbol is finished.
    ChangeState before;
    ChangeState after;
    EXPECT_FALSE(session.SetSpriteProperties(session.GetSpriteInfo(), before, after, &error));
    EXPECT_EQ(error, "Finish shared-symbol editing before changing sprite properties.");
    EXPECT_FALSE(session.QualifyPendingManagement(swsprite::StructureRequest()).allowed);
    EXPECT_EQ(session.QualifyPendingManagement(swsprite::StructureRequest()).reason,
              "Finish shared-symbol editing before managing sprite icons.");
    // Unchanged, the effective text is the plain composition.
    EXPECT_TRUE(ChangesContain(session.EffectiveSource(nullptr), "M2 2L6 6"));
    EXPECT_EQ(session.EffectiveSource(nullptr), session.ComposeWorkspaceEdits(nullptr));

    // One drawing step in the shared workspace is one recorded step.
    m_host->active = shared.get();
    session.SetActiveEntry(0);
    const std::size_t undoBefore = history.UndoCount();
    history.Submit(std::make_unique<SetFirstPath>(*shared, "M0 0L12 12"));
    EXPECT_EQ(history.UndoCount(), undoBefore + 1);
    const wxString drawn = session.EffectiveSource(&error);
    ASSERT_FALSE(drawn.empty()) << error;
    EXPECT_TRUE(ChangesContain(drawn, "M0 0L12 12"));
    EXPECT_TRUE(ChangesContain(drawn, "M2 2L6 6")) << "the other icon's pending edit stays";
    // The consumer's workspace showed the old symbol: dropped; the
    // unrelated icon keeps its document.
    EXPECT_FALSE(session.entryWorkspaces[1]);
    EXPECT_EQ(session.entryWorkspaces[2], third);
    EXPECT_EQ(session.entryWorkspaces[0], shared);
    EXPECT_TRUE(session.StaleEntryIds().count(session.EntryIdentity(1)));

    history.Undo();
    EXPECT_EQ(session.EffectiveSource(nullptr), session.ComposeWorkspaceEdits(nullptr));
    EXPECT_FALSE(ChangesContain(session.EffectiveSource(nullptr), "M0 0L12 12"));
    EXPECT_EQ(session.entryWorkspaces[1], consumer);
    history.Redo();
    EXPECT_TRUE(ChangesContain(session.EffectiveSource(nullptr), "M0 0L12 12"));

    // Leaving refuses while a step is pending, then drops the retained
    // workspace and marks the icon stale.
    SetFirstPath pending(*shared, "M0 0L1 1");
    pending.execute();
    EXPECT_FALSE(session.LeaveSharedSymbolEditing(&error));
    EXPECT_EQ(error, "Finish the current drawing operation before leaving shared-symbol editing.");
    EXPECT_THROW(session.SetActiveEntry(2), swsvg::PreservationError);
    EXPECT_EQ(session.ActiveEntry(), 0u);
    pending.undo();
    const std::uint64_t stale = session.StaleRevision();
    session.SetActiveEntry(2);
    EXPECT_FALSE(session.IsSharedEditingActive());
    EXPECT_FALSE(session.entryWorkspaces[0]);
    EXPECT_EQ(session.StaleRevision(), stale + 1);
    EXPECT_TRUE(ChangesContain(session.EffectiveSource(nullptr), "M0 0L12 12"));
    // Back to the opened text: the steps undo after editing ended.
    m_host->active = third.get();
    history.Undo();
    history.Undo();
    EXPECT_EQ(session.EffectiveSource(nullptr), original);
    EXPECT_FALSE(session.IsSharedEditingActive()) << "undo does not start shared editing again";
    m_host->active = nullptr;
}

TEST_F(SpriteSessionChanges, SharedSymbolRefusals)
{
    ChangesOpened open = OpenChangesText(ChangesSprite());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    wxString error;
    EXPECT_FALSE(session.EnterSharedSymbolEditing(2, &error));
    EXPECT_EQ(error, "This icon has no remaining shared consumers.");
    EXPECT_FALSE(session.IsSharedEditingActive());
    ChangeState before;
    ChangeState after;
    EXPECT_FALSE(session.CommitSharedSymbolEdit(before, after, &error));
    EXPECT_EQ(error, "Explicit shared-symbol editing is not active.");
    EXPECT_TRUE(session.LeaveSharedSymbolEditing(&error)) << "nothing to leave";
    ASSERT_TRUE(session.EnterSharedSymbolEditing(0, &error)) << error;
    EXPECT_TRUE(session.LeaveSharedSymbolEditing(&error)) << error;
    EXPECT_FALSE(session.entryWorkspaces[0]);
    EXPECT_TRUE(session.StaleEntryIds().count(session.EntryIdentity(0)));
}

TEST_F(SpriteSessionChanges, ReplacementsCarryValidWorkspacesAndRefuseAnotherSprite)
{
    ChangesOpened open = OpenChangesText(ChangesSprite());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    const std::shared_ptr<qvSvgDocument> third = session.PrepareEntryWorkspace(2);
    const wxString original = session.EffectiveSource(nullptr);
    ChangeState before;
    ChangeState after;
    wxString error;

    std::string twoIcons = ChangesSprite();
    twoIcons.erase(twoIcons.find("  <symbol id=\"c\""), twoIcons.find("</svg>") - twoIcons.find("  <symbol id=\"c\""));
    const struct {
        const char* name;
        std::string text;
        std::vector<std::size_t> invalidate;
        const char* message;
    } refusals[] = {
        // The loader accepts it but it is another sprite: it says so rather
        // than failing without a word.
        {"another entry count", twoIcons, {}, "The sprite operation could not be validated safely."},
        {"renamed under an invalidation",
         [] {
             std::string t = ChangesSprite();
             t.replace(t.find("id=\"c\""), 6, "id=\"d\"");
             return t;
         }(),
         {2},
         "The replacement changed the sprite inventory."},
        {"an invalidation outside the icons", ChangesSprite(), {7}, "The requested sprite icon does not exist."},
    };
    for (const auto& c : refusals) {
        EXPECT_FALSE(session.PrepareSourceReplacement(sw::FromUtf8(c.text), std::nullopt, before, after, &error, {},
                                                      nullptr, c.invalidate))
            << c.name;
        EXPECT_EQ(error, c.message) << c.name;
        EXPECT_FALSE(before) << c.name;
        EXPECT_FALSE(after) << c.name;
    }
    EXPECT_EQ(session.EffectiveSource(nullptr), original);

    // A private id without a rebuilt workspace is refused.
    EXPECT_FALSE(session.PrepareSourceReplacement(original, std::nullopt, before, after, &error, {"x"}));
    EXPECT_EQ(error, "The inserted artwork has no validated editing workspace.");

    std::string renamed = ChangesSprite();
    renamed.replace(renamed.find("<path d=\"M1 1L5 5\"/>"), 20, "<path d=\"M1 1L7 7\"/>");
    ASSERT_TRUE(session.PrepareSourceReplacement(sw::FromUtf8(renamed), std::size_t(2), before, after, &error, {},
                                                 nullptr, {1}))
        << error;
    ASSERT_TRUE(before && after);
    EXPECT_EQ(before->invalidatedEntryIds, (std::vector<std::uint64_t>{session.EntryIdentity(1)}));
    EXPECT_EQ(after->invalidatedEntryIds, before->invalidatedEntryIds);
    EXPECT_FALSE(after->workspaces[1]);
    ASSERT_TRUE(after->workspaces[2]);
    EXPECT_NE(after->workspaces[2], third) << "the rebuilt icon gets a new workspace";
    EXPECT_TRUE(ChangesContain(after->workspaces[2]->GetSvgText(), "7,7"))
        << sw::ToUtf8(after->workspaces[2]->GetSvgText());
    EXPECT_EQ(before->workspaces[2], third);
    EXPECT_GT(after->stateId, before->stateId);
}

TEST_F(SpriteSessionChanges, PropertiesAndResizingAreOneStepAndNothingWhenUnchanged)
{
    ChangesOpened open = OpenChangesText(ChangesSprite());
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    const std::shared_ptr<qvSvgDocument> third = session.PrepareEntryWorkspace(2);
    m_host->active = third.get();
    m_host->session = open.session;
    sw::CommandHistory history;
    ChangeState before;
    ChangeState after;
    wxString error;
    std::string failure;

    const swsprite::SpriteProperties info = session.GetSpriteInfo(&error);
    EXPECT_EQ(info.name, "Set") << error;
    EXPECT_GT(info.defaultWidth, 0);
    ASSERT_TRUE(session.SetSpriteProperties(info, before, after, &error)) << error;
    EXPECT_FALSE(before || after) << "unchanged values give no states";

    swsprite::SpriteProperties renamed = info;
    renamed.name = "Renamed set";
    ASSERT_TRUE(session.SetSpriteProperties(renamed, before, after, &error)) << error;
    ASSERT_TRUE(before && after);
    const wxString original = session.EffectiveSource(nullptr);
    ASSERT_TRUE(history.SubmitPreparedSpriteTransaction(open.session, before, after, failure)) << failure;
    EXPECT_EQ(session.GetSpriteInfo().name, "Renamed set");
    EXPECT_EQ(session.entryWorkspaces[2], third) << "a sprite property keeps every workspace";
    EXPECT_TRUE(open.carrier->IsModified());
    history.Undo();
    EXPECT_EQ(session.EffectiveSource(nullptr), original);
    EXPECT_FALSE(open.carrier->IsModified());

    // A new id of the symbol: the icon is rebuilt at once, its user when
    // next shown.
    const std::shared_ptr<qvSvgDocument> consumer = session.PrepareEntryWorkspace(1);
    swsprite::EntryPropertyChanges id;
    id.id = wxString("base");
    ASSERT_TRUE(session.SetEntryProperties(0, id, before, after, &error)) << error;
    ASSERT_TRUE(after);
    EXPECT_FALSE(after->workspaces[1]);
    EXPECT_EQ(after->source.Entries()[0].id, "base");
    EXPECT_TRUE(ChangesContain(after->source.Text(), "href=\"#base\""));
    swsprite::EntryPropertyChanges same;
    same.name = wxString("Base");
    ASSERT_TRUE(session.SetEntryProperties(0, same, before, after, &error)) << error;
    EXPECT_FALSE(before || after);

    swsprite::ResizeOptions resize;
    resize.width = 24;
    resize.height = 24;
    ASSERT_TRUE(session.ResizeEntries(2, resize, before, after, &error)) << error;
    EXPECT_FALSE(before || after) << "the current size";
    resize.width = 48;
    resize.height = 48;
    ASSERT_TRUE(session.ResizeEntries(2, resize, before, after, &error)) << error;
    ASSERT_TRUE(after);
    EXPECT_TRUE(ChangesContain(after->source.Text(), "viewBox=\"0 0 48 48\"")) << sw::ToUtf8(after->source.Text());
    resize.resizeArtwork = false;
    ASSERT_TRUE(session.ResizeEntries(2, resize, before, after, &error)) << error;
    ASSERT_TRUE(after);
    // The icon other icons draw is protected: the source refuses its size.
    resize.resizeArtwork = true;
    ASSERT_FALSE(session.IsEntryEditable(0));
    EXPECT_FALSE(session.ResizeEntries(0, resize, before, after, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(before || after);
    m_host->active = nullptr;
}

TEST_F(SpriteSessionChanges, InventoryQuestionsSeeThePendingEdits)
{
    const std::string text =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
        "<style>.ink { fill: #123456; }</style>"
        "<defs><linearGradient id=\"sg\"><stop offset=\"0\" stop-color=\"red\"/></linearGradient>"
        "</defs>"
        "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path fill=\"url(#sg)\" d=\"M0 0L10 10\"/></symbol>"
        "<symbol id=\"c\" viewBox=\"0 0 24 24\"><path class=\"ink\" fill=\"url(#sg)\" "
        "d=\"M1 1L20 20\"/></symbol></svg>";
    ChangesOpened open = OpenChangesText(text);
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    wxString error;
    const std::vector<swsprite::SharedResource> gradients = session.SharedGradientUsers(&error);
    ASSERT_EQ(gradients.size(), 1u) << error;
    EXPECT_EQ(gradients[0].users, (std::vector<std::size_t>{0, 1}));
    EXPECT_FALSE(session.SharedStyleUsers(&error).empty() && !error.empty()) << error;
    swsprite::StructureRequest move;
    move.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
    move.index = 0;
    move.target = 1;
    EXPECT_TRUE(session.QualifyPendingManagement(move, &error).allowed) << error;

    // The style features reserve every id in use, a workspace's own too.
    const std::shared_ptr<qvSvgDocument> first = session.PrepareEntryWorkspace(0);
    ASSERT_TRUE(first);
    std::map<std::string, std::string> inventory;
    std::string reason;
    ASSERT_TRUE(session.CollectSharedResources(inventory, reason)) << reason;
    EXPECT_TRUE(inventory.count("sg") && inventory.count("a") && inventory.count("c"));
}

TEST_F(SpriteSessionChanges, LongPathDataIsRoundedInTheWorkspaceAndSavedOnlyWithAnEdit)
{
    const std::string text = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n"
                             "  <symbol id=\"r\" viewBox=\"0 0 24 24\"><path d=\"M0.123456 0L5 5M1 1L2.987654 2\"/>"
                             "<path d=\"M3 3L4 4\"/></symbol>\n"
                             "</svg>\n";
    ChangesOpened open = OpenChangesText(text);
    ASSERT_TRUE(open.session);
    Session& session = *open.session;
    const std::shared_ptr<qvSvgDocument> workspace = session.PrepareEntryWorkspace(0);
    ASSERT_TRUE(workspace);
    EXPECT_FALSE(ChangesContain(workspace->GetSvgText(), "123456")) << sw::ToUtf8(workspace->GetSvgText());
    // Opening changes nothing: the rounded text is the workspace's baseline.
    EXPECT_EQ(session.EffectiveSource(nullptr), sw::FromUtf8(text));
    EXPECT_FALSE(open.carrier->IsModified());

    m_host->active = workspace.get();
    m_host->session = open.session;
    sw::CommandHistory history;
    // An edit of the other path writes the icon again, with the rounded data.
    class SetLastPath : public sw::Command {
    public:
        explicit SetLastPath(qvSvgDocument& document) : m_document(document) {}
        void execute() override
        {
            m_previous = Element()->getAttribute("d");
            Element()->setAttribute("d", "M3 3L9 9");
        }
        void undo() override { Element()->setAttribute("d", m_previous); }
        void refresh() override {}

    private:
        wxlunasvg::SVGElement* Element()
        {
            wxlunasvg::SVGElement* last = nullptr;
            for (wxlunasvg::SVGElement* element : m_document.GetElements())
                if (element->hasAttribute("d"))
                    last = element;
            return last;
        }
        qvSvgDocument& m_document;
        std::string m_previous;
    };
    history.Submit(std::make_unique<SetLastPath>(*workspace));
    const wxString saved = session.EffectiveSource(nullptr);
    EXPECT_TRUE(ChangesContain(saved, "9,9") || ChangesContain(saved, "9 9")) << sw::ToUtf8(saved);
    EXPECT_FALSE(ChangesContain(saved, "123456")) << sw::ToUtf8(saved);
    history.Undo();
    EXPECT_EQ(session.EffectiveSource(nullptr), sw::FromUtf8(text));
    m_host->active = nullptr;
}
