// The icon tools: colour adjustments, the Hot, Disabled and Dark versions,
// the icon's colours into the current palette and back, resizing the icon
// or its canvas, and the three badge operations. Each edit of the icon is
// one command (or one single-step action of the Icon menu), so one undo
// takes it back; every refusal comes before anything is submitted.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "commands/history/CommandHistory.h"
#include "common/palette/ColorPalette.h"
#include "common/palette/PaletteCommands.h"
#include "common/palette/PaletteFiles.h"
#include "common/settings/Settings.h"
#include "common/text/TextConversion.h"
#include "editor/controllers/canvas/CanvasToolsController.h"
#include "editor/controllers/iconmenu/IconMenuController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/ActionTable.h"
#include "mcp/tools/CommandFactories.h"
#include "mcp/tools/ToolCall.h"
#include "mcp/tools/Utf8Text.h"
#include "svg/document/qvSvgDocument.h"

namespace swmcp {

namespace {

// The colour transform's modes as the icon commands number them.
enum IconColourMode : std::int32_t {
    // The values are written out because they go unchanged into the colourise command factories. 2
    // and 3 have no name here, so a new mode cannot just take the next free number.
    kIconHot = 0,
    kIconDisabled = 1,
    kIconInvert = 4,
    kIconBrightnessContrast = 5,
    kIconHueSaturation = 6,
    kIconLevels = 7,
    kIconRecolour = 8,
};

// Null stands for both an arguments value that is not an object and an absent key. A key present
// with JSON null gives a non-null pointer and is turned away by the callers' type checks. The
// pointer looks into call.arguments and lasts only as long as that object is left unchanged.
const nlohmann::json* IconArgument(const ToolCall& call, const char* key)
{
    if (!call.arguments.is_object())
        return nullptr;
    const auto it = call.arguments.find(key);
    return it == call.arguments.end() ? nullptr : &*it;
}

// Reads call.frame without testing it; the handlers here come to it only after RequireDocument has
// returned a document.
sw::CommandHistory& IconHistory(ToolCall& call) { return call.frame->Tools().History(); }

// Filled by position in braces, so the order of the fields matters: both keys, then low and high
// of the first, low and high of the second. Bounds are inclusive, and one message serves for
// either value being out of range.
struct IntegerPair {
    const char* first;
    const char* second;
    std::int64_t firstLow, firstHigh, secondLow, secondHigh;
    const char* rangeMessage;
};

// The two integers of an adjustment: presence and type first, then the
// ranges, then the document. False after storing the reply.
bool ReadIntegerPair(ToolCall& call, const IntegerPair& rule, std::int64_t& first, std::int64_t& second)
{
    // The keys are tried in order, so with both absent only the first is named in the reply. A
    // value of the wrong type counts as missing too: 5.0 is a float to the JSON library and is
    // refused where 5 is taken.
    for (const char* key : {rule.first, rule.second}) {
        const nlohmann::json* value = IconArgument(call, key);
        if (!value || !value->is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, std::string("Missing ") + key + ".");
            return false;
        }
    }
    // These dereferences rely on the loop above having found both keys.
    first = JsonIntegerValue(*IconArgument(call, rule.first));
    second = JsonIntegerValue(*IconArgument(call, rule.second));
    if (first < rule.firstLow || first > rule.firstHigh || second < rule.secondLow || second > rule.secondHigh) {
        call.Fail(kJsonRpcInvalidParams, rule.rangeMessage);
        return false;
    }
    return true;
}

// Argument errors are answered before the document is asked for, so a bad range is reported even
// when no icon is open.
void AdjustBrightnessContrast(ToolCall& call)
{
    std::int64_t brightness = 0, contrast = 0;
    if (!ReadIntegerPair(call, {"brightness", "contrast", -100, 100, -100, 100, "brightness/contrast out of range."},
                         brightness, contrast))
        return;
    // On null the handler just returns and adds no reply of its own; the other handlers that need
    // a document do the same.
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    // The integers turn into doubles without loss, since the range check has kept them within 100
    // of zero.
    IconHistory(call).Submit(MakeColorizeIconCommand(document->GetElementModel(), kIconBrightnessContrast,
                                                     static_cast<double>(brightness), static_cast<double>(contrast)));
    call.Succeed("Icon brightness/contrast updated.",
                 {{"ok", true}, {"brightness", brightness}, {"contrast", contrast}});
}

void AdjustHueSaturation(ToolCall& call)
{
    std::int64_t hue = 0, saturation = 0;
    // The two ranges differ, so the key order and the bounds must stay in step: hue runs from -180
    // to 180, saturation from -100 to 100.
    if (!ReadIntegerPair(call, {"hue", "saturation", -180, 180, -100, 100, "hue/saturation out of range."}, hue,
                         saturation))
        return;
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    IconHistory(call).Submit(MakeColorizeIconCommand(document->GetElementModel(), kIconHueSaturation,
                                                     static_cast<double>(hue), static_cast<double>(saturation)));
    call.Succeed("Icon hue/saturation updated.", {{"ok", true}, {"hue", hue}, {"saturation", saturation}});
}

void AdjustLevels(ToolCall& call)
{
    std::int64_t shadow = 0, highlight = 0;
    if (!ReadIntegerPair(call, {"shadow", "highlight", 0, 255, 0, 255, "shadow/highlight out of range."}, shadow,
                         highlight))
        return;
    // The transform takes levels only with the shadow below the highlight;
    // any other pair would record a step that changes nothing and be
    // reported as done.
    if (shadow >= highlight) {
        // 0 and 255 pass, while 128 with 128 or 200 with 100 stops here although each number alone
        // is in range. A shadow of 255 passes the range check but can never pass this one.
        call.Fail(kJsonRpcInvalidParams, "shadow/highlight out of range.");
        return;
    }
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    // Levels have their own factory, which takes 32-bit integers; the narrowing loses nothing
    // after the 0 to 255 check.
    IconHistory(call).Submit(MakeColorizeIconCommandByLevels(document->GetElementModel(), kIconLevels,
                                                             static_cast<std::int32_t>(shadow),
                                                             static_cast<std::int32_t>(highlight)));
    call.Succeed("Icon levels updated.", {{"ok", true}, {"shadow", shadow}, {"highlight", highlight}});
}

// The handler keeps only the message pointer, not a copy of the text, so the message must outlive
// the handler, as the string literals in AddIconTools do.
ToolHandler SubmitColourMode(std::int32_t mode, const char* message)
{
    return [mode, message](ToolCall& call) {
        qvSvgDocument* document = call.RequireDocument();
        if (!document)
            return;
        // The tools built here read no arguments, so both amounts are fixed at 0 and the mode
        // alone selects the change.
        IconHistory(call).Submit(MakeColorizeIconCommand(document->GetElementModel(), mode, 0, 0));
        call.Succeed(message, {{"ok", true}});
    };
}

// Desaturate and the Dark version run as the menu commands behind their
// actions, so that the menu's own rules decide.
ToolHandler RunIconAction(const char* actionId, const char* message)
{
    // Both captured texts are bare pointers and must outlive the handler.
    return [actionId, message](ToolCall& call) {
        qvSvgDocument* document = call.RequireDocument();
        if (!document)
            return;
        // The action is looked up on each call, not when the tool is registered. A null entry ends
        // the condition below before commandId is read.
        const McpActionEntry* entry = FindAction(actionId);
        int count = 0;
        wxString errorText;
        std::string reason;
        // The call gets an empty argument object. Its count, error text and reason are required
        // outputs that go no further: an unknown action and a refused one give the same reply.
        if (!entry || !InvokeActionOnTarget(call.frame, nlohmann::json::object(), document, entry->commandId, false,
                                            count, errorText, reason)) {
            call.Fail(kJsonRpcRefused, "Action not handled.");
            return;
        }
        call.Succeed(message, {{"ok", true}});
    };
}

// The current palette: the setting names one and the list holds it;
// otherwise -32000 with the reason and null.
sw::ColorPalette* CurrentIconPalette(ToolCall& call)
{
    // The palettes are loaded before the name is looked up, since the index found below refers to
    // that list.
    sw::LoadColorPalettes();
    const std::string& name = sw::CurrentSettings().selectedColorPalette;
    if (name.empty()) {
        call.Fail(kJsonRpcRefused, "No palette selected.");
        return nullptr;
    }
    const int index = sw::FindPaletteByName(name);
    if (index < 0) {
        call.Fail(kJsonRpcRefused, "Palette not found.");
        return nullptr;
    }
    // This points into the loaded list itself and is not a copy. An edit through it changes the
    // palette the rest of the program sees, and the pointer must not be kept across a change to
    // the list.
    return &sw::LoadedColorPalettes()[static_cast<std::size_t>(index)];
}

// Changes the palette and its file, not the icon, so nothing goes to the command history; a failed
// save is taken back by hand instead.
void AddIconColoursToCurrentPalette(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    sw::ColorPalette* palette = CurrentIconPalette(call);
    if (!palette)
        return;
    // An editable palette still needs a path, because the save below writes back to the file it
    // came from.
    if (!palette->editable || palette->filePath.empty()) {
        call.Fail(kJsonRpcRefused, "Palette is not editable.");
        return;
    }
    const std::vector<sw::Colour>& used = document->GetUsedColors();
    if (used.empty()) {
        call.Fail(kJsonRpcRefused, "No colors in document palette.");
        return;
    }
    // A non-empty colour list can still come out empty here, hence a second refusal with its own
    // message.
    const std::vector<sw::Colour> ordered = sw::ConcreteColoursInPaletteOrder(used);
    if (ordered.empty()) {
        call.Fail(kJsonRpcRefused, "No valid colors to add.");
        return;
    }
    // Names and colours are matched by index. With 5 colours and 3 names, the name of a sixth
    // colour would otherwise be appended at index 3 and label the fourth; padding to 5 puts it at
    // index 5.
    if (palette->swatchNames.size() < palette->colors.size())
        palette->swatchNames.resize(palette->colors.size());
    // These copies are the state to return to if the save fails, so they must be taken before the
    // first colour is appended.
    const std::vector<sw::Colour> colours = palette->colors;
    const std::vector<std::string> names = palette->swatchNames;
    std::vector<std::uint32_t> present;
    for (const sw::Colour& colour : palette->colors)
        present.push_back(sw::PaletteColourKey(colour));
    std::size_t added = 0;
    for (const sw::Colour& colour : ordered) {
        const std::uint32_t key = sw::PaletteColourKey(colour);
        if (std::find(present.begin(), present.end(), key) != present.end())
            continue;
        // Recording the key at once also stops repeats within the icon's own colours. With A in
        // the palette and A, B, B to add, only one B is appended and added is 1.
        present.push_back(key);
        palette->colors.push_back(colour);
        palette->swatchNames.push_back(sw::PaletteColourName(colour));
        ++added;
    }
    // With nothing appended the file is not written and no listener is told.
    if (added == 0) {
        call.Fail(kJsonRpcRefused, "No new colors to add.");
        return;
    }
    // The palette is changed in memory first, then saved. If the save fails both vectors go back
    // together, so that the list does not show colours the file lacks.
    if (!sw::SaveColorPaletteFile(*palette, palette->filePath)) {
        palette->colors = colours;
        palette->swatchNames = names;
        call.Fail(kJsonRpcRefused, "Unable to save palette file.");
        return;
    }
    sw::NotifyPaletteListChanged();
    call.Succeed("Colors added to palette.", {{"ok", true}, {"addedCount", added}});
}

void RecolourWithPalette(ToolCall& call)
{
    qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const sw::ColorPalette* palette = CurrentIconPalette(call);
    if (!palette)
        return;
    // The palette is only read; the command gets its own vector of colours, put into ascending key
    // order whatever order the helper returned.
    std::vector<sw::Colour> colours = sw::ConcreteColoursInPaletteOrder(palette->colors);
    std::sort(colours.begin(), colours.end(), [](const sw::Colour& a, const sw::Colour& b) {
        return sw::PaletteColourKey(a) < sw::PaletteColourKey(b);
    });
    if (colours.empty()) {
        call.Fail(kJsonRpcRefused, "Selected palette has no usable colors.");
        return;
    }
    // Taken before the vector is moved into the command, after which its size could no longer be
    // relied on for the reply.
    const std::size_t count = colours.size();
    IconHistory(call).Submit(
        MakeColorizeIconCommandWithPalette(document->GetElementModel(), kIconRecolour, 0, 0, std::move(colours)));
    call.Succeed("Icon recolored with palette.", {{"ok", true}, {"palette", palette->name}, {"paletteColorCount", count}});
}

// Both resize tools share the argument checks; artwork selects whether the icon or only the canvas
// is resized.
ToolHandler ResizeTool(bool artwork)
{
    return [artwork](ToolCall& call) {
        // Fractions are accepted here, unlike in the colour adjustments; the width is reported
        // first when both are missing.
        const nlohmann::json* width = IconArgument(call, "width");
        if (!width || !width->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "Missing width.");
            return;
        }
        const nlohmann::json* height = IconArgument(call, "height");
        if (!height || !height->is_number()) {
            call.Fail(kJsonRpcInvalidParams, "Missing height.");
            return;
        }
        qvSvgDocument* document = call.RequireDocument();
        if (!document)
            return;
        const double w = width->get<double>();
        const double h = height->get<double>();
        // Halves away from zero; anything that would not give a whole
        // pixel of 1 or more is refused, a size past the int range too.
        const double roundedWidth = std::round(w);
        const double roundedHeight = std::round(h);
        // A double holds 2147483647 exactly, so the comparison below has no rounding error at the
        // limit.
        constexpr double kLargest = static_cast<double>(std::numeric_limits<std::int32_t>::max());
        // 0.5 rounds to 1 and passes, 0.4 rounds to 0 and is refused. The negated comparisons also
        // refuse a NaN, for which every ordinary comparison is false.
        if (!(w > 0) || !(h > 0) || !(roundedWidth >= 1) || !(roundedHeight >= 1) || roundedWidth > kLargest ||
            roundedHeight > kLargest) {
            call.Fail(kJsonRpcInvalidParams, "width and height must be > 0.");
            return;
        }
        // Converting a double outside the integer's range is undefined in C++, so the casts must
        // stay below the check.
        const auto iw = static_cast<std::int32_t>(roundedWidth);
        const auto ih = static_cast<std::int32_t>(roundedHeight);
        if (artwork)
            IconHistory(call).Submit(MakeResizeIconCommand(document, call.frame->IconMenu().ListedShapes(), iw, ih));
        else
            IconHistory(call).Submit(MakeResizeCanvasCommand(document, iw, ih));
        // The reply carries the size really applied: a request for 23.5 by 24 answers 24 by 24.
        call.Succeed(artwork ? "Icon resized." : "Canvas resized.", {{"ok", true}, {"width", iw}, {"height", ih}});
    };
}

// Does not ask for the document itself; the icon menu decides whether the badge can be added and
// may supply the reason.
void AddBadge(ToolCall& call)
{
    const nlohmann::json* path = IconArgument(call, "path");
    if (!path || !path->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing path.");
        return;
    }
    wxString message;
    if (!call.frame->IconMenu().AddBadgeFromMcp(sw::PathBytesToWx(path->get<std::string>()), &message)) {
        // A fixed text stands in when the menu refuses without giving a reason, so the reply is
        // never blank.
        call.Fail(kJsonRpcRefused, message.empty() ? std::string("Failed to load or sanitize SVG.")
                                                   : ToUtf8String(message));
        return;
    }
    call.Succeed("Badge added.", {{"ok", true}});
}

ToolHandler BadgeTool(bool cutout)
{
    return [cutout](ToolCall& call) {
        // The two badge tools take their one number under different names, and the same key is
        // used in the error text.
        const char* key = cutout ? "spaceWidth" : "enlargement";
        const nlohmann::json* value = IconArgument(call, key);
        if (!value || !value->is_number()) {
            call.Fail(kJsonRpcInvalidParams, std::string("Missing ") + key + ".");
            return;
        }
        wxString message;
        sw::IconMenuController& menu = call.frame->IconMenu();
        // The number goes to the menu unchanged; its boolean result alone decides between success
        // and refusal.
        const double amount = value->get<double>();
        const bool done =
            cutout ? menu.BadgeOverlayCutout(amount, &message) : menu.BadgeOverlayShadow(amount, &message);
        if (!done) {
            call.Fail(kJsonRpcRefused, message.empty() ? std::string("No document loaded.") : ToUtf8String(message));
            return;
        }
        call.Succeed(cutout ? "Badge cutout applied." : "Badge shadow applied.", {{"ok", true}});
    };
}

}  // namespace

// The factory calls in these rows run once, at registration, and only build handlers. Frame,
// document and palette are looked up anew each time a tool is called.
void AddIconTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"icon_colors_desaturate", RunIconAction("icon.colorsDesaturate", "Icon colors desaturated.")});
    rows.push_back({"icon_colors_brightnessContrast", AdjustBrightnessContrast});
    rows.push_back({"icon_colors_hueSaturation", AdjustHueSaturation});
    rows.push_back({"icon_colors_levels", AdjustLevels});
    rows.push_back({"icon_colors_invert", SubmitColourMode(kIconInvert, "Icon colors inverted.")});
    rows.push_back({"icon_addAllColorsToPalette", AddIconColoursToCurrentPalette});
    rows.push_back({"icon_recolorWithPalette", RecolourWithPalette});
    rows.push_back({"icon_resize", ResizeTool(true)});
    rows.push_back({"icon_resizeCanvas", ResizeTool(false)});
    rows.push_back({"icon_variants_makeHotVersion", SubmitColourMode(kIconHot, "Hot icon generated.")});
    rows.push_back({"icon_variants_makeDisabledVersion", SubmitColourMode(kIconDisabled, "Disabled icon generated.")});
    rows.push_back({"icon_variants_makeDarkThemeVersion", RunIconAction("icon.makeDark", "Dark theme icon generated.")});
    rows.push_back({"icon_badge_add", AddBadge});
    rows.push_back({"icon_badge_cutout", BadgeTool(true)});
    rows.push_back({"icon_badge_shadow", BadgeTool(false)});
}

}  // namespace swmcp
