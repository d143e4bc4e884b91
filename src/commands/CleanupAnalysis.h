// The icon analysis behind Analyze/Clean Up Icon: reads the active document
// through the editor host and lists what could be cleaned up, each finding
// with the serials of its elements and the fix that resolves it. It changes
// nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "commands/GeometryEdits.h"
#include "commands/core/ElementAttributeSnapshot.h"

namespace wxlunasvg {
class SVGElement;
}

namespace sw {

enum CleanupSeverity : int { kCleanupError = 0, kCleanupWarning = 1, kCleanupSuggestion = 2 };

enum CleanupAction : int {
    kCleanupNone = 0,
    kCleanupCenterContent = 1,
    kCleanupConvertToPaths = 2,
    kCleanupFlattenTransforms = 3,
    kCleanupNormalizeStrokeWidth = 4,
    kCleanupNormalizeLineCap = 5,
    kCleanupNormalizeLineJoin = 6,
    kCleanupNormalizeOpacity = 7,
    kCleanupSnapToGrid = 8,
    kCleanupRecolorWithPalette = 9,
    kCleanupRemoveUnusedDefs = 10,
    kCleanupSimplifyPath = 11,
    kCleanupDeleteHidden = 12,
    kCleanupDeleteTransparent = 13,
    kCleanupDeleteEmptyGroups = 14,
};

struct CleanupIssue {
    CleanupSeverity severity = kCleanupSuggestion;
    // In English, as the bridge and logs read them.
    wxString title;
    wxString details;
    wxString suggestion;
    wxString elementsText;
    // The same in the interface language, as the window shows them.
    wxString shownTitle;
    wxString shownDetails;
    wxString shownSuggestion;
    wxString shownElements;
    std::vector<std::int32_t> serials;
    CleanupAction action = kCleanupNone;
    bool lowRisk = false;
    double number = 0.0;
    std::int32_t integer = 0;
};

// The issues of the active document, in report order; empty for a sprite
// document, without a document, or when the icon has no shape element.
std::vector<CleanupIssue> AnalyzeActiveIcon();

bool IsSpriteDocumentActive();

std::vector<std::int32_t> CollectElementSerials(const std::vector<wxlunasvg::SVGElement*>& elements);
bool PrepareFixTargets(const std::vector<wxlunasvg::SVGElement*>& elements,
                       std::vector<wxlunasvg::SVGElement*>& targets, std::vector<ElementAttributeSnapshot>& before,
                       GeometryBox* box);
bool CollectDocumentDrawables(std::vector<wxlunasvg::SVGElement*>& targets,
                              std::vector<ElementAttributeSnapshot>& before, GeometryBox* box);

bool IsShapeElement(const wxlunasvg::SVGElement* element);
bool HasOwnStroke(const wxlunasvg::SVGElement* element);
float OwnStrokeWidth(const wxlunasvg::SVGElement* element);
int OwnLineCapKind(const wxlunasvg::SVGElement* element);
int OwnLineJoinKind(const wxlunasvg::SVGElement* element);
int OwnOpacityPercent(const wxlunasvg::SVGElement* element);
// Hidden by its own visibility or display. A group hidden by `visibility`
// still draws descendants that set `visibility="visible"`, so such a group
// does not count as hidden.
bool IsHiddenElement(const wxlunasvg::SVGElement* element);
bool IsEmptyGroup(const wxlunasvg::SVGElement* element);
bool SnapBoxToPixelGrid(const wxlunasvg::SVGElement* element, bool halfPixel, GeometryBox* snapped);
// Stroked with a width within 0.01 of 1 or 3: edges belong on half pixels.
bool UsesHalfPixelGrid(const wxlunasvg::SVGElement* element);
void CollectUnusedGradients(wxlunasvg::SVGElement* from, std::vector<wxlunasvg::SVGElement*>& output);
void CollectEmptyDefs(wxlunasvg::SVGElement* from, std::vector<wxlunasvg::SVGElement*>& output);

wxString ElementKindLabel(const wxlunasvg::SVGElement* element);
wxString ElementDisplayName(const wxlunasvg::SVGElement* element);
wxString DescribeIssueElements(const std::vector<std::int32_t>& serials);
wxString DescribeLineCap(int kind);
wxString DescribeLineJoin(int kind);
wxString CleanupActionLabel(int action);
const char* CleanupActionIdentifier(int action);

wxString FillFirstPlaceholder(const wxString& templ, const wxString& text);
wxString FillPlaceholders(const wxString& templ, const std::vector<wxString>& texts);
wxString FillCountPlaceholder(const wxString& templ, std::size_t count);

}  // namespace sw
