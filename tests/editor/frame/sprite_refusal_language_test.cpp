// The sprite engine writes its refusals in English for the command line and
// the bridge; the editor's message boxes show them in the interface
// language.
#include <functional>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/intl.h>
#include <wx/xml/xml.h>

#include "app/languages/InterfaceLanguages.h"
#include "commands/SpritePasteQualification.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextNote.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteLegacyAtlas.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/export/SpriteExport.h"
#include "sprites/session/SpriteSession.h"
#include "sprites/ui/SpriteCommandRules.h"
#include "sprites/ui/SpriteEngineText.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "sprites/ui/SpriteWorkspacePanel.h"
#include "sprites/ui/SvgSpriteStrip.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/sanitize/SvgImport.h"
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

// Both methods keep no state and work from the text they are handed, so one installed instance
// serves every file a test opens. The sprite engine itself decides what counts as a sprite.
class SessionSpriteRoad : public sw::SpriteRoadService {
public:
    bool IsSymbolSprite(const std::string& text) const override
    {
        // Anything but NotSprite counts as a sprite, including text that Load reports as Invalid.
        // A marked sprite with broken nesting is therefore still claimed by this road and not
        // passed on as an ordinary drawing.
        swsprite::Source source;
        return source.Load(wxString::FromUTF8(text)) != swsprite::Source::LoadResult::NotSprite;
    }
    // The return value answers only whether the text is a sprite. Whether a document came out of
    // it is read from the document argument, and the reason for a failure from message, so a
    // caller has to look at all three.
    bool CreateSpriteSession(const std::string& text, const wxString& path, std::optional<int> precision,
                             std::unique_ptr<qvSvgDocument>& document, wxString& message) const override
    {
        bool isSprite = false;
        // A missing precision is handed on as -1, while a given one passes through unchanged:
        // nullopt becomes -1 and 3 stays 3.
        document =
            swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

// Takes the place of real message boxes: it notes the text and answers at once, so a refusal
// cannot stop the test in a modal dialog. Ownership of the object goes to InstallDocumentServices,
// which is why the texts are kept outside it, where the test can still read them.
class KeptBoxes : public swsvg::DocumentServices {
public:
    // The vector is borrowed, not owned, and must outlive the installed service. The fixture sees
    // to that by replacing the service in TearDown, while its own members still exist.
    explicit KeptBoxes(std::vector<wxString>* texts) : m_texts(texts) {}
    // Title, style and button labels are dropped, so the tests compare the message alone. Each box
    // is answered with wxOK, whichever buttons it offered.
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
    // One entry for each box, in the order shown. Tests check that the size is 1 before reading
    // the first entry, which also proves that a refusal is told once and not twice.
    std::vector<wxString> boxes;
    // Set from the result of loading the catalogue, so TearDown releases the language only when
    // there is one to release.
    bool translated = false;
    // The road that was installed before this test's own. It may be null, so a null value here
    // cannot tell "nothing to restore" from "restore to none"; roadInstalled makes that
    // difference.
    std::unique_ptr<sw::SpriteRoadService> previousRoad;
    bool roadInstalled = false;

    // The order matters: the language, the message box service and the sprite road all have to be
    // in place before the frame is built, because the frame is given the startup file and has to
    // open it as a German session through that road.
    void Open(const char* sprite)
    {
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        // A missing catalogue stops the test here with the folder that was searched. Without this
        // check the failure would show up later as an English text where German was expected, with
        // no hint of the cause.
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
        swsvg::InstallDocumentServices(std::make_unique<KeptBoxes>(&boxes));
        previousRoad = sw::InstallSpriteRoadService(std::make_unique<SessionSpriteRoad>());
        roadInstalled = true;
        // This comes before the options are filled in because the path in file is read for the
        // startup file just below. The export tests use the folder of that same path as their
        // output directory.
        WriteIconFile("sw-sprite-refusal-", sprite);
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->SetSize(1100, 760);
        frame->Show();
        // The session may not be there yet when Show returns, so events are pumped until it
        // appears. Session() gives null as long as the frame has no document or the document has
        // no session, which makes it usable as the condition.
        ASSERT_TRUE(real_input::PumpUntil([&] { return Session() != nullptr; }));
        real_input::Drain();
    }
    void TearDown() override
    {
        // Marking the document saved keeps leftover changes from raising a save question while the
        // base class tears the frame down. Both checks are needed: Open can stop before a frame
        // exists, and a frame can be without an active document.
        if (frame)
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
        MainFrameFixture::TearDown();
        // Taken out only after the base teardown, so a box raised while the frame goes away still
        // lands in the recorder and does not wait for a click.
        swsvg::InstallDocumentServices(nullptr);
        // The road before this test's, none included: later tests open
        // their files without it.
        if (roadInstalled)
            sw::InstallSpriteRoadService(std::move(previousRoad));
        // The catalogue goes last, after the base teardown, so that texts looked up during the
        // teardown still find it.
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
    // Follows the frame to its canvas, the canvas to its document and the document to its session.
    // The result is null when a link is missing or when the session is of another type, since
    // dynamic_pointer_cast then gives null. The shared pointer keeps the session alive for as long
    // as the caller holds it.
    std::shared_ptr<swsprite::Session> Session() const
    {
        const qvSvgDocument* document = frame ? frame->GetCanvas()->GetDocument() : nullptr;
        return document ? std::dynamic_pointer_cast<swsprite::Session>(document->GetSpriteSession()) : nullptr;
    }
};

TEST_F(SpriteRefusalInGerman, RemovingANamedViewIconIsRefusedInGerman)
{
    // A fatal assertion inside a helper returns from the helper only. The wrapper makes the test
    // itself stop when Open fails, so the lines below never work on a missing session.
    ASSERT_NO_FATAL_FAILURE(Open(kViewsSprite));
    ASSERT_EQ(Session()->EntryCount(), 2u);
    // The whole text is kept, not just the icon count, since a change of order or of a name would
    // leave the count at two and go unnoticed.
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    // The removal goes through the menu command, as a user would ask for it, so the message passes
    // the same path to the box as in the program. The command id is the base of the sprite
    // commands plus the offset of this action.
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
    // Entry 1 is the icon b, whose group holds the words "loose words" outside a title. The
    // protection belongs to that entry: the sprite as a whole still opens, with both icons
    // counted.
    ASSERT_FALSE(Session()->IsEntryEditable(1));
    EXPECT_EQ(Session()->EntryUnavailableReason(1),
              wxS("Text content outside a title or description requires protected mode."));
    sw::SpriteWorkspacePanel* panel = sw::FindSpriteWorkspacePanel(*frame);
    ASSERT_NE(panel, nullptr);
    // The strip may fill after the session has appeared, so the test waits until it holds both
    // icons. Asking for item 1 earlier could find nothing there.
    ASSERT_TRUE(real_input::PumpUntil([&] { return panel->GetStrip()->GetCount() == 2; }));
    const sw::SvgSpriteStrip::Item* item = panel->GetStrip()->GetItem(1);
    ASSERT_NE(item, nullptr);
    // The item's note is already German while the session's reason above is English, so the
    // translation happens on the way from the session into the strip.
    EXPECT_EQ(item->note, wxString::FromUTF8("Textinhalt außerhalb eines Titels oder einer Beschreibung erfordert den "
                                             "geschützten Modus."));
}

// A refusal the engine puts together, naming the icons in the way: German
// in the box, English where the command line and the bridge read it.
TEST_F(SpriteRefusalInGerman, ARemovalRefusedForItsUsersNamesThemInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kReferencedIconSprite));
    ASSERT_EQ(Session()->EntryCount(), 2u);
    // The remove command names no icon, while the request below names index 0. This check makes
    // sure both speak of the same icon, so that the two refusals can be compared.
    ASSERT_EQ(Session()->ActiveEntry(), 0u);
    swsprite::StructureRequest request;
    request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Remove);
    request.index = 0;
    // Asking whether the removal may go ahead gives the English reason without trying it. The
    // quoted name is the title of the icon that holds the reference, "Second", and not its ID, b.
    EXPECT_EQ(Session()->QualifyPendingManagement(request).reason,
              wxS("This icon is referenced by \"Second\". Remove or change those references first."));
    Command(sw::SpriteCommandBase() + sw::kSpriteRemoveIcon);
    ASSERT_EQ(boxes.size(), 1u);
    // The sentence is translated around the name: "Second" comes from the sprite and has to pass
    // through unchanged.
    EXPECT_EQ(boxes[0], wxString::FromUTF8("Dieses Icon wird von \"Second\" referenziert. Entfernen oder ändern Sie "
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
    // Each drawing breaks one rule. The first holds a processing instruction, the second a comment
    // that is never closed, the third an entity in an internal DTD subset, the fourth the
    // attribute that marks a whole sprite, and the fifth a viewBox whose width is 0. An added case
    // should likewise have a single reason, or the order of the checks decides which message
    // appears.
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><?note kept?><path d=\"M0 0L9 9\"/></svg>",
         "SVG processing instructions cannot be inserted into a sprite icon.",
         "SVG-Verarbeitungsanweisungen können nicht in ein Sprite-Icon eingefügt werden."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><!-- open <path d=\"M0 0L9 9\"/></svg>",
         "The SVG contains an unfinished XML construct.", "Das SVG enthält ein unvollständiges XML-Konstrukt."},
        {"<!DOCTYPE svg [<!ENTITY word \"w\">]><svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">"
         "<path d=\"M0 0L9 9\"/></svg>",
         "Custom XML declarations, internal DTD subsets and entities cannot be inserted into a sprite icon.",
         "Eigene XML-Deklarationen, interne DTD-Teilmengen und Entitäten können nicht in ein Sprite-Icon "
         "eingefügt werden."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\" viewBox=\"0 0 24 24\">"
         "<path d=\"M0 0L9 9\"/></svg>",
         "A complete SVG sprite cannot be inserted as artwork into one icon.",
         "Ein vollständiges SVG-Sprite kann nicht als Grafik in ein einzelnes Icon eingefügt werden."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 0 24\"><path d=\"M0 0L9 9\"/></svg>",
         "The artwork needs a finite positive viewBox.", "Die Grafik benötigt eine endliche positive viewBox."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    // The target has to be editable. With a protected icon a refusal could come from the icon and
    // not from the pasted artwork.
    ASSERT_TRUE(Session()->IsEntryEditable(0));
    sw::ClipboardController& clipboard = frame->ClipboardCommands();
    wxString pasted;
    std::vector<wxString> told;
    // The hook holds a reference to pasted, so setting that string in the loop is enough to change
    // what the next paste reads, and the system clipboard is left out of it. Both hooks refer to
    // locals of this test and must not be called once it has returned.
    clipboard.readClipboardText = [&pasted] { return pasted; };
    // The clipboard controller shows its messages through a hook of its own, which is why they are
    // collected in told and not looked for in boxes.
    clipboard.showMessage = [&told](const wxString& message, const wxString&, long) { told.push_back(message); };
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        pasted = wxString::FromUTF8(one.svg);
        // Emptied for each case, so that the size of 1 below counts only the message of the
        // current paste.
        told.clear();
        Command(sw::kCommandPaste);
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], wxString::FromUTF8(one.german));
        wxString reason;
        // The same artwork is now inserted directly, without the message step. The guard passed
        // along agrees each time, which leaves the artwork as the cause of the refusal, and the
        // reason comes back through the pointer in English.
        EXPECT_FALSE(clipboard.InsertGuardedSvgElements(
            {sw::SpriteArtworkItem{pasted, "artwork", false, true}}, [] { return true; }, &reason));
        EXPECT_EQ(reason, wxString::FromUTF8(one.english));
        // Compared with the text from before the first case, after both attempts. A refused paste
        // that left something behind would fail here, and each case starts from the same document.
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
    // The first refusal is a sentence within a sentence: the outer part names the icon and the
    // inner part gives the reason for its protection, and both must turn German. The second asks
    // for an ID the sprite does not have, so nothing is filled in.
    const Case cases[] = {
        {"b", "protected_entry",
         "Icon 'b' cannot be exported safely: Text content outside a title or description requires protected mode.",
         "Icon „b“ kann nicht sicher exportiert werden: Textinhalt außerhalb eines Titels oder einer Beschreibung "
         "erfordert den geschützten Modus."},
        {"missing", "entry_not_found", "The selected sprite entry does not exist, or the sprite is empty.",
         "Der ausgewählte Sprite-Eintrag existiert nicht, oder das Sprite ist leer."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kProtectedIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.entry);
        swsprite::SpriteExportRequest request;
        // The export works from the text in the request, not from the open document. Opening the
        // sprite serves here to turn the German catalogue on and to provide a folder for the
        // output directory.
        request.source = kProtectedIconSprite;
        request.entryId = one.entry;
        request.outputDirectory = file.parent_path();
        const swsprite::SpriteExportPlan plan = swsprite::ExportSpriteEntries({}, request, {});
        // A single diagnostic is required before the first is read, so an export that adds a
        // second complaint fails here and is not overlooked.
        ASSERT_EQ(plan.plan.diagnostics.size(), 1u);
        const sw::IconExplorerExportDiagnostic& refusal = plan.plan.diagnostics[0];
        EXPECT_EQ(refusal.cause, one.cause);
        EXPECT_EQ(refusal.message, one.english);
        // The note carries enough to give the sentence in either language. Read as English it must
        // match the message word for word, so the two cannot drift apart.
        EXPECT_EQ(sw::EnglishNote(refusal.note), one.english);
        EXPECT_EQ(ShownNote(refusal.note), wxString::FromUTF8(one.german));
        // This lookup gets only the finished English sentence, without the note. It has to find
        // the icon's name and the inner reason within that text and still arrive at the same
        // German as the note does.
        EXPECT_EQ(sw::SpriteEngineText(wxString::FromUTF8(refusal.message)), wxString::FromUTF8(one.german));
    }
}

// A grid sheet the conversion refuses, each for a reason of its own: the
// legacy import's box says why in German, while the conversion itself, as
// the bridge asks it, keeps the English even with the German catalogue on.
TEST_F(SpriteRefusalInGerman, ALegacySheetTheConversionRefusesIsToldInGerman)
{
    struct Case {
        const char* sheet;
        double tile;
        const char* english;
        const char* german;
    };
    // In the first case 48 / 10 = 4.8 and 24 / 10 = 2.4, so no whole grid fits. In the second 24 /
    // 24 = 1 both ways, which makes one icon where at least two are needed. The third has no size
    // to divide. In the fourth a tile of 12 would give 4 by 2 icons, so only the sprite marker is
    // in the way.
    const Case cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 48 24\"><path d=\"M0 0L48 24\"/></svg>", 10,
         "Icon width and height must divide the SVG sheet into a whole grid.",
         "Breite und Höhe eines Icons müssen das SVG-Blatt in ein ganzzahliges Raster teilen."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></svg>", 24,
         "A legacy sprite grid must contain between 2 and 1,000 icons.",
         "Ein Raster eines alten Sprites muss zwischen 2 und 1.000 Icons enthalten."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L24 24\"/></svg>", 12,
         "The legacy sprite needs a viewBox or explicit width and height in pixels.",
         "Das alte Sprite benötigt eine viewBox oder eine ausdrückliche Breite und Höhe in Pixeln."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\" viewBox=\"0 0 48 24\">"
         "<symbol id=\"a\" viewBox=\"0 0 24 24\"><path d=\"M0 0L24 24\"/></symbol></svg>",
         12, "This file already defines an SVG sprite. Open it as an SVG document.",
         "Diese Datei definiert bereits ein SVG-Sprite. Öffnen Sie sie als SVG-Dokument."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        wxString sprite;
        wxString message;
        EXPECT_FALSE(
            swsprite::ConvertLegacySpriteSheet(wxString::FromUTF8(one.sheet), one.tile, one.tile, sprite, &message));
        // A refusal leaves the output empty, so a caller cannot mistake a half-built sprite for a
        // result.
        EXPECT_TRUE(sprite.empty());
        EXPECT_EQ(message, wxString::FromUTF8(one.english));
        // The English message of the conversion is the key for the lookup, so a change of its
        // wording has to be made in the catalogue too, or the box falls out of German.
        EXPECT_EQ(sw::SpriteEngineText(message), wxString::FromUTF8(one.german));
    }
}

// Icon changes the sprite refuses for what they ask: the sprite box says
// why in German, the session keeping the English the bridge reads.
TEST_F(SpriteRefusalInGerman, AnIconChangeTheSpriteRefusesIsToldInGerman)
{
    struct Case {
        swsprite::StructureKind kind;
        const char* name;
        const char* id;
        const char* markup;
        const char* english;
        const char* german;
    };
    // The cases hold plain pointers, and c_str() stays valid only while this string lives
    // unchanged. It is therefore a named local declared before the table, not a temporary inside
    // it.
    const std::string longName(600, 'n');
    // The first rename asks for the ID a, which the other icon already has. The second gives a
    // name of 600 characters. The first insertion has markup that breaks off inside its opening
    // tag, and the second an ID with a space in it.
    const Case cases[] = {
        {swsprite::StructureKind::Rename, "", "a", "", "Choose an unused valid SVG ID.",
         "Wählen Sie eine unbenutzte gültige SVG-ID."},
        {swsprite::StructureKind::Rename, longName.c_str(), "", "", "The icon name is too long.",
         "Der Icon-Name ist zu lang."},
        {swsprite::StructureKind::Insert, "New", "", "<svg", "Import requires a valid standalone SVG.",
         "Der Import erfordert ein gültiges eigenständiges SVG."},
        {swsprite::StructureKind::Insert, "New", "two words", "",
         "Choose a unique SVG ID using letters, numbers, underscores, hyphens or periods.",
         "Wählen Sie eine eindeutige SVG-ID aus Buchstaben, Ziffern, Unterstrichen, Bindestrichen oder Punkten."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kReferencedIconSprite));
    const wxString before = frame->ActiveDocument()->GetSvgText(nullptr, false);
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        swsprite::StructureRequest request;
        request.kind = static_cast<std::int32_t>(one.kind);
        // Index 1 is the icon b. For the first case this matters: on index 0 the ID a would be the
        // icon's own and not one taken by another icon.
        request.index = 1;
        request.name = wxString::FromUTF8(one.name);
        request.id = wxString::FromUTF8(one.id);
        request.markup = wxString::FromUTF8(one.markup);
        std::shared_ptr<swsprite::Session::StructureState> was;
        std::shared_ptr<swsprite::Session::StructureState> now;
        wxString reason;
        // The session is asked directly, without a command, so the reason is seen before the
        // interface has had a chance to translate it.
        EXPECT_FALSE(Session()->ManageEntries(request, was, now, &reason));
        EXPECT_EQ(reason, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(reason), wxString::FromUTF8(one.german));
    }
    EXPECT_EQ(Session()->EntryCount(), 2u);
    // Checked once after the loop, which covers all the cases together: the first change that
    // slipped through would still show in the text at the end.
    EXPECT_EQ(frame->ActiveDocument()->GetSvgText(nullptr, false), before);
}

// An icon's edit the sprite cannot take back into its text: the sprite
// windows say why in German, the composition keeping the English.
TEST_F(SpriteRefusalInGerman, AnIconEditTheSpriteCannotTakeIsToldInGerman)
{
    struct Case {
        std::size_t index;
        const char* edited;
        const char* english;
        const char* german;
    };
    // The sprite has one icon, so index 0 is the only valid one and 5 points past the end. The
    // second edit keeps the ID a but has a viewBox of width 0. The third has a good viewBox but
    // arrives with the ID z in place of a.
    const Case cases[] = {
        {5, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"a\" viewBox=\"0 0 24 24\"/>",
         "The sprite edit has an invalid or repeated entry.",
         "Die Sprite-Bearbeitung hat einen ungültigen oder wiederholten Eintrag."},
        {0, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"a\" viewBox=\"0 0 0 24\"><path d=\"M0 0L9 9\"/></svg>",
         "An edited sprite icon must retain a finite positive viewBox.",
         "Ein bearbeitetes Sprite-Icon muss eine endliche positive viewBox behalten."},
        {0, "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"z\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 9\"/></svg>",
         "Changing a sprite's public SVG ID requires the sprite rename command.",
         "Das Ändern der öffentlichen SVG-ID eines Sprites erfordert den Befehl zum Umbenennen des Sprites."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    // A source of its own, loaded from the same text as the open file. The edits are composed on
    // it directly, and the session in the frame takes no part.
    swsprite::Source sprite;
    ASSERT_EQ(sprite.Load(wxString::FromUTF8(kPlainIconSprite)), swsprite::Source::LoadResult::Loaded);
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        swsprite::EntryEdit edit;
        edit.index = one.index;
        edit.edited = wxString::FromUTF8(one.edited);
        wxString text;
        wxString reason;
        EXPECT_FALSE(sprite.Compose({edit}, text, &reason));
        EXPECT_EQ(reason, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(reason), wxString::FromUTF8(one.german));
    }
}

// Code options the standalone copy of an icon refuses: told in German where
// a sprite window shows them, the English kept for the bridge's export.
TEST_F(SpriteRefusalInGerman, StandaloneCodeOptionsRefusedAreToldInGerman)
{
    struct Case {
        std::uint32_t decimalPlaces;
        std::uint32_t indentSpaces;
    };
    // Each pair breaks one limit and keeps the other: 6 places exceed the 5 allowed, 0 spaces fall
    // below the 1 required, and 9 spaces exceed 8. The 0 places in the last pair are allowed, so
    // they are not the reason there.
    const Case cases[] = {{6, 2}, {3, 0}, {0, 9}};
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    swsprite::Source sprite;
    ASSERT_EQ(sprite.Load(wxString::FromUTF8(kPlainIconSprite)), swsprite::Source::LoadResult::Loaded);
    for (const Case& one : cases) {
        // All the cases expect the same sentence, so the numbers themselves are traced to tell
        // which one failed.
        SCOPED_TRACE(testing::Message() << one.decimalPlaces << " places, " << one.indentSpaces << " spaces");
        swsprite::SvgCodeFormatOptions options;
        options.decimalPlaces = one.decimalPlaces;
        options.indentSpaces = one.indentSpaces;
        wxString code;
        wxString reason;
        EXPECT_FALSE(sprite.FormatStandaloneEntrySvg(0, code, &reason, options));
        EXPECT_TRUE(code.empty());
        EXPECT_EQ(reason, wxS("SVG formatting requires 0 to 5 decimal places and 1 to 8 indentation spaces."));
        EXPECT_EQ(sw::SpriteEngineText(reason),
                  wxString::FromUTF8(
                      "Die SVG-Formatierung erfordert 0 bis 5 Nachkommastellen und 1 bis 8 Leerzeichen Einrückung."));
    }
    wxString code;
    wxString reason;
    // The counterpart to the refusals: with default options the same icon formats without a
    // reason. This shows that the options were refused above, not the icon.
    EXPECT_TRUE(sprite.FormatStandaloneEntrySvg(0, code, &reason, {}));
    EXPECT_TRUE(reason.empty());
}

// Icons the export cannot make standalone, each for a reason of its own:
// the export window reads the reason in German inside the refusal, the
// bridge and the command line keeping the English.
TEST_F(SpriteRefusalInGerman, AnIconThatCannotStandAloneIsToldInGerman)
{
    // The rect of width 0 draws nothing, though the path beside it does. The second icon takes its
    // opacity from a parent, and a standalone copy has no parent to take it from.
    static const char sprite[] =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
        "<symbol id=\"dormant\" viewBox=\"0 0 24 24\"><rect width=\"0\" height=\"4\"/><path d=\"M0 0L9 9\"/></symbol>"
        "<symbol id=\"inherit\" viewBox=\"0 0 24 24\" opacity=\"inherit\"><rect width=\"2\" height=\"2\"/></symbol>"
        "</svg>";
    struct Case {
        const char* entry;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"dormant", "Icon 'dormant': Dormant SVG geometry cannot be flattened without losing its authored shape.",
         "Icon „dormant“: Ruhende SVG-Geometrie kann nicht aufgelöst werden, ohne ihre verfasste Form zu "
         "verlieren."},
        {"inherit",
         "Icon 'inherit': An inherited root opacity requires an explicit appearance before standalone export.",
         "Icon „inherit“: Eine geerbte Deckkraft der Wurzel erfordert vor dem eigenständigen Export ein "
         "ausdrückliches Aussehen."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.entry);
        swsprite::SpriteExportRequest request;
        request.source = sprite;
        // Both icons sit in one sprite, and the entry ID picks the one to export. The other icon's
        // trouble must not add a diagnostic, which the size check below confirms.
        request.entryId = one.entry;
        request.outputDirectory = file.parent_path();
        const swsprite::SpriteExportPlan plan = swsprite::ExportSpriteEntries({}, request, {});
        ASSERT_EQ(plan.plan.diagnostics.size(), 1u);
        const sw::IconExplorerExportDiagnostic& refusal = plan.plan.diagnostics[0];
        EXPECT_EQ(refusal.message, one.english);
        EXPECT_EQ(sw::EnglishNote(refusal.note), one.english);
        EXPECT_EQ(ShownNote(refusal.note), wxString::FromUTF8(one.german));
    }
}

// A snapshot the export cannot turn into its output, as the export window
// and the bridge read the render's reason.
TEST_F(SpriteRefusalInGerman, AnExportRenderFailureIsShownInGermanAndKeptInEnglish)
{
    struct Case {
        const char* content;
        sw::IconExplorerExportFormat format;
        const char* english;
        const char* german;
    };
    // The first content breaks off inside a tag and cannot be parsed. The second is text without
    // an element. The third is a sound drawing, so the format alone is refused, and its name "bmp"
    // is carried into both languages as it is.
    const Case cases[] = {
        {"<svg", sw::IconExplorerExportFormat::Png, "The standalone raster snapshot could not be parsed.",
         "Die eigenständige Raster-Momentaufnahme konnte nicht gelesen werden."},
        {"abc", sw::IconExplorerExportFormat::SvgMinified, "The compact SVG has no root element.",
         "Das kompakte SVG hat kein Wurzelelement."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 8 8\"/>", sw::IconExplorerExportFormat::Bmp,
         "The bmp encoder is not available in this program.",
         "Der bmp-Encoder ist in diesem Programm nicht verfügbar."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        std::string output, error;
        EXPECT_FALSE(swsprite::RenderSpriteExportOutput({}, one.content, one.format, {8, 8}, 0x000000FFu, output,
                                                        error));
        EXPECT_EQ(error, one.english);
        // The renderer reports through a std::string in UTF-8, while the lookup takes a wxString,
        // so the text is converted first.
        EXPECT_EQ(sw::SpriteEngineText(wxString::FromUTF8(error)), wxString::FromUTF8(one.german));
    }
}

// Icons kept as they are for what they hold: the strip tells why in German,
// the session keeps the English the bridge lists.
TEST_F(SpriteRefusalInGerman, EachProtectionReasonIsShownInGerman)
{
    struct Case {
        const char* icon;
        const char* english;
        const char* german;
    };
    // The first reason is put together from the attribute and the element, and both names must
    // survive the translation. In the third the C++ escape stands for one backslash, so the class
    // in the markup reads a\b.
    const Case cases[] = {
        {"<path pathLength=\"10\" d=\"M0 0L9 9\"/>",
         "Unsupported attribute 'pathLength' on <path> is preserved in protected mode.",
         "Das nicht unterstützte Attribut „pathLength“ an <path> bleibt im geschützten Modus erhalten."},
        {"<path d=\"M0 0L9 9\"><animate attributeName=\"opacity\" to=\"0\"/></path>",
         "This sprite contains active content, animation or shared styles that are preserved in protected mode.",
         "Dieses Sprite enthält aktive Inhalte, Animationen oder gemeinsame Stile, die im geschützten Modus erhalten "
         "bleiben."},
        {"<path class=\"a\\b\" d=\"M0 0L9 9\"/>", "Unsupported CSS class tokens require protected mode.",
         "Nicht unterstützte CSS-Klassennamen erfordern den geschützten Modus."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        // Everything around the tested piece is the same plain symbol with a title, so a
        // protection can come only from the piece itself.
        const std::string sprite = std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">"
                                               "<symbol id=\"a\" viewBox=\"0 0 24 24\"><title>A</title>") +
                                   one.icon + "</symbol></svg>";
        swsprite::Source source;
        // Loading succeeds even though the icon is protected: the refusal to edit is noted on the
        // entry, not returned as a failed load.
        ASSERT_EQ(source.Load(wxString::FromUTF8(sprite)), swsprite::Source::LoadResult::Loaded);
        ASSERT_EQ(source.Entries().size(), 1u);
        EXPECT_FALSE(source.Entries()[0].editable);
        EXPECT_EQ(source.Entries()[0].reason, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(source.Entries()[0].reason), wxString::FromUTF8(one.german));
    }
}

// Sprites and icons the engine refuses to make, load or rearrange: the New
// Sprite, Icon Properties and sprite windows show the reason in German; the
// engine's English stays what the bridge reads.
TEST_F(SpriteRefusalInGerman, ARefusedSpriteChangeIsToldInGerman)
{
    // These refusals come from different calls, so the text each one really gave is stored in made
    // beside the two expected ones. The sentences are then compared in one loop at the end.
    struct Case {
        const char* english;
        const char* german;
        wxString made;
    };
    ASSERT_NO_FATAL_FAILURE(Open(kReferencedIconSprite));
    std::vector<Case> cases;
    {
        swsprite::NewSpriteSettings settings;
        settings.name = wxS("Set");
        settings.iconCount = 0;
        wxString text, error;
        EXPECT_FALSE(swsprite::Source::CreateEmpty(settings, text, &error));
        cases.push_back({"Create between 1 and 1,000 icons in a new sprite.",
                         "Erstellen Sie zwischen 1 und 1.000 Icons in einem neuen Sprite.", error});
        // The count is put right before the width is spoiled. Otherwise the count of 0 from the
        // first attempt would still be a reason to refuse, and the width of 4, below the minimum
        // of 8, might never be reached.
        settings.iconCount = 2;
        settings.iconWidth = 4;
        EXPECT_FALSE(swsprite::Source::CreateEmpty(settings, text, &error));
        cases.push_back({"Icon dimensions must be between 8 and 1,024 pixels.",
                         "Die Icon-Abmessungen müssen zwischen 8 und 1.024 Pixel liegen.", error});
    }
    {
        swsprite::StructureRequest request;
        request.kind = static_cast<std::int32_t>(swsprite::StructureKind::Move);
        request.index = 0;
        // The sprite has two icons, at 0 and 1, so position 7 lies outside it.
        request.target = 7;
        cases.push_back({"The destination is outside the sprite.", "Das Ziel liegt außerhalb des Sprites.",
                         Session()->QualifyPendingManagement(request).reason});
    }
    {
        swsprite::Source source;
        wxString error;
        // The symbol is never closed before the root ends. The text is still recognised as a
        // sprite, so the result is Invalid with a reason and not NotSprite.
        EXPECT_EQ(source.Load(wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\"><symbol "
                                  "id=\"a\"></svg>"),
                              &error),
                  swsprite::Source::LoadResult::Invalid);
        cases.push_back({"The SVG element nesting is invalid.", "Die Verschachtelung der SVG-Elemente ist ungültig.",
                         error});
    }
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        // The English is checked before the lookup, so a reworded engine text is reported as such
        // and not only as a missing translation.
        EXPECT_EQ(one.made, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(one.made), wxString::FromUTF8(one.german));
    }
}

// Shared styles, gradients and symbols the engine will not edit: the shared
// resources window and the sprite's boxes tell why in German.
TEST_F(SpriteRefusalInGerman, ARefusedSharedEditIsToldInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    swsprite::Source source;
    ASSERT_EQ(source.Load(wxString::FromUTF8(kPlainIconSprite)), swsprite::Source::LoadResult::Loaded);
    // These outputs are shared by the calls below. Each case takes its own copy of error when it
    // is added, so a later call cannot change what an earlier one recorded.
    wxString text, error;
    std::vector<std::size_t> users;
    struct Case {
        const char* english;
        const char* german;
        wxString made;
    };
    std::vector<Case> cases;
    EXPECT_FALSE(source.ReplaceSharedStyle(wxS("missing"), wxS("fill:red"), text, users, &error));
    cases.push_back({"The shared CSS class does not exist.", "Die gemeinsame CSS-Klasse existiert nicht.", error});
    // The replacement carries the same ID as the gradient asked for, so a mismatch between the two
    // cannot be the reason. What is refused is that the sprite has no such gradient.
    EXPECT_FALSE(source.ReplaceSharedGradient(wxS("missing"), wxS("<linearGradient id=\"missing\"/>"), text, users,
                                              &error));
    cases.push_back({"The shared gradient does not exist.", "Der gemeinsame Verlauf existiert nicht.", error});
    // This question does not fail with an error text; it returns a description whose editable flag
    // is off and whose reason says why. The one icon in this sprite is referenced by no other.
    const swsprite::SharedResource symbol = source.QualifySharedSymbol(0);
    EXPECT_FALSE(symbol.editable);
    cases.push_back({"This icon has no remaining shared consumers.",
                     "Dieses Icon hat keine verbleibenden gemeinsamen Nutzer.", symbol.reason});
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        EXPECT_EQ(one.made, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(one.made), wxString::FromUTF8(one.german));
    }
}

// Artwork an icon import refuses to read: the sprite's box tells why in
// German, the engine keeps its English.
TEST_F(SpriteRefusalInGerman, AnImportRefusalIsToldInGerman)
{
    struct Case {
        const char* svg;
        const char* english;
        const char* german;
    };
    // The first drawing points to an external DTD, which is refused though the root itself is
    // complete. In the second neither the group nor the root is closed.
    const Case cases[] = {
        {"<!DOCTYPE svg SYSTEM \"icon.dtd\"><svg xmlns=\"http://www.w3.org/2000/svg\"/>",
         "External XML declarations are not supported.", "Externe XML-Deklarationen werden nicht unterstützt."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><g>", "An SVG element is not closed.",
         "Ein SVG-Element ist nicht geschlossen."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        // A new document for each case, so nothing parsed for one drawing can be left over for the
        // next.
        wxXmlDocument document;
        wxString error;
        EXPECT_FALSE(swsprite::ParseStandaloneSvg(wxString::FromUTF8(one.svg), document, &error));
        EXPECT_EQ(error, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(error), wxString::FromUTF8(one.german));
    }
}

// Edits of a named-view sprite the engine cannot put together: the sprite's
// boxes tell why in German, the engine keeps its English.
TEST_F(SpriteRefusalInGerman, AnEditTheEngineCannotComposeIsToldInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kViewsSprite));
    swsprite::Source source;
    ASSERT_EQ(source.Load(wxString::FromUTF8(kViewsSprite)), swsprite::Source::LoadResult::Loaded);
    ASSERT_EQ(source.Entries().size(), 2u);
    struct Case {
        std::vector<swsprite::EntryEdit> edits;
        const char* english;
        const char* german;
    };
    const wxString artwork = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"/>");
    // There are two views, so in the first list index 0 is good and 9 is out of range. The second
    // list names entry 0 twice. Each list holds two edits, and the two faults have sentences of
    // their own.
    const Case cases[] = {
        {{{0, artwork, artwork}, {9, artwork, artwork}}, "The sprite edit has an invalid entry.",
         "Die Sprite-Bearbeitung enthält einen ungültigen Eintrag."},
        {{{0, artwork, artwork}, {0, artwork, artwork}}, "The named-view transaction has an invalid or repeated entry.",
         "Die Transaktion der benannten Ansicht enthält einen ungültigen oder wiederholten Eintrag."},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        wxString text, error;
        EXPECT_FALSE(source.Compose(one.edits, text, &error));
        EXPECT_EQ(error, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(error), wxString::FromUTF8(one.german));
    }
}

// Icons the engine refuses to make a sprite of: the English stays what the
// command line and the bridge read; looked up as the sprite windows look
// engine texts up, it reads in German.
TEST_F(SpriteRefusalInGerman, ASpriteCreationRefusalReadsInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    // One sound icon is used throughout, so each refusal comes from the number of icons, the name
    // or the one input that is a sprite itself.
    const wxString icon = wxS("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M0 0L9 "
                              "9\"/></svg>");
    struct Case {
        wxString name;
        std::vector<swsprite::StandaloneIconInput> icons;
        const char* english;
        const char* german;
    };
    // The first case has one icon where two are the least. The second has enough icons but a name
    // made of a single space. In the third the second input is a complete sprite and not a single
    // drawing.
    const Case cases[] = {
        {wxS("Set"), {{wxS("a"), icon}}, "Select between 2 and 1,000 SVG icons to create a sprite.",
         "Wählen Sie zwischen 2 und 1.000 SVG-Icons aus, um ein Sprite zu erstellen."},
        {wxS(" "), {{wxS("a"), icon}, {wxS("b"), icon}}, "Choose a valid sprite name.",
         "Wählen Sie einen gültigen Sprite-Namen."},
        {wxS("Set"), {{wxS("a"), icon}, {wxS("b"), wxString::FromUTF8(kPlainIconSprite)}},
         "An SVG sprite cannot be added as a standalone icon.",
         "Ein SVG-Sprite kann nicht als eigenständiges Icon hinzugefügt werden."},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        wxString text, error;
        // Starts as "no index", the value that stands for no particular icon, before the call is
        // given the chance to set it.
        std::size_t failed = swsprite::kNoIndex;
        EXPECT_FALSE(swsprite::Source::CreateFromIcons(one.name, one.icons, text, failed, &error));
        EXPECT_EQ(error, wxString::FromUTF8(one.english));
        EXPECT_EQ(sw::SpriteEngineText(error), wxString::FromUTF8(one.german));
    }
}

// Artwork a paste into a sprite icon refuses: the refusal keeps its English
// for the bridge; looked up as the sprite windows look engine texts up, it
// reads in German.
TEST_F(SpriteRefusalInGerman, ARefusedSpritePasteReadsInGerman)
{
    struct Case {
        const char* svg;
        const char* english;
        const char* german;
    };
    // The first is refused for its document type, bare as it is, the second for the class on its
    // path. The third holds a title and no shape, so nothing would be left to insert.
    const Case cases[] = {
        {"<!DOCTYPE svg><svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M0 0L9 9\"/></svg>",
         "Sprite insertion requires a bounded self-contained SVG drawing.",
         "Das Einfügen in ein Sprite erfordert eine begrenzte, in sich geschlossene SVG-Zeichnung."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><path class=\"a\" d=\"M0 0L9 9\"/></svg>",
         "Sprite insertion accepts class-free geometry and local gradients only.",
         "Das Einfügen in ein Sprite nimmt nur Geometrie ohne Klassen und lokale Verläufe an."},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\"><title>t</title></svg>",
         "The inserted SVG contains no editable geometry.", "Das eingefügte SVG enthält keine bearbeitbare Geometrie."},
    };
    ASSERT_NO_FATAL_FAILURE(Open(kPlainIconSprite));
    for (const Case& one : cases) {
        SCOPED_TRACE(one.english);
        std::set<std::string> inventory;
        std::string refusal;
        // This check reports by throwing, not through a return value. If nothing is thrown,
        // refusal stays empty and the comparison below fails; an exception of another type is not
        // caught here and fails the test as well.
        try {
            sw::QualifySpritePaste(wxString::FromUTF8(one.svg), *frame->ActiveDocument(), inventory);
        } catch (const swsvg::PreservationError& error) {
            refusal = error.what();
        }
        EXPECT_EQ(refusal, one.english);
        EXPECT_EQ(sw::SpriteEngineText(wxString::FromUTF8(refusal)), wxString::FromUTF8(one.german));
    }
}

// An icon's drawing the resize of a sprite's icon cannot keep: the sprite
// windows show why in German, the English kept.
TEST_F(SpriteRefusalInGerman, ADrawingResizeRefusalIsShownInGerman)
{
    ASSERT_NO_FATAL_FAILURE(Open(kProtectedIconSprite));
    const struct {
        const char* name;
        const char* icon;
        const char* english;
        const char* german;
    } cases[] = {
        {"clipped",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"4\" height=\"4\" "
         "clip-path=\"url(#c)\"/></svg>",
         "Drawing resize is not yet supported for clipped, masked, filtered, or marked artwork.",
         "Das Skalieren der Zeichnung wird für beschnittene, maskierte, gefilterte oder mit Markierungen versehene "
         "Grafiken noch nicht unterstützt."},
        {"no viewBox", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"4\" height=\"4\"/></svg>",
         "The icon needs a finite positive viewBox before its drawing can be resized.",
         "Das Icon benötigt eine endliche positive viewBox, bevor seine Zeichnung skaliert werden kann."},
    };
    // Each icon lacks one thing the resize needs: the first has a viewBox but a clip path on its
    // rect, the second has a plain rect but no viewBox. The size of 48 by 48 is the same for both
    // and plays no part in the refusal.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxString out;
        wxString refusal;
        EXPECT_FALSE(swsvg::ResizeDrawingOfIcon(wxString::FromUTF8(c.icon), 48, 48, true, nullptr, out, &refusal));
        EXPECT_EQ(refusal, wxString::FromUTF8(c.english));
        EXPECT_EQ(sw::SpriteEngineText(refusal), wxString::FromUTF8(c.german));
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
    // A preparation that never produces a change. In the case below it serves as a callable that
    // is present, so the refusal has to come from the open transaction and not from a missing
    // callback.
    const sw::CommandHistory::PrepareSpriteStates nothing = [](auto&, auto&, std::string&) { return false; };
    // Each refusal needs its own set-up, so the table stores a function to run and not just data.
    // All of them return whether the history accepted the change and leave the reason in error.
    const struct {
        const char* name;
        std::function<bool(std::string&)> refuse;
        const char* english;
        const char* german;
    } cases[] = {
        {"during an edit",
         [&](std::string& error) {
             // The transaction is opened and rolled back within the case itself. Left open, it
             // would make the history refuse the following cases for the same reason and hide
             // their own.
             EXPECT_TRUE(history.BeginTransaction("held", "Held"));
             // The result is kept before the rollback, since the transaction has to be closed
             // before the function returns.
             const bool done = history.SubmitSpriteStructureChange(session, nothing, error);
             EXPECT_TRUE(history.RollbackTransaction("held"));
             return done;
         },
         "Finish the current editing transaction before changing sprite icons.",
         "Schließen Sie den laufenden Bearbeitungsvorgang ab, bevor Sie Sprite-Icons ändern."},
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
    // Neither the refused changes nor the transaction that was rolled back may leave a step to
    // undo.
    EXPECT_EQ(history.UndoCount(), 0u);
}

// The sprite panel's status counts the icons in the form the interface
// language gives the count: Polish has three, German and English two.
TEST(SpriteCountsInSentences, TheStatusCountsTheIconsInEachLanguagesForm)
{
    // Without the display tools the test is skipped, not failed, because it builds real windows
    // and pumps their events.
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    struct Case {
        long language;  // wxLANGUAGE_UNKNOWN: no catalogue, the English itself
        int icons;
        const char* status;
    };
    // One and two icons are enough to reach both forms in English and German. In Polish 1 takes
    // the first form, 2 to 4 the second and 5 the third, so a count of 5 reaches the form that the
    // other two languages do not have.
    const Case cases[] = {
        {wxLANGUAGE_UNKNOWN, 1, "SVG Sprite - 1 icon. Save updates the entire sprite."},
        {wxLANGUAGE_UNKNOWN, 2, "SVG Sprite - 2 icons. Save updates the entire sprite."},
        {wxLANGUAGE_GERMAN, 1, "SVG-Sprite - 1 Icon. Speichern aktualisiert das gesamte Sprite."},
        {wxLANGUAGE_GERMAN, 2, "SVG-Sprite - 2 Icons. Speichern aktualisiert das gesamte Sprite."},
        {wxLANGUAGE_POLISH, 5, "Sprite SVG - ikony: 5. Zapis aktualizuje cały sprite."},
    };
    // One frame and one panel serve all the languages. The panel is built before a catalogue is
    // loaded, so its status can be right only if the sentence is made anew at each refresh.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "Sprite counts", wxPoint(40, 40), wxSize(640, 320));
    auto* panel = new sw::SpriteWorkspacePanel(frame, sw::SpriteWorkspacePanel::Host{});
    for (const Case& c : cases) {
        long language = c.language;
        // For wxLANGUAGE_UNKNOWN the loading is not even tried, and translated stays false. The
        // check below therefore expects false for the English cases and true for the others.
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN) << "no catalogue under " << sw::TranslationsFolder();
        std::string markup = "<svg xmlns=\"http://www.w3.org/2000/svg\" data-quorvel-sprite=\"1\">\n";
        // The IDs are numbered from 0, so two icons become i0 and i1 and no ID repeats within the
        // sprite.
        for (int i = 0; i < c.icons; ++i)
            markup += "  <symbol id=\"i" + std::to_string(i) +
                      "\" viewBox=\"0 0 24 24\"><circle cx=\"12\" cy=\"12\" r=\"8\"/></symbol>\n";
        markup += "</svg>\n";
        wxString error;
        bool isSprite = false;
        const std::unique_ptr<qvSvgDocument> carrier =
            swsprite::Session::Create(wxString::FromUTF8(markup), "/tmp/counts.svg", &error, &isSprite);
        // Checked before the session is taken from the document, with the engine's reason as the
        // failure text.
        ASSERT_TRUE(carrier) << error.utf8_string();
        panel->RefreshWorkspace(std::dynamic_pointer_cast<swsprite::Session>(carrier->GetSpriteSession()), false);
        EXPECT_EQ(panel->GetStatusText(), wxString::FromUTF8(c.status)) << c.icons;
        // The panel lets go of the session before the document that carries it ends with this
        // round, and before the language is released.
        panel->RefreshWorkspace(nullptr, false);
        // Released at the end of each round, so the next case loads its own catalogue and never
        // reads texts from the one before.
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
    // The panel is a child of the frame and goes with it. wxWidgets puts off the deletion of a
    // top-level window until events are processed, so the queue is run once more before the test
    // ends.
    frame->Destroy();
    real_input::Drain();
}

}  // namespace sprite_refusal_language_test
