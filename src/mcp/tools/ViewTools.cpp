// prefs_get, prefs_set and the view tools: fit the canvas, grid and snap,
// and the three side panels.
#include <set>

#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/ToolArguments.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/PreferenceTable.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/WindowTools.h"

namespace swmcp {

namespace {

// The boolean argument `key`, or -32602 "Missing <key>.".
bool ReadRequiredFlag(ToolCall& call, const char* key, bool& value)
{
    // A call whose arguments are not a JSON object takes end() here instead of calling find, so
    // the test below has an iterator in both cases. The argument has to be a real boolean: 1,
    // "true" and null are refused just like an absent key.
    const auto it = call.arguments.is_object() ? call.arguments.find(key) : call.arguments.end();
    if (!call.arguments.is_object() || it == call.arguments.end() || !it->is_boolean()) {
        call.Fail(kJsonRpcInvalidParams, std::string("Missing ") + key + ".");
        return false;
    }
    value = it->get<bool>();
    return true;
}

// Refresh marks the whole canvas for repainting and Update paints it at once, so the new state is
// on screen before the handler writes its reply. The control bar comes last and so reads the
// canvas state that was just set.
void RepaintAndRefreshBar(sw::MainFrame& frame, sw::SvgCanvas& canvas)
{
    canvas.Refresh(true);
    canvas.Update();
    frame.ControlBarControls().Update();
}

// Reads each asked key with GetPrefsJson and answers with one object keyed by name. One bad key
// fails the whole call: the values gathered so far are dropped, since Succeed is reached only
// after the full loop. A key listed twice gives a single member.
void PrefsGet(ToolCall& call)
{
    const auto keys = call.arguments.is_object() ? call.arguments.find("keys") : call.arguments.end();
    if (!call.arguments.is_object() || keys == call.arguments.end() || !keys->is_array() || keys->empty()) {
        call.Fail(kJsonRpcInvalidParams, "Missing keys.");
        return;
    }
    nlohmann::json values = nlohmann::json::object();
    for (const nlohmann::json& key : *keys) {
        if (!key.is_string()) {
            call.Fail(kJsonRpcInvalidParams, "Preference keys must be strings.");
            return;
        }
        const std::string& text = key.get_ref<const std::string&>();
        nlohmann::json value;
        if (!GetPrefsJson(text, value)) {
            call.Fail(kJsonRpcInvalidParams, "Unsupported preference key: " + QuotedName(text));
            return;
        }
        values[text] = std::move(value);
    }
    call.Succeed("Preferences retrieved.", {{"values", std::move(values)}});
}

// Applies the members one at a time through ApplyPrefsValues, which stores and refreshes each
// before the next is looked at. There is no rollback. With three members of which the second is
// out of range, the first stays in force and the third is not tried.
void PrefsSet(ToolCall& call)
{
    const auto values = call.arguments.is_object() ? call.arguments.find("values") : call.arguments.end();
    if (!call.arguments.is_object() || values == call.arguments.end() || !values->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "Missing values.");
        return;
    }
    // Tested before the empty check, so without a store even an empty object is refused as
    // unavailable and not reported as a wrong argument.
    if (!sw::CurrentSettingsStore()) {
        call.Fail(kJsonRpcRefused, "Preferences are not available.");
        return;
    }
    if (values->empty()) {
        call.Fail(kJsonRpcInvalidParams, "Values must not be empty.");
        return;
    }
    // The JSON object keeps its members sorted, so this is ascending key
    // order: what was applied before a failing member stays applied.
    for (const auto& [key, value] : values->items()) {
        std::string message;
        if (!ApplyPrefsValues(call.frame, key, value, message)) {
            // ApplyPrefsValues has no error code, so its sentence picks the reply code: this one
            // means the store is gone, anything else is a wrong argument. The text must stay
            // identical to the one set there.
            if (message == "Preferences are not available.") {
                call.Fail(kJsonRpcRefused, message);
                return;
            }
            // An empty message is how ApplyPrefsValues marks a key it does not know; a wrong type
            // or range brings its own sentence.
            call.Fail(kJsonRpcInvalidParams, message.empty() ? "Unsupported preference key: " + QuotedName(key) : message);
            return;
        }
    }
    // The reply repeats the values as the caller sent them; they are not read back from the
    // settings.
    call.Succeed("Preferences updated.", {{"ok", true}, {"values", *values}});
}

// Recomputes the canvas layout. Painting is held between Freeze and Thaw, so no half-done layout
// is drawn, and the repaint is forced afterwards, followed by the status text.
void CenterCanvas(ToolCall& call)
{
    if (!call.RequireDocument())
        return;
    sw::SvgCanvas* canvas = call.frame->GetCanvas();
    canvas->Freeze();
    canvas->UpdateLayout(true);
    canvas->Thaw();
    canvas->Refresh(true);
    canvas->Update();
    call.frame->UpdateStatusText();
    call.Succeed("Canvas centered.", {{"ok", true}});
}

// view_showGrid reads "show", view_setGridVisible "visible"; both report
// "show".
void ShowGrid(ToolCall& call)
{
    // One handler serves two tool names, so the name of the call decides which argument is read. A
    // call to view_setGridVisible that passes "show" therefore fails with "Missing visible.".
    const char* argument = call.name == "view_setGridVisible" ? "visible" : "show";
    bool show = false;
    if (!ReadRequiredFlag(call, argument, show))
        return;
    sw::SvgCanvas* canvas = call.frame->GetCanvas();
    if (!canvas) {
        call.Fail(kJsonRpcRefused, "Canvas not available.");
        return;
    }
    canvas->SetGridVisible(show);
    RepaintAndRefreshBar(*call.frame, *canvas);
    call.Succeed("Grid visibility updated.", {{"ok", true}, {"show", show}});
}

// The flag is read before the document is asked for, so a call with neither gets the error about
// the missing argument.
void SetSnapToGrid(ToolCall& call)
{
    bool enabled = false;
    if (!ReadRequiredFlag(call, "enabled", enabled) || !call.RequireDocument())
        return;
    sw::SvgCanvas* canvas = call.frame->GetCanvas();
    if (!canvas) {
        call.Fail(kJsonRpcRefused, "Canvas not available.");
        return;
    }
    canvas->SetSnapToGrid(enabled);
    RepaintAndRefreshBar(*call.frame, *canvas);
    call.Succeed("Snap-to-grid updated.", {{"ok", true}, {"enabled", enabled}});
}

// Builds the handler for one side panel. The lambda copies the two char pointers and the member
// pointer, so the strings must outlive the handler; the callers pass literals.
ToolHandler PaneTool(const char* pane, bool sw::Settings::*setting, const char* message)
{
    return [pane, setting, message](ToolCall& call) {
        bool show = false;
        if (!ReadRequiredFlag(call, "show", show))
            return;
        // Works on a copy of the settings and puts it back whole, so the other fields keep their
        // values. The pane is shown or hidden after that, when the settings already agree with it.
        // Unlike ApplyPrefsValues, this handler makes no store write of its own.
        sw::Settings settings = sw::CurrentSettings();
        settings.*setting = show;
        sw::SetCurrentSettings(settings);
        call.frame->PaneLayout().ShowPane(wxString::FromUTF8(pane), show);
        call.Succeed(message, {{"ok", true}, {"show", show}});
    };
}

}  // namespace

// Appends to the rows already in the list. ShowGrid is entered under two names and tells them
// apart by the name of the call, so renaming view_setGridVisible here means changing the
// comparison there too.
void AddViewTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"prefs_get", PrefsGet});
    rows.push_back({"prefs_set", PrefsSet});
    rows.push_back({"view_centerCanvas", CenterCanvas});
    rows.push_back({"view_showGrid", ShowGrid});
    rows.push_back({"view_setGridVisible", ShowGrid});
    rows.push_back({"view_setSnapToGrid", SetSnapToGrid});
    rows.push_back({"view_showPreviewPanel",
                    PaneTool("IconPreview", &sw::Settings::showPreviewPanel, "Preview panel visibility updated.")});
    rows.push_back({"view_showLayersPanel",
                    PaneTool("Layers", &sw::Settings::showLayersPanel, "Layers panel visibility updated.")});
    rows.push_back({"view_showColorPalettesPanel", PaneTool("ColorPalettes", &sw::Settings::showColorPalettesPanel,
                                                            "Color palettes panel visibility updated.")});
}

}  // namespace swmcp
