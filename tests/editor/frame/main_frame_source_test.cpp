// The main window's source road: a file that fails its checks offers the
// repair window, whose Load Icon opens the repaired text without writing the
// file; F3 shows the code window with the texts of the open icon.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <regex>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/utils.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "commands/AddElementCommand.h"
#include "commands/core/ElementAttributeSnapshot.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/frame/MainFrame.h"
#include "editor/source/SourceCodeDialog.h"
#include "frame_wx_app.h"
#include "ui/support/RealInput.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/ui/SvgSourceRepairDialog.h"

namespace frame_source_test {

namespace fs = std::filesystem;

void Settle(int rounds = 20)
{
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void ShowShot(wxWindow* window, const wxString& name)
{
    window->Refresh();
    window->Update();
    Settle(10);
    wx_gui_test::KeepWindowShot(window, name);
}

// Message boxes of the open road answered by the test: the first label of
// a box with labels is chosen when `answerYes` is set.
class AnsweringServices : public swsvg::DocumentServices {
public:
    std::vector<wxString> messages;
    std::vector<std::vector<wxString>> labels;
    bool answerYes = false;
    int MessageBox(const wxString& message, long, const wxString&, const std::vector<wxString>& buttons) override
    {
        messages.push_back(message);
        labels.push_back(buttons);
        return answerYes ? wxYES : wxNO;
    }
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return wxString(); }
};

// Runs a script of steps against whatever modal window is up, one step per
// tick, and ends a window that is still open after five seconds.
class ModalDriver : public wxTimer {
public:
    std::vector<std::function<bool()>> steps;  // a step answering false runs again
    std::size_t next = 0;
    int ticks = 0;
    void Notify() override
    {
        if (++ticks > 100) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_ABORT);
            Stop();
            return;
        }
        if (next < steps.size() && steps[next]())
            ++next;
    }
};

swsvg::SvgSourceRepairDialog* OpenRepairWindow()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<swsvg::SvgSourceRepairDialog*>(window); dialog && dialog->IsShown())
            return dialog;
    return nullptr;
}

template <typename T> T* Named(wxWindow* parent, const char* name)
{
    return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), parent));
}

class MainFrameSourceTest : public ::testing::Test {
protected:
    fs::path folder;
    AnsweringServices* services = nullptr;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        folder = fs::temp_directory_path() / "sw-frame-source";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto owned = std::make_unique<AnsweringServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        // The Indent Code choice holds for the run: an earlier test of this
        // process may have cleared it.
        sw::SourceCodeDialog::ResetIndentCode();
        sw::MainFrameOptions options;
        options.newDocumentAtStartup = false;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Show();
        Settle();
    }
    void TearDown() override
    {
        frame->Destroy();
        Settle(5);
        swsvg::InstallDocumentServices(nullptr);
        fs::remove_all(folder);
    }
    fs::path Write(const char* name, const std::string& text)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    void PressF3(wxWindow* target)
    {
        target->SetFocus();
        Settle(3);
        wxUIActionSimulator input;
        input.Char(WXK_F3);
        Settle(20);
    }
};

const char kBroken[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
                       "<rect width=\"10\" height=\"10\" fil=\"red\">\n</svg>\n";
const char kRepaired[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
                         "<rect width=\"10\" height=\"10\" fill=\"red\"/>\n</svg>\n";

TEST_F(MainFrameSourceTest, AFailingFileOffersTheSourceEditorAndIsNeverWritten)
{
    const fs::path path = Write("Shapewright broken.svg", kBroken);
    const wxString name = wxString::FromUTF8(path.string());

    // "Close" ends the open with nothing opened.
    EXPECT_FALSE(frame->Documents().OpenDocument(name));
    ASSERT_EQ(services->messages.size(), 1u);
    EXPECT_TRUE(services->messages[0].StartsWith(
        "Quorvel Shapewright was unable to open the file for editing.\nThis may be due to a format error or "
        "unsupported SVG code.\n\n"));
    EXPECT_NE(services->messages[0].Find(name), wxNOT_FOUND);
    EXPECT_EQ(services->labels[0], (std::vector<wxString>{"Edit SVG Source...", "Close"}));
    EXPECT_EQ(frame->ActiveDocument(), nullptr);

    // "Edit SVG Source...": the text is mended in the window and loaded.
    services->answerYes = true;
    ModalDriver driver;
    wxString seenPath;
    driver.steps = {
        [&] {
            swsvg::SvgSourceRepairDialog* dialog = OpenRepairWindow();
            if (!dialog)
                return false;
            seenPath = Named<wxStaticText>(dialog, "svgRepair.path")->GetLabel();
            ShowShot(dialog, wxS("repair-from-open"));
            Named<wxStyledTextCtrl>(dialog, "svgRepair.source")->SetText(wxString::FromUTF8(kRepaired));
            return true;
        },
        [&] {
            swsvg::SvgSourceRepairDialog* dialog = OpenRepairWindow();
            auto* load = dialog ? Named<wxButton>(dialog, "svgRepair.load") : nullptr;
            if (!load || !load->IsEnabled())
                return false;
            wxCommandEvent press(wxEVT_BUTTON, load->GetId());
            press.SetEventObject(load);
            load->GetEventHandler()->ProcessEvent(press);
            return true;
        },
    };
    driver.Start(50);
    EXPECT_TRUE(frame->Documents().OpenDocument(name));
    driver.Stop();
    EXPECT_EQ(driver.next, 2u) << "the script did not finish";
    EXPECT_EQ(seenPath, name);
    qvSvgDocument* document = frame->ActiveDocument();
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->IsModified());
    EXPECT_EQ(document->GetFilePath(), name);
    EXPECT_NE(frame->GetTitle().Find(wxS("Shapewright broken")), wxNOT_FOUND);
    EXPECT_EQ(FileBytes(path), kBroken);
    EXPECT_EQ(OpenRepairWindow(), nullptr);
}

TEST_F(MainFrameSourceTest, LoadingRepairedTextRefusesWhatStillFails)
{
    swsvg::SvgSourceDiagnostic why;
    // Text that fails its checks gives its first finding.
    EXPECT_FALSE(frame->Documents().ApplyRepairedSource(wxString::FromUTF8(kBroken), why));
    EXPECT_EQ(why.code, "svg.source.xml");
    // Valid text with no open under repair cannot be loaded anywhere.
    EXPECT_FALSE(frame->Documents().ApplyRepairedSource(wxString::FromUTF8(kRepaired), why));
    EXPECT_EQ(why.code, "svg.import.failed");
    EXPECT_EQ(why.message, "The repaired SVG could not be loaded into the Editor.");
    EXPECT_EQ(frame->ActiveDocument(), nullptr);
}

// The repair window's text is outside text like a file's: what it loads
// has been through the open's sanitiser, with and without the strict
// checks, and what went is named in the open's findings. Each case holds
// hostile markup beside a plain rectangle, or content that must be kept.
TEST_F(MainFrameSourceTest, RepairedTextIsSanitisedLikeAnOpenedFile)
{
    const char* const xhtml = "http://www.w3.org/1999/xhtml";
    const struct {
        const char* name;
        std::string body;
        const char* kept;  // what the loaded icon still holds; none for hostile markup
    } cases[] = {
        {"script", "<script>alert(1)</script>", nullptr},
        {"mixed-case script", "<sCrIpT>alert(1)</sCrIpT>", nullptr},
        {"XHTML script in foreignObject",
         std::string("<foreignObject width=\"9\" height=\"9\"><h:div xmlns:h=\"") + xhtml +
             "\"><h:script>alert(1)</h:script></h:div></foreignObject>",
         nullptr},
        {"SVG script under another prefix",
         "<foreignObject width=\"9\" height=\"9\"><s:script xmlns:s=\"http://www.w3.org/2000/svg\">alert(1)"
         "</s:script></foreignObject>",
         nullptr},
        {"script in metadata", "<metadata><script>alert(1)</script></metadata>", nullptr},
        {"handler", "<handler type=\"application/ecmascript\">alert(1)</handler>", nullptr},
        {"event attributes", "<rect width=\"4\" height=\"4\" onclick=\"alert(1)\" onload=\"alert(2)\"/>", nullptr},
        {"srcdoc", std::string("<iframe xmlns=\"") + xhtml + "\" srcdoc=\"&lt;script&gt;alert(1)&lt;/script&gt;\"/>",
         nullptr},
        {"javascript link", "<a href=\"javascript:alert(1)\"><rect width=\"4\" height=\"4\"/></a>", nullptr},
        {"javascript xlink", "<a xlink:href=\" JavaScript:alert(1)\"><rect width=\"4\" height=\"4\"/></a>", nullptr},
        {"javascript in a value list",
         "<rect id=\"r\" width=\"4\" height=\"4\"><animate attributeName=\"href\" values=\"#r;javascript:alert(1)\" "
         "dur=\"1s\"/></rect>",
         nullptr},
        {"outside images",
         "<image href=\"http://evil.example/a.png\" width=\"4\" height=\"4\"/>"
         "<image xlink:href=\"file:///etc/passwd\" width=\"4\" height=\"4\"/>",
         nullptr},
        {"outside filter image",
         "<filter id=\"f\"><feImage href=\"http://evil.example/f.png\"/></filter>"
         "<rect width=\"4\" height=\"4\" filter=\"url(#f)\"/>",
         nullptr},
        {"filter",
         "<defs><filter id=\"b\"><feGaussianBlur stdDeviation=\"1\"/></filter></defs>"
         "<rect width=\"8\" height=\"8\" filter=\"url(#b)\"/>",
         "filter=\"url(#b)\""},
        {"text", "<text x=\"2\" y=\"10\">Kept words</text>", "Kept words"},
        {"data image",
         "<image href=\"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwAD"
         "hgGAWjR9awAAAABJRU5ErkJggg==\" width=\"4\" height=\"4\"/>",
         "data:image/png;base64,"},
    };
    const std::regex eventAttribute("\\son[a-z]+\\s*=", std::regex::icase);
    int file = 0;
    for (const bool strict : {true, false}) {
        sw::Settings settings = sw::CurrentSettings();
        settings.strictSvgSyntaxWhenOpeningIcons = strict;
        sw::SetCurrentSettings(settings);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (strict ? ", strict" : ", lenient"));
            const std::string repaired =
                "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"24\" "
                "height=\"24\" viewBox=\"0 0 24 24\">\n<rect x=\"12\" y=\"12\" width=\"6\" height=\"6\"/>\n" +
                c.body + "\n</svg>\n";
            const fs::path path = Write(("broken-" + std::to_string(++file) + ".svg").c_str(), kBroken);
            services->answerYes = true;
            bool loaded = false;
            swsvg::SvgSourceDiagnostic why;
            ModalDriver driver;
            driver.steps = {[&] {
                swsvg::SvgSourceRepairDialog* dialog = OpenRepairWindow();
                if (!dialog || !dialog->IsModal())
                    return false;
                loaded = frame->Documents().ApplyRepairedSource(wxString::FromUTF8(repaired), why);
                dialog->EndModal(loaded ? wxID_OK : wxID_CANCEL);
                return true;
            }};
            driver.Start(50);
            const bool opened = frame->Documents().OpenDocument(wxString::FromUTF8(path.string()));
            driver.Stop();
            ASSERT_EQ(driver.next, 1u) << "the repair window did not come up";
            EXPECT_EQ(opened, loaded);
            qvSvgDocument* document = frame->ActiveDocument();
            if (!loaded) {
                // Refused by the checks: nothing of it reached a document.
                EXPECT_FALSE(c.kept) << "kept content refused: " << why.message.utf8_string();
                EXPECT_FALSE(why.message.empty());
                EXPECT_TRUE(!document || document->GetFilePath() != wxString::FromUTF8(path.string()));
                continue;
            }
            ASSERT_NE(document, nullptr);
            const std::string saved = document->GetSvgTextForSaveUtf8();
            std::string folded = saved;
            std::transform(folded.begin(), folded.end(), folded.begin(),
                           [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
            for (const char* gone : {"script", "alert(", "handler", "srcdoc", "javascript:", "evil.example", "file:"})
                EXPECT_EQ(folded.find(gone), std::string::npos) << gone << " survived:\n" << saved;
            EXPECT_FALSE(std::regex_search(saved, eventAttribute)) << saved;
            // The findings are the loaded text's, not the broken file's.
            const std::vector<swsvg::SvgSourceDiagnostic>& findings = frame->Documents().LastOpenFindings();
            EXPECT_TRUE(std::none_of(findings.begin(), findings.end(), [](const swsvg::SvgSourceDiagnostic& finding) {
                return finding.code == wxS("svg.source.xml");
            }));
            if (c.kept) {
                EXPECT_NE(saved.find(c.kept), std::string::npos) << saved;
            } else {
                // What went is named, as the open names it.
                EXPECT_TRUE(std::any_of(findings.begin(), findings.end(),
                                        [](const swsvg::SvgSourceDiagnostic& finding) {
                                            return finding.code.StartsWith(wxS("svg.import.")) &&
                                                   !finding.message.empty();
                                        }))
                    << "nothing named as removed";
                if (file == 3)
                    ShowShot(frame, wxS("repair-names-what-was-removed"));
            }
            // Nothing to save before the next case replaces it.
            document->MarkSaved();
        }
    }
}

TEST_F(MainFrameSourceTest, SourceTextsOfTheOpenIcon)
{
    EXPECT_TRUE(frame->SourceWindow().Text(sw::SourceCodeFormat::Svg).empty()) << "no document";
    const fs::path path =
        Write("named.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"my icon\" width=\"24\" height=\"24\" "
                           "viewBox=\"0 0 24 24\">\n<path d=\"M2 2H22V22H2Z\" fill=\"#2060d0\"/>\n</svg>\n");
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(path.string())));
    const struct {
        sw::SourceCodeFormat format;
        const char* contains;  // empty: the text is empty
        bool dropsLineFeed;
    } cases[] = {
        {sw::SourceCodeFormat::Svg, "<path", true},
        {sw::SourceCodeFormat::MinifiedSvg, "<path", true},
        {sw::SourceCodeFormat::Xaml, "<Viewbox", true},
        {sw::SourceCodeFormat::WpfGeometry, "x:Key=\"my_icon\"", true},
        {sw::SourceCodeFormat::VectorDrawable, "<vector", false},
        {sw::SourceCodeFormat::SwiftUi, "Path", false},
        {sw::SourceCodeFormat::SvgSprite, "", false},
        {sw::SourceCodeFormat::SvgSymbol, "<symbol id=\"my icon\" viewBox=\"0 0 24 24\">", true},
        {sw::SourceCodeFormat::VueTs, "name: 'my_icon'", false},
        {sw::SourceCodeFormat::ReactTs, "export function my_icon(", false},
        {sw::SourceCodeFormat::Cpp, "static const std::string kSvg = R\"SVG(", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.format));
        const wxString text = frame->SourceWindow().Text(c.format);
        if (*c.contains == '\0') {
            EXPECT_TRUE(text.empty());
            continue;
        }
        EXPECT_NE(text.Find(wxString::FromUTF8(c.contains)), wxNOT_FOUND) << text.utf8_string();
        if (c.dropsLineFeed) {
            EXPECT_FALSE(text.EndsWith(wxS("\n"))) << "one trailing line feed is dropped";
        }
    }
    EXPECT_TRUE(frame->SourceWindow().Text(sw::SourceCodeFormat::Svg).StartsWith(wxS("<?xml")));
    EXPECT_EQ(frame->SourceWindow().Text(sw::SourceCodeFormat::MinifiedSvg).Find('\n'), wxNOT_FOUND);
}

TEST_F(MainFrameSourceTest, F3ShowsTheCodeWindowAndClosesItWhereItWas)
{
    const fs::path path = Write("accent.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                              "viewBox=\"0 0 24 24\"><title>Caf\xC3\xA9</title>"
                                              "<rect width=\"8\" height=\"8\"/></svg>");
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(path.string())));
    PressF3(frame);
    sw::SourceCodeDialog* window = frame->SourceWindow().Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsShown());
    ASSERT_TRUE(real_input::PumpUntil([&] { return !window->TextPending(); }, 60000));
    wxAuiNotebook* notebook = window->Notebook();
    ASSERT_EQ(notebook->GetPageCount(), 10u);
    EXPECT_EQ(notebook->GetPageText(0), "SVG  ");
    EXPECT_EQ(notebook->GetPageText(9), "SwiftUI  ");

    auto view = [&](std::size_t tab) { return static_cast<wxStyledTextCtrl*>(notebook->GetPage(tab)); };
    auto* indent = dynamic_cast<wxCheckBox*>(window->FindWindow(sw::kSourceCodeIndentId));
    ASSERT_NE(indent, nullptr);
    EXPECT_TRUE(indent->GetValue());
    const wxString svg = view(0)->GetText();
    EXPECT_TRUE(svg.StartsWith(wxS("<?xml version=\"1.0\" encoding="))) << svg.utf8_string();
    EXPECT_NE(svg.Find(wxS("\n  <rect")), wxNOT_FOUND) << "indented";
    EXPECT_NE(svg.Find(wxString::FromUTF8("Caf\xC3\xA9")), wxNOT_FOUND);
    EXPECT_TRUE(view(0)->GetReadOnly());
    // The count is of UTF-8 bytes: the one "é" counts two.
    const std::size_t bytes = svg.utf8_string().size();
    EXPECT_EQ(bytes, svg.length() + 1);
    wxStaticText* count = nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().EndsWith(wxS(" bytes")))
            count = label;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->GetLabel(), wxString::Format(wxS("%zu bytes"), bytes));
    ShowShot(window, wxS("source-code-window"));

    // WPF Geometry is indented without the declaration; Minified never.
    notebook->SetSelection(3);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !window->TextPending(); }, 60000));
    EXPECT_FALSE(view(3)->GetText().StartsWith(wxS("<?xml")));
    EXPECT_NE(view(3)->GetText().Find(wxS("\n  ")), wxNOT_FOUND) << "indented";
    notebook->SetSelection(1);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !window->TextPending(); }, 60000));
    EXPECT_EQ(view(1)->GetText().Find('\n'), wxNOT_FOUND);

    // Clearing the box regenerates the tab and holds for the run.
    notebook->SetSelection(0);
    indent->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, sw::kSourceCodeIndentId);
    click.SetEventObject(indent);
    click.SetInt(0);
    indent->GetEventHandler()->ProcessEvent(click);
    ASSERT_TRUE(real_input::PumpUntil([&] { return !window->TextPending(); }, 60000));
    EXPECT_EQ(view(0)->GetText(), frame->SourceWindow().Text(sw::SourceCodeFormat::Svg));
    EXPECT_FALSE(sw::SourceCodeDialog::IndentCode());

    // F3 in the window closes it; the next one opens where it was.
    window->Move(100, 120);
    // On a loaded machine the server answers the move a while later.
    for (int i = 0; i < 250 && window->GetPosition() != wxPoint(100, 120); ++i)
        Settle(2);
    const wxPoint place = window->GetPosition();
    PressF3(view(0));
    EXPECT_EQ(frame->SourceWindow().Window(), nullptr);
    PressF3(frame);
    window = frame->SourceWindow().Window();
    ASSERT_NE(window, nullptr);
    // A window manager reports where it put the window a moment later, and
    // it has the last word on placement: openbox sometimes puts the window
    // in its own place, so the exact place is asserted without one.
    for (int i = 0; i < 250 && window->GetPosition() != place; ++i)
        Settle(2);
    if (!wxGetenv(wxS("SW_GUI_WINDOW_MANAGER")))
        EXPECT_EQ(window->GetPosition(), place);
    else if (window->GetPosition() != place)
        GTEST_LOG_(INFO) << "the window manager placed the code window itself";
    auto* box = dynamic_cast<wxCheckBox*>(window->FindWindow(sw::kSourceCodeIndentId));
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->GetValue());
    // Escape closes it too.
    window->Notebook()->GetPage(0)->SetFocus();
    Settle(3);
    wxUIActionSimulator input;
    input.Char(WXK_ESCAPE);
    Settle(20);
    EXPECT_EQ(frame->SourceWindow().Window(), nullptr);
}

// Quick edits with the code window open: each asks for the SVG tab's text
// again, the worker makes it from its own copy, and the tab ends with the
// newest document's text; closing the window or the icon while a text is
// being made leaves nothing behind.
TEST_F(MainFrameSourceTest, TheCodeWindowEndsWithTheNewestTextAfterQuickEdits)
{
    std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">\n";
    for (int i = 0; i < 200; ++i)
        icon += "<path d=\"M" + std::to_string(i % 60) + " 1h3v3h-3z\"/>\n";
    icon += "</svg>\n";
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(Write("many.svg", icon).string())));
    sw::SourceWindowController& source = frame->SourceWindow();
    source.Toggle();
    sw::SourceCodeDialog* window = source.Window();
    ASSERT_NE(window, nullptr);
    auto view = [&] { return static_cast<wxStyledTextCtrl*>(window->Notebook()->GetPage(0)); };
    // Waits on the window's state: the text asked for last has come.
    auto waitForText = [&] {
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return !source.TextJobPending() && !(source.Window() && source.Window()->TextPending()); }, 60000));
        if (source.Window()) {
            ASSERT_FALSE(source.Window()->TextPending());
        }
    };
    auto expected = [&] { return sw::SourceCodeDialog::ShownText(sw::SourceCodeFormat::Svg,
                                                                 source.Text(sw::SourceCodeFormat::Svg), true); };
    auto byteCount = [&] {
        for (wxWindow* child : window->GetChildren())
            if (auto* label = dynamic_cast<wxStaticText*>(child); label && label->GetLabel().EndsWith(wxS(" bytes")))
                return label->GetLabel();
        return wxString();
    };
    waitForText();
    EXPECT_EQ(view()->GetText(), expected()) << "the window opens with the icon's text";
    EXPECT_EQ(byteCount(), wxString::Format(wxS("%zu bytes"), expected().utf8_string().size()));

    sw::CommandHistory& history = frame->Tools().History();
    auto addRect = [&](int n) {
        sw::ElementAttributeSnapshot spec;
        spec.x = n, spec.y = 2 * n, spec.width = 1 + n, spec.height = 3;
        sw::DrawingContext context;
        context.newDrawingAsPath = false;
        history.Submit(std::make_unique<sw::AddElementCommand>(
            wxlunasvg::ElementID::Rect, spec, frame->ActiveDocument()->GetElementModel(), nullptr, context));
    };
    // Rounds of edits given faster than the worker answers, ending with
    // an add, an undo or a redo.
    const std::vector<std::vector<char>> rounds = {
        {'a', 'a', 'a', 'a', 'a'}, {'a', 'u', 'u', 'u'}, {'r', 'r', 'a', 'u', 'r'}, {'a'}, {'u', 'a', 'a'}};
    int added = 0;
    for (std::size_t round = 0; round < rounds.size(); ++round) {
        SCOPED_TRACE(round);
        for (const char step : rounds[round]) {
            if (step == 'a')
                addRect(++added);
            else if (step == 'u')
                history.Undo();
            else
                history.Redo();
            EXPECT_TRUE(window->TextPending()) << "the SVG tab's text is made off the window's thread";
        }
        // At most one job waits behind the running one: the window's
        // newest request, or none.
        waitForText();
        const wxString shown = view()->GetText();
        EXPECT_EQ(shown, expected()) << "the newest document's text";
        EXPECT_EQ(byteCount(), wxString::Format(wxS("%zu bytes"), shown.utf8_string().size()));
        EXPECT_TRUE(view()->GetReadOnly());
    }
    EXPECT_NE(view()->GetText().Find(wxS("<rect")), wxNOT_FOUND);

    // Another tab is made the same way; back on SVG the newest text comes
    // again.
    window->Notebook()->SetSelection(1);
    addRect(++added);
    EXPECT_TRUE(window->TextPending());
    waitForText();
    EXPECT_EQ(static_cast<wxStyledTextCtrl*>(window->Notebook()->GetPage(1))->GetText(),
              source.Text(sw::SourceCodeFormat::MinifiedSvg));
    window->Notebook()->SetSelection(0);
    waitForText();
    EXPECT_EQ(view()->GetText(), expected());

    // The window closed while its text is being made: the text is dropped.
    addRect(++added);
    ASSERT_TRUE(source.TextJobPending());
    source.Toggle();
    EXPECT_EQ(source.Window(), nullptr);
    waitForText();
    EXPECT_EQ(source.Window(), nullptr);

    // The icon closed while its text is being made: the window shows no
    // document, and the late text stays out.
    source.Toggle();
    window = source.Window();
    ASSERT_NE(window, nullptr);
    waitForText();
    addRect(++added);
    ASSERT_TRUE(source.TextJobPending());
    frame->ActiveDocument()->MarkSaved();
    frame->Documents().OnFileClose();
    ASSERT_EQ(frame->ActiveDocument(), nullptr);
    waitForText();
    if (source.Window()) {
        EXPECT_TRUE(view()->GetText().empty());
        EXPECT_EQ(byteCount(), wxS("0 bytes"));
    }
}

// Generated edits on every tab: after each burst the tab shows the whole
// text of the newest document, the same as a text made here at once would
// be, although the worker hands back only where it changed.
TEST_F(MainFrameSourceTest, EveryTabEndsWithTheWholeNewestTextAfterGeneratedEdits)
{
    std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"caf\xC3\xA9\" width=\"64\" height=\"64\" "
                       "viewBox=\"0 0 64 64\">\n<title>Caf\xC3\xA9 \xE2\x9C\x93</title>\n";
    for (int i = 0; i < 40; ++i)
        icon += "<path fill=\"#" + std::string(i % 2 ? "2060d0" : "d06020") + "\" d=\"M" + std::to_string(i) +
                " 1h3v3h-3z\"/>\n";
    icon += "</svg>\n";
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8(Write("generated.svg", icon).string())));
    sw::SourceWindowController& source = frame->SourceWindow();
    source.Toggle();
    sw::SourceCodeDialog* window = source.Window();
    ASSERT_NE(window, nullptr);
    wxAuiNotebook* notebook = window->Notebook();
    auto waitForText = [&] {
        ASSERT_TRUE(real_input::PumpUntil([&] { return !source.TextJobPending() && !window->TextPending(); }, 60000));
    };
    auto* indent = dynamic_cast<wxCheckBox*>(window->FindWindow(sw::kSourceCodeIndentId));
    ASSERT_NE(indent, nullptr);
    sw::CommandHistory& history = frame->Tools().History();
    std::mt19937 random(176);
    auto addRect = [&] {
        sw::ElementAttributeSnapshot spec;
        spec.x = static_cast<float>(random() % 60), spec.y = static_cast<float>(random() % 60);
        spec.width = static_cast<float>(1 + random() % 9), spec.height = static_cast<float>(1 + random() % 9);
        sw::DrawingContext context;
        context.newDrawingAsPath = random() % 2 == 0;
        history.Submit(std::make_unique<sw::AddElementCommand>(
            wxlunasvg::ElementID::Rect, spec, frame->ActiveDocument()->GetElementModel(), nullptr, context));
    };
    for (std::size_t tab = 0; tab < notebook->GetPageCount(); ++tab) {
        const auto format = static_cast<sw::SourceCodeFormat>(window->FormatOfTab(static_cast<int>(tab)));
        SCOPED_TRACE(static_cast<int>(format));
        notebook->SetSelection(tab);
        auto* view = static_cast<wxStyledTextCtrl*>(notebook->GetPage(tab));
        for (int burst = 0; burst < 6; ++burst) {
            SCOPED_TRACE(burst);
            // One to three edits before the window's text comes back.
            const int edits = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < edits; ++i) {
                const unsigned kind = random() % 4;
                if (kind == 0 && history.CanUndo())
                    history.Undo();
                else if (kind == 1 && history.CanRedo())
                    history.Redo();
                else
                    addRect();
            }
            if (burst == 3) {
                // The Indent Code box changes the text of the XML tabs.
                indent->SetValue(!indent->GetValue());
                wxCommandEvent click(wxEVT_CHECKBOX, sw::kSourceCodeIndentId);
                click.SetEventObject(indent);
                click.SetInt(indent->GetValue());
                indent->GetEventHandler()->ProcessEvent(click);
            }
            waitForText();
            const wxString expected =
                sw::SourceCodeDialog::ShownText(format, source.Text(format), sw::SourceCodeDialog::IndentCode());
            ASSERT_FALSE(expected.empty());
            const wxCharBuffer shown = view->GetTextRaw();
            EXPECT_EQ(std::string(shown.data(), shown.length()), expected.utf8_string());
            EXPECT_TRUE(view->GetReadOnly());
        }
    }
    sw::SourceCodeDialog::ResetIndentCode();
}

}  // namespace frame_source_test
