// The pictures of the editor's state the tools answer with: the active
// document, the selection, the history, the platform, and the Vue
// component of code_get.
#pragma once

#include <string>

#include <nlohmann/json.hpp>
#include <wx/string.h>

class qvSvgDocument;

namespace sw {
class CommandHistory;
}

namespace swmcp {

// {name, path, width, height, dirty}, the sprite members for a sprite
// document, viewBox when the root has one; null without a document.
nlohmann::json MakeDocumentInfoJson(const qvSvgDocument* document);
// {ordinals (in selection order), count}.
nlohmann::json MakeSelectionJson();
// {canUndo, canRedo}.
nlohmann::json MakeHistoryStateJson(const sw::CommandHistory& history);
// "linux".
std::string PlatformName();
// The single-file component around the SVG text; blanks of the name become
// "_".
std::string MakeVueComponentCode(const wxString& svg, const wxString& componentName);

}  // namespace swmcp
