/*
 * Converts an SVG sheet that draws many equal tiles in one picture into a sprite with one symbol
 * per tile, and can tell beforehand whether a file looks like such a sheet. Reading checks the
 * text, builds its tree and measures the canvas from the root. Conversion then wraps the whole
 * sheet as one drawing, cuts that drawing once per grid cell, and gathers the cuts under a new
 * root that is loaded again before it is handed out. Failures return false and, where the caller
 * passed a message, usually say why.
 */
#include "sprites/engine/SpriteLegacyAtlas.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <set>
#include <vector>

#include <wx/log.h>
#include <wx/translation.h>
#include <wx/xml/xml.h>

#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "sprites/engine/SpriteImport.h"
#include "sprites/engine/SpriteSource.h"
#include "sprites/engine/SpriteStandalone.h"
#include "sprites/engine/SpriteText.h"
#include "svg/optimize/XmlTreeWriter.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceDecoding.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/SourceValidation.h"
#include "svg/validation/XmlTreeLoader.h"

namespace swsprite {

namespace {

constexpr std::size_t kAtlasSourceLimit = 16777216;
constexpr std::size_t kAtlasSpriteLimit = 16777216;
// Shared by the whole grid: conversion divides it by the number of tiles, because each tile
// serializes its own copy of the projected sheet.
constexpr std::size_t kAtlasProjectionLimit = 67108864;
constexpr double kAtlasMaxTile = 100000000;
constexpr double kAtlasMaxCoordinate = 1e8;
// Applies twice: CountTiles holds each axis to it, and the conversion holds rows times columns to
// it. A grid of 100 by 20 passes the first test and fails the second.
constexpr std::size_t kAtlasMaxTiles = 1000;
constexpr const char* kAtlasSvgNamespace = "http://www.w3.org/2000/svg";

// The English text, as the command line and the bridge read it; the window
// that shows it looks it up in the interface language.
bool AtlasFail(wxString* message, const char* text)
{
    // A null message is allowed. The result is false so that a caller can report and leave in one
    // return statement.
    if (message)
        *message = wxString::FromUTF8(text);
    return false;
}

// Why an icon of the atlas could not become an editable symbol.
wxString ConversionRefusal(const wxString& icon, const wxString& reason)
{
    return ComposedText(sw::TextNote(SW_TEXT("Could not convert {icon}: {reason}"))
                            .Value("icon", icon.utf8_string())
                            .Part("reason", ReasonNote(reason)));
}

bool AtlasFailWith(wxString* message, const wxString& text)
{
    if (message)
        *message = text;
    return false;
}

// A failed write comes back as an empty string, so a caller that needs the text has to test for
// that, as the end of the conversion does.
std::string AtlasWrite(wxXmlDocument& document, int step)
{
    std::string written;
    wxLogNull quiet;
    return swsvg::WriteXmlTreeAsUtf8(document, step, written) ? written : std::string();
}

bool AtlasRead(const std::string& text, wxXmlDocument& document)
{
    // Keeps wxWidgets from logging parse errors of its own while this object lives; callers report
    // the failure themselves.
    wxLogNull quiet;
    return swsvg::LoadXmlTreeInOnePass(text, document, false) && document.GetRoot() &&
           document.GetRoot()->GetName() == "svg";
}

// The canvas a sheet's root gives: its viewBox, else its width and height
// in pixels; false, naming what is wrong, when neither is a finite positive
// area within kAtlasMaxCoordinate.
bool AtlasSizeOfRoot(const wxXmlNode& root, LegacyAtlasSize& size, wxString* message)
{
    wxString ns;
    // A missing xmlns is accepted here, since AtlasProjectSheet adds it before the sheet is
    // written out; a different default namespace is refused.
    if (root.GetAttribute("xmlns", &ns) && ns != kAtlasSvgNamespace)
        return AtlasFail(message, wxTRANSLATE("The legacy sprite needs an SVG root."));
    double x = 0, y = 0, width = 0, height = 0;
    wxString viewBox;
    // A viewBox that is present decides alone: if it is malformed the sheet is refused, even when
    // width and height would be usable.
    if (root.GetAttribute("viewBox", &viewBox)) {
        std::vector<double> box;
        if (!swsvg::ParseSvgNumberList(sw::ToUtf8(viewBox), box) || box.size() != 4)
            return AtlasFail(message, wxTRANSLATE("The legacy sprite needs a finite positive viewBox."));
        x = box[0], y = box[1], width = box[2], height = box[3];
    } else {
        wxString w, h;
        if (!root.GetAttribute("width", &w) || !root.GetAttribute("height", &h) ||
            !swsvg::ParseSvgNumber(sw::ToUtf8(w), width, true, false) ||
            !swsvg::ParseSvgNumber(sw::ToUtf8(h), height, true, false))
            return AtlasFail(message,
                             wxTRANSLATE("The legacy sprite needs a viewBox or explicit width and height in pixels."));
    }
    // Written so that a NaN fails each comparison it enters. The float comparisons refuse a canvas
    // that collapses in single precision: with x = 16777216 and width = 0.5, both edges round to
    // the same float.
    const bool inRange = width > 0 && height > 0 && width <= kAtlasMaxCoordinate && height <= kAtlasMaxCoordinate &&
                         std::fabs(x) <= kAtlasMaxCoordinate && std::fabs(y) <= kAtlasMaxCoordinate &&
                         std::fabs(x + width) <= kAtlasMaxCoordinate && std::fabs(y + height) <= kAtlasMaxCoordinate &&
                         static_cast<float>(x) < static_cast<float>(x + width) &&
                         static_cast<float>(y) < static_cast<float>(y + height);
    if (!inRange)
        return AtlasFail(message, wxTRANSLATE("The legacy sprite needs a finite positive viewBox."));
    // Reached on success alone, so a refused root leaves the caller's size as it was.
    size = LegacyAtlasSize{x, y, width, height};
    return true;
}

// What a sheet offered for import at open must be: whole sides, the longer
// a multiple of the shorter.
bool IsWholeSquareStrip(const LegacyAtlasSize& size)
{
    return std::floor(size.width) == size.width && std::floor(size.height) == size.height && size.FitsSquareStrip();
}

// Drops the prefix up to the first colon and lowers ASCII letters, so "svg:Script" compares as
// "script" and "xlink:href" as "href".
std::string AtlasLocalName(const wxString& name)
{
    std::string local = sw::ToUtf8(name);
    const std::size_t colon = local.find(':');
    if (colon != std::string::npos)
        local = local.substr(colon + 1);
    for (char& c : local)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return local;
}

// Deletes before adding because AddAttribute appends without looking for an existing attribute of
// that name, which would leave two. The replaced attribute moves to the end of the list.
void AtlasReplace(wxXmlNode* node, const char* name, const std::string& value)
{
    node->DeleteAttribute(name);
    node->AddAttribute(name, wxString::FromUTF8(value));
}

// Drops paths whose d is missing or empty from a cut tile. Descriptive elements and defs are not
// entered, so their content stays as it is. The element passed in is not tested itself, and an
// explicit stack keeps deep nesting off the call stack.
void AtlasRemoveEmptyPaths(wxXmlNode* element)
{
    std::vector<wxXmlNode*> stack{element};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        for (wxXmlNode* child = node->GetChildren(); child;) {
            // Fetched before the child may be deleted; reading it afterwards would touch freed
            // memory.
            wxXmlNode* next = child->GetNext();
            if (child->GetType() == wxXML_ELEMENT_NODE) {
                const wxString name = child->GetName();
                if (name == "path" && child->GetAttribute("d").empty()) {
                    // RemoveChild merely unlinks the node, so it has to be deleted here as well.
                    node->RemoveChild(child);
                    delete child;
                } else if (name != "title" && name != "desc" && name != "metadata" && name != "defs") {
                    stack.push_back(child);
                }
            }
            child = next;
        }
    }
}

// Gets the whole sheet as one self-contained drawing by adding a view over the full canvas,
// loading the result as a sprite and building the fragment of that single entry. This changes the
// sheet's tree; the conversion later takes only root attributes and descriptive children from it,
// so the added view does not reach the result.
bool AtlasProjectSheet(wxXmlDocument& sheet, const LegacyAtlasSize& size, wxXmlDocument& projection, wxString* message)
{
    using legacy_atlas_detail::FormatViewBox;
    wxXmlNode* root = sheet.GetRoot();
    const std::string box = FormatViewBox(size.x, size.y, size.width, size.height);
    // Makes the measured canvas explicit, also for a sheet that gave just width and height.
    AtlasReplace(root, "viewBox", box);
    if (!root->HasAttribute("xmlns"))
        root->AddAttribute("xmlns", kAtlasSvgNamespace);
    // Collects the ids in use so that the view's id cannot clash. If the sheet already has
    // "sw-legacy-atlas", the view becomes "sw-legacy-atlas-2", and so on until one is free.
    std::set<std::string> ids;
    std::vector<const wxXmlNode*> stack{root};
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        wxString id;
        if (node->GetAttribute("id", &id))
            ids.insert(sw::ToUtf8(id));
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
    }
    std::string viewId = "sw-legacy-atlas";
    for (unsigned n = 2; ids.count(viewId); ++n)
        viewId = "sw-legacy-atlas-" + std::to_string(n);
    auto* view = new wxXmlNode(wxXML_ELEMENT_NODE, "view");
    view->AddAttribute("id", wxString::FromUTF8(viewId));
    view->AddAttribute("viewBox", wxString::FromUTF8(box));
    root->AddChild(view);

    Source source;
    wxString loadMessage;
    // ReadLegacySpriteSheet has already made sure that the sheet defines no sprite by itself, so
    // exactly one entry is expected now: the added view.
    const Source::LoadResult loaded = source.Load(wxString::FromUTF8(AtlasWrite(sheet, wxXML_NO_INDENTATION)), &loadMessage);
    if (loaded != Source::LoadResult::Loaded || source.Entries().size() != 1)
        return loadMessage.empty()
                   ? AtlasFail(message, wxTRANSLATE("The legacy sprite contains SVG features that cannot be converted "
                                                    "safely."))
                   : AtlasFailWith(message, loadMessage);
    if (!source.Entries().front().previewable)
        return AtlasFail(message,
                         wxTRANSLATE("The legacy sprite contains SVG features that cannot be converted safely."));
    wxString fragment;
    wxString fragmentMessage;
    if (!source.BuildStackFragment(0, fragment, &fragmentMessage) || !AtlasRead(sw::ToUtf8(fragment), projection))
        return fragmentMessage.empty()
                   ? AtlasFail(message, wxTRANSLATE("The legacy sprite drawing could not be projected safely."))
                   : AtlasFailWith(message, fragmentMessage);
    // Pins the drawing to its original place in sheet coordinates, so that a tile's window can be
    // given in those same coordinates. For a 96 by 24 sheet starting at 0, it becomes an svg at x
    // 0, y 0, 96 wide and 24 high.
    wxXmlNode* projected = projection.GetRoot();
    projected->DeleteAttribute("id");
    AtlasReplace(projected, "preserveAspectRatio", "none");
    AtlasReplace(projected, "overflow", "hidden");
    AtlasReplace(projected, "x", legacy_atlas_detail::FormatAtlasNumber(size.x));
    AtlasReplace(projected, "y", legacy_atlas_detail::FormatAtlasNumber(size.y));
    AtlasReplace(projected, "width", legacy_atlas_detail::FormatAtlasNumber(size.width));
    AtlasReplace(projected, "height", legacy_atlas_detail::FormatAtlasNumber(size.height));
    return true;
}

// Cuts one tile by nesting: an outer svg with its origin at 0, an inner svg whose viewBox is the
// tile's window on the sheet, and inside it a copy of the projected sheet. For the third 24 by 24
// tile of a strip starting at 0 the window is "48 0 24 24". The standalone builder then turns this
// into the drawing that becomes the symbol.
bool AtlasBuildTileSymbol(const wxXmlNode* projected, double tx, double ty, double tw, double th,
                          const std::string& tileId, wxXmlDocument& tile, wxString* message)
{
    using legacy_atlas_detail::FormatAtlasNumber;
    using legacy_atlas_detail::FormatViewBox;
    wxXmlDocument window;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    window.SetRoot(root);
    root->AddAttribute("xmlns", kAtlasSvgNamespace);
    root->AddAttribute("viewBox", wxString::FromUTF8(FormatViewBox(0, 0, tw, th)));
    // Repeats the prefix declarations on the new root, so that they are also in scope there and
    // not just on the nested copy.
    for (const wxXmlAttribute* a = projected->GetAttributes(); a; a = a->GetNext())
        if (a->GetName().StartsWith("xmlns:"))
            root->AddAttribute(a->GetName(), a->GetValue());
    auto* nested = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    nested->AddAttribute("width", wxString::FromUTF8(FormatAtlasNumber(tw)));
    nested->AddAttribute("height", wxString::FromUTF8(FormatAtlasNumber(th)));
    nested->AddAttribute("viewBox", wxString::FromUTF8(FormatViewBox(tx, ty, tw, th)));
    nested->AddAttribute("preserveAspectRatio", "none");
    nested->AddAttribute("overflow", "hidden");
    // The copy constructor copies the subtree. The projection has to stay intact because the next
    // tiles are cut from it too.
    nested->AddChild(new wxXmlNode(*projected));
    root->AddChild(nested);

    wxString standalone;
    wxString standaloneMessage;
    const wxString text = wxString::FromUTF8(AtlasWrite(window, wxXML_NO_INDENTATION));
    if (!BuildStandaloneEntrySvg(text, standalone, &standaloneMessage, true) || !AtlasRead(sw::ToUtf8(standalone), tile)) {
        if (standaloneMessage.empty())
            return AtlasFail(message, wxTRANSLATE("The cropped drawing did not produce a valid SVG."));
        return AtlasFailWith(message, ConversionRefusal(wxString::FromUTF8(tileId), standaloneMessage));
    }
    wxXmlNode* symbol = tile.GetRoot();
    AtlasRemoveEmptyPaths(symbol);
    // Has to run before the symbol gets its own id; otherwise "icon-3" would be prefixed as well
    // and become "icon-3-icon-3".
    legacy_atlas_detail::PrefixTileIds(symbol, tileId);
    symbol->SetName("symbol");
    symbol->DeleteAttribute("xmlns");
    symbol->AddAttribute("id", wxString::FromUTF8(tileId));
    return true;
}

}  // namespace

namespace legacy_atlas_detail {

// Succeeds when the tile fits a whole number of times, from 1 to kAtlasMaxTiles, and sets count
// only then. The slack grows with the count and covers just the rounding of the division. 96 / 24
// gives 4; 100 / 30 gives 3.33, too far from 3; 20 / 50 rounds to 0 and is refused.
bool CountTiles(double extent, double tile, std::size_t& count)
{
    if (!std::isfinite(tile) || !(tile > 0) || tile > kAtlasMaxTile)
        return false;
    const double q = extent / tile;
    const double c = std::round(q);
    // The negated comparison also turns away a NaN quotient, which "c < 1" would let through.
    if (!(c >= 1) || c > kAtlasMaxTiles || std::fabs(q - c) > c * 3.552713678800501e-15)
        return false;
    count = static_cast<std::size_t>(c);
    return true;
}

std::string FormatAtlasNumber(double value)
{
    // Negative zero compares equal to zero, so it is written as "0" without a sign.
    if (value == 0)
        return "0";
    return FormatSvgNumber(value);
}

std::string FormatViewBox(double x, double y, double width, double height)
{
    return FormatAtlasNumber(x) + " " + FormatAtlasNumber(y) + " " + FormatAtlasNumber(width) + " " +
           FormatAtlasNumber(height);
}

// Tiles cut from one projection can carry the same inner ids, which would collide once the symbols
// share a document. With tile "icon-3", the id "grad" becomes "icon-3-grad". A repeated id maps to
// the same new value, so keeping the first map entry loses nothing.
void PrefixTileIds(wxXmlNode* element, const std::string& tileId)
{
    const std::string prefix = tileId + "-";
    IdMap ids;
    std::vector<wxXmlNode*> stack{element};
    while (!stack.empty()) {
        wxXmlNode* node = stack.back();
        stack.pop_back();
        wxString id;
        if (node->GetAttribute("id", &id)) {
            const std::string old = sw::ToUtf8(id);
            ids.emplace(old, prefix + old);
            AtlasReplace(node, "id", prefix + old);
        }
        for (wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            if (child->GetType() == wxXML_ELEMENT_NODE)
                stack.push_back(child);
    }
    // References follow after the walk, when the map is complete, because an element may refer to
    // an id that comes later in the tree.
    RemapStructureTree(element, ids);
}

// Decides whether a description may be copied into the sprite unchanged. It walks the subtree and
// refuses processing instructions, scripting, styling and animation elements, and attributes that
// link or run something. Text and comments pass.
bool IsPassiveDescription(const wxXmlNode* element)
{
    std::vector<const wxXmlNode*> stack{element};
    while (!stack.empty()) {
        const wxXmlNode* node = stack.back();
        stack.pop_back();
        if (node->GetType() == wxXML_PI_NODE)
            return false;
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const std::string local = AtlasLocalName(node->GetName());
        // The prefix test on "animate" also catches animateTransform and animateMotion, whose
        // names arrive here in lower case.
        if (local == "script" || local == "style" || local == "foreignobject" || local == "discard" || local == "set" ||
            local == "link" || local.rfind("animate", 0) == 0)
            return false;
        for (const wxXmlAttribute* a = node->GetAttributes(); a; a = a->GetNext()) {
            if (a->GetName() == "xml:base")
                return false;
            const std::string name = AtlasLocalName(a->GetName());
            // Deliberately broad: any local name starting with "on" counts as an event handler,
            // and an href is refused even if it points inside the document.
            if (name.rfind("on", 0) == 0 || name == "href" || name == "src" || name == "srcset" || name == "style")
                return false;
        }
        for (const wxXmlNode* child = node->GetChildren(); child; child = child->GetNext())
            stack.push_back(child);
    }
    return true;
}

}  // namespace legacy_atlas_detail

bool LegacyAtlasSize::FitsSquareStrip() const
{
    // The shorter side serves as the tile. 96 by 24 gives 4 and fits; 24 by 24 gives 1 and is a
    // single icon, not a strip. A zero side fails in CountTiles.
    std::size_t count = 0;
    const double longer = std::max(width, height), shorter = std::min(width, height);
    return legacy_atlas_detail::CountTiles(longer, shorter, count) && count > 1;
}

// Runs the cheap checks first and loads the text as a sprite last. On false, document and size may
// already be filled, so callers should use them only after success.
bool ReadLegacySpriteSheet(const wxString& source, wxXmlDocument& document, LegacyAtlasSize& size, wxString* message,
                           bool requireSquareStrip)
{
    if (message)
        message->clear();
    // The length test comes first so that an oversized text is refused without being converted;
    // the second test counts the UTF-8 bytes, which can be more.
    if (source.length() > kAtlasSourceLimit || sw::ToUtf8(source).size() > kAtlasSourceLimit)
        return AtlasFail(message, wxTRANSLATE("Legacy SVG sprite source is limited to 16 MiB."));
    const swsvg::SvgSourceValidationResult checked = swsvg::ValidateSvgSource(source);
    if (!checked.valid)
        return AtlasFailWith(message, checked.diagnostic.message);
    const std::string decoded = sw::ToUtf8(swsvg::DecodeSourceAsUtf8(source));
    std::string prepared, prologMessage;
    std::vector<swsvg::ElementSpan> elements;
    if (!swsvg::CheckXmlPrologForImport(decoded, prepared, elements, prologMessage))
        return prologMessage.empty()
                   ? AtlasFail(message, wxTRANSLATE("The legacy SVG sprite could not be read safely."))
                   : AtlasFailWith(message, wxString::FromUTF8(prologMessage));
    // The prolog check fills prepared when the text to parse differs from the decoded one; empty
    // means the decoded text is used. The reference is valid because both strings live until the
    // function returns.
    const std::string& text = prepared.empty() ? decoded : prepared;
    if (!AtlasRead(text, document))
        return AtlasFail(message, wxTRANSLATE("The legacy sprite needs an SVG root."));
    if (!AtlasSizeOfRoot(*document.GetRoot(), size, message))
        return false;
    // Leaves the message empty: not being a strip is an ordinary answer during detection, not an
    // error to show.
    if (requireSquareStrip && !IsWholeSquareStrip(size))
        return false;

    // NotSprite is the one outcome that lets the sheet through. A file that already defines a
    // sprite must not be cut into tiles.
    Source probe;
    wxString loadMessage;
    switch (probe.Load(wxString::FromUTF8(text), &loadMessage)) {
    case Source::LoadResult::Invalid: return AtlasFailWith(message, loadMessage);
    case Source::LoadResult::Loaded:
        return AtlasFail(message, wxTRANSLATE("This file already defines an SVG sprite. Open it as an SVG document."));
    case Source::LoadResult::NotSprite: break;
    }
    return true;
}

bool RootRulesOutLegacySpriteSheet(std::string_view utf8)
{
    // Nearly every file opened is no strip of square tiles, and its root
    // tag says so: read alone, without checking, building or even scanning
    // the rest of a large drawing. A root this pass cannot read is left to
    // the whole reading, which decides; so does a text malformed past the
    // root tag that the root leaves open, and one the root rules out is no
    // sheet either way, as the whole reading would refuse it.
    wxXmlDocument rootOnly;
    LegacyAtlasSize rootSize;
    wxLogNull quiet;
    // True means certainly no sheet; false means undecided. "0 0 24 24" is ruled out here, while
    // "0 0 96 24" goes on to the full reading.
    return swsvg::LoadXmlRootTagOnly(utf8, rootOnly) && rootOnly.GetRoot() &&
           AtlasSizeOfRoot(*rootOnly.GetRoot(), rootSize, nullptr) && !IsWholeSquareStrip(rootSize);
}

bool DetectLegacySpriteSheet(const wxString& source, LegacyAtlasSize& size)
{
    if (RootRulesOutLegacySpriteSheet(sw::ToUtf8(source)))
        return false;
    wxXmlDocument document;
    // Read into a local because a failed reading may still have filled it; the caller's size
    // changes only on success.
    LegacyAtlasSize found;
    if (!ReadLegacySpriteSheet(source, document, found, nullptr, true))
        return false;
    size = found;
    return true;
}

// Tiles need not be square here, and a fractional tile size is accepted if it divides the sheet.
// The sprite argument is assigned at the very end, so a failure leaves it untouched.
bool ConvertLegacySpriteSheet(const wxString& source, double tileWidth, double tileHeight, wxString& sprite,
                              wxString* message)
{
    using legacy_atlas_detail::FormatAtlasNumber;
    wxXmlDocument sheet;
    LegacyAtlasSize size;
    if (!ReadLegacySpriteSheet(source, sheet, size, message, false))
        return false;
    std::size_t columns = 0, rows = 0;
    if (!legacy_atlas_detail::CountTiles(size.width, tileWidth, columns) ||
        !legacy_atlas_detail::CountTiles(size.height, tileHeight, rows))
        return AtlasFail(message, wxTRANSLATE("Icon width and height must divide the SVG sheet into a whole grid."));
    // Cannot overflow, since CountTiles limits each factor to 1000.
    const std::size_t n = rows * columns;
    if (n < 2 || n > kAtlasMaxTiles)
        return AtlasFail(message, wxTRANSLATE("A legacy sprite grid must contain between 2 and 1,000 icons."));
    wxXmlDocument projection;
    if (!AtlasProjectSheet(sheet, size, projection, message))
        return false;
    // Dividing the limit avoids forming the product. With 16 tiles the projection may take up to
    // 4194304 bytes.
    if (AtlasWrite(projection, wxXML_NO_INDENTATION).size() > kAtlasProjectionLimit / n)
        return AtlasFail(message, wxTRANSLATE("The legacy sprite grid is too large to convert safely."));

    const wxXmlNode* sheetRoot = sheet.GetRoot();
    wxXmlDocument skeleton;
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
    skeleton.SetRoot(root);
    root->AddAttribute("xmlns", kAtlasSvgNamespace);
    for (const wxXmlAttribute* a = sheetRoot->GetAttributes(); a; a = a->GetNext())
        if (a->GetName().StartsWith("xmlns:") || a->GetName() == "xml:lang")
            root->AddAttribute(a->GetName(), a->GetValue());
    root->AddAttribute("data-quorvel-sprite", "1");
    // The icon size is recorded only if both sides are whole numbers from 8 to 1024: 24 by 24 is
    // written, 24.5 by 24 leaves out both attributes.
    const auto iconSide = [](double side) { return side >= 8 && side <= 1024 && std::floor(side) == side; };
    if (iconSide(tileWidth) && iconSide(tileHeight)) {
        root->AddAttribute("data-quorvel-sprite-icon-width", wxString::FromUTF8(FormatAtlasNumber(tileWidth)));
        root->AddAttribute("data-quorvel-sprite-icon-height", wxString::FromUTF8(FormatAtlasNumber(tileHeight)));
    }
    for (const wxXmlNode* child = sheetRoot->GetChildren(); child; child = child->GetNext()) {
        if (child->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const wxString name = child->GetName();
        if (name != "title" && name != "desc" && name != "metadata")
            continue;
        // One unsuitable description refuses the conversion instead of being dropped silently.
        if (!legacy_atlas_detail::IsPassiveDescription(child))
            return AtlasFail(message, wxTRANSLATE("The legacy sprite contains active or linked descriptive metadata."));
        root->AddChild(new wxXmlNode(*child));
    }
    std::size_t total = AtlasWrite(skeleton, wxXML_NO_INDENTATION).size();
    if (total > kAtlasSpriteLimit)
        return AtlasFail(message, wxTRANSLATE("The converted symbol sprite exceeds the 16 MiB source limit."));

    for (std::size_t r = 0; r < rows; ++r)
        for (std::size_t c = 0; c < columns; ++c) {
            // Numbers run row by row from 1. With 4 columns, row 1 and column 2 (both from 0) give
            // "icon-7". Offsets are multiplied out from the sheet's origin, so rounding errors do
            // not add up along a row.
            const std::string id = "icon-" + std::to_string(r * columns + c + 1);
            wxXmlDocument tile;
            if (!AtlasBuildTileSymbol(projection.GetRoot(), size.x + static_cast<double>(c) * tileWidth,
                                      size.y + static_cast<double>(r) * tileHeight, tileWidth, tileHeight, id, tile,
                                      message))
                return false;
            const std::size_t bytes = AtlasWrite(tile, 2).size();
            // The total never exceeds the limit at this point, so the subtraction cannot wrap
            // around.
            if (bytes > kAtlasSpriteLimit - total)
                return AtlasFail(message, wxTRANSLATE("The converted symbol sprite exceeds the 16 MiB source limit."));
            // Hands the symbol over to the skeleton; without detaching, the tile document would
            // delete it at the end of this pass. Its size was measured before, while the document
            // still had a root.
            root->AddChild(tile.DetachRoot());
            total += bytes;
        }

    const std::string text = AtlasWrite(skeleton, 2);
    // Loads the finished text as an ordinary sprite would be, so a lost or merged icon shows up as
    // a wrong entry count before anything is returned.
    Source converted;
    if (text.empty() || converted.Load(wxString::FromUTF8(text)) != Source::LoadResult::Loaded ||
        converted.Entries().size() != n || !converted.IsFullyQualifiedCollection())
        return AtlasFail(message, wxTRANSLATE("The converted symbol sprite could not be validated safely."));
    // The first entry that is not an editable symbol refuses the whole sprite, with that entry's
    // own reason in the message.
    for (const Entry& entry : converted.Entries())
        if (entry.kind != EntryKind::Symbol || !entry.editable)
            return AtlasFailWith(message, ConversionRefusal(entry.id, entry.reason));
    sprite = wxString::FromUTF8(text);
    return true;
}

}  // namespace swsprite
