// The batch engines keep their findings in English for the command line,
// the bridge and stored reports; the Explorer's windows show the same
// findings in the interface language, with paths and the system's own
// error text left as they are.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/languages/InterfaceLanguages.h"
#include "batch/engine/BatchCommit.h"
#include "batch/engine/BatchEngine.h"
#include "batch/engine/BatchPlan.h"
#include "batch/engine/BatchSelection.h"
#include "batch/engine/export/ExportEngine.h"
#include "batch/engine/export/ExportRecovery.h"
#include "explorer/ui/BatchOutcomeTexts.h"
#include "explorer/ui/BatchResultsDialog.h"
#include "explorer/ui/OutputConfirmations.h"
#include "explorer_ui_wx_app.h"
#include "geometry/operations/CanvasClipping.h"
#include "styles/library/BatchStyleService.h"
#include "ui/ShownNote.h"
#include "ui/support/ModalDriver.h"

namespace batch_language_test {

namespace fs = std::filesystem;

constexpr char kIcon[] =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><path d=\"M2 2H22V22H2Z\"/></svg>";

// A compose service that composes while `works` holds and then fails
// without a reason of its own.
struct ComposeSwitch {
    std::shared_ptr<bool> works = std::make_shared<bool>(true);

    sw::IconExplorerExportComposeCallback Callback() const
    {
        return [works = works](const fs::path&, const std::string& base, const fs::path&, const std::string& badge,
                               std::string& output, std::string&, std::vector<sw::IconExplorerExportDiagnostic>&) {
            if (!*works)
                return false;
            output = base + "<!--" + badge + "-->";
            return true;
        };
    }
};

// Line breaks a wrapped label put between words read as blanks.
wxString OneLine(wxString text)
{
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

class BatchFindingsInGerman : public ::testing::Test {
protected:
    void SetUp() override
    {
        long language = wxLANGUAGE_GERMAN;
        translated = sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no German catalogue under " << sw::TranslationsFolder();
        // Braces in the folder's name must reach the windows as they are,
        // never taken for a field of the sentence around them.
        root = fs::temp_directory_path() / ("sw-batch-language-{reason}-" + std::to_string(::getpid()));
        fs::remove_all(root);
        fs::create_directories(root / "out");
        base = Write("a.svg");
        badge = Write("dot.svg");
    }
    void TearDown() override
    {
        if (translated)
            sw::ReleaseInterfaceLanguage();
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    fs::path Write(const std::string& name) const
    {
        std::ofstream(root / name, std::ios::binary) << kIcon;
        return root / name;
    }
    sw::IconExplorerExportRequest OverlayRequest() const
    {
        sw::IconExplorerExportRequest request;
        request.sources = {base};
        request.options.outputFolder = root / "out";
        request.options.renderPreviews = false;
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
    const sw::IconExplorerBatchCommitResult result =
        engine.CommitModifyingBatch(sw::IconExplorerBatchPlan{}, "stale", {}, {});
    ASSERT_FALSE(result.diagnostics.empty());
    EXPECT_EQ(result.diagnostics.back().message, "The batch plan identifier is stale or invalid");
    sw::ExplorerBatchResultsDialog dialog(nullptr, wxS("Stapel"), wxS("Fehler"), result);
    const wxString details = dialog.GetDetailsBox()->GetValue();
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
    EXPECT_TRUE(sw::ReadBatchSelection(engine, {missing, kept}, {}, 0, 0, &found));
    ASSERT_EQ(found.size(), 1u);
    const std::string english = "Selection is not a readable regular SVG file";
    const std::string& message = found.front().message;
    ASSERT_EQ(message.rfind(english + ": ", 0), 0u) << message;
    const wxString reason = wxString::FromUTF8(message.substr(english.size()));
    const wxString shown = sw::DescribeLastBatchDiagnostic(found, wxS("fallback"));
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
    const Case cases[] = {
        {"Unable to parse SVG input", wxS("Der SVG-Eingang konnte nicht analysiert werden")},
        {"Cannot read /tmp/a\xff.svg", wxString(L"Cannot read /tmp/a\uFFFD.svg")},
        {"", wxString()},
    };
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
    none.compactFormatting = none.shortenHexColors = none.compactPathNumbers = none.roundPathCoordinates = false;
    const Case cases[] = {
        {"an event script",
         "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\"><rect width=\"2\" height=\"2\" "
         "onclick=\"go()\"/></svg>",
         {},
         "SVG event scripts are not supported.",
         "SVG-Ereignisskripte werden nicht unterstützt."},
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
    sw::IconExplorerBatchCommitResult shown;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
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
        sw::DefaultBatchTransform(sw::IconExplorerBatchOperation::CenterAndFit, sw::IconExplorerBatchGeometryOptions{},
                                  wxS("/tmp/a.svg"), c.input, output, found);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
    }

    // The warning about artwork beyond the canvas: its sides' figures stay,
    // each of its sentences is translated.
    std::vector<sw::IconExplorerBatchDiagnostic> clipped;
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
    EXPECT_EQ(sw::ShownDiagnosticMessage(clipped[0]),
              wxString::FromUTF8("Die gezeichnete Grafik ragt über die unveränderte Zeichenfläche hinaus "
                                 "(SVG-Einheiten): left=3, right=1. Die Eingabe ragt bereits über die Zeichenfläche "
                                 "hinaus. Der Vorgang erzeugt auf mindestens einer Seite einen Überstand. Die "
                                 "Konturgrenzen sind vorsichtig geschätzt und können die sichtbare Beschneidung "
                                 "überschätzen."));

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
    counted.note = sw::TextNote(SW_TEXT("Style targets: {count} artwork element(s).")).Value("count", "3");
    counted.message = sw::EnglishNote(counted.note);
    EXPECT_EQ(counted.message, "Style targets: 3 artwork element(s).");
    EXPECT_EQ(sw::ShownDiagnosticMessage(counted), wxS("Stilziele: 3 Grafikelement(e)."));
}

// The colour services refuse stylesheets and lengths they cannot read
// safely: the finding stays English, the window shows it in German.
TEST_F(BatchFindingsInGerman, TheColourServicesRefusalsAreGerman)
{
    sw::IconExplorerBatchReplaceColorsOptions replace;
    replace.sourceColor = sw::Colour{255, 0, 0, 255};
    const sw::IconExplorerBatchAdjustColorsOptions bright{0, 500, 0};
    struct Case {
        const char* name;
        sw::IconExplorerBatchOperation operation;
        sw::IconExplorerBatchOptions options;
        const char* body;
        const char* english;
        const char* german;
    };
    const Case cases[] = {
        {"an imported stylesheet", sw::IconExplorerBatchOperation::ReplaceColors, replace,
         "<style>@import url(a.css);</style><rect width=\"2\" height=\"2\"/>",
         "CSS imports, at-rules and escaped selectors are not supported.",
         "CSS-Importe, @-Regeln und maskierte Selektoren werden nicht unterstützt."},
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
         "Ungültige Parameter für die Anpassung der Symbolfarben."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string input =
            std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 24 24\">") + c.body + "</svg>";
        std::string output;
        std::vector<sw::IconExplorerBatchDiagnostic> found;
        sw::DefaultBatchTransform(c.operation, c.options, wxS("/tmp/a.svg"), input, output, found);
        ASSERT_FALSE(found.empty());
        EXPECT_EQ(found[0].message, c.english);
        EXPECT_EQ(sw::ShownDiagnosticMessage(found[0]), wxString::FromUTF8(c.german));
    }
}

TEST_F(BatchFindingsInGerman, APairThatCannotBeComposedIsExplainedInGerman)
{
    ComposeSwitch compose;
    *compose.works = false;
    const sw::IconExplorerBatchExport engine({}, {}, {}, compose.Callback());
    const sw::IconExplorerExportPlan plan = engine.Plan(OverlayRequest());
    ASSERT_EQ(plan.outcome, sw::IconExplorerExportOutcome::rejected);
    const std::string pair = "Base: " + base.generic_string() + "; overlay: " + badge.generic_string() + ". ";
    bool named = false;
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
    const sw::IconExplorerExportPlan plan = engine.Plan(OverlayRequest());
    ASSERT_EQ(plan.outcome, sw::IconExplorerExportOutcome::planned)
        << sw::FormatExportDiagnostics(true, plan.diagnostics);

    *compose.works = false;
    std::string before;
    std::string after;
    std::string message;
    EXPECT_FALSE(engine.ValidatePreview(plan, 0, before, after, message));
    EXPECT_EQ(message, "Base: " + base.generic_string() + "; overlay: " + badge.generic_string() +
                           ". The SVG pair could not be composed.");

    sw::IconExplorerOverlayConfirmationDialog dialog(nullptr, plan, engine);
    const wxString note = OneLine(dialog.GetPreviewNote()->GetLabel());
    const wxString german = wxS("Basis: ") + wxString::FromUTF8(base.generic_string()) + wxS("; Overlay: ") +
                            wxString::FromUTF8(badge.generic_string()) +
                            wxS(". Das SVG-Paar konnte nicht zusammengesetzt werden.");
    EXPECT_NE(note.Find(OneLine(german)), wxNOT_FOUND) << note;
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
        std::function<std::vector<sw::IconExplorerExportDiagnostic>()> run;
        std::string english;
        wxString german;
    };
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
        return engine.Apply(plan, plan.id, request.context).diagnostics;
    };
    const std::string folder = fs::weakly_canonical(root / "out").generic_string();
    const Case cases[] = {
        {"existing output",
         [&] {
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
        const sw::IconExplorerExportDiagnostic* finding = nullptr;
        for (const sw::IconExplorerExportDiagnostic& diagnostic : found)
            finding = diagnostic.message == c.english ? &diagnostic : finding;
        ASSERT_NE(finding, nullptr) << sw::FormatExportDiagnostics(true, found);
        EXPECT_EQ(sw::EnglishNote(finding->note), c.english);
        const wxString shown = sw::FormatExportDiagnostics(true, found);
        EXPECT_NE(shown.Find(wxS("[") + wxString::FromUTF8(finding->code) + wxS("] ") + c.german), wxNOT_FOUND)
            << shown;
        EXPECT_EQ(shown.Find(wxString::FromUTF8(c.english)), wxNOT_FOUND) << shown;
    }

    // A file gone after planning: the sentence is German, the reason the
    // path check gave follows it, and the path stays in the finding.
    const std::vector<sw::IconExplorerExportDiagnostic> gone = applied([&] { fs::remove(badge); });
    const std::string prefix = "A planned file is missing or cannot be read safely. Plan the export again. ";
    const sw::IconExplorerExportDiagnostic* missing = nullptr;
    for (const sw::IconExplorerExportDiagnostic& diagnostic : gone)
        missing = diagnostic.message.rfind(prefix, 0) == 0 ? &diagnostic : missing;
    ASSERT_NE(missing, nullptr) << sw::FormatExportDiagnostics(true, gone);
    EXPECT_EQ(missing->path, badge);
    const wxString reason = ShownNote(missing->note.fields.at(0).part.at(0));
    EXPECT_EQ(sw::ShownDiagnosticMessage(*missing),
              wxS("Eine geplante Datei fehlt oder kann nicht sicher gelesen werden. Planen Sie den Export erneut. ") +
                  reason);
    EXPECT_EQ(reason, wxString::FromUTF8(missing->message.substr(prefix.size())));
}

}  // namespace batch_language_test
