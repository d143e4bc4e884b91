/*
 * Turns window state into JSON for the tool replies and carries preference changes into the
 * running editor. One table ties each preference key to a settings field and to the part of the
 * window that shows it; reading and applying both go through it, so the field type there decides
 * whether a value is a boolean or a number. A change passes the check of the protocol's preference
 * table, then the settings in force, then the store, and last the refresh. The report builders
 * accept a null frame and then describe a window without a document or findings. Import rejections
 * combine an error reply with the diagnostics list built here.
 */
#include "mcp/tools/WindowTools.h"

#include <cstdio>
#include <optional>
#include <variant>

#include "common/settings/Settings.h"
#include "editor/canvas/SvgCanvas.h"
#include "editor/controllers/dispatch/CommandDispatchController.h"
#include "editor/controllers/selection/ControlBarController.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/panes/LayersController.h"
#include "editor/controllers/panes/PaneLayoutController.h"
#include "editor/controllers/window/WorkspaceController.h"
#include "editor/frame/MainFrame.h"
#include "editor/frame/ProgramVersion.h"
#include "editor/panels/PixelPreviewPanel.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/PreferenceTable.h"
#include "mcp/protocol/ToolCatalogue.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/validation/SourceDiagnostics.h"

namespace swmcp {

namespace {

// Null stands for no frame, no canvas or no document alike, so callers need a single test. A
// non-null result also proves that the frame is not null.
const qvSvgDocument* ShownDocument(const sw::MainFrame* frame)
{
    const sw::SvgCanvas* canvas = frame ? frame->GetCanvas() : nullptr;
    return canvas ? canvas->GetDocument() : nullptr;
}

// What a preference changes when it is applied.
enum class PrefRefresh { None, Canvas, ControlBar, Pane, PreviewMode, PreviewBackground, PreviewScale };

// One preference: its key, the settings field behind it and what has to be redrawn. The variant
// holds a member pointer, not a value, so a row works on whichever Settings object it is applied
// to. The pane name is needed just for rows with PrefRefresh::Pane and stays null elsewhere.
struct PrefBinding {
    const char* key;
    std::variant<bool sw::Settings::*, int sw::Settings::*> field;
    PrefRefresh refresh;
    const char* pane = nullptr;
};

// A new row also needs an entry that FindPref knows: without it GetPrefsJson reads the key while
// ApplyPrefsValues refuses it. A Pane row must name its pane, as RefreshAfterPref passes that name
// on without a null test.
const PrefBinding kPrefBindings[] = {
    {"Options/UseGPUAcceleration", &sw::Settings::useGpuAcceleration, PrefRefresh::Canvas},
    {"Options/DrawGridInBack", &sw::Settings::drawGridInBack, PrefRefresh::Canvas},
    {"Options/DrawCheckerBoard", &sw::Settings::drawCheckerBoard, PrefRefresh::Canvas},
    {"Options/ShowCornerHandles", &sw::Settings::showCornerHandles, PrefRefresh::Canvas},
    {"Options/ShowCursorMessage", &sw::Settings::showCursorMessage, PrefRefresh::Canvas},
    {"Options/ShowCanvasHelpMessage", &sw::Settings::showCanvasHelpMessage, PrefRefresh::Canvas},
    {"Options/ShowSelectionInformationInControlBar", &sw::Settings::showSelectionInformationInControlBar,
     PrefRefresh::ControlBar},
    {"Options/NewDrawingAsPath", &sw::Settings::newDrawingAsPath, PrefRefresh::None},
    {"Options/DefaultDocWidth", &sw::Settings::defaultDocWidth, PrefRefresh::None},
    {"Options/DefaultDocHeight", &sw::Settings::defaultDocHeight, PrefRefresh::None},
    {"UI/ShowPreviewPanel", &sw::Settings::showPreviewPanel, PrefRefresh::Pane, "IconPreview"},
    {"UI/ShowLayersPanel", &sw::Settings::showLayersPanel, PrefRefresh::Pane, "Layers"},
    {"UI/ShowColorPalettesPanel", &sw::Settings::showColorPalettesPanel, PrefRefresh::Pane, "ColorPalettes"},
    {"UI/PreviewPanelPixelMode", &sw::Settings::previewPanelPixelMode, PrefRefresh::PreviewMode},
    {"UI/PreviewPanelDarkBackground", &sw::Settings::previewPanelDarkBackground, PrefRefresh::PreviewBackground},
    {"UI/PreviewPanelScalePercent", &sw::Settings::previewPanelScalePercent, PrefRefresh::PreviewScale},
    {"Options/SvgCodeResponsive", &sw::Settings::svgCodeResponsive, PrefRefresh::None},
    {"Options/SvgCodeAddGeneratorComment", &sw::Settings::svgCodeAddGeneratorComment, PrefRefresh::None},
    {"Options/SvgCodeIndent", &sw::Settings::svgCodeIndent, PrefRefresh::None},
    {"Options/SvgCodeIndentSpaces", &sw::Settings::svgCodeIndentSpaces, PrefRefresh::None},
    {"Options/DecimalPrecision", &sw::Settings::decimalPrecision, PrefRefresh::None},
    {"Options/DecimalPrecisionMinify", &sw::Settings::decimalPrecisionMinify, PrefRefresh::None},
};

// Compares the whole key, case included. The result points into the static table, so it stays
// valid and must not be freed.
const PrefBinding* FindPrefBinding(const std::string& key)
{
    for (const PrefBinding& binding : kPrefBindings)
        if (key == binding.key)
            return &binding;
    return nullptr;
}

// Makes a stored preference visible. The caller passes both forms of the value; the flag counts
// for boolean rows and the number for the preview scale, and the other one is ignored. It runs
// after the settings are in force, so whatever repaints here can read the new value.
void RefreshAfterPref(sw::MainFrame& frame, const PrefBinding& binding, bool flag, int number)
{
    // May be null, so each preview case below tests it and does nothing without a panel; the
    // preference is stored all the same.
    sw::PixelPreviewPanel* preview = frame.Layers().Preview();
    switch (binding.refresh) {
    case PrefRefresh::None:
        break;
    case PrefRefresh::Canvas:
        if (sw::SvgCanvas* canvas = frame.GetCanvas()) {
            canvas->Refresh(true);
            canvas->Update();
        }
        break;
    case PrefRefresh::ControlBar:
        // Hands the bar the workspace that is already shown, so this asks for a rebuild of its
        // contents and not for a switch.
        frame.ControlBarControls().SetWorkspace(frame.Workspaces().IsExplorerShown());
        break;
    case PrefRefresh::Pane:
        frame.PaneLayout().ShowPane(wxString::FromUTF8(binding.pane), flag);
        break;
    // The two flags are opposites, so equal values mean the panel is in the wrong mode. With pixel
    // mode wanted (true) and VectorMode() true, it is set to false; with VectorMode() already
    // false nothing is called.
    case PrefRefresh::PreviewMode:
        // Pixel mode is the preview's non-vector mode.
        if (preview && preview->VectorMode() == flag)
            preview->SetVectorMode(!flag);
        break;
    case PrefRefresh::PreviewBackground:
        if (preview)
            preview->SetDarkBackground(flag);
        break;
    case PrefRefresh::PreviewScale:
        if (preview)
            preview->SetScalePercent(number);
        break;
    }
}

// A severity other than Warning is written as "error", so a kind added later would be reported as
// an error until it is named here.
nlohmann::json SvgDiagnosticJson(const swsvg::SvgSourceDiagnostic& finding)
{
    return nlohmann::json{
        {"code", ToUtf8String(finding.code)},
        {"severity", finding.severity == swsvg::SvgSourceSeverity::Warning ? "warning" : "error"},
        {"message", ToUtf8String(swsvg::EnglishDiagnosticLine(finding, false))},
        {"line", finding.line},
        {"column", finding.column},
        {"suggestion", ToUtf8String(finding.suggestion)},
    };
}

// Returns a reference, not a copy. The empty list is static because a local one would be gone
// before the caller reads it.
const std::vector<swsvg::SvgSourceDiagnostic>& WindowFindings(const sw::MainFrame* frame)
{
    static const std::vector<swsvg::SvgSourceDiagnostic> none;
    return frame ? const_cast<sw::MainFrame*>(frame)->Documents().LastOpenFindings() : none;
}

}  // namespace

// The sprite state is filled only for a document with a sprite session; otherwise the optional
// stays empty and the report carries no sprite restrictions.
nlohmann::json MakeWindowCapabilitiesJson(const sw::MainFrame* frame)
{
    std::optional<ActiveSpriteState> sprite;
    const qvSvgDocument* document = ShownDocument(frame);
    if (document && document->GetSpriteSession()) {
        ActiveSpriteState state;
        // The cast cannot meet a null frame, since a document was found through it. Without sprite
        // rules, shared editing is reported as inactive.
        const sw::FrameSpriteRules* rules = const_cast<sw::MainFrame*>(frame)->CommandDispatch().SpriteRules();
        state.sharedEditingActive = rules && rules->IsSharedEditingActive();
        sprite = state;
    }
    return MakeCapabilitiesJson(sprite);
}

// Joins the facts the caller supplies with what the window shows. A document without an element
// model counts as not loaded, and "document" is then JSON null, so the member is present in both
// cases.
nlohmann::json MakeAppInfoJson(const sw::MainFrame* frame, const AppInfoFacts& facts)
{
    const qvSvgDocument* document = ShownDocument(frame);
    const bool loaded = document && document->GetElementModel();
    char version[16];
    // The minor number is padded to two digits: 2 and 5 give "2.05", 2 and 30 give "2.30".
    // snprintf cuts a longer text to the buffer and still ends it with a zero.
    std::snprintf(version, sizeof version, "%d.%02d", sw::kProgramVersionMajor, sw::kProgramVersionMinor);
    return nlohmann::json{
        {"appName", facts.appName},
        {"version", version},
        {"build", "unknown"},
        {"platform", PlatformName()},
        {"mcpTcpPort", facts.port},
        {"bridge", facts.bridgeRecord},
        {"mcpSidecarRunning", facts.sidecarRunning},
        {"documentLoaded", loaded},
        {"document", loaded ? MakeDocumentInfoJson(document) : nlohmann::json()},
        {"capabilities", MakeWindowCapabilitiesJson(frame)},
    };
}

bool GetPrefsJson(const std::string& key, nlohmann::json& out)
{
    const PrefBinding* binding = FindPrefBinding(key);
    if (!binding)
        return false;
    const sw::Settings& settings = sw::CurrentSettings();
    // The inner star takes the member pointer out of the variant and the outer operator applies it
    // to the settings. A boolean field thus becomes a JSON boolean and not 0 or 1.
    if (const auto* flag = std::get_if<bool sw::Settings::*>(&binding->field))
        out = settings.**flag;
    else
        out = settings.*std::get<int sw::Settings::*>(binding->field);
    return true;
}

// Everything that can refuse comes first: the store, the key, then the value. A false return
// therefore leaves settings, store and window unchanged.
bool ApplyPrefsValues(sw::MainFrame* frame, const std::string& key, const nlohmann::json& value,
                      std::string& message)
{
    sw::SettingsStore* store = sw::CurrentSettingsStore();
    if (!store) {
        message = "Preferences are not available.";
        return false;
    }
    const PrefRow* row = FindPref(key);
    const PrefBinding* binding = FindPrefBinding(key);
    // The message is left as the caller passed it. PrefsSet hands in an empty string and takes an
    // empty one back as an unknown key.
    if (!row || !binding)
        return false;
    PrefValue checked;
    if (!CheckPrefValue(*row, value, checked, message))
        return false;
    // A copy of the settings in force with one field replaced, so the assignment below does not
    // disturb the other preferences.
    sw::Settings settings = sw::CurrentSettings();
    const bool isFlag = std::holds_alternative<bool sw::Settings::*>(binding->field);
    // Meaningful for integer fields only; for a boolean row the number is neither stored nor used
    // by the refresh.
    const int number = static_cast<int>(checked.integer);
    if (isFlag)
        settings.*std::get<bool sw::Settings::*>(binding->field) = checked.boolean;
    else
        settings.*std::get<int sw::Settings::*>(binding->field) = number;
    sw::SetCurrentSettings(settings);
    // The store keeps booleans as 0 and 1, as the settings file writes them.
    store->WriteText(key, isFlag ? (checked.boolean ? "1" : "0") : std::to_string(number));
    store->Flush();
    // Last, because the repaint has to find the new settings. Without a frame the preference is
    // still changed and written.
    if (frame)
        RefreshAfterPref(*frame, *binding, checked.boolean, number);
    return true;
}

nlohmann::json MakeSvgDiagnosticListJson(const std::vector<swsvg::SvgSourceDiagnostic>& findings)
{
    nlohmann::json list = nlohmann::json::array();
    for (const swsvg::SvgSourceDiagnostic& finding : findings)
        list.push_back(SvgDiagnosticJson(finding));
    return list;
}

nlohmann::json MakeSvgDiagnosticListJson(const sw::MainFrame* frame)
{
    return MakeSvgDiagnosticListJson(WindowFindings(frame));
}

// Without findings the reply is a plain error and has no "data" member. With findings, the list
// always holds at least one error, which is why a list of mere warnings gets one added.
nlohmann::json MakeSvgImportRejection(const nlohmann::json& id, const wxString& message,
                                      const std::vector<swsvg::SvgSourceDiagnostic>& findings)
{
    const std::string text = ToUtf8String(message);
    nlohmann::json reply = MakeJsonRpcError(id, kJsonRpcRefused, text);
    nlohmann::json list = MakeSvgDiagnosticListJson(findings);
    if (list.empty())
        return reply;
    // Looks at the findings themselves and not at the JSON list, so the entry appended below
    // cannot influence the category.
    bool anyError = false;
    for (const swsvg::SvgSourceDiagnostic& finding : findings)
        anyError = anyError || finding.severity != swsvg::SvgSourceSeverity::Warning;
    // Warnings alone do not explain a refusal, so the message itself becomes the closing entry.
    // Two warnings give a list of three under "svg_import"; one warning and one error stay two
    // under "svg_validation". Line and column 0 mark an entry without a place in the source.
    if (!anyError) {
        list.push_back(
            {{"code", "svg.import.failed"}, {"severity", "error"}, {"message", text}, {"line", 0}, {"column", 0},
             {"suggestion", ""}});
    }
    reply["error"]["data"] = {{"category", anyError ? "svg_validation" : "svg_import"}, {"diagnostics", list}};
    return reply;
}

// Uses the findings the window currently holds, so it has to be called before another open
// replaces them.
nlohmann::json MakeSvgImportRejection(const sw::MainFrame* frame, const nlohmann::json& id, const wxString& message)
{
    return MakeSvgImportRejection(id, message, WindowFindings(frame));
}

}  // namespace swmcp
