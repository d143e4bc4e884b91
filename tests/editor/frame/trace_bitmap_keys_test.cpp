// Place & Trace Bitmap and Paste of a clipboard bitmap through real keys and
// clicks: a real icon rendered to a PNG is traced, placed, saved and
// rendered again, and its ink is compared with the source's; Ctrl+Z takes
// the artwork out to the byte. A colour flag traces in colour; Cancel, a
// file that is no image and an oversized image change nothing. Screenshots:
// the dialog in the light and the dark appearance.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>
#include <string>

#include <wx/button.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "commands/history/CommandHistory.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/placement/TraceBitmapController.h"
#include "editor/dialogs/BitmapTraceDialog.h"
#include "frame_fixture.h"
#include "ui/InterfacePalette.h"
#include "ui/InterfaceState.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

extern char** environ;

namespace trace_bitmap_keys_test {

namespace fs = std::filesystem;

// The icon set's own canvas. The placed artwork is fitted into it with a
// margin of one unit, which is exactly where circle-check's ink lies (a
// circle of radius 10 with a stroke of 2 about the centre), so rendering
// the saved icon at the source's size compares outlines, not placement.
constexpr const char* kCanvas =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n"
    "</svg>\n";

const fs::path kLucide = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";
const fs::path kFlags = fs::path(SW_SOURCE_DIR) / ".cache/icons/flag-icons/node_modules/flag-icons/flags/4x3";

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}


bool Render(const fs::path& svg, const fs::path& png, int width, int height)
{
    return real_input::RunWhilePumping("rsvg-convert -w " + std::to_string(width) + " -h " + std::to_string(height) + " '" +
                           svg.string() + "' -o '" + png.string() + "'");
}

// Intersection over union of the pixels with alpha of at least one half.
double InkIoU(const wxImage& a, const wxImage& b)
{
    if (!a.IsOk() || !b.IsOk() || a.GetSize() != b.GetSize() || !a.HasAlpha() || !b.HasAlpha())
        return 0;
    long both = 0;
    long either = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
        for (int x = 0; x < a.GetWidth(); ++x) {
            const bool inA = a.GetAlpha(x, y) >= 128;
            const bool inB = b.GetAlpha(x, y) >= 128;
            both += inA && inB;
            either += inA || inB;
        }
    return either == 0 ? 0 : static_cast<double>(both) / either;
}

int CountOf(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class TraceBitmapKeysTest : public frame_test::MainFrameFixture {
protected:
    fs::path folder;
    std::vector<wxString> messages;
    int menusOpened = 0;

    void SetUp() override
    {
        if (!real_input::Available() || std::system("command -v rsvg-convert >/dev/null 2>&1") != 0 ||
            std::system("command -v xclip >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs xdotool, xclip, rsvg-convert and the virtual display";
        if (!fs::is_directory(kLucide) || !fs::is_directory(kFlags))
            FAIL() << "no lucide-static or flag-icons: the test run fetches them (scripts/fetch-icons.sh)";
        folder = fs::temp_directory_path() / ("sw-trace-keys-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        WriteIconFile("trace-keys-", kCanvas);
        ASSERT_NO_FATAL_FAILURE(OpenFrame());
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            ++menusOpened;
            event.Skip();
        });
        frame->TraceBitmaps().showMessage = [this](const wxString& message, const wxString&, long) {
            messages.push_back(message);
        };
        frame->ClipboardCommands().showMessage = [this](const wxString& message, const wxString&, long) {
            messages.push_back(message);
        };
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
    }
    void TearDown() override
    {
        if (frame && frame->ActiveDocument())
            frame->ActiveDocument()->MarkSaved();
        MainFrameFixture::TearDown();
        if (!folder.empty())
            fs::remove_all(folder);
    }
    sw::CommandHistory& History() { return frame->Tools().History(); }
    void Key(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        Settle(5);
        real_input::Key(keys);
        real_input::Drain();
    }
    // Ctrl+S, then the file's text once the save went through. `force`
    // saves an unchanged icon too, in the editor's own writing.
    std::string SaveAndRead(bool force = false)
    {
        if (force)
            frame->ActiveDocument()->MarkModified();
        const std::string earlier = ReadAll(file);
        Key("ctrl+s");
        EXPECT_TRUE(real_input::PumpUntil(
            [&] { return ReadAll(file) != earlier || !frame->ActiveDocument()->IsModified(); }, 5000));
        return ReadAll(file);
    }
    fs::path RenderIcon(const fs::path& svg, const char* name, int width, int height)
    {
        const fs::path png = folder / name;
        EXPECT_TRUE(Render(svg, png, width, height)) << "rsvg-convert failed on " << svg;
        return png;
    }
    // File > Place & Trace Bitmap through the menu's keys with `path` as
    // the file chosen, `script` run on the trace dialog once it is up. A
    // dialog the script leaves open fails the test and is ended.
    void PlaceAndTrace(const fs::path& path, const std::function<void(sw::BitmapTraceDialog&)>& script)
    {
        frame->TraceBitmaps().chooseFile = [this, path](wxString& chosenFolder) {
            chosenFolder = wxString::FromUTF8(folder.string());
            return wxString::FromUTF8(path.string());
        };
        bool ran = false;
        wxTimer watch;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            auto* dialog = modal_test::FindShownDialog<sw::BitmapTraceDialog>();
            if (ran || !dialog || !dialog->IsModal())
                return;
            ran = true;
            watch.Stop();
            real_input::Drain();
            script(*dialog);
            if (dialog->IsModal()) {
                ADD_FAILURE() << "the trace dialog did not end";
                dialog->EndModal(wxID_CANCEL);
            }
        });
        watch.Start(50);
        const int before = menusOpened;
        Key("alt+f");
        ASSERT_TRUE(real_input::PumpUntil([&] { return menusOpened > before; })) << "Alt+F opened no menu";
        real_input::Pump(100);
        real_input::Key("t");
        real_input::PumpUntil([&] { return ran && !modal_test::FindShownDialog<sw::BitmapTraceDialog>(); }, 30000);
        watch.Stop();
        real_input::Drain();
    }
    static void WaitForTrace(sw::BitmapTraceDialog& dialog)
    {
        EXPECT_TRUE(real_input::PumpUntil([&] { return !dialog.IsTracing(); }, 20000)) << "the trace never ended";
    }
    static wxButton* Button(sw::BitmapTraceDialog& dialog, const char* name)
    {
        return dynamic_cast<wxButton*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), &dialog));
    }
    static void ClickButton(sw::BitmapTraceDialog& dialog, const char* name)
    {
        wxButton* button = Button(dialog, name);
        ASSERT_NE(button, nullptr) << name;
        real_input::Click(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
        real_input::Drain();
        real_input::PumpUntil([&] { return !dialog.IsModal(); }, 3000);
    }
};

TEST_F(TraceBitmapKeysTest, PlacesATracedIconAsOneGroupAndUndoRemovesItExactly)
{
    const fs::path source = RenderIcon(kLucide / "circle-check.svg", "circle-check.png", 256, 256);
    const std::string before = SaveAndRead(true);
    const std::size_t steps = History().UndoCount();

    // A black icon with soft edges on transparency: Auto resolves to
    // monochrome by itself, and picking Monochrome gives the same.
    for (const bool pick : {false, true}) {
        SCOPED_TRACE(pick ? "Monochrome picked" : "Auto");
        PlaceAndTrace(source, [&](sw::BitmapTraceDialog& dialog) {
            WaitForTrace(dialog);
            EXPECT_TRUE(dialog.PreviewBitmap().IsOk()) << "no preview on show";
            EXPECT_EQ(dialog.GroupName(), wxS("trace-circle-check"));
            if (pick) {
                // The mode choice has the keyboard: Down picks Monochrome,
                // which traces again.
                const int traces = dialog.TracesStarted();
                real_input::Key("Down");
                real_input::Drain();
                EXPECT_TRUE(real_input::PumpUntil([&] { return dialog.TracesStarted() > traces; }, 3000));
                WaitForTrace(dialog);
                EXPECT_EQ(dialog.StatusText(), wxS("Monochrome"));
                modal_test::KeepDialogShot(&dialog, wxS("trace_dialog_light"));
            } else {
                EXPECT_EQ(dialog.StatusText(), wxString::FromUTF8("Auto \xE2\x86\x92 Monochrome"));
                modal_test::KeepDialogShot(&dialog, wxS("trace_dialog_auto_light"));
            }
            ClickButton(dialog, "trace.place");
        });
        ASSERT_EQ(History().UndoCount(), steps + 1) << "Place is one undo step";
        EXPECT_TRUE(messages.empty()) << messages.front();
        const std::string placed = SaveAndRead();
        EXPECT_EQ(CountOf(placed, "<g"), 1) << placed.substr(0, 400);
        EXPECT_EQ(CountOf(placed, "id=\"trace-circle-check\""), 1);
        EXPECT_GE(CountOf(placed, "<path"), 1);
        EXPECT_EQ(CountOf(placed, "fill=\"#"), 0) << "a colour trace: " << placed.substr(0, 400);

        const fs::path rendered = RenderIcon(file, "placed.png", 256, 256);
        const double iou =
            InkIoU(wxImage(wxString::FromUTF8(source.string())), wxImage(wxString::FromUTF8(rendered.string())));
        std::cout << "ink IoU of the placed circle-check against its source (" << (pick ? "Monochrome" : "Auto")
                  << "): " << iou << "\n";
        RecordProperty(pick ? "ink_iou" : "ink_iou_auto", std::to_string(iou));
        EXPECT_GE(iou, 0.95) << placed.substr(0, 1500);

        Key("ctrl+z");
        EXPECT_EQ(SaveAndRead(), before) << "undo left the icon changed";
        // The next dialog's Place button comes up under the pointer, and a
        // synchronous move to where the pointer already is waits for a
        // motion that never comes.
        real_input::MoveTo(frame->GetCanvas(), wxPoint(4, 4));
    }
}

TEST_F(TraceBitmapKeysTest, PastesAClipboardBitmapAsOneUndoStep)
{
    const fs::path source = RenderIcon(kLucide / "heart.svg", "heart.png", 256, 256);
    const std::string before = SaveAndRead(true);
    const std::size_t steps = History().UndoCount();
    real_input::ReleaseSelections();
    // xclip stays behind as the clipboard's owner until another takes it.
    ASSERT_TRUE(real_input::RunWhilePumping("xclip -selection clipboard -t image/png -i '" + source.string() +
                                "' >/dev/null 2>&1"));
    EXPECT_TRUE(real_input::PumpUntil([&] { return frame->ClipboardCommands().clipboardHasImage(); }, 3000));
    Key("ctrl+v");
    ASSERT_TRUE(real_input::PumpUntil([&] { return History().UndoCount() == steps + 1; }, 15000))
        << "Ctrl+V placed nothing";
    EXPECT_TRUE(messages.empty()) << messages.front();
    const std::string pasted = SaveAndRead();
    EXPECT_EQ(CountOf(pasted, "id=\"trace\""), 1) << pasted.substr(0, 400);
    EXPECT_GE(CountOf(pasted, "<path"), 1);
    Key("ctrl+z");
    EXPECT_EQ(SaveAndRead(), before) << "one Ctrl+Z does not take the paste out";
}

TEST_F(TraceBitmapKeysTest, AColourFlagTracesInColourAndCancelPlacesNothing)
{
    const fs::path flag = RenderIcon(kFlags / "fr.svg", "fr.png", 320, 240);
    const std::string before = SaveAndRead(true);
    const std::size_t steps = History().UndoCount();

    PlaceAndTrace(flag, [&](sw::BitmapTraceDialog& dialog) {
        WaitForTrace(dialog);
        EXPECT_EQ(dialog.StatusText(), wxString::FromUTF8("Auto \xE2\x86\x92 Color"));
        modal_test::KeepDialogShot(&dialog, wxS("trace_dialog_colour_light"));
        ClickButton(dialog, "button");
    });
    EXPECT_EQ(History().UndoCount(), steps) << "Cancel placed something";
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(SaveAndRead(), before);

    PlaceAndTrace(flag, [&](sw::BitmapTraceDialog& dialog) {
        WaitForTrace(dialog);
        ClickButton(dialog, "trace.place");
    });
    ASSERT_EQ(History().UndoCount(), steps + 1);
    const std::string placed = SaveAndRead();
    std::set<std::string> fills;
    for (std::size_t at = placed.find("fill=\"#"); at != std::string::npos; at = placed.find("fill=\"#", at + 1))
        fills.insert(placed.substr(at + 6, 7));
    EXPECT_GE(fills.size(), 3u) << "a three-colour flag kept fewer colours: " << placed.substr(0, 600);
    EXPECT_EQ(CountOf(placed, "id=\"trace-fr\""), 1);
}

TEST_F(TraceBitmapKeysTest, NoImageAndOversizedImagesAreRefusedOrReduced)
{
    const std::string before = SaveAndRead(true);
    const std::size_t steps = History().UndoCount();

    // Text dressed as a PNG: a message, no dialog, nothing changed.
    const fs::path text = folder / "notes.png";
    std::ofstream(text) << "these are notes, not a picture\n";
    frame->TraceBitmaps().chooseFile = [&](wxString& chosenFolder) {
        chosenFolder = wxString::FromUTF8(folder.string());
        return wxString::FromUTF8(text.string());
    };
    const int opened = menusOpened;
    Key("alt+f");
    ASSERT_TRUE(real_input::PumpUntil([&] { return menusOpened > opened; }));
    real_input::Pump(100);
    real_input::Key("t");
    ASSERT_TRUE(real_input::PumpUntil([&] { return !messages.empty(); }, 5000));
    EXPECT_EQ(messages.front(), wxS("The bitmap could not be opened."));
    EXPECT_EQ(modal_test::FindShownDialog<sw::BitmapTraceDialog>(), nullptr);
    EXPECT_EQ(History().UndoCount(), steps);
    messages.clear();

    // 1200 x 1201 is one pixel over what the tracer takes: the command
    // reduces it to fit first and traces it.
    wxImage large(1200, 1201);
    large.SetRGB(wxRect(0, 0, 1200, 1201), 255, 255, 255);
    large.SetRGB(wxRect(300, 300, 600, 601), 0, 0, 0);
    const fs::path largeFile = folder / "large.png";
    ASSERT_TRUE(large.SaveFile(wxString::FromUTF8(largeFile.string()), wxBITMAP_TYPE_PNG));
    PlaceAndTrace(largeFile, [&](sw::BitmapTraceDialog& dialog) {
        WaitForTrace(dialog);
        EXPECT_EQ(dialog.ImageSize(), wxSize(1199, 1200));
        EXPECT_TRUE(Button(dialog, "trace.place")->IsEnabled()) << dialog.StatusText();
        // Black on opaque white: Auto resolves to monochrome, which leaves
        // the colour options off and the threshold's on (the value itself
        // off while the threshold is automatic).
        EXPECT_EQ(dialog.StatusText(), wxString::FromUTF8("Auto \xE2\x86\x92 Monochrome"));
        const auto enabled = [&](const char* name) {
            wxWindow* control = wxWindow::FindWindowByName(wxString::FromUTF8(name), &dialog);
            return control && control->IsEnabled();
        };
        EXPECT_FALSE(enabled("trace.colors"));
        EXPECT_FALSE(enabled("trace.reduceNoise"));
        EXPECT_TRUE(enabled("trace.automaticThreshold"));
        EXPECT_TRUE(enabled("trace.invert"));
        EXPECT_FALSE(enabled("trace.threshold"));
        ClickButton(dialog, "button");
    });
    EXPECT_EQ(History().UndoCount(), steps);

    // Handed to the dialog unreduced, the trace is refused and said so.
    sw::BitmapTraceDialog dialog(frame, large, "#000000", wxS("trace-large"), nullptr);
    modal_test::RunModal(dialog, [&](wxDialog&) {
        WaitForTrace(dialog);
        EXPECT_EQ(dialog.StatusText(), wxS("The bitmap could not be traced."));
        EXPECT_FALSE(Button(dialog, "trace.place")->IsEnabled());
        EXPECT_TRUE(dialog.TracedSvg().empty());
        real_input::Key("Escape");
        real_input::PumpUntil([&] { return !dialog.IsModal(); }, 3000);
    });
    EXPECT_EQ(History().UndoCount(), steps);
    EXPECT_EQ(SaveAndRead(), before);
}

TEST_F(TraceBitmapKeysTest, TheDialogInTheDarkAppearance)
{
    const fs::path flag = RenderIcon(kFlags / "jp.svg", "jp.png", 320, 240);
    const fs::path icon = RenderIcon(kLucide / "circle-check.svg", "circle-check.png", 256, 256);
    modal_test::UseAppearance(sw::kAppearanceDark);
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceDark);
    const struct {
        fs::path png;
        const wchar_t* shot;
    } cases[] = {{icon, L"trace_dialog_dark"}, {flag, L"trace_dialog_colour_dark"}};
    for (const auto& shown : cases) {
        sw::BitmapTraceDialog dialog(frame, wxImage(wxString::FromUTF8(shown.png.string())), "#ffffff",
                                     wxS("trace-x"), nullptr);
        modal_test::RunModal(dialog, [&](wxDialog&) {
            WaitForTrace(dialog);
            EXPECT_TRUE(dialog.PreviewBitmap().IsOk());
            if (shown.png == icon) {
                // Two changes of the mode within the pause start one trace,
                // with the last: Auto, Monochrome, Color.
                const int traces = dialog.TracesStarted();
                real_input::Run({"xdotool", "key", "--delay", "20", "Down", "Down"});
                real_input::Drain();
                WaitForTrace(dialog);
                EXPECT_EQ(dialog.TracesStarted(), traces + 1);
                EXPECT_EQ(dialog.StatusText(), wxS("Color"));
                const std::string colour = dialog.TracedSvg();
                // Monochrome once more: painted in the preview colour.
                real_input::Key("Up");
                WaitForTrace(dialog);
                EXPECT_EQ(dialog.StatusText(), wxS("Monochrome"));
                EXPECT_NE(dialog.TracedSvg(), colour);
                EXPECT_NE(dialog.TracedSvg().find("currentColor"), std::string::npos);
            }
            modal_test::KeepDialogShot(&dialog, shown.shot);
            real_input::Key("Escape");
            real_input::PumpUntil([&] { return !dialog.IsModal(); }, 3000);
        });
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
    sw::SetInterfacePaletteForAppearance(sw::kAppearanceLight);
}

}  // namespace trace_bitmap_keys_test
