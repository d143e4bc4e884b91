// The editor started in a right-to-left interface language lays its windows
// out mirrored, as the desktop does for that language: the main window's
// menu bar begins on the right and a dialog's rows run from the right. A
// left-to-right language keeps the usual order. Each start is a child
// process of its own (the toolkit starts once per process), reading the
// catalogues of this build.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/stattext.h>

#include "app/MyApp.h"
#include "app/languages/InterfaceLanguages.h"
#include "app/ui/PreferencesPropertySheet.h"
#include "app_run.h"
#include "ui/ThemedEntries.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kDirectionChildVariable = "SW_DIRECTION_CHILD_LANGUAGE";

// Where GTK put the items of the menu bar, in the order the program added
// them (x of each item's left edge). GTK is looked up in the process, as the
// shared window helpers do.
std::vector<int> MenuItemLefts(wxMenuBar* bar)
{
    struct Allocation {
        int x, y, width, height;
    };
    struct List {
        void* data;
        List* next;
        List* previous;
    };
    using Children = List* (*)(void*);
    using Free = void (*)(List*);
    using Allocated = void (*)(void*, Allocation*);
    using TypeName = const char* (*)(void*);
    const auto children = reinterpret_cast<Children>(::dlsym(RTLD_DEFAULT, "gtk_container_get_children"));
    const auto freeList = reinterpret_cast<Free>(::dlsym(RTLD_DEFAULT, "g_list_free"));
    const auto allocation = reinterpret_cast<Allocated>(::dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
    const auto typeName = reinterpret_cast<TypeName>(::dlsym(RTLD_DEFAULT, "g_type_name_from_instance"));
    std::vector<int> lefts;
    if (!children || !freeList || !allocation || !typeName || !bar || !bar->GetHandle())
        return lefts;
    // The bar's own widget, or the GTK menu bar it holds.
    const auto findBar = [&](const auto& self, void* widget) -> void* {
        if (std::string(typeName(widget)) == "GtkMenuBar")
            return widget;
        void* found = nullptr;
        List* list = children(widget);
        for (List* at = list; at && !found; at = at->next)
            found = self(self, at->data);
        freeList(list);
        return found;
    };
    void* menuBar = findBar(findBar, bar->GetHandle());
    if (!menuBar)
        return lefts;
    List* items = children(menuBar);
    for (List* at = items; at; at = at->next) {
        Allocation place{};
        allocation(at->data, &place);
        lefts.push_back(place.x);
    }
    freeList(items);
    return lefts;
}

// The static text of `parent`'s children that shows `label` (with its
// accelerator), or null.
wxStaticText* LabelShowing(wxWindow* parent, const wxString& label)
{
    for (wxWindow* child : parent->GetChildren()) {
        if (auto* text = dynamic_cast<wxStaticText*>(child); text && text->GetLabel() == label)
            return text;
        if (wxStaticText* found = LabelShowing(child, label))
            return found;
    }
    return nullptr;
}

// The child's run: the editor in `code`, its main window and Preferences.
void StartInLanguage(const std::string& code, bool mirrored)
{
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(wxString::FromUTF8(code));
    ASSERT_NE(info, nullptr) << code;
    const fs::path config = fs::temp_directory_path() / ("sw-direction-test-" + code);
    fs::remove_all(config);
    fs::create_directories(config / "Shapewright");
    std::ofstream(config / "Shapewright" / "Shapewright.conf")
        << "[Options]\nNewDocumentAtStartup=0\nApplicationLanguage=" << info->Language << "\n";
    ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    ASSERT_TRUE(fs::exists(fs::path(sw::TranslationsFolder().utf8_string()) / code / "Shapewright.mo"))
        << "the build's catalogue for " << code;

    ASSERT_NO_FATAL_FAILURE(app_test::StartApplication(new sw::MyApp));
    const wxLayoutDirection expected = mirrored ? wxLayout_RightToLeft : wxLayout_LeftToRight;
    EXPECT_EQ(wxTheApp->GetLayoutDirection() == wxLayout_RightToLeft, mirrored);
    auto* frame = dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow());
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(real_input::PumpUntil([&] { return frame->IsShownOnScreen(); }, 20000));
    ASSERT_TRUE(real_input::AwaitLaidOutThroughout(frame, 20000));
    EXPECT_EQ(frame->GetLayoutDirection(), expected);
    wxMenuBar* bar = frame->GetMenuBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_NE(bar->GetMenuLabel(0), wxS("&File")) << "the menus are translated";
    EXPECT_EQ(bar->GetLayoutDirection(), expected);
    // The bar is placed once the window is: wait for its items to have
    // their places.
    const auto placed = [&] {
        const std::vector<int> lefts = MenuItemLefts(bar);
        return lefts.size() >= 2 && lefts[0] != lefts[1];
    };
    ASSERT_TRUE(real_input::PumpUntil(placed, 20000)) << "the menu bar's items got no places";
    const std::vector<int> lefts = MenuItemLefts(bar);
    if (mirrored)
        EXPECT_GT(lefts[0], lefts[1]) << "the first menu stands right of the second";
    else
        EXPECT_LT(lefts[0], lefts[1]);
    wx_gui_test::KeepWindowShot(frame, wxString::FromUTF8("main_window_" + code));

    auto* sheet = new sw::PreferencesPropertySheet(frame);
    sheet->Show();
    ASSERT_TRUE(real_input::PumpUntil([&] { return sheet->IsShownOnScreen(); }, 20000));
    ASSERT_TRUE(real_input::AwaitLaidOutThroughout(sheet, 20000));
    EXPECT_EQ(sheet->GetLayoutDirection(), expected);
    // The row "Save Recovery Every: [spin] seconds" starts with its label.
    wxStaticText* label = LabelShowing(sheet, wxGetTranslation("Automatically &Save Recovery Every:"));
    ASSERT_NE(label, nullptr);
    const wxRect labelRect = label->GetScreenRect();
    const wxRect spinRect = sheet->AutoSaveIntervalControl()->GetScreenRect();
    if (mirrored)
        EXPECT_LT(spinRect.GetRight(), labelRect.GetLeft()) << "the field stands left of its label";
    else
        EXPECT_LT(labelRect.GetRight(), spinRect.GetLeft());
    wx_gui_test::KeepWindowShot(sheet, wxString::FromUTF8("preferences_" + code));
    sheet->Destroy();
    frame->Close(true);
    wxYield();
    fs::remove_all(config);
}

TEST(InterfaceDirectionChild, StartsTheEditorInOneLanguage)
{
    const char* code = std::getenv(kDirectionChildVariable);
    if (code == nullptr)
        GTEST_SKIP() << "runs only as the child of InterfaceDirection.FollowsTheInterfaceLanguage";
    const char* mirrored = std::getenv("SW_DIRECTION_CHILD_MIRRORED");
    StartInLanguage(code, mirrored != nullptr && std::string(mirrored) == "1");
    std::fflush(stdout);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
}

TEST(InterfaceDirection, FollowsTheInterfaceLanguage)
{
    if (!wxGetenv(wxS("DISPLAY")))
        GTEST_SKIP() << "needs the virtual display of tests/gui-run.sh";
    const struct {
        const char* code;
        bool mirrored;
    } cases[] = {
        {"ar", true},
        {"he", true},
        {"de", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ASSERT_NO_FATAL_FAILURE(
            app_test::RunTestInChild("InterfaceDirectionChild.StartsTheEditorInOneLanguage",
                                     {std::string(kDirectionChildVariable) + "=" + c.code,
                                      std::string("SW_DIRECTION_CHILD_MIRRORED=") + (c.mirrored ? "1" : "0")}));
    }
}

}  // namespace
