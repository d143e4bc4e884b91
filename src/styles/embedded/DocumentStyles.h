// The embedded-style model of one icon and what surrounds it: reading an SVG
// source to decide whether its style sheet can be edited safely, the text
// the element model renders from, the registry that finds the models of an
// element-model document, and the helpers the rest of the style code shares.
// Source texts are UTF-8.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "styles/embedded/EmbeddedCss.h"
#include "svg/document/DocumentServices.h"
#include "svg/model/Element.h"

class wxXmlDocument;
class wxXmlNode;

namespace wxlunasvg {
class Document;
class SVGElement;
}  // namespace wxlunasvg

namespace swsvgstyles {

// How one element was styled in its source, and what was last projected
// onto it.
struct StyleBinding {
    std::uint32_t serial = 0;
    std::string classText;
    std::vector<Declaration> declarations;
    std::map<std::string, std::string> preservedAttributes;
    std::map<std::string, std::optional<std::string>> recordedValues;
};

// The style model of one icon. A plain value: a copy duplicates everything.
// Held by shared ownership (the document, the commands that swap models);
// the registry keeps only weak references.
struct DocumentStyles : public swsvg::EmbeddedStyles {
    std::vector<Rule> rules;
    std::unordered_map<const wxlunasvg::SVGElement*, StyleBinding> bindings;
    std::uint64_t revision = 0;
    bool sheetEnabled = false;
    bool automatic = false;
    std::set<std::string> automaticRuleIds;
    std::set<std::string> boundRuleIds;
};

// One reading of an SVG source.
struct ImportSource {
    std::string source;
    bool hasStyleSheet = false;
    Diagnostic diagnostic;  // empty code: the styles can be edited
};

// Limits of a styled source (inclusive).
inline constexpr std::size_t kMaxStyledElements = 10000;
inline constexpr std::size_t kMaxStyledDepth = 128;
inline constexpr std::size_t kMaxStyledSourceBytes = 8388608;
inline constexpr std::uint64_t kMaxMatchingWork = 2000000;
// Any source, styled or not, is refused above these before it is parsed, so
// that a huge or deeply nested paste builds no tree just to be refused.
inline constexpr std::size_t kMaxReadSourceBytes = 16 * 1024 * 1024;
inline constexpr std::size_t kMaxReadDepth = 256;

// True when the source has no <style> element or its styles can be edited;
// `source.diagnostic` says why not.
bool ReadDocumentStyles(std::string_view svgText, ImportSource& source);
// The text the element model renders from: the source with rules that have
// no declarations dropped from its sheets. False only when the source could
// not be parsed or written again.
bool BuildRendererCopy(std::string_view svgText, std::string& rendererText, Diagnostic& diagnostic);

void RegisterDocumentStyles(const wxlunasvg::Document* document, const std::shared_ptr<DocumentStyles>& styles);
// Erases the document's entry whatever it holds.
void ForgetDocument(const wxlunasvg::Document* document);
// The live models registered for a document, oldest first; expired ones
// are pruned, and an entry left empty is erased.
std::vector<std::shared_ptr<DocumentStyles>> RegisteredDocumentStyles(const wxlunasvg::Document* document);

const std::vector<std::string>& PresentationProperties();
bool IsClassCapableElement(wxlunasvg::ElementID id);
// The elements of the document in pre-order, <style> subtrees left out;
// throws SvgNumericError past kMaxStyledElements.
std::vector<wxlunasvg::SVGElement*> CollectElements(const wxlunasvg::Document& document);

bool ParseStyledXml(std::string_view svgText, wxXmlDocument& document, Diagnostic& diagnostic);
// Empty when writing failed.
std::string WriteStyledXml(const wxXmlDocument& document);
void SetXmlAttribute(wxXmlNode& node, std::string_view name, std::string_view value);
// False for text that names an outside resource or a script-like construct.
bool IsSafeStyleText(std::string_view text);
std::string StyleElementText(const wxXmlNode& node);

}  // namespace swsvgstyles
