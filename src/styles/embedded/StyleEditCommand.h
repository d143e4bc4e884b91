// What the user asked of the icon's style sheet, and the one undoable
// command that installs a prepared style model together with the element
// attributes that go with it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "commands/core/Command.h"
#include "styles/embedded/DocumentStyles.h"
#include "svg/model/Element.h"

class qvSvgDocument;

namespace swsvgstyles {

struct EditRequest {
    enum class Kind : std::int32_t {
        Create = 0,
        Edit = 1,
        Rename = 2,
        Duplicate = 3,
        Delete = 4,
        Assign = 5,
        Unassign = 6,
        ClearOverrides = 7,
        Detach = 8,
    };
    Kind kind = Kind::Create;
    std::string identity;
    std::string className;
    std::vector<Declaration> declarations;
    std::vector<wxlunasvg::SVGElement*> targets;
    bool detach = false;
};

// An element of the document's tree and a whole attribute list for it.
using ElementAttributes = std::pair<wxlunasvg::SVGElement*, wxlunasvg::AttributeList>;

// Execute installs `styles`, the attribute lists and (with `presentation`)
// the root colour text; undo puts back what they replaced. Both exchange
// ownership only, so they alternate exactly any number of times. The
// builder has checked that the document is in the state the lists were
// derived from.
std::unique_ptr<sw::Command> MakeEditCommand(qvSvgDocument& document, std::shared_ptr<DocumentStyles> styles,
                                             std::vector<ElementAttributes> attributes, std::string rootColorText,
                                             std::function<void()> refresh, bool presentation);

}  // namespace swsvgstyles
