// Embed Styles in Icon: an icon without a style sheet analysed into shared
// class rules, one per distinct appearance of its shapes and groups, then
// turned into one command from the analysis and the names the user chose.
// The result must look exactly like the icon it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "commands/core/Command.h"
#include "styles/embedded/EmbeddedCss.h"
#include "styles/embedded/StyleEditCommand.h"
#include "svg/model/Element.h"

class qvSvgDocument;

namespace wxlunasvg {
class Element;
}

namespace swsvgstyles {

struct DocumentStyles;
struct StyleBinding;

// More distinct appearances than this refuse the analysis.
inline constexpr std::size_t kMaxGeneratedStyles = 1024;
// Previews are left out, not refused, past these.
inline constexpr std::size_t kMaxPreviewBytes = 524288;
inline constexpr std::size_t kMaxPreviewTotalBytes = 16777216;
inline constexpr std::size_t kMaxPreviewSourceBytes = 16777216;
// A class text that may still take one more generated name (with fewer than
// kMaxClassTokens tokens).
inline constexpr std::size_t kMaxGeneratedClassBytes = 1048575;

// One proposed style.
struct GeneratedStyle {
    std::string name;
    // Sorted by property name, values trimmed, none important.
    std::vector<Declaration> declarations;
    std::uint64_t elementCount = 0;
    // A standalone SVG of the icon reduced to this style's elements; empty
    // when previews were omitted.
    std::string preview;
};

// Everything an analysis depended on; a plan whose snapshot no longer
// matches the icon is refused as stale. The pointers serve for comparison
// until the checks have found the same element-model document.
struct GenerateStylesSnapshot {
    struct Entry {
        wxlunasvg::SVGElement* element = nullptr;
        std::uint32_t serial = 0;
        wxlunasvg::AttributeList attributes;
        // Into `generatedStyles`; -1 for an element that gets no class.
        std::int64_t styleIndex = -1;
    };

    const qvSvgDocument* document = nullptr;
    const wxlunasvg::Document* elementDocument = nullptr;
    std::shared_ptr<const DocumentStyles> styles;
    std::uint64_t stylesRevision = 0;
    bool sheetEnabled = false;
    bool modified = false;
    wxString widthText;
    wxString heightText;
    std::string rootColor;
    std::string projectedSource;
    std::shared_ptr<const DocumentStyles> refreshedStyles;
    std::vector<Entry> elements;
    std::vector<GeneratedStyle> generatedStyles;
    std::set<std::string> usedClassNames;
};

struct GenerateStylesPlan {
    std::vector<GeneratedStyle> styles;
    // Elements that get a class.
    std::uint64_t elementCount = 0;
    // Lines for the user, possibly none.
    std::vector<std::string> notes;
    // Beside each note, in the same order, its translatable form where it is
    // built from parts; an empty form: the note is one fixed text.
    std::vector<sw::TextNote> noteForms;
    // Null for an empty plan.
    std::shared_ptr<const GenerateStylesSnapshot> snapshot;
};

using ElementLockTest = std::function<bool(const wxlunasvg::Element&)>;

// Analyses the icon; the plan is reset first and filled only on success.
// `isLocked` and `cancel` may be empty; `cancel` is asked repeatedly.
bool PlanGenerateStyles(qvSvgDocument& document, GenerateStylesPlan& plan, Diagnostic& diagnostic,
                        const ElementLockTest& isLocked, const std::function<bool()>& cancel);

// Checks the names the user chose, one per planned style. On failure
// `failingIndex` (when given) is the offending name's index; otherwise it is
// the largest size_t.
bool ValidateGeneratedNames(const GenerateStylesPlan& plan, const std::vector<std::string>& names,
                            Diagnostic& diagnostic, std::size_t* failingIndex = nullptr);

// Builds the one command that embeds the planned styles under `names`; the
// document is not changed until the command runs. `command` is reset first.
bool PrepareGenerateStyles(qvSvgDocument& document, const GenerateStylesPlan& plan,
                           const std::vector<std::string>& names, std::unique_ptr<sw::Command>& command,
                           Diagnostic& diagnostic, std::function<void()> refresh, const ElementLockTest& isLocked);

// The same document, model, revision, sheet flag, modified state, root
// colour and size, and the same elements with the same serials.
bool CheckGeneratePlanCurrent(const qvSvgDocument& document, const GenerateStylesSnapshot& snapshot,
                              Diagnostic& diagnostic);
// Current, and no attribute list nor the authored projection changed.
bool CheckGeneratePlanFresh(const qvSvgDocument& document, const GenerateStylesSnapshot& snapshot,
                            Diagnostic& diagnostic);

// The declarations of `binding` that can move into a rule unchanged in
// meaning, sorted by name; the names of those that must stay on the element
// are added to `staying`.
std::vector<Declaration> CollectMovableDeclarations(const StyleBinding& binding, std::set<std::string>& staying);

// The analysed icon with the styles of `snapshot` named `names`, proved to
// look the same: the new model and the new attribute list of every element
// that gets a class. Refuses as the analysis does.
bool BuildGeneratedStyles(const qvSvgDocument& document, const GenerateStylesSnapshot& snapshot,
                          const std::vector<std::string>& names, std::shared_ptr<DocumentStyles>& styles,
                          std::vector<ElementAttributes>& attributes, Diagnostic& diagnostic,
                          const ElementLockTest& isLocked);

// circle, ellipse, line, path, polygon, polyline and rect.
bool IsShapeElementType(wxlunasvg::ElementID id);

}  // namespace swsvgstyles
