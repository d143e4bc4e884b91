// The import sanitiser's tree stages: they turn a foreign SVG source, parsed
// into a toolkit XML tree, into the form the editor holds safely. Source text
// helpers and readers, presentation and style normalisation, transform lists,
// shapes to paths, import identifiers and transform flattening.
//
// Callers may rely on:
// - Nothing here throws, and nothing logs except SerializeXmlDocumentToString
//   and SerializeXmlDocumentToUtf8.
// - Numbers are read and written without the C locale ("." always).
// - No regular expression runs over outside text: every pattern the stages
//   need is a plain scanner.
// - Every XML tree these functions build from text is built only after the
//   text passed the depth and element limits (LoadXmlWithinLimits). The tree
//   walks recurse, so a caller that hands in a tree of its own must have
//   built it the same way (nesting at most 256).
//
// Other names for the same operations. Some callers' descriptions name these
// operations otherwise; the names below are the ones this code uses:
//   AddImportIdPrefix              -> MakeImportId
//   BakeShapeTransforms            -> FlattenGeometryTransforms
//   CollectLeadingComments,
//   ExtractLeadingComments (of the import reader; the document keeps its own
//   root-tag-aware one under that name) -> ExtractSourceLeadingComments
//   CollectReferencesInText        -> NoteIdReferences
//   ComputeViewportMatrix          -> ComputeViewportTransform
//   ContainsStyleElement           -> TreeHasStyleElement
//   ConvertTransformedShapesToPaths-> BakeTransformIntoGeometry (per element)
//   CollectTransformedGeometry     -> CopyTransformedShapeGeometry
//   FormatMatrix                   -> FormatMatrixTransform
//   FormatSvgNumberFull            -> FormatMatrixNumber
//   InsertLeadingComments          -> RestoreLeadingComments
//   IsBasicShapeName               -> IsGeometryElementName
//   IsIdentityIconViewport         -> IsPlainSvgViewport
//   MaterializeStyleSheet          -> InlineStyleSheets
//   NormalizeElementAttributes     -> NormalizeElementPresentation
//   PairXmlWithModelElements       -> PairRenderedElements
//   ParseAbsoluteLength            -> ParseSvgLength
//   ParseCoordinate                -> ParseLengthOrPercent
//   PushContainerTransformsDown    -> PushGroupTransformsDown
//   ReadCanvasPixelSize            -> ReadSvgPixelSize
//   ReadFileAsText                 -> ReadSvgFileText
//   RemoveNestedStyleElements      -> RemoveStyleElements
//   ResolveInheritedStrokeAndFill  -> PushDownInheritedPaint
//   RewriteCopiedReferences        -> RemapSubtreeReferences
//   RenameDescendantIds            -> RenameSubtreeIds
//   ScanIdReferences               -> CollectIdUsage
//   StripExternalReferences        -> StripExternalHrefs
//   TrimmedCopy                    -> TrimSvgValue
// ParseTransformList never fails; a caller that must tell an unreadable list
// apart asks IsReadableTransformList.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

namespace wxlunasvg {
class SVGElement;
}
namespace swgfx {
class Path;
}

namespace swsvg {

// The largest single-precision value: coordinates and lengths bound for the
// element model must stay within it.
inline constexpr double kSanitizerFloatLimit = 3.4028234663852886e38;

// ---- Tree building ----

// Parses UTF-8 or toolkit text into `document` (white-space nodes kept), but
// only after the text passed the nesting (256) and element (100,000) limits.
// False, with the document untouched, when the text is refused or is not
// well-formed XML.
bool LoadXmlWithinLimits(const std::string& utf8, wxXmlDocument& document);
bool LoadXmlWithinLimits(const wxString& text, wxXmlDocument& document);

// ---- Source text helpers and plain viewport test ----

// White space at either end removed: exactly space, tab, line feed, vertical
// tab, form feed and carriage return.
wxString TrimSvgValue(wxString text);
// Index of the first "<svg" (letters without case), -1 when none.
int FindSvgStartTag(const wxString& text);
// The comments before the root tag, each ending in a line feed.
wxString ExtractSourceLeadingComments(const wxString& source);
// The file decoded as strict UTF-8; empty when it is not a readable regular
// file, is larger than the SVG source limit (16 MiB) or is not UTF-8.
wxString ReadSvgFileText(const wxString& path);
wxString RestoreLeadingComments(const wxString& text, const wxString& comments);
// The same on UTF-8 text.
std::string RestoreLeadingCommentsUtf8(std::string text, std::string_view comments);
// True when the whole text (leading white space allowed, trailing not) is one
// finite decimal number that neither overflows nor underflows.
bool ParseFiniteNumber(const wxString& text, double& out);
// Trimmed; "%" makes a share of `reference`, else a "px" ending is dropped.
// True when the value is finite and within kSanitizerFloatLimit.
bool ParseLengthOrPercent(wxString text, double reference, double& out);
bool IsPlainSvgViewport(const wxXmlNode* element);

// ---- viewBox, length and canvas readers ----

struct ViewBoxRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// Both -1 for none.
struct PixelSize {
    int width = -1;
    int height = -1;
    bool IsNone() const { return width < 1 || height < 1; }
};

struct TransformMatrix {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
};

struct SvgCanvasInfo {
    int mode = 0;  // 0 unchanged, 1 mapped onto the declared size, 2 scaled to fit 1024 units
    ViewBoxRect source;
    ViewBoxRect target;
    bool hasDeclaredSize = false;
};

// Indentation 2, UTF-8; empty text (and one error in the toolkit's log) on
// failure.
wxString SerializeXmlDocumentToString(const wxXmlDocument& document);
// The same text as UTF-8, for callers that hand it on as bytes.
std::string SerializeXmlDocumentToUtf8(const wxXmlDocument& document);
bool ParseViewBoxValue(const wxString& text, ViewBoxRect& out);
// Leading digits with an optional fraction rounded up to a whole number
// (at most 2147483647); -1 when there is none or it is 0.
int ParsePixelDimension(const wxString& text);
PixelSize ReadSvgPixelSize(const wxXmlDocument& document);
bool ReadSvgViewBox(const wxString& svgText, ViewBoxRect& out);
// A positive absolute length (px, in, cm, mm, pt, pc or none) in pixels.
bool ParseSvgLength(const wxString& text, double& out);
bool ReadSvgCanvasInfo(const wxString& svgText, SvgCanvasInfo& out);
bool ReadSvgCanvasInfoUtf8(std::string_view svgUtf8, SvgCanvasInfo& out);
// The same answer for a text read no further than its root's start tag: for
// this program's own writing, which a whole reading proves right after (a
// text malformed past the root tag is not refused here).
bool ReadSvgCanvasInfoOfRootTagUtf8(std::string_view svgUtf8, SvgCanvasInfo& out);
// Writes a, d, e and f only.
bool ComputeViewportTransform(const wxXmlNode* root, const SvgCanvasInfo& info, TransformMatrix& out);

// ---- Presentation style helpers ----

// An existing attribute of exactly that name takes the value in place; a
// missing one is appended. Nothing for a null element or an empty name.
void SetNodeAttribute(wxXmlNode* element, const wxString& name, const wxString& value);
// A present attribute: a finite number clamped to 0..1 with six decimals,
// anything else "1".
void ClampUnitAttribute(wxXmlNode* element, const wxString& name);
void NormalizePresentationStyle(wxXmlNode* element);
// The inheritable presentation of svg and g elements moved onto their
// element children, recursively; other elements are not visited.
void PushGroupPresentationDown(wxXmlNode* node);
// Fixed point with six decimals, nothing trimmed.
wxString FormatStyleNumber(double value);

// ---- Presentation attribute normalisation ----

wxString FormatPresentationNumber(double value, int decimals, bool percent);
// A value read as one length (plain, px, a percentage, or a unit the element
// model converts) is written as a number; anything else is left as written.
void NormalizeLengthAttribute(wxXmlNode* element, const wxString& name, bool clamp, double lowerBound);
void NormalizeNullPaint(wxXmlNode* element, const wxString& name);
void NormalizeFillRule(wxXmlNode* element);
// A list of lengths read exactly is written in user units with six decimals;
// keywords, percentages and lists in error are left as written.
void NormalizeDashArray(wxXmlNode* element, const wxString& name);
void NormalizePointList(wxXmlNode* element, const wxString& name, bool polygon);
void NormalizeElementPresentation(wxXmlNode* node);
void NormalizePresentationTree(wxXmlNode* node);

// ---- Style sheets and inherited paint ----

// Sets the attribute and takes the same property out of the `style` text.
void SetPresentationAttribute(wxXmlNode* element, const wxString& property, const wxString& value);
void PushDownInheritedPaint(wxXmlNode* node, bool transformedAncestor, std::map<wxString, wxString> inherited);
inline constexpr std::uint64_t kMaxStopColourBytes = 16777216;
bool ResolveStopCurrentColor(wxXmlNode* target, const wxXmlNode* source, std::uint64_t& budget);

// Turns an SVG text into the element-model text the style sheets were
// resolved in. The default resolves plain icons: the text as it is, whose
// `style` elements the element model applies itself. The embedded-style
// engine installs its own at start-up.
class StyleSheetResolver {
public:
    virtual ~StyleSheetResolver() = default;
    virtual bool BuildRendererCopy(const wxString& svgText, wxString& rendererCopy) const;
};
// The resolver in use; `resolver` null puts the default back. The caller
// keeps the installed object alive.
void SetStyleSheetResolver(const StyleSheetResolver* resolver);
bool InlineStyleSheets(wxXmlNode* root);

// ---- Transform lists ----

// Always true: an empty or unreadable list gives the identity, unreadable
// items and arguments their defaults.
bool ParseTransformList(const wxString& text, TransformMatrix& out);
// True when every item of the list is a known transform with a complete,
// readable argument list (for callers that must refuse what the lenient
// reading would pass over).
bool IsReadableTransformList(const wxString& text);
// P x Q: Q applies first.
bool IsTranslation(const TransformMatrix& matrix);
TransformMatrix MultiplyMatrix(const TransformMatrix& p, const TransformMatrix& q);
wxString FormatMatrixNumber(double value);
wxString FormatMatrixTransform(const TransformMatrix& matrix);
void PushGroupTransformsDown(wxXmlNode* node);

// ---- Basic shapes to paths and baked transforms ----

bool IsGeometryElementName(const wxString& name);
wxString EllipseToCubicPathData(double cx, double cy, double rx, double ry);
void ReplaceWithPathElement(wxXmlNode* element, const wxString& pathData);
// False, with the element unchanged, when `d` does not read whole.
bool TransformPathData(wxXmlNode* element, const TransformMatrix& matrix);
void TransformLineEnds(wxXmlNode* element, const TransformMatrix& matrix);
// False, with the element unchanged, for an odd number of coordinates.
bool TransformPointList(wxXmlNode* element, const wxString& name, const TransformMatrix& matrix);
// What a `use` draws again: the elements some use names by "#id" with
// everything below them, and every ancestor of a named element. Content
// drawn again takes its inherited paint from each use as well as from its
// place, so nothing may be written onto it that a use would have given.
struct UseTargets {
    std::unordered_set<const wxXmlNode*> drawnAgain;
    std::unordered_set<const wxXmlNode*> holders;
    bool IsDrawnAgain(const wxXmlNode* node) const { return drawnAgain.count(node) > 0; }
};
// Searches the whole document that `node` belongs to.
UseTargets FindUseTargets(const wxXmlNode* node);

// Maps the element's geometry through its own transform and deletes the
// transform; an element whose geometry cannot be mapped keeps it, and so
// does one whose look would not follow (a clip, mask, filter, marker or
// paint server laid out in its user space; a stroke under anything but a
// uniform scale, which scales the stroke lengths with it). Content a use
// draws again (`targets`) gives up only a translation, which leaves the
// paint it inherits from the use as it was.
void BakeTransformIntoGeometry(wxXmlNode* element, const UseTargets* targets = nullptr);
wxString WritePathDataExact(const swgfx::Path& path);

// ---- Tree walkers ----
// Each walks a sibling list: the given node, its following siblings and
// their descendants, in document order.

using ImportIdSet = std::unordered_set<std::string>;

struct ImportIdGenerator {
    ImportIdSet used;
    std::uint64_t counter = 0;
};

struct MeasuredShape {
    wxXmlNode* source = nullptr;
    std::string id;
};

using RenderedPairs = std::vector<std::pair<wxXmlNode*, const wxlunasvg::SVGElement*>>;

// Candidates: identifier to gradient element, ordered by identifier.
using RemovalCandidates = std::map<std::string, wxXmlNode*>;

struct IdReferenceScan {
    std::unordered_map<std::string, int> idCounts;
    std::unordered_set<const wxXmlNode*> live;
    std::unordered_map<const wxXmlNode*, std::unordered_set<const wxXmlNode*>> dependencies;
    bool abort = false;
};

void TreeHasStyleElement(bool& found, const wxXmlNode* first);
void StripExternalHrefs(wxXmlNode* first);
bool PairRenderedElements(RenderedPairs& pairs, wxXmlNode* xml, const wxlunasvg::SVGElement* rendered);
void RemoveStyleElements(wxXmlNode* parent);
void CollectIdUsage(IdReferenceScan& scan, const RemovalCandidates& candidates, const wxXmlNode* first,
                    const wxXmlNode* owner);
void CollectIdsAndGradients(ImportIdSet& used, std::map<std::string, wxXmlNode*>& gradients, wxXmlNode* first,
                            bool allowed);
void CopyTransformedShapeGeometry(ImportIdGenerator& ids, wxXmlNode* measurementRoot,
                                  std::vector<MeasuredShape>& measured, wxXmlNode* first);
bool RenameSubtreeIds(ImportIdGenerator& ids, std::map<std::string, std::string>& renamed, wxXmlNode* first);
void RemapSubtreeReferences(const std::map<std::string, std::string>& renamed, wxXmlNode* first);

// ---- Import identifiers and unreferenced gradients ----

std::string MakeImportId(ImportIdGenerator& ids);
void NoteIdReferences(IdReferenceScan& scan, const RemovalCandidates& candidates, const wxString& text,
                      const wxXmlNode* owner);
// The same for UTF-8 text.
void NoteIdReferencesUtf8(IdReferenceScan& scan, const RemovalCandidates& candidates, std::string_view utf8,
                          const wxXmlNode* owner);
void RemoveUnreferencedGradients(wxXmlNode* root, const std::unordered_set<wxXmlNode*>& consumed);

// ---- Transform flattening ----

inline constexpr int kMaxGradientConversions = 10000;
inline constexpr int kMaxFlattenGradientChain = 256;
inline constexpr std::uint64_t kMaxCopiedNodes = 100000;
inline constexpr std::uint64_t kMaxCopiedBytes = 16777216;

struct CopyBudget {
    std::uint64_t nodes = 0;
    std::uint64_t bytes = 0;
};

bool CheckCopyBudget(CopyBudget& budget, const wxXmlNode* subtree);
bool ResolveGradientCoordinate(wxXmlNode* copy, bool boundingBoxUnits, const wxString& name,
                               const wxString& defaultText, double reference);
// Lenient without `reserved`, strict with it (even when empty).
bool FlattenGeometryTransforms(wxXmlNode* root, const std::set<std::string>* reserved = nullptr);

}  // namespace swsvg
