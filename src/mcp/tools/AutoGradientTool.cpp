// paint_autoGradient: the bridge's Auto Gradient. With targets it gives the
// shapes under them automatic gradients of their own colours (one command
// per channel; both channels one step); without targets it makes the
// gradient of the drawing colour the paint of new shapes. Either way the
// options become the Auto Gradient defaults.
#include "mcp/tools/AutoGradientTool.h"

#include <cmath>
#include <string>
#include <vector>

#include "commands/AutoGradientCommand.h"
#include "commands/DrawingAutoGradient.h"
#include "commands/EditorSelection.h"
#include "commands/history/CommandHistory.h"
#include "common/paint/PaintColors.h"
#include "common/settings/Settings.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/PaintStyleArguments.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/ToolTransaction.h"
#include "styles/library/DrawingDefaults.h"
#include "svg/document/qvSvgDocument.h"
#include "svg/model/Element.h"

namespace swmcp {

namespace {

// The initial values serve a request that omits type, angle or force. The channel has no default:
// ReadAutoGradientRequest refuses a call without it.
struct AutoGradientRequest {
    std::string channel;  // lower-cased: fill, stroke or both
    int channelCode = 0;  // 0 fill, 1 stroke, 2 both
    int type = 0;         // 0 linear, 1 radial
    int angle = 90;
    int force = 15;
};

// Null covers both a missing key and arguments that are no object. A key present with a JSON null
// gives a real pointer, so the callers' type checks refuse it instead of using the default. The
// pointer looks into `object` and must not outlive it.
const nlohmann::json* AutoGradientMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Answers the call itself at the first bad member and returns false, so the caller just returns.
// `request` may be half filled by then; settings and shapes are untouched.
bool ReadAutoGradientRequest(ToolCall& call, AutoGradientRequest& request)
{
    const nlohmann::json* channel = AutoGradientMember(call.arguments, "channel");
    if (!channel || !channel->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing channel.");
        return false;
    }
    request.channel = ToLowerAscii(channel->get<std::string>());
    if (request.channel == "fill" || request.channel == "stroke" || request.channel == "both") {
        // A single channel's code is later used as the channel number itself, so 0 and 1 must stay
        // equal to sw::kFillChannel and sw::kStrokeChannel. Code 2 is no channel and is expanded
        // to both before any work.
        request.channelCode = request.channel == "fill" ? 0 : request.channel == "stroke" ? 1 : 2;
    } else {
        call.Fail(kJsonRpcInvalidParams, "channel must be fill, stroke, or both.");
        return false;
    }
    if (const nlohmann::json* type = AutoGradientMember(call.arguments, "type")) {
        // A type that is no string becomes empty text and so gets the same refusal as an unknown
        // word.
        const std::string lowered = type->is_string() ? ToLowerAscii(type->get<std::string>()) : std::string();
        if (lowered != "linear" && lowered != "radial") {
            call.Fail(kJsonRpcInvalidParams, "type must be linear or radial.");
            return false;
        }
        request.type = lowered == "radial" ? 1 : 0;
    }
    if (const nlohmann::json* angle = AutoGradientMember(call.arguments, "angle")) {
        if (!angle->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "angle must be a number.");
            return false;
        }
        // Rounded (halves away from zero) before the remainder, which is
        // taken on the double so that no angle overflows an int.
        double turned = std::fmod(std::round(angle->get<double>()), 360.0);
        // fmod keeps the sign of its first operand, so negative turns are lifted here: -90 becomes
        // 270, and 725.4 is rounded to 725 and ends as 5. The result lies from 0 to 359.
        if (turned < 0)
            turned += 360.0;
        request.angle = static_cast<int>(turned) % 360;
    }
    if (const nlohmann::json* force = AutoGradientMember(call.arguments, "force")) {
        if (!force->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "force must be a number from 1 to 50.");
            return false;
        }
        const double rounded = std::round(force->get<double>());
        // Compared after rounding and before the cast: 0.5 becomes 1 and passes, 50.4 becomes 50,
        // 50.5 becomes 51 and is refused. A huge number is turned away here while still a double,
        // so the cast cannot overflow.
        if (!(rounded >= 1 && rounded <= 50)) {
            call.Fail(kJsonRpcInvalidParams, "force must be from 1 to 50.");
            return false;
        }
        request.force = static_cast<int>(rounded);
    }
    return true;
}

const char* AutoGradientChannelName(int channel) { return channel == sw::kStrokeChannel ? "stroke" : "fill"; }

// The gradient of `base` made the channel's drawing paint, shown in the bar.
void InstallChannelDefaults(sw::MainFrame* frame, int channel, const sw::Colour& base,
                            const AutoGradientChoice& choice)
{
    // Used by both forms of the tool: `base` is the drawing colour when there are no targets, and
    // the colour of the first painted shape otherwise.
    sw::InstallDrawingAutoGradient(channel, base, choice.type, choice.angle, choice.force);
    swstyles::SyncDrawingDefaultsStyle(std::string(AutoGradientChannelName(channel)));
    ShowPaintInControlBar(frame, channel == sw::kStrokeChannel, sw::kGradientMarker);
}

// Arguments, document and targets are all checked before the settings are written, so a call
// refused for any of them leaves the Auto Gradient defaults as they were.
void PaintAutoGradient(ToolCall& call)
{
    AutoGradientRequest request;
    if (!ReadAutoGradientRequest(call, request))
        return;
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    // Fill comes before stroke, and "appliedChannels" in the answer keeps that order.
    const std::vector<int> channels = request.channelCode == 2
                                          ? std::vector<int>{sw::kFillChannel, sw::kStrokeChannel}
                                          : std::vector<int>{request.channelCode};
    std::vector<wxlunasvg::Element> targets;
    std::string message;
    if (!ResolveStyleTargets(call.arguments, document, targets, message)) {
        call.Fail(kJsonRpcInvalidParams, message);
        return;
    }
    // The options become the defaults before anything is applied, and stay
    // when nothing could be.
    sw::Settings settings = sw::CurrentSettings();
    // Only these four members change. The whole record is copied first and written back, so the
    // other settings survive.
    settings.autoGradientTarget = request.channelCode;
    settings.autoGradientType = request.type;
    settings.autoGradientAngle = request.angle;
    settings.autoGradientForce = request.force;
    sw::SetCurrentSettings(settings);

    const AutoGradientChoice choice{request.type, request.angle, request.force};
    std::vector<std::string> applied;
    std::size_t count = 0;
    // Target resolution can succeed with an empty list; that is what selects the drawing-paint
    // form.
    const bool globalDefault = targets.empty();
    if (globalDefault) {
        for (const int channel : channels) {
            sw::Colour base;
            // A channel whose drawing paint yields no base colour is skipped without failing the
            // call, so "both" can end with one channel applied.
            if (!sw::DrawingPaintForAutoGradient(channel, base))
                continue;
            InstallChannelDefaults(call.frame, channel, base, choice);
            applied.push_back(AutoGradientChannelName(channel));
        }
    } else if (!ApplyAutoGradientToTargets(call.frame, call.frame->Tools().History(), targets, channels, choice,
                                           applied, count, message)) {
        call.Fail(kJsonRpcRefused, message);
        return;
    }
    // Refused only when no channel at all got a gradient. With "both" on shapes that have a fill
    // colour and no stroke colour, the call succeeds and "appliedChannels" holds just "fill".
    if (applied.empty()) {
        call.Fail(kJsonRpcRefused, "Cannot create a gradient from this paint.");
        return;
    }
    RefreshAfterDomChange(call.frame, document);
    call.Succeed("Auto gradient applied.", {{"ok", true},
                                            {"channel", request.channel},
                                            {"type", request.type == 1 ? "radial" : "linear"},
                                            {"angle", request.angle},
                                            {"force", request.force},
                                            {"globalDefault", globalDefault},
                                            {"count", count},
                                            {"appliedChannels", applied}});
}

}  // namespace

// Collects the drawable shapes once, then handles the channels one after another: pick the shapes
// with a colour, snapshot them, install the drawing paint, submit one command. A true result can
// still leave `applied` empty, so the caller has to look at it.
bool ApplyAutoGradientToTargets(sw::MainFrame* frame, sw::CommandHistory& history,
                                const std::vector<wxlunasvg::Element>& targets, const std::vector<int>& channels,
                                const AutoGradientChoice& choice, std::vector<std::string>& applied,
                                std::size_t& count, std::string& message)
{
    std::vector<wxlunasvg::SVGElement*> shapes;
    for (const wxlunasvg::Element& shape : sw::CollectDrawableElementsOfSelection(&targets, true))
        if (shape.element())
            shapes.push_back(shape.element());
    // The scope rolls back what it opened on every way out but the commit,
    // a command that throws included.
    ToolTransaction transaction(history);
    // A single channel submits at most one command, which is one step already, so only two
    // channels open a transaction. Commit below is reached in both cases.
    if (channels.size() == 2 && !transaction.Begin("MCP paint.autoGradient")) {
        message = "Unable to start transaction.";
        return false;
    }
    for (const int channel : channels) {
        CommandTargets taken;
        CommandSnapshots before;
        sw::Colour base;
        for (wxlunasvg::SVGElement* shape : shapes) {
            sw::Colour colour;
            if (!sw::ElementPaintColour(shape, channel, colour))
                continue;
            // The first shape that has a colour on this channel supplies the base; shapes skipped
            // above never do.
            if (taken.empty())
                base = colour;
            taken.push_back(shape);
            // Both lists grow together, so entry i of `before` belongs to entry i of `taken`. The
            // capture has to precede Submit, while the shape still has its old paint.
            before.emplace_back();
            before.back().Capture(shape);
        }
        // Nothing to paint on this channel: no command is submitted, and its drawing paint stays
        // as it was.
        if (taken.empty())
            continue;
        InstallChannelDefaults(frame, channel, base, choice);
        // Must come before the Submit call, which moves `taken` away. It adds per channel: three
        // shapes with a fill colour, two of them also with a stroke colour, make 5 for "both".
        count += taken.size();
        history.Submit(MakeAutoGradientCommand(std::move(taken), std::move(before), channel, choice.type,
                                               choice.angle, choice.force));
        applied.push_back(AutoGradientChannelName(channel));
    }
    if (!transaction.Commit()) {
        message = "Transaction commit failed.";
        return false;
    }
    return true;
}

void AddAutoGradientTools(std::vector<ToolRow>& rows) { rows.push_back({"paint_autoGradient", PaintAutoGradient}); }

}  // namespace swmcp
