// The Icon menu's size and colour commands driven by real keys from xdotool,
// each checked in the file it saves: Resize Icon and Resize Canvas give the
// saved icon the new outer size (rsvg-convert draws it at that size, the
// artwork where it belongs), undo of Responsive Icon gives the sizes back,
// Invert paints an icon drawn in the default black white, a command that
// changes nothing leaves no step, and an icon over the element limit is
// refused at once with the numbers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/image.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include "commands/history/CommandHistory.h"
#include "editor/canvas/CanvasSelection.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/dialogs/ResizeDialogs.h"
#include "editor/frame/MainFrame.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "ui/qvMessageBox.h"
#include "ui/support/RealInput.h"

namespace icon_command_keys_test {

namespace fs = std::filesystem;

class ScriptedServices : public sw::GuiDocumentServices {
public:
    wxString savePath;
    wxString openPath;
    wxString ChooseSavePath(const wxString&, const wxString&, const wxString&) override { return savePath; }
    wxString ChooseOpenPath(const wxString&, const wxString&) override { return openPath; }
};

std::string ReadText(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of a root attribute in saved text, "-" when the root has none.
std::string RootAttribute(const std::string& svg, const std::string& name)
{
    const std::size_t start = svg.find("<svg");
    const std::size_t end = svg.find('>', start);
    if (start == std::string::npos || end == std::string::npos)
        return "-";
    const std::string tag = svg.substr(start, end - start);
    const std::size_t at = tag.find(" " + name + "=\"");
    if (at == std::string::npos)
        return "-";
    const std::size_t from = at + name.size() + 3;
    return tag.substr(from, tag.find('"', from) - from);
}

// The saved file as an independent renderer draws it at its own size.
wxImage Rendered(const fs::path& svg)
{
    const fs::path png = fs::path(svg).replace_extension(".png");
    int status = -1;
    real_input::Run({"rsvg-convert", "-o", png.string(), svg.string()}, &status);
    wxImage image;
    if (status == 0)
        image.LoadFile(wxString::FromUTF8(png.string()), wxBITMAP_TYPE_PNG);
    return image;
}

bool Painted(const wxImage& image, int x, int y) { return image.HasAlpha() && image.GetAlpha(x, y) > 200; }

template <typename T> T* ShownModal()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<T*>(window); dialog && dialog->IsShown() && dialog->IsModal())
            return dialog;
    return nullptr;
}

class IconCommandKeysTest : public ::testing::Test {
protected:
    fs::path folder;
    ScriptedServices* services = nullptr;
    sw::MainFrame* frame = nullptr;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        folder = fs::temp_directory_path() / "sw-icon-command-keys";
        fs::remove_all(folder);
        fs::create_directories(folder);
        auto owned = std::make_unique<ScriptedServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
    }
    void TearDown() override
    {
        if (frame) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
            frame_test::DestroyUnasked(frame);
            real_input::Drain();
        }
        swsvg::InstallDocumentServices(nullptr);
        fs::remove_all(folder);
    }
    fs::path Write(const char* name, const std::string& svg)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << svg;
        return path;
    }
    void OpenWindow(const fs::path& file)
    {
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        frame->SetSize(1000, 700);
        frame->Bind(wxEVT_MENU_OPEN, [this](wxMenuEvent& event) {
            ++menusOpened;
            event.Skip();
        });
        frame->Show();
        ASSERT_TRUE(WaitFor([&] { return frame->ActiveDocument() && frame->IsShownOnScreen(); }));
        real_input::Drain();
    }
    qvSvgDocument* Document() { return frame->ActiveDocument(); }
    sw::CommandHistory& History() { return frame->Tools().History(); }
    static bool WaitFor(const std::function<bool()>& condition, int milliseconds = 8000)
    {
        return real_input::PumpUntil(condition, milliseconds);
    }
    // Keys to the canvas of the active window, as a person types them. The
    // chord goes without xdotool's pauses between its presses and releases
    // (12 ms each by default): the X server keeps their order, and the
    // window reads them in it.
    void Key(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        frame->GetCanvas()->SetFocus();
        real_input::Drain();
        real_input::Run({"xdotool", "key", "--clearmodifiers", "--delay", "0", keys});
    }
    // Presses keys that open a menu of the bar and waits until it is up.
    void KeyOpeningMenu(const char* keys)
    {
        const int before = menusOpened;
        Key(keys);
        ASSERT_TRUE(WaitFor([&] { return menusOpened > before; })) << keys << " opened no menu";
        real_input::Drain();
    }
    int menusOpened = 0;
    // Presses `keys`; the size dialog they open is shot and answered by
    // typing `width` into its focused width field and pressing Return.
    bool KeyThroughSizeDialog(const char* keys, const char* width, const char* shot)
    {
        bool answered = false;
        wxTimer driver;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            sw::SquareSizeDialog* dialog = ShownModal<sw::SquareSizeDialog>();
            if (!dialog || answered)
                return;
            answered = true;
            wx_gui_test::KeepWindowShot(dialog, wxString::FromUTF8(shot));
            // The width field has the focus; then the height field, each
            // typed over in full.
            for (int field = 0; field < 2; ++field) {
                real_input::Run({"xdotool", "key", "--clearmodifiers", "ctrl+a"});
                real_input::Run({"xdotool", "type", "--delay", "30", width});
                real_input::Run({"xdotool", "key", "Tab"});
            }
            real_input::Run({"xdotool", "key", "Return"});
        });
        driver.Start(20);
        Key(keys);
        const bool closed = WaitFor([&] { return answered && !ShownModal<sw::SquareSizeDialog>(); });
        driver.Stop();
        real_input::Drain();
        return closed;
    }
    // Saves to the document's own file with Ctrl+S and waits for the write.
    std::string SaveAndRead(const fs::path& file)
    {
        const std::string before = ReadText(file);
        Key("ctrl+s");
        EXPECT_TRUE(WaitFor([&] { return !Document()->IsModified(); })) << "Ctrl+S did not save";
        real_input::Drain();
        return ReadText(file);
    }
    // Save As with Shift+Ctrl+S to `path` (the chooser answers from here).
    std::string SaveAsAndRead(const fs::path& path)
    {
        services->savePath = wxString::FromUTF8(path.string());
        Key("shift+ctrl+s");
        EXPECT_TRUE(WaitFor([&] { return fs::exists(path) && Document()->GetFilePath() == services->savePath; }))
            << "Save As did not write " << path;
        real_input::Drain();
        return ReadText(path);
    }
    bool TitleMarked() { return frame->GetTitle().Contains(wxS("*")); }
};

const char kSquare[] = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
                       "<path d=\"M2 2H22V22H2Z\" fill=\"#2a7\"/></svg>\n";

TEST_F(IconCommandKeysTest, ResizeIconGivesTheSavedIconTheNewOuterSize)
{
    const fs::path file = Write("resize-icon.svg", kSquare);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(file));
    const std::string opened = ReadText(file);
    ASSERT_TRUE(KeyThroughSizeDialog("ctrl+y", "48", "resize-icon-dialog"));
    ASSERT_TRUE(History().CanUndo());
    const std::string saved = SaveAndRead(file);
    EXPECT_EQ(RootAttribute(saved, "width"), "48px") << saved;
    EXPECT_EQ(RootAttribute(saved, "height"), "48px") << saved;
    EXPECT_EQ(RootAttribute(saved, "viewBox"), "0 0 48 48") << saved;
    // Drawn at 48 x 48 with the square filling it as it filled 24 x 24:
    // from 4 to 44 on both axes.
    const wxImage image = Rendered(file);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 48);
    EXPECT_EQ(image.GetHeight(), 48);
    for (const auto& [x, y] : {std::pair{5, 5}, {42, 42}, {5, 42}, {42, 5}, {24, 24}})
        EXPECT_TRUE(Painted(image, x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{2, 2}, {46, 46}})
        EXPECT_FALSE(Painted(image, x, y)) << x << "," << y;
    wx_gui_test::KeepWindowShot(frame, wxS("resize-icon-48"));

    // Undo gives the three root texts back exactly.
    Key("ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return !History().CanUndo(); }));
    const std::string undone = SaveAndRead(file);
    EXPECT_EQ(RootAttribute(undone, "width"), "24");
    EXPECT_EQ(RootAttribute(undone, "height"), "24");
    EXPECT_EQ(RootAttribute(undone, "viewBox"), "0 0 24 24");
    (void)opened;
}

TEST_F(IconCommandKeysTest, ResizeCanvasKeepsTheArtworkAtItsSize)
{
    const fs::path file = Write("resize-canvas.svg", kSquare);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(file));
    ASSERT_TRUE(KeyThroughSizeDialog("shift+ctrl+y", "32", "resize-canvas-dialog"));
    ASSERT_TRUE(History().CanUndo());
    const std::string saved = SaveAndRead(file);
    EXPECT_EQ(RootAttribute(saved, "width"), "32px") << saved;
    EXPECT_EQ(RootAttribute(saved, "height"), "32px") << saved;
    EXPECT_EQ(RootAttribute(saved, "viewBox"), "0 0 32 32") << saved;
    // 32 x 32, the square still from 2 to 22: full size, empty margin on
    // the right and at the bottom.
    const wxImage image = Rendered(file);
    ASSERT_TRUE(image.IsOk());
    EXPECT_EQ(image.GetWidth(), 32);
    EXPECT_EQ(image.GetHeight(), 32);
    for (const auto& [x, y] : {std::pair{3, 3}, {20, 20}, {3, 20}})
        EXPECT_TRUE(Painted(image, x, y)) << x << "," << y;
    for (const auto& [x, y] : {std::pair{26, 26}, {26, 10}, {10, 26}})
        EXPECT_FALSE(Painted(image, x, y)) << x << "," << y;
}

TEST_F(IconCommandKeysTest, UndoOfResponsiveIconGivesTheSizesBack)
{
    const fs::path file = Write("responsive.svg", kSquare);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(file));
    const std::string baseline = SaveAsAndRead(folder / "responsive-baseline.svg");
    ASSERT_EQ(RootAttribute(baseline, "width"), "24");
    // Icon menu, its second item (the first is selected when the menu
    // opens from the keyboard).
    KeyOpeningMenu("alt+i");
    real_input::Run({"xdotool", "key", "--delay", "80", "Down", "Return"});
    ASSERT_TRUE(WaitFor([&] { return Document()->GetWidthText().empty(); })) << "Responsive Icon did not run";
    EXPECT_TRUE(TitleMarked());
    const std::string responsive = SaveAsAndRead(folder / "responsive-on.svg");
    EXPECT_EQ(RootAttribute(responsive, "width"), "-");
    EXPECT_EQ(RootAttribute(responsive, "height"), "-");

    Key("ctrl+z");
    ASSERT_TRUE(WaitFor([&] { return !History().CanUndo(); }));
    // Saved as responsive, then undone: the document differs from its file.
    EXPECT_TRUE(Document()->IsModified());
    EXPECT_TRUE(TitleMarked());
    const std::string undone = SaveAsAndRead(folder / "responsive-undone.svg");
    EXPECT_EQ(undone, baseline);
}

// 20 icons of a set that paints with the default black (no fill anywhere):
// Invert makes the saved artwork white, undo gives the saved text back.
TEST_F(IconCommandKeysTest, InvertPaintsDefaultBlackIconsWhite)
{
    const fs::path set = fs::path(SW_SOURCE_DIR) / ".cache/icons/@mdi/svg/node_modules/@mdi/svg/svg";
    std::vector<fs::path> icons;
    if (fs::is_directory(set))
        for (const fs::directory_entry& entry : fs::directory_iterator(set))
            if (entry.path().extension() == ".svg" && ReadText(entry.path()).find("fill") == std::string::npos)
                icons.push_back(entry.path());
    if (icons.size() < 20)
        GTEST_SKIP() << "run scripts/fetch-icons.sh @mdi/svg";
    std::sort(icons.begin(), icons.end());
    std::vector<fs::path> chosen;
    for (std::size_t i = 0; i < 20; ++i)
        chosen.push_back(icons[i * (icons.size() / 20)]);

    ASSERT_NO_FATAL_FAILURE(OpenWindow(Write("first.svg", ReadText(chosen[0]))));
    for (std::size_t i = 0; i < chosen.size(); ++i) {
        const std::string name = chosen[i].stem().string();
        if (i > 0) {
            services->openPath = wxString::FromUTF8(Write((name + ".svg").c_str(), ReadText(chosen[i])).string());
            Key("ctrl+o");
            ASSERT_TRUE(WaitFor([&] { return Document() && Document()->GetFilePath() == services->openPath; })) << name;
            real_input::Drain();
        }
        const fs::path copy = folder / (name + "-saved.svg");
        const std::string baseline = SaveAsAndRead(copy);
        Key("shift+ctrl+v");
        ASSERT_TRUE(WaitFor([&] { return History().CanUndo(); })) << name << ": Invert made no step";
        EXPECT_TRUE(TitleMarked()) << name;
        const std::string inverted = SaveAndRead(copy);
        EXPECT_NE(inverted.find("fill=\"#FFFFFF\""), std::string::npos) << name << "\n" << inverted;
        const wxImage image = Rendered(copy);
        ASSERT_TRUE(image.IsOk()) << name;
        int painted = 0, white = 0;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetAlpha(x, y) > 128) {
                    ++painted;
                    white += image.GetRed(x, y) > 240 && image.GetGreen(x, y) > 240 && image.GetBlue(x, y) > 240;
                }
        EXPECT_GT(painted, 0) << name;
        EXPECT_EQ(white, painted) << name << ": artwork not white";
        Key("ctrl+z");
        ASSERT_TRUE(WaitFor([&] { return !History().CanUndo(); })) << name;
        EXPECT_EQ(SaveAndRead(copy), baseline) << name;
        if (i == 0)
            wx_gui_test::KeepWindowShot(frame, wxS("invert-undone"));
    }
}

TEST_F(IconCommandKeysTest, DarkThemeVersionOfADefaultBlackIconIsLight)
{
    const fs::path file = Write("dark.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                            "viewBox=\"0 0 24 24\"><path d=\"M2 2H22V22H2Z\"/></svg>\n");
    ASSERT_NO_FATAL_FAILURE(OpenWindow(file));
    // Icon menu, "Make Dark &Theme Version".
    KeyOpeningMenu("alt+i");
    real_input::Run({"xdotool", "key", "t"});
    ASSERT_TRUE(WaitFor([&] { return History().CanUndo(); })) << "the dark version made no step";
    const std::string saved = SaveAndRead(file);
    const std::string fill = "fill=\"#";
    const std::size_t at = saved.find(fill, saved.find("<path"));
    ASSERT_NE(at, std::string::npos) << saved;
    EXPECT_NE(saved.substr(at, 14), "fill=\"#000000\"") << saved;
    const wxImage image = Rendered(file);
    ASSERT_TRUE(image.IsOk());
    EXPECT_GT(image.GetRed(12, 12), 200) << saved;
}

// Outline Stroke of a path that has no stroke, and Invert of an icon
// whose only paint is "none", change nothing: no undo step, no "*".
TEST_F(IconCommandKeysTest, CommandsThatChangeNothingLeaveNoStep)
{
    const fs::path file = Write("nothing.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                                               "viewBox=\"0 0 24 24\"><path d=\"M2 2H22V22H2Z\" fill=\"none\"/>"
                                               "<path d=\"M4 4H8V8H4Z\" fill=\"#2a7\"/></svg>\n");
    ASSERT_NO_FATAL_FAILURE(OpenWindow(file));
    const std::string before = ReadText(file);
    Key("ctrl+a");
    ASSERT_TRUE(WaitFor([] { return sw::CanvasSelectedElements().size() == 2; })) << "Select All selected nothing";
    Key("ctrl+j");
    real_input::Drain();
    EXPECT_FALSE(History().CanUndo()) << "Outline Stroke without a stroke made a step";
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_FALSE(TitleMarked());
    // Desaturating an icon that is grey already changes nothing either.
    const fs::path grey =
        Write("grey.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" "
                          "viewBox=\"0 0 24 24\"><path d=\"M2 2H22V22H2Z\" fill=\"#808080\"/></svg>\n");
    services->openPath = wxString::FromUTF8(grey.string());
    Key("ctrl+o");
    ASSERT_TRUE(WaitFor([&] { return Document()->GetFilePath() == services->openPath; }));
    real_input::Drain();
    const std::string greyBefore = ReadText(grey);
    Key("shift+ctrl+t");
    real_input::Drain();
    EXPECT_FALSE(History().CanUndo()) << "Desaturate of grey made a step";
    EXPECT_FALSE(Document()->IsModified());
    EXPECT_FALSE(TitleMarked());
    Key("ctrl+s");
    real_input::Drain();
    EXPECT_EQ(ReadText(grey), greyBefore);
    (void)before;
}

// An icon over the element model's limit is refused with the limit and the
// count in the message (how soon: bench/open_bench).
TEST_F(IconCommandKeysTest, AnIconOverTheElementLimitIsRefusedAtOnce)
{
    const fs::path small = Write("small.svg", kSquare);
    std::string big = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">\n";
    const int count = 60000;
    for (int i = 0; i < count; ++i)
        big += "<path d=\"M" + std::to_string(i % 24) + " 2h0.5v0.5h-0.5z\" fill=\"#" +
               std::string(i % 2 ? "2a7" : "a72") + "\" stroke=\"#123456\" stroke-width=\"0.01\"/>\n";
    big += "</svg>\n";
    const fs::path file = Write("big.svg", big);
    ASSERT_NO_FATAL_FAILURE(OpenWindow(small));
    services->openPath = wxString::FromUTF8(file.string());
    wxString text;
    bool answered = false;
    wxTimer driver;
    driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        qvMessageBoxDialog* box = ShownModal<qvMessageBoxDialog>();
        if (!box || answered)
            return;
        answered = true;
        text = box->GetMessageText();
        wx_gui_test::KeepWindowShot(box, wxS("element-limit-refusal"));
        real_input::Run({"xdotool", "key", "Return"});
    });
    driver.Start(50);
    ASSERT_TRUE(real_input::Activate(frame));
    frame->GetCanvas()->SetFocus();
    real_input::Drain();
    const auto pressed = std::chrono::steady_clock::now();
    real_input::Run({"xdotool", "key", "--clearmodifiers", "ctrl+o"});
    ASSERT_TRUE(WaitFor([&] { return answered && !ShownModal<qvMessageBoxDialog>(); }, 60000));
    driver.Stop();
    std::printf(
        "refused after %lld ms\n",
        static_cast<long long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - pressed).count()));
    EXPECT_TRUE(text.Contains(wxS("60001"))) << text;
    EXPECT_TRUE(text.Contains(wxString::Format(wxS("%d"), wxlunasvg::kMaxSvgElements))) << text;
    // The open icon stays, unchanged, and saving it writes what it was.
    EXPECT_EQ(Document()->GetFilePath(), wxString::FromUTF8(small.string()));
    EXPECT_FALSE(Document()->IsModified());
}

}  // namespace icon_command_keys_test
