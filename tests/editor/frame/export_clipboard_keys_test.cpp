// Cut, Copy, Copy Minified and Paste through real keys, with xclip as the
// other program on the clipboard; the minified and bitmap exports through
// their keys with scripted choosers; the source window's symbol and C++
// tabs. Screenshots: the two tabs and a pasted fragment.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <wx/aui/auibook.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/stc/stc.h>

#include "common/raster/support/bitmaps_test_support.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/dialogs/ExportBitmapDialog.h"
#include "editor/dialogs/MultiBitmapExportDialog.h"
#include "editor/source/SourceCodeDialog.h"
#include "frame_fixture.h"
#include "ui/ThemedEntries.h"
#include "ui/ThemedItemControls.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"

extern char** environ;

namespace export_clipboard_keys_test {

namespace fs = std::filesystem;

constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"my icon\" width=\"64\" height=\"48\" viewBox=\"0 0 64 48\">\n"
    "  <defs><linearGradient id=\"a\"><stop offset=\"0\" stop-color=\"#e33\"/><stop offset=\"1\" "
    "stop-color=\"#36e\"/></linearGradient></defs>\n"
    "  <path id=\"shape\" fill=\"url(#a)\" d=\"M4 4h40v30H4z\"/>\n"
    "</svg>\n";

std::string Read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}


class ExportClipboardKeysTest : public frame_test::MainFrameFixture {
protected:
    fs::path folder;

    void SetUp() override
    {
        if (!real_input::Available() || std::system("command -v xclip >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs xdotool, xclip and the virtual display";
        folder = fs::temp_directory_path() / ("sw-export-keys-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteIconFile("export-keys-", kIcon);
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
    }
    void TearDown() override
    {
        if (frame && frame->ActiveDocument())
            frame->ActiveDocument()->MarkSaved();
        MainFrameFixture::TearDown();
        fs::remove_all(folder);
    }
    void Key(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        real_input::Key(keys);
    }
    std::string ClipboardNow()
    {
        const fs::path out = folder / "clipboard.txt";
        fs::remove(out);
        EXPECT_TRUE(real_input::RunWhilePumping("xclip -o -selection clipboard > '" + out.string() + "'"));
        return Read(out);
    }
    void OfferOnClipboard(const std::string& text)
    {
        const fs::path in = folder / "offer.txt";
        std::ofstream(in, std::ios::binary) << text;
        // xclip stays behind as the clipboard's owner until another takes it;
        // the one that returns leaves before the one behind owns it, so the
        // offer counts once the clipboard gives the text back.
        ASSERT_TRUE(real_input::RunWhilePumping("xclip -selection clipboard -i '" + in.string() + "' >/dev/null 2>&1"));
        ASSERT_TRUE(real_input::PumpUntil(
            [&] {
                return real_input::RunWhilePumping("xclip -o -selection clipboard 2>/dev/null | cmp -s - '" +
                                                   in.string() + "'");
            },
            10000))
            << "the clipboard never offered " << text;
    }
    wxString Svg() const { return frame->ActiveDocument()->GetSvgText(nullptr, false); }
};

TEST_F(ExportClipboardKeysTest, CopyCutAndPasteThroughTheClipboard)
{
    Key("ctrl+a");
    ASSERT_FALSE(frame->Layers().Selection().empty());
    Key("ctrl+c");
    const std::string copied = ClipboardNow();
    EXPECT_NE(copied.find("<svg"), std::string::npos) << copied;
    EXPECT_NE(copied.find("id=\"shape\""), std::string::npos) << copied;
    EXPECT_NE(copied.find('\n'), std::string::npos) << "Copy indents";

    Key("shift+ctrl+c");
    const std::string minified = ClipboardNow();
    EXPECT_NE(minified.find("id=\"shape\""), std::string::npos) << minified;
    EXPECT_EQ(minified.find('\n'), std::string::npos) << minified;

    Key("ctrl+x");
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Svg().Contains(wxS("id=\"shape\"")); }));
    EXPECT_NE(ClipboardNow().find("id=\"shape\""), std::string::npos);

    // A fragment another program put there goes in wrapped, at the icon's
    // size.
    OfferOnClipboard("<path d=\"M10 10h30v20H10z\" fill=\"#1a9\"/>");
    Key("ctrl+v");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Svg().Contains(wxS("#1a9")) || Svg().Contains(wxS("#11aa99")); }))
        << Svg();
    frame->GetCanvas()->Refresh();
    Settle(20);
    wx_gui_test::KeepWindowShot(frame, wxS("pasted-fragment"));

    // Prose pastes nothing.
    const wxString before = Svg();
    OfferOnClipboard("a few plain words");
    Key("ctrl+v");
    Settle(30);
    EXPECT_EQ(Svg(), before);
}

// Paste follows what another program puts on the clipboard, in the Edit
// menu's item as in the command's own check: text and images paste, a file
// list alone does not. Each step changes the answer, so each wait sees the
// change arrive, without the window being activated in between.
TEST_F(ExportClipboardKeysTest, PasteFollowsWhatAnotherProgramOffers)
{
    const fs::path png = folder / "offer.png";
    wxImage image(8, 8);
    image.SetRGB(wxRect(0, 0, 8, 8), 20, 160, 120);
    ASSERT_TRUE(image.SaveFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG));
    const fs::path text = folder / "offer.txt";
    std::ofstream(text) << "<path d=\"M1 1h4v4H1z\"/>";
    const fs::path files = folder / "offer.uris";
    std::ofstream(files) << "file://" << (folder / "some.svg").string() << "\r\n";
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_TRUE(bar && bar->FindItem(sw::kCommandPaste));
    const auto paste = [&] {
        wxUpdateUIEvent event(sw::kCommandPaste);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        const bool answered = event.GetSetEnabled() && event.GetEnabled();
        return answered && bar->FindItem(sw::kCommandPaste)->IsEnabled();
    };
    const auto off = [&] {
        wxUpdateUIEvent event(sw::kCommandPaste);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return event.GetSetEnabled() && !event.GetEnabled() && !bar->FindItem(sw::kCommandPaste)->IsEnabled();
    };
    const struct {
        const char* what;
        std::string target;
        fs::path source;
        bool pasteable;
    } steps[] = {
        {"a file list", "text/uri-list", files, false},
        {"SVG text", "UTF8_STRING", text, true},
        {"a file list again", "text/uri-list", files, false},
        {"a PNG image", "image/png", png, true},
        {"a file list after the image", "text/uri-list", files, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // xclip stays behind as the clipboard's owner until the next takes it.
        ASSERT_TRUE(real_input::RunWhilePumping("xclip -selection clipboard -t " + step.target + " -i '" +
                                                step.source.string() + "' >/dev/null 2>&1"));
        if (step.pasteable)
            EXPECT_TRUE(real_input::PumpUntil(paste, 10000)) << "Paste stayed off";
        else
            EXPECT_TRUE(real_input::PumpUntil(off, 10000)) << "Paste stayed on";
    }
}

TEST_F(ExportClipboardKeysTest, ExportKeysWithScriptedChoosers)
{
    sw::ExportController& exports = frame->Documents().Exports();
    wxString chosen;
    int chooserCalls = 0;
    std::vector<wxString> startFolders;
    exports.chooseSavePath = [&](const wxString&, const wxString& start, const wxString&, const wxString&) {
        ++chooserCalls;
        startFolders.push_back(start);
        return chosen;
    };
    // As in a fresh run: no bitmap export has chosen a folder yet.
    sw::LastExportFolder().clear();
    chosen = wxString::FromUTF8((folder / "min.svg").string());
    Key("shift+ctrl+m");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(folder / "min.svg"); })) << "no minified file";
    const std::string minified = Read(folder / "min.svg");
    EXPECT_EQ(minified.find('\n'), std::string::npos);
    EXPECT_EQ(minified.find('\r'), std::string::npos);
    EXPECT_NE(minified.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_NE(minified.find("<svg"), std::string::npos);

    // Into a folder that is not there: the box says the file could not be
    // opened for writing, and the system's reason.
    wxString heading;
    wxString message;
    wxTimer reader;
    reader.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* box = dynamic_cast<qvMessageBoxDialog*>(window);
                box && box->IsShown() && box->IsModal() && message.empty()) {
                heading = box->GetHeadingText();
                message = box->GetMessageText();
                wx_gui_test::KeepWindowShot(box, wxS("export-minified-open-failure"));
                box->EndModal(wxID_OK);
            }
    });
    reader.Start(150);
    const fs::path missing = folder / "missing" / "min.svg";
    chosen = wxString::FromUTF8(missing.string());
    Key("shift+ctrl+m");
    EXPECT_TRUE(real_input::PumpUntil([&] { return !message.empty(); })) << "no box for the failed export";
    reader.Stop();
    EXPECT_EQ(heading, wxS("Writing Error"));
    EXPECT_TRUE(message.StartsWith(wxS("Quorvel Shapewright failed to open file for writing:\n") + chosen)) << message;
    EXPECT_TRUE(message.Contains(wxS("does not exist"))) << message;
    EXPECT_FALSE(fs::exists(missing));

    // 50 % of 64 x 48; the next opening shows 50 % again.
    double shownPercent = -1;
    double width = 32;
    double height = 24;
    exports.runDialog = [&](wxDialog& dialog) {
        auto& bitmap = static_cast<sw::ExportBitmapDialog&>(dialog);
        shownPercent = bitmap.GetPercentField()->GetValue();
        bitmap.GetFormatChoice()->SetSelection(0);
        bitmap.GetWidthField()->SetValue(width);
        bitmap.GetHeightField()->SetValue(height);
        return wxID_OK;
    };
    chosen = wxString::FromUTF8((folder / "half.png").string());
    startFolders.clear();
    Key("ctrl+F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(folder / "half.png"); }));
    EXPECT_EQ(shownPercent, 100);
    // The first chooser starts beside the icon, the next where the last went.
    ASSERT_EQ(startFolders.size(), 1u);
    EXPECT_EQ(startFolders[0], wxFileName(frame->ActiveDocument()->GetFilePath()).GetPath());
    wxImage half(wxString::FromUTF8((folder / "half.png").string()), wxBITMAP_TYPE_PNG);
    ASSERT_TRUE(half.IsOk());
    EXPECT_EQ(half.GetWidth(), 32);
    EXPECT_EQ(half.GetHeight(), 24);
    EXPECT_DOUBLE_EQ(exports.RememberedBitmapPercent(), 50);

    // The size fields take whole pixels; the next opening starts at 50 %.
    width = 16;
    height = 12;
    chosen = wxString::FromUTF8((folder / "quarter.png").string());
    Key("ctrl+F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(folder / "quarter.png"); }));
    ASSERT_EQ(startFolders.size(), 2u);
    EXPECT_EQ(startFolders[1], wxString::FromUTF8(folder.string()));
    EXPECT_DOUBLE_EQ(shownPercent, 50);
    EXPECT_DOUBLE_EQ(exports.RememberedBitmapPercent(), 25);

    // A JPEG before any family export uses the stored quality, 90 when
    // never set: its first luminance step is the standard 16 scaled by
    // (200 - 2 * 90) / 100, rounded: 3.
    int format = 4;
    exports.runDialog = [&](wxDialog& dialog) {
        auto& bitmap = static_cast<sw::ExportBitmapDialog&>(dialog);
        bitmap.GetFormatChoice()->SetSelection(format);
        bitmap.GetWidthField()->SetValue(32);
        bitmap.GetHeightField()->SetValue(24);
        return wxID_OK;
    };
    chosen = wxString::FromUTF8((folder / "q.jpg").string());
    Key("ctrl+F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(folder / "q.jpg"); }));
    EXPECT_EQ(bitmaps_test::FirstJpegQuantStep(Read(folder / "q.jpg")), 3);

    // The family: PNG at 1x and 2x into a folder the dialog gives back.
    const fs::path family = folder / "family";
    exports.runDialog = [&](wxDialog& dialog) {
        auto& multi = static_cast<qvDlgExportToBitmap&>(dialog);
        multi.SetPath(wxString::FromUTF8(family.string()));
        sw::MultiBitmapExportOptionSet& options = sw::MultiBitmapExportOptions();
        options.fill(false);
        options[sw::kExportOptionFirstFormat] = true;
        options[sw::kExportOptionFirstScale] = true;
        options[sw::kExportOptionFirstScale + 3] = true;
        return wxID_OK;
    };
    Key("shift+ctrl+F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return fs::exists(family / "export-keys-ExportKeysWithScriptedChoosers@2x.png"); }))
        << "no family written";
    wxImage twice(wxString::FromUTF8((family / "export-keys-ExportKeysWithScriptedChoosers@2x.png").string()),
                  wxBITMAP_TYPE_PNG);
    EXPECT_EQ(twice.GetWidth(), 128);
    // Minified twice, three bitmaps; the family asks for a folder instead.
    EXPECT_EQ(chooserCalls, 5);
}

TEST_F(ExportClipboardKeysTest, SourceWindowShowsTheCodeTabs)
{
    Key("F3");
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->SourceWindow().Window() != nullptr; }));
    sw::SourceCodeDialog* window = frame->SourceWindow().Window();
    wxAuiNotebook* notebook = window->Notebook();
    for (const auto& [format, shot, expected] :
         {std::tuple{sw::SourceCodeFormat::SvgSymbol, "svg-symbol-tab", "<symbol"},
          std::tuple{sw::SourceCodeFormat::Cpp, "cpp-tab", "static const std::string kSvg"}}) {
        int tab = -1;
        for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
            if (window->FormatOfTab(static_cast<int>(i)) == static_cast<int>(format))
                tab = static_cast<int>(i);
        ASSERT_GE(tab, 0);
        notebook->SetSelection(static_cast<std::size_t>(tab));
        window->GenerateCurrentTab();
        // The tab's text is made off the window's thread.
        ASSERT_TRUE(real_input::PumpUntil([&] { return !window->TextPending(); }, 60000));
        auto* view = dynamic_cast<wxStyledTextCtrl*>(notebook->GetPage(static_cast<std::size_t>(tab)));
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->GetText().Contains(wxString::FromUTF8(expected))) << view->GetText();
        window->Refresh();
        Settle(20);
        wx_gui_test::KeepWindowShot(window, wxString::FromUTF8(shot));
    }
    int symbolTab = -1;
    for (std::size_t i = 0; i < notebook->GetPageCount(); ++i)
        if (window->FormatOfTab(static_cast<int>(i)) == static_cast<int>(sw::SourceCodeFormat::SvgSymbol))
            symbolTab = static_cast<int>(i);
    auto* symbol = dynamic_cast<wxStyledTextCtrl*>(notebook->GetPage(static_cast<std::size_t>(symbolTab)));
    EXPECT_TRUE(symbol->GetText().Contains(wxS("id=\"my icon\"")));
    Key("F3");
}

}  // namespace export_clipboard_keys_test
