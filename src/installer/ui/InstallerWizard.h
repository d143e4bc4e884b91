// The installation wizard: one dialog with a page book and its own Back,
// Next, Finish and Cancel. The pages keep nothing: every choice lives in
// WizardState, so Back, Next and a rebuild after a language switch keep it.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <wx/dialog.h>
#include <wx/timer.h>

#include "installer/engine/InstallSession.h"
#include "installer/engine/VsCodeCheck.h"
#include "installer/ui/InstallerInterface.h"

class wxButton;
class wxChoice;
class wxGauge;
class wxHtmlWindow;
class wxSimplebook;
class wxStaticText;
class wxTextCtrl;
class wxPanel;
class wxWindow;

namespace swinstall {

class InstallerCheckBox;

enum class WizardPageId {
    Welcome,
    Information,
    Agreement,
    Extensions,
    Destination,
    Progress,
    Finish,
    Interrupted,
    Error,
    RepairFinished
};

struct WizardState {
    WizardStart start;
    // The repair sheet: the copy starts at once over the folder of
    // start.initialFolder, and its pages are the progress page and the end
    // pages only.
    bool repair = false;
    int languageIndex = 2;
    bool languageChanged = false;
    bool userCancelled = false;
    bool agreementAccepted = false;
    bool installThumbnailExtension = true;
    bool installVsCodeExtension = false;
    std::string vsCodeFolder;
    VsCodeCheckResult lastVsCodeCheck;
    DesktopUser desktopUser;
    std::string targetFolder;
    bool createDesktopShortcut = true;
    bool launchAfterInstall = true;
    int exitCode = kExitInstalled;
    // Set by the Finish of a successful run: the folder to hand off from.
    bool installed = false;
    std::string installedFolder;
};

class InstallerWizard : public wxDialog {
public:
    InstallerWizard(WizardState& state);
    ~InstallerWizard() override;

private:
    struct Page;
    Page* AddPage(WizardPageId id, const wxString& caption, const wxString& title, bool header);
    void BuildWelcome();
    void BuildInformation();
    void BuildAgreement();
    void BuildExtensions();
    void BuildDestination();
    void BuildProgress();
    void BuildFinish();
    void BuildInterrupted();
    void BuildError();
    void BuildRepairFinished();

    void ShowPage(WizardPageId id);
    void UpdateButtons();
    void OnBack();
    void OnNext();
    void OnFinish();
    void OnCancel();
    bool PressAccessKey(int key);
    bool ConfirmExit();
    void RefreshVsCodeStatus();
    void StoreExtensionChoices();

    void StartCopy();
    void OnCopyEnded(ExtractionCode code);
    CopyAnswer AskFromWorker(const std::string& path, const InstallerNote& problem);
    bool WorkerStep(std::size_t done, std::size_t total);
    // False when the run failed there and was taken back.
    bool FinishingSteps();
    void Trace();

    WizardState& m_state;
    wxSimplebook* m_book = nullptr;
    std::vector<std::unique_ptr<Page>> m_pages;
    WizardPageId m_current = WizardPageId::Welcome;
    wxButton* m_back = nullptr;
    wxButton* m_next = nullptr;
    wxButton* m_finish = nullptr;
    wxButton* m_cancel = nullptr;

    wxChoice* m_languages = nullptr;
    InstallerCheckBox* m_agree = nullptr;
    InstallerCheckBox* m_thumbnails = nullptr;
    InstallerCheckBox* m_vsCode = nullptr;
    wxStaticText* m_vsCodeStatus = nullptr;
    wxButton* m_vsCodeBrowse = nullptr;
    // Whether the payload carries a valid VS Code extension package (checked once).
    bool m_vsCodePackage = false;
    bool m_vsCodePackageChecked = false;
    InstallerCheckBox* m_visualStudio = nullptr;
    wxStaticText* m_visualStudioStatus = nullptr;
    wxTextCtrl* m_folder = nullptr;
    wxGauge* m_gauge = nullptr;
    wxStaticText* m_copyFile = nullptr;
    InstallerCheckBox* m_shortcut = nullptr;
    InstallerCheckBox* m_launch = nullptr;
    // Sample icons left as the user changed them, named on the finish page.
    wxStaticText* m_keptSamples = nullptr;

    // The copy: the session lives from the progress page to Finish; the
    // worker only while it copies, joined before anything is taken back.
    std::unique_ptr<InstallSession> m_session;
    std::thread m_worker;
    std::mutex m_pauseLock;
    std::condition_variable m_pauseChanged;
    bool m_paused = false;
    std::atomic<bool> m_interrupted{false};
    std::atomic<std::size_t> m_done{0};
    std::atomic<std::size_t> m_total{0};
    std::chrono::milliseconds m_stepPause{0};
    wxTimer m_traceTimer;
    std::string m_lastTrace;
    // How the help link was last painted: "normal", "hover" or "other".
    std::string m_linkPainted = "-";
};

}  // namespace swinstall
