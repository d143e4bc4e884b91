// Swaps the whole SVG text of the active document, for the clean-up fixes
// that rebuild the icon (flattened transforms, unused definitions removed).
// The document keeps its file path and modified state both ways.
#pragma once

#include <wx/string.h>

#include "commands/core/Command.h"

namespace sw {

class ReplaceDocumentSvgCommand : public sw::Command {
public:
    ReplaceDocumentSvgCommand(wxString beforeText, wxString afterText);
    ~ReplaceDocumentSvgCommand() override = default;

    void execute() override;
    void undo() override;
    void refresh() override;

private:
    void LoadText(const wxString& text);

    wxString m_before;
    wxString m_after;
};

}  // namespace sw
