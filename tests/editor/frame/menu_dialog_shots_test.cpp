// Every dialog the menus open, on a 1280 x 720 screen under a window
// manager, in the light and the dark appearance: each menu item that asks
// for more ("...") is chosen as the menu sends it, and each window it shows
// must lie inside the work area as the display server has its frame, with
// its buttons on the screen; the whole screen is kept with it
// (<menu>-<item>-<appearance>.png) and the window is closed with Escape.
// Items that leave the program (a web page, the file manager, the network)
// are not windows of its own and are passed over. Registered as the
// "menu-dialogs-1280x720" entries, one menu and appearance each.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/stattext.h>
#include <wx/weakref.h>

#include "app/EditorServices.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/controllers/explorer/ExplorerController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/controllers/window/WorkspaceMenus.h"
#include "editor/frame/MainFrame.h"
#include "explorer/model/ExplorerPaths.h"
#include "explorer/model/IconExplorerController.h"
#include "frame_wx_app.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DialogFrame.h"
#include "ui/InterfaceState.h"
#include "ui/qvMessageBox.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace menu_dialog_shots_test {

namespace fs = std::filesystem;

constexpr const char* kIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<path d=\"M4 4h10v10H4z\" fill=\"#3366cc\" stroke=\"#000\"/>"
    "<rect x=\"12\" y=\"12\" width=\"8\" height=\"8\" fill=\"#cc3333\"/></svg>\n";

// Commands that hand over to something outside the program.
const std::set<int> kLeaveTheProgram = {
    sw::kCommandFindIcons,          sw::kCommandBuyIcons,
    sw::kCommandHelp,               sw::kCommandCheckForUpdates,
    sw::kCommandSuggestFeatures,    sw::kCommandOpenMcpFilesFolder,
    sw::kCommandOpenColorPalettesFolder, sw::kCommandExplorerShowInFileManager,
    sw::kCommandOpenElementLibraryFolder, sw::kCommandOpenStylesFolder,
};

// Labelled as asking for more, but acting at once.
const std::set<int> kActsAtOnce = {sw::kCommandFitToCanvas};

struct MenuCase {
    const char* menu;  // the title as the bar shows it, mnemonic removed
    bool explorer;
    bool dark;
};

std::string CaseName(const ::testing::TestParamInfo<MenuCase>& info)
{
    std::string name = std::string(info.param.explorer ? "Explorer" : "Editor") + info.param.menu +
                       (info.param.dark ? "Dark" : "Light");
    name.erase(std::remove_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }),
               name.end());
    return name;
}

// The rectangle the display server gives the window with its frame.
wxRect FrameOnScreen(wxWindow* window)
{
    using OfOne = void* (*)(void*);
    struct GdkRect {
        int x, y, width, height;
    };
    using Extents = void (*)(void*, GdkRect*);
    static const auto widgetWindow = reinterpret_cast<OfOne>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
    static const auto extents = reinterpret_cast<Extents>(::dlsym(RTLD_DEFAULT, "gdk_window_get_frame_extents"));
    void* gdkWindow = widgetWindow && window->GetHandle() ? widgetWindow(window->GetHandle()) : nullptr;
    if (!gdkWindow || !extents)
        return wxRect();
    GdkRect r{};
    extents(gdkWindow, &r);
    return wxRect(r.x, r.y, r.width, r.height);
}

// The push buttons of the window that end or answer it: the standard ones
// where it has them, otherwise every button of its own.
std::vector<wxWindow*> AnswerButtons(wxWindow* top)
{
    std::vector<wxWindow*> standard;
    std::vector<wxWindow*> any;
    const auto walk = [&](const auto& self, wxWindow* window) -> void {
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel())
                continue;
            if (wxDynamicCast(child, wxButton) && child->IsShown()) {
                const int id = child->GetId();
                if (id == wxID_OK || id == wxID_CANCEL || id == wxID_CLOSE || id == wxID_YES || id == wxID_NO)
                    standard.push_back(child);
                any.push_back(child);
            }
            self(self, child);
        }
    };
    walk(walk, top);
    return standard.empty() ? any : standard;
}

// The part of the control the person sees: its rectangle cut by every
// window it lies in (a scrolled body shows only what is scrolled into view).
wxRect VisiblePart(wxWindow* control)
{
    wxRect r = control->GetScreenRect();
    for (wxWindow* at = control->GetParent(); at && !r.IsEmpty(); at = at->GetParent()) {
        r.Intersect(wxRect(at->ClientToScreen(wxPoint(0, 0)), at->GetClientSize()));
        if (at->IsTopLevel())
            break;
    }
    return r;
}

// What of the window's body shows over its answer buttons: each control
// that is not a button of the row (nor holds one) and whose visible part
// meets a button.
std::vector<wxString> ControlsOverButtons(wxWindow* top, const std::vector<wxWindow*>& buttons)
{
    std::vector<wxString> found;
    const auto holdsButton = [&](wxWindow* window) {
        for (wxWindow* button : buttons)
            for (wxWindow* at = button; at; at = at->GetParent())
                if (at == window)
                    return true;
        return false;
    };
    const auto walk = [&](const auto& self, wxWindow* window) -> void {
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShownOnScreen())
                continue;
            if (holdsButton(child)) {
                self(self, child);
                continue;
            }
            const wxRect seen = VisiblePart(child);
            for (wxWindow* button : buttons)
                if (!seen.IsEmpty() && seen.Intersects(button->GetScreenRect())) {
                    const auto text = [](const wxRect& r) {
                        return wxString::Format(wxS("(%d, %d) %d x %d"), r.x, r.y, r.width, r.height);
                    };
                    found.push_back(child->GetName() + wxS(" at ") + text(seen) + wxS(" over ") +
                                    static_cast<wxButton*>(button)->GetLabel() + wxS(" at ") +
                                    text(button->GetScreenRect()));
                }
        }
    };
    walk(walk, top);
    return found;
}

// Wrapped texts squeezed far narrower than their window: a paragraph of
// several lines (40 characters or more) that is less than a third as wide
// as the window's client area.
std::vector<wxString> SqueezedTexts(wxWindow* top)
{
    std::vector<wxString> found;
    const int width = top->GetClientSize().x;
    const auto walk = [&](const auto& self, wxWindow* window) -> void {
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel() || !child->IsShownOnScreen())
                continue;
            if (auto* text = wxDynamicCast(child, wxStaticText)) {
                const wxString label = text->GetLabel();
                if (label.length() >= 40 && label.Freq(wxS('\n')) >= 2 && text->GetSize().x * 3 < width)
                    found.push_back(label.BeforeFirst(wxS('\n')));
            }
            self(self, child);
        }
    };
    walk(walk, top);
    return found;
}

wxString Plain(const wxString& label)
{
    wxString text = wxMenuItem::GetLabelText(label);
    text.Replace(wxS("..."), wxString());
    text.Replace(wxString::FromUTF8("\xE2\x80\xA6"), wxString());
    wxString name;
    for (wxUniChar c : text)
        name += wxIsalnum(c) ? wxString(wxTolower(c)) : wxString(wxS("-"));
    while (name.Replace(wxS("--"), wxS("-")))
        ;
    while (name.StartsWith(wxS("-")))
        name.Remove(0, 1);
    while (name.EndsWith(wxS("-")))
        name.RemoveLast();
    return name;
}

struct Item {
    int id;
    wxString label;
};

// The items of the menu that ask for more before they act, submenus
// included, each command once.
void CollectDialogItems(const wxMenu* menu, std::vector<Item>& out, std::set<int>& seen)
{
    for (const wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSeparator())
            continue;
        if (item->IsSubMenu()) {
            CollectDialogItems(item->GetSubMenu(), out, seen);
            continue;
        }
        const wxString label = wxMenuItem::GetLabelText(item->GetItemLabel());
        const bool asks = label.EndsWith(wxS("...")) || label.EndsWith(wxString::FromUTF8("\xE2\x80\xA6"));
        if (!asks || item->IsCheckable() || kLeaveTheProgram.count(item->GetId()) || !seen.insert(item->GetId()).second)
            continue;
        out.push_back({item->GetId(), label});
    }
}

// Hands each top-level window that shows during a command to the checker,
// from the event loop that runs while it is shown.
class ShownWindows : public wxEventFilter {
public:
    explicit ShownWindows(wxWindow* frame) : m_frame(frame) { wxEvtHandler::AddFilter(this); }
    ~ShownWindows() override { wxEvtHandler::RemoveFilter(this); }
    std::function<void(wxWindow*)> onShown;
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() != wxEVT_SHOW || !onShown)
            return Event_Skip;
        // Top-level windows, and the pop-ups that stand in for a dialog.
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        if (!window || !(wxDynamicCast(window, wxTopLevelWindow) || wxDynamicCast(window, wxPopupWindow)))
            return Event_Skip;
        if (window == m_frame || !static_cast<wxShowEvent&>(event).IsShown())
            return Event_Skip;
        wxWeakRef<wxWindow> weak(window);
        wxTheApp->CallAfter([this, weak] {
            if (weak && weak->IsShown() && onShown)
                onShown(weak.get());
        });
        return Event_Skip;
    }

private:
    wxWindow* m_frame;
};

class MenuDialogShots : public ::testing::TestWithParam<MenuCase> {
protected:
    fs::path root;
    sw::MainFrame* frame = nullptr;
    bool m_servicesInstalled = false;
    sw::Settings m_savedSettings;

    void SetUp() override
    {
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        char pattern[] = "/tmp/sw-menu-dialogs.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
        fs::create_directories(root / "icons");
        fs::create_directories(root / "settings");
        ::setenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY", (root / "settings").c_str(), 1);
        for (const char* name : {"first.svg", "second.svg"})
            std::ofstream(root / "icons" / name) << kIcon;
        // The appearance as start-up sets it: the settings, the interface
        // state and the toolkit's theme variant.
        m_savedSettings = sw::CurrentSettings();
        sw::Settings settings = m_savedSettings;
        settings.effectiveAppearance = GetParam().dark ? 2 : 1;
        sw::SetCurrentSettings(settings);
        modal_test::UseAppearance(GetParam().dark ? sw::kAppearanceDark : sw::kAppearanceLight);
        sw::MainFrameOptions options;
        options.darkAppearance = GetParam().dark;
        options.startupFile = wxString::FromUTF8((root / "icons" / "first.svg").string());
        options.explorerFolder = wxString::FromUTF8((root / "icons").string());
        // As the program starts: every service its dialogs call on.
        sw::InstallEditorServices(nullptr);
        m_servicesInstalled = true;
        frame = new sw::MainFrame(wxS("Quorvel Shapewright"), options);
        sw::InstallSpriteWorkspace(*frame);
        frame->Show();
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return frame->ActiveDocument() != nullptr && frame->IsShownOnScreen(); }, 15000));
        if (GetParam().explorer) {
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
        } else {
            // Everything selected, so the element and path commands act.
            wxCommandEvent all(wxEVT_MENU, sw::kCommandSelectAll);
            all.SetEventObject(frame);
            frame->GetEventHandler()->ProcessEvent(all);
        }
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
        if (m_servicesInstalled)
            sw::UninstallEditorServices();
        frame_test::DropOwnAutoSaveCopy();
        modal_test::UseAppearance(sw::kAppearanceLight);
        sw::SetCurrentSettings(m_savedSettings);
        ::unsetenv("SHAPEWRIGHT_BATCH_SETTINGS_DIRECTORY");
        std::error_code ignored;
        fs::remove_all(root, ignored);
    }
    bool Enabled(int id)
    {
        wxUpdateUIEvent event(id);
        event.SetEventObject(frame);
        frame->GetEventHandler()->ProcessEvent(event);
        return !event.GetSetEnabled() || event.GetEnabled();
    }
    const wxMenu* Menu(const char* title)
    {
        wxMenuBar* bar = frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (wxMenuItem::GetLabelText(bar->GetMenuLabel(i)) == wxString::FromUTF8(title))
                return bar->GetMenu(i);
        return nullptr;
    }

    // Checks, keeps and closes one window the command showed.
    void CheckWindow(wxWindow* window, const wxString& shot)
    {
        const wxRect area = wxDisplay(0u).GetClientArea();
        const bool inside = real_input::PumpUntil(
            [&] {
                if (!modal_test::IsViewable(window))
                    return false;
                const wxRect frameRect = FrameOnScreen(window);
                if (frameRect.IsEmpty() || !area.Contains(frameRect))
                    return false;
                // The frame as large as the window: the toolkit has given
                // the window its size.
                if (frameRect.width + 2 < window->GetSize().x || frameRect.height + 2 < window->GetSize().y)
                    return false;
                // The controls where the program's last layout put them: a
                // layout made for the new size shows at the toolkit's next
                // frame.
                if (!real_input::ToolkitHasTheLayout(window))
                    return false;
                // On the screen, and as tall as its label needs (not cut
                // to a sliver by a window too small for its rows).
                for (wxWindow* button : AnswerButtons(window))
                    if (!button->IsShownOnScreen() || !area.Contains(button->GetScreenRect()) ||
                        button->GetSize().GetHeight() + 2 < button->GetBestSize().GetHeight())
                        return false;
                return true;
            },
            8000);
        const wxRect r = FrameOnScreen(window);
        EXPECT_TRUE(inside) << shot << ": frame " << r.x << "," << r.y << " " << r.width << "x" << r.height
                            << " in a work area of " << area.width << "x" << area.height;
        // The body stays clear of the buttons (it scrolls, or the window
        // fits), and its paragraphs read as paragraphs.
        if (inside) {
            for (const wxString& overlap : ControlsOverButtons(window, AnswerButtons(window)))
                ADD_FAILURE() << shot << ": " << overlap;
            for (const wxString& text : SqueezedTexts(window))
                ADD_FAILURE() << shot << ": text wrapped to a narrow column: \"" << text << "\"";
        }
        wx_gui_test::PaintFrames(window);
        wxString folder;
        if (wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) && !folder.empty()) {
            wxImage image;
            if (wx_gui_test::ReadScreenArea(wxDisplay(0u).GetGeometry(), image)) {
                if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG))
                    wxImage::AddHandler(new wxPNGHandler);
                wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
                EXPECT_TRUE(image.SaveFile(folder + wxS("/") + shot + wxS(".png"), wxBITMAP_TYPE_PNG));
            }
        }
        // Escape, as a person ends a dialog; a window that keeps it (one
        // without a Cancel button) is closed as its close box would.
        wxWeakRef<wxWindow> weak(window);
        // The toolkit's own file choosers hold the keyboard in a window of
        // their own making; a pop-up takes it from the window below.
        if (wxDynamicCast(window, wxFileDialog) || wxDynamicCast(window, wxDirDialog) ||
            wxDynamicCast(window, wxPopupWindow))
            real_input::AwaitKeyboard(3000);
        else
            modal_test::AwaitReady(*wxDynamicCast(window, wxTopLevelWindow));
        real_input::Key("Escape");
        auto* dialog = wxDynamicCast(window, wxDialog);
        if (!real_input::PumpUntil([&] { return !weak || !weak->IsShown(); }, 1500) && weak) {
            if (dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
            else if (auto* transient = wxDynamicCast(weak.get(), wxPopupTransientWindow))
                transient->Dismiss();
            else if (wxDynamicCast(weak.get(), wxPopupWindow))
                weak->Hide();
            else
                weak->Close(true);
        }
    }

    static bool IsBatchCommand(int id)
    {
        for (const sw::BatchMenuEntry& entry : sw::BatchMenuEntries())
            if (entry.id == id)
                return true;
        return false;
    }

    // The dialog's surface on the screen, beside its corner, is the batch
    // dialogs' light grey.
    void CheckLightSurface(wxWindow* window, const wxString& shot)
    {
        ASSERT_TRUE(real_input::PumpUntil([&] { return modal_test::IsViewable(window); }, 8000)) << shot;
        wx_gui_test::PaintFrames(window);
        const wxPoint corner = window->ClientToScreen(wxPoint(3, 3));
        wxImage pixel;
        ASSERT_TRUE(wx_gui_test::ReadScreenArea(wxRect(corner, wxSize(1, 1)), pixel)) << shot;
        const wxColour wanted = sw::DialogBackgroundColour();
        EXPECT_TRUE(std::abs(pixel.GetRed(0, 0) - wanted.Red()) <= 3 &&
                    std::abs(pixel.GetGreen(0, 0) - wanted.Green()) <= 3 &&
                    std::abs(pixel.GetBlue(0, 0) - wanted.Blue()) <= 3)
            << shot << ": the surface is " << int(pixel.GetRed(0, 0)) << ", " << int(pixel.GetGreen(0, 0)) << ", "
            << int(pixel.GetBlue(0, 0));
    }

    void RunMenu()
    {
        const MenuCase& c = GetParam();
        const wxMenu* menu = Menu(c.menu);
        ASSERT_NE(menu, nullptr) << c.menu;
        std::vector<Item> items;
        std::set<int> seen;
        CollectDialogItems(menu, items, seen);
        ASSERT_FALSE(items.empty());
        const wxString appearance = c.dark ? wxS("dark") : wxS("light");
        const wxString prefix = wxString::FromUTF8(c.menu).Lower() + wxS("-");
        wxString notes;
        ShownWindows shown(frame);
        for (const Item& item : items) {
            SCOPED_TRACE(item.label.utf8_string());
            if (!Enabled(item.id)) {
                notes += item.label + wxS(": not enabled here\n");
                continue;
            }
            const wxLongLong started = wxGetLocalTimeMillis();
            std::fprintf(stderr, "menu item: %s\n", item.label.utf8_string().c_str());
            int windows = 0;
            shown.onShown = [&](wxWindow* window) {
                ++windows;
                wxString shot = prefix + Plain(item.label);
                if (windows > 1)
                    shot += wxString::Format(wxS("-%d"), windows);
                // A batch command's own dialog keeps the light surface of
                // every batch dialog in the dark appearance too (a message
                // box that says why none opens follows the appearance).
                if (windows == 1 && IsBatchCommand(item.id) && wxDynamicCast(window, wxDialog) &&
                    !dynamic_cast<qvMessageBoxDialog*>(window))
                    CheckLightSurface(window, shot);
                CheckWindow(window, shot + wxS("-") + appearance);
            };
            bool handled = false;
            wxTheApp->CallAfter([&] {
                wxCommandEvent event(wxEVT_MENU, item.id);
                event.SetEventObject(frame);
                frame->GetEventHandler()->ProcessEvent(event);
                handled = true;
            });
            ASSERT_TRUE(real_input::PumpUntil(
                [&] {
                    if (!handled)
                        return false;
                    for (wxWindow* top : wxTopLevelWindows)
                        if (top != frame && top->IsShown() && wxDynamicCast(top, wxDialog))
                            return false;
                    return true;
                },
                30000))
                << "the command did not end";
            real_input::Drain();
            shown.onShown = nullptr;
            std::fprintf(stderr, "menu item done: %s (%d ms)\n", item.label.utf8_string().c_str(),
                         static_cast<int>((wxGetLocalTimeMillis() - started).GetValue()));
            if (windows == 0)
                notes += item.label + wxS(": showed no window\n");
            if (!kActsAtOnce.count(item.id)) {
                EXPECT_GT(windows, 0) << item.label << " showed no window";
            }
            // Back to the state the next item expects.
            if (GetParam().explorer && !frame->Workspaces().IsExplorerShown())
                frame->Workspaces().SwitchToExplorer();
            if (!GetParam().explorer && frame->Workspaces().IsExplorerShown())
                frame->Workspaces().SwitchToEditor();
        }
        if (!notes.empty())
            std::printf("%s", notes.utf8_string().c_str());
    }
};

TEST_P(MenuDialogShots, EachDialogFitsTheScreen) { RunMenu(); }

INSTANTIATE_TEST_SUITE_P(Menus, MenuDialogShots,
                         ::testing::Values(MenuCase{"File", false, false}, MenuCase{"File", false, true},
                                           MenuCase{"Edit", false, false}, MenuCase{"Edit", false, true},
                                           MenuCase{"Icon", false, false}, MenuCase{"Icon", false, true},
                                           MenuCase{"Element", false, false}, MenuCase{"Element", false, true},
                                           MenuCase{"Path", false, false}, MenuCase{"Path", false, true},
                                           MenuCase{"View", false, false}, MenuCase{"View", false, true},
                                           MenuCase{"Help", false, false}, MenuCase{"Help", false, true},
                                           MenuCase{"Explorer", true, false}, MenuCase{"Explorer", true, true}),
                         CaseName);

}  // namespace menu_dialog_shots_test
