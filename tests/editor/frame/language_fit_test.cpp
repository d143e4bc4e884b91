// The editor's windows in a translated language on a 1280 x 720 screen under
// a window manager: the main window (the icon editor and the Explorer), every
// page of the Preferences sheet, Export to Bitmap and three of the
// Explorer's batch dialogs. No text is cut (a label, button or check box
// narrower than its text, a status field shortened with an ellipsis), no
// control lies over a sibling or beyond the window it is in, and no window
// is larger than the screen. The language comes from SW_FIT_LANGUAGE: a
// folder name of the built catalogues, or "widest" for the language whose
// texts are widest in the interface font, measured here over every editor
// catalogue of the tree. Screenshots: <window>-<language>.png. Registered as
// the "language-fit-1280x720" entries. In every language, a right-to-left
// one included, values that are code or numbers (the viewBox, an SVG ID, the
// path's coordinates in the control bar) read left to right.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <wx/dialog.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/propdlg.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "app/EditorServices.h"
#include "app/languages/InterfaceLanguages.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/placement/ElementLibraryController.h"
#include "editor/panels/ElementLibraryPopup.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerController.h"
#include "editor/controlbar/ControlBar.h"
#include "frame_wx_app.h"
#include "platform/ui/AccessibleWindow.h"
#include "platform/ui/InterfaceDirection.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WindowFit.h"

namespace language_fit_test {

namespace fs = std::filesystem;

constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" id=\"icon-1\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M4 4h10v10H4z\" fill=\"#3366cc\" stroke=\"#000\"/></svg>\n";

// Where the toolkit drew the first and the last character of the text of a
// label or a single-line field, in the order the text is stored (x of each
// character's leading edge, in Pango units). False when the window is
// neither, or GTK is not in the process.
bool StoredEndsDrawnAt(wxWindow* window, int& first, int& last)
{
    struct Rectangle {
        int x, y, width, height;
    };
    using Layout = void* (*)(void*);
    using Text = const char* (*)(void*);
    using Position = void (*)(void*, int, Rectangle*);
    using IsA = int (*)(void*, unsigned long);
    using TypeOf = unsigned long (*)();
    const auto labelLayout = reinterpret_cast<Layout>(::dlsym(RTLD_DEFAULT, "gtk_label_get_layout"));
    const auto entryLayout = reinterpret_cast<Layout>(::dlsym(RTLD_DEFAULT, "gtk_entry_get_layout"));
    const auto layoutText = reinterpret_cast<Text>(::dlsym(RTLD_DEFAULT, "pango_layout_get_text"));
    const auto position = reinterpret_cast<Position>(::dlsym(RTLD_DEFAULT, "pango_layout_index_to_pos"));
    const auto isA = reinterpret_cast<IsA>(::dlsym(RTLD_DEFAULT, "g_type_check_instance_is_a"));
    const auto labelType = reinterpret_cast<TypeOf>(::dlsym(RTLD_DEFAULT, "gtk_label_get_type"));
    const auto entryType = reinterpret_cast<TypeOf>(::dlsym(RTLD_DEFAULT, "gtk_entry_get_type"));
    if (!labelLayout || !entryLayout || !layoutText || !position || !isA || !labelType || !entryType || !window)
        return false;
    void* widget = window->GetHandle();
    void* layout = nullptr;
    if (widget && isA(widget, labelType()))
        layout = labelLayout(widget);
    else if (widget && isA(widget, entryType()))
        layout = entryLayout(widget);
    if (!layout)
        return false;
    const std::string text = layoutText(layout);
    if (text.size() < 2)
        return false;
    std::size_t lastStart = text.size() - 1;
    while (lastStart > 0 && (static_cast<unsigned char>(text[lastStart]) & 0xC0) == 0x80)
        --lastStart;
    Rectangle at{};
    position(layout, 0, &at);
    first = at.x;
    position(layout, static_cast<int>(lastStart), &at);
    last = at.x;
    return true;
}

// The window under `top` that shows exactly `text`.
wxWindow* ShowingText(wxWindow* top, const wxString& text)
{
    for (wxWindow* child : top->GetChildren()) {
        if (auto* label = wxDynamicCast(child, wxStaticText); label && label->GetLabel() == text)
            return label;
        if (auto* field = wxDynamicCast(child, wxTextCtrl); field && field->GetValue() == text)
            return field;
        if (wxWindow* found = ShowingText(child, text))
            return found;
    }
    return nullptr;
}

// The folder name of the editor catalogue whose texts are widest.
std::string WidestLanguage() { return window_fit::WidestCatalogue(fs::path(SW_SOURCE_DIR) / "src/app/languages/po"); }

// Hands the first top-level window that shows during a command to the
// checker, from the event loop that runs while it is shown.
class ShownWindow : public wxEventFilter {
public:
    ShownWindow() { wxEvtHandler::AddFilter(this); }
    ~ShownWindow() override { wxEvtHandler::RemoveFilter(this); }
    std::function<void(wxTopLevelWindow*)> onShown;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW || !onShown || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        auto* window = wxDynamicCast(event.GetEventObject(), wxDialog);
        if (!window)
            return Event_Skip;
        wxWeakRef<wxTopLevelWindow> weak(window);
        auto call = std::move(onShown);
        onShown = nullptr;
        wxTheApp->CallAfter([weak, call] {
            if (weak && weak->IsShown())
                call(weak.get());
        });
        return Event_Skip;
    }
};

class LanguageFit : public ::testing::Test {
protected:
    fs::path root;
    sw::MainFrame* frame = nullptr;
    std::string language;
    bool servicesInstalled = false;
    bool translated = false;

    void SetUp() override
    {
        // The language the entry names, else the one of the widest texts.
        const char* named = std::getenv("SW_FIT_LANGUAGE");
        const char* wanted = named && *named ? named : "widest";
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        language = std::string(wanted) == "widest" ? WidestLanguage() : std::string(wanted);
        std::printf("language: %s\n", language.c_str());
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(wxString::FromUTF8(language == "cz" ? "cs" : language));
        ASSERT_NE(info, nullptr) << language;
        long identifier = info->Language;
        translated = sw::InitInterfaceLanguage(identifier, sw::TranslationsFolder());
        ASSERT_TRUE(translated) << "no catalogue for " << language << " under " << sw::TranslationsFolder();
        char pattern[] = "/tmp/sw-language-fit.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "icons");
        fs::create_directories(root / "settings");
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (root / "settings").c_str(), 1);
        for (const char* name : {"first.svg", "second.svg"})
            std::ofstream(root / "icons" / name) << kIcon;
        sw::MainFrameOptions options;
        options.startupFile = wxString::FromUTF8((root / "icons" / "first.svg").string());
        options.explorerFolder = wxString::FromUTF8((root / "icons").string());
        sw::InstallEditorServices(nullptr);
        servicesInstalled = true;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->Show();
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return frame->ActiveDocument() != nullptr && frame->IsShownOnScreen(); }, 15000));
        real_input::Drain();
    }
    void TearDown() override
    {
        if (frame) {
            if (qvSvgDocument* document = frame->ActiveDocument())
                document->MarkSaved();
            frame->Destroy();
        }
        wxYield();
        if (servicesInstalled)
            sw::UninstallEditorServices();
        frame_test::DropOwnAutoSaveCopy();
        if (translated)
            sw::ReleaseInterfaceLanguage();
        ::unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    void ShowExplorer()
    {
        frame->Workspaces().SwitchToExplorer();
        ASSERT_TRUE(real_input::PumpUntil(
            [&] {
                sw::ExplorerController& explorer = frame->Explorer();
                return explorer.Model() && !explorer.Model()->IsScanning() &&
                       explorer.Presentation().entries.size() >= 2;
            },
            15000));
        std::vector<std::string> keys;
        for (const char* name : {"first.svg", "second.svg"})
            keys.push_back(sw::MakeExplorerPathKey((root / "icons" / name).string()));
        ASSERT_TRUE(frame->Explorer().Model()->SelectPaths(keys));
        real_input::Drain();
    }

    // Waits until the window is on the screen in the layout the program
    // gave it, then checks it and keeps the whole screen.
    void Check(wxTopLevelWindow* window, const std::string& name)
    {
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return modal_test::IsViewable(window) && real_input::ToolkitHasTheLayout(window); }, 8000))
            << name << " never showed laid out";
        wx_gui_test::PaintFrames(window);
        for (const wxString& fault : window_fit::FitFaults(window))
            ADD_FAILURE() << name << " in " << language << ": " << fault.utf8_string();
        wxString folder;
        if (wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) && !folder.empty()) {
            wxImage image;
            if (wx_gui_test::ReadScreenArea(wxDisplay(0u).GetGeometry(), image)) {
                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                    wxImage::AddHandler(new wxPNGHandler);
                wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
                EXPECT_TRUE(image.SaveFile(folder + wxS("/") + wxString::FromUTF8(name + "-" + language) + wxS(".png"),
                                           wxBITMAP_TYPE_PNG));
            }
        }
    }

    // Sends the command as its menu item does and runs `inspect` on the
    // dialog it shows, from the dialog's own event loop; the dialog is then
    // closed with the Escape key.
    void InDialogOf(int command, const std::function<void(wxTopLevelWindow*)>& inspect)
    {
        ShownWindow shown;
        bool seen = false;
        wxWeakRef<wxTopLevelWindow> dialog;
        shown.onShown = [&](wxTopLevelWindow* window) {
            seen = true;
            dialog = window;
            inspect(window);
            modal_test::AwaitReady(*window);
            real_input::Key("Escape");
            if (!real_input::PumpUntil([&] { return !dialog || !dialog->IsShown(); }, 3000) && dialog) {
                ADD_FAILURE() << "Escape left the dialog open";
                if (auto* modal = wxDynamicCast(dialog.get(), wxDialog); modal && modal->IsModal())
                    modal->EndModal(wxID_CANCEL);
                else
                    dialog->Hide();
            }
        };
        bool handled = false;
        wxTheApp->CallAfter([&] {
            wxCommandEvent event(wxEVT_MENU, command);
            event.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(event);
            handled = true;
        });
        ASSERT_TRUE(real_input::PumpUntil([&] { return handled && seen && (!dialog || !dialog->IsShown()); }, 30000))
            << "the command showed no dialog, or it stayed open";
        real_input::Drain();
    }
};

namespace {

// What a screen reader would say in English under `top` though the
// language is another: a name or description that is an English text with
// a translation, or the wx name code finds a window by (never meant to be
// spoken: "styles.scope").
void CollectEnglishSpeech(wxWindow* top, std::vector<std::string>& faults)
{
    std::vector<wxWindow*> windows{top};
    for (std::size_t at = 0; at < windows.size(); ++at) {
        wxWindow* window = windows[at];
        for (wxWindow* child : window->GetChildren())
            windows.push_back(child);
        if (!window->IsShownOnScreen())
            continue;
        const wxString spoken = wxString::FromUTF8(swplatform::AccessibleName(*window));
        const wxString said = spoken.empty() ? wxString() : wxString(wxGetTranslation(spoken));
        if (!spoken.empty() && said != spoken)
            faults.push_back("\"" + spoken.utf8_string() + "\" (says " + said.utf8_string() + ")");
        else if (!spoken.empty() && spoken == window->GetName() && !spoken.Contains(wxS(" ")) &&
                 spoken.Contains(wxS(".")))
            faults.push_back("\"" + spoken.utf8_string() + "\" (the window's own name)");
    }
}

}  // namespace

TEST_F(LanguageFit, MainWindowInBothWorkspaces)
{
    frame->SetSize(wxDisplay(0u).GetClientArea());
    Check(frame, "main-window-editor");
    ShowExplorer();
    Check(frame, "main-window-explorer");
}

TEST_F(LanguageFit, EveryPreferencesPage)
{
    InDialogOf(sw::kCommandPreferences, [&](wxTopLevelWindow* window) {
        auto* sheet = wxDynamicCast(window, wxPropertySheetDialog);
        ASSERT_NE(sheet, nullptr);
        wxBookCtrlBase* book = sheet->GetBookCtrl();
        ASSERT_NE(book, nullptr);
        for (size_t page = 0; page < book->GetPageCount(); ++page) {
            book->SetSelection(page);
            Check(sheet, "preferences-" + std::to_string(page + 1));
        }
    });
}

TEST_F(LanguageFit, ExportToBitmap)
{
    InDialogOf(sw::kCommandExportBitmap, [&](wxTopLevelWindow* dialog) { Check(dialog, "export-to-bitmap"); });
}

// The batch dialogs with the most to say: badges, colour adjustment, and
// bitmap sets with their size lists.
TEST_F(LanguageFit, ThreeBatchDialogs)
{
    ShowExplorer();
    for (const auto& [command, name] : {std::pair{sw::kCommandBatchBadgeOverlays, "batch-badge-overlays"},
                                        std::pair{sw::kCommandBatchAdjustColors, "batch-adjust-colors"},
                                        std::pair{sw::kCommandBatchBitmapIcons, "batch-bitmap-icons"}}) {
        SCOPED_TRACE(name);
        InDialogOf(command, [&, name = std::string(name)](wxTopLevelWindow* dialog) { Check(dialog, name); });
    }
}

// Each value is drawn from its first character on the left to its last on
// the right, as it is stored; in a right-to-left interface the window around
// it stays mirrored.
TEST_F(LanguageFit, CodeValuesLeftToRight)
{
    const auto readsLeftToRight = [&](wxWindow* shown, const std::string& what) {
        ASSERT_NE(shown, nullptr) << what << " is not shown";
        int first = 0;
        int last = 0;
        ASSERT_TRUE(StoredEndsDrawnAt(shown, first, last)) << what << " has no text layout";
        EXPECT_LT(first, last) << what << " in " << language << " is drawn right to left";
    };
    wxLayoutDirection mirrored = wxLayout_Default;
    InDialogOf(sw::kCommandSvgProperties, [&](wxTopLevelWindow* dialog) {
        Check(dialog, "svg-properties");
        mirrored = dialog->GetLayoutDirection();
        readsLeftToRight(ShowingText(dialog, wxS("0 0 24 24")), "the viewBox");
        readsLeftToRight(ShowingText(dialog, wxS("icon-1")), "the SVG ID");
    });
    EXPECT_EQ(mirrored == wxLayout_RightToLeft, swplatform::InterfaceIsRightToLeft())
        << "the dialog does not follow the interface direction";
    // The path's coordinates as the control bar shows them.
    sw::ControlBar* bar = frame->ControlBarControls().Bar();
    ASSERT_NE(bar, nullptr);
    wxQvSpinCtrlDouble* x = bar->GetBoundsSpin(0);
    x->SetValue(-4.0);
    ASSERT_TRUE(real_input::PumpUntil([&] { return x->GetSpinCtrl()->GetTextCtrl()->GetValue().StartsWith("-4"); },
                                      3000));
    wx_gui_test::PaintFrames(frame);
    readsLeftToRight(x->GetSpinCtrl()->GetTextCtrl(), "the X coordinate");
    Check(frame, "code-values-main-window");
}

// The shortcut column's key names are the catalogue's key caps, never GTK's
// raw key symbols ("Page_Up") or its bare keypad prefix ("KP /").
TEST_F(LanguageFit, ShortcutKeyNames)
{
    using Label = char* (*)(unsigned, unsigned);
    using Release = void (*)(void*);
    const auto label = reinterpret_cast<Label>(::dlsym(RTLD_DEFAULT, "gtk_accelerator_get_label"));
    const auto release = reinterpret_cast<Release>(::dlsym(RTLD_DEFAULT, "g_free"));
    ASSERT_TRUE(label && release) << "GTK is not in the process";
    constexpr unsigned kControl = 1u << 2;  // GDK_CONTROL_MASK
    const struct {
        unsigned key;  // GDK's key symbol
        const char* name;
    } keys[] = {{0xff55, "Page_Up"}, {0xff56, "Page_Down"}, {0xff50, "Home"}, {0xff57, "End"},
                {0xffff, "Delete"},  {0xff0d, "Return"},    {0xffaf, "KP"}};
    for (const auto& key : keys) {
        SCOPED_TRACE(key.name);
        char* text = label(key.key, kControl);
        const std::string shown = text ? text : "";
        release(text);
        const std::string own =
            wxGetTranslation(wxString::FromUTF8(key.name), wxString(), wxS("keyboard label")).utf8_string();
        EXPECT_EQ(shown.find('_'), std::string::npos) << shown;
        // A name the catalogue keeps in English is GTK's to give.
        if (own != key.name) {
            EXPECT_NE(shown.find(own), std::string::npos) << shown << " is not named " << own;
        }
    }
    // The Element menu, with Ctrl+Home and Ctrl+Page Up, for the eye.
    const wxString title = wxGetTranslation(wxS("E&lement"));
    const int at = title.Find('&');
    if (at != wxNOT_FOUND && at + 1 < static_cast<int>(title.length()) && title[at + 1] < 0x80) {
        real_input::Key("alt+" + std::string(1, static_cast<char>(wxTolower(title[at + 1]))));
        real_input::Drain();
        Check(frame, "element-menu");
        real_input::Key("Escape");
        real_input::Drain();
    }
}

// A reader hears the language the windows are in: no control of the main
// window, the Element Library or the batch dialogs with status lines of
// their own is named in English.
TEST_F(LanguageFit, SpokenNames)
{
    std::vector<std::string> faults;
    CollectEnglishSpeech(frame, faults);
    wxCommandEvent open(wxEVT_MENU, sw::kCommandElementLibrary);
    open.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(open);
    sw::InsertVectorElementPalette* library = frame->ElementLibrary().Popup();
    ASSERT_NE(library, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return library->IsShownOnScreen(); }, 8000));
    real_input::Drain();
    CollectEnglishSpeech(library, faults);
    library->Dismiss();
    for (const std::string& fault : faults)
        ADD_FAILURE() << "in " << language << " the editor speaks " << fault;
    faults.clear();
    ShowExplorer();
    CollectEnglishSpeech(frame, faults);
    for (int command : {sw::kCommandBatchBadgeOverlays, sw::kCommandBatchAdjustColors, sw::kCommandBatchIconVersions,
                        sw::kCommandBatchOptimize, sw::kCommandBatchApplyStyle}) {
        SCOPED_TRACE(command);
        InDialogOf(command, [&](wxTopLevelWindow* dialog) {
            ASSERT_TRUE(real_input::PumpUntil([&] { return modal_test::IsViewable(dialog); }, 8000));
            CollectEnglishSpeech(dialog, faults);
        });
    }
    for (const std::string& fault : faults)
        ADD_FAILURE() << "in " << language << " the Explorer speaks " << fault;
}

}  // namespace language_fit_test
