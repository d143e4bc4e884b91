// Writing a saved style into selected artwork as one undoable step: a plan
// of the attributes each target must change and the gradients to create,
// then a command that swaps whole attribute lists so that undo gives back
// exactly what was there.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "commands/core/Command.h"
#include "styles/library/StyleCapture.h"
#include "svg/model/Element.h"

namespace swstyles {

enum class ApplyMode : std::uint32_t { Complete = 0, Fill = 1, Stroke = 2 };

struct StyleAssignment {
    wxlunasvg::SVGElement* element = nullptr;
    std::map<std::string, std::string> attributes;
};

struct PendingGradient {
    std::string id;
    Paint paint;
    std::optional<std::string> colorContext;
};

struct ApplyStylePlan {
    std::uint64_t targetCount = 0;
    std::vector<StyleAssignment> assignments;
    std::vector<PendingGradient> gradients;
};

// A resource element a command inserts at the end of the root; owned by the
// command while it is out of the tree.
struct ResourceInsertion {
    wxlunasvg::SVGElement* element = nullptr;
    std::unique_ptr<wxlunasvg::SVGElement> detached;
    std::string id;
};

using ReservedIds = std::set<std::string>;

bool PaintsEqual(const Paint& a, const Paint& b);
bool PaintUsesCurrentColor(const Paint& paint);
// Gives "none", "currentColor", the colour, or "url(#id)" for a gradient,
// which is then appended to `gradients` under the lowest free id.
void PaintToAttributeValue(std::string& value, const wxlunasvg::Document& document, const Paint& paint,
                           std::vector<PendingGradient>& gradients, const std::optional<std::string>& colorContext,
                           const ReservedIds& reserved);
std::unique_ptr<wxlunasvg::SVGElement> CreateGradientElement(wxlunasvg::Document& document,
                                                             const PendingGradient& gradient);
// Drops the declarations whose (trimmed, lower-cased) names are listed and
// keeps every other piece byte for byte.
std::string StripInlineDeclarations(const std::string& text, const std::set<std::string>& names);

bool PlanApplyStyle(StyleSourceContext context, const std::vector<wxlunasvg::SVGElement*>& selected,
                    const ElementStyle& style, std::uint32_t mode, ApplyStylePlan& plan, Diagnostic& diagnostic,
                    const LockPredicate& isLocked = {}, const ReservedIds& reserved = {});

bool PrepareApplyStyle(StyleSourceContext context, const std::vector<wxlunasvg::SVGElement*>& selected,
                       const ElementStyle& style, std::uint32_t mode, std::unique_ptr<sw::Command>& command,
                       std::uint64_t& targetCount, Diagnostic& diagnostic, std::function<void()> refresh = {},
                       const LockPredicate& isLocked = {}, const ReservedIds& reserved = {});

class ApplyStyleCommand : public sw::Command {
public:
    struct TargetEdit {
        wxlunasvg::SVGElement* element = nullptr;
        // The list not in the element: the new one until the first execute,
        // the previous one after it.
        wxlunasvg::AttributeList storedAttributes;
        std::map<std::string, std::string> values;
        bool applied = false;
        void SetApplied(bool flag);
    };

    ApplyStyleCommand(wxlunasvg::Document* document, std::vector<TargetEdit> targets,
                      std::vector<ResourceInsertion> resources, std::function<void()> refresh);
    void execute() override;
    void undo() override;
    void refresh() override;

    const std::vector<TargetEdit>& Targets() const { return m_targets; }
    const std::vector<ResourceInsertion>& Resources() const { return m_resources; }

private:
    wxlunasvg::Document* m_document;
    std::vector<TargetEdit> m_targets;
    std::vector<ResourceInsertion> m_resources;
    std::function<void()> m_refresh;
};

// Puts `list` into the element as its whole attribute list; the entries of
// `names` are the only ones that may differ, and each is parsed again.
void SwapAttributeList(wxlunasvg::SVGElement& element, wxlunasvg::AttributeList& list,
                       const std::map<std::string, std::string>& names);

}  // namespace swstyles
