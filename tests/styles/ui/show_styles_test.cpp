// The ways the window shows an icon's own styles, driven by real keys and
// clicks from xdotool with the real boxes and dialogs: "Show Styles" in the
// box about an opened icon's embedded styles, and OK in New Icon with
// "Embed Styles in Icon" ticked, both bring the Colors pane forward on its
// Styles tab with the Styles panel on This Icon.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <wx/aui/framemanager.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/weakref.h>

#include "common/settings/Settings.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/dialogs/NewDocumentDialog.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ColorPalettesPane.h"
#include "styles/ui/EmbeddedStylePanel.h"
#include "styles_panel_fixture.h"
#include "styles/embedded/StyleReaders.h"
#include "svg/document/DocumentServices.h"
#include "ui/qvMessageBox.h"

namespace {

using styles_test::CatchUp;
using styles_test::StylesPanelFixture;

// The real boxes; the file chooser answered by the script.
class RealBoxServices : public sw::GuiDocumentServices {
public:
    wxString openPath;
    wxString ChooseOpenPath(const wxString&, const wxString&) override { return openPath; }
};

constexpr const char* kStyledIcon =
    "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"24\" height=\"24\" viewBox=\"0 0 24 24\">"
    "<style>.accent{fill:#1E90FF}</style><rect class=\"accent\" x=\"3\" y=\"3\" width=\"18\" height=\"18\"/></svg>";

wxWindow* FindLabelled(wxWindow* root, const wxString& label)
{
    for (wxWindow* child : root->GetChildren()) {
        wxString text = child->GetLabel();
        text.Trim().Trim(false);
        if (text == label && child->IsShown())
            return child;
        if (wxWindow* inner = FindLabelled(child, label))
            return inner;
    }
    return nullptr;
}

// Hands the keyboard to a shown dialog as a desktop would (without a window
// manager the X server gives keys to the window under the pointer); the
// caller looks again on its next tick, as this runs inside the dialog's loop.
inline void GiveKeyboard(wxTopLevelWindow* dialog)
{
    const std::string id = real_input::XWindowOf(dialog);
    if (id.empty())
        return;
    real_input::Run({"timeout", "2", "xdotool", real_input::UnderWindowManager() ? "windowactivate" : "windowfocus",
                     "--sync", id});
}

class ShowStylesTest : public StylesPanelFixture {
protected:
    RealBoxServices* services = nullptr;

    void SetUp() override
    {
        StylesPanelFixture::SetUp();
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and a display";
        auto owned = std::make_unique<RealBoxServices>();
        services = owned.get();
        swsvg::InstallDocumentServices(std::move(owned));
        // As the program does at start-up: embedded style sheets are kept.
        swsvgstyles::InstallEmbeddedStyleReaders();
    }
    void TearDown() override
    {
        for (wxWindow* window : wxTopLevelWindows)
            if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal())
                dialog->EndModal(wxID_CANCEL);
        swsvg::InstallDocumentServices(nullptr);
        StylesPanelFixture::TearDown();
    }
    sw::ColorPalettesPane* Pane() const
    {
        for (wxWindow* at = panel->GetParent(); at; at = at->GetParent())
            if (auto* pane = dynamic_cast<sw::ColorPalettesPane*>(at))
                return pane;
        return nullptr;
    }
    // The This Icon page is what the screen shows of the panel.
    bool ThisIconOnScreen() const { return panel->IconStyles() && panel->IconStyles()->IsShownOnScreen(); }
    bool PaneShown() { return frame->PaneLayout().Manager().GetPane(wxS("ColorPalettes")).IsShown(); }
    // The pane hidden on its Colors tab, the panel on its libraries.
    void LookAway()
    {
        Pane()->SelectPage(0, true);
        panel->ShowLibrariesScope();
        frame->PaneLayout().ShowPane(wxS("ColorPalettes"), false);
        CatchUp();
        ASSERT_FALSE(PaneShown());
        ASSERT_FALSE(ThisIconOnScreen());
    }
    void ExpectThisIconInFront(const char* after)
    {
        EXPECT_TRUE(real_input::PumpUntil([&] { return PaneShown(); })) << after << ": the pane stays hidden";
        EXPECT_EQ(Pane()->ActivePage(), 2) << after << ": the Styles tab is not in front";
        EXPECT_TRUE(real_input::PumpUntil([&] { return ThisIconOnScreen(); }))
            << after << ": the panel's This Icon page is not on screen";
        EXPECT_TRUE(sw::CurrentSettings().showColorPalettesPanel);
    }
    // Presses `keys`; once a modal dialog has the keyboard, `answer` runs on
    // it (once). Gives whether one came up and was ended.
    bool KeyThroughDialog(const char* keys, const std::function<void(wxDialog&)>& answer)
    {
        bool answered = false;
        int waitedTicks = 0;
        wxWeakRef<wxDialog> shown;
        wxTimer driver;
        int ticks = 0;
        driver.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown() && dialog->IsModal())
                    shown = dialog;
            // A dialog the script did not end must not hold the test.
            if (++ticks > 80 && shown) {
                ADD_FAILURE() << "\"" << shown->GetTitle() << "\" was not ended";
                shown->EndModal(wxID_CANCEL);
                return;
            }
            if (answered || !shown)
                return;
            // Clicks need no keyboard; a box may show no focused control.
            // The toolkit's focus may sit in a dialog the X server gives no
            // keys: it is handed the keyboard first, then answered later.
            if (waitedTicks++ == 0) {
                GiveKeyboard(shown.get());
                return;
            }
            wxWindow* focus = wxWindow::FindFocus();
            if ((!focus || wxGetTopLevelParent(focus) != shown.get()) && waitedTicks < 8)
                return;
            answered = true;
            answer(*shown);
        });
        driver.Start(150);
        real_input::Key(keys);
        const bool ended = real_input::PumpUntil([&] { return answered && !shown; }, 8000);
        driver.Stop();
        CatchUp();
        return ended;
    }
};

}  // namespace

TEST_F(ShowStylesTest, ShowStylesInTheOpenedIconsBoxShowsThisIcon)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(LookAway());
    const auto styled = scratch / "styled.svg";
    std::ofstream(styled) << kStyledIcon;
    services->openPath = wxString::FromUTF8(styled.string());

    wxString heading;
    frame->GetCanvas()->SetFocus();
    CatchUp();
    ASSERT_TRUE(KeyThroughDialog("ctrl+o", [&](wxDialog& dialog) {
        if (auto* box = dynamic_cast<qvMessageBoxDialog*>(&dialog))
            heading = box->GetHeadingText();
        wxWindow* show = FindLabelled(&dialog, wxS("Show Styles"));
        ASSERT_NE(show, nullptr) << "the box has no Show Styles button";
        wx_gui_test::KeepWindowShot(&dialog, wxS("embedded-styles-box"));
        real_input::Click(show, wxPoint(show->GetClientSize().x / 2, show->GetClientSize().y / 2));
    }));
    EXPECT_EQ(heading, wxS("Embedded SVG Styles"));
    ASSERT_TRUE(real_input::PumpUntil([&] {
        return frame->ActiveDocument() && frame->ActiveDocument()->GetFilePath() == services->openPath;
    }));
    ExpectThisIconInFront("Show Styles");
    wx_gui_test::KeepWindowShot(frame, wxS("show-styles-this-icon"));
}

TEST_F(ShowStylesTest, ANewIconWithEmbeddedStylesOpensOnThisIcon)
{
    ASSERT_NO_FATAL_FAILURE(Open());
    ASSERT_NO_FATAL_FAILURE(LookAway());
    frame->GetCanvas()->SetFocus();
    CatchUp();
    bool ticked = false;
    ASSERT_TRUE(KeyThroughDialog("ctrl+n", [&](wxDialog& dialog) {
        auto* newIcon = dynamic_cast<sw::NewDocumentDialog*>(&dialog);
        ASSERT_NE(newIcon, nullptr) << "Ctrl+N showed " << dialog.GetTitle();
        auto* embed = dynamic_cast<wxCheckBox*>(dialog.FindWindow(wxS("new.icon.embedStyles")));
        ASSERT_NE(embed, nullptr);
        real_input::Click(embed, wxPoint(8, embed->GetClientSize().y / 2));
        ticked = real_input::PumpUntil([&] { return embed->GetValue(); });
        wx_gui_test::KeepWindowShot(&dialog, wxS("new-icon-embed-styles"));
        real_input::Key("Return");
    }));
    EXPECT_TRUE(ticked) << "the click did not tick Embed Styles in Icon";
    ExpectThisIconInFront("New Icon with embedded styles");
    wx_gui_test::KeepWindowShot(frame, wxS("new-icon-this-icon"));
}
