// The installation wizard's pages in a translated language on a 1280 x 720
// screen under a window manager: every text whole, no control over another
// or beyond its page, the wizard inside the screen. The language comes from
// SW_FIT_LANGUAGE: a catalogue name of the wizard ("ja"), or "widest" for
// the wizard language whose texts are widest in the interface font,
// measured over the wizard's catalogues in the tree. The pages up to the
// destination are reached with the wizard's own Next; the pages the copy
// leads to are shown as they stand, under all four buttons. Screenshots:
// wizard-<page>-<language>.png. Registered as the "wizard-fit-1280x720"
// entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include <atk/atk.h>
#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/display.h>
#include <wx/filename.h>
#include <wx/html/htmlcell.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/simplebook.h>
#include <wx/translation.h>

#include "installer/engine/InstallerLanguages.h"
#include "installer/ui/InstallerCatalogue.h"
#include "installer/ui/InstallerCheckBox.h"
#include "installer/ui/InstallerTheme.h"
#include "installer/ui/InstallerWizard.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"
#include "ui/support/WindowFit.h"
#include "ui/support/WxGuiTestApp.h"

namespace wizard_fit_test {

namespace fs = std::filesystem;

inline ::testing::Environment* const g_gui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("wizard-fit-test", true));

// The wizard's window ids, as its trace and the accessibility bus name them.
constexpr int kIdAgree = 1012;
constexpr int kIdBack = 12323;
constexpr int kIdNext = 12324;
constexpr int kIdFinish = 12325;

const char* const kPageNames[] = {"welcome", "information", "agreement",   "extensions", "destination",
                                  "progress", "finish",     "interrupted", "error",      "repair-finished"};

// The wizard's row for a catalogue name; 0 when none has it.
int IndexOfCatalogue(const std::string& catalogue)
{
    for (int index = 1; index <= swinstall::kLanguageCount; ++index)
        if (catalogue == swinstall::LanguageRow(index).catalogue)
            return index;
    return 0;
}

// The faults of a document's lines: a line that is not the last of its
// paragraph ends further from the paragraph's edge than the next line's
// first words that cannot be parted need (the view broke too early, as one that breaks Japanese
// only at spaces does), or runs past the edge with more than one word on it.
void AddLineFaults(const wxHtmlCell* cell, int shown, const std::string& where, std::vector<std::string>& faults)
{
    auto* container = dynamic_cast<const wxHtmlContainerCell*>(cell);
    if (!container)
        return;
    // A word placed left of where the one before it ended starts a line
    // (words of one line may sit at different heights, on the baselines of
    // their fonts).
    std::vector<std::vector<const wxHtmlCell*>> lines;
    int reached = 0;
    for (const wxHtmlCell* child = container->GetFirstChild(); child; child = child->GetNext()) {
        AddLineFaults(child, shown, where, faults);
        if (!dynamic_cast<const wxHtmlWordCell*>(child))
            continue;
        if (lines.empty() || child->GetPosX() < reached)
            lines.emplace_back();
        reached = child->GetPosX() + child->GetWidth();
        lines.back().push_back(child);
    }
    // The paragraph's edge: its own width, within what the view shows.
    const int edge = std::min(container->GetWidth(), shown - container->GetAbsPos().x);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const wxHtmlCell* last = lines[i].back();
        const int end = last->GetPosX() + last->GetWidth();
        const std::string text = last->ConvertToText(nullptr).utf8_string();
        if (lines[i].size() > 1 && end > edge + 2)
            faults.push_back(where + ": a line runs " + std::to_string(end - edge) + " px past the edge at \"" + text +
                             "\"");
        // What the next line starts with that cannot be parted: its words up
        // to the first a line may end before.
        int run = 0;
        if (i + 1 < lines.size())
            for (std::size_t k = 0; k < lines[i + 1].size() && (k == 0 || !lines[i + 1][k]->IsLinebreakAllowed()); ++k)
                run += lines[i + 1][k]->GetWidth();
        if (i + 1 < lines.size() && edge - end > run + 2)
            faults.push_back(where + ": a line ends " + std::to_string(edge - end) + " px short at \"" + text +
                             "\", before \"" + lines[i + 1].front()->ConvertToText(nullptr).utf8_string() + "\"");
    }
}

void AddDocumentFaults(wxWindow* window, const std::string& page, std::vector<std::string>& faults)
{
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShownOnScreen())
            continue;
        if (auto* document = wxDynamicCast(child, wxHtmlWindow); document && document->GetInternalRepresentation())
            AddLineFaults(document->GetInternalRepresentation(), document->GetClientSize().x, page + " document",
                          faults);
        AddDocumentFaults(child, page, faults);
    }
}

class WizardFit : public ::testing::Test {
protected:
    std::string language;
    fs::path root;

    void SetUp() override
    {
        // The language the entry names, else the one of the widest texts.
        const char* named = std::getenv("SW_FIT_LANGUAGE");
        const char* wanted = named && *named ? named : "widest";
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and the virtual display";
        language = std::string(wanted) == "widest"
                       ? window_fit::WidestCatalogue(fs::path(SW_SOURCE_DIR) / "src/installer/locale")
                       : std::string(wanted);
        std::printf("language: %s\n", language.c_str());
        char pattern[] = "/tmp/sw-wizard-fit.XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }

    void Check(wxWindow* wizard, const std::string& page)
    {
        ASSERT_TRUE(real_input::PumpUntil(
            [&] { return modal_test::IsViewable(wizard) && real_input::ToolkitHasTheLayout(wizard); }, 8000))
            << page << " never showed laid out";
        wx_gui_test::PaintFrames(wizard);
        for (const wxString& fault : window_fit::FitFaults(wizard))
            ADD_FAILURE() << page << " in " << language << ": " << fault.utf8_string();
        std::vector<std::string> lineFaults;
        AddDocumentFaults(wizard, page, lineFaults);
        for (const std::string& fault : lineFaults)
            ADD_FAILURE() << fault << " in " << language;
        wxString folder;
        if (wxGetEnv(wxS("SW_GUI_SHOTS"), &folder) && !folder.empty()) {
            wxImage image;
            if (wx_gui_test::ReadScreenArea(wxDisplay(0u).GetGeometry(), image)) {
                wxFileName::Mkdir(folder, 0755, wxPATH_MKDIR_FULL);
                EXPECT_TRUE(
                    image.SaveFile(folder + wxS("/wizard-") + wxString::FromUTF8(page + "-" + language) + wxS(".png"),
                                   wxBITMAP_TYPE_PNG));
            }
        }
    }
};

TEST_F(WizardFit, EveryPage)
{
    const int index = IndexOfCatalogue(language);
    ASSERT_GT(index, 0) << "the wizard has no language with the catalogue " << language;
    swinstall::SetColours(swinstall::MakeInstallerColours(false));
    swinstall::ApplyInterfaceLanguage(index);
    ASSERT_NE(wxGetTranslation(wxS("&Next >")), wxS("&Next >")) << "the catalogue of " << language << " is not read";

    swinstall::WizardState state;
    state.languageIndex = index;
    state.targetFolder = (root / "Shapewright").string();
    auto* wizard = new swinstall::InstallerWizard(state);
    wizard->Show();
    auto* book = [&]() -> wxSimplebook* {
        for (wxWindow* child : wizard->GetChildren())
            if (auto* found = wxDynamicCast(child, wxSimplebook))
                return found;
        return nullptr;
    }();
    ASSERT_NE(book, nullptr);
    auto* next = wxDynamicCast(wizard->FindWindow(kIdNext), wxButton);
    ASSERT_NE(next, nullptr);
    const auto press = [&](wxButton* button) {
        wxCommandEvent event(wxEVT_BUTTON, button->GetId());
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    };

    // Welcome to the destination, as the user walks them.
    constexpr std::size_t kDestination = 4;
    for (std::size_t page = 0; page <= kDestination; ++page) {
        ASSERT_EQ(static_cast<std::size_t>(book->GetSelection()), page) << "Next did not lead to " << kPageNames[page];
        Check(wizard, kPageNames[page]);
        if (page == 2) {
            auto* agree = dynamic_cast<swinstall::InstallerCheckBox*>(wizard->FindWindow(kIdAgree));
            ASSERT_NE(agree, nullptr);
            // A screen reader hears the box's action in the wizard's
            // language, a client acting by name keeps the English name.
            AtkObject* spoken = gtk_widget_get_accessible(agree->GetConnectWidget());
            ASSERT_TRUE(spoken != nullptr && ATK_IS_ACTION(spoken));
            EXPECT_STREQ(atk_action_get_name(ATK_ACTION(spoken), 0), "toggle");
            EXPECT_EQ(wxString::FromUTF8(atk_action_get_localized_name(ATK_ACTION(spoken), 0)),
                      wxGetTranslation(wxS("toggle")));
            EXPECT_NE(wxGetTranslation(wxS("toggle")), wxS("toggle"));
            agree->Toggle();
        }
        if (page < kDestination)
            press(next);
    }
    // The copy's pages, with every button of the row shown: the widest row
    // any of them has.
    for (int id : {kIdBack, kIdNext, kIdFinish, static_cast<int>(wxID_CANCEL)})
        wizard->FindWindow(id)->Show();
    ASSERT_EQ(book->GetPageCount(), std::size(kPageNames)) << "a page without a name here";
    for (std::size_t page = kDestination + 1; page < book->GetPageCount(); ++page) {
        book->ChangeSelection(page);
        wizard->Layout();
        Check(wizard, kPageNames[page]);
    }
    wizard->Destroy();
    real_input::Drain();
}

}  // namespace wizard_fit_test
