// The main window with the Styles panel installed over a scratch Styles
// folder and settings file, every box and prompt answered by the test, and
// helpers that write libraries and reach the panel's gallery with real input.
#pragma once

#include <gtest/gtest.h>

#include <spawn.h>
#include <signal.h>
#include <sys/wait.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <optional>

#include <wx/fileconf.h>
#include <wx/scrolwin.h>

#include "commands/history/CommandHistory.h"
#include "editor/frame/frame_fixture.h"
#include "editor/panels/ColorPalettesPane.h"
#include "editor/panels/ElementListPanel.h"
#include "styles/library/LibraryFile.h"
#include "styles/ui/StylesPanel.h"
#include "styles_wait_support.h"
#include "ui/InterfacePalette.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

// Gives the Styles panel tests a main window with the panel in it, a scratch folder for libraries
// and settings, and scripted answers in place of boxes, prompts and file choosers. SetUp() only
// installs the factory that makes the panel; the panel comes into being in Open(), so a test
// writes its libraries first and opens the window afterwards. Scripted() takes answers from queues
// and records the boxes and prompts it was asked. Further helpers read the panel and the document
// back as plain values. LockHolder works apart from the fixture and holds a file lock from another
// process.
extern char** environ;

namespace styles_test {

namespace fs = std::filesystem;

// One message box as the panel asked for it; style holds the wx flags, which also decide the
// default answer.
struct ShownBox {
    wxString caption;
    wxString message;
    long style = 0;
};

struct Prompt {
    wxString caption;
    wxString defaultText;
};

inline swstyles::ElementStyle SolidStyle(const std::string& key, const std::string& name, const std::string& colour)
{
    swstyles::ElementStyle style;
    style.key = key;
    style.name = name;
    style.fill.kind = swstyles::PaintKind::Solid;
    style.fill.color = colour;
    return style;
}

class StylesPanelFixture : public frame_test::MainFrameFixture {
protected:
    fs::path scratch, stylesFolder;
    // The panel gets this as a plain pointer, so it has to live until the window is gone;
    // TearDown() resets it after the base class has finished.
    std::unique_ptr<wxFileConfig> config;
    // Belongs to the window it sits in. Null until Open() has succeeded.
    swstylesui::StylesPanel* panel = nullptr;
    // Answers in order; a box with none left gets No (or OK), a prompt Cancel.
    std::deque<int> boxAnswers;
    // An entry without a value is a deliberate Cancel. It lets a test cancel one prompt and still
    // answer a later one.
    std::deque<std::optional<wxString>> promptAnswers;
    std::vector<ShownBox> boxes;
    std::vector<Prompt> prompts;
    // The button labels of boxes that name their own.
    std::vector<std::pair<wxString, wxString>> boxLabels;
    wxString importPath, exportPath;
    std::vector<wxString> openedFolders;

    void SetUp() override
    {
        scratch = fs::temp_directory_path() /
                  ("sw-styles-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(scratch);
        fs::create_directories(scratch);
        // Only a path at this point. The folder is not created here, so a test can also start
        // without one.
        stylesFolder = scratch / "Styles";
        // The explicit local file keeps the settings in the scratch folder, away from those of the
        // user running the tests.
        config = std::make_unique<wxFileConfig>(wxS("Shapewright"), wxS("Quorvel"),
                                                wxString::FromUTF8((scratch / "settings.conf").string()), wxString(),
                                                wxCONFIG_USE_LOCAL_FILE);
        // The lambda holds the fixture and reads its members when the window is built, not now. It
        // must not outlast the fixture, so TearDown() uninstalls it.
        sw::InstallStylesPanelFactory([this](wxWindow* parent, sw::MainFrame& owner) {
            swstylesui::StylesPanelOptions options;
            options.stylesFolder = stylesFolder;
            options.config = config.get();
            options.interaction = Scripted();
            auto* made = new swstylesui::StylesPanel(parent, &owner, std::move(options));
            // One object fills both parts, so Open() can get the panel back by casting what the
            // frame returns.
            return sw::StylesPanelParts{made, made};
        });
    }
    // Builds the window once the test has laid out its Styles folder.
    void Open(const std::string& svg = kIcon, bool dark = false)
    {
        // The icon has to be on disk before the window is made, because the window opens it at
        // startup.
        WriteIconFile("sw-styles-", svg);
        if (dark) {
            // As the program starts in the dark appearance: the toolkit's
            // theme and the window's colours both.
            modal_test::UseAppearance(sw::kAppearanceDark);
            sw::MainFrameOptions options;
            options.startupFile = wxString::FromUTF8(file.string());
            options.darkAppearance = true;
            frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
            frame->SetSize(1100, 860);
            frame->Show();
            WaitShown(frame, wxSize(1100, 860));
            CatchUp(30);
            ASSERT_NE(frame->ActiveDocument(), nullptr);
        } else {
            // A fatal failure inside OpenFrame() would only return from that function; the macro
            // makes Open() stop too. A test that must not go on after a failed Open() has to wrap
            // the call in the same way.
            ASSERT_NO_FATAL_FAILURE(OpenFrame(1100, 860));
        }
        panel = dynamic_cast<swstylesui::StylesPanel*>(frame->StylesPanel());
        ASSERT_NE(panel, nullptr);
        // Climbs from the panel to the palettes pane around it and has that pane select a page.
        // Without such an ancestor the loop simply runs out.
        for (wxWindow* at = panel->GetParent(); at; at = at->GetParent())
            if (auto* pane = dynamic_cast<sw::ColorPalettesPane*>(at)) {
                pane->SelectPage(2, false);
                break;
            }
        // Activation is asked for only where real input exists; elsewhere the window still opens
        // for tests that do without it.
        if (real_input::Available()) {
            ASSERT_TRUE(real_input::Activate(frame));
        }
        CatchUp();
    }
    void TearDown() override
    {
        // The base class goes first, while the factory, settings and folder still exist. The
        // appearance, palette and factory are set through free functions and not held by the
        // fixture, so they are put back here or the next test would inherit them. The light
        // appearance is restored even if the test never left it.
        MainFrameFixture::TearDown();
        modal_test::UseAppearance(sw::kAppearanceLight);
        sw::ResetInterfacePalette();
        sw::InstallStylesPanelFactory(nullptr);
        config.reset();
        fs::remove_all(scratch);
    }

    swstylesui::StylesInteraction Scripted()
    {
        swstylesui::StylesInteraction interaction;
        interaction.messageBox = [this](wxWindow*, const wxString& message, long style, const wxString& caption) {
            // Recorded before an answer is looked for, so a box the test did not expect shows up
            // in the list as well.
            boxes.push_back({caption, message, style});
            if (!boxAnswers.empty()) {
                const int answer = boxAnswers.front();
                boxAnswers.pop_front();
                return answer;
            }
            // An unexpected question is declined: No when the box has Yes and No, OK when it only
            // informs.
            return (style & wxYES_NO) ? wxNO : wxOK;
        };
        interaction.textEntry = [this](wxWindow*, const wxString& caption, const wxString& defaultText,
                                       wxString& text) {
            prompts.push_back({caption, defaultText});
            if (promptAnswers.empty())
                return false;
            const std::optional<wxString> answer = promptAnswers.front();
            promptAnswers.pop_front();
            // The entry has already left the queue, so the next prompt gets the next answer. The
            // text argument is left alone on a Cancel.
            if (!answer)
                return false;
            text = *answer;
            return true;
        };
        // Holds its own copy of the message box function, since interaction is a local that ends
        // with this call. Labelled boxes thus use up the same answers and are recorded in boxes
        // too. boxLabels gets an entry for labelled boxes alone, so its indexes need not match
        // those of boxes.
        interaction.labelledBox = [this, boxAnswer = interaction.messageBox](
                                      wxWindow* parent, const wxString& message, long style, const wxString& caption,
                                      const wxString& yesLabel, const wxString& noLabel) {
            boxLabels.push_back({yesLabel, noLabel});
            return boxAnswer(parent, message, style, caption);
        };
        // The paths are read at the moment of the call, so a test can set them after the window is
        // open. They start out empty.
        interaction.chooseImportFile = [this](wxWindow*) { return importPath; };
        interaction.chooseExportFile = [this](wxWindow*, const wxString&) { return exportPath; };
        // Notes the folder and reports success without opening anything.
        interaction.openFolder = [this](const wxString& folder) {
            openedFolders.push_back(folder);
            return true;
        };
        return interaction;
    }

    // Two shapes for Select() and Element(): "r1" with fill and stroke, "c1" with a fill and no
    // stroke attribute.
    static inline const std::string kIcon =
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"40\" height=\"40\" viewBox=\"0 0 40 40\">"
        "<rect id=\"r1\" x=\"2\" y=\"2\" width=\"16\" height=\"16\" fill=\"#FF0000\" stroke=\"#000000\"/>"
        "<circle id=\"c1\" cx=\"30\" cy=\"30\" r=\"8\" fill=\"#00AA00\"/></svg>";

    // Goes through the same store functions as the library code, so the file has the real format.
    // It needs no window and can run before Open(). A failed write is reported but does not end
    // the test.
    swstyles::StoredLibrary WriteLibrary(const std::string& id, const std::string& name,
                                         const std::vector<swstyles::ElementStyle>& styles)
    {
        swstyles::StyleLibrary library;
        library.id = id;
        library.name = name;
        library.styles = styles;
        swstyles::StoredLibrary stored;
        swstyles::Diagnostic diagnostic;
        EXPECT_TRUE(swstyles::CreateLibrary(swstyles::StyleLibraryStore(stylesFolder), library, stored, diagnostic))
            << diagnostic.message;
        return stored;
    }
    // Keys are numbered from k1 in the order of the names. The six colours repeat, so a seventh
    // style has the same fill as the first.
    static std::vector<swstyles::ElementStyle> Styles(const std::vector<std::string>& names)
    {
        static const char* colours[] = {"#FF0000", "#00AA00", "#0000FF", "#FFAA00", "#AA00AA", "#00AAAA"};
        std::vector<swstyles::ElementStyle> styles;
        for (std::size_t i = 0; i < names.size(); ++i)
            styles.push_back(SolidStyle("k" + std::to_string(i + 1), names[i], colours[i % 6]));
        return styles;
    }
    static std::string ReadFile(const fs::path& path)
    {
        // Binary mode, so that contents can be compared byte for byte. A file that cannot be
        // opened reads as an empty string.
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // Follows the library's own order. The result is empty both for a library without styles and
    // when no library is current.
    std::vector<std::string> ShownNames() const
    {
        std::vector<std::string> names;
        if (const swstyles::StyleLibrary* library = panel->CurrentLibrary())
            for (const auto& style : library->styles)
                names.push_back(style.name);
        return names;
    }
    std::vector<std::string> ShownKeys() const
    {
        std::vector<std::string> keys;
        if (const swstyles::StyleLibrary* library = panel->CurrentLibrary())
            for (const auto& style : library->styles)
                keys.push_back(style.key);
        return keys;
    }
    // Looked up afresh on each call, so no pointer into the document is kept between steps.
    wxlunasvg::SVGElement* Element(const char* id)
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id).element();
    }
    // Replaces the selection instead of adding to it, and an empty list therefore clears it. The
    // frame is refreshed in either case.
    void Select(const std::vector<const char*>& ids)
    {
        frame->Layers().List()->DeselectAll();
        std::vector<wxlunasvg::SVGElement*> elements;
        for (const char* id : ids)
            elements.push_back(Element(id));
        if (!elements.empty())
            frame->Layers().List()->SelectElements(elements);
        frame->RefreshSelectionInfo();
        CatchUp();
    }
    std::size_t UndoSteps() { return frame->Tools().History().UndoCount(); }
    wxPoint CellCentre(int index) const
    {
        const wxRect cell = panel->GalleryCellRect(index);
        // The cell rectangle is in the gallery's unscrolled coordinates; the conversion makes it
        // relative to the visible window, still not to the screen. With the gallery scrolled down
        // by 200, a cell at y = 300 and 80 high gives 100 + 40 = 140.
        return panel->Gallery()->CalcScrolledPosition(cell.GetPosition()) + wxPoint(cell.width / 2, cell.height / 2);
    }
    void Shot(const wxString& name)
    {
        CatchUp();
        wx_gui_test::KeepWindowShot(frame, name);
    }
};

// Another process holding the Styles folder's lock, as a second editor
// writing a library would.
class LockHolder {
public:
    explicit LockHolder(const fs::path& lockFile)
    {
        // Kept in a variable because argv stores only a pointer to its characters.
        const std::string path = lockFile.string();
        // With -o the command does not inherit the lock, so flock alone holds it and it ends with
        // flock. The sleep limits the hold to 30 seconds if nobody releases it.
        const char* argv[] = {"flock", "-o", path.c_str(), "sleep", "30", nullptr};
        // A group of its own, so that the release ends the sleep as well.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        // Zero makes the child the leader of a new group whose number is its own pid, which is
        // what lets Release() signal flock and sleep together.
        posix_spawnattr_setpgroup(&attributes, 0);
        // Returns an error number instead of setting errno. On failure m_pid is -1, which makes
        // the wait below and Release() do nothing.
        if (posix_spawnp(&m_pid, "flock", nullptr, &attributes, const_cast<char**>(argv), environ) != 0)
            m_pid = -1;
        posix_spawnattr_destroy(&attributes);
        // The lock is taken once flock runs its command.
        for (int i = 0; i < 200 && m_pid > 0 && !Held(lockFile); ++i)
            wxMilliSleep(10);
    }
    // Releases the lock even when a test ends early on a failed assertion.
    ~LockHolder() { Release(); }
    void Release()
    {
        // Makes a second call harmless. The check also matters because m_pid = -1 would turn the
        // negated pid into 1, a different process altogether.
        if (m_pid > 0) {
            ::kill(-m_pid, SIGTERM);
            // Waiting reaps the child and means that flock has ended, and its lock with it, when
            // Release() returns.
            int status = 0;
            ::waitpid(m_pid, &status, 0);
            m_pid = -1;
        }
    }
    // Tells that the process was started, not that it got the lock: the constructor stops polling
    // after 200 tries and reports nothing.
    bool Started() const { return m_pid > 0; }

private:
    // Tries the lock without blocking and runs a command that does nothing. A zero status means
    // the lock was free, and it is given back at once. Any other status counts as held, including
    // the initial -1 if the run never sets it.
    static bool Held(const fs::path& lockFile)
    {
        std::string out;
        int status = -1;
        real_input::Run({"flock", "-n", lockFile.string(), "true"}, &status);
        return status != 0;
    }
    pid_t m_pid = -1;
};

}  // namespace styles_test
