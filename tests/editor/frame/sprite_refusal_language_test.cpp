// The sprite engine writes its refusals in English for the command line and
// the bridge; the editor's message boxes show them in the interface
// language.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/intl.h>

#include "app/languages/InterfaceLanguages.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextNote.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "sprites/export/SpriteExport.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteEngineText.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/ShownNote.h"
#include "ui/support/RealInput.h"

namespace sprite_refusal_language_test {

// Two icons drawn in one atlas and shown through named views: only a
// rename and the order of the views can change.
constexpr char kViewsSprite[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<view id=\"v0\" viewBox=\"0 0 24 24\"/><view id=\"v1\" viewBox=\"30 0 24 24\"/>"
    "<svg x=\"0\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></svg>"
    "<svg x=\"30\" y=\"0\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\"><path d=\"M0 0L2 2\"/></svg>"
    "</svg>";

// As the program installs it: sprites open as editing sessions.
// A symbol sprite whose second icon holds text outside a title: it is kept
// as it is, protected from editing.
constexpr char kProtectedIconSprite[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<symbol id=\"a\" viewBox=\"0 0 24 24\"><title>A</title><path d=\"M0 0L24 24\"/></symbol>"
    "<symbol id=\"b\" viewBox=\"0 0 24 24\"><title>B</title><g>loose words</g><path d=\"M0 0L2 2\"/></symbol>"
    "</svg>";

// Two symbols, the second drawing the first through a reference.
constexpr char kReferencedIconSprite[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<symbol id=\"a\" viewBox=\"0 0 24 24\"><title>First</title><path d=\"M0 0L24 24\"/></symbol>"
    "<symbol id=\"b\" viewBox=\"0 0 24 24\"><title>Second</title><use href=\"#a\"/></symbol>"
    "</svg>";

// One plain icon, open for editing.
constexpr char kPlainIconSprite[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
    "<symbol id=\"a\" viewBox=\"0 0 24 24\"><title>A</title><path d=\"M0 0L24 24\"/></symbol>"
    "</svg>";

class SessionSpriteRoad : public sw::SpriteRoadService {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        swsprite::Source source;
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        bool isSprite = false;
        document =
            swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

class KeptBoxes : public swsvg::DocumentServices {
public:
    explicit KeptBoxes(std::vector<wxString>* texts) : m_texts(texts) {}
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        m_texts->push_back(message);
        return wxOK;
    }

private:
    std::vector<wxString>* m_texts;
};

class SpriteRefusalInGerman : public frame_test::MainFrameFixture {
protected:
    std::vector<wxString> boxes;
    bool translated = false;
    std::unique_ptr<sw::SpriteRoadService> previousRoad;

    void Open(const char* sprite)
    {
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
        swsvg::InstallDocumentServices(std::make_unique<KeptBoxes>(&boxes));
        previousRoad = sw::InstallSpriteRoadService(std::make_unique<SessionSpriteRoad>());
        WriteIconFile("sw-sprite-refusal-", sprite);
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->SetSize(1100, 760);
        frame->Show();
        ASSERT_TRUE(real_input::PumpUntil([&] { return Session() != nullptr; }));
        real_input::Drain();
    }
    void TearDown() override
    {
        if (frame)
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
        MainFrameFixture::TearDown();
        swsvg::InstallDocumentServices(nullptr);
        if (previousRoad)
            sw::InstallSpriteRoadService(std::move(previousRoad));
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
    std::shared_ptr<swsprite::Session> Session() const
    {
        const qvSvgDocument* document = frame ? frame->GetCanvas()->GetDocument() : nullptr;
        return document ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession()) : nullptr;
    }
};

TEST_F(SpriteRefusalInGerman, RemovingANamedViewIconIsRefusedInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kViewsSprite));
    ASSERT_EQ(Session()->EntryCount(), 2u);
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    Command(sw::SpriteCommandBase() + sw::kSpriteRemoveIcon);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              wxString::FromUTF8("Benannte Ansichten behalten ihre bestehende Atlas-Zeichnung; nur das "
                                 "Umbenennen der Metadaten und die Reihenfolge der Ansichten sind zulässig."));
    EXPECT_EQ(Session()->EntryCount(), 2u);
    EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false), before);
}

// Why an icon is protected, as its place in the strip tells it.
TEST_F(SpriteRefusalInGerman, AProtectedIconSaysWhyInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kProtectedIconSprite));
    ASSERT_EQ(Session()->EntryCount(), 2u);
    ASSERT_FALSE(Session()->IsEntryEditable(1));
    EXPECT_EQ(Session()->EntryUnavailableReason(1),
              wxS("Text content outside a title or description requires protected mode."));
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->GetStrip()->GetCount() == 2; }));
    const sw::SvgSpriteStrip::Item* item = panel->GetStrip()->GetItem(1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->note, wxString::FromUTF8("Textinhalt außerhalb eines Titels oder einer Beschreibung erfordert den "
                                             "geschützten Modus."));
}

// A refusal the engine puts together, naming the icons in the way: German
// in the box, English where the command line and the bridge read it.
TEST_F(SpriteRefusalInGerman, ARemovalRefusedForItsUsersNamesThemInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kReferencedIconSprite));
    ASSERT_EQ(Session()->EntryCount(), 2u);
    ASSERT_EQ(Session()->ActiveEntry(), 0u);
    swsprite::StructureRequest request;
    request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Remove);
    request.index = 0;
    EXPECT_EQ(Session()->QualifyPendingManagement(request).reason,
              wxS("This icon is referenced by \"Second\". Remove or change those references first."));
    Command(sw::SpriteCommandBase() + sw::kSpriteRemoveIcon);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], wxString::FromUTF8("Dieses Symbol wird von \"Second\" referenziert. Entfernen oder ändern Sie "
                                           "zuerst diese Verweise."));
    EXPECT_EQ(Session()->EntryCount(), 2u);
}

// Artwork the session refuses to put into an icon, each for a reason of its
// own: pasted, the box says why in German; handed to the same insertion as
// the bridge hands it, the reason stays the session's English.
TEST_F(SpriteRefusalInGerman, PastedArtworkTheSessionRefusesIsToldInGerman)
{
    struct Case {
        const char* svg;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><?note kept?><path d=\"M0 0L9 9\"/></svg>",
         "SVG processing instructions cannot be inserted into a sprite icon.",
         "SVG-Verarbeitungsanweisungen können nicht in ein Sprite-Symbol eingefügt werden."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><!-- open <path d=\"M0 0L9 9\"/></svg>",
         "The SVG contains an unfinished XML construct.", "Das SVG enthält ein unvollständiges XML-Konstrukt."},
        {"<!DOCTYPE svg [<!ENTITY word \"w\">]><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
         "<path d=\"M0 0L9 9\"/></svg>",
         "Custom XML declarations, internal DTD subsets and entities cannot be inserted into a sprite icon.",
         "Eigene XML-Deklarationen, interne DTD-Teilmengen und Entitäten können nicht in ein Sprite-Symbol "
         "eingefügt werden."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\" viewBox=\"0 0 24 24\">"
         "<path d=\"M0 0L9 9\"/></svg>",
         "A complete SVG sprite cannot be inserted as artwork into one icon.",
         "Ein vollständiges SVG-Sprite kann nicht als Grafik in ein einzelnes Symbol eingefügt werden."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 24\"><path d=\"M0 0L9 9\"/></svg>",
         "The artwork needs a finite positive viewBox.", "Die Grafik benötigt eine endliche positive viewBox."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    ASSERT_TRUE(Session()->IsEntryEditable(0));
    sw::ClipboardController& clipboard = frame->ClipboardCommands();
    wxString pasted;
    std::vector<wxString> told;
    clipboard.readClipboardText = [&pasted] { return pasted; };
    clipboard.showMessage = [&told](const wxString& message, const wxString&, long) { told.push_back(message); };
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        pasted = wxString::FromUTF8(one.svg);
        told.clear();
        Command(sw::kCommandPaste);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], wxString::FromUTF8(one.german));
        wxString reason;
        EXPECT_FALSE(clipboard.InsertGuardedSvgElements(
            {sw::SpriteArtworkItem{pasted, "artwork", false, true}}, [] { return true; }, &reason));
        EXPECT_EQ(reason, wxString::FromUTF8(one.english));
        EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false), before);
    }
}

// The export's refusals keep their English for the command line and the
// bridge; the export window reads each from its note, a protected icon's
// reason inside it too.
TEST_F(SpriteRefusalInGerman, AnExportRefusalIsShownInGermanAndKeptInEnglish)
{
    struct Case {
        const char* entry;
        const char* cause;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"b", "protected_entry",
         "Icon 'b' cannot be exported safely: Text content outside a title or description requires protected mode.",
         "Symbol „b“ kann nicht sicher exportiert werden: Textinhalt außerhalb eines Titels oder einer Beschreibung "
         "erfordert den geschützten Modus."},
        {"missing", "entry_not_found", "The selected sprite entry does not exist, or the sprite is empty.",
         "Der ausgewählte Sprite-Eintrag existiert nicht, oder das Sprite ist leer."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kProtectedIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.entry);
        swsprite::SpriteExportRequest request;
        request.source = kProtectedIconSprite;
        request.entryId = one.entry;
        request.outputDirectory = file.parent_path();
        const swsprite::SpriteExportPlan plan = swsprite::ExportSpriteEntries({}, request, {});
        ASSERT_EQ(plan.plan.diagnostics.size(), 1u);
        const sw::IconExplorerExportDiagnostic& refusal = plan.plan.diagnostics[0];
        EXPECT_EQ(refusal.cause, one.cause);
        EXPECT_EQ(refusal.message, one.english);
        EXPECT_EQ(sw::EnglishNote(refusal.note), one.english);
        EXPECT_EQ(ShownNote(refusal.note), wxString::FromUTF8(one.german));
        EXPECT_EQ(sw::SpriteEngineText(wxString::FromUTF8(refusal.message)), wxString::FromUTF8(one.german));
    }
}

// The history's own refusals of a sprite change, English for the bridge and
// German where the sprite window shows them.
TEST_F(SpriteRefusalInGerman, TheHistorysRefusalsOfASpriteChangeAreGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    const std::shared_ptr<swsprite::Session> session = Session();
    ASSERT_NE(session, nullptr);
    sw::CommandHistory& history = frame->Tools().History();
    const sw::CommandHistory::PrepareSpriteStates nothing = [](auto&, auto&, std::string&) { return false; };
    const struct {
        const char* name;
        std::function<bool(std::string&)> refuse;
        const char* english;
        const char* german;
    } cases[] = {
        {"during an edit",
         [&](std::string& error) {
             EXPECT_TRUE(history.BeginTransaction("held", "Held"));
             const bool done = history.SubmitSpriteStructureChange(session, nothing, error);
             EXPECT_TRUE(history.RollbackTransaction("held"));
             return done;
         },
         "Finish the current editing transaction before changing sprite icons.",
         "Schließen Sie den laufenden Bearbeitungsvorgang ab, bevor Sie Sprite-Symbole ändern."},
        {"without a prepared change",
         [&](std::string& error) { return history.SubmitSpriteStructureChange(session, {}, error); },
         "The prepared sprite transaction is no longer available.",
         "Die vorbereitete Sprite-Transaktion ist nicht mehr verfügbar."},
        {"a shared resource without its sprite",
         [&](std::string& error) { return history.SubmitSharedGradientEdit(nullptr, "g", "<linearGradient/>", error); },
         "Finish the current editing transaction before changing shared resources.",
         "Schließen Sie den laufenden Bearbeitungsvorgang ab, bevor Sie gemeinsam genutzte Ressourcen ändern."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_FALSE(c.refuse(error));
        EXPECT_EQ(error, c.english);
        EXPECT_EQ(sw::SpriteEngineText(wxString::FromUTF8(error)), wxString::FromUTF8(c.german));
    }
    EXPECT_EQ(history.UndoCount(), 0u);
}

}  // namespace sprite_refusal_language_test
