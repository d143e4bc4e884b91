// The export tools: `export` writes the open icon as code or markup, or as
// a multi-size ICO file, through the window's export entries; and
// `export_toBitmap` renders it at a size computed from the icon's own size
// into one raster file. Neither changes the document or the history. Every
// argument is checked before anything is written, and both take the
// bridge's path rule: an absolute path that is not the open icon's file.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

#include <wx/colour.h>

#include "common/text/TextConversion.h"
#include "editor/controllers/documents/DocumentController.h"
#include "editor/controllers/export/ExportController.h"
#include "editor/frame/MainFrame.h"
#include "mcp/protocol/PathText.h"
#include "mcp/protocol/JsonRpc.h"
#include "mcp/tools/HandlerSupport.h"
#include "mcp/tools/OffThreadWork.h"
#include "mcp/tools/ToolCall.h"
#include "svg/document/qvSvgDocument.h"
#include "ui/DocumentExport.h"

namespace swmcp {

namespace {

// There are only 256 different sizes from 1 to 256, so a longer list must hold a duplicate and can
// be refused unread.
constexpr int kMaxIcoSizeCount = 256;
constexpr int kMaxIcoSizePx = 256;
constexpr int kMinBitmapSidePx = 4;
constexpr int kMaxBitmapSidePx = 4096;
constexpr double kMinPercent = 1;
constexpr double kMaxPercent = 10000;

// Indexed by bitmap type, so the order must match the numbers in ParseBitmapTypeName: 2 is "bmp24"
// and 8 is "tiff". Replies take their format name from here.
const char* const kBitmapTypeNames[] = {"png", "bmp32", "bmp24", "gif", "jpeg", "pcx", "pnm", "tga", "tiff", "xpm"};

// Returns a pointer into the given JSON, or null when the key is absent or the value is no object.
// A key holding JSON null counts as present, so it fails the type checks of the callers instead of
// selecting a default.
const nlohmann::json* ExportMember(const nlohmann::json& object, const char* key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Matches without regard to ASCII case and gives aliases the same number: "JPG" and "jpeg" both
// give 4, and plain "bmp" means the 32-bit type. Unknown names give -1.
int ParseBitmapTypeName(const std::string& text)
{
    const std::string name = ToLowerAscii(text);
    static const std::pair<const char*, int> names[] = {
        {"png", 0}, {"bmp", 1},  {"bmp32", 1}, {"bmp24", 2}, {"bmp24_flat_transparency", 2}, {"gif", 3}, {"jpeg", 4},
        {"jpg", 4}, {"pcx", 5},  {"pnm", 6},   {"tga", 7},   {"tiff", 8},                   {"tif", 8}, {"xpm", 9}};
    for (const auto& [candidate, type] : names)
        if (name == candidate)
            return type;
    return -1;
}

int BitmapTypeFromPath(const std::string& path)
{
    // The extension includes its dot, which is cut off below: "out.TIF" gives ".TIF", then "tif",
    // then type 8. A name ending in a bare dot leaves an empty text, which matches no type.
    std::string extension = std::filesystem::path(path).extension().string();
    if (extension.empty())
        return -1;
    extension = ToLowerAscii(extension.substr(1));
    // The file extensions are the argument names but the flat-transparency
    // alias, which no file carries.
    return extension == "bmp24_flat_transparency" ? -1 : ParseBitmapTypeName(extension);
}

// "#RGB" or "#RRGGBB" after trimming; false with the message.
bool ReadColourArgument(const nlohmann::json& value, wxColour& colour, std::string& message)
{
    if (!value.is_string()) {
        message = "Color value must be a string.";
        return false;
    }
    std::string text = value.get<std::string>();
    const char* blanks = " \t\r\n\f\v";
    const std::size_t first = text.find_first_not_of(blanks);
    // Text made only of blanks becomes empty. The length test below then refuses it before front()
    // is reached, which must not be called on an empty string.
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(blanks) - first + 1);
    if ((text.size() != 4 && text.size() != 7) || text.front() != '#' || !IsHexDigits(std::string_view(text).substr(1))) {
        message = "Color must be in #RGB or #RRGGBB format.";
        return false;
    }
    // The short form doubles each digit, so "#1AF" becomes "#11AAFF".
    if (text.size() == 4)
        text = std::string("#") + text[1] + text[1] + text[2] + text[2] + text[3] + text[3];
    colour = wxColour(wxString::FromUTF8(text));
    if (!colour.IsOk()) {
        message = "Invalid color value.";
        return false;
    }
    return true;
}

// Adds the size of the written file to the reply. The error-code form of file_size does not throw,
// so an unreadable size cannot turn a finished export into a failure. The warning is assigned, not
// appended, and would replace a list already in data.
void FileSizeInto(const std::string& path, nlohmann::json& data, bool warnWhenUnknown)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(std::filesystem::path(path), error);
    if (!error)
        data["fileSizeBytes"] = size;
    else if (warnWhenUnknown)
        data["warnings"] = {"Export succeeded, but output size could not be read."};
}

// Checks the size list completely before preparing the job, so a bad entry at the end still leaves
// no file behind.
void ExportIco(ToolCall& call, const std::string& path)
{
    const nlohmann::json* sizes = ExportMember(call.arguments, "sizes");
    if (!sizes || !sizes->is_array() || sizes->empty() || sizes->size() > std::size_t(kMaxIcoSizeCount)) {
        call.Fail(kJsonRpcInvalidParams, "ICO export requires sizes: a non-empty array of unique integers from 1 to 256.");
        return;
    }
    std::vector<std::int32_t> sorted;
    for (const nlohmann::json& entry : *sizes) {
        // A value that is not an integer is turned into 0 and fails the lower bound, so one test
        // covers both wrong types and wrong ranges: 16.5 and 0 get the same reply.
        const std::int64_t size = entry.is_number_integer() ? JsonIntegerValue(entry) : 0;
        if (size < 1 || size > kMaxIcoSizePx) {
            call.Fail(kJsonRpcInvalidParams, "ICO sizes must be integers from 1 to 256 pixels.");
            return;
        }
        sorted.push_back(static_cast<std::int32_t>(size));
    }
    // Sorting puts equal sizes side by side for the duplicate test: 32, 16, 32 becomes 16, 32, 32
    // and is refused. It also means that the export and the reply use ascending order, not the
    // order given.
    std::sort(sorted.begin(), sorted.end());
    if (std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end()) {
        call.Fail(kJsonRpcInvalidParams, "ICO sizes must be unique.");
        return;
    }
    wxString message;
    const std::shared_ptr<sw::ExportController::PreparedImageExport> job =
        call.frame->Documents().Exports().PrepareIcoExportFromMcp(sw::PathBytesToWx(path), sorted, &message);
    if (!job) {
        call.Fail(kJsonRpcRefused, message.utf8_string());
        return;
    }
    // The icon's copy is drawn and written off the window's thread; the
    // reply comes once the file is written.
    call.Defer([job] { job->Run(); },
               [job, path, sorted](ToolCall& later) {
                   // This part runs after the work, when the first call is over, so the path and
                   // sizes are captured by value. Both steps share ownership of the job, which
                   // keeps its result available here.
                   if (!job->Written()) {
                       later.Fail(kJsonRpcRefused, job->Message());
                       return;
                   }
                   nlohmann::json data = {{"format", "ico"},
                                          {"path", PathTextForReply(std::string_view(path))},
                                          {"sizes", sorted},
                                          {"imageCount", sorted.size()},
                                          {"bitDepth", 32}};
                   FileSizeInto(path, data, true);
                   later.Succeed("ICO export completed.", std::move(data));
               });
}

// Checks the arguments common to all formats, then hands ICO to its own function and prepares the
// other formats as a text export.
void Export(ToolCall& call)
{
    const nlohmann::json* format = ExportMember(call.arguments, "format");
    const nlohmann::json* path = ExportMember(call.arguments, "path");
    const nlohmann::json* comment = ExportMember(call.arguments, "includeComment");
    if (!format || !format->is_string() || !path || !path->is_string() || (comment && !comment->is_boolean())) {
        call.Fail(kJsonRpcInvalidParams, "export requires string format/path and optional boolean includeComment.");
        return;
    }
    const std::string& pathText = path->get_ref<const std::string&>();
    // A JSON string may contain a NUL, but file calls that take C strings stop at it, so the file
    // could land at a shorter path than the one given.
    if (pathText.find('\0') != std::string::npos) {
        call.Fail(kJsonRpcInvalidParams, "Output path contains NUL.");
        return;
    }
    const std::string& formatText = format->get_ref<const std::string&>();
    // Lower case is used only for this comparison; other formats are passed on as the caller
    // spelled them. The branch must come before the check on sizes, which ICO needs and the rest
    // refuse.
    if (ToLowerAscii(formatText) == "ico") {
        ExportIco(call, pathText);
        return;
    }
    if (ExportMember(call.arguments, "sizes")) {
        call.Fail(kJsonRpcInvalidParams, "sizes is only supported for ICO export.");
        return;
    }
    wxString message;
    // The comment is included unless the caller turns it off. A null job means the export was
    // refused, with the reason in message.
    const std::shared_ptr<sw::ExportController::PreparedTextExport> job =
        call.frame->Documents().Exports().PrepareDocumentExportFromMcp(
            wxString::FromUTF8(formatText), sw::PathBytesToWx(pathText), comment ? comment->get<bool>() : true,
            &message);
    if (!job) {
        call.Fail(kJsonRpcRefused, message.utf8_string());
        return;
    }
    // The text grows with the icon: it is made from the icon's copy and
    // written off the window's thread; the reply comes once it is written.
    call.Defer(
        [job] {
            // The hook runs inside the deferred work, just ahead of the job.
            RunBeforeOffThreadToolWork();
            job->Run();
        },
        [job, formatText, pathText](ToolCall& later) {
            if (!job->Written()) {
                later.Fail(kJsonRpcRefused, job->Message());
                return;
            }
            // The finishing step needs the window, so it is done here in the reply and not in the
            // deferred work, and only once the file has been written.
            later.frame->Documents().Exports().FinishDocumentExportFromMcp(*job);
            later.Succeed("Export completed.",
                          {{"format", formatText}, {"path", PathTextForReply(std::string_view(pathText))}});
        });
}

// The bitmap type of formatName, format and the path, in that order of
// precedence; false after storing the reply.
bool ReadExportFormat(ToolCall& call, const std::string& path, int& type, std::vector<std::string>& warnings)
{
    // PNG is the fallback: with neither argument and an unknown extension such as "out.dat", type
    // stays 0 and no warning is added.
    type = 0;
    const nlohmann::json* formatName = ExportMember(call.arguments, "formatName");
    const nlohmann::json* format = ExportMember(call.arguments, "format");
    if (formatName) {
        if (!formatName->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "formatName must be a string.");
            return false;
        }
        type = ParseBitmapTypeName(formatName->get<std::string>());
        if (type < 0) {
            call.Fail(kJsonRpcInvalidParams, "Unsupported formatName.");
            return false;
        }
    }
    // Both arguments are checked when both are given, and the value read here is the one left in
    // type: formatName "png" with format 4 gives type 4. An invalid formatName has already ended
    // the call by then.
    if (format) {
        // The number form uses the type codes directly. A string is looked up as a name, so the
        // text "4" is refused although the number 4 is accepted.
        if (format->is_number_integer()) {
            const std::int64_t value = JsonIntegerValue(*format);
            if (value < 0 || value > 9) {
                call.Fail(kJsonRpcInvalidParams, "format must be between 0 and 9.");
                return false;
            }
            type = static_cast<int>(value);
        } else if (format->is_string()) {
            type = ParseBitmapTypeName(format->get<std::string>());
            if (type < 0) {
                call.Fail(kJsonRpcInvalidParams, "Unsupported format.");
                return false;
            }
        } else {
            call.Fail(kJsonRpcInvalidParams, "format must be an integer or string.");
            return false;
        }
    }
    // The extension counts only when neither argument is present, so a path ending in ".png" with
    // format "gif" is written as GIF without a warning.
    if (!formatName && !format) {
        const int inferred = BitmapTypeFromPath(path);
        if (inferred >= 0) {
            type = inferred;
            warnings.push_back("format inferred from output file extension.");
        }
    }
    return true;
}

// The pixel size from "size" and the icon's own size; false after storing
// the reply.
bool ReadBitmapSize(ToolCall& call, double documentWidth, double documentHeight, std::int32_t& width,
                    std::int32_t& height)
{
    // Gives the reference below something to bind to when size is absent. Every lookup in it then
    // finds nothing, which leads to 100 percent with nearest rounding.
    static const nlohmann::json kNoSize = nlohmann::json::object();
    const nlohmann::json* given = ExportMember(call.arguments, "size");
    if (given && !given->is_object()) {
        call.Fail(kJsonRpcInvalidParams, "size must be an object.");
        return false;
    }
    const nlohmann::json& size = given ? *given : kNoSize;
    std::string mode = "percent";
    if (const nlohmann::json* value = ExportMember(size, "mode")) {
        if (!value->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "size.mode must be a string.");
            return false;
        }
        // The mode is compared exactly as written, so "Pixels" is refused, while the rounding name
        // below is put in lower case first.
        mode = value->get<std::string>();
    }
    std::string rounding = "nearest";
    if (const nlohmann::json* value = ExportMember(size, "rounding")) {
        if (!value->is_string()) {
            call.Fail(kJsonRpcInvalidParams, "size.rounding must be a string.");
            return false;
        }
        rounding = ToLowerAscii(value->get<std::string>());
        if (rounding != "nearest" && rounding != "floor" && rounding != "ceil") {
            call.Fail(kJsonRpcInvalidParams, "size.rounding must be 'nearest', 'floor', or 'ceil'.");
            return false;
        }
    }
    if (mode == "percent") {
        double percent = 100;
        if (const nlohmann::json* value = ExportMember(size, "percent")) {
            if (!value->is_number()) {
                call.Fail(kJsonRpcInvalidParams, "size.percent must be a number.");
                return false;
            }
            percent = value->get<double>();
            // The test is written as a negated range so that a NaN, for which every comparison is
            // false, would be refused too.
            if (!(percent >= kMinPercent && percent <= kMaxPercent)) {
                call.Fail(kJsonRpcInvalidParams, "size.percent must be between 1 and 10000.");
                return false;
            }
        }
        // Each side is scaled and rounded on its own: a 24 by 16 icon at 150 percent gives 36 by
        // 24. The limits on the final pixel size are applied by the caller.
        width = RoundBitmapSize(rounding, documentWidth * percent / 100);
        height = RoundBitmapSize(rounding, documentHeight * percent / 100);
        return true;
    }
    if (mode != "pixels") {
        call.Fail(kJsonRpcInvalidParams, "size.mode must be 'percent' or 'pixels'.");
        return false;
    }
    bool keepAspect = true;
    if (const nlohmann::json* value = ExportMember(size, "keepAspectRatio")) {
        if (!value->is_boolean()) {
            call.Fail(kJsonRpcInvalidParams, "size.keepAspectRatio must be a boolean.");
            return false;
        }
        keepAspect = value->get<bool>();
    }
    const nlohmann::json* widthPx = ExportMember(size, "widthPx");
    const nlohmann::json* heightPx = ExportMember(size, "heightPx");
    if (widthPx && !widthPx->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "size.widthPx must be a number.");
        return false;
    }
    if (heightPx && !heightPx->is_number()) {
        call.Fail(kJsonRpcInvalidParams, "size.heightPx must be a number.");
        return false;
    }
    // The division relies on ExportToBitmap having refused documents whose width or height is not
    // above zero.
    const double aspect = documentWidth / documentHeight;
    // Without a fixed aspect ratio neither side can be derived from the other, so both must be
    // given.
    if (!keepAspect) {
        if (!widthPx || !heightPx) {
            call.Fail(kJsonRpcInvalidParams, "size.widthPx and size.heightPx are required.");
            return false;
        }
        width = RoundBitmapSize(rounding, widthPx->get<double>());
        height = RoundBitmapSize(rounding, heightPx->get<double>());
    } else if (widthPx) {
        // When both sides are given and the ratio is kept, the width wins and heightPx is ignored
        // after its type check. The height comes from the width before rounding, so no rounding
        // error is carried over: for a 48 by 24 icon, widthPx 96 gives 96 / 2 = 48.
        width = RoundBitmapSize(rounding, widthPx->get<double>());
        height = RoundBitmapSize(rounding, widthPx->get<double>() / aspect);
    } else if (heightPx) {
        // The same in the other direction: with an aspect ratio of 2, heightPx 30 gives a width of
        // 60.
        height = RoundBitmapSize(rounding, heightPx->get<double>());
        width = RoundBitmapSize(rounding, heightPx->get<double>() * aspect);
    } else {
        call.Fail(kJsonRpcInvalidParams, "size.widthPx or size.heightPx is required.");
        return false;
    }
    return true;
}

bool TypeIsOneOf(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The options the arguments give over the stored defaults, with a warning
// for each one the type does not use; false after storing the reply.
bool ReadBitmapOptions(ToolCall& call, int type, sw::BitmapExportOptions& options, std::vector<std::string>& warnings)
{
    // An option the type does not use brings a warning, not a refusal. Callers run this after the
    // value has passed its checks, so a malformed value ends the call even if the format would
    // have ignored it.
    const auto unused = [&warnings, type](const char* name, std::initializer_list<int> types) {
        if (!TypeIsOneOf(type, types))
            warnings.push_back(std::string(name) + " ignored for this format.");
    };
    if (const nlohmann::json* colours = ExportMember(call.arguments, "colors")) {
        if (!colours->is_object()) {
            call.Fail(kJsonRpcInvalidParams, "colors must be an object.");
            return false;
        }
        // The target points straight into options, so an accepted colour replaces the stored
        // default at once. Options may therefore be partly changed when this function returns
        // false, and the caller drops them.
        struct ColourMember {
            const char* name;
            wxColour* target;
            std::initializer_list<int> types;
        };
        // The numbers are bitmap types: the background colour applies to jpeg, pcx, pnm and xpm,
        // the other two colours to bmp24 alone.
        const ColourMember members[] = {{"backgroundRgb", &options.backgroundColour, {4, 5, 6, 9}},
                                        {"transparencyRgb", &options.transparencyColour, {2}},
                                        {"matteRgb", &options.matteColour, {2}}};
        for (const ColourMember& member : members) {
            const nlohmann::json* value = ExportMember(*colours, member.name);
            if (!value)
                continue;
            // ReadColourArgument only fills in the text, so the reply has to be stored here.
            std::string message;
            if (!ReadColourArgument(*value, *member.target, message)) {
                call.Fail(kJsonRpcInvalidParams, message);
                return false;
            }
            unused(member.name, member.types);
        }
        if (const nlohmann::json* value = ExportMember(*colours, "bmp24Threshold")) {
            if (!value->is_number_integer()) {
                call.Fail(kJsonRpcInvalidParams, "colors.bmp24Threshold must be an integer.");
                return false;
            }
            const std::int64_t threshold = JsonIntegerValue(*value);
            if (threshold < 0 || threshold > 255) {
                call.Fail(kJsonRpcInvalidParams, "colors.bmp24Threshold must be between 0 and 255.");
                return false;
            }
            options.bmp24Threshold = static_cast<std::int32_t>(threshold);
            // The threshold belongs to bmp24 like the two colours above, but it is a number and so
            // cannot share their loop.
            unused("bmp24Threshold", {2});
        }
    }
    if (const nlohmann::json* value = ExportMember(call.arguments, "jpegQuality")) {
        if (!value->is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, "jpegQuality must be an integer.");
            return false;
        }
        const std::int64_t quality = JsonIntegerValue(*value);
        if (quality < 1 || quality > 100) {
            call.Fail(kJsonRpcInvalidParams, "jpegQuality must be between 1 and 100.");
            return false;
        }
        options.jpegQuality = static_cast<std::int32_t>(quality);
        unused("jpegQuality", {4});
    }
    if (const nlohmann::json* value = ExportMember(call.arguments, "bmpPpi")) {
        if (!value->is_number_integer()) {
            call.Fail(kJsonRpcInvalidParams, "bmpPpi must be an integer.");
            return false;
        }
        const std::int64_t ppi = JsonIntegerValue(*value);
        if (ppi < 1) {
            call.Fail(kJsonRpcInvalidParams, "bmpPpi must be greater than 0.");
            return false;
        }
        // Large values are capped before the narrowing cast: 3000000000 becomes 2147483647, where
        // a plain cast could turn it negative.
        options.bmpResolution = ppi > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(ppi);
        unused("bmpPpi", {1, 2});
    }
    if (const nlohmann::json* value = ExportMember(call.arguments, "bmpUseHeaderV4")) {
        if (!value->is_boolean()) {
            call.Fail(kJsonRpcInvalidParams, "bmpUseHeaderV4 must be a boolean.");
            return false;
        }
        options.bmpV4Header = value->get<bool>();
        unused("bmpUseHeaderV4", {1, 2});
    }
    return true;
}

// Settles the type, then the pixel size, then the remaining options, each step using the results
// of those before it. Nothing is written until the deferred job runs, so a refusal along the way
// leaves no file.
void ExportToBitmap(ToolCall& call)
{
    const qvSvgDocument* document = call.RequireDocument();
    if (!document)
        return;
    const nlohmann::json* path = ExportMember(call.arguments, "path");
    if (!path || !path->is_string()) {
        call.Fail(kJsonRpcInvalidParams, "Missing path.");
        return;
    }
    const std::string& pathText = path->get_ref<const std::string&>();
    if (pathText.empty()) {
        call.Fail(kJsonRpcInvalidParams, "path must be non-empty.");
        return;
    }
    // Collected over several steps and returned with a successful reply; a refused call does not
    // report them.
    std::vector<std::string> warnings;
    int type = 0;
    if (!ReadExportFormat(call, pathText, type, warnings))
        return;
    const double documentWidth = document->GetWidth();
    const double documentHeight = document->GetHeight();
    // This must come before the size is computed, which divides by the height and scales both
    // sides. The negated form also refuses a NaN.
    if (!(documentWidth > 0) || !(documentHeight > 0)) {
        call.Fail(kJsonRpcRefused, "Invalid document size.");
        return;
    }
    std::int32_t width = 0, height = 0;
    if (!ReadBitmapSize(call, documentWidth, documentHeight, width, height))
        return;
    // The limit applies to the computed size, not to the arguments: a 24 by 24 icon at 10 percent
    // comes to 2.4 pixels and is refused although the percentage itself is valid.
    if (width < kMinBitmapSidePx || width > kMaxBitmapSidePx || height < kMinBitmapSidePx ||
        height > kMaxBitmapSidePx) {
        call.Fail(kJsonRpcInvalidParams, "Computed size must be between 4 and 4096 pixels.");
        return;
    }
    sw::ExportController& exports = call.frame->Documents().Exports();
    // A local copy of the stored defaults is the starting point, so options the caller leaves out
    // keep the stored values, and the changes made here do not reach the stored ones.
    sw::BitmapExportOptions options = exports.StoredBitmapExportDefaults();
    options.format = type;
    options.width = width;
    options.height = height;
    // Needs the final type, because the warnings about ignored options depend on it.
    if (!ReadBitmapOptions(call, type, options, warnings))
        return;
    wxString message;
    const std::shared_ptr<sw::ExportController::PreparedImageExport> job =
        exports.PrepareBitmapExportFromMcp(options, sw::PathBytesToWx(pathText), &message);
    if (!job) {
        call.Fail(kJsonRpcRefused, message.utf8_string());
        return;
    }
    // The icon's copy is drawn and written off the window's thread; the
    // reply comes once the file is written.
    call.Defer([job] { job->Run(); },
               [job, pathText, type, width, height, warnings = std::move(warnings)](ToolCall& later) {
                   if (!job->Written()) {
                       later.Fail(kJsonRpcRefused, job->Message());
                       return;
                   }
                   // The reply gives the type as a number and by its main name, so a caller who
                   // asked for "jpg" reads 4 and "jpeg". The index is in range because
                   // ReadExportFormat lets only 0 to 9 through.
                   nlohmann::json data = {{"path", PathTextForReply(std::string_view(pathText))},
                                          {"format", type},
                                          {"formatName", kBitmapTypeNames[type]},
                                          {"widthPx", width},
                                          {"heightPx", height}};
                   if (!warnings.empty())
                       data["warnings"] = warnings;
                   // Passing false leaves an unreadable size out of the reply without a word,
                   // which also protects the warnings stored just above from being replaced.
                   FileSizeInto(pathText, data, false);
                   later.Succeed("Bitmap export completed.", std::move(data));
               });
}

}  // namespace

// The names given here are what callers use; the handlers are plain functions and hold no state
// between calls.
void AddExportTools(std::vector<ToolRow>& rows)
{
    rows.push_back({"export", Export});
    rows.push_back({"export_toBitmap", ExportToBitmap});
}

}  // namespace swmcp
