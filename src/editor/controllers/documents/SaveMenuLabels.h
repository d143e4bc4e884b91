// The Save command's label and help text, which name the IDE host while the
// document is edited inline from one. The File menu and the Explorer page's
// pop-up menu show the same words.
#pragma once

#include <optional>

#include <wx/string.h>

namespace swsvg {
struct InlineSvgContext;
}

namespace sw {

wxString MakeSaveMenuLabel(const std::optional<swsvg::InlineSvgContext>& inlineBinding);
wxString MakeSaveCommandHelp(const std::optional<swsvg::InlineSvgContext>& inlineBinding);

}  // namespace sw
