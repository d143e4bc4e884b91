// Giving a blank icon an empty embedded style sheet, so that what is drawn
// next lands in class rules.
#pragma once

#include <functional>
#include <memory>

#include "commands/core/Command.h"
#include "styles/embedded/EmbeddedCss.h"

class qvSvgDocument;

namespace swsvgstyles {

// True with an empty `command` when the icon already has a sheet; true with
// a command to submit or run; false with the reason, the icon unchanged.
bool PrepareEnableEmptyStyleSheet(qvSvgDocument& document, std::unique_ptr<sw::Command>& command,
                                  Diagnostic& diagnostic, std::function<void()> refresh);

}  // namespace swsvgstyles
