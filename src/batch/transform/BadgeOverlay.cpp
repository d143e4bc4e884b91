/*
 * Composes one badge SVG onto one base SVG as text in, text out. ComposeBadgeOverlay repairs both
 * inputs, measures them, derives one scale and offset from the badge's painted extent, and then
 * works on parsed XML trees until it serializes the result. The badge tree is prepared while still
 * separate: gradient percentages become numbers, its ids are renamed against the base, and its
 * root content moves into a group that carries the placement matrix. An optional cutout then
 * replaces the base root before the base content is grouped in its turn. The helpers throw on bad
 * input, and the composing function turns that into one diagnostic with the base text as output.
 */
#include "batch/transform/BadgeOverlay.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>

#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "batch/transform/BadgeCutout.h"
#include "batch/transform/DuplicateIdRepair.h"
#include "batch/transform/PaintSource.h"
#include "common/text/TextConversion.h"
#include "common/text/TextNote.h"
#include "common/text/XmlText.h"
#include "common/text/Utf8Validation.h"
#include "geometry/operations/GeometrySource.h"
#include "geometry/operations/PaintBounds.h"
#include "svg/validation/ElementRecords.h"
#include "svg/validation/PrologChecks.h"
#include "svg/validation/SourceHelpers.h"
#include "svg/validation/XmlTreeLoader.h"
#include "common/text/StringOutputStream.h"

namespace sw {

namespace {

using OverlayState = IconExplorerBatchItemState;

constexpr std::size_t kMaxOverlaySourceBytes = 16777216;
constexpr std::size_t kMaxOverlayElements = 20000;

wxString OverlayWide(const std::string& text) { return wxString::FromUTF8(text.data(), text.size()); }

using OverlayGradientIndex = std::map<std::string, wxXmlNode*>;

// Looks the attribute up on the gradient and then along its href chain, so a value on the gradient
// itself wins over an inherited one. The result is trimmed. The fallback is returned when the
// chain ends, when a target does not start with '#', or when its id is not in the index.
std::string ResolveGradientAttribute(const OverlayGradientIndex& index, const wxXmlNode* gradient, const char* name,
                                     const std::string& fallback)
{
    // Stops circular references: with a pointing to b and b back to a, the second visit to a ends
    // the loop and the fallback is returned.
    std::set<const wxXmlNode*> visited;
    // The loop header has no step of its own; the body moves on by setting node to the referenced
    // gradient.
    for (const wxXmlNode* node = gradient; node && visited.insert(node).second;) {
        std::string value;
        if (ReadXmlAttribute(node, name, value))
            return std::string(TrimXmlSpace(value));
        std::string href;
        if (!ReadXmlAttribute(node, "href", href))
            ReadXmlAttribute(node, "xlink:href", href);
        const std::string_view target = TrimXmlSpace(href);
        if (target.empty() || target.front() != '#')
            return fallback;
        const auto found = index.find(std::string(target.substr(1)));
        if (found == index.end())
            return fallback;
        node = found->second;
    }
    return fallback;
}

// Walks the given node and its following siblings, descending into every element, so gradients
// nested at any depth are found. With a repeated id the later one in document order replaces the
// earlier one.
void CollectOverlayGradients(wxXmlNode* node, OverlayGradientIndex& index)
{
    for (; node; node = node->GetNext()) {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        if (swsvg::IsGradientElementName(sw::ToUtf8(node->GetName())))
            index[sw::ToUtf8(node->GetAttribute("id", wxString()))] = node;
        CollectOverlayGradients(node->GetChildren(), index);
    }
}

// Shared by the copy into the group and the removal from the root. Using one test for both means
// that nothing is removed from the root that the group did not receive first.
bool IsMovedRootAttribute(const std::string& name)
{
    return swsvg::PresentationPropertyNames().contains(name) || name == "style" || name == "id" || name == "class";
}

// "Base SVG: " or "Overlay SVG: " before the reason, as one note.
TextNote LabelledReason(const char* label, const TextNote& reason)
{
    return TextNote(label).Part("reason", reason);
}

// The duplicate-id repair of one input, its refusal or error turned into a
// diagnostic labelled with the input; `label` holds the reason's field.
bool RepairOverlayInput(const char* label, std::string_view input, const wxString& path, std::string& repaired,
                        std::vector<IconExplorerBatchDiagnostic>& held,
                        std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    try {
        TextNote refusal;
        // Repair diagnostics collect in `held` rather than in the caller's list, because they
        // should appear only if the whole composition succeeds. A refusal gets its own code, while
        // an exception below falls back to the default one.
        if (RepairDuplicateIds(input, path, repaired, held, refusal))
            return true;
        AddOverlayDiagnostic(diagnostics, LabelledReason(label, refusal), path, false,
                             "overlay_duplicate_id_ambiguous");
    } catch (const std::exception& error) {
        AddOverlayDiagnostic(diagnostics, LabelledReason(label, TextNote(error.what())), path, false);
    }
    return false;
}

// The geometry check's refusal as a note: its own where it names what was
// refused, else the whole message.
TextNote ReasonNote(const std::string& message, const TextNote& refusal)
{
    return refusal.empty() ? TextNote(message) : refusal;
}

// The field name in braces must stay "reason", since LabelledReason fills the part of that name.
constexpr const char* kBaseLabel = SW_TEXT("Base SVG: {reason}");
constexpr const char* kOverlayLabel = SW_TEXT("Overlay SVG: {reason}");

}  // namespace

// The finite checks matter for margin and clearance, where infinity would pass the lower bound.
// Clearance is checked even when the cutout is off, so an unused bad value still refuses the
// options.
bool BadgeOverlayOptions::IsValid() const
{
    return anchor <= 8 && std::isfinite(sizePercent) && sizePercent > 0 && sizePercent <= 100 &&
           std::isfinite(margin) && margin >= 0 && std::isfinite(clearance) && clearance >= 0;
}

// Scale, offsets, the cutout's viewBox and converted gradient coordinates all pass through here,
// so an out-of-range number raises an error instead of reaching the output text.
std::string FormatOverlayNumber(double value)
{
    if (!IsRendererFinite(value))
        throw std::runtime_error(SW_TEXT("Overlay placement exceeds the supported numeric range."));
    return FormatSvgCoordinate(value);
}

// The checks run from cheap to costly: byte size before any copy is made, then prolog and UTF-8,
// then the element count, and the tree is built last. The tree is loaded from `working`, not from
// `source`.
void ParseOverlaySource(std::string_view text, wxXmlDocument& document)
{
    if (text.size() > kMaxOverlaySourceBytes)
        throw std::runtime_error(SW_TEXT("SVG exceeds the 16 MiB geometry limit."));
    const std::string source(text);
    std::string working = source;
    std::vector<swsvg::SourceElementRecord> records;
    std::string message;
    if (!swsvg::CheckXmlPrologForImport(source, working, records, message))
        throw std::runtime_error(message.empty() ? SW_TEXT("Invalid SVG XML.") : message);
    if (!ValidateUtf8(text, message))
        throw std::runtime_error(message);
    if (records.size() > kMaxOverlayElements)
        throw std::runtime_error(SW_TEXT("SVG exceeds the 20,000-element geometry limit."));
    {
        // Silences wxWidgets' own logging for the parse, as a failure is reported by the
        // exception. The enclosing braces restore logging straight afterwards.
        wxLogNull quiet;
        if (!swsvg::LoadXmlTreeInOnePass(working, document, true) || !document.GetRoot())
            throw std::runtime_error(SW_TEXT("Invalid SVG XML."));
    }
    document.SetFileEncoding("UTF-8");
}

std::string SerializeOverlayDocument(wxXmlDocument& document)
{
    StringOutputStream stream;
    // An indentation step of -1 makes wxWidgets add no line breaks or indentation, which would
    // otherwise put new white space into text content.
    if (!document.Save(stream, -1))
        throw std::runtime_error(SW_TEXT("The composed SVG could not be serialized."));
    std::string text = stream.TakeText();
    return text;
}

// Writes every coordinate explicitly onto each indexed gradient in user space units, including
// inherited and default ones. The defaults are percentages too, so leaving them out would let them
// resolve against the base canvas after the move.
void MaterializeOverlayGradientPercentages(wxXmlNode* root, double width, double height)
{
    OverlayGradientIndex index;
    if (root && root->GetType() == wxXML_ELEMENT_NODE) {
        if (swsvg::IsGradientElementName(sw::ToUtf8(root->GetName())))
            index[sw::ToUtf8(root->GetAttribute("id", wxString()))] = root;
        // The root is indexed by hand and the walk starts at its children, because starting at the
        // root would also visit the root's siblings.
        CollectOverlayGradients(root->GetChildren(), index);
    }
    // A percentage radius refers to the diagonal divided by the square root of two. For a 30 by 40
    // canvas that is 50 / 1.4142 = 35.36, so r="50%" becomes about 17.68.
    const double diagonal = std::hypot(width, height) / 1.4142135623730951;
    for (const auto& entry : index) {
        // A plain variable: lambdas may not capture a structured binding in
        // every compiler this builds with.
        auto* const gradient = entry.second;
        // Bounding box units, the default, are relative to the painted shape and follow it through
        // the transform, so these gradients need no change.
        if (ResolveGradientAttribute(index, gradient, "gradientUnits", "objectBoundingBox") != "userSpaceOnUse")
            continue;
        const bool radial = gradient->GetName() == "radialGradient";
        const auto materialize = [&](const char* name, const std::string& fallback, double reference) {
            std::string value = ResolveGradientAttribute(index, gradient, name, fallback);
            if (!value.empty() && value.back() == '%') {
                double fraction = 0;
                if (!swsvg::ParseSvgNumber(value, fraction, false, true))
                    throw std::runtime_error(SW_TEXT("Unsupported gradient percentage."));
                // The parsed percentage is a fraction: x1="25%" on a canvas 64 wide becomes 64 *
                // 0.25 = 16. Values without a percent sign are written back as they were resolved.
                value = FormatOverlayNumber(reference * fraction);
            }
            // AddAttribute appends without looking for an existing name, so the old attribute has
            // to go first or the element would carry it twice.
            gradient->DeleteAttribute(name);
            gradient->AddAttribute(name, OverlayWide(value));
        };
        if (radial) {
            materialize("cx", "50%", width);
            materialize("cy", "50%", height);
            materialize("r", "50%", diagonal);
            materialize("fx", ResolveGradientAttribute(index, gradient, "cx", "50%"), width);
            materialize("fy", ResolveGradientAttribute(index, gradient, "cy", "50%"), height);
        } else {
            materialize("x1", "0%", width);
            materialize("y1", "0%", height);
            materialize("x2", "100%", width);
            materialize("y2", "0%", height);
        }
    }
}

// The caller owns the returned group, and the root is left without children. Attributes are
// copied, not moved; width, height and viewBox stay behind. Names with a colon come along so that
// prefixes declared on the badge's root, such as xlink, stay bound once that root is dropped.
wxXmlNode* MoveRootContentIntoGroup(wxXmlNode* root)
{
    auto* group = new wxXmlNode(wxXML_ELEMENT_NODE, "g");
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext()) {
        const std::string name = sw::ToUtf8(a->GetName());
        if (IsMovedRootAttribute(name) || name == "version" || name == "baseProfile" || name == "role" ||
            name.find(':') != std::string::npos || name.starts_with("data-") || name.starts_with("aria-"))
            group->AddAttribute(a->GetName(), a->GetValue());
    }
    // RemoveChild only unlinks the child, so the same node can be handed to the group. Taking the
    // first child each time and appending it keeps the paint order.
    while (wxXmlNode* child = root->GetChildren()) {
        root->RemoveChild(child);
        group->AddChild(child);
    }
    return group;
}

// Must run after MoveRootContentIntoGroup, which reads these attributes from the root. Leaving the
// id on both elements would also create a duplicate.
void RemoveMovedRootAttributes(wxXmlNode* root)
{
    // Names are gathered first because deleting an attribute frees the list entry that the loop
    // would step from.
    std::vector<wxString> names;
    for (const wxXmlAttribute* a = root->GetAttributes(); a; a = a->GetNext())
        if (IsMovedRootAttribute(sw::ToUtf8(a->GetName())))
            names.push_back(a->GetName());
    for (const wxString& name : names)
        root->DeleteAttribute(name);
}

// The flag sets category, default code and returned state together, so callers can return this
// result directly. A custom code changes the code alone.
IconExplorerBatchItemState AddOverlayDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                std::string message, const wxString& path, bool invalidOptions,
                                                std::string code)
{
    IconExplorerBatchDiagnostic d;
    d.category = invalidOptions ? IconExplorerBatchDiagnosticCategory::validation_failure
                                : IconExplorerBatchDiagnosticCategory::unsupported_svg;
    d.code = !code.empty() ? std::move(code) : invalidOptions ? "overlay_invalid_options" : "overlay_unsupported";
    d.message = std::move(message);
    d.path = path;
    diagnostics.push_back(std::move(d));
    return invalidOptions ? OverlayState::failed : OverlayState::unsupported;
}

IconExplorerBatchItemState AddOverlayDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                const TextNote& note, const wxString& path, bool invalidOptions,
                                                std::string code)
{
    const IconExplorerBatchItemState state =
        AddOverlayDiagnostic(diagnostics, EnglishNote(note), path, invalidOptions, std::move(code));
    // The call above has just appended its entry, so back() is that diagnostic. Its message holds
    // the English text and the note keeps the parts.
    diagnostics.back().note = note;
    return state;
}

IconExplorerBatchItemState ComposeBadgeOverlay(const BadgeOverlayOptions& options, const wxString& basePath,
                                               std::string_view base, const wxString& overlayPath,
                                               std::string_view overlay, std::string& out,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics)
{
    // Set before the first check so that each early return below already leaves the base text in
    // place.
    out.assign(base);
    if (!options.IsValid())
        return AddOverlayDiagnostic(diagnostics, SW_TEXT("Invalid overlay anchor, size, margin or clearance."), basePath,
                                    true);

    std::vector<IconExplorerBatchDiagnostic> held;
    std::string repairedBase, repairedOverlay;
    if (!RepairOverlayInput(kBaseLabel, base, basePath, repairedBase, held, diagnostics) ||
        !RepairOverlayInput(kOverlayLabel, overlay, overlayPath, repairedOverlay, held, diagnostics))
        return OverlayState::unsupported;

    try {
        GeometrySourceInfo baseInfo, overlayInfo;
        std::string message;
        TextNote refusal;
        if (!ParseGeometrySource(repairedBase, baseInfo, message, &refusal))
            return AddOverlayDiagnostic(diagnostics, LabelledReason(kBaseLabel, ReasonNote(message, refusal)),
                                        basePath, false);
        if (!ParseGeometrySource(repairedOverlay, overlayInfo, message, &refusal))
            return AddOverlayDiagnostic(diagnostics, LabelledReason(kOverlayLabel, ReasonNote(message, refusal)),
                                        overlayPath, false);
        if (!overlayInfo.painted)
            return AddOverlayDiagnostic(diagnostics, SW_TEXT("The overlay has no supported painted artwork."), overlayPath,
                                        false);
        const double w = overlayInfo.maxX - overlayInfo.minX;
        const double h = overlayInfo.maxY - overlayInfo.minY;
        // Only an extent that is empty in both directions is refused. A horizontal line with h = 0
        // passes, and the larger side used as divisor below is still above zero.
        if (!(w > 0) && !(h > 0))
            return AddOverlayDiagnostic(diagnostics, SW_TEXT("The overlay has no nonzero painted extent."), overlayPath,
                                        false);

        const double bw = baseInfo.canvasWidth, bh = baseInfo.canvasHeight;
        // Fits the badge's larger side to a percentage of the shorter canvas side. For a 48 by 32
        // canvas, 50 percent and an extent of 32 by 16, s = 32 * 0.5 / 32 = 0.5.
        const double s = std::min(bw, bh) * options.sizePercent / 100 / std::max(w, h);
        // The float test refuses a scale that is positive in double but vanishes in single
        // precision. The margin counts on both sides for every anchor, centred ones included, and
        // a misfit is reported as invalid options.
        if (!IsRendererFinite(s) || !(s > 0) || static_cast<float>(s) == 0.f || 2 * options.margin + s * w > bw ||
            2 * options.margin + s * h > bh)
            return AddOverlayDiagnostic(diagnostics,
                                        SW_TEXT("The selected overlay size and margin do not fit inside the base canvas."),
                                        basePath, true);
        // Continuing the example with margin 2 and anchor 5: column 2 and row 1 give x = 48 - 2 -
        // 16 = 30 and y = (32 - 8) * 0.5 = 12.
        const std::uint32_t column = options.anchor % 3, row = options.anchor / 3;
        double x = column == 0 ? options.margin : column == 1 ? (bw - s * w) * 0.5 : bw - options.margin - s * w;
        double y = row == 0 ? options.margin : row == 1 ? (bh - s * h) * 0.5 : bh - options.margin - s * h;
        x += baseInfo.canvasX;
        y += baseInfo.canvasY;
        // The matrix scales about the origin, so the scaled corner of the painted extent is
        // subtracted. With minX 4 and minY 8 the example gives tx = 30 - 2 = 28 and ty = 12 - 4 =
        // 8.
        const double tx = x - s * overlayInfo.minX;
        const double ty = y - s * overlayInfo.minY;

        wxXmlDocument baseDocument, overlayDocument;
        ParseOverlaySource(repairedBase, baseDocument);
        ParseOverlaySource(repairedOverlay, overlayDocument);
        wxXmlNode* overlayRoot = overlayDocument.GetRoot();
        MaterializeOverlayGradientPercentages(overlayRoot, overlayInfo.canvasWidth, overlayInfo.canvasHeight);
        RenameOverlayIds(baseDocument.GetRoot(), overlayRoot);

        std::unique_ptr<wxXmlNode> content(MoveRootContentIntoGroup(overlayRoot));
        // Comments beside the badge's root would be lost with its document, so they are copied
        // into the group. Copies are needed because the document still owns the originals.
        for (const wxXmlNode* node = overlayDocument.GetDocumentNode()->GetChildren(); node; node = node->GetNext())
            if (node->GetType() == wxXML_COMMENT_NODE)
                content->AddChild(new wxXmlNode(*node));
        auto placed = std::make_unique<wxXmlNode>(wxXML_ELEMENT_NODE, "g");
        placed->AddAttribute("transform", OverlayWide("matrix(" + FormatOverlayNumber(s) + " 0 0 " + FormatOverlayNumber(s) +
                                               " " + FormatOverlayNumber(tx) + " " + FormatOverlayNumber(ty) + ")"));
        placed->AddChild(content.release());

        if (options.cutout) {
            wxXmlDocument badge;
            auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, "svg");
            root->AddAttribute("xmlns", "http://www.w3.org/2000/svg");
            root->AddAttribute("viewBox", OverlayWide(FormatOverlayNumber(baseInfo.canvasX) + " " +
                                               FormatOverlayNumber(baseInfo.canvasY) + " " + FormatOverlayNumber(bw) +
                                               " " + FormatOverlayNumber(bh)));
            // The cutout gets a deep copy, since the placed group itself is still needed for the
            // final tree.
            root->AddChild(new wxXmlNode(*placed));
            badge.SetRoot(root);
            const std::string badgeText = SerializeOverlayDocument(badge);
            std::string cut;
            const OverlayState state =
                ApplyBadgeCutout(basePath, repairedBase, badgeText, options.clearance, cut, diagnostics);
            // The cutout has already added its own diagnostic here, so none is added. An unchanged
            // answer goes on, as the badge still has to be placed.
            if (state == OverlayState::unsupported || state == OverlayState::failed)
                return state;
            wxXmlDocument cutDocument;
            ParseOverlaySource(cut, cutDocument);
            // DetachRoot hands over ownership, so the root outlives cutDocument. The base tree has
            // not been regrouped yet, so replacing its root discards no composition work, and
            // nodes beside the root stay.
            baseDocument.SetRoot(cutDocument.DetachRoot());
        }

        wxXmlNode* baseRoot = baseDocument.GetRoot();
        wxXmlNode* baseContent = MoveRootContentIntoGroup(baseRoot);
        RemoveMovedRootAttributes(baseRoot);
        baseRoot->AddChild(baseContent);
        // The badge comes after the base content because SVG paints later siblings on top.
        baseRoot->AddChild(placed.release());

        const std::string composed = SerializeOverlayDocument(baseDocument);
        GeometrySourceInfo composedInfo;
        // The composed text goes through the same geometry check as the inputs, and `out` is
        // written only once it passes.
        if (!ParseGeometrySource(composed, composedInfo, message, &refusal))
            return AddOverlayDiagnostic(diagnostics,
                                        TextNote(SW_TEXT("Generated overlay SVG: {reason}"))
                                            .Part("reason", ReasonNote(message, refusal)),
                                        basePath, false);
        out = composed;
        for (IconExplorerBatchDiagnostic& d : held)
            diagnostics.push_back(std::move(d));
        return OverlayState::changed;
    } catch (const std::exception& error) {
        out.assign(base);
        return AddOverlayDiagnostic(diagnostics, error.what(), basePath, false);
    }
}

}  // namespace sw
