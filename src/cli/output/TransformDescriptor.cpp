/*
 * Condenses the settings of a command into one line of JSON and provides the strict conversion
 * from toolkit strings to UTF-8. Most sections of the descriptor are present for every command,
 * with neutral values where a setting does not apply. The sprite, style and palette sections are
 * added only when they have a meaning. Both functions refuse badly encoded text rather than repair
 * it, one by throwing and the other by returning an empty string.
 */
#include "cli/output/TransformDescriptor.h"

#include <wx/strconv.h>

namespace swcli {

std::string BuildTransformResult(const CommandLine& line, const nlohmann::json& library,
                                 const nlohmann::json& palette)
{
    // Only options that were given become members, so an unset width differs from a width of 0. A
    // width of 1.5 alone gives {"width":1.5}; no option gives {}.
    nlohmann::json stroke = nlohmann::json::object();
    if (line.stroke.width)
        stroke["width"] = *line.stroke.width;
    if (line.stroke.cap)
        stroke["cap"] = *line.stroke.cap;
    if (line.stroke.join)
        stroke["join"] = *line.stroke.join;
    if (line.stroke.color)
        stroke["color"] = *line.stroke.color;

    // True only when the command starts with "transform ". For "sprite add", operation and margin
    // are therefore 0 whatever the geometry settings hold, and the angle is kept for "transform
    // rotate" alone.
    const bool geometryCommand = line.command.rfind("transform ", 0) == 0;
    const std::int32_t operation = geometryCommand ? line.geometry.action : 0;
    nlohmann::json descriptor = {
        {"schemaVersion", 1},
        {"command", line.command},
        {"ids", line.ids},
        {"geometry",
         {{"operation", operation},
          {"margin", geometryCommand ? line.geometry.margin : 0.0},
          {"angle", line.command == "transform rotate" ? line.geometry.angleDegrees : 0.0}}},
        {"colorFrom", line.colorFrom},
        {"colorTo", line.colorTo},
        {"colorTarget", line.colorTarget},
        {"stroke", std::move(stroke)},
        {"resize",
         {{"width", static_cast<double>(line.resize.width)},
          {"height", static_cast<double>(line.resize.height)},
          {"preserveAspectRatio", true},
          {"center", true}}},
        {"autoGradient",
         {{"target", line.autoGradient.target},
          {"type", line.autoGradient.type},
          {"angle", line.autoGradient.angle},
          {"force", line.autoGradient.force},
          {"replaceExistingGradients", line.autoGradient.replaceExistingGradients},
          {"convertCurrentColor", line.autoGradient.convertCurrentColor},
          {"currentColorRgb", line.autoGradient.currentColor}}},
    };
    // A missing position is written as null, which keeps it distinct from position 0.
    if (line.command.rfind("sprite ", 0) == 0)
        descriptor["sprite"] = {{"entryId", line.entryId},
                                {"newId", line.newId},
                                {"name", line.entryName},
                                {"resourceId", line.resourceId},
                                {"position", line.position ? nlohmann::json(*line.position) : nlohmann::json(nullptr)}};
    // A null library means that no style is applied. Otherwise it must have both "path" and
    // "sha256", because at() throws when a member is missing.
    if (!library.is_null())
        descriptor["style"] = {{"libraryPath", library.at("path")},
                               {"librarySha256", library.at("sha256")},
                               {"key", line.styleKey},
                               {"mode", line.styleMode}};
    if (!palette.is_null())
        descriptor["palette"] = {{"path", palette.at("path")}, {"sha256", palette.at("sha256")}};
    // Strict handling makes the dump throw on invalid UTF-8, so altered text never enters the
    // descriptor.
    return descriptor.dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
}

std::string ToUtf8String(const wxString& text)
{
    if (text.empty())
        return {};
    // Surrogate values and values above 0x10FFFF have no valid UTF-8 form, and one of them rejects
    // the whole text: 0xD83D gives an empty result, while 0x1F600 passes.
    for (const wxUniChar c : text) {
        const wxUint32 value = c.GetValue();
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return {};
    }
    // The toolkit's own converter replaces nothing: text it cannot encode
    // gives a null buffer.
    static const wxMBConvStrictUTF8 converter;
    const wxCharBuffer bytes = text.mb_str(converter);
    if (!bytes.data())
        return {};
    // The explicit length keeps text after an embedded null character, where a plain C string
    // would stop.
    return std::string(bytes.data(), bytes.length());
}

}  // namespace swcli
