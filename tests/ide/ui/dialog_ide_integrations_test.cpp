// The VS Code extension dialog on fixture installations, driven with real
// keys and clicks. The fixture's installer is a shell script run by a copy
// of the system shell; no VS Code is installed or run.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>

#include <wx/button.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ide/support/IdeFixtures.h"
#include "ide/ui/DialogIdeIntegrations.h"
#include "ide/ui/IntegrationDialogFrame.h"
#include "ide/ui/ide_ui_wx_app.h"
#include "ui/InterfaceState.h"
#include "ui/ThemedItemControls.h"
#include "ui/support/ModalDriver.h"
#include "ui/support/RealInput.h"

namespace {

namespace fs = std::filesystem;
using ide_fixture::MakeInstallation;

// Searches below the given dialog only. A missing name or a wrong type records a failure that
// names the window and returns null. EXPECT is used because ASSERT cannot appear in a function
// that returns a value.
template <class T> T* Named(wxWindow& dialog, const char* name)
{
    auto* window = dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), &dialog));
    EXPECT_NE(window, nullptr) << name;
    return window;
}

wxString StatusOf(wxWindow& dialog) { return Named<wxStaticText>(dialog, "ide.status")->GetLabel(); }

// The label text as set, without the line breaks that wrapping added.
wxString Unwrapped(wxString text)
{
    text.Replace(wxS("\n"), wxS(" "));
    return text;
}

// A screenshot of the dialog once what it was asked to show is drawn (the
// shot itself waits for the paints).
void KeepDialogShot(wxWindow* dialog, const wxString& name)
{
    real_input::Drain();
    wx_gui_test::KeepWindowShot(dialog, name);
}

// Tests of RunIdeInstallDialog never hold the dialog they drive, because that function makes it.
// They poll this until it is no longer null.
swide::DialogIdeIntegrations* ShownIdeDialog() { return modal_test::FindShownDialog<swide::DialogIdeIntegrations>(); }

void ClickButton(wxWindow* button)
{
    real_input::Click(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
}

// Reads back what the fixture's script wrote into record.txt. Arguments share the key "arg", so
// they go to the vector in their original order instead of overwriting each other in the map. A
// missing record file gives an empty map and no arguments.
std::map<std::string, std::string> RecordOf(const fs::path& root, std::vector<std::string>& arguments)
{
    std::map<std::string, std::string> record;
    std::istringstream lines(ide_fixture::ReadFile(root / "record.txt"));
    std::string line;
    while (std::getline(lines, line)) {
        // Only the first equals sign separates key and value, so a value may contain more of them.
        const std::size_t equals = line.find('=');
        const std::string key = line.substr(0, equals);
        const std::string value = line.substr(equals + 1);
        if (key == "arg")
            arguments.push_back(value);
        else if (key == "env") {
            // The line "env=HOME=/home/fixture" is split twice and stored as "env:HOME" with the
            // value "/home/fixture". The prefix keeps environment variables apart from the
            // script's own keys such as "exe" and "cwd".
            const std::size_t inner = value.find('=');
            record["env:" + value.substr(0, inner)] = value.substr(inner + 1);
        } else
            record[key] = value;
    }
    return record;
}

// Gives each test a new scratch folder with a valid extension package and a stand-alone program
// file. The service callbacks capture this object, so dialogs must not outlive the test body that
// creates them.
class IdeDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, but TearDown still runs.
        if (!real_input::Available())
            GTEST_SKIP() << "needs xdotool and a display";
        modal_test::UseAppearance(sw::kAppearanceLight);
        ide_fixture::MakePackage(m_scratch.path() / "Integrations");
        // The copy gives the tests a program path that really exists, which fs::canonical needs
        // later. Its folder must be made first, because copy_file does not create parents.
        m_program = m_scratch.path() / "program/Shapewright";
        fs::create_directories(m_program.parent_path());
        fs::copy_file("/bin/dash", m_program);
    }
    // Restores the light appearance even when a test that switched to dark stops early at an
    // ASSERT.
    void TearDown() override { modal_test::UseAppearance(sw::kAppearanceLight); }

    // Fixtures in place of the system: not elevated, the listed candidates,
    // an environment with variables the installer must not see, the
    // fixture program and a writer that keeps what it was given.
    swide::IdeInstallServices Services(std::vector<std::string> candidates = {})
    {
        swide::IdeInstallServices services;
        // The flag is read when the callback runs, so a test can change m_elevated between two
        // dialogs.
        services.isElevated = [this] { return m_elevated; };
        // The list is captured by value because the callback outlives this function's parameter.
        services.candidates = [candidates] { return candidates; };
        // HOME has to reach the installer unchanged and PATH has to be replaced. NODE_OPTIONS,
        // LD_PRELOAD and ELECTRON_ENABLE_LOGGING have to be dropped. The install test checks these
        // outcomes against the script's record.
        services.environment = [] {
            return std::map<std::string, std::string>{{"HOME", "/home/fixture"},
                                                      {"NODE_OPTIONS", "--inspect"},
                                                      {"LD_PRELOAD", "/tmp/evil.so"},
                                                      {"ELECTRON_ENABLE_LOGGING", "1"},
                                                      {"PATH", "/home/fixture/bin:/usr/bin"}};
        };
        services.executablePath = [this] { return m_program.string(); };
        // Reports success without storing anything outside the test, and keeps the text for
        // comparison in m_registered.
        services.writer = [this](const std::string& json, swide::Diagnostic&) {
            m_registered = json;
            return true;
        };
        services.packageFolder = (m_scratch.path() / "Integrations").string();
        return services;
    }

    // Returns the path as built, without resolving links. Tests compare against fs::canonical of
    // it, since the temporary folder may itself be reached through a link. Two installations in
    // one test need different names, or the second overwrites the first.
    fs::path Installation(const char* name, ide_fixture::InstallationOptions options)
    {
        const fs::path root = m_scratch.path() / name;
        MakeInstallation(root, options);
        return root;
    }

    // The folder name also carries the process id, so test processes running side by side do not
    // share it.
    ide_fixture::ScratchFolder m_scratch{"ide-dialog"};
    fs::path m_program;
    bool m_elevated = false;
    // Stays empty until the dialog's code calls the writer.
    std::string m_registered;
};

// With no candidates the dialog must fall back to the custom entry with an empty, editable folder
// field. The test then types a valid folder and expects Install to become available.
TEST_F(IdeDialog, WithoutVSCodeTheFolderIsAskedFor)
{
    swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services());
    const int result = modal_test::RunModal(dialog, [&](wxDialog& shown) {
        EXPECT_EQ(Named<qvThemedChoice>(shown, "ide.target")->GetStringSelection(),
                  wxS("Custom VS Code installation..."));
        EXPECT_EQ(Unwrapped(StatusOf(shown)),
                  wxS("VS Code was not found. Click Browse to choose its installation folder, or install the "
                      "extension later."));
        auto* root = Named<wxTextCtrl>(shown, "ide.root");
        EXPECT_TRUE(root->IsEditable());
        EXPECT_TRUE(root->GetValue().empty());
        EXPECT_FALSE(Named<wxButton>(shown, "ide.install")->IsEnabled());
        EXPECT_EQ(Unwrapped(Named<wxStaticText>(shown, "ide.package")->GetLabel()), wxS("Extension version: 1.4.0"));
        KeepDialogShot(&shown, wxS("ide-not-found"));
        // Typing a folder checks it after every change.
        const fs::path typed = Installation("typed", ide_fixture::StableOptions());
        // Real key presses go to the active window, so the dialog is activated and the field
        // focused before typing.
        ASSERT_TRUE(real_input::Activate(&shown));
        root->SetFocus();
        real_input::Drain();
        real_input::Type(typed.string());
        // While the path is incomplete it names no installation, so an enabled Install button
        // shows that the whole text has arrived and been checked. The result of the wait is not
        // tested here; the status check below fails if it ran out.
        real_input::PumpUntil([&] { return Named<wxButton>(shown, "ide.install")->IsEnabled(); });
        EXPECT_EQ(Unwrapped(StatusOf(shown)), wxS("Ready to install the extension in VS Code."));
        real_input::Key("Escape");
    });
    EXPECT_EQ(result, wxID_CANCEL);
}

// Insiders is listed first on purpose, so choosing the stable installation cannot be a result of
// list order.
TEST_F(IdeDialog, StableIsChosenOverInsidersAndItsFolderIsReadOnly)
{
    const fs::path insiders = Installation("insiders", ide_fixture::InsidersOptions());
    const fs::path stable = Installation("stable", ide_fixture::StableOptions());
    swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services({insiders.string(), stable.string()}));
    modal_test::RunModal(dialog, [&](wxDialog& shown) {
        auto* choice = Named<qvThemedChoice>(shown, "ide.target");
        auto* root = Named<wxTextCtrl>(shown, "ide.root");
        // Index 0 is the stable entry and index 1 Insiders, whatever the order of the candidates.
        EXPECT_EQ(choice->GetSelection(), 0);
        EXPECT_EQ(root->GetValue(), wxString::FromUTF8(fs::canonical(stable).string()));
        // A detected folder is shown for information; the field is editable in the custom case of
        // the previous test.
        EXPECT_FALSE(root->IsEditable());
        EXPECT_TRUE(Named<wxButton>(shown, "ide.install")->IsEnabled());
        EXPECT_EQ(Unwrapped(StatusOf(shown)), wxS("Ready to install the extension in VS Code."));
        KeepDialogShot(&shown, wxS("ide-ready"));
        // The keyboard picks Insiders in the drop-down.
        ASSERT_TRUE(real_input::Activate(&shown));
        choice->SetFocus();
        real_input::Drain();
        real_input::Key("Down");
        // Waits for the selection itself, because the key press arrives through the event loop and
        // not during the call to Key.
        real_input::PumpUntil([&] { return choice->GetSelection() == 1; });
        EXPECT_EQ(root->GetValue(), wxString::FromUTF8(fs::canonical(insiders).string()));
        ClickButton(Named<wxButton>(shown, "ide.close"));
    });
}

// Follows one install from click to result, then checks what the installer process really
// received. The script writes its record before it sleeps, so the two-second delay only stretches
// the time in which the dialog is busy.
TEST_F(IdeDialog, InstallRunsTheFixtureAndCannotBeClosedMeanwhile)
{
    auto options = ide_fixture::StableOptions();
    options.behaviour.delaySeconds = 2;
    const fs::path stable = Installation("stable", options);
    swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services({stable.string()}));
    const int result = modal_test::RunModal(
        dialog,
        [&](wxDialog& shown) {
            auto* install = Named<wxButton>(shown, "ide.install");
            auto* close = Named<wxButton>(shown, "ide.close");
            ClickButton(install);
            // The install must count as running as soon as the click is handled, because the
            // checks up to the wait below describe the busy state. A failed ASSERT leaves this
            // lambda, not the whole test.
            ASSERT_TRUE(dialog.IsInstallRunning());
            EXPECT_EQ(Unwrapped(StatusOf(shown)), wxS("Installing the extension in VS Code..."));
            EXPECT_FALSE(close->IsEnabled());
            EXPECT_FALSE(install->IsEnabled());
            // Close, Escape and the close request do nothing now.
            ClickButton(close);
            ASSERT_TRUE(real_input::Activate(&shown));
            real_input::Key("Escape");
            // Close without force sends a close event that the dialog can veto, so IsModal must
            // still be true afterwards.
            shown.Close();
            real_input::Drain();
            EXPECT_TRUE(shown.IsModal());
            KeepDialogShot(&shown, wxS("ide-installing"));
            ASSERT_TRUE(real_input::PumpUntil([&] { return !dialog.IsInstallRunning(); }, 20000));
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("VS Code finished successfully. Reload VS Code so the extension can find Shapewright "
                          "automatically."));
            EXPECT_TRUE(close->IsEnabled());
            KeepDialogShot(&shown, wxS("ide-succeeded"));
            ClickButton(close);
        },
        30000);
    // Closing after a successful install also returns wxID_CANCEL, so the result does not tell
    // whether anything was installed. The record below does.
    EXPECT_EQ(result, wxID_CANCEL);

    std::vector<std::string> arguments;
    const std::map<std::string, std::string> record = RecordOf(fs::canonical(stable), arguments);
    const fs::path root = fs::canonical(stable);
    // The script reads its executable through /proc, which gives a resolved path. It must be the
    // native program at the root and not the wrapper bin/code, which would exit with 1 without
    // writing a record.
    EXPECT_EQ(record.at("exe"), (root / "code").string());
    EXPECT_EQ(record.at("script"), (root / "resources/app/out/cli.js").string());
    // Comparing whole vectors also fails on an extra argument or a different order.
    const std::vector<std::string> expected = {"--install-extension",
                                               (fs::canonical(m_scratch.path()) / "Integrations/shapewright-vscode.vsix").string()};
    EXPECT_EQ(arguments, expected);
    EXPECT_EQ(record.at("cwd"), root.string());
    // The fixture environment lacks this variable, so the install code has to add it.
    EXPECT_EQ(record.at("env:ELECTRON_RUN_AS_NODE"), "1");
    // The fixture's PATH began with a folder under HOME; a fixed list of system folders must take
    // its place.
    EXPECT_EQ(record.at("env:PATH"), "/usr/local/bin:/usr/bin:/bin");
    EXPECT_EQ(record.at("env:HOME"), "/home/fixture");
    for (const auto& [key, value] : record) {
        // rfind with position 0 matches only at the start of the key, so this is a prefix test.
        // ELECTRON_ENABLE_LOGGING would fail it, while ELECTRON_RUN_AS_NODE is the one name let
        // through.
        EXPECT_FALSE(key.rfind("env:ELECTRON_", 0) == 0 && key != "env:ELECTRON_RUN_AS_NODE") << key;
        EXPECT_NE(key, "env:NODE_OPTIONS");
        EXPECT_NE(key, "env:LD_PRELOAD");
    }
    // The tests need a display, but the fixture environment does not list DISPLAY. Finding it in
    // the record would mean that the child inherited variables from the test process.
    EXPECT_EQ(record.count("env:DISPLAY"), 0u) << "the filtered map is the whole environment";
    // The writer receives a JSON string, so the expected text is the resolved program path inside
    // double quotes.
    EXPECT_EQ(m_registered, "\"" + fs::canonical(m_program).string() + "\"");
}

// Checks the failure text and the limit on kept output, in the dark appearance set before the
// dialog is built.
TEST_F(IdeDialog, AFailedInstallShowsItsTruncatedOutput)
{
    modal_test::UseAppearance(sw::kAppearanceDark);
    auto options = ide_fixture::StableOptions();
    options.behaviour.exitCode = 1;
    // The script prints 40000 bytes of x and then its message line. With 32768 bytes kept, the
    // last 7232 x and the whole line are dropped.
    options.behaviour.outputBytes = 40000;
    const fs::path stable = Installation("stable", options);
    swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services({stable.string()}));
    modal_test::RunModal(
        dialog,
        [&](wxDialog& shown) {
            KeepDialogShot(&shown, wxS("ide-dark"));
            ClickButton(Named<wxButton>(shown, "ide.install"));
            ASSERT_TRUE(real_input::PumpUntil([&] { return !dialog.IsInstallRunning(); }, 20000));
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("VS Code could not install the extension. See Details or More Info."));
            const wxString details = Named<wxTextCtrl>(shown, "ide.output")->GetValue();
            EXPECT_TRUE(details.EndsWith(wxString(32768, 'x') + wxS("\n[Installer output truncated]")))
                << details.Right(60).utf8_string();
            // The exit code message has to come before the output, since the text must end with
            // the truncation mark.
            EXPECT_NE(details.Find(wxS("VS Code reported an installation failure (exit code 1).")), wxNOT_FOUND);
            // The EndsWith check would also pass with more x in front, so this search for a run
            // one longer proves that the limit is exact.
            EXPECT_EQ(details.Find(wxString(32769, 'x')), wxNOT_FOUND) << "32,768 bytes are kept";
            EXPECT_EQ(details.Find(wxS("successfully installed")), wxNOT_FOUND) << "the line fell past the limit";
            // Nothing clicked the toggle, so the failure itself must have opened the details.
            EXPECT_TRUE(Named<wxWindow>(shown, "ide.details")->IsShown());
            KeepDialogShot(&shown, wxS("ide-failed"));
            ClickButton(Named<wxButton>(shown, "ide.close"));
        },
        30000);
}

// The time-out comes at about 0.5 seconds and the script ends at about 2 seconds. In between, the
// dialog may be closed although the install still runs; here it stays open and must show the final
// result.
TEST_F(IdeDialog, AfterTheTimeOutCloseWorksAndTheResultStillArrives)
{
    auto options = ide_fixture::StableOptions();
    // The installer outlasts the time-out by a second and a half, time
    // enough to see the dialog between the two however loaded the machine.
    options.behaviour.delaySeconds = 2;
    const fs::path stable = Installation("stable", options);
    swide::IdeInstallServices services = Services({stable.string()});
    // The time-out has to be set before the services are moved into the dialog.
    services.timeout = std::chrono::milliseconds(500);
    swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), std::move(services));
    modal_test::RunModal(
        dialog,
        [&](wxDialog& shown) {
            auto* close = Named<wxButton>(shown, "ide.close");
            ClickButton(Named<wxButton>(shown, "ide.install"));
            // Close is disabled while an install runs, so its return before the end is the sign
            // that the time-out has passed.
            ASSERT_TRUE(real_input::PumpUntil([&] { return close->IsEnabled(); }, 10000));
            EXPECT_TRUE(dialog.IsInstallRunning());
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("VS Code has not confirmed completion. You may close this window; installation will "
                          "continue in the background."));
            // Passing the time-out must not stop the dialog from following the installer.
            ASSERT_TRUE(real_input::PumpUntil([&] { return !dialog.IsInstallRunning(); }, 20000));
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("VS Code finished successfully. Reload VS Code so the extension can find Shapewright "
                          "automatically."));
            ClickButton(close);
        },
        30000);
}

// Goes through four refusals, with a new dialog for each because the fixture changes in between:
// an elevated user, a damaged installation, a missing package and oversized metadata.
TEST_F(IdeDialog, RefusalsDisableInstall)
{
    const fs::path stable = Installation("stable", ide_fixture::StableOptions());
    // The installation and package are valid at this point, so elevation is the only reason left
    // to refuse.
    m_elevated = true;
    {
        swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services({stable.string()}));
        modal_test::RunModal(dialog, [&](wxDialog& shown) {
            EXPECT_EQ(Unwrapped(StatusOf(shown)), wxS("Restart Shapewright as your regular user to install the extension."));
            EXPECT_FALSE(Named<wxButton>(shown, "ide.install")->IsEnabled());
            ClickButton(Named<wxButton>(shown, "ide.close"));
        });
    }
    // Cleared so that the following refusals are tested for a regular user.
    m_elevated = false;
    // A folder given on the command line wins; a refused one explains why.
    const fs::path broken = Installation("broken", ide_fixture::StableOptions());
    // Removes just this one file, so the details below must name the product check.
    fs::remove(broken / "resources/app/product.json");
    {
        // A usable candidate is offered as well, which shows that the dialog does not quietly fall
        // back to it when the requested folder is refused.
        swide::DialogIdeIntegrations dialog(nullptr, true, wxString::FromUTF8(broken.string()),
                                            Services({stable.string()}));
        modal_test::RunModal(dialog, [&](wxDialog& shown) {
            // Index 2 is the custom entry, after the stable and Insiders ones.
            EXPECT_EQ(Named<qvThemedChoice>(shown, "ide.target")->GetSelection(), 2);
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("This VS Code installation could not be used. Choose another folder, or see Details."));
            EXPECT_FALSE(dialog.IsInstallRunning()) << "a refused automatic install waits for the user";
            ClickButton(Named<wxButton>(shown, "ide.details-toggle"));
            EXPECT_NE(Named<wxTextCtrl>(shown, "ide.output")->GetValue().Find(wxS("ide.product: ")), wxNOT_FOUND);
            // The shown details sit below the button, the button below the
            // heading, wherever the grown page scrolled to.
            KeepDialogShot(&shown, wxS("ide-details-shown"));
            // Screen coordinates allow windows with different parents to be compared, and they
            // include the current scroll position.
            const wxRect title = Named<wxWindow>(shown, "ide.title")->GetScreenRect();
            const wxRect toggle = Named<wxWindow>(shown, "ide.details-toggle")->GetScreenRect();
            const wxRect details = Named<wxWindow>(shown, "ide.details")->GetScreenRect();
            EXPECT_GE(toggle.GetTop(), title.GetBottom()) << "toggle at " << toggle.y << ", title ends " << title.GetBottom();
            EXPECT_GE(details.GetTop(), toggle.GetBottom()) << "details at " << details.y << ", toggle ends "
                                                            << toggle.GetBottom();
            // The label is stripped because it may carry spaces around the text, and the expected
            // text goes through the translation lookup.
            EXPECT_EQ(Named<wxButton>(shown, "ide.details-toggle")->GetLabel().Strip(wxString::both),
                      _("Hide Details"));
            ClickButton(Named<wxButton>(shown, "ide.close"));
        });
    }
    // An installation without any package: nothing to reinstall, the same
    // text as the installer's wizard and the editor's setup switch.
    fs::remove_all(m_scratch.path() / "Integrations");
    {
        swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services({stable.string()}));
        modal_test::RunModal(dialog, [&](wxDialog& shown) {
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("The Visual Studio Code extension package is not part of this installation."));
            EXPECT_FALSE(Named<wxButton>(shown, "ide.install")->IsEnabled());
            // The advice to reinstall belongs to a damaged package, tested next, and must not
            // appear when the package was never included.
            EXPECT_EQ(Named<wxTextCtrl>(shown, "ide.output")->GetValue().Find(wxS("Reinstall")), wxNOT_FOUND);
            ClickButton(Named<wxButton>(shown, "ide.close"));
        });
    }
    // A package whose metadata is over its limit.
    std::string metadata = ide_fixture::PackageMetadata(ide_fixture::PackageBytes());
    // Pads the metadata to exactly 16385 bytes. Trailing spaces leave the JSON valid, and the size
    // and hash in it describe the package file, so the length alone causes the refusal. The text
    // must be shorter than 16385 beforehand, or the unsigned subtraction would wrap.
    metadata += std::string(16385 - metadata.size(), ' ');
    ide_fixture::MakePackage(m_scratch.path() / "Integrations", metadata);
    {
        swide::DialogIdeIntegrations dialog(nullptr, false, wxString(), Services({stable.string()}));
        modal_test::RunModal(dialog, [&](wxDialog& shown) {
            EXPECT_EQ(Unwrapped(StatusOf(shown)),
                      wxS("The extension package is missing or damaged. Reinstall the complete Shapewright package, "
                          "then try again."));
            EXPECT_FALSE(Named<wxButton>(shown, "ide.install")->IsEnabled());
            // The code in front of the message shows that the metadata file was refused and not
            // the package.
            EXPECT_NE(Named<wxTextCtrl>(shown, "ide.output")
                          ->GetValue()
                          .Find(wxS("ide.metadata: The bundled VS Code package metadata could not be read safely.")),
                      wxNOT_FOUND);
            ClickButton(Named<wxButton>(shown, "ide.close"));
        });
    }
}

// Install is never clicked here; the folder passed to RunIdeInstallDialog must be enough to start
// it.
TEST_F(IdeDialog, AutomaticInstallStartsOnceShown)
{
    const fs::path stable = Installation("stable", ide_fixture::StableOptions());
    // No candidates are listed, so the folder can come only from the argument.
    swide::IdeInstallServices services = Services();
    // Without a main window: the set-up run's own loop waits for the result.
    swide::RunIdeInstallDialog(wxString::FromUTF8(stable.string()), [&] {
        // RunIdeInstallDialog blocks until the set-up run is over, so the code that drives the
        // dialog has to be queued before the call. The surrounding lambda runs while the arguments
        // are evaluated, and the queued part runs later from the event loop.
        wxTheApp->CallAfter([] {
            real_input::PumpUntil([] { return ShownIdeDialog() != nullptr; });
            auto* shown = ShownIdeDialog();
            ASSERT_NE(shown, nullptr);
            ASSERT_TRUE(real_input::PumpUntil([&] { return !shown->IsInstallRunning() &&
                                                           Named<wxButton>(*shown, "ide.close")->IsEnabled(); },
                                              20000));
            ClickButton(Named<wxButton>(*shown, "ide.close"));
        });
        return services;
    }());
    // Only the fixture's script writes this file, so its presence proves that the installer was
    // started.
    EXPECT_TRUE(fs::exists(fs::canonical(stable) / "record.txt")) << "the install ran by itself";
}

// Closes the dialog between the time-out and the installer's end, then checks that the set-up run
// did not return before the installer was gone.
TEST_F(IdeDialog, ClosedAfterTheTimeOutTheSetupRunWaitsForTheInstaller)
{
    auto options = ide_fixture::StableOptions();
    // As above: a second and a half between the time-out and the end.
    options.behaviour.delaySeconds = 2;
    const fs::path stable = Installation("stable", options);
    swide::IdeInstallServices services = Services();
    services.timeout = std::chrono::milliseconds(500);
    bool closedEarly = false;
    // Capturing by reference works because the queued call runs inside RunIdeInstallDialog below,
    // while these locals still exist.
    wxTheApp->CallAfter([&] {
        real_input::PumpUntil([] { return ShownIdeDialog() != nullptr; });
        auto* shown = ShownIdeDialog();
        ASSERT_NE(shown, nullptr);
        auto* close = Named<wxButton>(*shown, "ide.close");
        // Both conditions are needed: an enabled Close shows that the time-out has passed, and the
        // running install shows that the installer has not ended yet.
        ASSERT_TRUE(real_input::PumpUntil([&] { return close->IsEnabled() && shown->IsInstallRunning(); }, 10000));
        ClickButton(close);
        // Taken right after the click, since the installer ends soon and the dialog is gone once
        // the run returns.
        closedEarly = !shown->IsModal() && shown->IsInstallRunning();
    });
    swide::RunIdeInstallDialog(wxString::FromUTF8(stable.string()), std::move(services));
    EXPECT_TRUE(closedEarly) << "Close ended the dialog while the installer still ran";
    // The run returns only once the installer has ended and been reaped.
    std::vector<std::string> arguments;
    const std::map<std::string, std::string> record = RecordOf(fs::canonical(stable), arguments);
    // Checked first because at() throws when the key is missing.
    ASSERT_EQ(record.count("pid"), 1u);
    // An ended process keeps its /proc entry until its parent collects it, so a missing entry
    // shows that it was reaped as well.
    EXPECT_FALSE(fs::exists("/proc/" + record.at("pid")));
}

// Uses no simulated input, so it stands outside the fixture and is not skipped without xdotool.
TEST(IdeDialogFrame, SizeAndPlaceOnASmallWorkArea)
{
    wxDialog dialog(nullptr, wxID_ANY, wxS("frame"), wxDefaultPosition, wxDefaultSize,
                    wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
    swide::FitIntegrationDialogToArea(&dialog, nullptr, wxRect(0, 0, 600, 400));
    // The area of 600 by 400 loses 28 in each direction, which leaves 572 by 372, still above the
    // minimum of 540 by 360.
    EXPECT_EQ(dialog.GetSize(), wxSize(572, 372));
    EXPECT_EQ(dialog.GetMinSize(), wxSize(540, 360));
    const wxPoint at = dialog.GetPosition();
    EXPECT_TRUE(at.x >= 0 && at.y >= 0 && at.x + 572 <= 600 && at.y + 372 <= 400) << at.x << "," << at.y;
    // An area of 20 by 20 is smaller than that margin of 28, so the size must stop at 1 by 1
    // instead of going negative. The area starts at 100, 50, so the position must follow its
    // origin.
    swide::FitIntegrationDialogToArea(&dialog, nullptr, wxRect(100, 50, 20, 20));
    EXPECT_EQ(dialog.GetSize(), wxSize(1, 1));
    EXPECT_GE(dialog.GetPosition().x, 100);
    EXPECT_GE(dialog.GetPosition().y, 50);

    EXPECT_EQ(swide::FormatIdeDiagnostic({"ide.layout", wxS("Message.")}), wxS("ide.layout: Message."));
    // Without a code the separator is left out too, and an empty diagnostic gives empty text.
    EXPECT_EQ(swide::FormatIdeDiagnostic({"", wxS("Message.")}), wxS("Message."));
    EXPECT_TRUE(swide::FormatIdeDiagnostic({}).empty());
}

}  // namespace
