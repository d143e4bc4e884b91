#include "app/MyApp.h"

#include <atomic>
#include <chrono>
#include <clocale>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <vector>

#include <unistd.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>
#include <wx/evtloop.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/translation.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include "app/DeepLink.h"
#include "batch/engine/BatchCommit.h"
#include "app/DocumentHandOff.h"
#include "app/EditorServices.h"
#include "app/HttpDownloads.h"
#include "app/IdeSetupRun.h"
#include "app/InlineSessions.h"
#include "app/KeyboardTrace.h"
#include "app/McpCompanion.h"
#include "app/PreferencesService.h"
#include "app/ProgramFolder.h"
#include "app/ProxyPassword.h"
#include "app/SampleIcons.h"
#include "app/SettingsStore.h"
#include "app/SpriteRoad.h"
#include "ui/ToolkitTheme.h"
#include "app/UrlScheme.h"
#include "app/languages/InterfaceLanguages.h"
#include "commands/EditorHost.h"
#include "common/files/TemporaryFiles.h"
#include "common/paint/PaintColors.h"
#include "common/text/TextConversion.h"
#include "ui/InterfaceState.h"
#include "ui/PaintSwatches.h"
#include "ui/ProgramPath.h"
#include "editor/controlbar/ColourMenu.h"
#include "editor/controllers/help/StartupTasks.h"
#include "editor/controllers/window/TopLevelWindows.h"
#include "editor/documents/DocumentRoad.h"
#include "editor/documents/SettledCopy.h"
#include "editor/frame/MainFrame.h"
#include "mcp/dispatch/ToolDispatcher.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/BridgeStart.h"
#include "platform/DesktopColorScheme.h"
#include "platform/InterruptSignals.h"
#include "platform/ThreadPriority.h"
#include "platform/ProcessIdentity.h"
#include "platform/ui/ChooserButtons.h"
#include "styles/embedded/ClassStyles.h"
#include "styles/embedded/StyleReaders.h"
#include "styles/library/DefaultsStyling.h"
#include "sprites/ui/SpriteEngineText.h"
#include "sprites/ui/SpriteWorkspaceController.h"
#include "styles/ui/ExplorerApplyStyleSeam.h"
#include "styles/ui/StylesPanel.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/writer/SvgNumericError.h"
#include "ui/StockButtonLabels.h"

namespace sw {

namespace {

// The arguments after the program's name. The toolkit leaves out one that is
// not valid in the locale's encoding (a file name with such bytes): that one
// is taken from the kernel's copy, its bytes kept (PathBytesToWx). Arguments
// the toolkit took for itself stay out.
std::vector<wxString> ArgumentsWithTheirBytes(int argc, const wxCmdLineArgsArray& argv)
{
    std::vector<wxString> words;
    const std::vector<std::string> raw = swplatform::CurrentProcessArguments();
    int next = 1;
    for (std::size_t i = 1; i < raw.size(); ++i) {
        const wxString decoded = wxString::FromUTF8(raw[i].data(), raw[i].size());
        if (next < argc && (argv[next] == decoded || argv[next] == wxString(raw[i].c_str(), *wxConvCurrent))) {
            words.push_back(argv[next++]);
            continue;
        }
        if (decoded.empty() && !raw[i].empty())
            words.push_back(PathBytesToWx(raw[i]));
    }
    if (raw.empty() || next < argc) {
        // The kernel's copy did not line up: the toolkit's words as they are.
        words.clear();
        for (int i = 1; i < argc; ++i)
            words.push_back(argv[i]);
    }
    return words;
}

}  // namespace

namespace {

// The window the bridge's tools work on; the weak reference empties when it
// is destroyed, so a late request hears "not ready" instead of reaching it.
wxWeakRef<MainFrame> g_bridgeFrame;
std::unique_ptr<swmcp::ToolDispatcher> g_bridgeHandler;
std::unique_ptr<swmcp::McpTcpServer> g_bridge;

// The automation bridge listens once the window has drawn, so a slow bind
// or a full runtime folder never holds back the first frame; the companion
// talks to it and so starts only once it listens.
void StartAutomationBridge(MainFrame* frame, bool launchCompanion)
{
    ApplicationState& state = CurrentApplicationState();
    g_bridgeFrame = frame;
    swmcp::ToolEnvironment environment;
    environment.appName = wxTheApp->GetAppDisplayName().utf8_string();
    if (environment.appName.empty())
        environment.appName = "Shapewright";
    g_bridgeHandler = std::make_unique<swmcp::ToolDispatcher>([] { return g_bridgeFrame.get(); }, environment);
    g_bridge = std::make_unique<swmcp::McpTcpServer>(g_bridgeHandler.get());
    g_bridgeHandler->SetServer(g_bridge.get());
    const int port = static_cast<int>(state.mcpPort);
    const bool listening = swmcp::StartBridgeForWindow(*g_bridge, frame, port);
    state.bridgeListeningPort = listening ? static_cast<unsigned>(g_bridge->GetPort()) : 0;
    if (launchCompanion && state.bridgeListeningPort != 0)
        g_bridgeHandler->SetSidecarRunning(StartMcpSidecar(McpSidecarPath(), state.bridgeListeningPort));
}

void StopAutomationBridge()
{
    if (g_bridge)
        g_bridge->Stop();
    g_bridge.reset();
    g_bridgeHandler.reset();
    CurrentApplicationState().bridgeListeningPort = 0;
}

// How long after SIGTERM or SIGINT the process may still run: once the
// unsaved work is in its auto-save copy, a teardown that would take longer
// is cut short.
constexpr std::chrono::milliseconds kEndAfterSignal{800};
// How soon a free window's thread takes up the end: one that is not at it by
// then is busy with an edit, and the copy of the last edit it finished is
// written from the signal's thread instead.
constexpr std::chrono::milliseconds kWindowTakesUpTheEnd{200};

// Between the signal's thread and the window's thread. Never destroyed: the
// signal's thread may still wait on it while the program ends.
struct SignalledEnd {
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    bool workKept = false;
    // The window's thread has begun keeping the work itself.
    bool windowKeeping = false;
    // The signal's thread is writing the copy of the last finished edit; the
    // window's thread waits for the outcome (the process ends on success).
    bool signalWriting = false;
    // That copy's text is being made: the program's own end waits for it,
    // as the text reads what the end takes down.
    bool preparing = false;
};
SignalledEnd& TheSignalledEnd()
{
    static auto* end = new SignalledEnd;
    return *end;
}
// False once the application's exit has begun: a signal then only lets it end.
std::atomic<bool> g_appRunning{false};

// The windows go only once the cancelled dialogs' loops have returned: a
// window deleted under a dialog's loop still running on the stack is used
// by its caller after it went.
void DestroyWindowsWhenIdleOutsideDialogs(wxIdleEvent& event)
{
    event.Skip();
    if (wxEventLoopBase::GetActive() != wxTheApp->GetMainLoop()) {
        event.RequestMore();
        return;
    }
    wxTheApp->Unbind(wxEVT_IDLE, &DestroyWindowsWhenIdleOutsideDialogs);
    const std::vector<wxWindow*> windows(wxTopLevelWindows.begin(), wxTopLevelWindows.end());
    for (wxWindow* window : windows)
        window->Destroy();
    if (windows.empty())
        wxTheApp->ExitMainLoop();
}

void DestroyWindowsOnceDialogsReturned() { wxTheApp->Bind(wxEVT_IDLE, &DestroyWindowsWhenIdleOutsideDialogs); }

// SIGTERM and SIGINT end the editor as a window close that was never agreed
// to: the unsaved work goes to its auto-save copy first, the bridge stops
// (its discovery record goes and its log says so, as on a normal exit),
// open dialogs are cancelled and the windows are torn down, which keeps the
// copy for the next start. Runs on the window's thread; the heavy work the
// window was doing when the signal came stops early, as it polls the
// signal's flag.
void EndOnTerminationSignal()
{
    {
        SignalledEnd& end = TheSignalledEnd();
        std::unique_lock<std::mutex> lock(end.mutex);
        end.changed.wait(lock, [&end] { return !end.signalWriting; });
        end.windowKeeping = true;
    }
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* frame = wxDynamicCast(window, MainFrame))
            frame->KeepUnsavedWorkForEnd();
    }
    MainFrame::StoreLayoutsForEnd();
    {
        SignalledEnd& end = TheSignalledEnd();
        const std::lock_guard<std::mutex> lock(end.mutex);
        end.workKept = true;
    }
    TheSignalledEnd().changed.notify_all();
    {
        SignalledEnd& end = TheSignalledEnd();
        std::unique_lock<std::mutex> lock(end.mutex);
        end.changed.wait(lock, [&end] { return !end.preparing; });
    }
    StopAutomationBridge();
    StopEditorMessageService();
    for (wxWindow* window : wxTopLevelWindows) {
        if (auto* dialog = wxDynamicCast(window, wxDialog); dialog && dialog->IsModal())
            dialog->EndModal(wxID_CANCEL);
    }
    DestroyWindowsOnceDialogsReturned();
}

// Once the signal has come, the window's thread stops drawing and takes no
// more input or timer steps: what it would draw and start is never seen.
class EndingWindowFilter : public wxEventFilter {
public:
    int FilterEvent(wxEvent& event) override
    {
        if (!swplatform::InterruptSignalled())
            return Event_Skip;
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_PAINT || type == wxEVT_ERASE_BACKGROUND || type == wxEVT_UPDATE_UI || type == wxEVT_TIMER ||
            type == wxEVT_KEY_DOWN || type == wxEVT_KEY_UP || type == wxEVT_CHAR || type == wxEVT_CHAR_HOOK ||
            wxDynamicCast(&event, wxMouseEvent))
            return Event_Ignore;
        return Event_Skip;
    }
};
EndingWindowFilter g_endingFilter;

// How long the end waits for the lowered helper threads to go.
constexpr std::chrono::milliseconds kLoweredThreadsBound{300};
// How long the end waits for an in-place batch to reach a clean point.
constexpr std::chrono::seconds kBatchStopBound{20};

// The process ends once no in-place batch is between its clean points (one
// under way stops at the next: put back while it stages, finished once its
// swaps began). One that cannot within the bound keeps its journal for the
// next start, and the status says the end was cut short, as a shell
// reports a SIGTERM.
[[noreturn]] void EndProcessAfterSignal()
{
    const bool settled = sw::AwaitBatchCommitsStopped(std::chrono::steady_clock::now() + kBatchStopBound);
    // The lowered helpers go first, so that the process's memory is given
    // back at this thread's priority rather than a starved helper's.
    (void)swplatform::EndLoweredThreadsBeforeExit(std::chrono::steady_clock::now() + kLoweredThreadsBound);
    _exit(settled ? 0 : 128 + SIGTERM);
}

// On the signal's own thread, so that a window busy with a long step still
// ends in time: asks the window's thread to end; when that does not take it
// up at once (an edit runs), writes the copy of the last edit the window
// finished and ends the process, the running edit unfinished. Where that
// copy cannot be had (a document whose text needs the window), waits until
// the window's thread has kept the work, then ends the process if its
// teardown outlasts the bound. The work is never given up for the bound.
void OnTerminationSignal(int)
{
    SignalledEnd& end = TheSignalledEnd();
    std::unique_lock<std::mutex> lock(end.mutex);
    if (end.started || !g_appRunning.load())
        return;
    end.started = true;
    sw::StopBatchCommits();
    const auto signalled = std::chrono::steady_clock::now();
    const auto deadline = signalled + kEndAfterSignal;
    wxTheApp->CallAfter([] { EndOnTerminationSignal(); });
    // The copy's text is made while the window has its chance, so that a
    // busy window's end costs the wait and the write, not the text too.
    std::future<std::optional<sw::SettledCopies::EndCopies>> prepared;
    try {
        end.preparing = true;
        prepared = std::async(std::launch::async, [] {
            std::optional<sw::SettledCopies::EndCopies> copies = sw::SettledCopies::PrepareEnd();
            SignalledEnd& end = TheSignalledEnd();
            {
                const std::lock_guard<std::mutex> lock(end.mutex);
                end.preparing = false;
            }
            end.changed.notify_all();
            return copies;
        });
    } catch (const std::system_error&) {
        end.preparing = false;
    }
    if (!end.changed.wait_until(lock, signalled + kWindowTakesUpTheEnd,
                                [&end] { return end.windowKeeping || end.workKept; })) {
        end.signalWriting = true;
        lock.unlock();
        const std::optional<sw::SettledCopies::EndCopies> copies =
            prepared.valid() ? prepared.get() : sw::SettledCopies::PrepareEnd();
        if (copies && sw::SettledCopies::WriteEnd(*copies))
            EndProcessAfterSignal();
        lock.lock();
        end.signalWriting = false;
        end.changed.notify_all();
    }
    end.changed.wait(lock, [&end] { return end.workKept; });
    end.changed.wait_until(lock, deadline, [] { return false; });
    lock.unlock();
    EndProcessAfterSignal();
}
}  // namespace

ApplicationState& CurrentApplicationState()
{
    static ApplicationState state;
    return state;
}

wxString MyApp::NumericFailureMessage()
{
    return _("This operation would produce invalid SVG numbers and was cancelled.");
}

bool MyApp::OnInit()
{
    // The C library takes its character set from the environment, so that
    // the toolkit reads HOME, the XDG folders and program paths with letters
    // outside ASCII as the text they are; numbers stay in the C form.
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    ApplicationState& state = CurrentApplicationState();
    SetAppName(wxS("Shapewright"));
    SetVendorName(wxS("Quorvel"));
    SetAppDisplayName(wxS("Quorvel Shapewright"));
    wxInitAllImageHandlers();

    // The file is read into one value that the whole editor and the engine
    // read through CurrentSettings; exit writes back the value in force.
    Settings settings;
    // The swatches show the drawing options' gradients for the gradient
    // marker; the options are held here, above the swatch painter.
    SetDrawingGradientSource([](bool stroke) {
        const swstyles::DrawingOptions& options = swstyles::CurrentDrawingOptions();
        return stroke ? options.strokeGradient : options.fillGradient;
    });
    state.settingsStore = OpenSettingsStore();
    if (state.settingsStore) {
        std::optional<wxString> plainPassword;
        LoadSettings(*state.settingsStore, settings, &plainPassword);
        LoadDrawingOptions(*state.settingsStore, swstyles::CurrentDrawingOptions());
        // The control bar's recent lists are the live ones; the settings
        // value keeps only what the store held.
        RecentColours().clear();
        for (const std::optional<SettingColour>& entry : settings.recentColors)
            RecentColours().push_back(entry ? Colour(entry->red, entry->green, entry->blue, entry->alpha) : Colour());
        LoadRecentGradients(*state.settingsStore, RecentGradients());
        // LoadSettings has already taken it out of the file.
        if (plainPassword)
            KeepProxyPassword(settings.proxyAuthenticationUsername, plainPassword->utf8_string());
        state.installedStore = std::make_unique<ConfigSettingsStore>(*state.settingsStore);
        InstallSettingsStore(state.installedStore.get());
    }

    // The language is chosen before anything shows a text; a choice that
    // cannot be served falls back to English for this run only.
    InitInterfaceLanguage(settings.applicationLanguage, TranslationsFolder());
    const int mode = settings.interfaceColorRequestedMode;
    if (mode == 1 || mode == 2) {
        settings.effectiveAppearance = mode;
        // Before any window: GTK picks a window's theme variant when it is
        // made.
        SetToolkitPrefersDark(mode == 2);
    } else {
        // The system setting as the installer's windows read it: a desktop
        // that asks for dark under a light toolkit theme gets the theme's
        // dark variant too.
        const bool dark = swplatform::DesktopPrefersDark(wxSystemSettings::GetAppearance().IsDark());
        settings.effectiveAppearance = dark ? 2 : 1;
        if (dark)
            SetToolkitPrefersDark(true);
    }
    // The interface pictures (tool art, swatches, dialogs) read it from here.
    SetEffectiveAppearance(settings.effectiveAppearance);
    // The colour menus show their swatches beside the labels.
    ShowToolkitMenuImages();
    // The file choosers close as soon as Return has chosen, not after the
    // toolkit has shown their button pressed.
    swplatform::ActChooserButtonsAtOnce();
    UseReadablePlaceholders(settings.effectiveAppearance == 2);
    UseVisibleFocusMarks(settings.effectiveAppearance == 2);
    if (!(state.settingsStore &&
          state.settingsStore->Read(wxS("UI/PreviewPanelDarkBackground"), &settings.previewPanelDarkBackground)))
        settings.previewPanelDarkBackground = settings.effectiveAppearance == 2;
    SetCurrentSettings(settings);

    std::setlocale(LC_NUMERIC, "C");
    // The program folder (and the catalogues beside it) is where the running
    // program really lies, whatever argv[0] says.
    wxString programName;
    SplitProgramPath(ProgramPathOfThisProcess(), programName);
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(CatalogueFolder());

    std::vector<wxString> words = ArgumentsWithTheirBytes(argc, argv);
    // The installer's request to set up an IDE extension never opens the
    // main window, and the settings are not written back.
    if (IsIdeSetupRun(words)) {
        RunIdeSetup(words);
        if (state.settingsStore)
            state.settingsStore->DisableAutoSave();
        InstallSettingsStore(nullptr);
        state.installedStore.reset();
        state.settingsStore.reset();
        ReleaseInterfaceLanguage();
        state.ideSetupFinished = true;
        return false;
    }
    if (!words.empty()) {
        state.request = ParseCommandLine(words);
        state.request.filePath = AbsoluteArgumentPath(state.request.filePath, wxGetCwd());
        if (IsRejectedRequest(state.request)) {
            MessageBoxInLanguage(wxGetTranslation(kSpriteEntryUsage), _("SVG Sprite"), wxOK | wxICON_ERROR, nullptr);
            return false;
        }
        // Another editor that already shows the document comes forward and
        // this process ends before it makes a window.
        if (!state.request.filePath.empty() && state.request.spriteEntryId.empty()) {
            const std::string normalized = NormalizePathForCompare(state.request.filePath.utf8_string());
            if (!normalized.empty() && ActivateInstanceWithDocument(normalized))
                return false;
        }
    }

    // The services the main window and its dialogs call on.
    InstallEditorServices(state.settingsStore.get());
    // The one sprite icon asked for on the command line is selected when
    // its file is attached.
    if (!state.request.spriteEntryId.empty())
        SetPendingSpriteEntryRequest(state.request.spriteEntryId, state.request.filePath);
    if (state.request.hasDeepLink)
        SetLaunchedForDeepLink(true);
    MainFrameOptions options;
    options.newDocumentAtStartup = CurrentSettings().newDocumentAtStartup && !state.request.hasDeepLink;
    options.defaultDocWidth = CurrentSettings().defaultDocWidth;
    options.defaultDocHeight = CurrentSettings().defaultDocHeight;
    options.startupFile = state.request.filePath;
    options.darkAppearance = CurrentSettings().effectiveAppearance == 2;
    options.settingsStore = state.settingsStore.get();
    options.startInExplorer = state.request.openExplorerWindow == 1;
    options.explorerFolder = state.request.explorerStartupFolder;
    auto* frame = new MainFrame(GetAppDisplayName(), options);
    // An open sprite shows its icons under the canvas and a Sprite menu.
    InstallSpriteWorkspace(*frame);
    SetTopWindow(frame);
    static std::unique_ptr<MainFrameDocumentReceiver> receiver;
    receiver = std::make_unique<MainFrameDocumentReceiver>(frame);
    // Other editors stop reaching this one when its window goes (the
    // receiver asks the window on the interface thread).
    frame->Bind(wxEVT_DESTROY, [frame](wxWindowDestroyEvent& event) {
        if (event.GetEventObject() == frame)
            StopEditorMessageService();
        event.Skip();
    });
    // Without it the editor still works, but others cannot hand it their
    // documents: said where a person who started it sees it.
    if (std::string failure; !StartEditorMessageService(receiver.get(), &failure))
        std::fprintf(stderr, "Other editors cannot reach this one: %s\n", failure.c_str());
    TraceKeyboardOf(*frame);
    g_appRunning = true;
    wxEvtHandler::AddFilter(&g_endingFilter);
    if (!swplatform::WatchInterruptSignals(OnTerminationSignal))
        std::fprintf(stderr, "SIGTERM and SIGINT cannot be watched; they end the editor without its copy.\n");
    frame->Show();
    frame->Raise();
    // GTK can only flag a window that the windowing system has mapped.
    frame->CallAfter([frame] { AskForAttention(frame); });

    std::optional<wxString> portText;
    wxString value;
    if (wxGetEnv(wxS("SHAPEWRIGHT_MCP_PORT"), &value))
        portText = value;
    long stored = kDefaultMcpPort;
    if (state.settingsStore)
        state.settingsStore->Read(wxS("Options/McpPort"), &stored, static_cast<long>(kDefaultMcpPort));
    state.mcpPort = ChooseMcpPort(portText, stored);
    std::vector<wxString> allWords{argv[0]};
    allWords.insert(allWords.end(), words.begin(), words.end());
    const bool launchCompanion = HasMcpSwitch(allWords);

    if (state.request.hasDeepLink)
        HandleURL(state.request.deepLink);
    // After the start-up command: the link scheme's registration, packs,
    // What's New and the update check once the window is up, so that none
    // of them holds back its first frame.
    SetSampleIconInstaller([] { InstallSampleIcons(); });
    frame->CallAfterFirstFrame([frame, launchCompanion] {
        StartAutomationBridge(frame, launchCompanion);
        DoRegisterShapewrightProtocol();
        wxQueueEvent(frame, new wxCommandEvent(wxEVT_MENU, kCommandStartupTasks));
    });
    return true;
}

int MyApp::OnExit()
{
    g_appRunning = false;
    wxEvtHandler::RemoveFilter(&g_endingFilter);
    ApplicationState& state = CurrentApplicationState();
    if (state.settingsStore) {
        Settings settings = CurrentSettings();
        settings.recentColors.clear();
        for (const Colour& colour : RecentColours())
            settings.recentColors.push_back(colour.IsOk()
                                                ? std::optional<SettingColour>(SettingColour{
                                                      colour.Red(), colour.Green(), colour.Blue(), colour.Alpha()})
                                                : std::nullopt);
        SaveSettings(*state.settingsStore, settings);
        SaveRecentGradients(*state.settingsStore, RecentGradients());
        SaveDrawingOptions(*state.settingsStore, swstyles::CurrentDrawingOptions(),
                           swstyles::EditorDrawingDefaults().HasLiveStyle());
        InstallSettingsStore(nullptr);
        state.installedStore.reset();
        state.settingsStore.reset();
    }
    DeleteTemporaryFiles();
    StopEditorMessageService();
    StopMcpSidecar();
    StopAutomationBridge();
    DeepLink::CancelPending();
    UninstallEditorServices();
    ReleaseInterfaceLanguage();
    return wxApp::OnExit();
}

MyApp::~MyApp() = default;

wxLayoutDirection MyApp::GetLayoutDirection() const
{
    return InterfaceIsRightToLeft() ? wxLayout_RightToLeft : wxLayout_LeftToRight;
}

bool MyApp::OnExceptionInMainLoop()
{
    try {
        throw;
    } catch (const swsvgstyles::PreservationError& refusal) {
        // Derived from the numeric error but with its own reason to show,
        // which the engine keeps in English for the bridge.
        swsvg::CurrentDocumentServices().MessageBox(SpriteEngineText(wxString::FromUTF8(refusal.what())),
                                                    wxOK | wxICON_WARNING, _("Embedded SVG Styles"), {});
        return true;
    } catch (const swsvg::SvgNumericError&) {
        swsvg::CurrentDocumentServices().MessageBox(NumericFailureMessage(), wxOK | wxICON_WARNING, GetAppDisplayName(),
                                                    {});
        return true;
    }
}

}  // namespace sw
