/*
 * Turns one input's bytes and the command line into the complete text of an edited sprite. The
 * source is first checked and loaded, and an entry id, if given, is resolved to an index. Control
 * then splits: a shared-resource replacement calls its own engine function and returns, while the
 * other commands are packed into one structure request for a single Transform call. Both paths
 * finish in Produce, the one place that sets the output, so a refused edit leaves it as it was.
 */
#include "cli/output/SpriteEdit.h"

#include <vector>

#include "cli/output/TransformDescriptor.h"
#include "cli/review/InputReview.h"
#include "common/text/TextConversion.h"
#include "sprites/engine/SpriteSource.h"
#include "svg/validation/SourceDecoding.h"

namespace swcli {

namespace {

using Kind = swsprite::StructureKind;
using LoadResult = swsprite::Source::LoadResult;

bool RefuseEdit(std::string& error, std::string message)
{
    error = std::move(message);
    return false;
}

bool Produce(const wxString& text, std::string& output)
{
    output = ToUtf8String(swsvg::DecodeSourceAsUtf8(text));
    return true;
}

// Needs the exact command words. Creating and adding are both insertions, since a new sprite is an
// empty one that receives its first icon. An unknown command leaves the kind unchanged.
bool StructureKindOf(const std::string& words, Kind& kind)
{
    static const std::pair<const char*, Kind> kKinds[] = {
        {"sprite create", Kind::Insert}, {"sprite add", Kind::Insert},     {"sprite duplicate", Kind::Duplicate},
        {"sprite rename", Kind::Rename}, {"sprite remove", Kind::Remove}, {"sprite reorder", Kind::Move},
        {"sprite sort", Kind::Sort},
    };
    for (const auto& [name, value] : kKinds) {
        if (words == name) {
            kind = value;
            return true;
        }
    }
    return false;
}

}  // namespace

bool RunSpriteEdit(const CommandLine& line, const std::string& source, const std::string& auxiliary,
                   const std::function<bool()>& cancelRequested, std::string& output, std::string& error)
{
    SourceCheckResult checked;
    if (!CheckSource(source, {}, false, cancelRequested, checked))
        return RefuseEdit(error, "The sprite source failed bounded SVG validation.");

    const bool create = line.command == "sprite create";
    swsprite::Source sprite;
    wxString engineError;
    // The same load result is judged in opposite ways: creating needs a source that is not a
    // sprite, every other command needs one that loads as a sprite.
    const LoadResult loaded = sprite.LoadUtf8(checked.utf8, &engineError);
    if (create) {
        if (loaded != LoadResult::NotSprite)
            return RefuseEdit(error, "sprite create requires a standalone SVG; use sprite add for an existing sprite.");
        // The first load may have left a message about the input, which must not be mistaken for
        // one from loading the empty sprite. That second load replaces the content of the sprite
        // object; the input itself stays in the checked text and is inserted later.
        engineError.clear();
        if (sprite.Load(swsprite::EmptySpriteText(), &engineError) != LoadResult::Loaded)
            return RefuseEdit(error, ToUtf8String(engineError));
    } else if (loaded == LoadResult::NotSprite) {
        return RefuseEdit(error, "The input is not an SVG sprite.");
    } else if (loaded == LoadResult::Invalid) {
        return RefuseEdit(error, ToUtf8String(engineError));
    }

    // Stays 0 when no entry id is given, and is passed on as the request's index either way.
    std::size_t entry = 0;
    if (!line.entryId.empty()) {
        std::string message;
        if (!FindSpriteEntry(sprite, line.entryId, entry, message))
            return RefuseEdit(error, message);
    }

    wxString produced;
    std::vector<std::size_t> changed;
    // Must be handled before the lookup of the structure kind, whose table has no row for it and
    // would refuse it as unsupported.
    if (line.command == "sprite resource-update") {
        wxString replacement;
        swsvg::SvgSourceDiagnostic diagnostic;
        if (!swsvg::DecodeSourceBytes(auxiliary, replacement, diagnostic))
            return RefuseEdit(error, ToUtf8String(diagnostic.message));
        const wxString id = wxString::FromUTF8(line.resourceId);
        // Any resource type other than "style" is treated as a gradient.
        const bool done = line.resourceType == "style"
                              ? sprite.ReplaceSharedStyle(id, replacement, produced, changed, &engineError)
                              : sprite.ReplaceSharedGradient(id, replacement, produced, changed, &engineError);
        if (!done)
            return RefuseEdit(error, ToUtf8String(engineError));
        return Produce(produced, output);
    }

    Kind kind = Kind::Insert;
    if (!StructureKindOf(line.command, kind))
        return RefuseEdit(error, "Unsupported sprite transformation.");
    swsprite::StructureRequest request;
    request.kind = static_cast<std::int32_t>(kind);
    request.index = entry;
    request.name = wxString::FromUTF8(line.entryName);
    request.id = wxString::FromUTF8(line.newId);
    // The position is used for reordering only; with other commands the target keeps its default
    // even if a position was given.
    if (kind == Kind::Move && line.position)
        request.target = static_cast<std::size_t>(*line.position);
    // The inserted markup comes from the input itself when creating, and from the auxiliary bytes
    // when adding with an SVG file. Those bytes get the same check as the main source. Otherwise
    // the markup keeps its default.
    if (create) {
        request.markup = sw::FromUtf8(checked.utf8);
    } else if (line.command == "sprite add" && line.svgFile) {
        SourceCheckResult icon;
        if (!CheckSource(auxiliary, {}, false, cancelRequested, icon))
            return RefuseEdit(error, "The imported SVG failed bounded validation.");
        request.markup = sw::FromUtf8(icon.utf8);
    }
    std::size_t active = 0;
    if (!sprite.Transform(request, produced, changed, active, &engineError))
        return RefuseEdit(error, ToUtf8String(engineError));
    return Produce(produced, output);
}

}  // namespace swcli
