// document_new, document_open, document_save, document_saveAs,
// document_setSvg, document_placeFiles, document_analyzeCleanupSvg,
// document_getInfo and document_getSvg.
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

#include <wx/string.h>

#include "commands/ui/AnalyzeCleanupSvgDialog.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/controllers/placement/PlaceFilesController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/CleanupReport.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/protocol/ParameterReaders.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/OffThreadWork.h"
#include "mcp/tools/StateJson.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "mcp/tools/WindowTools.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

// The summary of the window's document after an operation replaced it.
nlohmann::json CurrentSummary(const ToolCall& call) { return MakeDocumentInfoJson(call.Document()); }

// The summary with the load's findings, when there are any.
nlohmann::json SummaryWithDiagnostics(const ToolCall& call)
{
    // Read after the load has finished, so the summary and the findings both describe the document
    // now in the window.
    nlohmann::json data = CurrentSummary(call);
    nlohmann::json diagnostics = MakeSvgDiagnosticListJson(call.frame);
    // Writing by key needs an object, so a summary of another kind is returned as it is. With no
    // findings the key is left out, and a client has to treat a missing `diagnostics` as none.
    if (!diagnostics.empty() && data.is_object())
        data["diagnostics"] = std::move(diagnostics);
    return data;
}

// Checks the container type, lets the DocumentController build the document, then replies with the
// summary of what the window now holds. A refusal comes back through `error` and becomes the
// reply's text.
void NewDocument(ToolCall& call)
{
    const nlohmann::json& args = call.arguments;
    // An absent container_type is accepted and means a plain document; a present one has to be
    // exactly one of the two strings. Arguments that are not an object are refused by this same
    // test, so the reads below work on an object.
    const bool typeOk =
        args.is_object() && (!args.contains("container_type") || IsStringArgument(args, "container_type", "svg") ||
                             IsStringArgument(args, "container_type", "svg-sprite"));
    if (!typeOk) {
        call.Fail(kJsonRpcInvalidParams, "container_type must be svg or svg-sprite.");
        return;
    }
    // The user's default size stands in for a width or height that the call leaves out.
    const sw::Settings& settings = sw::CurrentSettings();
    const std::string name = ReadArgument<std::string>(args, "name", "");
    const int width = ReadArgument<int>(args, "width", settings.defaultDocWidth);
    const int height = ReadArgument<int>(args, "height", settings.defaultDocHeight);
    const bool force = ReadArgument<bool>(args, "force", false);
    const bool sprite = IsStringArgument(args, "container_type", "svg-sprite");
    wxString error;
    // The two branches take different inputs: a sprite document gets only `force`, so name, width
    // and height have no effect on it.
    sw::DocumentController& documents = call.frame->Documents();
    const bool made = sprite ? documents.CreateSpriteDocumentFromMcp(force, &error)
                             : documents.CreateNewDocument(wxString::FromUTF8(name), width, height, force, &error);
    if (!made) {
        call.Fail(kJsonRpcRefused, ToUtf8String(error));
        return;
    }
    call.Succeed("Document created.", CurrentSummary(call));
}

// A refusal of an open that concerns the file names it, so that an agent
// opening many files knows which one: the reason, ": " and the path.
// The refusals about the request or the editor, and those that already
// name the path, stay as they are.
// The longest path the system takes, in bytes: a text quoting a path
// quotes no more of it than this.
constexpr std::size_t kQuotedPathBytes = 4096;

// The path as an error text quotes it: whole up to kQuotedPathBytes of its
// UTF-8, else cut there (on a character's boundary) and said to be cut, so
// that a refusal never grows with the argument.
wxString QuotedPath(const wxString& path)
{
    // The limit counts UTF-8 bytes, not characters, so the path is converted before it is
    // measured.
    const std::string bytes = sw::ToUtf8(path);
    if (bytes.size() <= kQuotedPathBytes)
        return path;
    // UTF-8 continuation bytes have the form 10xxxxxx, so the cut steps back until it stands on
    // the first byte of a character. If a three-byte character starts at byte 4095, byte 4096 is a
    // continuation byte; the cut moves to 4095 and the whole character is dropped. Reading
    // bytes[cut] stays in range because the text is longer than the limit here.
    std::size_t cut = kQuotedPathBytes;
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    // Both numbers in the note are byte counts. The note comes on top of the kept part, so the
    // result may be a little longer than the limit.
    return sw::FromUtf8(std::string_view(bytes).substr(0, cut)) +
           wxString::Format(wxS("\u2026 (cut at %zu of %zu bytes)"), cut, bytes.size());
}

// Turns "File not found." and /a/b.svg into "File not found: /a/b.svg". An empty error or an empty
// path leaves the text alone.
wxString NamingTheFile(const wxString& error, const wxString& shownPath)
{
    const wxString path = QuotedPath(shownPath);
    // The three fixed texts are compared word for word. If the wording of one changes where it is
    // produced, this test no longer matches and the path is appended to it.
    if (path.empty() || error.empty() || error.Contains(path) || error == wxS("Missing file path.") ||
        error == wxS("No active document.") || error == wxS("Document has unsaved changes."))
        return error;
    // Just one closing full stop is removed, so that the colon follows the reason directly.
    wxString reason = error;
    if (reason.EndsWith(wxS(".")))
        reason.RemoveLast();
    return reason + wxS(": ") + path;
}

// The failure reply is made by MakeSvgImportRejection instead of Fail, the same way SetSvg reports
// a text that could not be taken in. Success adds the load's diagnostics to the summary.
void OpenDocument(ToolCall& call)
{
    const std::string path = ReadArgument<std::string>(call.arguments, "path", "");
    const bool force = ReadArgument<bool>(call.arguments, "force", false);
    const bool allowResize = ReadArgument<bool>(call.arguments, "allowResize", false);
    wxString error;
    // No file has a longer path: the system would refuse it unread.
    if (path.size() > kQuotedPathBytes) {
        // The path is left out of this text, so the reply stays short however long the argument
        // was.
        call.Fail(kJsonRpcRefused, "File not found.");
        return;
    }
    if (!call.frame->Documents().OpenDocumentFromMcp(sw::PathBytesToWx(path), force, allowResize, &error)) {
        call.reply = MakeSvgImportRejection(call.frame, call.id, NamingTheFile(error, sw::PathForDisplay(sw::PathBytesToWx(path))));
        return;
    }
    call.Succeed("Document opened.", SummaryWithDiagnostics(call));
}

void SaveDocument(ToolCall& call)
{
    wxString error;
    if (!call.frame->Documents().SaveDocumentFromMcp(&error)) {
        call.Fail(kJsonRpcRefused, ToUtf8String(error));
        return;
    }
    call.Succeed("Document saved.", CurrentSummary(call));
}

void SaveDocumentAs(ToolCall& call)
{
    // A missing path goes on as an empty string. Nothing is checked here; the controller decides
    // and its `error` is the reply.
    const std::string path = ReadArgument<std::string>(call.arguments, "path", "");
    wxString error;
    if (!call.frame->Documents().SaveDocumentAsFromMcp(sw::PathBytesToWx(path), &error)) {
        call.Fail(kJsonRpcRefused, ToUtf8String(error));
        return;
    }
    call.Succeed("Document saved.", CurrentSummary(call));
}

// A fixed ASCII set, independent of the locale. Bytes of multi-byte UTF-8 characters never match,
// so trimming cannot split one; a no-break space is therefore kept.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// Works in two steps: the text is checked and trimmed here, then parsed in the first deferred
// function and swapped into the window in the second. The reply for a well-formed request is set
// only in that second step.
void SetSvg(ToolCall& call)
{
    // For arguments that are not an object, end() is only a placeholder; the type is tested again
    // before the iterator is used.
    const auto it = call.arguments.is_object() ? call.arguments.find("svg") : call.arguments.end();
    if (!call.arguments.is_object() || it == call.arguments.end() || !it->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing svg string.");
        return;
    }
    // The argument is taken, not copied: the text may be many megabytes.
    std::string text = std::move(it->get_ref<std::string&>());
    // Finds the range without blanks as [begin, end). A text made only of blanks brings the two
    // together and is refused as empty.
    std::size_t begin = 0;
    std::size_t end = text.size();
    while (begin < end && IsBlank(text[begin]))
        ++begin;
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    if (begin == end) {
        call.Fail(kJsonRpcInvalidParams, "svg must be non-empty.");
        return;
    }
    // The source check and the parse read only the text: they run off the
    // window's thread, which then only swaps the new document in (and
    // judges the window as it is by then).
    using Prepared = sw::DocumentController::PreparedSvgReplacement;
    // Shared by both deferred functions: the first fills it, the second moves the result out.
    auto prepared = std::make_shared<Prepared>();
    // The setting and the seams are fetched now, so the preparation needs neither the settings nor
    // the frame. Holding the seams by shared pointer keeps them alive until it has run.
    const bool strict = sw::CurrentSettings().strictSvgSyntaxWhenOpeningIcons;
    std::shared_ptr<const sw::DocumentRoadSeams> seams = call.frame->Documents().SharedRoadSeams();
    // The tail is erased before the head, because erasing the head first would shift the position
    // `end` refers to. For two spaces, <svg/> and a newline, begin is 2 and end is 8: erase(8)
    // drops the newline, then erase(0, 2) the spaces.
    call.Defer(
        [prepared, strict, seams, text = std::move(text.erase(end).erase(0, begin))]() mutable {
            // Handed over: the preparation frees it once it is read.
            *prepared = sw::DocumentController::PrepareSvgReplacement(std::move(text), strict, *seams);
        },
        [prepared](ToolCall& later) {
            // Uses the ToolCall passed in, not the one from the request, and tests its frame
            // before touching the controller. When the frame is null, `error` is still empty.
            wxString error;
            if (!later.frame || !later.frame->Documents().ReplaceDocumentSvgWith(std::move(*prepared), &error)) {
                later.reply = MakeSvgImportRejection(later.frame, later.id, error);
                return;
            }
            later.Succeed("Document SVG replaced.", SummaryWithDiagnostics(later));
        });
}

// Everything is validated before the first file is placed, so one bad entry, coordinate or mode
// refuses the whole call and leaves the document untouched.
void PlaceFiles(ToolCall& call)
{
    const nlohmann::json& args = call.arguments;
    const auto paths = args.is_object() ? args.find("paths") : args.end();
    if (!args.is_object() || paths == args.end() || !paths->is_array()) {
        call.Fail(kJsonRpcInvalidParams, "paths must be an array.");
        return;
    }
    if (paths->empty()) {
        call.Fail(kJsonRpcInvalidParams, "paths must not be empty.");
        return;
    }
    const auto position = args.find("position");
    if (position != args.end() && !position->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "position must be an object.");
        return;
    }
    const auto mode = args.find("mode");
    if (mode != args.end() && !mode->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "mode must be a string.");
        return;
    }
    // The argument types are judged before this, so a malformed call is told so even when no
    // document is open. Entries, coordinates and the mode's value are judged after it.
    if (!call.RequireDocument())
        return;
    std::vector<wxString> files;
    for (const nlohmann::json& entry : *paths) {
        if (!entry.is_string()) {
            call.Fail(kJsonRpcRefused, "paths entries must be strings.");
            return;
        }
        if (entry.get_ref<const std::string&>().empty()) {
            call.Fail(kJsonRpcRefused, "paths entries must be non-empty.");
            return;
        }
        files.push_back(sw::PathBytesToWx(entry.get_ref<const std::string&>()));
    }
    // Stays empty when no position is given, which tells the controller that the caller chose no
    // point.
    std::optional<std::pair<float, float>> point;
    if (position != args.end()) {
        const auto x = position->find("x");
        const auto y = position->find("y");
        if (x == position->end() || y == position->end()) {
            call.Fail(kJsonRpcInvalidParams, "position requires numeric x and y fields.");
            return;
        }
        // x and y are known to be present, so more than two members means an unknown one.
        if (position->size() > 2) {
            call.Fail(kJsonRpcInvalidParams, "position only supports x and y fields.");
            return;
        }
        if (!x->is_number() || !y->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "position.x and position.y must be numbers.");
            return;
        }
        const double px = x->get<double>();
        const double py = y->get<double>();
        // A double beyond float's range must not reach the casts below, where the conversion would
        // be undefined. For example 1e39 is refused, since the largest float is about 3.4e38.
        constexpr double limit = std::numeric_limits<float>::max();
        if (!std::isfinite(px) || !std::isfinite(py) || std::fabs(px) > limit || std::fabs(py) > limit) {
            call.Fail(kJsonRpcInvalidParams, "position coordinates are outside the supported document range.");
            return;
        }
        point = std::make_pair(static_cast<float>(px), static_cast<float>(py));
    }
    // The mode is matched without regard to ASCII case and defaults to insert: "Overlay" is
    // accepted, and the reply gives it back as "overlay".
    const std::string lowered = ToLowerAscii(mode != args.end() ? mode->get<std::string>() : "insert");
    if (lowered != "insert" && lowered != "overlay") {
        call.Fail(kJsonRpcInvalidParams, "mode must be 'insert' or 'overlay'.");
        return;
    }
    std::vector<wxString> placed;
    wxString error;
    if (!call.frame->PlaceFiles().PlaceFilesFromMcp(files, lowered == "overlay", point, &placed, &error)) {
        call.Fail(kJsonRpcRefused, ToUtf8String(error));
        return;
    }
    // The reply lists what the controller reports as placed, not what was asked for, and `count`
    // is taken from the same list.
    nlohmann::json placedPaths = nlohmann::json::array();
    for (const wxString& path : placed)
        placedPaths.push_back(WxPathForReply(path));
    call.Succeed("Files placed.", {{"count", placed.size()}, {"paths", std::move(placedPaths)}, {"mode", lowered}});
}

// Reports through the cleanup dialog's own analysis, so tool and dialog share one list of issues.
// With fixSafe it also applies the low-risk fixes and returns the reports from before and after.
void AnalyzeCleanup(ToolCall& call)
{
    const auto fix = call.arguments.is_object() ? call.arguments.find("fixSafe") : call.arguments.end();
    if (call.arguments.is_object() && fix != call.arguments.end() && !fix->is_boolean()) {
        call.Fail(kJsonRpcInvalidParams, "fixSafe must be a boolean.");
        return;
    }
    const bool fixSafe = call.arguments.is_object() && fix != call.arguments.end() && fix->get<bool>();
    if (!call.RequireDocument())
        return;
    sw::AnalyzeCleanupSvgDialog* dialog = call.frame->IconMenu().GetAnalyzeCleanupDialog();
    if (!dialog) {
        call.Fail(kJsonRpcRefused, "Icon cleanup dialog is not available.");
        return;
    }
    // Refreshed first, because Issues() is read right below and should describe the document as it
    // is now.
    dialog->RefreshAnalysis();
    // Built before any fix is applied; the later report is made from the dialog's issues anew, so
    // this one keeps the earlier state.
    const nlohmann::json before = MakeCleanupReportJson(dialog->Issues());
    bool applied = false;
    // Asking for fixes when none are available is no failure: the call succeeds with
    // fixSafeRequested true and safeFixesApplied false.
    if (fixSafe && before.value("safeFixesAvailable", 0) >= 1) {
        // As the dialog's button does: the views follow the fixed icon and
        // the report is made again from it, so that `analysis` tells what
        // is left after the fixes.
        if (!dialog->ApplyLowRiskFixes()) {
            call.Fail(kJsonRpcRefused, "Failed to apply safe icon cleanup fixes.");
            return;
        }
        applied = true;
    }
    nlohmann::json data = {{"fixSafeRequested", fixSafe},
                           {"safeFixesApplied", applied},
                           {"analysis", MakeCleanupReportJson(dialog->Issues())}};
    // Present whenever fixes were requested, even if none were applied; both reports then come
    // from the same analysis.
    if (fixSafe)
        data["analysisBeforeFixes"] = before;
    call.Succeed(applied ? "Icon cleanup analysis completed after applying safe fixes."
                         : "Icon cleanup analysis completed.",
                 std::move(data));
}

void GetInfo(ToolCall& call)
{
    // There is no else branch: without a document the refusal is left to RequireDocument.
    if (const qvSvgDocument* document = call.RequireDocument())
        call.Succeed("Document info retrieved.", MakeDocumentInfoJson(document));
}

// Has three ways to answer: a sprite document at once from its source text, an ordinary one from a
// worker's copy, and, if no copy can be made, an ordinary one directly on this thread.
void GetSvg(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const auto format = call.arguments.is_object() ? call.arguments.find("format") : call.arguments.end();
    if (call.arguments.is_object() && format != call.arguments.end() && !format->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Format must be a string.");
        return;
    }
    const std::string asked =
        ToLowerAscii(call.arguments.is_object() && format != call.arguments.end() ? format->get<std::string>() : "");
    // The reply carries this one name whichever spelling was asked for, so "SVG-Minified" comes
    // back as "svg_minified".
    std::string name;
    if (asked.empty() || asked == "svg")
        name = "svg";
    else if (asked == "svg_minified" || asked == "svg-minified" || asked == "svgminified")
        name = "svg_minified";
    else {
        call.Fail(kJsonRpcInvalidParams, "Unsupported format.");
        return;
    }
    // Handled before the copy is made: sprite text comes from the text meant for saving and is
    // returned as it stands, without the trimming of line ends done below.
    if (document->GetSpriteSession()) {
        if (name == "svg_minified") {
            call.Reject(kJsonRpcRefused, "sprite.operation_not_available",
                        "Minified sprite output is not available in this test build. Request format svg to "
                        "retrieve the complete source.");
            return;
        }
        call.Succeed("SVG retrieved.", {{"format", name}, {"svg", document->GetSvgTextForSaveUtf8()}});
        return;
    }
    // Captures only a flag and takes the document as a parameter, so the same function serves the
    // worker's copy and the direct fallback. Plain text loses its trailing line ends; the minified
    // text is returned unchanged.
    const auto make = [minified = name == "svg_minified"](const qvSvgDocument& from) {
        if (minified)
            return ToUtf8String(from.GetCleanSvgText());
        std::string text = from.GetSvgTextUtf8();
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        return text;
    };
    // The text grows with the icon: it is written from a copy off the
    // window's thread, which only copies the tree.
    std::shared_ptr<qvSvgDocument> copy = CopyDocumentForWorker(*document);
    // Without a copy the text is written here and now, from the live document; the reply has the
    // same shape.
    if (!copy) {
        call.Succeed("SVG retrieved.", {{"format", name}, {"svg", make(*document)}});
        return;
    }
    // Carries the text from the worker's function to the one that replies, which moves it into the
    // result.
    auto text = std::make_shared<std::string>();
    call.Defer(
        [copy = std::move(copy), text, make, minified = name == "svg_minified"]() mutable {
            RunBeforeOffThreadToolWork();
            // The minified text is written after a layout update of the copy; the plain text needs
            // no such step here.
            if (minified)
                copy->GetElementModel()->updateLayout();
            *text = make(*copy);
            // Released inside the job, so this reference to the copied tree ends here and not
            // whenever the closure is destroyed.
            copy.reset();
        },
        [text, name](ToolCall& later) { later.Succeed("SVG retrieved.", {{"format", name}, {"svg", std::move(*text)}}); });
}

}  // namespace

// Appends to the table and leaves rows already in it alone. The handlers are local to this unit,
// so a new one can be called only once it has a row here.
void AddDocumentTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"document_new", NewDocument});
    rows.push_back({"document_open", OpenDocument});
    rows.push_back({"document_save", SaveDocument});
    rows.push_back({"document_saveAs", SaveDocumentAs});
    rows.push_back({"document_setSvg", SetSvg});
    rows.push_back({"document_placeFiles", PlaceFiles});
    rows.push_back({"document_analyzeCleanupSvg", AnalyzeCleanup});
    rows.push_back({"document_getInfo", GetInfo});
    rows.push_back({"document_getSvg", GetSvg});
}

}  // namespace swmcp
