// Explorer files leaving and entering the main window: Create Sprite from
// the selection and from paths (and what a save of the sprite tells), Copy, Paste and Duplicate through the
// desktop clipboard, drags onto folders and drops on the editor canvas, on
// copies of a real icon set, driven with real keys and the real pointer.
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/intl.h>
#include <wx/listctrl.h>
#include <wx/statusbr.h>
#include <wx/stc/stc.h>
#include <wx/timer.h>

#include "app/languages/InterfaceLanguages.h"
#include "commands/history/CommandHistory.h"
#include "common/text/Sha256.h"
#include "editor/actions/ActionIds.h"
#include "editor/controlbar/ControlBar.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/explorer/ExplorerTransferController.h"
#include "editor/controllers/export/SourceWindowController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/dialogs/SpriteDialogs.h"
#include "editor/documents/DocumentRoadSeams.h"
#include "editor/frame/MainFrame.h"
#include "editor/source/SourceCodeDialog.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/operations/ExplorerOperationJournal.h"
#include "explorer/ui/IconExplorerPage.h"
#include "explorer/ui/IconExplorerThumbnailGrid.h"
#include "explorer/ui/SmallExplorerDialogs.h"
#include "frame_fixture.h"
#include "frame_wx_app.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/DocumentServices.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/wxlunasvg.h"
#include "ui/qvMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace explorer_transfer_test {

namespace fs = std::filesystem;

const fs::path kLucide = fs::path(SW_SOURCE_DIR) / ".cache/icons/lucide-static/node_modules/lucide-static/icons";

const char* const kIconNames[] = {"heart.svg",  "star.svg",  "circle.svg", "square.svg", "bell.svg",
                                  "camera.svg", "cloud.svg", "home.svg",   "key.svg",    "lock.svg",
                                  "mail.svg",   "map.svg",   "moon.svg",   "music.svg",  "phone.svg",
                                  "search.svg", "sun.svg",   "user.svg",   "wifi.svg",   "zap.svg"};

struct Shown {
    wxString message;
    wxString caption;
    long style = 0;
};

// Message boxes recorded and answered by the script; with `real` set the
// real box shows (for its screenshot) and the script answers it.
class TransferServices : public sw::GuiDocumentServices {
public:
    std::vector<Shown> shown;
    std::vector<int> answers;
    std::function<void()> beforeAnswer;
    int MessageBox(const wxString& message, long style, const wxString& caption,
                   const std::vector<wxString>& labels) override
    {
        shown.push_back({message, caption, style});
        if (beforeAnswer) {
            // The real box, shot and answered from inside its loop.
            return sw::GuiDocumentServices::MessageBox(message, style, caption, labels);
        }
        if (answers.empty())
            return wxOK;
        const int answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
};

// As the program installs it: sprites open as editing sessions.
class TransferSpriteRoad : public sw::SpriteRoadService {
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
        document = swsprite::Session::Create(wxString::FromUTF8(text), path, &message, &isSprite, precision.value_or(-1));
        return isSprite;
    }
};

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A copy of a set's icon without its class names: the set styles its icons
// through them, and a sprite takes no class-based appearance.
void CopyIcon(const fs::path& from, const fs::path& to)
{
    std::string text = ReadFile(from);
    const std::string::size_type at = text.find(" class=\"");
    if (at != std::string::npos)
        text.erase(at, text.find('"', at + 8) + 1 - at);
    std::ofstream(to, std::ios::binary) << text;
}

class ExplorerTransferTest : public ::testing::Test {
protected:
    fs::path root;
    fs::path icons;
    TransferServices* services = nullptr;
    sw::MainFrame* frame = nullptr;
    std::vector<sw::MainFrame*> others;
    std::unique_ptr<sw::SpriteRoadService> m_previousRoad;

    void SetUp() override
    {
        if (!real_input::Available() || std::system("command -v xclip >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "needs xdotool, xclip and the virtual display";
        if (!fs::is_directory(kLucide))
            FAIL() << "no lucide-static: the test run fetches it (scripts/fetch-icons.sh)";
        root = fs::temp_directory_path() /
               ("sw-explorer-transfer-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        icons = root / "icons";
        fs::create_directories(icons / "sub");
        for (const char* name : kIconNames)
            CopyIcon(kLucide / name, icons / name);
        const fs::path start = root / "start.svg";
        std::ofstream(start) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 "
                                "24\"><rect x=\"2\" y=\"2\" width=\"8\" height=\"8\"/></svg>\n";
        m_previousRoad = sw::InstallSpriteRoadService(std::make_unique<TransferSpriteRoad>());
        auto owned = std::make_unique<TransferServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        frame = OpenWindow(start, wxPoint(0, 0));
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        for (sw::MainFrame* other : others)
            frame_test::DestroyUnasked(other);
        if (frame)
            frame_test::DestroyUnasked(frame);
        real_input::Pump(50);
        real_input::ReleaseSelections();
        swsvg::InstallDocumentServices(nullptr);
        sw::InstallSpriteRoadService(std::move(m_previousRoad));
        if (!root.empty())
            fs::remove_all(root);
    }

    sw::MainFrame* OpenWindow(const fs::path& file, wxPoint at, wxSize size = wxSize(900, 700))
    {
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8(file.string());
        auto* window = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        window->SetSize(wxRect(at, size));
        window->Show();
        real_input::PumpUntil([&] { return window->ActiveDocument() != nullptr; }, 5000);
        real_input::Pump(100);
        return window;
    }
    sw::IconExplorerController& Model(sw::MainFrame* window = nullptr)
    {
        return *(window ? window : frame)->Explorer().Model();
    }
    sw::ExplorerTransferController& Transfers() { return frame->ExplorerTransfers(); }
    sw::IconExplorerThumbnailGrid* Grid(sw::MainFrame* window = nullptr)
    {
        return (window ? window : frame)->Workspaces().ExplorerPage()->Grid();
    }
    // The Explorer on a folder, its scan done.
    void ShowFolder(const fs::path& folder, sw::MainFrame* window = nullptr)
    {
        window = window ? window : frame;
        window->Workspaces().SwitchToExplorer();
        ASSERT_TRUE(window->Explorer().OpenFolder(folder.string(), sw::ExplorerNavigationReason::Explicit, true));
        ASSERT_TRUE(real_input::PumpUntil(
            [&] {
                const sw::IconExplorerPresentation& shown = window->Explorer().Presentation();
                return shown.folderPath == folder.string() && !Model(window).IsScanning() && shown.scanSettled;
            },
            10000))
            << "the Explorer never showed " << folder;
        real_input::Pump(100);
    }
    void WaitForRescan(sw::MainFrame* window = nullptr)
    {
        window = window ? window : frame;
        real_input::PumpUntil([&] { return !Model(window).IsScanning(); }, 10000);
        real_input::Pump(100);
    }
    void Select(const std::vector<std::string>& names, sw::MainFrame* window = nullptr)
    {
        window = window ? window : frame;
        std::vector<std::string> keys;
        for (const std::string& name : names)
            keys.push_back(sw::MakeExplorerPathKey((fs::path(window->Explorer().Presentation().folderPath) / name).string()));
        ASSERT_TRUE(Model(window).SelectPaths(keys));
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return window->Explorer().Presentation().selectedIds.size() == names.size(); }, 3000));
    }
    std::vector<std::string> SelectedNames() const
    {
        std::vector<std::string> names;
        for (const sw::IconExplorerEntryId& id : frame->Explorer().Presentation().selectedIds)
            names.push_back(fs::path(id.path).filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> Listed(const fs::path& folder) const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file())
                names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    wxString Status() const { return frame->GetStatusBar() ? frame->GetStatusBar()->GetStatusText(0) : wxString(); }
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    void Key(const char* keys)
    {
        ASSERT_TRUE(real_input::Activate(frame)) << "the window never became active";
        Grid()->SetFocus();
        real_input::Drain();
        real_input::Key(keys);
        real_input::Drain();
    }
    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
    }
    bool Shell(const std::string& line) { return real_input::RunWhilePumping(line); }
    std::string ShellOutput(const std::string& line)
    {
        const fs::path out = root / "shell-output.txt";
        fs::remove(out);
        if (!Shell(line + " > '" + out.string() + "'"))
            return {};
        return ReadFile(out);
    }
};

// ---- Create Sprite ----

TEST_F(ExplorerTransferTest, CreateSpriteFromPathsRefusesWhatItCannotDoAndWritesNothing)
{
    const std::string a = (icons / "heart.svg").string();
    const std::string b = (icons / "star.svg").string();
    const fs::path big = root / "big";
    fs::create_directories(big);
    std::vector<std::string> sixMiB;
    for (const char* name : {"one.svg", "two.svg", "three.svg"}) {
        // Each alone is inside the budget; the third takes it past 16 MiB.
        std::ofstream out(big / name);
        out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><!--";
        out << std::string(6 * 1024 * 1024, 'x') << "--><rect width=\"4\" height=\"4\"/></svg>";
        sixMiB.push_back((big / name).string());
    }
    const wxString longName(wxS('n'), 129);
    const struct Case {
        const char* name;
        std::vector<std::string> paths;
        std::string legacy;
        int tileWidth;
        int tileHeight;
        wxString spriteName;
        std::string output;
        bool useSelection;
        wxString message;
    } cases[] = {
        {"two sources", {a, b}, "", 0, 0, "", "", true,
         "Provide exactly one of paths, legacy_path, or use_explorer_selection."},
        {"no source", {}, "", 0, 0, "", "", false,
         "Provide exactly one of paths, legacy_path, or use_explorer_selection."},
        {"legacy without tiles", {}, a, 0, 0, "", "", false,
         "Positive tile_width and tile_height are required only for a legacy sprite."},
        {"paths with tiles", {a, b}, "", 16, 16, "", "", false,
         "Positive tile_width and tile_height are required only for a legacy sprite."},
        {"129 characters", {a, b}, "", 0, 0, longName, "", false,
         "Use a sprite name containing between 1 and 128 characters."},
        {"blanks only", {a, b}, "", 0, 0, "   ", "", false, "Use a sprite name containing between 1 and 128 characters."},
        {"relative output", {a, b}, "", 0, 0, "", "out/Icons.svg", false,
         "output_path must be an absolute native path with a .svg filename."},
        {"output not .svg", {a, b}, "", 0, 0, "", (root / "Icons.png").string(), false,
         "output_path must be an absolute native path with a .svg filename."},
        {"one path", {a}, "", 0, 0, "", "", false, "Provide between 2 and 1,000 standalone SVG files."},
        {"relative input", {a, "icons/star.svg"}, "", 0, 0, "", "", false,
         "All input paths must be absolute native file paths."},
        {"over the budget", sixMiB, "", 0, 0, "", (root / "Big.svg").string(), false,
         "Unable to read the input SVG safely within the 16 MiB limit: " + wxString::FromUTF8(sixMiB[2])},
        {"a folder as input", {a, icons.string() + "/sub"}, "", 0, 0, "", "", false,
         "Unable to read the input SVG safely within the 16 MiB limit: " + wxString::FromUTF8(icons.string() + "/sub")},
    };
    const wxString before = frame->ActiveDocument()->GetFilePath();
    for (const Case& c : cases) {
        wxString message;
        EXPECT_FALSE(Transfers().CreateSpriteFromMcp(c.paths, c.legacy, c.tileWidth, c.tileHeight, c.spriteName, c.output,
                                                     c.useSelection, false, &message))
            << c.name;
        EXPECT_EQ(message.utf8_string(), c.message.utf8_string()) << c.name;
        EXPECT_EQ(frame->ActiveDocument()->GetFilePath(), before) << c.name << ": the document stayed";
    }
    EXPECT_FALSE(fs::exists(root / "Big.svg"));
    EXPECT_TRUE(services->shown.empty()) << "no dialog: " << services->shown.front().message;
}

TEST_F(ExplorerTransferTest, CreateSpriteFromPathsSavesCreateOnlyAndTheSpriteReopensWithEveryIcon)
{
    std::vector<std::string> paths;
    for (const char* name : kIconNames)
        paths.push_back((icons / name).string());
    // An existing file keeps its bytes: the save never replaces.
    const fs::path taken = root / "Taken.svg";
    std::ofstream(taken) << "keep me";
    wxString message;
    EXPECT_FALSE(Transfers().CreateSpriteFromMcp(paths, "", 0, 0, "", taken.string(), false, false, &message));
    EXPECT_EQ(message.utf8_string(), std::string() + "A file or folder with this name already exists.");
    EXPECT_EQ(ReadFile(taken), "keep me");
    fs::create_directories(root / "Folder.svg");
    EXPECT_FALSE(Transfers().CreateSpriteFromMcp(paths, "", 0, 0, "", (root / "Folder.svg").string(), false, false,
                                                 &message));
    EXPECT_EQ(message.utf8_string(), std::string() + "A file or folder with this name already exists.");

    // Forward slashes and a "." are fine: the path is made normal first.
    const fs::path output = root / "Icons.svg";
    ASSERT_TRUE(Transfers().CreateSpriteFromMcp(paths, "", 0, 0, "", root.string() + "/./Icons.svg", false, false,
                                                &message))
        << message.utf8_string();
    ASSERT_TRUE(fs::exists(output));
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath().utf8_string(), output.string());
    EXPECT_EQ(std::system(("xmllint --noout '" + output.string() + "'").c_str()), 0);
    swsprite::Source reopened;
    ASSERT_EQ(reopened.Load(wxString::FromUTF8(ReadFile(output))), swsprite::Source::LoadResult::Loaded);
    EXPECT_EQ(reopened.Entries().size(), 20u);
    // Named after the output file when no name is given.
    EXPECT_EQ(reopened.GetSpriteInfo().name, "Icons");
}

// An icon takes its name from its file, and the sprite's text can carry only
// UTF-8: a file name that is not is refused before anything is asked, from
// the Explorer and from paths alike, naming the file (its odd byte marked,
// and written out in the cause) rather than giving the sprite an empty name.
TEST_F(ExplorerTransferTest, CreateSpriteRefusesAFileNameThatIsNotUtf8ByName)
{
    const fs::path odd = root / "odd";
    fs::create_directories(odd);
    const std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect "
                             "width=\"4\" height=\"4\"/></svg>";
    std::ofstream(odd / "bad\xff.svg") << icon;
    std::ofstream(odd / "good.svg") << icon;
    const wxString shown = wxString::FromUTF8("bad\xEF\xBF\xBD.svg");
    const wxString cause = wxS("The file name bad\\xFF.svg is not valid UTF-8, so it cannot name an icon of the sprite.");

    ASSERT_NO_FATAL_FAILURE(ShowFolder(odd));
    Select({"bad\xff.svg", "good.svg"});
    ASSERT_TRUE(Enabled(sw::kCommandCreateSvgSprite));
    Command(sw::kCommandCreateSvgSprite);
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].message.utf8_string(), (shown + wxS("\n\n") + cause).utf8_string());
    EXPECT_EQ(services->shown[0].caption.utf8_string(), std::string("Create Sprite"));
    EXPECT_EQ(modal_test::FindShownDialog<sw::ExplorerCreateSpriteDialog>(), nullptr);

    wxString message;
    EXPECT_FALSE(Transfers().CreateSpriteFromMcp({(odd / "good.svg").string(), (odd / "bad\xff.svg").string()}, "", 0,
                                                 0, "", (root / "Odd.svg").string(), false, false, &message));
    EXPECT_EQ(message.utf8_string(), (wxString::FromUTF8(odd.string() + "/") + shown + wxS(": ") + cause).utf8_string());
    EXPECT_FALSE(fs::exists(root / "Odd.svg"));
    EXPECT_EQ(std::distance(fs::directory_iterator(odd), fs::directory_iterator()), 2);
}

// With a German interface the Explorer's box names the odd file in German,
// while the bridge's refusals of the same file and of bad arguments stay
// English.
TEST_F(ExplorerTransferTest, TheBridgesSpriteRefusalsStayEnglishWhileTheExplorersBoxShowsGerman)
{
    long language = wxLANGUAGE_GERMAN;
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()));
    struct Release {
        ~Release() { sw::ReleaseInterfaceLanguage(); }
    } release;
    const fs::path odd = root / "odd";
    fs::create_directories(odd);
    const std::string icon = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"><rect "
                             "width=\"4\" height=\"4\"/></svg>";
    std::ofstream(odd / "bad\xff.svg") << icon;
    std::ofstream(odd / "good.svg") << icon;
    const wxString shown = wxString::FromUTF8("bad\xEF\xBF\xBD.svg");

    ASSERT_NO_FATAL_FAILURE(ShowFolder(odd));
    Select({"bad\xff.svg", "good.svg"});
    Command(sw::kCommandCreateSvgSprite);
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].message.utf8_string(),
              (shown + wxString::FromUTF8("\n\nDer Dateiname bad\\xFF.svg ist kein gültiges UTF-8 und kann daher "
                                          "kein Icon des Sprites benennen."))
                  .utf8_string());

    const std::string good = (odd / "good.svg").string();
    const std::string bad = (odd / "bad\xff.svg").string();
    const struct {
        const char* name;
        std::vector<std::string> paths;
        int tileWidth;
        std::string output;
        wxString reply;
    } cases[] = {
        {"no source", {}, 0, "", "Provide exactly one of paths, legacy_path, or use_explorer_selection."},
        {"paths with tiles", {good, bad}, 16, "", "Positive tile_width and tile_height are required only for a legacy "
                                                  "sprite."},
        {"relative output", {good, bad}, 0, "out/Icons.svg",
         "output_path must be an absolute native path with a .svg filename."},
        {"one path", {good}, 0, "", "Provide between 2 and 1,000 standalone SVG files."},
        {"a file name that is not UTF-8", {good, bad}, 0, (root / "Odd.svg").string(),
         wxString::FromUTF8(odd.string() + "/") + shown +
             wxS(": The file name bad\\xFF.svg is not valid UTF-8, so it cannot name an icon of the sprite.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        wxString message;
        EXPECT_FALSE(Transfers().CreateSpriteFromMcp(c.paths, "", c.tileWidth, c.tileWidth, "", c.output, false, false,
                                                     &message));
        EXPECT_EQ(message.utf8_string(), c.reply.utf8_string());
    }
    EXPECT_FALSE(fs::exists(root / "Odd.svg"));
}

// The bridge's folder rename, rescan, new folder and grouping refusals stay
// English with a German interface.
TEST_F(ExplorerTransferTest, TheBridgesRenameAndRefreshRefusalsStayEnglishInAGermanInterface)
{
    long language = wxLANGUAGE_GERMAN;
    ASSERT_TRUE(sw::InitInterfaceLanguage(language, sw::TranslationsFolder()));
    struct Release {
        ~Release() { sw::ReleaseInterfaceLanguage(); }
    } release;
    const fs::path folders = root / "folders";
    fs::create_directories(folders / "First");
    fs::create_directories(folders / "Taken");
    ASSERT_NO_FATAL_FAILURE(ShowFolder(folders));
    std::string renamed;
    wxString error;
    EXPECT_FALSE(frame->Explorer().RenameFolderFromMcp((folders / "First").string(), wxS("Taken"), &renamed, &error));
    EXPECT_EQ(error.BeforeFirst('\n'), wxS("A file or folder with that name already exists."));
    EXPECT_TRUE(fs::exists(folders / "First"));
    EXPECT_FALSE(frame->Explorer().RefreshExplorerChangedPaths({}, &error));
    EXPECT_EQ(error, wxS("Explorer is not ready to refresh changed files."));
    EXPECT_FALSE(frame->Explorer().CreateFolderFromMcp(wxS("Taken"), nullptr, &error, nullptr, nullptr));
    EXPECT_EQ(error, wxS("A folder with that name already exists."));
    EXPECT_FALSE(frame->Explorer().GroupIconsFromMcp({}, wxS("Group"), false, nullptr, &error, nullptr, nullptr));
    EXPECT_EQ(error, wxS("Select one or more SVG files to group."));
    // A name the rules refuse: the bridge hears the rule in English, the
    // windows that check the same name say it in German.
    EXPECT_FALSE(frame->Explorer().RenameFolderFromMcp((folders / "First").string(), wxS("a/b"), &renamed, &error));
    EXPECT_EQ(error.BeforeFirst('\n'), wxS("Enter one folder name, without a path or separator."));
    EXPECT_FALSE(frame->Explorer().CreateFolderFromMcp(wxS(".."), nullptr, &error, nullptr, nullptr));
    EXPECT_EQ(error, wxS("The folder name cannot be '.' or '..'."));
    EXPECT_EQ(sw::ExplorerFolderNameMessage(2), wxGetTranslation(wxS("The folder name cannot be '.' or '..'.")));
    EXPECT_NE(sw::ExplorerFolderNameMessage(2), sw::ExplorerFolderNameMessage(2, false));
    EXPECT_EQ(sw::ExplorerSvgFileNameMessage("..", false), wxS("The filename cannot be '.' or '..'."));
    EXPECT_NE(sw::ExplorerSvgFileNameMessage(".."), sw::ExplorerSvgFileNameMessage("..", false));
}

TEST_F(ExplorerTransferTest, CreateSpriteFromTheExplorerAsksForANameSavesSelectsAndOpensIt)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"heart.svg", "star.svg", "circle.svg"});
    ASSERT_TRUE(Enabled(sw::kCommandCreateSvgSprite));
    std::vector<std::string> typed = {"Icons.png", "Icons"};
    int dialogs = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* dialog = modal_test::FindShownDialog<sw::ExplorerCreateSpriteDialog>();
        if (!dialog || !dialog->IsModal() || dialog->GetClientData() == &watch)
            return;
        dialog->SetClientData(&watch);
        ++dialogs;
        EXPECT_EQ(dialog->GetIconList()->GetItemCount(), 3);
        EXPECT_EQ(dialog->GetIconList()->GetItemText(0, 1), "24x24");
        if (typed.empty()) {
            dialog->EndModal(wxID_CANCEL);
            return;
        }
        wx_gui_test::KeepWindowShot(dialog, wxString::Format(wxS("create-sprite-%d"), dialogs));
        real_input::Run({"timeout", "2", "xdotool", real_input::UnderWindowManager() ? "windowactivate" : "windowfocus",
                         "--sync", real_input::XWindowOf(dialog)});
        dialog->GetFileNameField()->SetFocus();
        real_input::Drain();
        real_input::Key("ctrl+a");
        real_input::Type(typed.front());
        typed.erase(typed.begin());
        real_input::Key("Return");
        real_input::Drain();
    });
    watch.Start(50);
    ASSERT_TRUE(real_input::Activate(frame));
    Command(sw::kCommandCreateSvgSprite);
    watch.Stop();
    EXPECT_EQ(dialogs, 2);
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].message.utf8_string(), std::string() + "Enter a filename with the .svg extension.");
    EXPECT_EQ(services->shown[0].caption.utf8_string(), std::string() + "Create Sprite");
    const fs::path made = icons / "Icons.svg";
    ASSERT_TRUE(fs::exists(made));
    EXPECT_EQ(frame->ActiveDocument()->GetFilePath().utf8_string(), made.string());
    WaitForRescan();
    real_input::PumpUntil([&] { return SelectedNames() == std::vector<std::string>{"Icons.svg"}; }, 5000);
    EXPECT_EQ(SelectedNames(), std::vector<std::string>{"Icons.svg"});
    // Made from the selection and saved beside it: the sprite steps through
    // the folder's icons like an icon the Explorer opened.
    EXPECT_TRUE(frame->Documents().IsSpriteFromExplorerSelection());
    EXPECT_TRUE(frame->Documents().IsSpriteSavedInExplorerFolder());
    frame->Workspaces().SwitchToEditor();
    wxAuiToolBar* navigation = frame->ControlBarControls().Bar()->GetIconNavigationBar();
    ASSERT_NE(navigation, nullptr);
    EXPECT_TRUE(real_input::PumpUntil([&] { return navigation->IsShown(); })) << "no icon navigation for the sprite";
    wx_gui_test::KeepWindowShot(frame, wxS("create-sprite-opened"));
}

TEST_F(ExplorerTransferTest, ASpriteMadeOverMcpKnowsWhereItCameFromAndWasSaved)
{
    const struct {
        const char* what;
        bool selection;
        bool intoShownFolder;
    } cases[] = {
        {"paths, saved elsewhere", false, false},
        {"paths, saved in the shown folder", false, true},
        {"the selection, saved in the shown folder", true, true},
    };
    int made = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
        Select({"heart.svg", "star.svg"});
        const std::vector<std::string> paths =
            c.selection ? std::vector<std::string>{} : std::vector<std::string>{(icons / "moon.svg").string(),
                                                                                 (icons / "sun.svg").string()};
        const fs::path output = (c.intoShownFolder ? icons : root) / ("Made" + std::to_string(++made) + ".svg");
        wxString message;
        ASSERT_TRUE(Transfers().CreateSpriteFromMcp(paths, "", 0, 0, "", output.string(), c.selection, true, &message))
            << message.utf8_string();
        EXPECT_EQ(frame->ActiveDocument()->GetFilePath().utf8_string(), output.string());
        EXPECT_EQ(frame->Documents().IsSpriteFromExplorerSelection(), c.selection);
        EXPECT_EQ(frame->Documents().IsSpriteSavedInExplorerFolder(), c.intoShownFolder);
        frame->Workspaces().SwitchToEditor();
        wxAuiToolBar* navigation = frame->ControlBarControls().Bar()->GetIconNavigationBar();
        real_input::Drain();
        EXPECT_EQ(navigation->IsShown(), c.intoShownFolder);
        WaitForRescan();
    }
    // The next document is no such sprite.
    ASSERT_TRUE(frame->Documents().OpenDocument(wxString::FromUTF8((root / "start.svg").string())));
    EXPECT_FALSE(frame->Documents().IsSpriteFromExplorerSelection());
    EXPECT_FALSE(frame->Documents().IsSpriteSavedInExplorerFolder());
}

// A save from the keyboard, in a plain icon and in a sprite: the canvas
// says so, and the sprite's own tab of an open code window is made again.
TEST_F(ExplorerTransferTest, CtrlSSaysSaveSuccessfulAndRemakesTheSpriteTab)
{
    sw::SvgCanvas* canvas = frame->GetCanvas();
    const auto saveWithKeys = [&] {
        qvSvgDocument* document = frame->ActiveDocument();
        document->NoteChange();
        ASSERT_TRUE(document->IsModified());
        ASSERT_TRUE(real_input::Activate(frame));
        canvas->SetFocus();
        real_input::Drain();
        real_input::Key("ctrl+s");
        ASSERT_TRUE(real_input::PumpUntil([&] { return !frame->ActiveDocument()->IsModified(); }, 5000))
            << "Ctrl+S did not save";
        EXPECT_EQ(canvas->GetInfoMessage(), wxS("Save Successful"));
        EXPECT_TRUE(real_input::PumpUntil([&] { return canvas->ShownInfoPopupText() == wxS("Save Successful"); }))
            << "the pop-up shows \"" << canvas->ShownInfoPopupText().utf8_string() << "\"";
    };
    frame->Workspaces().SwitchToEditor();
    canvas->SetInfoMessage(wxString());
    canvas->UpdateInfoMessagePopup();
    ASSERT_NO_FATAL_FAILURE(saveWithKeys());
    wx_gui_test::KeepWindowShot(frame, wxS("save-successful-icon"));

    std::vector<std::string> paths = {(icons / "heart.svg").string(), (icons / "star.svg").string()};
    const fs::path output = root / "Saved.svg";
    wxString message;
    ASSERT_TRUE(Transfers().CreateSpriteFromMcp(paths, "", 0, 0, "", output.string(), false, false, &message))
        << message.utf8_string();
    ASSERT_NE(frame->ActiveDocument()->GetSpriteSession(), nullptr);
    frame->SourceWindow().Toggle();
    sw::SourceCodeDialog* window = frame->SourceWindow().Window();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->HasSpriteTab());
    window->Notebook()->SetSelection(0);
    auto* spriteView = static_cast<wxStyledTextCtrl*>(window->Notebook()->GetPage(0));
    // What the tab showed before the save, as an out-of-date text would.
    spriteView->SetReadOnly(false);
    spriteView->SetText(wxS("out of date"));
    spriteView->SetReadOnly(true);
    canvas->SetInfoMessage(wxString());
    canvas->UpdateInfoMessagePopup();
    ASSERT_NO_FATAL_FAILURE(saveWithKeys());
    const wxString expected = frame->SourceWindow().Text(sw::SourceCodeFormat::SvgSprite);
    EXPECT_FALSE(expected.empty());
    EXPECT_EQ(spriteView->GetText(), expected) << "the sprite tab was not made again";
    EXPECT_NE(spriteView->GetText().Find(wxS("<symbol")), wxNOT_FOUND);
    wx_gui_test::KeepWindowShot(frame, wxS("save-successful-sprite"));
    wx_gui_test::KeepWindowShot(window, wxS("save-successful-sprite-code"));
    frame->SourceWindow().Toggle();
}

TEST_F(ExplorerTransferTest, CreateSpriteFromTheExplorerWritesNothingWhenAnIconChangedMeanwhile)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"heart.svg", "star.svg"});
    wxTimer watch;
    bool ran = false;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* dialog = modal_test::FindShownDialog<sw::ExplorerCreateSpriteDialog>();
        if (ran || !dialog || !dialog->IsModal())
            return;
        ran = true;
        // Edited on disk after the icons were read.
        std::ofstream(icons / "star.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\"/>";
        dialog->GetFileNameField()->SetValue(wxS("Changed"));
        dialog->EndModal(wxID_OK);
    });
    watch.Start(50);
    Command(sw::kCommandCreateSvgSprite);
    watch.Stop();
    ASSERT_TRUE(ran);
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].message,
              "The Explorer folder or selected SVG files changed. Try again with the current selection.");
    EXPECT_FALSE(fs::exists(icons / "Changed.svg"));
}

// A start, or the opening of a folder, may find an operation cut short
// while something else is asked (a recovery copy to open): what the
// recovery did is told over that question, never hidden under it.
TEST_F(ExplorerTransferTest, TheRecoveryMessageStandsOverTheDialogOnTop)
{
    // A batch killed while it staged a.svg: the journal of a gone process.
    const fs::path cut = root / "cut";
    fs::create_directories(cut);
    std::ofstream(cut / "a.svg") << "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    const std::string stage = ".a.svg.shapewright-sw2-0-0.stage";
    const std::string staged = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1\"/>";
    std::ofstream(cut / stage) << staged;
    struct stat old {};
    ASSERT_EQ(::stat((cut / "a.svg").c_str(), &old), 0);
    sw::IconExplorerJournalItem item;
    item.originalName = "a.svg";
    item.temporaryName = stage;
    item.backupName = ".a.svg.shapewright-sw2-0-0.backup";
    item.stagedDigest = sw::Sha256Hex(staged);
    item.device = old.st_dev;
    item.inode = old.st_ino;
    sw::IconExplorerJournalInfo info;
    info.operation = "batch Optimize SVG Files";
    std::ofstream(cut / ".shapewright-rename-999999999-journal-1") << sw::EncodeExplorerJournal({item}, info);

    wxDialog question(frame, wxID_ANY, wxS("Another question"));
    wxWindow* parent = nullptr;
    int step = 0;
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (step == 0 && question.IsShown()) {
            step = 1;
            frame->Explorer().OpenFolder(cut.string(), sw::ExplorerNavigationReason::Explicit, true);
        } else if (auto* box = modal_test::FindShownDialog<qvMessageBoxDialog>(); step == 1 && box &&
                                                                                      box->IsModal()) {
            step = 2;
            parent = box->GetParent();
            wx_gui_test::KeepWindowShot(box, wxS("recovery-over-a-question"));
            box->EndModal(wxID_OK);
        } else if (step == 2) {
            question.EndModal(wxID_CANCEL);
        }
    });
    watch.Start(50);
    question.ShowModal();
    watch.Stop();
    EXPECT_EQ(parent, &question);
    EXPECT_FALSE(fs::exists(cut / stage)) << "the batch was rolled back";
}

// ---- the clipboard ----

TEST_F(ExplorerTransferTest, CopyOffersTheFileAndItsTextPasteTakesAFileListAndFollowsTheClipboard)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"heart.svg"});
    Key("ctrl+c");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Status() == " 1 SVG file copied to the clipboard."; }))
        << Status().utf8_string();
    const std::string uris = ShellOutput("xclip -o -selection clipboard -t text/uri-list");
    EXPECT_NE(uris.find("file://" + (icons / "heart.svg").string()), std::string::npos) << uris;
    EXPECT_EQ(ShellOutput("xclip -o -selection clipboard -t UTF8_STRING"), ReadFile(icons / "heart.svg"));

    // Text copied elsewhere: Paste goes off once the refresh has run.
    ASSERT_TRUE(Shell("printf 'just text' | xclip -i -selection clipboard"));
    EXPECT_TRUE(real_input::PumpUntil([&] { return !Enabled(sw::kCommandPaste); }, 5000));

    // Two files from elsewhere paste into the shown folder, selected.
    const std::string heartBefore = ReadFile(icons / "heart.svg");
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    fs::copy_file(kLucide / "anchor.svg", elsewhere / "anchor.svg");
    fs::copy_file(kLucide / "heart.svg", elsewhere / "heart.svg");
    ASSERT_TRUE(Shell("printf 'file://" + (elsewhere / "anchor.svg").string() + "\\r\\nfile://" +
                      (elsewhere / "heart.svg").string() + "\\r\\n' | xclip -i -selection clipboard -t text/uri-list"));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Enabled(sw::kCommandPaste); }, 5000));
    Key("ctrl+v");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Status() == " 2 SVG files pasted."; }, 5000)) << Status().utf8_string();
    EXPECT_TRUE(fs::exists(icons / "anchor.svg"));
    EXPECT_TRUE(fs::exists(icons / "heart-copy.svg"));
    EXPECT_EQ(ReadFile(icons / "heart.svg"), heartBefore) << "the original is untouched";
    WaitForRescan();
    real_input::PumpUntil([&] { return SelectedNames().size() == 2; }, 5000);
    EXPECT_EQ(SelectedNames(), (std::vector<std::string>{"anchor.svg", "heart-copy.svg"}));

    // Duplicate makes copies beside the selection.
    Key("ctrl+d");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Status() == " 2 SVG files duplicated."; }, 5000))
        << Status().utf8_string();
    EXPECT_TRUE(fs::exists(icons / "anchor-copy.svg"));
    EXPECT_TRUE(services->shown.empty());

    // A rename reports nothing of its own: the duplicate's report goes.
    WaitForRescan();
    Select({"anchor-copy.svg"});
    wxTimer watch;
    watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        auto* dialog = modal_test::FindShownDialog<sw::ExplorerTextEntryDialog>();
        if (!dialog || !dialog->IsModal() || dialog->GetClientData() == &watch)
            return;
        dialog->SetClientData(&watch);
        dialog->GetTextCtrl()->ChangeValue(wxS("anchor-renamed.svg"));
        dialog->EndModal(wxID_OK);
    });
    watch.Start(50);
    Command(sw::kCommandRename);
    watch.Stop();
    EXPECT_TRUE(real_input::PumpUntil([&] { return fs::exists(icons / "anchor-renamed.svg"); }, 5000));
    EXPECT_EQ(Status().Find(wxS("duplicated")), wxNOT_FOUND) << Status().utf8_string();
}

// The count in the status line takes the form the interface language gives
// it: Polish has three, German and English two, and English says "1 file".
TEST_F(ExplorerTransferTest, TheCopiedCountReadsInEachLanguagesPluralForm)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    struct Case {
        long language;  // wxLANGUAGE_UNKNOWN: no catalogue, the English itself
        std::vector<std::string> names;
        const char* status;
    };
    const std::vector<std::string> one = {"heart.svg"};
    const std::vector<std::string> two = {"bell.svg", "heart.svg"};
    const std::vector<std::string> five = {"bell.svg", "camera.svg", "circle.svg", "cloud.svg", "heart.svg"};
    const Case cases[] = {
        {wxLANGUAGE_UNKNOWN, one, " 1 SVG file copied to the clipboard."},
        {wxLANGUAGE_UNKNOWN, two, " 2 SVG files copied to the clipboard."},
        {wxLANGUAGE_GERMAN, one, " 1 SVG-Datei in die Zwischenablage kopiert."},
        {wxLANGUAGE_GERMAN, five, " 5 SVG-Dateien in die Zwischenablage kopiert."},
        {wxLANGUAGE_POLISH, one, " Skopiowano do schowka 1 plik SVG."},
        {wxLANGUAGE_POLISH, two, " Skopiowano do schowka 2 pliki SVG."},
        {wxLANGUAGE_POLISH, five, " Skopiowano do schowka 5 plików SVG."},
    };
    for (const Case& c : cases) {
        long language = c.language;
        const bool translated =
            language != wxLANGUAGE_UNKNOWN && sw::InitInterfaceLanguage(language, sw::TranslationsFolder());
        ASSERT_EQ(translated, c.language != wxLANGUAGE_UNKNOWN) << "no catalogue under " << sw::TranslationsFolder();
        frame->SetStatusText(wxString(), 0);
        Select(c.names);
        Key("ctrl+c");
        const wxString expected = wxString::FromUTF8(c.status);
        EXPECT_TRUE(real_input::PumpUntil([&] { return Status() == expected; }, 5000))
            << Status().utf8_string() << " for " << c.status;
        if (translated)
            sw::ReleaseInterfaceLanguage();
    }
}

TEST_F(ExplorerTransferTest, AFileWhoseNameIsNotUtf8CopiesAndPastesByItsOwnBytes)
{
    const std::string name = "bad\xff.svg";
    fs::copy_file(icons / "heart.svg", icons / name);
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({name});
    Key("ctrl+c");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Status() == " 1 SVG file copied to the clipboard."; }))
        << Status().utf8_string();
    // What a file manager reads: the byte escaped, the rest as always.
    const std::string uris = ShellOutput("xclip -o -selection clipboard -t text/uri-list");
    EXPECT_NE(uris.find("file://" + icons.string() + "/bad%FF.svg\r\n"), std::string::npos) << uris;

    ASSERT_NO_FATAL_FAILURE(ShowFolder(elsewhere));
    ASSERT_TRUE(real_input::PumpUntil([&] { return Enabled(sw::kCommandPaste); }, 5000));
    Key("ctrl+v");
    ASSERT_TRUE(real_input::PumpUntil([&] { return Status() == " 1 SVG file pasted."; }, 5000)) << Status().utf8_string();
    EXPECT_EQ(Listed(elsewhere), (std::vector<std::string>{name}));
    EXPECT_EQ(ReadFile(elsewhere / name), ReadFile(icons / name));
    EXPECT_TRUE(services->shown.empty());
    wx_gui_test::KeepWindowShot(frame, wxS("explorer-paste-name-not-utf8"));
}

TEST_F(ExplorerTransferTest, CopyFromACallingProgramAnswersWithTextsAndNoDialog)
{
    std::vector<std::string> paths;
    wxString error;
    // The Editor is shown: the Explorer cannot copy.
    EXPECT_FALSE(Transfers().CopyExplorerSelectionFromMcp(&paths, &error));
    EXPECT_EQ(error.utf8_string(), std::string() + "Explorer is not ready to copy the selection.");
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    EXPECT_FALSE(Transfers().CopyExplorerSelectionFromMcp(&paths, &error));
    EXPECT_EQ(error.utf8_string(), std::string() + "The Explorer selection is empty or stale.");
    Select({"heart.svg", "star.svg"});
    std::ofstream(icons / "star.svg", std::ios::app) << "\n";
    EXPECT_FALSE(Transfers().CopyExplorerSelectionFromMcp(&paths, &error));
    EXPECT_EQ(error.utf8_string(), std::string() + "A selected SVG changed before it could be copied.");
    ASSERT_TRUE(Model().Refresh());
    WaitForRescan();
    Select({"heart.svg", "star.svg"});
    ASSERT_TRUE(Transfers().CopyExplorerSelectionFromMcp(&paths, &error)) << error.utf8_string();
    EXPECT_EQ(paths.size(), 2u);
    EXPECT_EQ(Status(), " 2 SVG files copied to the clipboard.");
    EXPECT_TRUE(Enabled(sw::kCommandPaste)) << "at once, before the clipboard's notice";
    EXPECT_TRUE(services->shown.empty());
}

// ---- drops ----

// Runs a drag of the real pointer from `from` to `to` (screen points) in a
// shell beside the window: the drag loop runs inside this thread's event
// handling, so the steps after the press wait on files the window's timer
// writes when the drag has started and when the pointer is over the target.
class PointerDrag {
public:
    // `letGoWithTheButton`: the keys are let go at once after the button,
    // before the drop has arrived.
    PointerDrag(const fs::path& folder, wxPoint from, wxPoint to, const std::string& keys = {},
                bool letGoWithTheButton = false)
        : m_started(folder / "drag-started"), m_over(folder / "drag-over"), m_ended(folder / "drag-ended")
    {
        fs::remove(m_started);
        fs::remove(m_over);
        fs::remove(m_ended);
        std::ostringstream script;
        const auto move = [&](wxPoint p) { script << "xdotool mousemove " << p.x << ' ' << p.y << "; "; };
        move(from);
        script << "xdotool mousedown 1; ";
        for (int i = 1; i <= 4; ++i)
            move(from + wxPoint(4 * i, 4 * i));
        script << "n=0; until [ -e '" << m_started.string()
               << "' ] || [ $n -gt 200 ]; do n=$((n+1)); xdotool mousemove_relative 1 0; sleep 0.05; done; ";
        if (!keys.empty())
            script << "xdotool keydown " << keys << "; ";
        for (int i = 1; i <= 8; ++i)
            move(from + wxPoint((to.x - from.x) * i / 8, (to.y - from.y) * i / 8));
        script << "n=0; until [ -e '" << m_over.string()
               << "' ] || [ $n -gt 200 ]; do n=$((n+1)); xdotool mousemove_relative -- 1 0; sleep 0.05; "
                  "xdotool mousemove_relative -- -1 0; done; ";
        if (letGoWithTheButton) {
            script << "xdotool mouseup 1 keyup " << keys << "; ";
        } else {
            script << "xdotool mouseup 1; ";
        }
        if (!keys.empty() && !letGoWithTheButton) {
            // The drop reads the keys when it arrives: they are let go
            // once the drag has ended.
            script << "n=0; until [ -e '" << m_ended.string()
                   << "' ] || [ $n -gt 200 ]; do n=$((n+1)); sleep 0.05; done; ";
            script << "xdotool keyup " << keys << "; ";
        }
        m_script = script.str();
    }
    // Runs it; `started` and `over` are asked on every tick of a timer.
    bool Run(const std::function<bool()>& started, const std::function<bool()>& over,
             const std::function<void()>& atOver = {})
    {
        wxTimer watch;
        bool shotTaken = false;
        watch.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (!fs::exists(m_started) && started())
                std::ofstream(m_started) << "1";
            if (fs::exists(m_started) && !fs::exists(m_over) && over()) {
                if (atOver && !shotTaken) {
                    shotTaken = true;
                    atOver();
                }
                std::ofstream(m_over) << "1";
            }
            if (fs::exists(m_over) && !fs::exists(m_ended) && !started())
                std::ofstream(m_ended) << "1";
        });
        watch.Start(30);
        const bool ran = real_input::RunWhilePumping(m_script, 30000);
        watch.Stop();
        real_input::Drain();
        return ran && fs::exists(m_over);
    }

private:
    fs::path m_started;
    fs::path m_over;
    fs::path m_ended;
    std::string m_script;
};

wxPoint CellCentre(sw::IconExplorerThumbnailGrid* grid, const std::string& name)
{
    for (std::uint64_t i = 0; i < grid->Entries().size(); ++i)
        if (fs::path(grid->Entries()[i].id.path).filename() == name) {
            grid->EnsureVisible(i);
            real_input::Drain();
            const wxRect cell = grid->CellRect(i);
            return grid->ClientToScreen(wxPoint(cell.x + cell.width / 2, cell.y + cell.height / 3));
        }
    ADD_FAILURE() << name << " is not on screen";
    return {};
}

TEST_F(ExplorerTransferTest, FiveIconsDraggedOntoASubFolderMoveThereAndLeaveTheGrid)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    const std::vector<std::string> five = {"bell.svg", "camera.svg", "circle.svg", "cloud.svg", "heart.svg"};
    Select(five);
    ASSERT_TRUE(real_input::Activate(frame));
    wxBitmap image;
    Grid()->SetDragImageObserver([&](const wxBitmap& picture) { image = picture; });
    PointerDrag drag(root, CellCentre(Grid(), "bell.svg"), CellCentre(Grid(), "sub"));
    const bool done = drag.Run([&] { return Grid()->IsDragInProgress(); },
                               [&] {
                                   const auto& lit = Grid()->DropHighlightEntry();
                                   return lit && fs::path(lit->path).filename() == "sub";
                               },
                               [&] {
                                   EXPECT_EQ(Status(), " Move 5 icons to sub");
                                   // The card picture under the pointer is a window of its own.
                                   real_input::Drain();
                                   wx_gui_test::KeepWindowShot(frame, wxS("drag-over-sub-folder"));
                                   // It shows the cards, outlined in grey, not an empty
                                   // square.
                                   const wxPoint pointer = wxGetMousePosition();
                                   EXPECT_TRUE(real_input::PumpUntil([&] {
                                       wxImage around;
                                       if (!wx_gui_test::ReadScreenArea(
                                               wxRect(pointer - wxPoint(60, 60), wxSize(120, 120)), around))
                                           return false;
                                       int outline = 0;
                                       for (int y = 0; y < around.GetHeight(); ++y)
                                           for (int x = 0; x < around.GetWidth(); ++x)
                                               outline += std::abs(around.GetRed(x, y) - 90) < 4 &&
                                                          std::abs(around.GetGreen(x, y) - 90) < 4 &&
                                                          std::abs(around.GetBlue(x, y) - 90) < 4;
                                       return outline > 150;
                                   })) << "the drag picture shows no cards";
                               });
    ASSERT_TRUE(done) << "the drag never reached the folder tile";
    ASSERT_TRUE(image.IsOk());
    wx_gui_test::KeepShot(image, wxS("drag-image-five"));
    EXPECT_TRUE(real_input::PumpUntil([&] { return Status() == " 5 icons moved"; }, 5000)) << Status().utf8_string();
    for (const std::string& name : five) {
        EXPECT_TRUE(fs::exists(icons / "sub" / name)) << name;
        EXPECT_FALSE(fs::exists(icons / name)) << name;
    }
    WaitForRescan();
    EXPECT_TRUE(real_input::PumpUntil(
        [&] {
            const auto& entries = frame->Explorer().Presentation().entries;
            return std::none_of(entries.begin(), entries.end(), [](const sw::IconExplorerEntry& entry) {
                return fs::path(entry.id.path).filename() == "heart.svg";
            });
        },
        5000))
        << "the moved icons are still in the grid";
    EXPECT_FALSE(Transfers().HasDragNavigationSession());
}

TEST_F(ExplorerTransferTest, AFileWhoseNameIsNotUtf8IsDraggedOntoASubFolderByItsOwnBytes)
{
    const std::string name = "bad\xff.svg";
    fs::copy_file(icons / "heart.svg", icons / name);
    const std::string before = ReadFile(icons / name);
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({name});
    ASSERT_TRUE(real_input::Activate(frame));
    PointerDrag drag(root, CellCentre(Grid(), name), CellCentre(Grid(), "sub"));
    const bool done = drag.Run([&] { return Grid()->IsDragInProgress(); },
                               [&] {
                                   const auto& lit = Grid()->DropHighlightEntry();
                                   return lit && fs::path(lit->path).filename() == "sub";
                               });
    ASSERT_TRUE(done) << "the drag never started or never reached the folder tile";
    EXPECT_TRUE(real_input::PumpUntil(
        [&] { return fs::exists(icons / "sub" / name) && !fs::exists(icons / name); }, 5000))
        << Status().utf8_string();
    EXPECT_EQ(ReadFile(icons / "sub" / name), before);
    EXPECT_TRUE(services->shown.empty());
}

TEST_F(ExplorerTransferTest, OverTheirOwnFolderWithoutAModifierNothingIsDone)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"bell.svg", "camera.svg"});
    ASSERT_TRUE(real_input::Activate(frame));
    const std::vector<std::string> before = Listed(icons);
    PointerDrag drag(root, CellCentre(Grid(), "bell.svg"), CellCentre(Grid(), "moon.svg"));
    EXPECT_TRUE(drag.Run([&] { return Grid()->IsDragInProgress(); },
                         [&] { return Status() == " Cannot move files into the same folder"; }))
        << Status().utf8_string();
    EXPECT_TRUE(real_input::PumpUntil([&] { return !Grid()->IsDragInProgress(); }));
    EXPECT_EQ(Listed(icons), before) << "nothing was done";
    EXPECT_TRUE(services->shown.empty());
}

TEST_F(ExplorerTransferTest, OverTheirOwnFolderCtrlDuplicatesThem)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"bell.svg", "camera.svg"});
    ASSERT_TRUE(real_input::Activate(frame));
    PointerDrag drag(root, CellCentre(Grid(), "bell.svg"), CellCentre(Grid(), "moon.svg"), "ctrl");
    EXPECT_TRUE(
        drag.Run([&] { return Grid()->IsDragInProgress(); }, [&] { return Status() == " Duplicate 2 icons here"; }))
        << "the drag never showed the duplicate: " << Status().utf8_string();
    EXPECT_TRUE(real_input::PumpUntil([&] { return Status() == " 2 icons duplicated"; }, 5000)) << Status().utf8_string();
    EXPECT_TRUE(fs::exists(icons / "bell-copy.svg"));
    EXPECT_TRUE(fs::exists(icons / "camera-copy.svg"));
}

// A key let go with the button, after the last hover showed its operation:
// the drop does what the status bar said (a copy), not what the keys say by
// the time the drop arrives (a move).
TEST_F(ExplorerTransferTest, ADropDoesTheOperationTheStatusBarLastShowed)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"bell.svg", "camera.svg"});
    ASSERT_TRUE(real_input::Activate(frame));
    PointerDrag drag(root, CellCentre(Grid(), "bell.svg"), CellCentre(Grid(), "sub"), "ctrl", true);
    EXPECT_TRUE(drag.Run([&] { return Grid()->IsDragInProgress(); }, [&] { return Status() == " Copy 2 icons to sub"; }))
        << "the drag never showed the copy: " << Status().utf8_string();
    EXPECT_TRUE(real_input::PumpUntil([&] { return Status() == " 2 icons copied"; }, 5000)) << Status().utf8_string();
    for (const char* name : {"bell.svg", "camera.svg"}) {
        EXPECT_TRUE(fs::exists(icons / "sub" / name)) << name;
        EXPECT_TRUE(fs::exists(icons / name)) << name;
    }
}

TEST_F(ExplorerTransferTest, ConflictsAreAskedAboutAndSkipLeavesThemOut)
{
    // Two of the three names are taken in the sub-folder.
    fs::copy_file(kLucide / "bell.svg", icons / "sub" / "bell.svg");
    fs::copy_file(kLucide / "star.svg", icons / "sub" / "camera.svg");
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"bell.svg", "camera.svg", "cloud.svg"});
    ASSERT_TRUE(real_input::Activate(frame));
    bool answered = false;
    services->beforeAnswer = [] {};
    wxTimer box;
    box.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<qvMessageBoxDialog*>(window);
                dialog && dialog->IsShown() && dialog->IsModal() && !answered) {
                answered = true;
                box.Stop();
                real_input::Drain();
                wx_gui_test::KeepWindowShot(dialog, wxS("drop-name-conflict"));
                // Skip, clicked as a hand would.
                if (wxWindow* skip = dialog->FindWindow(wxID_NO)) {
                    real_input::Run({"timeout", "2", "xdotool",
                                     real_input::UnderWindowManager() ? "windowactivate" : "windowfocus", "--sync",
                                     real_input::XWindowOf(dialog)});
                    real_input::Click(skip, wxPoint(skip->GetClientSize().x / 2, skip->GetClientSize().y / 2));
                }
                if (dialog->IsModal()) {
                    ADD_FAILURE() << "Skip did not end the question";
                    dialog->EndModal(wxID_NO);
                }
                return;
            }
    });
    box.Start(50);
    PointerDrag drag(root, CellCentre(Grid(), "bell.svg"), CellCentre(Grid(), "sub"));
    drag.Run([&] { return Grid()->IsDragInProgress(); },
             [&] {
                 const auto& lit = Grid()->DropHighlightEntry();
                 return lit && fs::path(lit->path).filename() == "sub";
             });
    EXPECT_TRUE(real_input::PumpUntil([&] { return answered && !Status().StartsWith(" Move"); }, 8000));
    box.Stop();
    ASSERT_TRUE(answered) << "no conflict question";
    ASSERT_FALSE(services->shown.empty());
    EXPECT_EQ(services->shown.front().message.utf8_string(), std::string() + "2 destination filenames already exist.");
    EXPECT_EQ(Status(), " 1 icon moved; 2 items skipped");
    EXPECT_TRUE(fs::exists(icons / "sub" / "cloud.svg"));
    EXPECT_TRUE(fs::exists(icons / "bell.svg")) << "a skipped file stays";
    EXPECT_EQ(ReadFile(icons / "sub" / "camera.svg"), ReadFile(kLucide / "star.svg"));
}

TEST_F(ExplorerTransferTest, AFileOpenInAnEditorIsNotMoved)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    // The file is this window's document: the drag offers copy only and a
    // move asked for with Shift is refused with the warning.
    frame->Documents().OpenDocument(wxString::FromUTF8((icons / "heart.svg").string()));
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"heart.svg"});
    const std::optional<sw::IconExplorerDragPayload> payload =
        Transfers().BuildExplorerDragPayload(frame->Explorer().Presentation().selectedIds.front());
    ASSERT_TRUE(payload);
    EXPECT_TRUE(payload->items.front().openInEditor);
    sw::IconExplorerDropTarget target = Grid()->DropTargetAt(Grid()->ScreenToClient(CellCentre(Grid(), "sub")));
    ASSERT_EQ(target.kind, 1);
    EXPECT_FALSE(Transfers().PerformExplorerDrop(target, *payload, sw::IconExplorerDragModifier::Shift));
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].message,
              "heart.svg is open in a Shapewright Editor and cannot be moved. Use Copy instead.");
    EXPECT_EQ(services->shown[0].style & wxICON_WARNING, wxICON_WARNING);
    EXPECT_TRUE(fs::exists(icons / "heart.svg"));
}

TEST_F(ExplorerTransferTest, IconsDroppedOnTheCanvasBecomeGroupsThatOneUndoRemoves)
{
    // A second window beside this one shows the editor; the window manager
    // may take its time to resize this one, and the grid lays out after it.
    frame->SetSize(wxRect(0, 0, 700, 700));
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->GetSize() == wxSize(700, 700); }, 3000));
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    const fs::path target = root / "target.svg";
    std::ofstream(target) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 "
                             "24\"><rect id=\"star\" width=\"4\" height=\"4\"/></svg>\n";
    sw::MainFrame* editor = OpenWindow(target, wxPoint(720, 0), wxSize(560, 700));
    others.push_back(editor);
    // A window manager places a new window where it likes; it goes where
    // it is asked once shown.
    editor->Move(720, 0);
    ASSERT_TRUE(real_input::PumpUntil(
        [&] {
            return editor->GetScreenRect().GetLeft() >= 700 && !frame->GetScreenRect().Intersects(editor->GetScreenRect());
        },
        3000))
        << "the two windows overlap";
    Select({"heart.svg", "star.svg", "sun.svg"});
    ASSERT_TRUE(real_input::Activate(frame));
    sw::CommandHistory& history = editor->Tools().History();
    const std::size_t steps = history.UndoCount();
    wxWindow* canvas = editor->GetCanvas();
    const wxPoint drop = canvas->ClientToScreen(wxPoint(canvas->GetClientSize().x / 2, canvas->GetClientSize().y / 2));
    PointerDrag drag(root, CellCentre(Grid(), "heart.svg"), drop);
    bool dragged = false;
    ASSERT_TRUE(drag.Run([&] { return dragged = dragged || Grid()->IsDragInProgress(); },
                         [&] { return canvas->GetScreenRect().Contains(wxGetMousePosition()); }))
        << (dragged ? "the pointer never reached the canvas" : "no drag started");
    ASSERT_TRUE(real_input::PumpUntil([&] { return history.UndoCount() == steps + 1; }, 8000))
        << "the drop made no undo step: "
        << (services->shown.empty() ? std::string("no message") : services->shown.back().message.utf8_string());
    const auto ids = [&] {
        std::vector<std::string> found;
        for (const char* id : {"heart", "star 2", "sun"})
            if (editor->ActiveDocument()->GetElementModel()->getElementById(id))
                found.push_back(id);
        return found;
    };
    // "star" is taken by the rectangle: the group takes "star 2".
    EXPECT_EQ(ids(), (std::vector<std::string>{"heart", "star 2", "sun"}));
    EXPECT_EQ(editor->GetStatusBar()->GetStatusText(0), " 3 SVG files imported");
    history.Undo();
    real_input::Pump(50);
    EXPECT_TRUE(ids().empty());
}

TEST_F(ExplorerTransferTest, EditorDropsWaitForTheDragToEndAndSkipFilesThatChanged)
{
    ASSERT_NO_FATAL_FAILURE(ShowFolder(icons));
    Select({"heart.svg", "star.svg"});
    const std::optional<sw::IconExplorerDragPayload> payload =
        Transfers().BuildExplorerDragPayload(frame->Explorer().Presentation().selectedIds.front());
    ASSERT_TRUE(payload);
    frame->Workspaces().SwitchToEditor();
    real_input::Pump(50);
    sw::CommandHistory& history = frame->Tools().History();
    const std::size_t steps = history.UndoCount();
    // A second drop released before the first one's work ran is refused.
    ASSERT_TRUE(Transfers().DispatchEditorDrop(*payload));
    EXPECT_FALSE(Transfers().DispatchEditorDrop(*payload));
    // Changed after the drag started: skipped, named, the other imported.
    std::ofstream(icons / "star.svg", std::ios::app) << "\n";
    ASSERT_TRUE(real_input::PumpUntil([&] { return !Transfers().IsEditorDropPending(); }, 3000));
    real_input::Pump(50);
    EXPECT_EQ(history.UndoCount(), steps + 1);
    ASSERT_EQ(services->shown.size(), 1u);
    EXPECT_EQ(services->shown[0].message,
              "1 dropped item was skipped because it was unsupported, malformed, or changed.\nstar.svg");
    EXPECT_EQ(services->shown[0].style & wxICON_WARNING, wxICON_WARNING);
    EXPECT_TRUE(static_cast<bool>(frame->ActiveDocument()->GetElementModel()->getElementById("heart")));
}

}  // namespace explorer_transfer_test
