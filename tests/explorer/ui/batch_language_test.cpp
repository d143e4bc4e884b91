// The batch engines keep their findings in English for the command line,
// the bridge and stored reports; the Explorer's windows show the same
// findings in the interface language, with paths and the system's own
// error text left as they are.
#include <algorithm>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/languages/InterfaceLanguages.h"
#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchPreferenceStore.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecovery.h"
#include "batch/transform/IconColorTransform.h"
#include "batch/transform/PaintOperationModel.h"
#include "batch/transform/BadgeOverlay.h"
#include "common/raster/ExportGate.h"
#include "common/raster/ui/BitmapSetExport.h"
#include "common/raster/ui/ImageRender.h"
#include "common/text/Sha256.h"
#include "explorer/model/ExplorerDeliveryGates.h"
#include "explorer/model/ExplorerFavorites.h"
#include "explorer/model/ExplorerFolderScanner.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BatchRenameDialog.h"
#include "explorer/ui/BatchResultsDialog.h"
#include "explorer/ui/ExplorerFavoritesMenu.h"
#include "explorer/ui/ExplorerGridRules.h"
#include "explorer/ui/OutputConfirmations.h"
#include "explorer/ui/PaintDialog.h"
#include "explorer_ui_wx_app.h"
#include "geometry/operations/CanvasClipping.h"
#include "platform/ui/AccessibleWindow.h"
#include "styles/library/BatchStyleService.h"
#include "styles/library/LibraryFile.h"
#include "styles/library/StyleCapture.h"
#include "ui/DialogFieldLabels.h"
#include "ui/DocumentExport.h"
#include "ui/ShownNote.h"
#include "ui/support/ModalDriver.h"

namespace batch_language_test {

namespace fs = std::filesystem;

// A plain filled square that the engines accept, so a refusal in a test that uses it comes from
// the options or the disk and not from the artwork.
constexpr char kIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2H22V22H2Z\"/></svg>";

// A compose service that composes while `works` holds and then fails
// without a reason of its own.
struct ComposeSwitch {
    // Shared and not a plain bool, because the callback is copied into an engine. Clearing the
    // flag afterwards changes what that engine's compose step does, which lets a test plan with
    // success and preview with failure.
    std::shared_ptr<bool> works = std::make_shared<bool>(true);

    sw::IconExplorerExportComposeCallback Callback() const
    {
        // The lambda captures its own copy of the pointer, so it stays valid even when it outlives
        // the ComposeSwitch it came from.
        return [works = works](const fs::path&, const std::string& base, const fs::path&, const std::string& badge,
                               std::string& output, std::string&, std::vector<sw::IconExplorerExportDiagnostic>&) {
            // Returns false with the message untouched, so the caller has to supply the sentence
            // about the failure itself.
            if (!*works)
                return false;
            // The result contains the text of both inputs, so a change to either one changes the
            // composed output.
            output = base + "<!--" + badge + "-->";
            return true;
        };
    }
};

// Line breaks a wrapped label put between words read as blanks.
wxString OneLine(wxString text)
{
    // Both the label and the expected text have to go through this, as a break can fall between
    // any two words of either.
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

// Loads the German catalogue and builds a scratch folder with an output folder, a base icon and a
// badge before each test, and undoes both afterwards. The interface language is a process-wide
// setting, so a test that left it loaded would change the texts of the tests after it.
class BatchFindingsInGerman : public ::testing::Test {
protected:
    void SetUp() override
    {
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on
        // German texts. TearDown still runs, and for that reason the outcome is kept in a member.
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
        // Braces in the folder's name must reach the windows as they are,
        // never taken for a field of the sentence around them.
        root = fs::temp_directory_path() / ("sw-batch-language-{reason}-" + std::to_string(::getpid()));
        // The process id keeps test processes running side by side apart. Anything left under the
        // same name by an earlier run is removed before the folder is filled.
        fs::remove_all(root);
        // Creates the root on the way to "out", so the writes that follow need no call of their
        // own.
        fs::create_directories(root / "out");
        base = Write("a.svg");
        badge = Write("dot.svg");
    }
    void TearDown() override
    {
        // Releases only what SetUp managed to load.
        if (translated)
            sw::ReleaseInterfaceLanguage();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path Write(const std::string& name) const
    {
        // Every file gets the same SVG bytes whatever its name ends in. The stream closes at the
        // end of the statement, so the file is complete before its path is used.
        std::ofstream(root / name, std::ios::binary) << kIcon;
        return root / name;
    }
    // One base and one badge with the suffix "-dot", which plans the single output a-dot.svg.
    // Tests change this request in one respect at a time to provoke a particular refusal.
    sw::IconExplorerExportRequest OverlayRequest() const
    {
        sw::IconExplorerExportRequest request;
        request.sources = {base};
        request.options.outputFolder = root / "out";
        request.options.renderPreviews = false;
        // Both size lists are emptied because bitmap sizes beside an overlay would mix output
        // modes, which the planner refuses.
        request.options.pngSizes.clear();
        request.options.icoSizes.clear();
        request.options.overlay = sw::IconExplorerBatchOverlayOptions{8, 40, 0, false, 0, false};
        request.overlays = {{badge, "-dot"}};
        return request;
    }

    bool translated = false;
    fs::path root;
    fs::path base;
    fs::path badge;
};

TEST_F(BatchFindingsInGerman, TheResultsWindowAndTheLastFindingAreGerman)
{
    const sw::IconExplorerBatchEngine engine;
    // An empty plan together with an identifier that does not belong to it: the engine refuses
    // before it touches a file, which gives a result with a finding and no work done.
    const sw::IconExplorerBatchCommitResult result =
        engine.CommitModifyingBatch(sw::IconExplorerBatchPlan{}, "stale", {}, {});
    // Fatal, since calling back() on an empty vector is undefined.
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics.back().message, "The batch plan identifier is stale or invalid");
    sw::ExplorerBatchResultsDialog dialog(nullptr, wxS("Stapel"), wxS("Fehler"), result);
    const wxString details = dialog.GetDetailsBox()->GetValue();
    // The details box puts the finding's code in brackets in front of the sentence. The code stays
    // as it is while the sentence is translated.
    EXPECT_NE(details.Find(wxS("[batch.plan.stale] Die Kennung des Stapelplans ist veraltet oder ungültig")),
              wxNOT_FOUND)
        << details;
    dialog.Show();
    modal_test::KeepDialogShot(&dialog, wxS("batch-results-german"));
    dialog.Destroy();

    // A refused path: the system's reason follows the translated sentence
    // as the engine gave it, and the path stays as it is.
    const wxString missing = wxString::FromUTF8((root / "gone {path}.svg").string());
    std::vector<sw::IconExplorerBatchDiagnostic> found;
    const wxString kept = wxString::FromUTF8(base.string());
    // One of the two paths is readable, so the selection as a whole succeeds and just the missing
    // file leaves a finding.
    EXPECT_TRUE(sw::ReadBatchSelection(engine, {missing, kept}, {}, 0, 0, &found));
    ASSERT_EQ(found.size(), 1u);
    const std::string english = "Selection is not a readable regular SVG file";
    const std::string& message = found.front().message;
    // rfind with position 0 can match at the very start only, which makes it a starts-with test.
    ASSERT_EQ(message.rfind(english + ": ", 0), 0u) << message;
    // Cut right after the English sentence, so the rest still begins with its colon and blank and
    // can be put behind the German sentence unchanged.
    const wxString reason = wxString::FromUTF8(message.substr(english.size()));
    const wxString shown = sw::DescribeLastBatchDiagnostic(found, wxS("fallback"));
    // The path stands after an empty line, braces included. The fallback text would be used if
    // there were no finding to describe, so it must not appear here.
    EXPECT_EQ(shown, wxS("Die Auswahl ist keine lesbare reguläre SVG-Datei") + reason + wxS("\n\n") + missing);
}

// Findings a service wrote as finished text have no note: the catalogue is
// asked for the whole text, and what it does not hold is shown as it is.
TEST_F(BatchFindingsInGerman, AFindingWithoutANoteIsLookedUpWhole)
{
    struct Case {
        std::string message;
        wxString shown;
    };
    // The three rows are a text the catalogue holds, one it does not hold, and an empty one. The
    // byte 0xFF is not valid UTF-8 and has to come out as the replacement character instead of
    // emptying the whole message.
    const Case cases[] = {
        {"Unable to parse SVG input", wxS("Der SVG-Eingang konnte nicht analysiert werden")},
        {"Cannot read /tmp/a\xff.svg", wxString(L"Cannot read /tmp/a\uFFFD.svg")},
        {"", wxString()},
    };
    // Batch and export findings are separate types with an overload each; both have to treat a
    // message without a note alike.
    for (const Case& c : cases) {
        sw::IconExplorerBatchDiagnostic batch;
        batch.message = c.message;
        EXPECT_EQ(sw::ShownDiagnosticMessage(batch), c.shown) << c.message;
        sw::IconExplorerExportDiagnostic exported;
        exported.message = c.message;
        EXPECT_EQ(sw::ShownDiagnosticMessage(exported), c.shown) << c.message;
    }
}

// What the optimiser and the saved-style service say about a file reaches
// the windows in German, the kept message staying English.
TEST_F(BatchFindingsInGerman, TheServicesFindingsAboutAFileAreGerman)
{
    // 300 nested groups, which is past the limit of 256 named in the expected sentence. The groups
    // are closed properly, so depth is the one thing to refuse.
    std::string deep = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    for (int i = 0; i < 300; ++i)
        deep += "<g>";
    for (int i = 0; i < 300; ++i)
        deep += "</g>";
    deep += "</svg>";
    struct Case {
        const char* name;
        std::string input;
        sw::SvgBatchOptimizeOptions options;
        const char* english;
        const char* german;
    };
    sw::SvgBatchOptimizeOptions none;
    // Turns off all four optimizations in one chained assignment, so that the options themselves
    // are refused and not the icon.
    none.compactFormatting = none.shortenHexColors = none.compactPathNumbers = none.roundPathCoordinates = false;
    // Each row leads to exactly one finding. Where a refusal is put together with the name of a
    // rejected construct, that part stays English inside the German sentence, as with "the onclick
    // attribute of the rect element".
    const Case cases[] = {
        {"an event script",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"2\" height=\"2\" "
         "onclick=\"go()\"/></svg>",
         {},
         "Scripts, active content and references outside the file are not supported: the onclick attribute of the "
         "rect element.",
         "Skripte, aktive Inhalte und Verweise außerhalb der Datei werden nicht unterstützt: the onclick attribute of "
         "the rect element."},
        {"nesting past the limit",
         deep,
         {},
         "The SVG nests elements more than 256 deep.",
         "Das SVG verschachtelt Elemente tiefer als 256 Ebenen."},
        {"no option chosen", kIcon, none, "Enable at least one optimization and use a path precision from 0 to 5.",
         "Aktivieren Sie mindestens eine Optimierung und wählen Sie eine Pfadgenauigkeit von 0 bis 5."},
        {"nothing to save",
         kIcon,
         {},
         "The selected options do not produce a smaller SVG; original bytes are retained.",
         "Die gewählten Optionen ergeben kein kleineres SVG; die ursprünglichen Bytes bleiben erhalten."},
    };
    // Collects the finding of each case, so that one results window can afterwards be checked
    // against all of them.
    sw::IconExplorerBatchCommitResult shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
        // The icon is passed as text along with a path, so no file needs to exist at /tmp/a.svg.
        sw::DefaultBatchTransform(sw::IconExplorerBatchOperation::OptimizeSvgFiles, c.options, wxS("/tmp/a.svg"),
                                  c.input, output, found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
        shown.diagnostics.push_back(found[0]);
    }
    // The results window lists them so.
    sw::ExplorerBatchResultsDialog dialog(nullptr, wxS("Stapel"), wxS("Fehler"), shown);
    const wxString details = dialog.GetDetailsBox()->GetValue();
    // Checks the way through the dialog too: the sentence ShownDiagnosticMessage gives for a
    // finding must also be the one the window lists.
    for (const Case& c : cases)
        EXPECT_NE(details.Find(wxString::FromUTF8(c.german)), wxNOT_FOUND) << details;
    dialog.Show();
    modal_test::KeepDialogShot(&dialog, wxS("batch-results-optimiser-german"));
    dialog.Destroy();

    // Geometry refuses a file it cannot measure, in German too.
    const struct {
        const char* name;
        const char* input;
        const char* english;
        const char* german;
    } measured[] = {
        {"broken XML", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><g></svg>", "Invalid SVG XML.",
         "Ungültiges SVG-XML."},
        {"no size", "<svg xmlns=\"http://www.w3.org/2000/svg\"><path d=\"M2 2H22V22H2Z\"/></svg>",
         "SVG without a viewBox requires definite numeric or px width and height.",
         "Ein SVG ohne viewBox braucht eine feste Breite und Höhe als Zahl oder in px."},
        {"element refused by name", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><image/></svg>",
         "Unsupported SVG element: image.", "Nicht unterstütztes SVG-Element: image."},
        {"attribute refused by name",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path pathLength=\"3\" d=\"M2 2H22\"/></svg>",
         "Unsupported SVG attribute: pathLength.", "Nicht unterstütztes SVG-Attribut: pathLength."},
        {"fixed refusal",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" transform=\"scale(2)\"><path d=\"M2 "
         "2H22\"/></svg>",
         "Root or resource transforms cannot be measured safely.",
         "Transformationen der Wurzel oder von Ressourcen lassen sich nicht sicher messen."},
    };
    for (const auto& c : measured) {
        SCOPED_TRACE(c.name);
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
        // The options argument selects the default geometry settings; the operation and the
        // options type have to belong together.
        sw::DefaultBatchTransform(sw::IconExplorerBatchOperation::CenterAndFit, sw::IconExplorerBatchGeometryOptions{},
                                  wxS("/tmp/a.svg"), c.input, output, found);
        // Unlike the optimiser cases above, more than one finding is allowed here; the first one
        // is judged.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
    }

    // The warning about artwork beyond the canvas: its sides' figures stay,
    // each of its sentences is translated.
    std::vector<sw::IconExplorerBatchDiagnostic> clipped;
    // On the canvas from 0 to 24 the artwork spans x from -3 to 24 before and from -3 to 25 after.
    // That gives left = 0 - (-3) = 3 and right = 25 - 24 = 1. The left overrun was there already,
    // the right one is new, so the warning carries both the sentence about the input and the one
    // about the operation.
    sw::PaintBounds before, after;
    before.IncludePoint(-3, 0);
    before.IncludePoint(24, 24);
    after.IncludePoint(-3, 0);
    after.IncludePoint(25, 24);
    sw::ReportCanvasClipping(sw::CanvasRect{0, 0, 24, 24}, before, after, true, wxS("/tmp/a.svg"), clipped,
                             std::nullopt, 1);
    ASSERT_EQ(clipped.size(), 1u);
    EXPECT_EQ(clipped[0].message,
              "Painted artwork extends beyond the unchanged canvas (SVG units): left=3, right=1. The input already "
              "extends outside the canvas. The operation introduces overrun on at least one side. Stroke bounds are "
              "conservative and may overestimate visible clipping.");
    // The figures "left=3, right=1" are the same in both languages; the four sentences around them
    // are translated one by one and joined again.
    EXPECT_EQ(sw::ShownDiagnosticMessage(clipped[0]),
              wxString::FromUTF8("Die gezeichnete Grafik ragt über die unveränderte Zeichenfläche hinaus "
                                 "(SVG-Einheiten): left=3, right=1. Die Eingabe ragt bereits über die Zeichenfläche "
                                 "hinaus. Der Vorgang erzeugt auf mindestens einer Seite einen Überstand. Die "
                                 "Konturgrenzen sind vorsichtig geschätzt und können die sichtbare Beschneidung "
                                 "überschätzen."));

    // The options name no style and no library, so there is nothing to resolve and the item ends
    // as failed. A style that exists but does not suit a file ends as unsupported instead.
    const swstyles::LibraryBatchStyleSnapshot styles;
    sw::IconExplorerBatchStyleOptions style;
    std::string output;
    std::vector<sw::IconExplorerBatchDiagnostic> found;
    EXPECT_EQ(styles.ResolveTargets(style, wxS("/tmp/a.svg"), kIcon, output, found),
              sw::IconExplorerBatchItemState::failed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message, "Choose an available saved style and apply mode.");
    EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]),
              wxString::FromUTF8("Wählen Sie einen verfügbaren gespeicherten Stil und eine Anwendungsart."));

    // The count of a style's targets is a note: the number goes into the
    // German sentence.
    sw::IconExplorerBatchDiagnostic counted;
    // Both English forms are the same "element(s)" text, so the kept message does not depend on
    // the number. German has two forms, and the count picks between "Grafikelemente" for 3 and
    // "Grafikelement" for 1.
    counted.note = sw::TextNote::PluralCount("Style targets: {count} artwork element(s).",
                                             "Style targets: {count} artwork element(s).", 3);
    // The English message is made from the note, so the two cannot drift apart.
    counted.message = sw::EnglishNote(counted.note);
    EXPECT_EQ(counted.message, "Style targets: 3 artwork element(s).");
    EXPECT_EQ(sw::ShownDiagnosticMessage(counted), wxS("Stilziele: 3 Grafikelemente."));
    // Only the note is replaced; the message still says 3. The window then shows 1, which proves
    // that a note, where there is one, takes precedence over the message.
    counted.note = sw::TextNote::PluralCount("Style targets: {count} artwork element(s).",
                                             "Style targets: {count} artwork element(s).", 1);
    EXPECT_EQ(sw::ShownDiagnosticMessage(counted), wxS("Stilziele: 1 Grafikelement."));
}

// The colour services refuse stylesheets and lengths they cannot read
// safely: the finding stays English, the window shows it in German.
TEST_F(BatchFindingsInGerman, TheColourServicesRefusalsAreGerman)
{
    // Replacing opaque red serves most of the cases below. These options are valid by themselves,
    // so a refusal there comes from the SVG body.
    sw::IconExplorerBatchReplaceColorsOptions replace;
    replace.sourceColor = sw::Colour{255, 0, 0, 255};
    // Differs from the options above in the replacement colour alone, whose alpha of 0 is what
    // gets refused.
    sw::IconExplorerBatchReplaceColorsOptions translucent = replace;
    translucent.replacementColor = sw::Colour{0, 0, 0, 0};
    const sw::IconExplorerBatchCurrentColorOptions current;
    const sw::IconExplorerBatchOutlineOptions outline;
    sw::IconExplorerBatchAutoGradientOptions gradient;
    // Needed for the case of a gradient without stops, where an existing gradient has to supply
    // the base colour for the new one.
    gradient.replaceExistingGradients = true;
    // 500 lies outside the accepted range of the adjustment. The next line's -20 lies inside it,
    // for the cases in which the body and not the options must cause the refusal.
    const sw::IconExplorerBatchAdjustColorsOptions bright{0, 500, 0};
    const sw::IconExplorerBatchAdjustColorsOptions darker{0, -20, 0};
    struct Case {
        const char* name;
        sw::IconExplorerBatchOperation operation;
        sw::IconExplorerBatchOptions options;
        // Just the inside of the SVG; the loop below wraps each body in the same root element.
        const char* body;
        const char* english;
        const char* german;
    };
    // Some rows are fixed sentences looked up whole, others sentences with a name, a value or a
    // count put in. The value "{half}" looks like a field of such a sentence and must come through
    // as written.
    const Case cases[] = {
        {"an imported stylesheet", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<style>@import url(a.css);</style><rect width=\"2\" height=\"2\"/>",
         "Unsupported CSS: the @import rule in the style element.",
         "Nicht unterstütztes CSS: the @import rule in the style element."},
        {"a pseudo-class selector", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<style>rect:hover{fill:red}</style><rect width=\"2\" height=\"2\"/>",
         "Only simple type, class, ID and universal CSS selectors are supported.",
         "Nur einfache CSS-Selektoren für Typ, Klasse, ID und der Universalselektor werden unterstützt."},
        {"an important paint", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<rect width=\"2\" height=\"2\" style=\"fill:red !important\"/>",
         "Important paint declarations are not supported by the SVG renderer.",
         "Als important markierte Farbdeklarationen werden vom SVG-Renderer nicht unterstützt."},
        {"a brightness past its range", sw::IconExplorerBatchOperation::AdjustColors, bright,
         "<rect width=\"2\" height=\"2\" fill=\"#ff0000\"/>", "Invalid icon color adjustment parameters.",
         "Ungültige Parameter für die Anpassung der Icon-Farben."},
        {"a shared instance", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<rect id=\"a\" width=\"2\" height=\"2\"/><use href=\"#a\"/>",
         "Shared use instances, foreign content, scripts, animation and textPath are not supported.",
         "Geteilte use-Instanzen, Fremdinhalte, Skripte, Animationen und textPath werden nicht unterstützt."},
        {"a translucent replacement", sw::IconExplorerBatchOperation::ReplaceColors, translucent,
         "<rect width=\"2\" height=\"2\"/>", "Invalid Replace Colors options.",
         "Ungültige Optionen für „Farben ersetzen“."},
        // Built from parts: the element's name and the paint go into the
        // German sentence as they are.
        {"an element the colours cannot follow", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<foo/>", "Unsupported graphical SVG element: foo", "Nicht unterstütztes grafisches SVG-Element: foo"},
        {"a fill it cannot read", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<rect width=\"2\" height=\"2\" fill=\"icc-color(x)\"/>",
         "Unsupported CSS: the icc-color() function in the fill attribute of the rect element.",
         "Nicht unterstütztes CSS: the icc-color() function in the fill attribute of the rect element."},
        {"an opacity it cannot read", sw::IconExplorerBatchOperation::ConvertToCurrentColor, current,
         "<rect width=\"2\" height=\"2\" fill=\"#ff0000\" fill-opacity=\"{half}\"/>",
         "Unsupported effective fill-opacity: {half}", "Nicht unterstützter wirksamer Wert für fill-opacity: {half}"},
        {"a gradient stroke to outline", sw::IconExplorerBatchOperation::OutlineStrokes, outline,
         "<defs><linearGradient id=\"g\"/></defs><rect width=\"2\" height=\"2\" stroke=\"url(#g)\"/>",
         "Gradient or pattern strokes are not supported by Outline Strokes; this file remains unchanged.",
         "„Konturen in Pfade umwandeln“ unterstützt keine Konturen mit Verlauf oder Muster; diese Datei bleibt unverändert."},
        {"a gradient without stops", sw::IconExplorerBatchOperation::ApplyAutoGradient, gradient,
         "<defs><linearGradient id=\"g\"/></defs><rect width=\"2\" height=\"2\" fill=\"url(#g)\"/>",
         "The existing local gradient cannot supply a supported base color.",
         "Der vorhandene lokale Verlauf kann keine unterstützte Grundfarbe liefern."},
        // A count goes into the German sentence.
        {"paints made gradients", sw::IconExplorerBatchOperation::ApplyAutoGradient, sw::IconExplorerBatchAutoGradientOptions{},
         "<rect width=\"2\" height=\"2\" fill=\"#ff0000\"/><rect x=\"3\" width=\"2\" height=\"2\" fill=\"#00ff00\"/>",
         "2 paint(s) converted to gradients.", "2 Farben in Verläufe umgewandelt."},
        // The geometry check's refusal names what it refused: the name goes
        // into the German sentence.
        {"an element Outline Strokes cannot measure", sw::IconExplorerBatchOperation::OutlineStrokes, outline,
         "<image/>", "Unsupported SVG element: image.", "Nicht unterstütztes SVG-Element: image."},
        {"an attribute Auto Gradient cannot measure", sw::IconExplorerBatchOperation::ApplyAutoGradient,
         sw::IconExplorerBatchAutoGradientOptions{}, "<path pathLength=\"3\" d=\"M2 2H22\"/>",
         "Unsupported SVG attribute: pathLength.", "Nicht unterstütztes SVG-Attribut: pathLength."},
    };
    // One rule that names more selectors than the colour services read: the
    // adjustment passes on the colour reader's refusal.
    std::string selectors = "<style>rect";
    // Adds 4100 selectors to the first one, so a single rule names 4101 and goes past the budget
    // of the colour reader.
    for (int i = 0; i < 4100; ++i)
        selectors += ",rect";
    selectors += "{fill:#ff0000}</style><rect width=\"2\" height=\"2\"/>";
    // Kept apart from the first table because one body points into the selectors string. It may be
    // filled in only after the string has its final text, as a later append could move the
    // characters and leave the pointer dangling.
    const Case adjusted[] = {
        {"a stylesheet past the colour budget", sw::IconExplorerBatchOperation::AdjustColors, darker,
         selectors.c_str(),
         "SVG paint CSS exceeds the supported rule, declaration, expanded-text or cascade-work safety limit.",
         "Das Farb-CSS des SVG überschreitet die unterstützte Sicherheitsgrenze für Regeln, Deklarationen, erweiterten "
         "Text oder Kaskadenarbeit."},
        {"an element the adjustment cannot recolour", sw::IconExplorerBatchOperation::AdjustColors, darker,
         "<image href=\"data:image/png;base64,AAAA\" width=\"2\" height=\"2\"/>",
         "Unsupported SVG element for color adjustment: image",
         "Nicht unterstütztes SVG-Element für die Farbanpassung: image"},
    };
    // Copies both tables into one list so a single loop checks them. The copied pointers still
    // refer to the literals and to the selectors string, both of which last until the end of the
    // test.
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.insert(all.end(), std::begin(adjusted), std::end(adjusted));
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const std::string input =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">") + c.body + "</svg>";
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
        sw::DefaultBatchTransform(c.operation, c.options, wxS("/tmp/a.svg"), input, output, found);
        // Fatal, because the next lines read the first element.
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
    }
}

// The colour adjustment hands its caller a note beside the English message
// where the message names an element, its own or the colour reader's.
TEST_F(BatchFindingsInGerman, TheColourAdjustmentNamesTheElementInGerman)
{
    struct Case {
        const char* name;
        const char* body;
        const char* english;
        const char* german;
    };
    // The first element is refused by the adjustment itself, the second by the colour reader
    // beneath it. The caller must get a note in both cases.
    const Case cases[] = {
        {"an embedded image", "<image href=\"data:image/png;base64,AAAA\" width=\"2\" height=\"2\"/>",
         "Unsupported SVG element for color adjustment: image",
         "Nicht unterstütztes SVG-Element für die Farbanpassung: image"},
        {"an element the colour reader refuses", "<foo/>", "Unsupported graphical SVG element: foo",
         "Nicht unterstütztes grafisches SVG-Element: foo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">") + c.body + "</svg>";
        std::string output;
        std::string message;
        bool changed = false;
        sw::TextNote note;
        // Called directly and not through the batch transform, to check what the function leaves
        // in its last argument. The adjustment of 3, 0, 0 is valid, so the body is what makes it
        // return false.
        EXPECT_FALSE(sw::TransformSvgIconColors(input, 3, 0, 0, output, changed, message, nullptr, {}, &note));
        EXPECT_EQ(message, c.english);
        // The note filled in with English words has to give the very message that was returned
        // beside it, otherwise the log and the window would tell different things.
        EXPECT_EQ(sw::EnglishNote(note), c.english);
        EXPECT_EQ(ShownNote(note), wxString::FromUTF8(c.german));
    }
    // A fixed refusal has no note: the window looks its English up whole.
    std::string output;
    std::string message;
    bool changed = false;
    // Starts out with text in it, so that finding it empty afterwards proves that the call cleared
    // it. Without this a caller that reuses a note could show the reason of an earlier file.
    sw::TextNote note = sw::TextNote("stale");
    // The markup breaks off inside the first tag, which leads to a parse refusal that names no
    // element.
    EXPECT_FALSE(sw::TransformSvgIconColors("<svg", 3, 0, 0, output, changed, message, nullptr, {}, &note));
    EXPECT_FALSE(message.empty());
    EXPECT_TRUE(note.empty()) << note.text;
}

// The paint model's refusals of a standalone copy, which the sprite export
// passes on as they are, are looked up whole where they are shown.
TEST_F(BatchFindingsInGerman, TheStandalonePaintRefusalsAreGerman)
{
    struct Case {
        const char* name;
        const char* input;
        const char* english;
        const char* german;
    };
    // The first icon gives a width and a height but no viewBox. The second has a viewBox and fails
    // for its overflow value, as "scroll" is neither hidden nor visible.
    const Case cases[] = {
        {"no root viewBox",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><path d=\"M2 2H22V22H2Z\"/></svg>",
         "Standalone export requires a finite positive root viewBox.",
         "Der eigenständige Export braucht eine endliche, positive viewBox an der Wurzel."},
        {"scrolling clip", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\" overflow=\"scroll\">"
         "<path d=\"M2 2H22V22H2Z\"/></svg>",
         "Only hidden or visible viewport clipping can be flattened.",
         "Nur ein Viewport-Ausschnitt mit hidden oder visible kann abgeflacht werden."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sw::PaintOperationModel model;
        std::string message;
        bool parseFailure = false;
        // The final argument asks for the rules of a standalone copy, under which these two icons
        // are refused.
        EXPECT_FALSE(sw::ExtractPaintOperations(model, c.input, message, parseFailure, true));
        EXPECT_EQ(message, c.english);
        // An empty note is passed, which makes ShownMessage look the whole English text up in the
        // catalogue.
        EXPECT_EQ(ShownMessage({}, message), wxString::FromUTF8(c.german));
    }
}

// The badge overlay's refusals name the input and give the identifier or
// the reason the repair met; the window shows the whole sentence in German
// with the identifier as it is, even one written with braces.
TEST_F(BatchFindingsInGerman, TheBadgeOverlaysRefusalsAndRepairsAreGerman)
{
    // Wraps a body in a root with a viewBox of 24 by 24, so the bases and badges below differ in
    // nothing but their content.
    const auto svg = [](const std::string& body) {
        return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">" + body + "</svg>";
    };
    const std::string plain = svg("<rect width=\"8\" height=\"8\"/>");
    // A placement that is accepted with ordinary input. Cases that use it are refused for their
    // base or badge; the first and last row change the options instead.
    const sw::BadgeOverlayOptions fits{8, 40, 0, false, 0};
    struct Case {
        const char* name;
        sw::BadgeOverlayOptions options;
        std::string base;
        std::string overlay;
        std::string english;
        const char* german;
    };
    // A refusal about an input starts with "Base SVG:" or "Overlay SVG:", and that lead is
    // translated along with the reason behind it. Sentences about the options, the missing paint
    // or the clearance carry no such lead.
    const Case cases[] = {
        {"options out of range", {8, 0, 0, false, 0}, plain, plain,
         "Invalid overlay anchor, size, margin or clearance.",
         "Ungültiger Anker, ungültige Größe, ungültiger Rand oder Abstand des Overlays."},
        {"a duplicated gradient in the base", fits,
         svg("<linearGradient id=\"g\"/><linearGradient id=\"g\"/><rect width=\"8\" height=\"8\"/>"), plain,
         "Base SVG: Duplicate SVG ID 'g' is on a root, resource or non-artwork element; automatic repair is "
         "ambiguous.",
         "Basis-SVG: Die doppelte SVG-ID „g“ liegt auf einem Wurzel-, Ressourcen- oder Nicht-Grafikelement; eine "
         "automatische Reparatur ist mehrdeutig."},
        {"a referenced duplicate in the badge", fits, plain,
         svg("<rect id=\"{reason}\" width=\"8\" height=\"8\"/><rect id=\"{reason}\" width=\"4\" height=\"4\"/>"
             "<use href=\"#{reason}\"/>"),
         "Overlay SVG: Duplicate SVG ID '{reason}' is referenced; automatic repair would be ambiguous.",
         "Overlay-SVG: Auf die doppelte SVG-ID „{reason}“ wird verwiesen; eine automatische Reparatur wäre "
         "mehrdeutig."},
        {"a badge of broken XML", fits, plain, "<svg xmlns=\"http://www.w3.org/2000/svg\"><g></svg>",
         "Overlay SVG: Invalid SVG XML.", "Overlay-SVG: Ungültiges SVG-XML."},
        {"a badge element the geometry cannot measure", fits, plain, svg("<image/>"),
         "Overlay SVG: Unsupported SVG element: image.", "Overlay-SVG: Nicht unterstütztes SVG-Element: image."},
        {"a base attribute the geometry cannot measure", fits, svg("<path pathLength=\"3\" d=\"M2 2H22\"/>"), plain,
         "Base SVG: Unsupported SVG attribute: pathLength.", "Basis-SVG: Nicht unterstütztes SVG-Attribut: pathLength."},
        {"a badge without paint", fits, plain, svg("<g/>"), "The overlay has no supported painted artwork.",
         "Das Overlay hat keine unterstützte gemalte Grafik."},
        {"a clearance past the cutout's range", {8, 40, 0, true, 1e9}, plain, plain,
         "Cutout clearance is outside the supported numeric range.",
         "Der Abstand der Aussparung liegt außerhalb des unterstützten Zahlenbereichs."},
    };
    sw::IconExplorerBatchCommitResult shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string out;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
        sw::ComposeBadgeOverlay(c.options, wxS("/tmp/a.svg"), c.base, wxS("/tmp/dot.svg"), c.overlay, out, found);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
        // On a refusal the output is the base exactly as it came in, not an empty string or a
        // half-composed picture.
        EXPECT_EQ(out, c.base);
        shown.diagnostics.push_back(found[0]);
    }
    // The results window lists them so, the identifier in braces as it is.
    sw::ExplorerBatchResultsDialog dialog(nullptr, wxS("Stapel"), wxS("Fehler"), shown);
    const wxString details = dialog.GetDetailsBox()->GetValue();
    for (const Case& c : cases)
        EXPECT_NE(details.Find(wxString::FromUTF8(c.german)), wxNOT_FOUND) << details;
    dialog.Show();
    modal_test::KeepDialogShot(&dialog, wxS("batch-results-overlay-german"));
    dialog.Destroy();

    // A repaired duplicate is reported with the old and the new identifier.
    std::string out;
    std::vector<sw::IconExplorerBatchDiagnostic> found;
    // Two rectangles share the ID "a" and nothing refers to it, so the repair is unambiguous: the
    // first keeps its name and the second becomes "a-2". The item counts as changed, and the
    // finding is a report and not a refusal.
    EXPECT_EQ(sw::ComposeBadgeOverlay(
                  fits, wxS("/tmp/a.svg"),
                  svg("<rect id=\"a\" width=\"8\" height=\"8\"/><rect id=\"a\" x=\"9\" width=\"8\" height=\"8\"/>"),
                  wxS("/tmp/dot.svg"), plain, out, found),
              sw::IconExplorerBatchItemState::changed);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].message,
              "Private overlay input: duplicate SVG ID 'a' occurrence 2 renamed to 'a-2'; the source file is unchanged.");
    EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]),
              wxString::FromUTF8("Private Overlay-Eingabe: Vorkommen 2 der doppelten SVG-ID „a“ wurde in „a-2“ "
                                 "umbenannt; die Quelldatei bleibt unverändert."));

    // Outline Strokes refuses a dash list longer than it outlines: a fixed
    // sentence, looked up whole.
    std::string dashes = "1";
    // Together with the first entry this makes a list of 1101 dash lengths, more than the
    // operation outlines.
    for (int i = 0; i < 1100; ++i)
        dashes += " 1";
    // A list of its own, because the one above still holds the report about the renamed ID.
    std::vector<sw::IconExplorerBatchDiagnostic> outlined;
    sw::DefaultBatchTransform(
        sw::IconExplorerBatchOperation::OutlineStrokes, sw::IconExplorerBatchOutlineOptions{}, wxS("/tmp/a.svg"),
        svg("<path d=\"M2 2H22\" stroke=\"#000\" stroke-width=\"2\" stroke-dasharray=\"" + dashes + "\"/>"), out,
        outlined);
    ASSERT_FALSE(outlined.empty());
    EXPECT_EQ(outlined[0].message, "Unsupported dash array; lengths require comma or whitespace separators.");
    EXPECT_EQ(sw::ShownDiagnosticMessage(outlined[0]),
              wxString::FromUTF8("Nicht unterstütztes Strichmuster; Längen müssen durch Kommas oder Leerraum "
                                 "getrennt sein."));
}

// A saved style refused for a file reaches the results window in German:
// an identifier or an element's name goes into the German sentence, a whole
// text is looked up as it is, and the kept message stays English.
TEST_F(BatchFindingsInGerman, TheSavedStyleRefusalsOfAFileAreGerman)
{
    // A library with a single solid red style, built in memory so that no file of saved styles is
    // needed.
    swstyles::StyleLibrary library{"lib", "Library", {}};
    swstyles::ElementStyle red;
    red.key = "red";
    red.name = "Red";
    red.fill.kind = swstyles::PaintKind::Solid;
    red.fill.color = "#FF0000";
    library.styles.push_back(red);
    sw::IconExplorerBatchStyleOptions style;
    swstyles::Diagnostic written;
    // The options carry the library as text, and the style is later picked from that text by its
    // key. If writing failed, every case below would be refused for the wrong reason, hence the
    // fatal check.
    ASSERT_TRUE(swstyles::WriteStyleLibrary(library, style.libraryText, written)) << written.message;
    style.styleKey = "red";
    // An opening tag only; each case appends its content and closes the element itself.
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">";
    struct Case {
        const char* name;
        std::string input;
        // The artwork IDs asked for. An empty list requests none by name, and just the case about
        // a missing identifier fills it.
        std::vector<std::string> ids;
        const char* english;
        const char* german;
    };
    // The style is valid in every row, so it is the file that is refused. The ID "a{b}" has braces
    // in it and must reach the German sentence unchanged.
    const Case cases[] = {
        {"a duplicate identifier",
         svg + "<path id=\"a{b}\" d=\"M0 0H2V2Z\"/><rect id=\"a{b}\" width=\"2\" height=\"2\"/></svg>",
         {},
         "The SVG contains duplicate ID 'a{b}'; make IDs unique before applying a style.",
         "Das SVG enthält die doppelte ID „a{b}“; machen Sie die IDs eindeutig, bevor Sie einen Stil anwenden."},
        {"an element of no known kind",
         svg + "<blob/><path d=\"M0 0H2V2Z\"/></svg>",
         {},
         "The SVG element 'blob' cannot be mapped faithfully for styles.",
         "Das SVG-Element „blob“ kann für Stile nicht originalgetreu zugeordnet werden."},
        {"an identifier the file lacks",
         svg + "<path id=\"p\" d=\"M0 0H2V2Z\"/></svg>",
         {"q"},
         "The SVG does not contain requested artwork ID 'q'.",
         "Das SVG enthält die angeforderte Grafik-ID „q“ nicht."},
        {"an outside reference",
         svg + "<path href=\"http://x\" d=\"M0 0H2V2Z\"/></svg>",
         {},
         "Scripts, active content and references outside the file are not supported: the href attribute of the path "
         "element.",
         "Skripte, aktive Inhalte und Verweise außerhalb der Datei werden nicht unterstützt: the href attribute of "
         "the path element."},
        {"a marker on the shape",
         svg + "<defs><marker id=\"m\"/></defs><path marker-end=\"url(#m)\" d=\"M0 0H2V2Z\"/></svg>",
         {},
         "Styles cannot faithfully copy or replace marker-end. Remove the effect first.",
         "Stile können marker-end nicht originalgetreu kopieren oder ersetzen. Entfernen Sie zuerst den Effekt."},
        {"a paint order",
         svg + "<path paint-order=\"stroke\" d=\"M0 0H2V2Z\"/></svg>",
         {},
         "The original SVG uses unsupported appearance property 'paint-order'. It cannot be captured or replaced "
         "faithfully by a style.",
         "Das ursprüngliche SVG verwendet die nicht unterstützte Erscheinungsbildeigenschaft „paint-order“. Sie kann "
         "von einem Stil nicht originalgetreu erfasst oder ersetzt werden."},
        {"a stylesheet with an at-rule",
         svg + "<style>@import url(x.css);</style><path d=\"M0 0H2V2Z\"/></svg>",
         {},
         "Unsupported CSS: the @import rule in the style element.",
         "Nicht unterstütztes CSS: the @import rule in the style element."},
    };
    // A converted element's own reason is translated inside the sentence
    // that carries it.
    const std::string unmapped =
        "An unsupported source element was converted or removed; its remaining appearance cannot be mapped safely. "
        "Reopen an SVG source whose remaining appearance is supported before using Styles. This request has not "
        "changed the document. The original SVG contains unsupported child element 'x:y'.";
    // The sentence ends in a second, complete sentence about the child element. Both have to be
    // recognised, so the German text must not end in an English reason, and the name 'x:y' is
    // carried over.
    EXPECT_EQ(ShownNote(swstyles::SourceFindingNote(unmapped)),
              wxString::FromUTF8("Ein nicht unterstütztes Quellelement wurde umgewandelt oder entfernt; sein "
                                 "verbleibendes Erscheinungsbild kann nicht sicher zugeordnet werden. Öffnen Sie "
                                 "erneut eine SVG-Quelle, deren verbleibendes Erscheinungsbild unterstützt wird, bevor "
                                 "Sie Stile verwenden. Diese Anforderung hat das Dokument nicht geändert. Das "
                                 "ursprüngliche SVG enthält das nicht unterstützte untergeordnete Element „x:y“."));
    // The same nesting with a shorter opening sentence and another reason inside it, with "mask"
    // as the name that is carried over.
    EXPECT_EQ(ShownNote(swstyles::SourceFindingNote("An unsupported source element was converted or removed; its "
                                                    "appearance cannot be mapped safely. Styles cannot faithfully "
                                                    "copy or replace mask. Remove the effect first.")),
              wxString::FromUTF8("Ein nicht unterstütztes Quellelement wurde umgewandelt oder entfernt; sein "
                                 "Erscheinungsbild kann nicht sicher zugeordnet werden. Stile können mask nicht "
                                 "originalgetreu kopieren oder ersetzen. Entfernen Sie zuerst den Effekt."));
    // A text that is no finding about a source element gives an empty note, so a caller can tell
    // it apart and fall back on looking the text up whole.
    EXPECT_TRUE(swstyles::SourceFindingNote("Open an icon first.").empty());
    const swstyles::LibraryBatchStyleSnapshot styles;
    sw::IconExplorerBatchCommitResult shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned anew for each case, so the ID requested in one does not stay in force for the
        // next.
        style.exactIds = c.ids;
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
        // Unsupported and not failed: the style itself was found, but this file cannot take it.
        EXPECT_EQ(styles.ResolveTargets(style, wxS("/tmp/a.svg"), c.input, output, found),
                  sw::IconExplorerBatchItemState::unsupported);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].message, c.english);
        // A refused file's text is passed through untouched.
        EXPECT_EQ(output, c.input);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
        shown.diagnostics.push_back(found[0]);
    }
    sw::ExplorerBatchResultsDialog dialog(nullptr, wxS("Stapel"), wxS("Fehler"), shown);
    const wxString details = dialog.GetDetailsBox()->GetValue();
    for (const Case& c : cases)
        EXPECT_NE(details.Find(wxString::FromUTF8(c.german)), wxNOT_FOUND) << details;
    dialog.Show();
    modal_test::KeepDialogShot(&dialog, wxS("batch-results-styles-german"));
    dialog.Destroy();
}

TEST_F(BatchFindingsInGerman, APairThatCannotBeComposedIsExplainedInGerman)
{
    // Switched off before planning, so composing the pair fails during Plan and the whole plan is
    // rejected.
    ComposeSwitch compose;
    *compose.works = false;
    const sw::IconExplorerBatchExport engine({}, {}, {}, compose.Callback());
    const sw::IconExplorerExportPlan plan = engine.Plan(OverlayRequest());
    ASSERT_EQ(plan.outcome, sw::IconExplorerExportOutcome::rejected);
    // Names both inputs in front of the reason, in the form with forward slashes that the finding
    // uses.
    const std::string pair = "Base: " + base.generic_string() + "; overlay: " + badge.generic_string() + ". ";
    bool named = false;
    // The plan may hold other findings as well, so the list is searched and no position is
    // assumed.
    for (const sw::IconExplorerExportDiagnostic& diagnostic : plan.diagnostics)
        named = named || diagnostic.message == pair + "The SVG pair could not be composed.";
    EXPECT_TRUE(named) << sw::FormatExportDiagnostics(true, plan.diagnostics);

    const wxString shown = sw::FormatExportDiagnostics(true, plan.diagnostics);
    const wxString german = wxS("Basis: ") + wxString::FromUTF8(base.generic_string()) + wxS("; Overlay: ") +
                            wxString::FromUTF8(badge.generic_string()) +
                            wxS(". Das SVG-Paar konnte nicht zusammengesetzt werden.");
    EXPECT_NE(shown.Find(german), wxNOT_FOUND) << shown;
}

TEST_F(BatchFindingsInGerman, APreviewWhosePairNoLongerComposesSaysSoInGerman)
{
    ComposeSwitch compose;
    const sw::IconExplorerBatchExport engine({}, {}, {}, compose.Callback());
    // Composing still works at this point, so the plan is accepted; the assertion makes sure that
    // the failure checked below is that of the preview.
    const sw::IconExplorerExportPlan plan = engine.Plan(OverlayRequest());
    ASSERT_EQ(plan.outcome, sw::IconExplorerExportOutcome::planned)
        << sw::FormatExportDiagnostics(true, plan.diagnostics);

    *compose.works = false;
    std::string before;
    std::string after;
    std::string message;
    // The preview composes the pair afresh and does not reuse what planning produced, which is why
    // the switch flipped just before takes effect here.
    EXPECT_FALSE(engine.ValidatePreview(plan, 0, before, after, message));
    EXPECT_EQ(message, "Base: " + base.generic_string() + "; overlay: " + badge.generic_string() +
                           ". The SVG pair could not be composed.");

    // The dialog is given the engine as well as the plan and asks it for the preview while it is
    // built, so it meets the same failure.
    sw::IconExplorerOverlayConfirmationDialog dialog(nullptr, plan, engine);
    const wxString note = OneLine(dialog.GetPreviewNote()->GetLabel());
    const wxString german = wxS("Basis: ") + wxString::FromUTF8(base.generic_string()) + wxS("; Overlay: ") +
                            wxString::FromUTF8(badge.generic_string()) +
                            wxS(". Das SVG-Paar konnte nicht zusammengesetzt werden.");
    // Wrapping the note to the dialog's width may put a line break anywhere between words, so both
    // sides are compared with breaks turned into blanks.
    EXPECT_NE(note.Find(OneLine(german)), wxNOT_FOUND) << note;
    // A pair whose preview cannot be made must not be confirmed.
    EXPECT_FALSE(dialog.GetConfirmButton()->IsEnabled());
    dialog.Show();
    modal_test::KeepDialogShot(&dialog, wxS("overlay-preview-german"));
    dialog.Destroy();
}

// The export engine's own refusals, from planning and from applying a plan
// the disk no longer matches: English in the finding, German in the text
// the export windows show, the path and the system's reason as they are.
TEST_F(BatchFindingsInGerman, ExportRefusalsAreGermanInTheWindowText)
{
    ComposeSwitch compose;
    const sw::IconExplorerBatchExport engine({}, {}, {}, compose.Callback());
    struct Case {
        const char* name;
        // A function and not a ready list of findings: each case prepares the disk, runs the
        // engine and tidies up when the loop calls it, so the cases do not disturb one another
        // while the table is built.
        std::function<std::vector<sw::IconExplorerExportDiagnostic>()> run;
        std::string english;
        wxString german;
    };
    // Starts from the working overlay request and lets the caller spoil one thing in it. Returns
    // the findings of planning alone.
    auto planned = [&](const std::function<void(sw::IconExplorerExportRequest&)>& change) {
        sw::IconExplorerExportRequest request = OverlayRequest();
        change(request);
        return engine.Plan(request).diagnostics;
    };
    // Plans the overlay job, changes the disk, then applies the plan.
    auto applied = [&](const std::function<void()>& change) {
        const sw::IconExplorerExportRequest request = OverlayRequest();
        const sw::IconExplorerExportPlan plan = engine.Plan(request);
        EXPECT_EQ(plan.outcome, sw::IconExplorerExportOutcome::planned)
            << sw::FormatExportDiagnostics(true, plan.diagnostics);
        change();
        // The plan is applied under its own identifier and the same context as before, so a
        // refusal can come only from the change made on disk in between.
        return engine.Apply(plan, plan.id, request.context).diagnostics;
    };
    // The findings name the folder with links resolved. The expected text has to do the same or it
    // would differ wherever the temporary folder is a link.
    const std::string folder = fs::weakly_canonical(root / "out").generic_string();
    const Case cases[] = {
        {"existing output",
         [&] {
             // Puts a file where the planned output would go and removes it again after planning,
             // so the later cases find an empty output folder.
             std::ofstream(root / "out" / "a-dot.svg", std::ios::binary) << kIcon;
             auto found = planned([](auto&) {});
             fs::remove(root / "out" / "a-dot.svg");
             return found;
         },
         "An output exists. Enable explicit replacement or choose another destination.",
         wxS("Eine Ausgabe ist bereits vorhanden. Aktivieren Sie das ausdrückliche Ersetzen oder wählen Sie ein "
             "anderes Ziel.")},
        {"size out of range",
         [&] {
             // Drops the overlay and its badge first, so that the size 0 is what gets refused and
             // not a mixture of output modes.
             return planned([](sw::IconExplorerExportRequest& request) {
                 request.options.overlay.reset();
                 request.overlays.clear();
                 request.options.pngSizes = {0};
             });
         },
         "Select SVG sources and valid PNG/ICO sizes, SVG versions, or one SVG transformation; do not mix output "
         "modes. Filename suffixes must be safe fragments or empty.",
         wxS("Wählen Sie SVG-Quellen und gültige PNG/ICO-Größen, SVG-Versionen oder eine SVG-Umwandlung; mischen "
             "Sie keine Ausgabearten. Dateinamensuffixe müssen sichere Namensteile oder leer sein.")},
        {"source that is no SVG",
         [&] {
             // Write puts valid SVG bytes into this file too, so the refusal rests on the name's
             // ending and not on the content.
             const fs::path text = Write("notes.txt");
             return planned([&](sw::IconExplorerExportRequest& request) { request.sources = {text}; });
         },
         "Only SVG source files can be exported.", wxS("Nur SVG-Quelldateien können exportiert werden.")},
        {"overlay edited after planning",
         [&] { return applied([&] { std::ofstream(badge, std::ios::binary) << kIcon << "<!-- edited -->"; }); },
         "A planned file's content changed after planning. Plan the export again.",
         wxS("Der Inhalt einer geplanten Datei hat sich nach der Planung geändert. Planen Sie den Export erneut.")},
        // The staging folder of a run that died (no process has this id).
        {"interrupted export found",
         [&] {
             const fs::path staging = root / "out" / ".sw-export-2147483646-1";
             fs::create_directories(staging);
             // With true the folder is reported and left in place, as the expected sentence says
             // that a later run will recover it. The removal on the next line is therefore up to
             // the test.
             auto found = sw::RecoverInterruptedExports(root / "out", {}, true).diagnostics;
             fs::remove_all(staging);
             return found;
         },
         "An interrupted export into " + folder +
             " left its staging folder; a run that writes into that folder "
             "recovers it.",
         wxS("Ein unterbrochener Export nach ") + wxString::FromUTF8(folder) +
             wxS(" hat seinen Bereitstellungsordner hinterlassen; ein Lauf, der in diesen Ordner schreibt, stellt ihn "
                 "wieder her.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<sw::IconExplorerExportDiagnostic> found = c.run();
        ASSERT_FALSE(found.empty());
        // Other findings may stand beside the expected one, so it is picked out by its exact
        // English message.
        const sw::IconExplorerExportDiagnostic* finding = nullptr;
        for (const sw::IconExplorerExportDiagnostic& diagnostic : found)
            finding = diagnostic.message == c.english ? &diagnostic : finding;
        ASSERT_NE(finding, nullptr) << sw::FormatExportDiagnostics(true, found);
        // The note has to reproduce the message, as it is the note that the translation is made
        // from.
        EXPECT_EQ(sw::EnglishNote(finding->note), c.english);
        const wxString shown = sw::FormatExportDiagnostics(true, found);
        EXPECT_NE(shown.Find(wxS("[") + wxString::FromUTF8(finding->code) + wxS("] ") + c.german), wxNOT_FOUND)
            << shown;
        // Finding the German sentence is not enough; the English one must not be shown next to it.
        EXPECT_EQ(shown.Find(wxString::FromUTF8(c.english)), wxNOT_FOUND) << shown;
    }

    // A file gone after planning: the sentence is German, the reason the
    // path check gave follows it, and the path stays in the finding.
    const std::vector<sw::IconExplorerExportDiagnostic> gone = applied([&] { fs::remove(badge); });
    // Ends in a blank, so that cutting the message at its length leaves exactly the reason.
    const std::string prefix = "A planned file is missing or cannot be read safely. Plan the export again. ";
    const sw::IconExplorerExportDiagnostic* missing = nullptr;
    for (const sw::IconExplorerExportDiagnostic& diagnostic : gone)
        missing = diagnostic.message.rfind(prefix, 0) == 0 ? &diagnostic : missing;
    ASSERT_NE(missing, nullptr) << sw::FormatExportDiagnostics(true, gone);
    EXPECT_EQ(missing->path, badge);
    // The reason is a note nested in the first field of the outer one. at() throws if the
    // structure is different, where an index would read past the end.
    const wxString reason = ShownNote(missing->note.fields.at(0).part.at(0));
    EXPECT_EQ(sw::ShownDiagnosticMessage(*missing),
              wxS("Eine geplante Datei fehlt oder kann nicht sicher gelesen werden. Planen Sie den Export erneut. ") +
                  reason);
    // With the German catalogue loaded the reason still reads as in the English message, so it has
    // passed through untranslated.
    EXPECT_EQ(reason, wxString::FromUTF8(missing->message.substr(prefix.size())));
}

// A dead run's staging folder, rolled back or kept: the counts choose the
// German forms of their words, and the reason a folder is kept is German
// too, while the finding keeps its English.
TEST_F(BatchFindingsInGerman, InterruptedExportsAreRolledBackOrKeptInGerman)
{
    const fs::path out = root / "out";
    const std::string folder = fs::weakly_canonical(out).generic_string();
    // Writes a staging folder of a process that no longer runs: `journal`
    // after its header lines, and the staged files named.
    const auto stage = [&](const std::string& phase, const std::string& lines,
                           const std::vector<std::pair<std::string, std::string>>& files) {
        const fs::path staging = out / ".sw-export-2147483646-1";
        fs::create_directories(staging);
        // Leaves access to the owner alone, whatever the umask of the test run allows.
        fs::permissions(staging, fs::perms::owner_all, fs::perm_options::replace);
        // The journal opens with its format line, the plan and the phase; the entry lines follow
        // directly.
        std::ofstream(staging / "recovery.txt", std::ios::binary)
            << "Shapewright export recovery v1\nplan p\nphase " << phase << "\n" << lines;
        for (const auto& [name, bytes] : files)
            std::ofstream(staging / name, std::ios::binary) << bytes;
    };
    // One journal line: a destination that held `former` (none when empty)
    // and was to hold `now`, which it holds.
    const auto entry = [&](int index, const std::string& name, const std::string& former, const std::string& now) {
        // The destination holds the new bytes, as it would if the run had died after putting this
        // file in place.
        std::ofstream(out / name, std::ios::binary) << now;
        // Order of fields: index, quoted path, whether a former file existed, its hash, the hash
        // of the new bytes, then two ones. For index 2, c.svg without a former file, this gives 2,
        // the path, 0, an empty hash and the hash of "new c". The hashes let the recovery compare
        // what it finds with what the run wrote.
        return std::to_string(index) + " \"" + (out / name).string() + "\" " + (former.empty() ? "0 " : "1 ") +
               (former.empty() ? std::string() : sw::Sha256Hex(former)) + " " + sw::Sha256Hex(now) + " 1 1\n";
    };
    struct Case {
        const char* name;
        // Builds the staging folder when the loop gets to the case. All cases use the same folder
        // name, so they cannot exist at the same time.
        std::function<void()> make;
        std::string english;
        wxString german;
    };
    const std::string recovered = "An interrupted export into " + folder + " left its staging folder: ";
    const wxString gerettet = wxS("Ein unterbrochener Export nach ") + wxString::FromUTF8(folder) +
                              wxS(" hat seinen Bereitstellungsordner hinterlassen: ");
    const Case cases[] = {
        {"two put back, one removed",
         [&] {
             // Entries 0 and 1 had former files, whose bytes lie in 0.original and 1.original, and
             // entry 2 had none. Rolling back therefore puts 2 files back and removes 1 output,
             // which gives the plural for the first count and the singular for the second.
             stage("committing", entry(0, "a.svg", "old a", "new a") + entry(1, "b.svg", "old b", "new b") +
                                     entry(2, "c.svg", "", "new c"),
                   {{"0.original", "old a"}, {"1.original", "old b"}});
         },
         recovered + "it was rolled back (2 former files put back, 1 new output removed), and the staging folder was "
                     "removed.",
         gerettet + wxString::FromUTF8("er wurde zurückgesetzt (2 frühere Dateien zurückgelegt, 1 neue Ausgabe "
                                       "entfernt), und der Bereitstellungsordner wurde entfernt.")},
        {"one put back",
         [&] { stage("committing", entry(0, "a.svg", "old a", "new a"), {{"0.original", "old a"}}); },
         recovered + "it was rolled back (1 former file put back), and the staging folder was removed.",
         gerettet + wxString::FromUTF8("er wurde zurückgesetzt (1 frühere Datei zurückgelegt), und der "
                                       "Bereitstellungsordner wurde entfernt.")},
        {"a journal of another format",
         [&] {
             // Written by hand and not through stage, because that would put the known format line
             // at the top.
             const fs::path staging = out / ".sw-export-2147483646-1";
             fs::create_directories(staging);
             fs::permissions(staging, fs::perms::owner_all, fs::perm_options::replace);
             std::ofstream(staging / "recovery.txt", std::ios::binary) << "another journal\n";
         },
         "The staging folder of an interrupted export was kept as it was: The recovery journal has an unknown "
         "format. Inspect its recovery.txt and original files.",
         wxString::FromUTF8("Der Bereitstellungsordner eines unterbrochenen Exports wurde unverändert aufbewahrt: "
                            "Das Wiederherstellungsprotokoll hat ein unbekanntes Format. Prüfen Sie seine "
                            "recovery.txt und die Originaldateien.")},
        {"a file no export writes",
         [&] { stage("committing", "", {{"notes.txt", "mine {name}"}}); },
         "The staging folder of an interrupted export was kept as it was: The staging folder holds a file that no "
         "export writes: notes.txt Inspect its recovery.txt and original files.",
         wxString::FromUTF8("Der Bereitstellungsordner eines unterbrochenen Exports wurde unverändert aufbewahrt: "
                            "Der Bereitstellungsordner enthält eine Datei, die kein Export schreibt: notes.txt "
                            "Prüfen Sie seine recovery.txt und die Originaldateien.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // With false the recovery really acts on the folder, where the earlier test asked just for
        // a report.
        const std::vector<sw::IconExplorerExportDiagnostic> found =
            sw::RecoverInterruptedExports(out, {}, false).diagnostics;
        std::error_code ignored;
        // The output folder is emptied before the result is judged, kept staging folder included,
        // so the next case begins with nothing in it.
        fs::remove_all(out, ignored);
        fs::create_directories(out);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), c.german);
    }
}

// The batch dialogs' settings store keeps its last refusal in English; the
// warning and the tool tip that show it read it in German, the field's name
// as it is.
TEST_F(BatchFindingsInGerman, TheSettingsStoresRefusalsAreGerman)
{
    ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (root / "settings").c_str(), 1);
    sw::BatchPreferenceStore store("resize");
    // Stores a number under the name that is then read as a boolean, which is what makes the next
    // read fail.
    ASSERT_TRUE(store.SetLong("size", 3)) << store.LastError();
    // The refused read gives back the fallback passed in, so the value alone does not show a
    // failure; the last error does.
    EXPECT_FALSE(store.GetBool("size", false));
    EXPECT_EQ(store.LastError(), "Batch preferences: Invalid boolean preference: size");
    EXPECT_EQ(ShownNote(store.LastErrorNote()),
              wxString::FromUTF8("Stapeleinstellungen: Ungültige boolesche Einstellung: size"));
    // Blanks and an exclamation mark are not allowed in a field name. The refusal replaces the
    // earlier one in LastError and names no field.
    EXPECT_FALSE(store.SetBool("not an identifier!", true));
    EXPECT_EQ(store.LastError(), "Batch preferences: Invalid operation or field identifier.");
    EXPECT_EQ(ShownNote(store.LastErrorNote()),
              wxString::FromUTF8("Stapeleinstellungen: Ungültige Kennung von Vorgang oder Feld."));
    ::unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
}

// The favourites store keeps its refusals in English; the Explorer's error
// box shows them in German, a folder's path and the system's error name as
// they are.
TEST_F(BatchFindingsInGerman, TheFavoritesRefusalsReadInGermanInTheirBox)
{
    const sw::IconExplorerFavoritesStore store(root / "settings");
    std::vector<sw::IconExplorerFavorite> favorites;
    sw::IconExplorerFavorite added;
    const struct {
        const char* name;
        // Returns true when the store refused, so the calls to Add and Load are negated in the
        // table.
        std::function<bool(sw::IconExplorerFavoritesDiagnostic&)> refused;
        const char* english;
        const char* german;
    } cases[] = {
        {"a missing folder",
         [&](sw::IconExplorerFavoritesDiagnostic& d) { return !store.Add(root / "gone {path}", "", added, d); },
         "The favorite folder is missing or inaccessible. Reconnect it or choose an existing folder.",
         "Der Favoritenordner fehlt oder ist nicht zugänglich. Verbinden Sie ihn erneut oder wählen Sie einen "
         "vorhandenen Ordner."},
        {"a name with a control character",
         [&](sw::IconExplorerFavoritesDiagnostic& d) { return !store.Add(root / "out", "a\x01b", added, d); },
         "Enter a nonempty favorite name of up to 256 characters without control characters.",
         "Geben Sie einen nicht leeren Favoritennamen mit bis zu 256 Zeichen ohne Steuerzeichen ein."},
        {"a damaged settings file",
         [&](sw::IconExplorerFavoritesDiagnostic& d) {
             // Overwrites the store's own file with a version it does not know, then loads it.
             std::ofstream(store.File(), std::ios::binary) << "[Favorites]\nVersion=9\n";
             return !store.Load(favorites, d);
         },
         "Favorites INI settings have an invalid or unsupported format.",
         "Die INI-Einstellungen der Favoriten haben ein ungültiges oder nicht unterstütztes Format."},
    };
    // Comes after the table but before any of its functions runs. The damaged file can be written
    // only if the folder exists, as a stream does not create one.
    fs::create_directories(root / "settings");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sw::IconExplorerFavoritesDiagnostic diagnostic;
        ASSERT_TRUE(c.refused(diagnostic));
        EXPECT_EQ(diagnostic.message, c.english);
        const wxString shown = sw::FavoritesErrorText(diagnostic);
        EXPECT_NE(shown.Find(wxString::FromUTF8(c.german)), wxNOT_FOUND) << shown;
        // The box shows the code in brackets beside the translated sentence, so a report in any
        // language can still be matched to its cause.
        EXPECT_NE(shown.Find(wxS("[") + wxString::FromUTF8(diagnostic.code) + wxS("]")), wxNOT_FOUND) << shown;
    }

    // A settings folder that cannot be made: the system's error name stays
    // as the system gives it, around it German.
    std::ofstream(root / "blocker", std::ios::binary) << "x";
    // "blocker" is a regular file, so no folder can be made beneath it and the system refuses the
    // attempt.
    const sw::IconExplorerFavoritesStore blocked(root / "blocker" / "settings");
    sw::IconExplorerFavoritesDiagnostic diagnostic;
    ASSERT_FALSE(blocked.Add(root / "out", "", added, diagnostic));
    ASSERT_EQ(diagnostic.message.rfind("Cannot ", 0), 0u) << diagnostic.message;
    const std::size_t os = diagnostic.message.find(" (OS error ");
    ASSERT_NE(os, std::string::npos) << diagnostic.message;
    // The lead " (OS error " has 11 characters and the message ends in ")." with 2 more. Starting
    // at os + 11 and taking size - os - 13 characters leaves the error name alone.
    const std::string name = diagnostic.message.substr(os + 11, diagnostic.message.size() - os - 13);
    const wxString shown = sw::FavoritesErrorText(diagnostic);
    EXPECT_NE(shown.Find(wxS("(Betriebssystemfehler ") + wxString::FromUTF8(name) + wxS(").")), wxNOT_FOUND) << shown;
    // Makes sure that the opening part of the sentence is translated as well and not just the
    // words around the error name.
    EXPECT_EQ(shown.Find(wxS("Cannot ")), wxNOT_FOUND) << shown;
}

// The raster pipeline's refusals reach an export's findings as its English
// sentences; the window looks each up whole.
TEST_F(BatchFindingsInGerman, TheRasterGatesRefusalsAreGermanInTheWindowText)
{
    // Only the raster callback is supplied. It passes each icon to the real encoder, fixed to PNG
    // with black for currentColor, so the refusals checked are those of the pipeline itself.
    const sw::IconExplorerBatchExport engine([](const fs::path&, const std::string& bytes, sw::IconExplorerExportFormat,
                                                const std::vector<std::int32_t>& sizes, std::uint32_t,
                                                std::string& output, std::string& message) {
        return sw::EncodeBatchRaster(bytes, sw::Colour(0, 0, 0), "png", sizes, output, message);
    });
    const struct {
        const char* name;
        std::string svg;
        const char* english;
        const char* german;
    } cases[] = {
        {"a script", "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><script>x</script></svg>",
         "Batch export does not support script or foreignObject elements, or images other than embedded PNG, JPEG, "
         "GIF, BMP or WebP pictures.",
         "Der Stapelexport unterstützt keine script- oder foreignObject-Elemente und keine Bilder außer eingebetteten "
         "PNG-, JPEG-, GIF-, BMP- oder WebP-Bildern."},
        {"an outside picture",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><use href=\"other.svg#a\"/></svg>",
         "Batch export does not allow external or escaped resource references.",
         "Der Stapelexport erlaubt keine externen oder maskierten Verweise auf Ressourcen."},
        {"no viewport", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"0\" height=\"0\"/>",
         "SVG has no valid renderable viewport.", "Das SVG hat keinen gültigen darstellbaren Viewport."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten for every case under the same name; opening the stream truncates what the case
        // before left there.
        std::ofstream(root / "refused.svg", std::ios::binary) << c.svg;
        sw::IconExplorerExportRequest request;
        request.sources = {root / "refused.svg"};
        request.options.outputFolder = root / "out";
        request.options.renderPreviews = false;
        request.options.pngSizes = {16};
        request.options.icoSizes.clear();
        const sw::IconExplorerExportPlan plan = engine.Plan(request);
        std::vector<sw::IconExplorerExportDiagnostic> found = plan.diagnostics;
        // A refusal may come up while planning or not until the icon is rendered. When the plan
        // goes through it is applied as well and both lists are searched together, so the test
        // does not depend on the stage.
        if (plan.outcome == sw::IconExplorerExportOutcome::planned) {
            const std::vector<sw::IconExplorerExportDiagnostic> applied =
                engine.Apply(plan, plan.id, request.context).diagnostics;
            found.insert(found.end(), applied.begin(), applied.end());
        }
        bool english = false;
        for (const sw::IconExplorerExportDiagnostic& diagnostic : found)
            english = english || diagnostic.message.find(c.english) != std::string::npos;
        EXPECT_TRUE(english) << sw::FormatExportDiagnostics(true, found);
        const wxString shown = sw::FormatExportDiagnostics(true, found);
        EXPECT_NE(shown.Find(wxString::FromUTF8(c.german)), wxNOT_FOUND) << shown;
        EXPECT_EQ(shown.Find(wxString::FromUTF8(c.english)), wxNOT_FOUND) << shown;
        // An applied plan may have left files behind, and an existing output would be a refusal of
        // its own in the next case.
        fs::remove_all(root / "out");
        fs::create_directories(root / "out");
    }
}

// The folder scan's own reasons read in German in the Explorer's status
// line; the system's error text stays as the system gives it.
TEST_F(BatchFindingsInGerman, TheFolderScansReasonsAreGermanInTheStatusLine)
{
    sw::IconExplorerPresentation failed;
    failed.folderPath = root.string();
    failed.scanState = sw::IconExplorerScanState::Failed;
    const std::atomic<bool> cancel{false};
    // A default request has an empty source path, so the scanner refuses it at once and gives its
    // own wording of the reason without reading a folder.
    const sw::IconExplorerScanOutcome refused =
        sw::IconExplorerFolderScanner().Scan(sw::IconExplorerScanRequest{}, cancel, {});
    ASSERT_FALSE(refused.diagnostics.empty());
    const struct {
        sw::IconExplorerScanDiagnostic diagnostic;
        const char* english;
        const char* shown;
    } cases[] = {
        {refused.diagnostics.front(), "invalid or empty source path",
         "Ordnersuche fehlgeschlagen: ungültiger oder leerer Quellpfad"},
        {sw::MakeScanTaskFailureDiagnostic(root.string()), "Unable to start the folder scan task.",
         "Ordnersuche fehlgeschlagen: Die Aufgabe der Ordnersuche kann nicht gestartet werden."},
        {{1, root.string(), "No such file or directory (ENOENT)"},
         "No such file or directory (ENOENT)",
         "Ordnersuche fehlgeschlagen: No such file or directory (ENOENT)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        // Checks the input before the output: if a reason's English wording changed, this fails
        // first and points to the catalogue key.
        EXPECT_EQ(c.diagnostic.message, c.english);
        // Replaces the whole list, so the status line has one reason to show in each round.
        failed.diagnostics = {c.diagnostic};
        EXPECT_EQ(sw::FormatExplorerStatusText(failed), wxString::FromUTF8(c.shown));
    }
}

// A results list in rows and columns is named after its columns; a reader
// hears its headings row named so in German too.
TEST_F(BatchFindingsInGerman, AListsHeadingsRowIsNamedInGerman)
{
    // Made on the heap and ended with Destroy, the usual way for a top-level window that was shown
    // without a modal loop.
    auto* dialog = new wxDialog(nullptr, wxID_ANY, wxS("list"), wxDefaultPosition, wxSize(400, 300));
    auto* list = new wxListCtrl(dialog, wxID_ANY, wxPoint(0, 0), wxSize(380, 260), wxLC_REPORT);
    // The headings are translated through the catalogue here and again in the expected name below,
    // so the test does not fix their German wording.
    list->AppendColumn(_("File"));
    list->AppendColumn(_("Status"));
    dialog->Show();
    list->SetSize(wxSize(380, 260));
    // Gives the list a name from its column headings, joined with a comma.
    sw::LabelDialogFields(*dialog);
    const std::string name = swplatform::AccessibleName(*list);
    EXPECT_EQ(name, (_("File") + wxS(", ") + _("Status")).utf8_string());
    std::vector<std::string> parts;
    // In report mode the list is made of child windows for the headings row and the rows. A screen
    // reader may land on either, so their names are collected one by one.
    for (wxWindow* part : list->GetChildren())
        parts.push_back(swplatform::AccessibleName(*part));
    // The literal is split after \xBC because a hex escape takes in every hex digit that follows,
    // and the "be" of the next word would become part of it.
    EXPECT_NE(std::find(parts.begin(), parts.end(), name + ", Spalten\xC3\xBC" "berschriften"), parts.end())
        << testing::PrintToString(parts);
    EXPECT_NE(std::find(parts.begin(), parts.end(), name), parts.end()) << testing::PrintToString(parts);
    dialog->Destroy();
}

// The bitmap encoders' refusals are finished texts: a results window looks
// each up whole and shows it in German, the message itself staying English.
TEST_F(BatchFindingsInGerman, TheBitmapEncodersRefusalsReadInGerman)
{
    struct Case {
        const char* format;
        std::vector<std::int32_t> sizes;
        wxColour colour;
        const char* english;
        const char* german;
    };
    // One fault per row: 17 is no ICNS size, the JPEG case gives one number where a width and a
    // height are needed, and the last colour has an alpha of 128. "\x9F" is cut off from the "en"
    // behind it because e is a hex digit.
    const Case cases[] = {
        {"icns", {17}, *wxBLACK, "ICNS supports square sizes of 16, 32, 64, 128, 256, 512 or 1024 pixels.",
         "ICNS unterst\xC3\xBCtzt quadratische Gr\xC3\xB6\xC3\x9F" "en von 16, 32, 64, 128, 256, 512 oder 1024 Pixeln."},
        {"jpeg", {16}, *wxBLACK, "Enter a bitmap width and height from 1 to 2048 pixels.",
         "Geben Sie eine Bitmap-Breite und -H\xC3\xB6he von 1 bis 2048 Pixeln ein."},
        {"jpeg", {16, 16}, wxColour(0, 0, 0, 128), "The currentColor fallback must be an opaque color.",
         "Die Ersatzfarbe f\xC3\xBCr currentColor muss deckend sein."},
    };
    for (const Case& c : cases) {
        std::string bytes;
        std::string message;
        EXPECT_FALSE(sw::ExportSpriteEntryBitmap(kIcon, c.colour, c.format, c.sizes, bytes, message));
        EXPECT_EQ(message, c.english);
        sw::IconExplorerExportDiagnostic exported;
        // The message is put into a finding without a note, the shape in which an export window
        // gets it, and is therefore looked up whole.
        exported.message = message;
        EXPECT_EQ(sw::ShownDiagnosticMessage(exported), wxString::FromUTF8(c.german)) << c.english;
    }
}


// The editor's Export to Bitmaps box words each failed format in German;
// the writer's reason is looked up whole.
TEST_F(BatchFindingsInGerman, AFailedBitmapFormatIsToldInGerman)
{
    using Kind = sw::BitmapSetFailure::Kind;
    struct Case {
        sw::BitmapSetFailure failure;
        // Null for the failure with a writer's reason, whose expected text is put together in the
        // loop from the catalogue.
        const char* german;
    };
    // The folder name "{reason}" looks like a field of the sentence and must be shown as part of
    // the path.
    const Case cases[] = {
        {{Kind::folder, "PNG", "/tmp/{reason}/icons", ""},
         "PNG: Der Ordner /tmp/{reason}/icons konnte nicht erstellt werden"},
        {{Kind::nothing_rendered, "JPEG", "", ""}, "JPEG: Es wurde nichts gezeichnet"},
        {{Kind::write, "ICO", "/tmp/a.ico", "Invalid ICO image."}, nullptr},
    };
    for (const Case& c : cases) {
        const wxString shown = sw::ShownBitmapSetFailure(c.failure);
        if (c.german != nullptr) {
            EXPECT_EQ(shown, wxString::FromUTF8(c.german));
        } else {
            EXPECT_EQ(shown, wxS("ICO: /tmp/a.ico: ") + wxGetTranslation(wxS("Invalid ICO image.")));
            // If the catalogue lacked the sentence, wxGetTranslation would return the English and
            // the comparison above would still hold. This check catches that.
            EXPECT_FALSE(shown.EndsWith(wxS("Invalid ICO image.")));
        }
    }
}

// The label under a window that reads `text`, however deep it sits.
bool ShowsLabel(wxWindow* window, const wxString& text)
{
    // Goes down depth first and stops at the first match. The label has to equal the text in full,
    // and the window passed in is not itself compared.
    for (wxWindow* child : window->GetChildren()) {
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel() == text)
            return true;
        if (ShowsLabel(child, text))
            return true;
    }
    return false;
}

// A count put into a sentence takes the form the language gives that count:
// Polish has three, German and English two; English says "1 file".
TEST(BatchCountsInSentences, EachLanguageTakesItsOwnFormForTheCount)
{
    // No fixture here, since each row needs a different language; the loop loads and releases the
    // catalogue itself.
    struct Case {
        long language;  // wxLANGUAGE_UNKNOWN: no catalogue, the English itself
        sw::ExplorerOutputKind kind;
        std::uint64_t count;
        const char* shown;
    };
    // Polish uses one form for 1, a second for numbers ending in 2 to 4 except 12 to 14, and a
    // third for the rest. So 2 and 22 share "pliki" and "kopie", while 5 and 12 take "plików" and
    // "wersji".
    const Case cases[] = {
        {wxLANGUAGE_UNKNOWN, sw::ExplorerOutputKind::Bitmaps, 1, "Exported 1 file. Source SVGs were not changed."},
        {wxLANGUAGE_UNKNOWN, sw::ExplorerOutputKind::Bitmaps, 2, "Exported 2 files. Source SVGs were not changed."},
        {wxLANGUAGE_UNKNOWN, sw::ExplorerOutputKind::Copies, 1, "Created 1 SVG copy. Source SVGs were not changed."},
        {wxLANGUAGE_UNKNOWN, sw::ExplorerOutputKind::Versions, 2,
         "Created 2 SVG versions. Source SVGs were not changed."},
        {wxLANGUAGE_GERMAN, sw::ExplorerOutputKind::Bitmaps, 1,
         "1 Datei exportiert. Die Quell-SVGs wurden nicht geändert."},
        {wxLANGUAGE_GERMAN, sw::ExplorerOutputKind::Bitmaps, 2,
         "2 Dateien exportiert. Die Quell-SVGs wurden nicht geändert."},
        {wxLANGUAGE_GERMAN, sw::ExplorerOutputKind::Copies, 5,
         "5 SVG-Kopien erstellt. Die Quell-SVGs wurden nicht geändert."},
        {wxLANGUAGE_POLISH, sw::ExplorerOutputKind::Bitmaps, 1,
         "Wyeksportowano 1 plik. Źródłowe pliki SVG nie zostały zmienione."},
        {wxLANGUAGE_POLISH, sw::ExplorerOutputKind::Bitmaps, 2,
         "Wyeksportowano 2 pliki. Źródłowe pliki SVG nie zostały zmienione."},
        {wxLANGUAGE_POLISH, sw::ExplorerOutputKind::Bitmaps, 5,
         "Wyeksportowano 5 plików. Źródłowe pliki SVG nie zostały zmienione."},
        {wxLANGUAGE_POLISH, sw::ExplorerOutputKind::Copies, 22,
         "Utworzono 22 kopie SVG. Źródłowe pliki SVG nie zostały zmienione."},
        {wxLANGUAGE_POLISH, sw::ExplorerOutputKind::Versions, 12,
         "Utworzono 12 wersji SVG. Źródłowe pliki SVG nie zostały zmienione."},
    };
    for (const Case& c : cases) {
        long language = c.language;
        // For the unknown language the condition stops before any catalogue is loaded, so the
        // result is false and the built-in English is shown.
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        // Equality covers both directions: a named language must load, and the unknown one must
        // not. It is fatal because the texts below would otherwise be compared in the wrong
        // language.
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN) << "no catalogue under " << sw::TranslationsFolder();
        EXPECT_EQ(sw::OutputCompletedText(c.kind, c.count), wxString::FromUTF8(c.shown)) << c.language;
        // Released within the same round, as otherwise a following English row would still be read
        // from this catalogue.
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }

    struct AngleCase {
        long language;
        int angle;
        const char* line;
    };
    // A negative angle takes the form of its size without the sign: -90 reads "stopni", as 90
    // would.
    const AngleCase angles[] = {
        {wxLANGUAGE_UNKNOWN, 1, "Angle: 1 degree"},  {wxLANGUAGE_UNKNOWN, 2, "Angle: 2 degrees"},
        {wxLANGUAGE_GERMAN, 1, "Winkel: 1 Grad"},    {wxLANGUAGE_POLISH, 1, "Kąt: 1 stopień"},
        {wxLANGUAGE_POLISH, 2, "Kąt: 2 stopnie"},    {wxLANGUAGE_POLISH, 5, "Kąt: 5 stopni"},
        {wxLANGUAGE_POLISH, -90, "Kąt: -90 stopni"},
    };
    for (const AngleCase& c : angles) {
        long language = c.language;
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN);
        sw::IconExplorerBatchAutoGradientOptions options;
        options.angle = c.angle;
        const wxString summary = sw::AutoGradientSummaryText(options);
        // The line breaks on both sides make this match the whole line. Without them "Angle: 1
        // degree" would also be found in "Angle: 1 degrees".
        EXPECT_TRUE(summary.Contains(wxS("\n") + wxString::FromUTF8(c.line) + wxS("\n"))) << summary.utf8_string();
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }

    struct RenameCase {
        long language;
        std::uint64_t count;
        const char* subtitle;
    };
    const RenameCase renames[] = {
        {wxLANGUAGE_UNKNOWN, 1, "1 selected icon will be renamed."},
        {wxLANGUAGE_UNKNOWN, 2, "2 selected icons will be renamed."},
        {wxLANGUAGE_GERMAN, 1, "1 ausgewähltes Icon wird umbenannt."},
        {wxLANGUAGE_GERMAN, 2, "2 ausgewählte Icons werden umbenannt."},
        {wxLANGUAGE_POLISH, 1, "Nazwa 1 zaznaczonej ikony zostanie zmieniona."},
        {wxLANGUAGE_POLISH, 5, "Nazwy 5 zaznaczonych ikon zostaną zmienione."},
    };
    for (const RenameCase& c : renames) {
        long language = c.language;
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN);
        {
            // The inner block destroys the dialog before the catalogue is released, so no window
            // outlives the language it was built in.
            sw::IconExplorerBatchRenameDialog dialog(nullptr, c.count, wxS("Icon"));
            EXPECT_TRUE(ShowsLabel(&dialog, wxString::FromUTF8(c.subtitle))) << c.subtitle;
        }
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
}

}  // namespace batch_language_test

// Counts the paint and style services report, and the Explorer's selected
// count, take each language's form for the number (no "(s)" ending), while
// the English the bridge and logs keep is the sentence as written.
TEST(BatchCountsInSentences, ServiceCountsAndTheSelectedCountTakeTheFormOfTheirNumber)
{
    // A null text means that the row does not test that sentence, and the loop passes over it.
    struct Case {
        long language;
        std::uint64_t count;
        const char* hidden;    // "{count} hidden element(s) preserved."
        const char* selected;  // the count line's " · %llu selected"
    };
    // The rows stand where the languages part ways. French takes the singular for 0 as well as 1,
    // Russian and Ukrainian take the first form again at 21, and Slovenian has a dual that 102
    // falls under while 3 takes a further form.
    const Case cases[] = {
        {wxLANGUAGE_UNKNOWN, 1, "1 hidden element(s) preserved.", "1 selected"},
        {wxLANGUAGE_UNKNOWN, 2, "2 hidden element(s) preserved.", "2 selected"},
        {wxLANGUAGE_FRENCH, 1, "1 élément masqué conservé.", "1 sélectionné"},
        {wxLANGUAGE_FRENCH, 0, "0 élément masqué conservé.", nullptr},
        {wxLANGUAGE_FRENCH, 21, "21 éléments masqués conservés.", "21 sélectionnés"},
        {wxLANGUAGE_GERMAN, 1, "1 ausgeblendetes Element erhalten.", "1 ausgewählt"},
        {wxLANGUAGE_GERMAN, 3, "3 ausgeblendete Elemente erhalten.", "3 ausgewählt"},
        {wxLANGUAGE_RUSSIAN, 21, nullptr, "21 выбранный"},
        {wxLANGUAGE_RUSSIAN, 5, nullptr, "5 выбранных"},
        {wxLANGUAGE_RUSSIAN, 22, nullptr, "22 выбранных"},
        {wxLANGUAGE_UKRAINIAN, 21, nullptr, "21 вибраний"},
        {wxLANGUAGE_UKRAINIAN, 22, nullptr, "22 вибрані"},
        {wxLANGUAGE_UKRAINIAN, 25, nullptr, "25 вибраних"},
        {wxLANGUAGE_SLOVENIAN, 102, nullptr, "102 izbrani"},
        {wxLANGUAGE_SLOVENIAN, 3, nullptr, "3 izbrane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.language << " at " << c.count);
        long language = c.language;
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN);
        const sw::TextNote note = sw::TextNote::PluralCount("{count} hidden element(s) preserved.",
                                                            "{count} hidden element(s) preserved.", c.count);
        // Checked while the catalogue is loaded: the English text kept for logs must not follow
        // the interface language.
        EXPECT_EQ(sw::EnglishNote(note), std::to_string(c.count) + " hidden element(s) preserved.");
        if (c.hidden) {
            EXPECT_EQ(ShownNote(note), wxString::FromUTF8(c.hidden));
        }
        if (c.selected) {
            sw::IconExplorerPresentation presentation;
            // Keeps the total above the selection, so the line holds two different numbers. Row 21
            // has 25 files of which 21 are selected.
            presentation.svgFileCount = c.count + 4;
            presentation.selectedSvgFileCount = c.count;
            // Only the end is compared, as the total stands in front of it in the same line.
            EXPECT_TRUE(sw::FormatExplorerCountText(presentation).EndsWith(wxString::FromUTF8(c.selected)))
                << sw::FormatExplorerCountText(presentation).utf8_string();
        }
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
}

// A sentence with several counts gives each count the form of its own
// number: the committed-batch line at counts where Russian's three forms and
// the English singular and plural meet in one sentence.
TEST(BatchCountsInSentences, EachCountOfASentenceTakesTheFormOfItsOwnNumber)
{
    // Russian: 1, 21, 101 take the first form; 2, 22 the second; 5, 11, 25 the third.
    const auto russianForm = [](std::uint64_t n) {
        // The teens are the exception that the remainder by 100 catches. 21 gives 0, since it ends
        // in 1 and is not 11. 22 gives 1. 11, 12 and 111 give 2, although they end in 1 or 2.
        return n % 10 == 1 && n % 100 != 11 ? 0 : n % 10 >= 2 && n % 10 <= 4 && (n % 100 < 10 || n % 100 >= 20) ? 1 : 2;
    };
    // This table and the three after it are indexed by russianForm: first form, second form, third
    // form. Some entries are alike, as with the bytes for 1 and for 5, where Russian writes the
    // same word.
    const char* const changed[] = {"изменён %s SVG-файл", "изменено %s SVG-файла", "изменено %s SVG-файлов"};
    const char* const unsupported[] = {"%s не поддерживается", "%s не поддерживаются", "%s не поддерживаются"};
    const char* const bytes[] = {"%s байт", "%s байта", "%s байт"};
    const char* const saved[] = {"сэкономлен %s байт", "сэкономлено %s байта", "сэкономлено %s байт"};
    const auto fill = [](const char* form, std::uint64_t n) {
        // Expects the placeholder to be in the form; every entry of the four tables has one.
        std::string text = form;
        text.replace(text.find("%s"), 2, std::to_string(n));
        return text;
    };
    // Two counts in one sentence with different forms (n and n + 1), at the
    // counts named and at a run of generated ones.
    std::vector<std::uint64_t> counts = {1, 2, 5, 11, 21, 22, 25, 101, 111};
    // Adds 0, 3, 6 and so on up to 39, so zero, the teens and the numbers after 20 are covered as
    // well.
    for (std::uint64_t n = 0; n < 40; n += 3)
        counts.push_back(n);
    for (const std::uint64_t n : counts) {
        SCOPED_TRACE(::testing::Message() << "at " << n);
        sw::IconExplorerBatchCommitResult result;
        result.changedCount = n;
        result.unchangedCount = n;
        // One more than the changed count, so the two often need different forms: with n = 1 it is
        // 1 changed and 2 unsupported, with n = 4 it is 4 and 5.
        result.unsupportedCount = n + 1;
        result.failedCount = 0;
        // Original, written and saved bytes agree with one another: n + 1 original less 1 written
        // leaves n saved. The written count is fixed at 1 to have the singular in every sentence.
        result.byteTotals = sw::IconExplorerBatchByteMetrics{n + 1, 1, n};

        // Taken before the Russian catalogue is loaded, so this is the built-in English with its
        // own singular and plural.
        const std::string english = sw::FormatExplorerBatchOutcome(result).utf8_string();
        const std::string files = n == 1 ? " SVG file changed; " : " SVG files changed; ";
        const std::string englishExpected =
            std::to_string(n) + files + std::to_string(n) + " unchanged; " + std::to_string(n + 1) +
            " unsupported; 0 failed.\nCommitted files: " + std::to_string(n + 1) +
            (n + 1 == 1 ? " original byte; " : " original bytes; ") + "1 written byte; " +
            std::to_string(n) + (n == 1 ? " byte" : " bytes") + " saved (";
        // Compares the beginning up to the opening bracket; what the sentence says inside the
        // brackets is not judged here.
        EXPECT_EQ(english.substr(0, englishExpected.size()), englishExpected);
        EXPECT_EQ(sw::FormatByteCount(n).utf8_string(), std::to_string(n) + (n == 1 ? " byte" : " bytes"));

        long russianLanguage = wxLANGUAGE_RUSSIAN;
        ASSERT_TRUE(sw::InitInterfaceLanguage(russianLanguage, sw::TranslationsFolder()));
        const std::string russian = sw::FormatExplorerBatchOutcome(result).utf8_string();
        // Each number picks its form by itself. For n = 21 the changed files take the first form
        // and the 22 unsupported ones the second, within one sentence.
        const std::string expected = fill(changed[russianForm(n)], n) + "; " + std::to_string(n) + " без изменений; " +
                                     fill(unsupported[russianForm(n + 1)], n + 1) +
                                     "; 0 с ошибкой.\nЗаписанные файлы: исходно " + fill(bytes[russianForm(n + 1)], n + 1) +
                                     "; записан 1 байт; " + fill(saved[russianForm(n)], n) + " (";
        EXPECT_EQ(russian.substr(0, expected.size()), expected);
        EXPECT_EQ(sw::FormatByteCount(n).utf8_string(), fill(bytes[russianForm(n)], n));
        // Released at the end of each round, because the next one starts with the English sentence
        // again.
        sw::ReleaseInterfaceLanguage();
    }
}

// The thumbnails' size caption (the labels, the tooltip and the accessible
// description all take it) comes from the catalogue: Russian and Ukrainian
// write their own unit, and no language turns the numbers' decimal point
// into its own mark.
TEST(ExplorerSizeTextLanguages, TheUnitComesFromTheCatalogue)
{
    const struct {
        long language;
        const char* text;
    } cases[] = {
        {wxLANGUAGE_UNKNOWN, "24x24.5 px"},
        {wxLANGUAGE_RUSSIAN, "24x24.5 пикс."},
        {wxLANGUAGE_UKRAINIAN, "24x24.5 пікс."},
        {wxLANGUAGE_GERMAN, "24x24.5 px"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        long language = c.language;
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN);
        // The height of 24.5 shows that the decimal point stays a point even in German, Russian
        // and Ukrainian, which write a comma.
        EXPECT_EQ(sw::ExplorerDocumentSizeText(24, 24.5).utf8_string(), c.text);
        // A width of 0 means there is no usable size, and the caption is then empty and not
        // "0x24".
        EXPECT_EQ(sw::ExplorerDocumentSizeText(0, 24), wxString());
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
}
