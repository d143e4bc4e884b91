// The tool builders that need the main window: actions run on a target,
// menu labels, the capability report, app information and the preferences
// with their refreshes. The window is real, on the virtual display.
#include <gtest/gtest.h>

#include <string>

#include <wx/uiaction.h>
#include <wx/utils.h>

#include "commands/EditorHost.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "common/settings/Settings.h"
#include "editor/actions/ActionIds.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/frame/MainFrame.h"
#include "editor/panels/ElementListPanel.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "mcp/server/McpTcpServer.h"
#include "mcp/tools/ActionTable.h"
#include "mcp/tools/BridgeStart.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/WindowTools.h"
#include "svg/document/qvSvgDocument.h"
#include "mcp/tools/ElementReferences.h"
#include "ui/support/RealInput.h"
#include "ui/support/WxGuiTestApp.h"
#include "support/ToolWindowTest.h"

using nlohmann::json;

namespace {

::testing::Environment* const g_toolsGui =
    ::testing::AddGlobalTestEnvironment(new wx_gui_test::GuiEnvironment("mcp-tools-test", true));

// Keeps what a settings store was given, for the preference tests.
class RecordingStore : public sw::SettingsStore {
public:
    // Holds the text last written under a key: a second write of the same key replaces the first,
    // and ReadText answers from this same map.
    std::map<std::string, std::string> written;
    int flushes = 0;
    // A key that was not written gives false and leaves `value` as the caller had it.
    bool ReadText(const std::string& key, std::string& value) const override
    {
        const auto it = written.find(key);
        if (it == written.end())
            return false;
        value = it->second;
        return true;
    }
    void WriteText(const std::string& key, const std::string& value) override { written[key] = value; }
    bool Flush() override
    {
        ++flushes;
        return true;
    }
};

class WindowToolsTest : public tools_test::ToolWindowTest {
protected:
    // Wraps the artwork in an icon whose size and viewBox are both 24 by 24, so one user unit is
    // one pixel and the middle is (12, 12). Call it inside ASSERT_NO_FATAL_FAILURE: a fatal
    // failure in here ends this function, not the test that called it.
    void OpenFrame(const std::string& artwork)
    {
        ASSERT_NO_FATAL_FAILURE(
            OpenIcon("sw-mcp-tools", "<svg xmlns='http://www.w3.org/2000/svg' width='24' height='24' "
                                     "viewBox='0 0 24 24'>" + artwork + "</svg>"));
        // The tests find and select elements through the layers list, so its rows have to be there
        // before they go on.
        WaitFor([this] { return frame->Layers().List() && frame->Layers().List()->RowCount() > 0; });
    }
    // Lets events run until `done` holds (at most about five seconds).
    template <class Done>
    static bool WaitFor(Done done)
    {
        // 500 rounds of 10 ms make up the five seconds; time spent in event handlers comes on top.
        // The condition is tested before the first yield, so one that already holds returns
        // without running any events.
        for (int i = 0; i < 500; ++i) {
            if (done())
                return true;
            wxYield();
            wxMilliSleep(10);
        }
        // The loop tests first and yields afterwards, so the events of the last round still need
        // this check.
        return done();
    }
    // Looks the element up anew on each call, in whichever document is active then.
    wxlunasvg::Element ById(const char* id) const
    {
        return frame->ActiveDocument()->GetElementModel()->getElementById(id);
    }
    // The number that a target's "ordinal" and SelectedOrdinals() use as well, so the three can be
    // compared directly.
    int Ordinal(const char* id) const { return ById(id).uniqueId(); }
    // Keeps the order of the selection; comparing the result with a vector therefore checks order
    // as well as content.
    std::vector<int> SelectedOrdinals() const
    {
        std::vector<int> out;
        for (const wxlunasvg::Element& element : sw::GetSelectedElements())
            out.push_back(element.uniqueId());
        return out;
    }
    // The element's box centre in the icon's coordinates.
    std::pair<float, float> Centre(const char* id) const
    {
        const wxlunasvg::Element element = ById(id);
        const wxlunasvg::Box box = element.computeBoundingBox();
        // The box is taken as lying in the parent's space, so the parent's global matrix maps its
        // centre to the icon. A rect at 1,1 sized 2 by 2 has the centre (2, 2), which an identity
        // matrix leaves unchanged.
        const wxlunasvg::Matrix m = element.parentElement().getGlobalMatrix();
        const float x = box.x + box.w / 2, y = box.y + box.h / 2;
        return {m.a * x + m.c * y + m.e, m.b * x + m.d * y + m.f};
    }
    // Folds the outcome into one string, "ok" or the refusal message, so a test can check success
    // and the exact reason with a single comparison.
    std::string Invoke(const json& params, int command, bool requireSelection, int* count = nullptr)
    {
        // No real count is negative, so a caller that reads -1 knows that the call did not set the
        // number of targets.
        int targets = -1;
        wxString error;
        std::string message;
        const bool ok = swmcp::InvokeActionOnTarget(frame, params, frame->ActiveDocument(), command, requireSelection,
                                                    targets, error, message);
        if (count)
            *count = targets;
        // The command ran inside the call; its deferred refreshes run now.
        wxYield();
        return ok ? "ok" : message;
    }
};

}  // namespace

// Lookup takes the id exactly as written: letter case, separator and a trailing space all matter.
// The table mixes "element." with "icon_", so neither separator may be turned into the other.
TEST(ActionTable, ExactIdsAndTheirCommands)
{
    const auto& table = swmcp::GetActionTable();
    // The size is pinned, so adding or removing an action has to be matched here.
    ASSERT_EQ(table.size(), 47u);
    ASSERT_NE(swmcp::FindAction("element.alignLeft"), nullptr);
    // The command is compared as a plain number, not through its constant, so renumbering the
    // constants shows up here.
    EXPECT_EQ(swmcp::FindAction("element.alignLeft")->commandId, 6073);
    EXPECT_EQ(swmcp::FindAction("element_alignLeft"), nullptr);
    EXPECT_EQ(swmcp::FindAction("Element.alignLeft"), nullptr);
    EXPECT_EQ(swmcp::FindAction("element.alignLeft "), nullptr);
    EXPECT_EQ(swmcp::FindAction("icon_recolorWithPalette")->commandId, 6126);
    // Paste has to stay possible with nothing selected.
    EXPECT_EQ(swmcp::FindAction("edit.paste")->requiresSelection, false);
    for (const swmcp::McpActionEntry& entry : table)
        EXPECT_FALSE(entry.acceptsParameters) << entry.actionId;
    // Without a window the default label stands.
    EXPECT_EQ(swmcp::GetMenuItemLabel(nullptr, 6031, "Duplicate"), "Duplicate");
    // A null default comes back as an empty string.
    EXPECT_EQ(swmcp::GetMenuItemLabel(nullptr, 6031, nullptr), "");
}

// The two rects start with their centres at (2, 2) and (20, 20), both away from the icon's middle,
// so a command that moved the wrong one would show. The gradient stop supplies an element that
// exists in the document but has no layers row.
TEST_F(WindowToolsTest, ActionsRunOnTheirTargetAndGiveTheSelectionBack)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame("<rect id='a' x='1' y='1' width='2' height='2' fill='#c33'/>"
                                      "<rect id='b' x='18' y='18' width='4' height='4' fill='#36c'/>"
                                      "<defs><linearGradient id='lg'><stop offset='0'/></linearGradient></defs>"));
    // The menu's own label, without mnemonic and accelerator.
    EXPECT_EQ(swmcp::GetMenuItemLabel(frame, sw::kCommandDuplicate, "Duplicate"), "Duplicate");
    // An id that the menus do not hold falls back to the given default, just as with no window.
    EXPECT_EQ(swmcp::GetMenuItemLabel(frame, 424242, "Default"), "Default");

    // The shared selection and the layers list are both emptied, so a call without a target has
    // nothing to fall back on.
    sw::ClearSelection();
    frame->Layers().SelectByOrdinals({}, nullptr);
    EXPECT_EQ(Invoke(json::object(), sw::kCommandCenterBoth, true), "Selection required for this action.");

    // A target of one element: that element is centred, the (empty)
    // selection comes back.
    int count = 0;
    // Centring takes "a" from (2, 2) to (12, 12), while "b" keeps its x centre of 18 + 4 / 2 = 20.
    // The command needs a selection, yet none is left afterwards: the target was selected just for
    // the run.
    EXPECT_EQ(Invoke({{"target", {{"id", "a"}}}}, sw::kCommandCenterBoth, true, &count), "ok");
    EXPECT_EQ(count, 1);
    const auto [ax, ay] = Centre("a");
    EXPECT_NEAR(ax, 12.f, 0.01f);
    EXPECT_NEAR(ay, 12.f, 0.01f);
    EXPECT_NEAR(Centre("b").first, 20.f, 0.01f) << "the other element stays";
    EXPECT_TRUE(SelectedOrdinals().empty());
    EXPECT_TRUE(frame->Tools().History().CanUndo());

    // With "b" selected (by a click on its layers row, as a person
    // selects it), a target of "a" leaves "b" selected afterwards.
    if (real_input::Available() && real_input::Activate(frame)) {
        sw::ElementListPanel* list = frame->Layers().List();
        const int row = swmcp::FindLayerRowByElementSerial(list, Ordinal("b"));
        // A negative row means the list has no row for "b"; it has to stop here, because the cast
        // below would turn it into a huge index.
        ASSERT_GE(row, 0);
        const wxRect rect = list->GetItemRect(static_cast<std::size_t>(row));
        real_input::Click(list, wxPoint(rect.x + rect.width / 2, rect.y + rect.height / 2));
        real_input::Drain();
        EXPECT_TRUE(real_input::PumpUntil([&] { return SelectedOrdinals() == std::vector<int>{Ordinal("b")}; }));
    } else {
        // Without real input the controller makes the selection instead. Both branches have to end
        // in the same state, which the next assertion checks.
        ASSERT_TRUE(frame->Layers().SelectByOrdinals({Ordinal("b")}, nullptr));
    }
    ASSERT_EQ(SelectedOrdinals(), std::vector<int>{Ordinal("b")});
    // This target is named by ordinal, where the earlier one used an id; both forms have to give
    // the old selection back.
    EXPECT_EQ(Invoke({{"target", {{"ordinal", Ordinal("a")}}}}, sw::kCommandAlignLeft, true), "ok");
    EXPECT_EQ(SelectedOrdinals(), std::vector<int>{Ordinal("b")});

    // An element the layers list does not show.
    const int stop = ById("lg").element()->firstChildElement()->serial();
    const std::string refused = Invoke({{"target", {{"ordinal", stop}}}}, sw::kCommandCenterBoth, true);
    EXPECT_EQ(refused, "Ordinal(s) not found: " + std::to_string(stop));
    EXPECT_EQ(SelectedOrdinals(), std::vector<int>{Ordinal("b")});
    // The editor host the commands use says the same, naming every one.
    std::string hostError;
    // One valid ordinal stands between two that cannot be found. The message names just the two,
    // in the order given, and the valid one is not selected either: the request is taken whole or
    // not at all, so "b" stays selected.
    EXPECT_FALSE(sw::CurrentEditorHost().SelectElementsByOrdinals(
        {static_cast<std::uint32_t>(stop), static_cast<std::uint32_t>(Ordinal("a")), 999999u}, hostError));
    EXPECT_EQ(hostError, "Ordinal(s) not found: " + std::to_string(stop) + ", 999999");
    EXPECT_EQ(SelectedOrdinals(), std::vector<int>{Ordinal("b")});

    // A command whose enable rule is off (nothing to ungroup) runs nothing
    // and says so, instead of reporting success.
    const std::size_t steps = frame->Tools().History().UndoCount();
    EXPECT_EQ(Invoke({{"target", {{"id", "a"}}}}, sw::kCommandUngroup, true), "Action not handled.");
    EXPECT_EQ(frame->Tools().History().UndoCount(), steps);
    EXPECT_EQ(SelectedOrdinals(), std::vector<int>{Ordinal("b")});
    // So does an edit while the document is busy (a revert or Save All
    // runs): the window's filter swallows it.
    {
        // The guard marks the document busy until the end of this block, so the block's braces
        // matter: the same command has to run again after them.
        const auto busy = frame->Documents().ScopeDocumentOperation();
        EXPECT_EQ(Invoke({{"target", {{"id", "a"}}}}, sw::kCommandAlignRight, true), "Action not handled.");
    }
    EXPECT_EQ(frame->Tools().History().UndoCount(), steps);
    EXPECT_EQ(SelectedOrdinals(), std::vector<int>{Ordinal("b")});
    // The same call as in the busy block, now accepted. This shows that the refusal came from the
    // busy state and not from the target or the command.
    EXPECT_EQ(Invoke({{"target", {{"id", "a"}}}}, sw::kCommandAlignRight, true), "ok");
    EXPECT_EQ(frame->Tools().History().UndoCount(), steps + 1);
    wx_gui_test::KeepWindowShot(frame, wxS("actions-after-centre"));
}

// The order of the parts matters: the document facts are read before anything could edit the icon,
// and the preferences come last because they change settings that outlive the window.
TEST_F(WindowToolsTest, StateCapabilitiesAndPreferences)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame("<rect id='a' x='1' y='1' width='2' height='2'/>"));
    const json caps = swmcp::MakeWindowCapabilitiesJson(frame);
    // Pinned like the action table; the same number is expected further down without a window, so
    // the list of tools must not depend on one.
    EXPECT_EQ(caps["tools"].size(), 175u);
    EXPECT_FALSE(caps.contains("activeDocumentRestrictions"));

    swmcp::AppInfoFacts facts;
    facts.appName = "Quorvel Shapewright";
    facts.port = 61337;
    const json info = swmcp::MakeAppInfoJson(frame, facts);
    EXPECT_EQ(info["platform"], "linux");
    EXPECT_EQ(info["version"], "2.30");
    EXPECT_EQ(info["build"], "unknown");
    EXPECT_TRUE(info["documentLoaded"].get<bool>());
    EXPECT_EQ(info["document"]["viewBox"], "0 0 24 24");
    EXPECT_EQ(info["document"]["width"], 24.0);
    // Nothing has edited the icon yet, so it is not dirty, and the history below can neither undo
    // nor redo.
    EXPECT_FALSE(info["document"]["dirty"].get<bool>());
    EXPECT_EQ(info["capabilities"], caps);
    const json alone = swmcp::MakeAppInfoJson(nullptr, facts);
    EXPECT_FALSE(alone["documentLoaded"].get<bool>());
    // Without a window the "document" key is still present and holds a JSON null, so a reader can
    // rely on finding it.
    EXPECT_TRUE(alone["document"].is_null());
    EXPECT_EQ(alone["capabilities"]["tools"].size(), 175u);

    EXPECT_EQ(swmcp::MakeHistoryStateJson(frame->Tools().History()), (json{{"canUndo", false}, {"canRedo", false}}));
    ASSERT_TRUE(frame->Layers().SelectByOrdinals({Ordinal("a")}, nullptr));
    // The inner braces make a one-element JSON array, not a bare number: a single selected element
    // is still reported as a list.
    EXPECT_EQ(swmcp::MakeSelectionJson(), (json{{"ordinals", {Ordinal("a")}}, {"count", 1}}));

    // Preferences: without a store nothing is applied.
    std::string message;
    sw::InstallSettingsStore(nullptr);
    EXPECT_FALSE(swmcp::ApplyPrefsValues(frame, "UI/ShowLayersPanel", false, message));
    EXPECT_EQ(message, "Preferences are not available.");
    // The store lives on this test's stack while the settings code keeps a pointer to it, so it
    // has to be uninstalled before the test returns.
    RecordingStore store;
    sw::InstallSettingsStore(&store);
    // A full copy of the settings, put back at the end, since the accepted values below change the
    // current ones.
    const sw::Settings before = sw::CurrentSettings();
    struct PrefCase {
        const char* key;
        json value;
        std::string want;
    };
    // The width limit is inclusive: 4097 is refused and 4096 passes. A boolean may be given as the
    // number 0, but 2 is refused. The port key is refused without any message, which sets it apart
    // from a bad value under a known key.
    const PrefCase cases[] = {
        {"Options/DefaultDocWidth", 4097, "Options/DefaultDocWidth out of range."},
        {"Options/DefaultDocWidth", 32.5, "Options/DefaultDocWidth must be integer."},
        {"Options/DrawCheckerBoard", 2, "Options/DrawCheckerBoard must be boolean."},
        {"Options/DefaultDocWidth", 4096, "ok"},
        {"Options/DrawCheckerBoard", 0, "ok"},
        {"Options/McpPort", 5, ""},
    };
    for (const PrefCase& c : cases) {
        // Cleared on every pass, or the text of an earlier refusal would be compared in the port
        // case, which expects an empty one.
        message.clear();
        EXPECT_EQ(swmcp::ApplyPrefsValues(frame, c.key, c.value, message) ? "ok" : message, c.want) << c.key;
    }
    // An accepted value must reach both the current settings and the store, where numbers are kept
    // as decimal text and false as "0".
    EXPECT_EQ(sw::CurrentSettings().defaultDocWidth, 4096);
    EXPECT_FALSE(sw::CurrentSettings().drawCheckerBoard);
    EXPECT_EQ(store.written["Options/DefaultDocWidth"], "4096");
    EXPECT_EQ(store.written["Options/DrawCheckerBoard"], "0");
    json value;
    // Reading back gives the JSON number 4096, not the text that the store holds.
    EXPECT_TRUE(swmcp::GetPrefsJson("Options/DefaultDocWidth", value));
    EXPECT_EQ(value, 4096);
    // The port can be neither set nor read through the preferences.
    EXPECT_FALSE(swmcp::GetPrefsJson("Options/McpPort", value));

    // The panes and the preview follow their preferences at once.
    ASSERT_TRUE(swmcp::ApplyPrefsValues(frame, "UI/ShowLayersPanel", false, message));
    // IsShownOnScreen also needs every parent to be shown. The pane change may take some events to
    // reach the screen, hence the wait instead of a direct check.
    EXPECT_TRUE(WaitFor([this] { return !frame->Layers().ListWindow()->IsShownOnScreen(); }));
    ASSERT_TRUE(swmcp::ApplyPrefsValues(frame, "UI/ShowLayersPanel", true, message));
    EXPECT_TRUE(WaitFor([this] { return frame->Layers().ListWindow()->IsShownOnScreen(); }));
    // The layout may have no preview; its three preferences are then skipped. Where it exists, it
    // has to follow at once, so nothing waits here.
    if (sw::PixelPreviewPanel* preview = frame->Layers().Preview()) {
        ASSERT_TRUE(swmcp::ApplyPrefsValues(frame, "UI/PreviewPanelScalePercent", 300, message));
        EXPECT_EQ(preview->ScalePercent(), 300);
        // The preference and the accessor are opposites: pixel mode off means vector mode on.
        ASSERT_TRUE(swmcp::ApplyPrefsValues(frame, "UI/PreviewPanelPixelMode", false, message));
        EXPECT_TRUE(preview->VectorMode());
        ASSERT_TRUE(swmcp::ApplyPrefsValues(frame, "UI/PreviewPanelPixelMode", true, message));
        EXPECT_FALSE(preview->VectorMode());
    }
    wx_gui_test::KeepWindowShot(frame, wxS("preferences-applied"));
    sw::InstallSettingsStore(nullptr);
    sw::SetCurrentSettings(before);
}

TEST_F(WindowToolsTest, ABridgeThatCannotListenSaysSoInTheStatusBar)
{
    ASSERT_NO_FATAL_FAILURE(OpenFrame("<rect id='a' width='2' height='2'/>"));
    swmcp::McpTcpServer server(nullptr);
    // The failure is forced, so the result does not depend on whether the port happens to be free
    // on the machine.
    server.FailNextStartForTesting("test: the listener could not be made");
    EXPECT_FALSE(swmcp::StartBridgeForWindow(server, frame, 61999));
    const wxString expected = wxS("MCP unavailable (127.0.0.1:61999). See the MCP runtime log.");
    // The whole text is compared, including the port passed above. It is waited for, because the
    // message may arrive with later events.
    EXPECT_TRUE(WaitFor([&] { return frame->GetStatusBar()->GetStatusText(0) == expected; }))
        << frame->GetStatusBar()->GetStatusText(0).utf8_string();
    wx_gui_test::KeepWindowShot(frame, wxS("bridge-unavailable"));
    server.Stop();
}
