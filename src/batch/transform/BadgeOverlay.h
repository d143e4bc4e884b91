// Puts a small badge icon onto a larger icon: the badge's painted artwork is
// scaled into one of nine anchor positions of the base canvas, keeping a
// margin from the edges it is anchored to, optionally after a gap of a given
// clearance was cut into the base artwork around it. Works on XML trees;
// every node the composition does not move or re-identify is carried
// through unchanged. Reads and writes no files: the two paths only label
// diagnostics.
//
// Callers may rely on:
// - ComposeBadgeOverlay never throws and never answers unchanged; on every
//   outcome but changed the out text is the base text byte for byte.
// - The routines documented to raise throw std::runtime_error with a fixed
//   English sentence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "batch/options/BatchDiagnostics.h"

class wxXmlDocument;
class wxXmlNode;

namespace sw {

// Add Badge Overlays. The anchor runs row by row from the top left: 0 top
// left, 1 top, 2 top right, 3 left, 4 centre, 5 right, 6 bottom left,
// 7 bottom, 8 bottom right.
struct BadgeOverlayOptions {
    std::uint32_t anchor = 0;
    double sizePercent = 0;  // larger side of the badge's painted extent, of the shorter canvas side
    double margin = 0;       // base user units
    bool cutout = false;
    double clearance = 0;  // base user units; used only with the cutout

    // Anchor at most 8; size finite, above 0, at most 100; margin and
    // clearance finite and not negative.
    bool IsValid() const;
};

IconExplorerBatchItemState ComposeBadgeOverlay(const BadgeOverlayOptions& options, const wxString& basePath,
                                               std::string_view base, const wxString& overlayPath,
                                               std::string_view overlay, std::string& out,
                                               std::vector<IconExplorerBatchDiagnostic>& diagnostics);

// "%.17g" without the locale, -0 as 0; raises "Overlay placement exceeds the
// supported numeric range." for a value that is not renderer-finite.
std::string FormatOverlayNumber(double value);

// Parses one input within the geometry limits, white space kept and the
// declared encoding set to UTF-8; raises with a message.
void ParseOverlaySource(std::string_view text, wxXmlDocument& document);
// Raises "The composed SVG could not be serialized." when saving fails.
std::string SerializeOverlayDocument(wxXmlDocument& document);

// Gradients in user space units get their percentage coordinates resolved
// against the badge's own canvas, so that they survive the move.
void MaterializeOverlayGradientPercentages(wxXmlNode* root, double width, double height);

// A new group that carries the root's presentation, identity, namespace and
// data attributes and holds all of the root's children.
wxXmlNode* MoveRootContentIntoGroup(wxXmlNode* root);
// Drops from the root what now lives on its content group and would paint
// the badge too.
void RemoveMovedRootAttributes(wxXmlNode* root);

// Appends one overlay diagnostic; answers failed for invalid options (code
// "overlay_invalid_options"), unsupported otherwise; a non-empty `code`
// replaces the default code.
IconExplorerBatchItemState AddOverlayDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                std::string message, const wxString& path, bool invalidOptions,
                                                std::string code = {});
// The same with a message made of parts, kept as its note for the window.
IconExplorerBatchItemState AddOverlayDiagnostic(std::vector<IconExplorerBatchDiagnostic>& diagnostics,
                                                const TextNote& note, const wxString& path, bool invalidOptions,
                                                std::string code = {});

}  // namespace sw
