// Embed Styles in Icon: an icon without a style sheet analysed into shared
// class rules, one per distinct appearance of its shapes and groups, then
// turned into one command from the analysis and the names the user chose.
// The result must look exactly like the icon it came from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "commands/core/Command.h"
#include "styles/embedded/EmbeddedCss.h"

class qvSvgDocument;

namespace wxlunasvg {
class Element;
}

namespace swsvgstyles {

// Everything an analysis depended on; a plan whose snapshot no longer
// matches the icon is refused as stale.
struct GenerateStylesSnapshot;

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

struct GenerateStylesPlan {
    std::vector<GeneratedStyle> styles;
    // Elements that get a class.
    std::uint64_t elementCount = 0;
    // Lines for the user, possibly none.
    std::vector<std::string> notes;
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

}  // namespace swsvgstyles
