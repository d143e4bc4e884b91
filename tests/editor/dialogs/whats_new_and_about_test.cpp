// About and What's New: how each ends, the copyright year, which release
// notes page a locale gets, the dark recolouring, and a page that can run
// no script nor take the window elsewhere.
#include <gtest/gtest.h>

#include <string>

#include "common/text/InterfaceLanguageTable.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <wx/datetime.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/stattext.h>
#include <wx/webview.h>

#include "dialogs_wx_app.h"
#include "editor/dialogs/AboutDialogs.h"
#include "ui/InterfaceState.h"
#include "ui/support/RealInput.h"

namespace {

using modal_test::RunModal;

// Owns a fresh directory for the lifetime of the object and removes it with its contents at the
// end. The path keeps a trailing slash so that file names can simply be appended.
class TempFolder {
public:
    TempFolder()
    {
        // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
        // pointer to a literal. When it fails the path stays empty, which the destructor takes as
        // nothing to remove.
        char pattern[] = "/tmp/sw-whatsnew-XXXXXX";
        if (::mkdtemp(pattern))
            m_path = wxString::FromUTF8(pattern) + wxS("/");
    }
    ~TempFolder()
    {
        if (!m_path.empty())
            wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
    }
    const wxString& Path() const { return m_path; }
    void Write(const wxString& name, const wxString& text) const
    {
        // The file is closed when this local object goes out of scope, so the text is on disk by
        // the time Write returns and a page search may follow at once.
        wxFFile file(m_path + name, "w");
        file.Write(text, wxConvUTF8);
    }

private:
    wxString m_path;
};

TEST(WhatsNewPage, TheLocaleChoosesThePage)
{
    struct Case {
        const char* locale;
        std::vector<const char*> present;
        const char* shown;  // empty: none
    };
    // Each row gives the locale, the pages on disk and the page expected. For cs_CZ the language
    // page cs wins over cz, cz is taken when cs is absent, and en comes last. A page for another
    // territory does not count: de_AT passes over de_DE and ends at en.
    const Case cases[] = {
        {"cs_CZ", {"cs", "cz", "en"}, "cs"},
        {"cs_CZ", {"cz", "en"}, "cz"},
        {"cs_CZ", {"en"}, "en"},
        {"nb_NO", {"no"}, "no"},
        {"nb_NO.UTF-8", {"nb", "no", "en"}, "nb"},
        {"de_DE", {"en"}, "en"},
        {"", {"en"}, "en"},
        {"pt_BR.UTF-8@euro", {"pt", "en"}, "pt"},
        // English looks for the English page only.
        {"en_US", {"us", "en_US"}, ""},
        {"fr_FR", {"de"}, ""},
        // As the catalogues are found: territory and script before the
        // language, then its aliases.
        {"pt_BR.UTF-8", {"pt_BR", "pt", "en"}, "pt_BR"},
        {"sr_RS.UTF-8@latin", {"sr@latin", "sr", "en"}, "sr@latin"},
        {"sr_RS@latin", {"sr", "en"}, "sr"},
        {"sr@latin", {"sr_RS", "sr", "en"}, "sr"},
        {"nn_NO.UTF-8", {"no", "en"}, "no"},
        {"nb", {"no", "en"}, "no"},
        {"bs_BA", {"hr", "en"}, "hr"},
        {"zh_CN", {"zh", "en"}, "zh"},
        {"de_AT", {"de_DE", "en"}, "en"},
        {"C", {"de", "en"}, "en"},
        {"../en", {"en"}, "en"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " -> " << c.shown);
        // A new folder for each row keeps pages written for an earlier one from satisfying this
        // one.
        TempFolder folder;
        for (const char* code : c.present)
            folder.Write(wxString::Format("whatsnew_%s.html", code), wxS("<p>notes</p>"));
        // An empty shown text expects an empty path, the answer when not even the English page
        // fits. Otherwise the full path is compared, so the right name in the wrong folder would
        // fail too.
        const wxString want =
            *c.shown ? folder.Path() + wxString::Format("whatsnew_%s.html", c.shown) : wxString();
        EXPECT_EQ(sw::FindWhatsNewPage(folder.Path(), c.locale), want);
    }

    // Every shipped interface language, under the settings a desktop gives
    // it, finds the page of the catalogue it reads.
    for (const sw::InterfaceLanguage& row : sw::InterfaceLanguages()) {
        const std::string folderName = row.folder;
        // The English row would write the same file twice below and leave no second page to tell a
        // hit from the fallback.
        if (folderName == "en")
            continue;
        TempFolder folder;
        folder.Write(wxString::Format("whatsnew_%s.html", row.folder), wxS("<p>notes</p>"));
        // With the English page also present, a language that is not recognised returns that page
        // and not an empty path, which is the mistake this loop has to notice.
        folder.Write(wxS("whatsnew_en.html"), wxS("<p>notes</p>"));
        const std::string canonical = row.canonical;
        // Cuts the canonical name at the first underscore or at sign: sr_RS@latin gives sr. A name
        // with neither is kept whole, because substr accepts npos as its length.
        const std::string language = canonical.substr(0, canonical.find_first_of("_@"));
        const std::string script = folderName.find('@') != std::string::npos ? folderName.substr(folderName.find('@')) : "";
        // Three spellings have to reach one page: the canonical name, the language with a made-up
        // territory and an encoding, and the bare folder name. For folder sr@latin the middle one
        // is sr_XX.UTF-8@latin, so the script has to survive although the territory matches
        // nothing.
        for (const std::string& setting : {canonical, language + "_XX.UTF-8" + script, folderName}) {
            SCOPED_TRACE(setting + " -> " + folderName);
            EXPECT_EQ(sw::FindWhatsNewPage(folder.Path(), wxString::FromUTF8(setting)),
                      folder.Path() + wxString::Format("whatsnew_%s.html", row.folder));
        }
    }
}

TEST(WhatsNewPage, DarkRecolouringAndTheContentPolicy)
{
    // The last rule is the control: #445 shares its first digits with #444 and must stay as it is,
    // so colours are matched as whole values. The repeated #444 shows that every occurrence is
    // replaced and not just the first.
    const wxString page = wxS("<style>h1 { color: #444; } p { color: #444; } body { background: #fafafb; } "
                              "a { color: #3F79B3; } i { color: #445; }</style>");
    EXPECT_EQ(sw::RecolourWhatsNewPageForDark(page),
              "<style>h1 { color: #E0E0E0; } p { color: #E0E0E0; } body { background: #222; } "
              "a { color: #5F99D3; } i { color: #445; }</style>");

    struct Case {
        const char* name;
        const char* page;
    };
    // The four pages differ in where the policy can go: into an existing head, ahead of a script
    // that comes before the head, into a page without a head, and beside tags in upper case with a
    // stray space.
    const Case cases[] = {
        {"in the head", "<html><head><title>t</title><script>x()</script></head><body></body></html>"},
        {"a script before the head", "<html><script>x()</script><head></head></html>"},
        {"no head", "<p>notes</p><script>x()</script>"},
        {"upper case head", "<HTML><HEAD ><SCRIPT src=a.js></SCRIPT></HEAD></HTML>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Lower-casing the result lets one search find both script and SCRIPT tags, as well as the
        // policy name in whatever case it was written.
        const wxString restricted = sw::RestrictWhatsNewPage(wxString::FromUTF8(c.page)).Lower();
        const size_t policy = restricted.find(wxS("content-security-policy"));
        ASSERT_NE(policy, wxString::npos);
        // A policy given inside a page governs only what the parser meets after it, so it has to
        // stand before the first script tag and not merely somewhere in the page.
        EXPECT_LT(policy, restricted.find(wxS("<script")));
        EXPECT_NE(restricted.find(wxS("script-src 'none'")), wxString::npos);
    }
}

// Once a web view has existed in a process, the toolkit's simulated input no
// longer reaches the dialogs shown after it; the web view's windows are
// therefore tested in a process of their own. The About box goes there too:
// the keyboard tests of other dialogs that ran after it in one process lost
// their keys.
constexpr const char* kWebViewChildVariable = "SW_WEBVIEW_TEST_CHILD";

// Only the presence of the variable counts, not its value. The parent test sets it for the child
// alone, so a normal run of the program skips the tests that ask for it.
bool InWebViewChild() { return std::getenv(kWebViewChildVariable) != nullptr; }

TEST(AboutDialog, TitleYearAndHowItEnds)
{
    if (!InWebViewChild())
        GTEST_SKIP() << "runs in the child started by WhatsNewDialogParent";
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    const wxString year = wxString::Format("%d", wxDateTime::Now().GetYear());
    EXPECT_TRUE(sw::AboutCopyrightText().Contains(year));
    // Escape, the close box and the button all have to end this dialog with wxID_OK, as there is
    // nothing to cancel in it. The transform dialogs and What's New report wxID_CANCEL for the
    // close box.
    enum End { kEscape, kCloseBox, kOk };
    for (End end : {kEscape, kCloseBox, kOk}) {
        SCOPED_TRACE(static_cast<int>(end));
        qvAboutDialog dialog(nullptr);
        EXPECT_EQ(dialog.GetTitle(), "About Quorvel Shapewright");
        bool foundYear = false, foundVersion = false;
        // The texts are looked up among the direct children only. Moving a label into a nested
        // panel would make this test fail even though the dialog still showed it.
        for (wxWindow* child : dialog.GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child)) {
                foundYear = foundYear || text->GetLabel().Contains(year);
                foundVersion = foundVersion || text->GetLabel().StartsWith("Version 2.30 - 64-bit for Linux - ");
            }
        EXPECT_TRUE(foundYear);
        EXPECT_TRUE(foundVersion);
        const int result = RunModal(dialog, [&](wxDialog&) {
            // A fatal assertion inside a lambda leaves only the lambda. The test itself goes on to
            // the result check after RunModal.
            ASSERT_TRUE(real_input::Activate(&dialog));
            if (end == kEscape) {
                real_input::Key("Escape");
            } else if (end == kCloseBox) {
                // Alt+F4 is acted on by a window manager and not by the dialog. Where none is
                // running, Close sends the same close request directly.
                if (real_input::UnderWindowManager())
                    real_input::Key("alt+F4");
                else
                    dialog.Close();
            } else {
                wxWindow* ok = dialog.FindWindow(wxID_OK);
                real_input::Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
            }
        });
        EXPECT_EQ(result, wxID_OK);
    }
    for (int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        modal_test::UseAppearance(appearance);
        qvAboutDialog dialog(nullptr);
        dialogs_test::KeepShotOf(dialog, appearance == sw::kAppearanceDark ? "about_dark" : "about_light");
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
}

// Starts this same program again with the variable set and a filter for the two suites, then
// judges the child by its exit status and its printed summary. The child's output is attached to a
// failure, as its own messages would otherwise be lost.
TEST(WhatsNewDialogParent, RunsTheWebViewTestsInAChild)
{
    if (InWebViewChild())
        GTEST_SKIP();
    if (!real_input::Available())
        GTEST_SKIP() << "needs xdotool and the virtual display";
    real_input::ReleaseSelections();
    // Starts as a failure value, so a run that does not fill in the status cannot pass for a
    // success.
    int status = -1;
    // The link is resolved here because it always names the process reading it. Handed on as it
    // stands, it would be followed by env and lead to env's own program.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    // The dot in WhatsNewDialog.* keeps this parent suite out of the filter, so the child does not
    // start another child.
    const std::string out = real_input::Run({"env", std::string(kWebViewChildVariable) + "=1", self,
                                             "--gtest_filter=WhatsNewDialog.*:AboutDialog.*"},
                                            &status);
    EXPECT_EQ(status, 0) << out;
    // The exit status is also 0 when tests are skipped, but skipped tests do not count as passed.
    // Asking for 3, one About test and two What's New tests, catches a child that skipped them.
    // The number has to follow when a test is added to either suite.
    EXPECT_NE(out.find("[  PASSED  ] 3 tests"), std::string::npos) << out;
}

TEST(WhatsNewDialog, NoPageSaysSoAndEndsAsAsked)
{
    if (!InWebViewChild())
        GTEST_SKIP() << "runs in the child started by WhatsNewDialogParent";
    TempFolder empty;
    for (bool viaOk : {true, false}) {
        // The folder is empty, so neither a German nor an English page exists. The page path stays
        // empty and the dialog loads a built-in notice in place of a blank view.
        qvWhatsNewDialog dialog(nullptr, wxS("de_DE"), {empty.Path()});
        EXPECT_EQ(dialog.GetTitle(), "Quorvel Shapewright - What's New?");
        EXPECT_TRUE(dialog.GetPagePath().empty());
        EXPECT_TRUE(dialog.GetLoadedText().Contains("The release notes of this version are not installed."))
            << "the view is blank";
        ASSERT_NE(dialog.GetWebView(), nullptr);
        EXPECT_EQ(dialog.GetWebView()->GetName(), "wxWebView");
        const int result = RunModal(dialog, [&](wxDialog&) {
            ASSERT_TRUE(real_input::Activate(&dialog));
            // The button is clicked only after the view holds the keyboard focus, so OK has to
            // work from the state a user meets on opening.
            if (viaOk) {
                // The page takes the keyboard as the window opens (its
                // scrolled frame takes none of its own).
                real_input::PumpUntil([&] { return wxWindow::FindFocus() == dialog.GetWebView(); });
                EXPECT_EQ(wxWindow::FindFocus(), dialog.GetWebView());
                wxWindow* ok = dialog.FindWindow(wxID_OK);
                real_input::Click(ok, wxPoint(ok->GetSize().x / 2, ok->GetSize().y / 2));
            } else if (real_input::UnderWindowManager()) {
                real_input::Key("alt+F4");
            } else {
                dialog.Close();
            }
        });
        EXPECT_EQ(result, viaOk ? wxID_OK : wxID_CANCEL);
    }
}

TEST(WhatsNewDialog, ThePageRunsNoScriptAndLinksLeaveForTheBrowser)
{
    if (!InWebViewChild())
        GTEST_SKIP() << "runs in the child started by WhatsNewDialogParent";
    TempFolder data, beside;
    // The data folder has no page: the one installed beside the program
    // stands in.
    beside.Write(wxS("whatsnew_en.html"),
                 wxS("<html><head><title>Notes</title><style>body { background: #fafafb; } p { color: #444; } "
                     "h2 { color: #444; }</style></head><body><h2>New in this version</h2><p>Faster exports.</p>"
                     "<script>document.title = 'scripted';</script>"
                     "<p><a href=\"https://www.quorvel.com/notes\">More</a></p></body></html>"));
    for (int appearance : {sw::kAppearanceLight, sw::kAppearanceDark}) {
        SCOPED_TRACE(appearance);
        modal_test::UseAppearance(appearance);
        // An empty locale leads to the English page. The folders are searched in the order given,
        // so the empty data folder is passed over before the second one supplies the page.
        qvWhatsNewDialog dialog(nullptr, wxString(), {data.Path(), beside.Path()});
        std::vector<wxString> opened;
        // Replacing this callback keeps a real browser from starting and records each address that
        // would have been handed to it.
        dialog.openExternally = [&](const wxString& url) { opened.push_back(url); };
        EXPECT_EQ(dialog.GetPagePath(), beside.Path() + "whatsnew_en.html");
        const bool dark = appearance == sw::kAppearanceDark;
        // The page file is the same in both rounds. Only the loaded text differs: in dark #444 is
        // gone and #E0E0E0 stands in its place, in light the text keeps its own colour.
        EXPECT_EQ(dialog.GetLoadedText().Contains("color: #E0E0E0;"), dark);
        EXPECT_EQ(dialog.GetLoadedText().Contains("color: #444;"), !dark);
        auto* view = static_cast<wxWebView*>(dialog.GetWebView());
        ASSERT_NE(view, nullptr);
        // Shown without a modal loop, because the test itself has to wait for the page, read its
        // title and send events while the window is open.
        dialog.Show();
        real_input::PumpUntil([&] { return !view->IsBusy() && view->GetCurrentTitle() != wxString(); }, 8000);
        // The title Notes is already there before the page's script would have changed it. The
        // extra wait gives a script time to run, so an unchanged title really means that it did
        // not.
        real_input::Pump(300);
        EXPECT_EQ(view->GetCurrentTitle(), "Notes") << "the page's script ran";

        // A followed link leaves the page alone and goes to the browser.
        wxWebViewEvent link(wxEVT_WEBVIEW_NAVIGATING, view->GetId(), wxS("https://www.quorvel.com/notes"),
                            wxString());
        link.SetEventObject(view);
        // The navigation is offered to the dialog's handler as an event and no page is fetched. A
        // vetoed event means the view stays on the release notes.
        view->HandleWindowEvent(link);
        EXPECT_FALSE(link.IsAllowed());
        wxWebViewEvent local(wxEVT_WEBVIEW_NAVIGATING, view->GetId(), wxS("file:///etc/passwd"), wxString());
        local.SetEventObject(view);
        view->HandleWindowEvent(local);
        EXPECT_FALSE(local.IsAllowed());
        // Both navigations were vetoed but only the web address was passed on. The file address is
        // dropped altogether, so a link in the notes cannot open a local file.
        EXPECT_EQ(opened, std::vector<wxString>{"https://www.quorvel.com/notes"});
        dialogs_test::KeepShotOf(dialog, dark ? "whats_new_dark" : "whats_new_light");
    }
    modal_test::UseAppearance(sw::kAppearanceLight);
}

}  // namespace
