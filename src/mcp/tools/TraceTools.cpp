// document_placeTraceBitmap: a bitmap file traced into paths and placed in
// the open icon, or in the active icon of an open sprite, as one undo step.
// Every argument is checked before the editor is looked at; the editor is
// looked at again after the trace, since tracing takes a while and the
// user may have moved on.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/image.h>
#include <wx/window.h>

#include "commands/EditorSelection.h"
#include "commands/InsertSvgFileCommand.h"
#include "commands/history/CommandHistory.h"
#include "common/text/TextConversion.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/selection/ClipboardController.h"
#include "editor/controllers/placement/TraceBitmapController.h"
#include "editor/frame/MainFrame.h"
#include "common/files/SourceFile.h"
#include "mcp/protocol/PathText.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/SpriteContext.h"
#include "mcp/tools/SpriteInventory.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolServices.h"
#include "mcp/tools/Utf8Text.h"
#include "sprites/session/SpriteSession.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"
#include "ui/TraceBitmap.h"

namespace swmcp {

namespace {

// Turns one tool call into a chain of steps with early exits: PlaceTraceBitmap reads the
// arguments, with ReadTraceOptions and ReadTraceThreshold for the nested trace object, tests the
// sprite context and the editor, loads and fits the image, traces it to SVG text and hands that
// text to one of three insertion routes. The route depends on whether the document has a sprite
// session and on which arguments the client spelled out. A step that fails sends its own reply
// through the ToolCall and returns. The editor and sprite checks are lambdas set up before the
// trace, so that the same checks can run again after it.
constexpr const char* kStaleSpriteContext =
    "The active sprite icon or editing context changed. Inspect the sprite again.";

// Threshold: -1 (automatic), or 0..255 where a value of at most 1 is a
// fraction of 255; halves round away from zero.
bool ReadTraceThreshold(const nlohmann::json& value, std::int32_t& out)
{
    if (!value.is_number())
        return false;
    double number = value.get<double>();
    // The one negative value let through, tested before the range check below, which would refuse
    // it; -0.5 or -2 fails there.
    if (number == -1) {
        out = -1;
        return true;
    }
    if (!std::isfinite(number) || number < 0 || number > 255)
        return false;
    // The scales meet at 1, which counts as a fraction even when sent as an integer: 0.5 becomes
    // 127.5 and rounds to 128, 1 becomes 255, while 2 stays 2.
    if (number <= 1)
        number *= 255;
    out = static_cast<std::int32_t>(std::round(number));
    return true;
}

// The trace options in the order the tool reads them; false with the
// option's sentence.
bool ReadTraceOptions(const nlohmann::json& trace, sw::TraceOptions& options, std::string& message)
{
    // An absent option leaves the field as TraceOptions initialises it, so the defaults live in
    // that struct and not here. The first bad option ends the reading; fields set before it stay
    // changed, which does no harm as the caller then drops the options.
    if (const auto it = trace.find("mode"); it != trace.end()) {
        if (!it->is_string()) {
            message = "trace.mode must be a string.";
            return false;
        }
        const std::string& mode = it->get_ref<const std::string&>();
        if (mode == "monochrome")
            options.mode = sw::TraceMode::Monochrome;
        else if (mode == "color")
            options.mode = sw::TraceMode::Color;
        else if (mode == "auto")
            options.mode = sw::TraceMode::Auto;
        else {
            message = "trace.mode must be auto, color, or monochrome.";
            return false;
        }
    }
    if (const auto it = trace.find("max_colors"); it != trace.end()) {
        std::int64_t colours = 0;
        // The range call lets 1 through, so it needs its own test: 0 and 2 to 16 pass, 1 and 17
        // are both refused with the same sentence.
        if (!JsonIntegerInRange(*it, 0, 16, colours) || colours == 1) {
            message = "trace.max_colors must be 0 or an integer from 2 to 16.";
            return false;
        }
        options.maxColors = static_cast<std::int32_t>(colours);
    }
    // Pairs each JSON key with a pointer to the bool member it sets, so the three flags share one
    // type check and one message. A new boolean option needs a row here and its key in the allowed
    // list of PlaceTraceBitmap, or the call is refused before this table is read.
    const struct {
        const char* key;
        bool sw::TraceOptions::*field;
    } flags[] = {{"opticurve", &sw::TraceOptions::opticurve},
                 {"invert", &sw::TraceOptions::invert},
                 {"reduce_noise", &sw::TraceOptions::reduceNoise}};
    for (const auto& flag : flags) {
        const auto it = trace.find(flag.key);
        if (it == trace.end())
            continue;
        if (!it->is_boolean()) {
            message = std::string("trace.") + flag.key + " must be boolean.";
            return false;
        }
        options.*flag.field = it->get<bool>();
    }
    if (const auto it = trace.find("threshold"); it != trace.end() && !ReadTraceThreshold(*it, options.threshold)) {
        message = "trace.threshold must be -1, 0..1, or 0..255.";
        return false;
    }
    if (const auto it = trace.find("turdsize"); it != trace.end()) {
        std::int64_t size = 0;
        // The upper bound is the largest 32-bit value, so the narrowing cast below can't change
        // the number.
        if (!JsonIntegerInRange(*it, 0, std::numeric_limits<std::int32_t>::max(), size)) {
            message = "trace.turdsize must be a nonnegative integer in range.";
            return false;
        }
        options.turdsize = static_cast<std::int32_t>(size);
    }
    if (const auto it = trace.find("alphamax"); it != trace.end()) {
        // The type test has to come first, since get<double>() throws on a JSON value that isn't a
        // number. Negative values pass: finiteness is the sole limit set here.
        if (!it->is_number() || !std::isfinite(it->get<double>())) {
            message = "trace.alphamax must be a finite number.";
            return false;
        }
        options.alphamax = it->get<double>();
    }
    return true;
}

void PlaceTraceBitmap(ToolCall& call)
{
    const nlohmann::json& params = call.arguments;
    if (!HasOnlyAllowedKeys(params, {"path", "trace", "create_group", "group_name", "entry_id", "expected_session",
                                     "expected_revision"})) {
        call.Fail(kJsonRpcInvalidParams, "Use the documented bitmap trace arguments.");
        return;
    }
    if (!params.contains("path")) {
        call.Fail(kJsonRpcInvalidParams, "path is required.");
        return;
    }
    std::string path, groupName, entryId, expectedSession, expectedRevision, message;
    // The chain stops at the first reader that fails, so message holds that reader's text. An
    // argument that is absent leaves its string empty, which later code takes as not given.
    if (!ReadOptionalBoundedString(params, "path", path, 32767, message) ||
        !ReadOptionalBoundedString(params, "group_name", groupName, 1024, message) ||
        !ReadOptionalBoundedString(params, "entry_id", entryId, 4096, message) ||
        !ReadOptionalBoundedString(params, "expected_session", expectedSession, 256, message) ||
        !ReadOptionalBoundedString(params, "expected_revision", expectedRevision, 256, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    bool createGroup = true;
    if (const auto it = params.find("create_group"); it != params.end()) {
        if (!it->is_boolean()) {
            call.Fail(kJsonRpcInvalidParams, "create_group must be boolean.");
            return;
        }
        createGroup = it->get<bool>();
    }
    // Tests the presence of the key, not its text, so an empty group_name together with
    // create_group false is refused too.
    if (!createGroup && params.contains("group_name")) {
        call.Fail(kJsonRpcInvalidParams, "group_name requires create_group.");
        return;
    }
    // A missing trace becomes an empty object, which passes the key check and leaves each option
    // at its default.
    const nlohmann::json trace = params.value("trace", nlohmann::json::object());
    if (!HasOnlyAllowedKeys(trace, {"mode", "max_colors", "reduce_noise", "threshold", "turdsize", "alphamax",
                                    "opticurve", "invert"})) {
        call.Fail(kJsonRpcInvalidParams, "trace must be an object with documented trace options.");
        return;
    }
    sw::TraceOptions options;
    if (!ReadTraceOptions(trace, options, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    // Decides the default group name and, outside a sprite, the insertion route. Only these five
    // keys count: a call that gives just threshold, turdsize, alphamax, opticurve or invert
    // changes the trace but still takes the plain route.
    const bool explicitRequest = params.contains("create_group") || params.contains("group_name") ||
                                 trace.contains("mode") || trace.contains("max_colors") ||
                                 trace.contains("reduce_noise");

    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const std::shared_ptr<swsvg::SpriteSession> session = document->GetSpriteSession();
    const bool contextGiven = params.contains("entry_id") || params.contains("expected_session") ||
                              params.contains("expected_revision");
    // Captures by reference and compares the live document with the session held here and the
    // three values the client sent. It runs before the trace, after it, and once more inside the
    // guard of the sprite insertion.
    auto spriteContextHolds = [&] {
        return CheckSpriteContext(*document, session, expectedSession, expectedRevision, entryId);
    };
    if (session) {
        // Empty strings count as missing, so sending the keys without text doesn't get past this
        // test.
        if (entryId.empty() || expectedSession.empty() || expectedRevision.empty()) {
            call.Fail(kJsonRpcInvalidParams,
                      "Tracing into a sprite requires entry_id, expected_session and expected_revision.");
            return;
        }
        if (!spriteContextHolds()) {
            call.Reject(kJsonRpcRefused, "sprite.stale_context", kStaleSpriteContext);
            return;
        }
        const std::shared_ptr<swsprite::Session> sprite = SpriteSessionOf(document);
        if (!sprite || !sprite->IsEntryEditable(sprite->ActiveEntry())) {
            call.Reject(kJsonRpcRefused, "sprite.protected", "The active sprite icon is protected.");
            return;
        }
    } else if (contextGiven) {
        // The client named a sprite context but the document has no sprite session, so its picture
        // of the editor is out of date. Without this branch the artwork would land in a plain
        // document the client didn't mean.
        call.Reject(kJsonRpcRefused, "sprite.stale_context", kStaleSpriteContext);
        return;
    }

    sw::MainFrame* frame = call.frame;
    sw::CommandHistory& history = frame->Tools().History();
    // The guard is captured once, before the trace, and that same guard is called again
    // afterwards; capturing a new one then would compare the editor with itself.
    const std::function<bool()> insertion = frame->Tools().CaptureEditorInsertionGuard();
    // The guard is tested before it is called because calling an empty std::function throws. An
    // open transaction or a window holding the mouse capture also counts as busy.
    auto editorFree = [&] { return insertion && insertion() && !history.HasOpenTransaction() && !wxWindow::GetCapture(); };
    if (!editorFree()) {
        call.Fail(kJsonRpcRefused, "Finish the current editor operation before tracing a bitmap.");
        return;
    }

    const std::filesystem::path file(path);
    std::error_code error;
    // The error_code overload reports a failed lookup as false instead of throwing, so a missing
    // file ends in the reply below.
    if (!std::filesystem::is_regular_file(file, error)) {
        // A folder or a FIFO is named as what it is, not as missing.
        const std::string reason = sw::DescribeUnreadableSource(file);
        call.Fail(kJsonRpcRefused, reason.empty() ? std::string("File not found.") : reason + " Path: " + path);
        return;
    }
    wxImage image;
    // The path argument is evaluated before the call, so error already holds the outcome of
    // canonical() when it is tested on the right. A path that can't be resolved is thus refused
    // whatever the loader returned.
    if (!LoadBitmapForTracing(std::filesystem::canonical(file, error), image) || error) {
        call.Fail(kJsonRpcRefused, "Failed to load bitmap image.");
        return;
    }
    image = sw::FitImageForTracing(image);
    std::string svg;
    int width = 0;
    int height = 0;
    sw::TraceResult result;
    if (!sw::TraceBitmapToSvg(image, svg, width, height, options, &result)) {
        call.Fail(kJsonRpcRefused, "Vector trace failed.");
        return;
    }
    // In a sprite both failures, a busy editor and a changed context, are reported as a stale
    // context, which tells the client to inspect the sprite again.
    if (!editorFree() || (session && !spriteContextHolds())) {
        if (session)
            call.Reject(kJsonRpcRefused, "sprite.stale_context", kStaleSpriteContext);
        else
            call.Fail(kJsonRpcRefused, "The editor context changed while tracing.");
        return;
    }

    const wxString base = wxFileName(sw::PathBytesToWx(path)).GetName();
    wxString name;
    // A given name wins. Otherwise a file "logo.png" in a plain call gives "logo (traced)", while
    // a sprite or an explicit request gets its name from MakeTraceGroupId. Without a group the
    // name stays empty.
    if (createGroup) {
        if (!groupName.empty())
            name = wxString::FromUTF8(groupName);
        else if (explicitRequest || session)
            name = sw::MakeTraceGroupId(base);
        else
            name = base + " (traced)";
    }

    bool placed = false;
    wxString placementMessage;
    wxString reported = name;
    if (session) {
        const sw::SpriteArtworkItem item{wxString::FromUTF8(svg), name.utf8_string(), true, createGroup};
        // The guard passed along repeats both checks at insertion time, so the route doesn't rest
        // on the test made above.
        placed = frame->ClipboardCommands().InsertGuardedSvgElements(
            {item}, [&] { return editorFree() && spriteContextHolds(); }, &placementMessage);
        if (placed && createGroup) {
            // The name asked for may differ from the id the group ends up with, so the reply takes
            // the id of the first selected element; with an empty selection it keeps the requested
            // name.
            const std::vector<wxlunasvg::Element>& selected = sw::GetSelectedElements();
            if (!selected.empty())
                reported = wxString::FromUTF8(selected.front().getAttribute("id"));
        }
    } else if (explicitRequest) {
        placed = frame->InsertTracedBitmap(svg, name, false, &reported);
    } else {
        placed = history.RunAsSingleStep("Place Traced Bitmap", [&] {
            auto command = std::make_unique<sw::InsertSvgFileCommand>(wxString::FromUTF8(svg), name, false,
                                                                      document->GetElementModel());
            // The raw pointer is taken before the move empties the unique_ptr, because the outcome
            // and the error text are read from the command after Submit. The lambda's return value
            // becomes placed.
            sw::InsertSvgFileCommand* submitted = command.get();
            history.Submit(std::move(command));
            if (!submitted->Placed())
                placementMessage = submitted->ErrorText();
            return submitted->Placed();
        });
        if (placed)
            RefreshAfterDomChange(frame, document);
    }
    if (!placed) {
        call.Fail(kJsonRpcRefused,
                  placementMessage.empty() ? std::string("Failed to place traced artwork.") : ToUtf8String(placementMessage));
        return;
    }

    // A mode of auto is answered with what the trace settled on, read from result and not from the
    // options; whatever isn't Color is reported as monochrome.
    nlohmann::json data = {{"path", PathTextForReply(std::string_view(path))},
                           {"name", createGroup ? ToUtf8String(reported) : std::string()},
                           {"nativeWidth", width},
                           {"nativeHeight", height},
                           {"mode", result.mode == sw::TraceMode::Color ? "color" : "monochrome"},
                           {"create_group", createGroup}};
    // The session id and revision are formatted after the placement, so they describe the state
    // the edit left behind; entry_id is the client's own value sent back.
    if (session) {
        data["entry_id"] = entryId;
        data["session_id"] = FormatSpriteSessionId(session);
        data["revision"] = FormatSpriteRevision(*session);
    }
    call.Succeed("Bitmap traced.", std::move(data));
}

}  // namespace

// PlaceTraceBitmap has internal linkage, so this row is how the rest of the program reaches it.
void AddTraceTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"document_placeTraceBitmap", PlaceTraceBitmap});
}

}  // namespace swmcp
