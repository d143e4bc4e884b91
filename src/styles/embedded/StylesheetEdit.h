// One edit of the icon's style sheet from the styles panel, proved on a
// re-parsed projection of the icon and turned into one command.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>

#include "commands/core/Command.h"
#include "styles/embedded/StyleEditCommand.h"

class qvSvgDocument;

namespace wxlunasvg {
class Element;
}

namespace swsvgstyles {

// True with an empty `command` when the request changes nothing; `count` is
// the number of elements the request affects. `isLocked` may be empty.
bool PrepareStylesheetEdit(qvSvgDocument& document, EditRequest request, std::unique_ptr<sw::Command>& command,
                           std::size_t& count, Diagnostic& diagnostic, std::function<void()> refresh,
                           const std::function<bool(const wxlunasvg::Element&)>& isLocked);

}  // namespace swsvgstyles
