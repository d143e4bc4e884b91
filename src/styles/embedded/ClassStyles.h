// Keeps the icon's authored styling (classes, inline styles, presentation
// attributes and the sheet) in step with the flattened tree the editor
// edits: a binding per class-capable element, the projection of the edited
// tree back to authored SVG XML, and the class style operations, which work
// on a fresh copy of the style model.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "styles/embedded/DocumentStyles.h"
#include "styles/embedded/StyleEditCommand.h"

class qvSvgDocument;
class wxXmlDocument;
class wxXmlNode;

namespace swsvgstyles {

using PreservationError = swsvg::PreservationError;

inline constexpr const char* kLineagePrefix = "__sw_embedded_lineage_";

std::optional<std::string> ElementOwnValue(const wxlunasvg::SVGElement& element, std::string_view name);
bool IsPropertySetInScope(const wxlunasvg::SVGElement& element, std::string_view name);
void TrimPresentationAttributes(wxlunasvg::SVGElement& element);
bool ClassListContains(std::string_view classText, std::string_view name);
bool IsManagedProperty(std::string_view name);
std::string ReplaceSheetClasses(std::string_view classText, const std::set<std::string>& names,
                                std::string_view replacement);
bool IsDescendantOf(const wxlunasvg::SVGElement& element, const wxlunasvg::SVGElement& ancestor);
void SetDeclaration(std::vector<Declaration>& declarations, std::string_view name,
                    const std::optional<std::string>& value);
// Throws SvgNumericError past kMaxStyledElements.
std::vector<wxXmlNode*> CollectXmlElements(wxXmlNode* node);
void CaptureProjectedValues(const wxlunasvg::SVGElement& element, StyleBinding& binding);
// True when the element's own class, style and presentation values are all
// the ones the binding recorded.
bool MatchesRecordedValues(const wxlunasvg::SVGElement& element, const StyleBinding& binding);
// Throws PreservationError when a changed inline style cannot be read.
StyleBinding RefreshBinding(const StyleBinding& binding, const wxlunasvg::SVGElement& element, bool isRoot);
void ApplyBindingToXml(wxXmlNode& node, const StyleBinding& binding);
// The binding of an element the model does not bind yet, read from its
// class, style and presentation attributes (the root's colour from the
// document); throws PreservationError for a style it cannot read.
StyleBinding CaptureNewBinding(const qvSvgDocument& document, const wxlunasvg::SVGElement& element, bool isRoot);
// A new model copied from the document's, every binding brought up to date
// and new ones made; throws PreservationError.
std::shared_ptr<DocumentStyles> RefreshDocumentBindings(const qvSvgDocument& document);
// What the projection below refuses for one element: an unbound element
// that names a sheet class, or a changed value a rule of its classes sets
// (removed, or declared !important). `stored` receives the element's
// binding (null: written with its own class) and `refreshed` whether the
// write brings that binding up to date first.
bool CheckElementProjection(const wxlunasvg::SVGElement& element, const DocumentStyles& styles, bool isRoot,
                            bool refresh, const StyleBinding*& stored, bool& refreshed, Diagnostic& diagnostic);
// Whether a write projects each element on its own. An automatic sheet is
// derived again from the whole tree by a write, so its elements are
// projected alone only while the model is known canonical for the tree as
// it is (no element tree changed since a reconciliation found nothing to
// change).
bool ProjectsElementsAlone(const DocumentStyles& styles);
// Whether `id` is a geometry attribute: no sheet holds one (reading a sheet
// refuses geometry declarations), and neither the derivation of an
// automatic sheet nor the projection reads it, so a write of it leaves both
// as they were.
bool IsGeometryProperty(wxlunasvg::PropertyID id);
// Whether a styled tree of `elementCount` elements, `depth` levels deep
// (the root is level 1), is within the limits the projection refuses past.
bool StyledLimitsHold(const DocumentStyles& styles, std::size_t elementCount, std::size_t depth);
// The projection's refusals (CheckElementProjection, and the refreshed
// binding's reading) applied to `elements` of the document alone, as a
// write that refreshes bindings applies them; the elements not named were
// projected before with the same model. False with `diagnostic` set on the
// first refusal; throws PreservationError as the write does.
bool CheckProjectedElements(const qvSvgDocument& document, const DocumentStyles& styles,
                            const std::vector<const wxlunasvg::SVGElement*>& elements, Diagnostic& diagnostic);
// The edited tree as authored SVG XML. `serials`, when given, keeps only
// those elements (with their ancestors and descendants).
bool ProjectStyledXml(const qvSvgDocument& document, const DocumentStyles& styles, wxXmlDocument& xml,
                      Diagnostic& diagnostic, const std::vector<std::uint32_t>* serials, int precision, bool refresh,
                      bool restoreShapes);
bool ApplyEditRequest(const qvSvgDocument& document, const EditRequest& request, std::shared_ptr<DocumentStyles>& out,
                      std::unordered_set<wxlunasvg::SVGElement*>& affected, Diagnostic& diagnostic);

}  // namespace swsvgstyles
