// The panel's libraries in the main window: the empty folder, pending
// changes while another process holds the lock, imports, deletes.
#include <sys/stat.h>

#include <wx/aui/auibar.h>
#include <wx/bookctrl.h>
#include <wx/menu.h>

#include "app/languages/InterfaceLanguages.h"
#include "styles/embedded/StyleReaders.h"
#include "styles_panel_fixture.h"
#include "svg/document/DocumentServices.h"
#include "ui/ThemedItemControls.h"

namespace {

using namespace styles_test;
using swstylesui::Action;

// Adds nothing to the fixture; the separate type gives these tests their own suite and is the base
// that the German variant extends.
class LibraryManagement : public StylesPanelFixture {};

// Open runs here with no library written first, so the Styles folder does not exist. The same
// action is then run twice, before and after the folder is made, to show that the panel looks at
// the disk on each call.
TEST_F(LibraryManagement, WithoutAStylesFolderTheChoiceSaysSoAndIsDisabled)
{
    // An ASSERT inside a helper returns from that helper alone. The wrapper stops the test as
    // well, so that panel is not used after a failed Open.
    ASSERT_NO_FATAL_FAILURE(Open());
    EXPECT_FALSE(fs::exists(stylesFolder));
    // The placeholder text takes up an entry of its own, so a count of 1 does not mean that a
    // library exists.
    EXPECT_EQ(panel->LibraryChoice()->GetCount(), 1u);
    EXPECT_EQ(panel->LibraryChoice()->GetString(0), wxS("No style libraries"));
    EXPECT_FALSE(panel->LibraryChoice()->IsEnabled());
    EXPECT_EQ(panel->LibraryChoice()->GetToolTipText(),
              wxS("Create a library or save a style from one selected element"));
    Shot(wxS("styles-tab-empty"));

    panel->ManageLibrary(Action::OpenStylesFolder);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Open Styles Folder"));
    EXPECT_EQ(boxes[0].message, wxS("The Styles folder is created when you first save or import a library."));
    EXPECT_TRUE(openedFolders.empty());

    fs::create_directories(stylesFolder);
    panel->ManageLibrary(Action::OpenStylesFolder);
    // boxes was not cleared after the first call, so a count that is still 1 means the second call
    // showed no message.
    EXPECT_EQ(boxes.size(), 1u);
    ASSERT_EQ(openedFolders.size(), 1u);
    EXPECT_EQ(openedFolders[0], wxString::FromUTF8(stylesFolder.string()));
}

// The rename is made while the lock is held, so the write fails and the edit lives in the panel
// alone. The test follows that edit through each way of losing it, then frees the lock and saves
// it with Retry Save. Later steps depend on the pending state left by the earlier ones.
TEST_F(LibraryManagement, AFailedWriteStaysPendingWithTheFileUntouched)
{
    const swstyles::StoredLibrary stored = WriteLibrary("lib-a", "Shapes", Styles({"Red", "Green", "Blue"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(ShownNames(), (std::vector<std::string>{"Red", "Green", "Blue"}));
    Shot(wxS("styles-tab-light"));
    const fs::path file = stored.path;
    // Taken before the lock and the edit. It must equal the file after the failed write and differ
    // from it after the retry.
    const std::string before = ReadFile(file);

    LockHolder holder(stylesFolder / ".styles.lock");
    // Without a held lock the rename would simply be saved and nothing below would be pending, so
    // the test stops here if the holder did not start.
    ASSERT_TRUE(holder.Started());
    // Answers are queued before the action, because the prompt opens and is answered inside the
    // ManageLibrary call.
    promptAnswers.push_back(wxS("Renamed"));
    panel->ManageLibrary(Action::RenameLibrary);

    ASSERT_TRUE(panel->PendingLibrary().has_value());
    // The choice shows the edited name, not the one on disk, and the star marks it as not yet
    // saved.
    EXPECT_EQ(panel->LibraryChoice()->GetStringSelection(), wxS("Renamed *"));
    EXPECT_FALSE(panel->LibraryChoice()->IsEnabled());
    // The report shows in the status line until the next refresh; then the
    // pending notice stands there.
    EXPECT_TRUE(panel->StatusText().EndsWith(wxS("[styles.busy]"))) << panel->StatusText();
    // Selecting an item makes the panel refresh its status line, which replaces the one-time
    // report by the standing notice.
    panel->SelectGalleryItem(0, false);
    EXPECT_EQ(panel->StatusText(), wxS("Changes not saved. Use Retry Save or Save Pending Changes as New Library."));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Styles"));
    EXPECT_TRUE(boxes[0].message.Contains(wxS("The last saved file was preserved.")));
    EXPECT_TRUE(boxes[0].message.EndsWith(wxS("[styles.busy]"))) << boxes[0].message;
    EXPECT_EQ(ReadFile(file), before);
    Shot(wxS("styles-tab-pending"));

    // While pending, what would lose the edit is refused or disabled.
    std::unique_ptr<wxMenu> menu = panel->BuildLibraryMenu(false);
    // The menu was built while the edit was pending, so its enabled states reflect that moment. A
    // menu built earlier would not do for this check.
    for (Action action : {Action::NewLibrary, Action::DeleteLibrary, Action::ImportLibrary, Action::ExportLibrary,
                          Action::RefreshLibraries})
        EXPECT_FALSE(menu->IsEnabled(panel->ActionId(action))) << static_cast<int>(action);
    EXPECT_TRUE(menu->IsEnabled(panel->ActionId(Action::RetrySave)));
    EXPECT_FALSE(panel->CanManageLibraries());
    // A reload reads libraries from disk and could replace the edited one by the old file; the
    // pending edit has to survive it.
    panel->ReloadLibraries(false);
    EXPECT_TRUE(panel->PendingLibrary().has_value());

    // Save as new proposes the name with " (copy)"; cancelling keeps pending.
    panel->ManageLibrary(Action::SavePendingAsNewLibrary);
    // Index 0 is the rename prompt from above and index 1 is this one. No answer was queued for
    // it, which counts as a cancel.
    ASSERT_EQ(prompts.size(), 2u);
    EXPECT_EQ(prompts[1].caption, wxS("Save Pending Changes as New Library"));
    // The proposal comes from the pending name "Renamed", not from "Shapes", which is still the
    // name in the file.
    EXPECT_EQ(prompts[1].defaultText, wxS("Renamed (copy)"));
    EXPECT_TRUE(panel->PendingLibrary().has_value());

    // Closing asks; No keeps the window.
    boxes.clear();
    // No box answer is queued either, so the question gets No, and false tells the caller not to
    // go on.
    EXPECT_FALSE(panel->ConfirmDiscardPendingChanges());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Unsaved Style Library"));
    EXPECT_TRUE(boxes[0].style & wxNO_DEFAULT);
    boxes.clear();
    // Close is called without force, so the frame may veto it. The same question as above must be
    // asked on this path too.
    EXPECT_FALSE(frame->Close(false));
    CatchUp();
    EXPECT_TRUE(frame->IsShown());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Unsaved Style Library"));

    holder.Release();
    boxes.clear();
    // The retry writes the edit already held by the panel, so it needs no new prompt, and success
    // is silent.
    panel->ManageLibrary(Action::RetrySave);
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(panel->PendingLibrary().has_value());
    EXPECT_EQ(panel->LibraryChoice()->GetStringSelection(), wxS("Renamed"));
    EXPECT_TRUE(panel->LibraryChoice()->IsEnabled());
    // With nothing pending there is nothing to lose, so the same call that returned false above
    // now lets the caller go on.
    EXPECT_TRUE(panel->ConfirmDiscardPendingChanges());
    EXPECT_NE(ReadFile(file), before);
}

// The report of a failed write in the interface language: the store's own
// reason, then what was kept; the code stays as it is.
class LibraryManagementInGerman : public LibraryManagement {
protected:
    // The fixture is set up first and the language after it. The result is kept in translated
    // before it is asserted, because TearDown runs even when SetUp fails.
    void SetUp() override
    {
        LibraryManagement::SetUp();
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
    }
    // Undoes SetUp in reverse order: the language is released first, and only if it was installed,
    // then the base fixture is taken down.
    void TearDown() override
    {
        if (translated)
            sw::ReleaseInterfaceLanguage();
        LibraryManagement::TearDown();
    }
    // True once the German catalogue is loaded; it tells TearDown whether there is a language to
    // release.
    bool translated = false;
};

TEST_F(LibraryManagementInGerman, AFailedWriteIsReportedInTheInterfaceLanguage)
{
    WriteLibrary("lib-a", "Shapes", Styles({"Red", "Green"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    LockHolder holder(stylesFolder / ".styles.lock");
    ASSERT_TRUE(holder.Started());
    promptAnswers.push_back(wxS("Renamed"));
    panel->ManageLibrary(Action::RenameLibrary);
    ASSERT_TRUE(panel->PendingLibrary().has_value());
    ASSERT_EQ(boxes.size(), 1u);
    // The expected tail starts with a line break, so matching it also proves that the kept-file
    // notice begins on its own line. FromUTF8 is needed for the umlauts and quotation marks, which
    // must not depend on the locale's encoding.
    const wxString kept = wxString::FromUTF8(
        "\nDie zuletzt gespeicherte Datei wurde beibehalten. Ihre ausstehenden Änderungen bleiben in diesem Bereich; "
        "verwenden Sie „Speichern wiederholen“ oder „Ausstehende Änderungen als neue Bibliothek speichern“.\n"
        "[styles.busy]");
    EXPECT_TRUE(boxes[0].message.EndsWith(kept)) << boxes[0].message;
    // EndsWith would also pass for a message that is nothing but this tail. Ruling out StartsWith
    // proves that some text stands before it.
    EXPECT_FALSE(boxes[0].message.StartsWith(kept)) << "the store's reason comes first";
}

// Libraries skipped as invalid: the counts and each file's reason go into
// the German notice, the file's name as it is; the store's English stays.
TEST_F(LibraryManagementInGerman, SkippedLibrariesAreNamedInTheInterfaceLanguage)
{
    const swstyles::StoredLibrary stored = WriteLibrary("lib-a", "Shapes", Styles({"Red"}));
    // The copy still carries the ID lib-a inside but is named library-zz, so the two disagree.
    // That gives one valid and one invalid library, the two counts in the messages below.
    fs::copy_file(stored.path, stylesFolder / "library-zz.qvstyle");
    ASSERT_NO_FATAL_FAILURE(Open());
    std::vector<swstyles::LibrarySummary> libraries;
    swstyles::Diagnostic diagnostic;
    // The store is asked directly to get its English text. The call succeeds although a file was
    // skipped; the diagnostic carries the notice beside the usable list.
    ASSERT_TRUE(swstyles::ListLibraries(swstyles::StyleLibraryStore(stylesFolder), libraries, diagnostic));
    EXPECT_EQ(diagnostic.message,
              "1 invalid style libraries were left unchanged and skipped. 1 valid libraries remain available. Inspect "
              "or restore the listed files in the Styles folder.\nlibrary-zz.qvstyle: The library ID does not match "
              "its managed filename.");
    const wxString german = wxString::FromUTF8(
        "1 ungültige Stilbibliotheken wurden unverändert gelassen und übersprungen. 1 gültige Bibliotheken bleiben "
        "verfügbar. Prüfen oder ersetzen Sie die aufgeführten Dateien im Ordner Styles.\nlibrary-zz.qvstyle: Die "
        "Bibliotheks-ID stimmt nicht mit ihrem verwalteten Dateinamen überein.");
    // Open has already loaded the folder once, so earlier boxes are dropped and the count below
    // covers this reload alone.
    boxes.clear();
    panel->ReloadLibraries(true);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].message, german);
    EXPECT_EQ(panel->StatusText(), german);
}

// Another way out of the pending state: the edit goes into a new library, and the file it came
// from keeps its old content.
TEST_F(LibraryManagement, SavePendingAsNewLibraryKeepsTheOldFile)
{
    const swstyles::StoredLibrary stored = WriteLibrary("lib-a", "Shapes", Styles({"Red", "Green"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    const std::string before = ReadFile(stored.path);
    {
        // The inner scope ends the holder's life before the save below, so the lock gets in the
        // way of the delete but not of the new library.
        LockHolder holder(stylesFolder / ".styles.lock");
        ASSERT_TRUE(holder.Started());
        panel->SelectGalleryItem(0, false);
        // Deleting a style asks first, and an unanswered box counts as No, so Yes has to be queued
        // for the delete to happen.
        boxAnswers.push_back(wxYES);
        panel->ManageLibrary(Action::DeleteStyle);
        ASSERT_TRUE(panel->PendingLibrary().has_value());
    }
    // The spaces around the name check that it is trimmed: the library ends up as "Shapes copy".
    promptAnswers.push_back(wxS("  Shapes copy  "));
    panel->ManageLibrary(Action::SavePendingAsNewLibrary);
    EXPECT_FALSE(panel->PendingLibrary().has_value());
    ASSERT_TRUE(panel->LoadedLibrary().has_value());
    EXPECT_NE(panel->LoadedLibrary()->library.id, "lib-a");
    EXPECT_EQ(panel->LoadedLibrary()->library.name, "Shapes copy");
    // Red, at index 0, was deleted while pending, so the new library holds Green alone. The old
    // file, compared next, still has both.
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Green"}));
    EXPECT_EQ(ReadFile(stored.path), before);
    EXPECT_EQ(panel->RememberedActiveId(), panel->LoadedLibrary()->library.id);
    wxString active;
    // Read from the configuration itself, to show that the new ID was stored there and is not just
    // held by the panel.
    config->Read(wxS("/Persistent_Options/Styles/V1/ActiveLibrary"), &active);
    EXPECT_EQ(active.utf8_string(), panel->LoadedLibrary()->library.id);
}

// The same file is imported three times with different answers: No, Yes with a blank name, and Yes
// with a real one. Only the last may add a library, so the count goes 1, 1, 2.
TEST_F(LibraryManagement, ImportOfAnInstalledIdOffersACopy)
{
    const swstyles::StoredLibrary stored = WriteLibrary("lib-a", "Shapes", Styles({"Red"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    // Stands for the file picked in the import dialog. It is set once and serves all three
    // imports.
    importPath = wxString::FromUTF8((scratch / "again.qvstyle").string());
    fs::copy_file(stored.path, scratch / "again.qvstyle");

    // No: nothing changes and nothing more is said.
    panel->ManageLibrary(Action::ImportLibrary);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, wxS("Import Style Library"));
    EXPECT_EQ(boxes[0].message, wxS("This library is already installed. Import an independent copy instead?"));
    EXPECT_TRUE(boxes[0].style & wxNO_DEFAULT);
    EXPECT_TRUE(prompts.empty());
    EXPECT_EQ(panel->Libraries().size(), 1u);

    // Yes with an empty name: refused, nothing made.
    boxes.clear();
    boxAnswers.push_back(wxYES);
    promptAnswers.push_back(wxS("   "));
    panel->ManageLibrary(Action::ImportLibrary);
    // The first import ended at the question, so this is the first prompt of the test.
    ASSERT_EQ(prompts.size(), 1u);
    EXPECT_EQ(prompts[0].defaultText, wxS("Shapes (copy)"));
    // Box 0 is the question about the copy, answered Yes; box 1 refuses the name, which is blank
    // once trimmed.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].message, wxS("Please enter a name."));
    EXPECT_EQ(panel->Libraries().size(), 1u);

    // Yes with a name: an independent copy under a new id.
    boxes.clear();
    boxAnswers.push_back(wxYES);
    promptAnswers.push_back(wxS("Shapes again"));
    panel->ManageLibrary(Action::ImportLibrary);
    ASSERT_EQ(panel->Libraries().size(), 2u);
    ASSERT_TRUE(panel->LoadedLibrary().has_value());
    EXPECT_NE(panel->LoadedLibrary()->library.id, "lib-a");
    EXPECT_EQ(panel->LoadedLibrary()->library.name, "Shapes again");
}

// Four paths that must be refused before their content counts. Two of them, the pipe and
// /dev/zero, could keep a careless reader waiting or reading for good, so a regression may show as
// a hang rather than a failed check.
TEST_F(LibraryManagement, ImportReadsOnlyRegularFilesWithinTheLimit)
{
    WriteLibrary("lib-a", "Shapes", Styles({"Red"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    const fs::path fifo = scratch / "pipe.qvstyle";
    // Opening a pipe for reading normally blocks until someone writes to it, and nobody does here.
    // The import therefore has to look at the file type first.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = scratch / "big.qvstyle";
    {
        // A valid start, then more than the format allows.
        std::ofstream out(big, std::ios::binary);
        // The inner scope closes the stream, so the whole file is on disk before the import. It
        // begins with a complete library, and white space after the root element is legal XML,
        // which leaves the size as the reason to refuse it.
        out << ReadFile(swstyles::ManagedLibraryPath(stylesFolder, "lib-a"));
        // 4 * 1024 * 1024 = 4194304 spaces, so the file exceeds 4 MiB by the length of the library
        // in front.
        out << std::string(4194304, ' ');
    }
    const fs::path link = scratch / "link.qvstyle";
    // The link leads to a valid installed library. If it were followed, the import would offer a
    // copy instead of reporting a refusal.
    fs::create_symlink(swstyles::ManagedLibraryPath(stylesFolder, "lib-a"), link);
    for (const fs::path& path : {fifo, fs::path("/dev/zero"), big, link}) {
        boxes.clear();
        importPath = wxString::FromUTF8(path.string());
        panel->ManageLibrary(Action::ImportLibrary);
        // The store's refusal is reported; no copy is offered.
        ASSERT_EQ(boxes.size(), 1u) << path;
        // This caption tells the store's refusal from the question about a copy, which is titled
        // "Import Style Library".
        EXPECT_EQ(boxes[0].caption, wxS("Styles")) << path;
        EXPECT_TRUE(boxes[0].message.EndsWith(wxS("]"))) << path;
        EXPECT_TRUE(prompts.empty()) << path;
        EXPECT_EQ(panel->Libraries().size(), 1u) << path;
    }
}

// The store's refusal of an imported file reaches the panel's box in the
// interface language, its code beside it; the store keeps the English.
TEST_F(LibraryManagement, ARefusedImportIsExplainedInGerman)
{
    long language = wxLANGUAGE_GERMAN;
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()))
        << "no German catalogue under " << sw::TranslationsFolder();
    // One broken input with the text the parser must return and the text the panel's box must
    // start with.
    struct Case {
        const char* name;
        std::string text;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"not XML", "<qv:Library", "Unterminated XML element.", "Nicht abgeschlossenes XML-Element."},
        {"a processing instruction", "<?xml-stylesheet href=\"a.css\"?><Library/>",
         "Processing instructions are not supported.", "Verarbeitungsanweisungen werden nicht unterstützt."},
        {"a comment left open", "<Library><!-- open", "Unterminated XML comment.",
         "Nicht abgeschlossener XML-Kommentar."},
        {"another vocabulary", "<Library xmlns=\"urn:other\"/>",
         "This is not an Quorvel v1 style library with the supported namespace bindings.",
         "Dies ist keine Quorvel-v1-Stilbibliothek mit den unterstützten Namensraumbindungen."},
    };
    WriteLibrary("lib-a", "Shapes", Styles({"Red"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    for (const Case& c : cases) {
        // Adds the case's name to failures inside this round, since the checks are on the same
        // lines for each case.
        SCOPED_TRACE(c.name);
        swstyles::StyleLibrary parsed;
        swstyles::Diagnostic english;
        // The parser is called directly first, to check its English text and to get the code that
        // the box must end with.
        EXPECT_FALSE(swstyles::ParseStyleLibrary(c.text, parsed, english));
        EXPECT_EQ(english.message, c.english);
        const fs::path path = scratch / "broken.qvstyle";
        // The stream is a temporary, so it is closed at the end of this statement, before the
        // import reads the file. Truncating removes what the previous case wrote.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        boxes.clear();
        importPath = wxString::FromUTF8(path.string());
        panel->ManageLibrary(Action::ImportLibrary);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_TRUE(boxes[0].message.StartsWith(wxString::FromUTF8(c.german))) << boxes[0].message;
        EXPECT_TRUE(boxes[0].message.EndsWith(wxS("[") + wxString::FromUTF8(english.code) + wxS("]")))
            << boxes[0].message;
    }
    // An object of no known kind is named in the German sentence.
    std::string text = ReadFile(swstyles::ManagedLibraryPath(stylesFolder, "lib-a"));
    // The unknown element goes in just before a real Fill, inside an otherwise valid library. Its
    // prefix is already bound there, so the refusal is about the element and not about the XML.
    const std::size_t fill = text.find("<qv:ElementStyle.Fill");
    // Inserting at npos would throw, so a missing Fill has to end the test here, with the text
    // shown.
    ASSERT_NE(fill, std::string::npos) << text;
    text.insert(fill, "<qv:Bogus/>");
    swstyles::StyleLibrary parsed;
    swstyles::Diagnostic english;
    EXPECT_FALSE(swstyles::ParseStyleLibrary(text, parsed, english));
    EXPECT_EQ(english.message, "Unsupported style object: qv:Bogus.");
    const fs::path path = scratch / "bogus.qvstyle";
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    boxes.clear();
    importPath = wxString::FromUTF8(path.string());
    panel->ManageLibrary(Action::ImportLibrary);
    ASSERT_EQ(boxes.size(), 1u);
    // The whole message is compared here: the sentence with the name filled in, a line break, and
    // the code.
    EXPECT_EQ(boxes[0].message, wxString::FromUTF8("Nicht unterstütztes Stilobjekt: qv:Bogus.\n[styles.xml_element]"));
    Shot(wxS("styles-tab-refused-import-german"));
    sw::ReleaseInterfaceLanguage();
}

TEST_F(LibraryManagement, NewRenameDeleteAndEmptyNames)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    // An empty optional cancels the prompt, unlike the empty string further down, which is an
    // answer and gets refused.
    promptAnswers.push_back(std::nullopt);
    panel->NewLibrary();
    EXPECT_EQ(prompts.back().caption, wxS("New Style Library"));
    EXPECT_EQ(prompts.back().defaultText, wxS("My Styles"));
    EXPECT_TRUE(panel->Libraries().empty());

    promptAnswers.push_back(wxS("Mine"));
    panel->ManageLibrary(Action::NewLibrary);
    ASSERT_EQ(panel->Libraries().size(), 1u);
    EXPECT_EQ(panel->LibraryChoice()->GetStringSelection(), wxS("Mine"));
    EXPECT_TRUE(panel->LibraryChoice()->IsEnabled());

    // An empty answer brings a message and leaves the name as it was.
    promptAnswers.push_back(wxS(""));
    panel->ManageLibrary(Action::RenameLibrary);
    EXPECT_EQ(boxes.back().message, wxS("Please enter a name."));
    EXPECT_EQ(boxes.back().caption, wxS("Rename Style Library"));
    EXPECT_EQ(panel->LoadedLibrary()->library.name, "Mine");

    // Deleting the only library leaves the panel empty.
    boxAnswers.push_back(wxYES);
    panel->ManageLibrary(Action::DeleteLibrary);
    EXPECT_FALSE(panel->LoadedLibrary().has_value());
    EXPECT_TRUE(panel->Libraries().empty());
    EXPECT_EQ(panel->LibraryChoice()->GetString(0), wxS("No style libraries"));
    // The folder outlives its last library, and after the delete it holds this file, which is not
    // listed as a library.
    EXPECT_TRUE(fs::exists(stylesFolder / ".last-deleted.qvstyle"));
}

TEST_F(LibraryManagement, ChoosingALibraryRemembersIt)
{
    WriteLibrary("lib-a", "Alpha", Styles({"Red"}));
    WriteLibrary("lib-b", "Beta", Styles({"Green", "Blue"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_EQ(panel->Libraries().size(), 2u);
    // Nothing has been chosen yet, so the first library in the list is loaded.
    EXPECT_EQ(panel->LoadedLibrary()->library.id, "lib-a");
    // The argument is an index into the list, so 1 is Beta.
    panel->SelectLibrary(1);
    EXPECT_EQ(panel->LoadedLibrary()->library.id, "lib-b");
    wxString active;
    config->Read(wxS("/Persistent_Options/Styles/V1/ActiveLibrary"), &active);
    EXPECT_EQ(active, wxS("lib-b"));

    // The file vanishes: a reload falls back to the first library and keeps
    // the remembered id.
    fs::remove(swstyles::ManagedLibraryPath(stylesFolder, "lib-b"));
    panel->ManageLibrary(Action::RefreshLibraries);
    EXPECT_EQ(panel->LoadedLibrary()->library.id, "lib-a");
    // The loaded and the remembered library differ from here on, so the remembered ID may name one
    // that is not in the list.
    EXPECT_EQ(panel->RememberedActiveId(), "lib-b");
}

}  // namespace

namespace {

using namespace styles_test;
using swstylesui::Action;

// The editor's own document services (the style engine among them), with
// boxes answered at once (the notice after opening a styled icon: No).
class QuietDocumentServices : public sw::GuiDocumentServices {
public:
    // Returns at once instead of opening a modal box, which would block the test.
    int MessageBox(const wxString&, long, const wxString&, const std::vector<wxString>&) override { return wxID_OK; }
    int MessageBoxWithCheck(const wxString&, long, const wxString&, const std::vector<wxString>&, const wxString&,
                            bool&) override
    {
        return wxID_NO;
    }
};

class PanelScopes : public StylesPanelFixture {
protected:
    // The services go last, after the fixture has taken down the window that may still use them.
    // Installing null keeps them from reaching later tests.
    void TearDown() override
    {
        StylesPanelFixture::TearDown();
        swsvg::InstallDocumentServices(nullptr);
    }
};

// Opens the same small icon with and without a style element. The scope switch, the page shown and
// the toolbar tool must all follow what the document reports.
TEST_F(PanelScopes, ThisIconOnlyWithEmbeddedStyles)
{
    struct Case {
        const char* svg;
        bool embedded;
    } cases[] = {
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect id=\"r1\" width=\"5\" "
         "height=\"5\"/></svg>",
         false},
        {"<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><style>.a{fill:#FF0000}</style>"
         "<rect id=\"r1\" class=\"a\" width=\"5\" height=\"5\"/></svg>",
         true},
    };
    // As the program does at start-up: the open road reads style sheets.
    swsvgstyles::InstallEmbeddedStyleReaders();
    // Readers and services have to be in place before Open, since they take part in loading the
    // icon.
    swsvg::InstallDocumentServices(std::make_unique<QuietDocumentServices>());
    for (const Case& c : cases) {
        ASSERT_NO_FATAL_FAILURE(Open(c.svg));
        ASSERT_EQ(frame->ActiveDocument()->HasEmbeddedStyles(), c.embedded) << c.svg;
        EXPECT_EQ(panel->UpdateIconScopeAvailability(), c.embedded);
        auto* scope = wxWindow::FindWindowByName(wxS("styles.scope"), panel);
        auto* book = dynamic_cast<wxBookCtrlBase*>(wxWindow::FindWindowByName(wxS("styles.scopes"), panel));
        ASSERT_NE(scope, nullptr);
        ASSERT_NE(book, nullptr);
        EXPECT_EQ(scope->IsShown(), c.embedded);
        panel->ShowIconScope();
        // Asking for the icon page of a plain icon has no effect: the book stays on page 0. With
        // embedded styles it goes to page 1.
        EXPECT_EQ(book->GetSelection(), c.embedded ? 1 : 0);
        panel->ShowLibrariesScope();
        EXPECT_EQ(book->GetSelection(), 0);
        // The Embed/Remove tool follows the icon.
        wxAuiToolBarItem* tool = panel->ToolBar()->FindTool(panel->ActionId(Action::EmbedOrRemoveStyles));
        ASSERT_NE(tool, nullptr);
        EXPECT_EQ(tool->GetLabel(),
                  c.embedded ? wxS("Remove Embedded Styles...") : wxS("Embed Styles in Icon..."));
        // The two checks are opposites, which matches the single tool that changes its label
        // between them.
        EXPECT_EQ(panel->CanRemoveEmbeddedStyles(nullptr), c.embedded);
        EXPECT_EQ(panel->CanEmbedStyles(nullptr), !c.embedded);
        // Takes down this round's frame so that the next round can open its own. The qualified
        // call bypasses the override in PanelScopes, so the document services stay installed for
        // the second round.
        MainFrameFixture::TearDown();
        // The window is gone, and the fixture's own TearDown still runs after the last round, so
        // the old pointer must not be left behind.
        frame = nullptr;
    }
}

// Saves made through the store, past the panel, play the part of another editor. The first is
// picked up by a reload; the second is not, which makes the panel's next write fail without any
// lock.
TEST_F(PanelScopes, AnUnchangedReloadKeepsTheSelectionAndAChangedOneKeepsItByKey)
{
    WriteLibrary("lib-a", "Lib", Styles({"A", "B", "C"}));
    ASSERT_NO_FATAL_FAILURE(Open());
    panel->SelectGalleryItem(1, false);
    panel->ReloadLibraries(false);
    EXPECT_EQ(panel->SelectedIndex(), 1);

    // Another editor put a style in front; the selection follows its key.
    swstyles::StoredLibrary stored;
    swstyles::Diagnostic diagnostic;
    ASSERT_TRUE(swstyles::LoadLibrary(panel->Store(), "lib-a", stored, diagnostic));
    swstyles::StyleLibrary changed = stored.library;
    // Putting a style in front moves B from index 1 to 2. Had the selection been kept by index, it
    // would now be on A.
    changed.styles.insert(changed.styles.begin(), SolidStyle("k0", "Zero", "#FFFFFF"));
    swstyles::StoredLibrary saved;
    // The baseline from the load says which state of the file this change was made from, and the
    // save is checked against it.
    ASSERT_TRUE(swstyles::SaveLibrary(panel->Store(), changed, stored.baseline, saved, diagnostic));
    panel->ReloadLibraries(true);
    EXPECT_EQ(ShownNames(), (std::vector<std::string>{"Zero", "A", "B", "C"}));
    EXPECT_EQ(panel->SelectedIndex(), 2);
    EXPECT_TRUE(boxes.empty());

    // The panel's copy is now stale: its next write is a conflict, kept
    // pending, and choosing another library is refused meanwhile.
    ASSERT_TRUE(swstyles::LoadLibrary(panel->Store(), "lib-a", stored, diagnostic));
    changed = stored.library;
    changed.name = "Elsewhere";
    ASSERT_TRUE(swstyles::SaveLibrary(panel->Store(), changed, stored.baseline, saved, diagnostic));
    promptAnswers.push_back(wxS("Mine"));
    // Renames the selected style, B. The panel last read the file before "Elsewhere" was written,
    // so the edit stays pending.
    panel->ManageLibrary(Action::RenameStyle);
    ASSERT_TRUE(panel->PendingLibrary().has_value());
    boxes.clear();
    // Index 0 is the one library there is, the pending one itself; even choosing that again is
    // refused, as it would load it from disk.
    panel->SelectLibrary(0);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].message.StartsWith(wxS("Save the pending library changes first.")));
    EXPECT_TRUE(panel->PendingLibrary().has_value());
}

}  // namespace
