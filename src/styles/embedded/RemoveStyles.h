// Remove Embedded Styles: the icon's class rules written back into the
// styled elements' own style attributes, proved to look the same before it
// is handed out as one command.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string_view>

#include "commands/core/Command.h"
#include "styles/embedded/EmbeddedCss.h"

class qvSvgDocument;

namespace wxlunasvg {
class Element;
}

namespace swsvgstyles {

// True with an empty `command` when there is nothing to remove; `count` is
// the number of elements whose appearance came from a rule or a styled
// ancestor. `isLocked` and `cancel` may be empty.
bool PrepareRemoveEmbeddedStyles(qvSvgDocument& document, std::unique_ptr<sw::Command>& command, std::size_t& count,
                                 Diagnostic& diagnostic, std::function<void()> refresh,
                                 const std::function<bool(const wxlunasvg::Element&)>& isLocked,
                                 const std::function<bool()>& cancel);

// True when the two SVG texts have `expectedElements` elements each, the same
// computed appearance element by element, and render to the same pixels at
// 48 and 160 px.
bool CheckRemovalRendering(std::string_view before, std::string_view after, std::size_t expectedElements,
                           Diagnostic& diagnostic);

}  // namespace swsvgstyles
