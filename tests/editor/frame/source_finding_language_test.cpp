// The source checks keep their findings in English for the command line
// and the bridge; the open's boxes and the repair window show them in the
// interface language. So do the save's and the placement's refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <expat.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

#include "app/languages/InterfaceLanguages.h"
#include "common/files/SourceFile.h"
#include "common/settings/Settings.h"
#include "common/text/TextNote.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/documents/McpPreparation.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "mcp/tools/WindowTools.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/sanitize/SvgImport.h"
#include "svg/validation/OutputValidation.h"
#include "svg/validation/SourceDiagnostics.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"
#include "svg/writer/SvgNumericError.h"
#include "ui/support/RealInput.h"
#include "ui/support/WindowFit.h"

namespace source_finding_language_test {

namespace fs = std::filesystem;

const std::string kHead = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";

// Every box the open asks, answered with Cancel.
class KeptBoxes : public swsvg::DocumentServices {
public:
    // The vector is borrowed. It must outlive the installed services, so the fixture keeps it as a
    // member and removes the services in TearDown before it goes away.
    explicit KeptBoxes(std::vector<wxString>* texts) : m_texts(texts) {}
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>&) override
    {
        // Nothing is put on screen. The text is recorded and Cancel comes back at once, so a test
        // runs on without anyone to press a button.
        m_texts->push_back(message);
        return wxCANCEL;
    }
    int MessageBoxWithCheck(const wxString& message, long, const wxString&, const std::vector<wxString>&,
                            const wxString&, bool& checked) override
    {
        // Written even though the box is cancelled, so the caller reads an unticked check box
        // whatever the variable held before.
        checked = false;
        m_texts->push_back(message);
        return wxCANCEL;
    }

private:
    std::vector<wxString>* m_texts;
};

// A box's text as one line: the boxes break long lines at a blank.
wxString OneLine(wxString text)
{
    // Works on a copy, so the recorded box keeps its line breaks for the failure messages.
    // "keine\nSVG-Datei" becomes "keine SVG-Datei" and can be found as one sentence.
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

// Runs a test with a real main frame, the German catalogue loaded and the document's boxes
// diverted into a list. A test writes a file, sends it down the window's road and the bridge's
// road, then compares the recorded box with the English that was kept. SetUp changes the
// process-wide language, settings and document services, and TearDown puts them back, so the tests
// don't depend on their order.
class SourceFindingsInGerman : public ::testing::Test {
protected:
    fs::path folder;
    // Filled by KeptBoxes in the order the boxes are asked. Tests clear it before a step whose
    // boxes they count.
    std::vector<wxString> boxes;
    // Stays null when SetUp stops at its assertion. GoogleTest still calls TearDown then, which is
    // why that one checks it.
    sw::MainFrame* frame = nullptr;
    sw::Settings savedSettings;
    bool translated = false;

    void SetUp() override
    {
        long language = wxLANGUAGE_GERMAN;
        // Loaded before the frame exists, so labels that are looked up while the windows are built
        // come out in German too.
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
        savedSettings = sw::CurrentSettings();
        sw::Settings strict = savedSettings;
        // Set on a copy, so savedSettings keeps the values TearDown has to restore. The opens
        // below run under the strict rules, where a misspelt attribute is expected to stop the
        // file.
        strict.strictSvgSyntaxWhenOpeningIcons = true;
        sw::SetCurrentSettings(strict);
        // The test's own name is part of the folder's, so tests of this fixture running side by
        // side in separate processes don't delete each other's files.
        folder = fs::temp_directory_path() / (std::string("sw-finding-language-") +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an interrupted earlier run may have left under the same name.
        fs::remove_all(folder);
        fs::create_directories(folder);
        // Installed before the frame is made, so a box asked during its start is recorded as well.
        swsvg::InstallDocumentServices(std::make_unique<KeptBoxes>(&boxes));
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        real_input::Drain();
    }
    void TearDown() override
    {
        // The frame goes first, while the recording services are still in place: a box asked on
        // the way out lands in the list and doesn't wait for an answer. The services follow once
        // the pending events have run, and the folder is deleted after the documents are gone.
        if (frame)
            frame_test::DestroyUnasked(frame);
        real_input::Drain();
        swsvg::InstallDocumentServices(nullptr);
        sw::SetCurrentSettings(savedSettings);
        fs::remove_all(folder);
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
    wxString Write(const char* name, const std::string& bytes)
    {
        const fs::path path = folder / name;
        // Binary mode keeps bytes such as the "\r\n" in the PNG signature as they are. The stream
        // is a temporary that closes at the end of the statement, so the file is complete before
        // its path is returned. An existing file of that name is replaced.
        std::ofstream(path, std::ios::binary) << bytes;
        return wxString::FromUTF8(path.string());
    }
};

// The box shows the finding in German; the finding the window keeps, and
// what the bridge reports of it, stay in English.
TEST_F(SourceFindingsInGerman, TheOpensBoxesShowFindingsInGermanWhileTheBridgeKeepsEnglish)
{
    const struct {
        const char* name;
        // A std::string and not a plain literal, because the picture case holds zero bytes. Its
        // length is given as 10, the eight bytes of the PNG signature and two zeros; without it
        // the text would end at the first zero.
        std::string bytes;
        const char* shown;    // in the box, German
        const char* english;  // the kept finding's message and the bridge's text
        // Empty when the finding has no suggestion to offer.
        const char* bridgeSuggestion;
    } cases[] = {
        {"a misspelt attribute", kHead + "<rect width=\"2\" height=\"2\" fil=\"red\"/></svg>",
         "Unbekanntes SVG-Attribut „fil“. Vorschlag: fill", "Unknown SVG attribute 'fil'.", "fill"},
        {"an unknown CSS property", kHead + "<rect width=\"2\" height=\"2\" style=\"colr:red\"/></svg>",
         "Unbekannte CSS-Eigenschaft „colr“. Vorschlag: color", "Unknown CSS property 'colr'.", "color"},
        {"another root", "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>",
         "Das Wurzelelement des Dokuments muss ein SVG-Element <svg> sein.",
         "The document root must be an SVG <svg> element.", ""},
        {"a picture", std::string("\x89PNG\r\n\x1A\n\0\0", 10),
         "Die Datei ist keine SVG-Datei: Sie enthält ein PNG-Bild.",
         "The file is not an SVG file: it holds a PNG image.", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so the count of one below means one box for this file.
        boxes.clear();
        const wxString path = Write("icon.svg", c.bytes);
        // Asks just that the file did not open. Which of the other results a cancelled box leads
        // to is not this test's matter.
        EXPECT_NE(frame->Documents().OpenDocumentPathInteractively(path), sw::InteractiveDocumentOpenResult::Opened);
        ASSERT_EQ(boxes.size(), 1u);
        const wxString shown = OneLine(boxes[0]);
        EXPECT_NE(shown.Find(wxString::FromUTF8(c.shown)), wxNOT_FOUND) << shown;
        // The English must be missing as well: a box with both sentences would pass the check
        // above.
        EXPECT_EQ(shown.Find(wxString::FromUTF8(c.english)), wxNOT_FOUND) << shown;

        const std::vector<swsvg::SvgSourceDiagnostic>& kept = frame->Documents().LastOpenFindings();
        // Stops the test before kept[0] is read from an empty list.
        ASSERT_FALSE(kept.empty());
        EXPECT_EQ(kept[0].message, wxString::FromUTF8(c.english));
        const nlohmann::json bridge = swmcp::MakeSvgDiagnosticListJson(frame);
        ASSERT_TRUE(bridge.is_array() && !bridge.empty()) << bridge.dump();
        const std::string suggestion = c.bridgeSuggestion;
        // The kept message carries no suggestion and the bridge adds it. For the first case it
        // reports "Unknown SVG attribute 'fil'. Suggestion: fill", for the wrong root the bare
        // message.
        EXPECT_EQ(bridge[0]["message"].get<std::string>(),
                  std::string(c.english) + (suggestion.empty() ? "" : " Suggestion: " + suggestion));
    }
}

// The XML parser's refusals: the open's box, the importer's line and the
// repair window say why in a German sentence of ours, while the finding
// keeps the parser's own English for the bridge.
TEST_F(SourceFindingsInGerman, TheParsersRefusalsReadInGermanWhileTheFindingKeepsTheParsersWords)
{
    const struct {
        const char* name;
        std::string bytes;
        // The expected English is fetched from expat by this code, so the table doesn't copy the
        // parser's wording and follows whichever expat is linked.
        XML_Error code;
        const char* german;
        bool refusedBeforeParsing = false;  // the open's own checks say why first
    } cases[] = {
        {"a mismatched tag", kHead + "\n<g></svg>", XML_ERROR_TAG_MISMATCH,
         "Ein End-Tag passt nicht zu dem Element, das es schließt."},
        {"an unclosed token", kHead + "<rect width=\"2\"", XML_ERROR_UNCLOSED_TOKEN,
         "Der Text endet, bevor ein Tag oder anderes Markup geschlossen ist."},
        {"an undefined entity", kHead + "<text>&nope;</text></svg>", XML_ERROR_UNDEFINED_ENTITY,
         "Eine Entität wird verwendet, die nicht definiert ist.", true},
        {"junk after the root", kHead + "</svg><g/>", XML_ERROR_JUNK_AFTER_DOC_ELEMENT,
         "Nach dem Ende des Wurzelelements folgt noch etwas."},
        {"an attribute given twice", kHead + "<rect x=\"1\" x=\"2\"/></svg>", XML_ERROR_DUPLICATE_ATTRIBUTE,
         "Ein Element gibt dasselbe Attribut zweimal an."},
        {"a name XML does not allow", kHead + "<1rect/></svg>", XML_ERROR_INVALID_TOKEN,
         "Das Markup enthält ein Zeichen oder einen Namen, den XML hier nicht erlaubt."},
        {"a reference to character zero", kHead + "<text>&#0;</text></svg>", XML_ERROR_BAD_CHAR_REF,
         "Ein Zeichenverweis nennt ein Zeichen, das XML nicht erlaubt."},
        {"an unclosed CDATA section", kHead + "<style><![CDATA[ rect {", XML_ERROR_UNCLOSED_CDATA_SECTION,
         "Ein CDATA-Abschnitt ist nicht geschlossen."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString english = wxString::FromUTF8(XML_ErrorString(c.code));
        const wxString german = wxString::FromUTF8(c.german);

        // The importer's refusal.
        swsvg::PixelSize size;
        swsvg::SvgSourceDiagnostic refusal;
        // An empty result is how the importer refuses, and the reason arrives in the last
        // argument. The size is needed for the call and is not looked at.
        EXPECT_TRUE(swsvg::SanitizeSvgBytesToUtf8(c.bytes, size, &refusal).empty());
        EXPECT_EQ(refusal.message, english);
        // One finding gives both lines: this call looks the reason up in the interface language,
        // the next one leaves it in English. The false leaves out the line and column.
        EXPECT_EQ(swsvg::FormatDiagnosticLine(refusal, false), german);
        EXPECT_EQ(swsvg::EnglishDiagnosticLine(refusal, false), english);
        // The undefined entity ends here. The open gives a reason of its own for it, so its box
        // would not hold the parser sentence that the checks below look for.
        if (c.refusedBeforeParsing)
            continue;

        // The open's box.
        boxes.clear();
        const wxString path = Write("broken.svg", c.bytes);
        EXPECT_EQ(frame->Documents().OpenDocumentPathInteractively(path), sw::InteractiveDocumentOpenResult::Failed);
        ASSERT_EQ(boxes.size(), 1u);
        const std::vector<swsvg::SvgSourceDiagnostic>& kept = frame->Documents().LastOpenFindings();
        // The parser stops at its first error, so exactly one finding is expected, unlike the
        // semantic checks, which can list several.
        ASSERT_EQ(kept.size(), 1u) << boxes[0];
        EXPECT_EQ(kept[0].message, english);
        // Expat's number is kept next to its words. It identifies the reason without depending on
        // the English text.
        EXPECT_EQ(kept[0].xmlError, static_cast<int>(c.code));
        EXPECT_NE(OneLine(boxes[0]).Find(german), wxNOT_FOUND) << boxes[0];
        EXPECT_EQ(OneLine(boxes[0]).Find(english), wxNOT_FOUND) << boxes[0];
        // The two expected lines below are built from the finding's own position, so they would
        // prove little if no line had been recorded.
        ASSERT_GT(kept[0].line, 0);
        EXPECT_EQ(swsvg::FormatDiagnosticLine(kept[0], true),
                  wxString::Format(wxS("Zeile %d, Spalte %d: "), kept[0].line, kept[0].column) + german);
        EXPECT_EQ(swsvg::EnglishDiagnosticLine(kept[0], true),
                  wxString::Format(wxS("Line %d, column %d: "), kept[0].line, kept[0].column) + english);
        const nlohmann::json bridge = swmcp::MakeSvgDiagnosticListJson(frame);
        ASSERT_TRUE(bridge.is_array() && !bridge.empty()) << bridge.dump();
        EXPECT_EQ(bridge[0]["message"].get<std::string>(), english.utf8_string());
    }

    // The repair window's list and headline.
    auto* dialog = new swsvg::SvgSourceRepairDialog(
        frame, wxS("/tmp/icon.svg"), wxString::FromUTF8(kHead + "\n<g></svg>"), {},
        [](const wxString&, swsvg::SvgSourceDiagnostic&) { return false; }, swsvg::SvgSourceValidationOptions());
    // Shown without a modal loop, so the test keeps control and can pump events itself.
    dialog->Show();
    // The controls are found by window name, whatever the language or layout. The cast gives null
    // for a missing window or one of another type, and the assertions catch both before use.
    auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName(wxS("svgRepair.diagnostics"), dialog));
    auto* headline = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName(wxS("svgRepair.diagnostic"), dialog));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(headline, nullptr);
    // The list may fill some time after the window is shown, so events are pumped until the row is
    // there. The limit of 5000 turns a list that stays empty into a failure and not a hang.
    EXPECT_TRUE(real_input::PumpUntil([&] { return list->GetItemCount() == 1; }, 5000));
    const wxString mismatch = wxString::FromUTF8("Ein End-Tag passt nicht zu dem Element, das es schließt.");
    // Column 2, the third one, holds the reason alone. The headline puts the position in front, so
    // it is checked at its start and its end, and the column number is left open.
    EXPECT_EQ(list->GetItemText(0, 2), mismatch);
    EXPECT_TRUE(headline->GetLabel().StartsWith(wxS("Zeile 2, Spalte "))) << headline->GetLabel();
    EXPECT_TRUE(headline->GetLabel().EndsWith(mismatch)) << headline->GetLabel();
    // Refresh only marks the window for painting; Update paints it now, so the picture kept below
    // shows the present contents.
    dialog->Refresh();
    dialog->Update();
    real_input::Drain();
    wx_gui_test::KeepWindowShot(dialog, wxS("repair-window-parser-refusal-german"));
    // Destroying a top-level window is put off until the event loop is idle. The drain lets that
    // happen here, before the test goes on.
    dialog->Destroy();
    real_input::Drain();

    // A code without a sentence of ours is shown in the parser's words.
    swsvg::SvgSourceDiagnostic other;
    // Built by hand, so no document is needed that makes the parser give this rare code.
    other.code = wxS("svg.source.xml");
    other.message = wxString::FromUTF8(XML_ErrorString(XML_ERROR_NOT_STANDALONE));
    other.xmlError = XML_ERROR_NOT_STANDALONE;
    // The fallback: without a German sentence for the number, the line equals the English message,
    // so the user still gets a reason.
    EXPECT_EQ(swsvg::FormatDiagnosticLine(other, false), other.message);
}

// The importer's findings are made in English whatever the interface
// language: what it removed and why it refused reach the bridge as English,
// and only the window that shows them translates.
TEST_F(SourceFindingsInGerman, TheImportersFindingsStayEnglishUntilAWindowShowsThem)
{
    const wxString path =
        Write("active.svg", kHead + "<rect width=\"2\" height=\"2\" onclick=\"alert(1)\"/>"
                                    "<image href=\"http://127.0.0.1:9/i.png\" width=\"2\" height=\"2\"/>"
                                    "</svg>");
    wxString error;
    // Cleaning is not refusing: the open succeeds although two things were taken out, and the
    // removals are kept as findings.
    ASSERT_TRUE(frame->Documents().OpenDocumentFromMcp(path, true, false, &error)) << error;
    // Listed in the order the findings are reported, as the loop compares by index. The image's
    // reference comes first although the rect stands earlier in the file.
    const struct {
        const char* english;
        const char* german;
    } removed[] = {
        {"Removed a reference to outside the file: href=\"http://127.0.0.1:9/i.png\" on the image element.",
         "Ein Verweis nach außerhalb der Datei wurde entfernt: href=\"http://127.0.0.1:9/i.png\" am Element image."},
        {"Removed the onclick attribute of the rect element, which could run script or load a document.",
         "Das Attribut onclick des Elements rect wurde entfernt, da es Skripte ausführen oder ein Dokument laden "
         "könnte."},
    };
    const std::vector<swsvg::SvgSourceDiagnostic>& kept = frame->Documents().LastOpenFindings();
    const nlohmann::json bridge = swmcp::MakeSvgDiagnosticListJson(frame);
    // Both lengths are settled before the loop, which reads all three lists with the same index.
    ASSERT_EQ(kept.size(), std::size(removed)) << bridge.dump();
    ASSERT_EQ(bridge.size(), std::size(removed)) << bridge.dump();
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].message, wxString::FromUTF8(removed[i].english));
        EXPECT_EQ(bridge[i]["message"].get<std::string>(), removed[i].english);
        EXPECT_EQ(swsvg::FormatDiagnosticLine(kept[i], false), wxString::FromUTF8(removed[i].german));
    }

    // A refusal: the bridge's reason is the importer's English, the window's
    // line the German.
    const std::string html = "<html xmlns=\"http://www.w3.org/1999/xhtml\"/>";
    sw::DocumentRoadSeams seams;
    wxString failure;
    // A null result means refusal, with the reason in the last argument. It is the importer's
    // sentence after "Unable to open file: ", and the same bytes go straight to the importer below
    // to show where the second half comes from.
    EXPECT_EQ(sw::PrepareDocumentForMcp(html, wxString(), false, seams, failure), nullptr);
    // The whole reason is English, the bridge's own words around the
    // importer's too.
    EXPECT_EQ(failure, wxS("Unable to open file: The file does not contain a valid SVG root element.")) << failure;
    swsvg::PixelSize size;
    swsvg::SvgSourceDiagnostic refusal;
    EXPECT_TRUE(swsvg::SanitizeSvgBytesToUtf8(html, size, &refusal).empty());
    EXPECT_EQ(refusal.message, wxS("The file does not contain a valid SVG root element."));
    EXPECT_EQ(swsvg::FormatDiagnosticLine(refusal, false),
              wxString::FromUTF8("Die Datei enthält kein gültiges SVG-Wurzelelement."));
}

// Placing files into a sprite reads them first; one that is no SVG is
// refused with the decoder's reason in German.
TEST_F(SourceFindingsInGerman, PlacingAPictureSaysWhyInGerman)
{
    std::vector<sw::PlacedSvgSource> sources;
    wxString error;
    // The length of 10 keeps the zero bytes: six for "GIF89a" and four after it. No box is
    // involved here; the reason comes back in the argument, already in the interface language.
    EXPECT_FALSE(sw::ReadPlacedSvgSources({Write("picture.svg", std::string("GIF89a\1\0\1\0", 10))}, sources, error));
    EXPECT_EQ(error, wxString::FromUTF8("Die Datei ist keine SVG-Datei: Sie enthält ein GIF-Bild."));
}

// The repair window's list and headline show the findings in German.
TEST_F(SourceFindingsInGerman, TheRepairWindowListsFindingsInGerman)
{
    const std::string source = kHead + "\n<rect width=\"2\" height=\"2\" fil=\"red\"/>\n<rectt/>\n</svg>";
    swsvg::SvgSourceValidationOptions options;
    // The text is well-formed XML, so the parser has nothing to report. The misspelt names have to
    // come from the semantic check.
    options.checkSemantics = true;
    auto* dialog = new swsvg::SvgSourceRepairDialog(
        frame, wxS("/tmp/icon.svg"), wxString::FromUTF8(source), {},
        [](const wxString&, swsvg::SvgSourceDiagnostic&) { return false; }, options);
    dialog->Show();
    auto* list = dynamic_cast<wxListCtrl*>(wxWindow::FindWindowByName(wxS("svgRepair.diagnostics"), dialog));
    auto* headline = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName(wxS("svgRepair.diagnostic"), dialog));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(headline, nullptr);
    EXPECT_TRUE(real_input::PumpUntil([&] { return list->GetItemCount() == 2; }, 5000));
    std::vector<wxString> rows;
    for (int row = 0; row < list->GetItemCount(); ++row)
        rows.push_back(list->GetItemText(row, 2));
    EXPECT_EQ(rows, (std::vector<wxString>{wxString::FromUTF8("Unbekanntes SVG-Attribut „fil“. Vorschlag: fill"),
                                           wxString::FromUTF8("Unbekanntes SVG-Element „rectt“. Vorschlag: rect")}));
    EXPECT_TRUE(headline->GetLabel().StartsWith(wxS("Zeile 2, Spalte "))) << headline->GetLabel();
    dialog->Refresh();
    dialog->Update();
    real_input::Drain();
    wx_gui_test::KeepWindowShot(dialog, wxS("repair-window-findings-german"));
    // The list's headings fit their columns in German ("Schweregrad").
    std::vector<wxString> cut;
    // Collects the headings that don't fit. German words can be longer than the English ones the
    // columns also have to suit.
    window_fit::CheckListHeadings(list, cut);
    // GoogleTest evaluates the streamed part just on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(cut.empty()) << cut.front();
    dialog->Destroy();
    real_input::Drain();
}

// Why a file cannot be read or saved comes from the file service in English:
// the open's box and the save's conflict box show it in German with the path
// as it is, while the bridge and the check itself keep the English.
TEST_F(SourceFindingsInGerman, TheFileServicesReasonsReadInGermanInTheOpenAndSaveBoxes)
{
    // A folder with a file's name, so the open reaches the check for a regular file. The braces
    // look like a placeholder in a message: the path must be shown with "{path}" in it and not be
    // filled in a second time.
    const fs::path shelf = folder / "shelf{path}.svg";
    fs::create_directories(shelf);
    const wxString shelfPath = wxString::FromUTF8(shelf.string());
    EXPECT_EQ(frame->Documents().OpenDocumentPathInteractively(shelfPath), sw::InteractiveDocumentOpenResult::Failed);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(OneLine(boxes[0]).Find(wxString::FromUTF8("Die Quelle ist keine reguläre Datei, sondern ein Ordner.")),
              wxNOT_FOUND)
        << boxes[0];
    EXPECT_NE(boxes[0].Find(shelfPath), wxNOT_FOUND) << boxes[0];
    wxString bridge;
    EXPECT_FALSE(frame->Documents().OpenDocumentFromMcp(shelfPath, true, false, &bridge));
    EXPECT_NE(bridge.Find(wxS("The source is not a regular file; it is a folder.")), wxNOT_FOUND) << bridge;

    // The file is removed behind the editor; the save asks, and is cancelled.
    const wxString path = Write("gone.svg", kHead + "<rect width=\"2\" height=\"2\"/></svg>");
    ASSERT_EQ(frame->Documents().OpenDocumentPathInteractively(path), sw::InteractiveDocumentOpenResult::Opened);
    qvSvgDocument* document = frame->Documents().ActiveDocument();
    ASSERT_NE(document, nullptr);
    // Taken while the file still exists. The check further down needs the state from the open to
    // compare the missing file with.
    const sw::DiskBaseline baseline = document->GetDiskBaseline();
    fs::remove(path.utf8_string());
    boxes.clear();
    // The recorded box answers Cancel, so the save reports false.
    EXPECT_FALSE(document->Save());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].Find(wxString::FromUTF8("Die Datei wurde nicht gefunden: ") + path), wxNOT_FOUND) << boxes[0];
    EXPECT_EQ(boxes[0].Find(wxS("The file was not found")), wxNOT_FOUND) << boxes[0];
    const sw::DiskStateCheck check = sw::CheckDiskState(path.utf8_string(), baseline);
    EXPECT_EQ(check.state, sw::DiskState::Missing);
    EXPECT_EQ(check.message, "The file was not found: " + path.utf8_string());
    // Checked before it is dereferenced below.
    ASSERT_NE(check.note, nullptr);
    // The note is the form a window can translate. Put into English it must give the same text as
    // the message, or the bridge and the box could tell different stories about one failure.
    EXPECT_EQ(sw::EnglishNote(*check.note), check.message);

    // The icon's properties box and the Auto Save Icons box say why in
    // German.
    qvSvgDocument empty;
    wxString width, height, refusal;
    // A document that was never given an icon is enough here: the refusals come back through the
    // argument, and no frame or box takes part.
    EXPECT_FALSE(empty.GetExplicitDimensions(width, height, &refusal));
    EXPECT_EQ(refusal, wxString::FromUTF8("Es ist kein SVG-Icon geöffnet."));
    EXPECT_FALSE(empty.SaveForAutoSave(wxString(), &refusal));
    EXPECT_EQ(refusal, wxString::FromUTF8("Kein Dokument oder kein Speicherziel."));

    // Why the writer refused the text: the save's box looks the reason up,
    // the error keeps the English.
    const swsvg::SvgNumericError refused(wxS("SVG canvas dimensions are not finite."));
    EXPECT_STREQ(refused.what(), "SVG canvas dimensions are not finite.");
    // The English text is all that is handed over, so the German has to be found from it. Changing
    // the wording where the error is thrown means changing the catalogue entry with it.
    EXPECT_EQ(swsvg::FormatDiagnosticLine(swsvg::OutputRefusalFinding(wxString::FromUTF8(refused.what())), false),
              wxString::FromUTF8("Die Abmessungen der SVG-Zeichenfläche sind nicht endlich."));
}

// The bridge's save and placement replies stay English with a German
// interface; the boxes that show the same failures show them in German.
TEST_F(SourceFindingsInGerman, TheBridgesSaveAndPlaceRefusalsStayEnglishWhileTheBoxesShowGerman)
{
    const wxString path = Write("icon.svg", kHead + "<rect width=\"2\" height=\"2\"/></svg>");
    ASSERT_EQ(frame->Documents().OpenDocumentPathInteractively(path), sw::InteractiveDocumentOpenResult::Opened);
    qvSvgDocument* document = frame->Documents().ActiveDocument();
    ASSERT_NE(document, nullptr);
    const fs::path shelf = folder / "shelf.svg";
    fs::create_directories(shelf);
    const wxString shelfPath = wxString::FromUTF8(shelf.string());

    // One more than the limit of 1000. They all name the same file and are still refused, so the
    // paths are counted as given, repeats included.
    std::vector<wxString> many(1001, path);
    // The functions capture by reference and run in table order on one open document. The first
    // case leaves its file changed on disk, and the later cases run in that state.
    const struct {
        const char* name;
        std::function<bool(wxString&)> bridge;  // the bridge's road, its reply in the argument
        std::function<void()> window;           // the window's road, which shows the same failure
        const char* english;
        const char* german;
    } cases[] = {
        {"the original changed behind the editor",
         [&](wxString& reply) {
             // Puts a circle where the open document still has its rect, so the file no longer
             // matches what was read. The window's road relies on this change and must run after
             // the bridge's.
             std::ofstream(path.utf8_string(), std::ios::binary) << kHead << "<circle r=\"3\"/></svg>";
             return frame->Documents().SaveDocumentFromMcp(&reply);
         },
         [&] { document->Save(); },
         "The original SVG file changed, is unavailable, or cannot be compared with this document.\nSave the icon "
         "under another name, or explicitly replace the original file.",
         "Die ursprüngliche SVG-Datei hat sich geändert, ist nicht verfügbar oder kann nicht mit diesem Dokument "
         "verglichen werden.\nSpeichern Sie das Icon unter einem anderen Namen oder ersetzen Sie die ursprüngliche "
         "Datei ausdrücklich."},
        {"a destination that cannot be inspected",
         [&](wxString& reply) { return frame->Documents().SaveDocumentAsFromMcp(shelfPath, &reply); },
         [&] { swsvg::SaveDocumentTo(*document, shelfPath, nullptr, true); },
         "The save destination cannot be inspected safely. Choose another file.",
         "Das Speicherziel kann nicht sicher geprüft werden. Wählen Sie eine andere Datei."},
        {"too many files to place",
         [&](wxString& reply) {
             return frame->PlaceFiles().PlaceFilesFromMcp(many, false, std::nullopt, nullptr, &reply);
         },
         [&] {
             // This road shows no box itself. Its error is put into the list by hand, so the loop
             // can check it like the other cases.
             std::vector<sw::PlacedSvgSource> sources;
             wxString error;
             sw::ReadPlacedSvgSources(many, sources, error);
             boxes.push_back(error);
         },
         "Choose no more than 1000 SVG files at once.", "Wählen Sie höchstens 1000 SVG-Dateien auf einmal."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxString reply;
        EXPECT_FALSE(c.bridge(reply));
        // Only the start is compared, since a reply may go on after the sentence.
        EXPECT_TRUE(reply.StartsWith(wxString::FromUTF8(c.english))) << reply;
        // Cleared after the bridge's turn, so the count below covers the window's road alone.
        boxes.clear();
        c.window();
        ASSERT_EQ(boxes.size(), 1u);
        // Searched in the box as it is, without OneLine: the first case's German text has a line
        // break of its own, which would no longer match once the breaks were turned into blanks.
        EXPECT_NE(boxes[0].Find(wxString::FromUTF8(c.german)), wxNOT_FOUND) << boxes[0];
        EXPECT_EQ(boxes[0].Find(wxString::FromUTF8(c.english)), wxNOT_FOUND) << boxes[0];
    }

    // The bridge's own refusals, which no window shows.
    wxString reply;
    EXPECT_FALSE(frame->Documents().SaveDocumentAsFromMcp(wxS("icon.svg"), &reply));
    // The same reply string serves all these calls. The exact comparisons also show that a refusal
    // replaces the earlier text and doesn't add to it.
    EXPECT_EQ(reply, wxS("Path is not an absolute path. Use an absolute path such as /home/user/Downloads/file.svg, "
                         "or use document_getSvg and save the SVG yourself."));
    const wxString missing = wxString::FromUTF8((folder / "missing.svg").string());
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp({missing}, false, std::nullopt, nullptr, &reply));
    // Either wording will do; what matters is that the reason is English.
    EXPECT_TRUE(reply.StartsWith(wxS("The file was not found")) || reply == wxS("File not found.")) << reply;
    EXPECT_FALSE(frame->PlaceFiles().PlaceFilesFromMcp({}, false, std::nullopt, nullptr, &reply));
    EXPECT_EQ(reply, wxS("paths must not be empty."));
    EXPECT_FALSE(frame->Explorer().ReadClipboardFilePathsFromMcp(nullptr, &reply));
    EXPECT_EQ(reply, wxS("No clipboard output was provided."));

    // A sprite with protected content saved into another folder: the
    // bridge's error is English, the box German.
    qvSvgDocument sprite;
    ASSERT_TRUE(sprite.New(wxString(), 24, 24, false, false));
    // The session names a file directly in the test's folder and the save goes into a folder below
    // it. That difference in folder is what the refusal is about.
    auto session = std::make_shared<swsvg::SpriteSession>();
    session->filePath = path;  // no entries: nothing of it is known to be editable
    sprite.OwnSpriteSession(session);
    // Made beforehand, so the save can't fail merely because its folder is missing.
    fs::create_directories(folder / "elsewhere");
    const wxString elsewhere = wxString::FromUTF8((folder / "elsewhere" / "sheet.svg").string());
    wxString error;
    // With an error argument and false, the reason comes back as English text. With null and true,
    // as below, the same refusal goes to a box in German.
    EXPECT_FALSE(swsvg::SaveDocumentTo(sprite, elsewhere, &error, false));
    EXPECT_EQ(error, wxS("This sprite contains protected content that may refer to files in its original folder. "
                         "Save it in the same folder to preserve those references."));
    boxes.clear();
    EXPECT_FALSE(swsvg::SaveDocumentTo(sprite, elsewhere, nullptr, true));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], wxString::FromUTF8("Dieses Sprite enthält geschützte Inhalte, die auf Dateien in seinem "
                                           "ursprünglichen Ordner verweisen können. Speichern Sie es im selben "
                                           "Ordner, um diese Verweise zu erhalten."));
    // Neither attempt may leave a file behind: the refusal has to come before anything is written.
    EXPECT_FALSE(fs::exists(folder / "elsewhere" / "sheet.svg"));

    // Exporting onto the open sprite's own file: the bridge replies with
    // the English, the export windows show it looked up.
    EXPECT_EQ(sw::ExportController::SpriteTargetMessage(), wxS("Choose a different file to export the selected icon."));
    // The English text is itself the key of the lookup. If it differs from the catalogue's entry,
    // wxGetTranslation returns it unchanged and the export windows would show English.
    EXPECT_EQ(wxGetTranslation(sw::ExportController::SpriteTargetMessage()),
              wxString::FromUTF8("Wählen Sie eine andere Datei, um das ausgewählte Icon zu exportieren."));
}

}  // namespace source_finding_language_test
